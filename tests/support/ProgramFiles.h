#pragma once

#include <QFileDevice>
#include <QString>

namespace QnTest {

// Makes `dir` a program directory of the built program: the command leitor-ensaios, the program
// it starts (Lib/leitor-ensaios-programa) and the embedded engine's settings (Lib/firebird, a
// real directory: the engine loads its character sets only from one). Both executables get
// `programMode`. False when a copy failed.
bool CopyProgramInto(const QString& dir,
                     QFileDevice::Permissions programMode = QFileDevice::ReadOwner |
                                                            QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner);

}  // namespace QnTest

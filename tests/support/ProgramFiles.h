#pragma once

#include <QString>

namespace QnTest {

// Makes `dir` a program directory of the built program: the command leitor-ensaios, the program
// it starts (Lib/leitor-ensaios-programa) and the embedded engine's settings (Lib/firebird, a
// real directory: the engine loads its character sets only from one). False when a copy failed.
bool CopyProgramInto(const QString& dir);

}  // namespace QnTest

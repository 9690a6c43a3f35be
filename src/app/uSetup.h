#pragma once

#include <QString>
#include <QStringList>

// Lays out what a program directory needs to run: Data/qn.fdb created from the schema,
// System/conn.ini with default values and System/install.ini, each only when missing.
class TSetup {
public:
    // Returns one line per thing created; nothing when everything was already there.
    static QStringList Run();
};

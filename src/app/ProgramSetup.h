#pragma once

#include <QString>
#include <QStringList>

// Lays out what a program directory needs to run: Data/qn.fdb created from the schema,
// System/conn.ini with default values and System/install.ini, each only when missing. With a
// server database set (--set-database), the database on the server is created when missing
// instead of Data/qn.fdb; either database is brought to the current schema.
class ProgramSetup {
public:
    // Returns one line per thing created; nothing when everything was already there.
    static QStringList Run();
};

#pragma once

#include <QString>
#include <QStringList>

// Lays out what a program directory needs to run: Data/qn.fdb created from the schema,
// System/conn.ini with default values and System/install.ini, each only when missing. With a
// server database set (--set-database), the database on the server is created when missing
// instead of Data/qn.fdb; either database is brought to the current schema. An installed program
// lays these out in the user's own data folder, from the templates of the program directory, for
// this user alone (folders 0700, files 0600).
class ProgramSetup {
public:
    // Returns one line per thing created; nothing when everything was already there.
    static QStringList Run();
    // Runs the set-up once for a user whose data folder is not there yet (the first start of an
    // installed program); nothing when the program directory holds the data.
    static void RunOnFirstStart();
    // "Pasta dos dados: /home/ana/.local/share/leitor-ensaios/"
    static QString DataFolderLine();

private:
    static void createDataFolders(const QString& dataDir);
    static QStringList copyTemplates(const QString& dataDir);
    static void restrictToOwner(const QString& dataDir);
};

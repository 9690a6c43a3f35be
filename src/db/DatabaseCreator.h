#pragma once

#include <QString>
#include <QStringList>

// Creates a local database file from the schema compiled into the program.
class DatabaseCreator {
public:
    // Creates `fileName` (which must not exist) and defines every table of the schema in it.
    static void Create(const QString& fileName, const QString& password);
    // The same on a server ("host/port:path") as the given user.
    static void Create(const QString& database, const QString& user, const QString& password);
    // Creates `fileName` from another schema text, without marking a version (files of earlier
    // builds are made this way to test their upgrade).
    static void CreateFromSchema(const QString& fileName, const QString& password,
                                 const QString& schemaText);

    // The statements of a schema text: ";" at a line end closes a statement; blank lines and
    // lines starting with "--" are skipped.
    static QStringList SplitStatements(const QString& schemaText);

    static QString SchemaText();

private:
    static void createEmptyFile(const QString& fileName, const QString& user,
                                const QString& password);
    static void createFromSchema(const QString& fileName, const QString& user,
                                 const QString& password, const QString& schemaText,
                                 bool markVersion);
};

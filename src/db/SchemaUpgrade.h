#pragma once

#include "platform/AppError.h"

#include <QString>
#include <QStringList>

#include <functional>

class DatabaseConnection;

// A database file made by a newer build of the program: it is left as it is.
class SchemaTooNew : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Brings a local database file made by an earlier build up to the schema of this build, step by
// step from its version. Result tables and their rows are never dropped; the staging tables,
// which only hold the last delivered batch, are recreated when their columns change.
class SchemaUpgrade {
public:
    // Version 1: files without a version (staging number columns as text).
    // Version 2: staging number columns hold numbers.
    // Version 3: equipment keyed by serial and client; samples name their equipment's client.
    // Version 4: staging tables are temporary tables private to each connection; the collection
    // policy (aap).
    static constexpr int CurrentVersion = 4;

    // Upgrades an open connection's database; throws SchemaTooNew for a newer one.
    static void Apply(DatabaseConnection& connection);
    // Runs before an upgrade starts, with the version found (the program's automatic backup);
    // what it throws leaves the database as it is.
    using BeforeUpgrade = std::function<void(DatabaseConnection& connection, int version)>;
    static void SetBeforeUpgrade(BeforeUpgrade handler);
    // Opens the file, upgrades it and closes it again.
    static void ApplyToFile(const QString& fileName, const QString& password);

    static int VersionOf(DatabaseConnection& connection);
    static void MarkCurrent(DatabaseConnection& connection);

    // The staging tables of the schema, which hold the batch being processed.
    static QStringList StagingTables();

private:
    static void recreateStagingTables(DatabaseConnection& connection);
    static void keyEquipmentByClient(DatabaseConnection& connection);
    // Creates the schema's tables the database lacks (a table added by a later version).
    static void createMissingTables(DatabaseConnection& connection, const QStringList& tables);
};

/*
 * Reads a database's schema version from a sequence, runs the steps that version still lacks and
 * writes the new number last. Apply is the centre: ApplyToFile opens a local file for it, and
 * ServerDatabase::Prepare hands it a server connection. The steps consult the engine's system
 * tables to see what is already done, and take table definitions from DatabaseCreator's schema
 * text rather than holding copies. One handler, shared by the whole process, can run between
 * reading the version and the first change.
 */
#include "db/SchemaUpgrade.h"

#include "db/DatabaseCreator.h"
#include "db/DatabaseFileProblem.h"
#include "platform/DatabaseConnection.h"
#include "platform/SqlText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
const char* const kVersionSequence = "QN_SCHEMA_VERSION";

// Runs a single-value select; the query (and its transaction) ends before returning.
QVariant scalar(DatabaseConnection& connection, const QString& sql) {
    QSqlQuery query(connection.Handle());
    if (!query.exec(sql)) {
        throw DatabaseError(SqlText::ErrorMessage(query.lastError()));
    }
    // No row gives an invalid QVariant, which the callers' toInt() turns into 0.
    return query.next() ? query.value(0) : QVariant();
}

// The system tables keep unquoted names in upper case and padded with blanks, hence toUpper() and
// trim().
bool relationExists(DatabaseConnection& connection, const QString& name) {
    return scalar(connection, QStringLiteral("select count(*) from rdb$relations where "
                                             "trim(rdb$relation_name) = '%1'")
                                  .arg(name.toUpper()))
               .toInt() > 0;
}

bool versionSequenceExists(DatabaseConnection& connection) {
    return scalar(connection, QStringLiteral("select count(*) from rdb$generators where "
                                             "trim(rdb$generator_name) = '%1'")
                                  .arg(QLatin1String(kVersionSequence)))
               .toInt() > 0;
}

bool columnExists(DatabaseConnection& connection, const QString& table, const QString& column) {
    return scalar(connection, QStringLiteral("select count(*) from rdb$relation_fields where "
                                             "trim(rdb$relation_name) = '%1' and "
                                             "trim(rdb$field_name) = '%2'")
                                  .arg(table.toUpper(), column.toUpper()))
               .toInt() > 0;
}

// The number of columns of a table's primary key (0 when it has none).
int primaryKeyColumns(DatabaseConnection& connection, const QString& table) {
    // The constraint names its index, and the index has one segment row per column: a key on
    // (aaa_serie, aae_cli) counts 2.
    return scalar(connection,
                  QStringLiteral("select count(*) from rdb$relation_constraints c join "
                                 "rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                 "where trim(c.rdb$relation_name) = '%1' and "
                                 "c.rdb$constraint_type = 'PRIMARY KEY'")
                      .arg(table.toUpper()))
        .toInt();
}

// The table a CREATE TABLE or CREATE INDEX statement of the schema defines or indexes.
QString tableOfStatement(const QString& statement) {
    // Group 1 is filled by a table, group 2 by an index's table. Other forms, CREATE UNIQUE INDEX
    // among them, give an empty string, which is in no table list, so the upgrade steps pass them
    // over.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^CREATE\s+(?:(?:GLOBAL\s+TEMPORARY\s+)?TABLE\s+(\w+)|INDEX\s+\w+\s+ON\s+(\w+)))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(statement);
    if (!match.hasMatch()) {
        return QString();
    }
    return (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toLower();
}
}  // namespace

// Keep these names in lower case: recreateStagingTables compares them with what tableOfStatement
// returns.
QStringList SchemaUpgrade::StagingTables() {
    return {QStringLiteral("tb_entrada_amostra"),
            QStringLiteral("tb_cromatografia"),
            QStringLiteral("tb_cromatografia_hist"),
            QStringLiteral("tb_fisico_quimico"),
            QStringLiteral("tb_fisico_quimico_x"),
            QStringLiteral("tbfuncionarios"),
            QStringLiteral("tbclientes")};
}

int SchemaUpgrade::VersionOf(DatabaseConnection& connection) {
    if (!versionSequenceExists(connection)) {
        return 1;
    }
    // gen_id with a step of 0 reads the sequence without moving it.
    return scalar(connection, QStringLiteral("select gen_id(%1, 0) from rdb$database")
                                  .arg(QLatin1String(kVersionSequence)))
        .toInt();
}

void SchemaUpgrade::MarkCurrent(DatabaseConnection& connection) {
    if (!versionSequenceExists(connection)) {
        connection.ExecuteDirect(
            QStringLiteral("create sequence %1").arg(QLatin1String(kVersionSequence)));
    }
    // Sets the number outright, so marking twice gives the same result. If this fails just after
    // the sequence was created, the version reads 0 and Apply runs its steps from the start.
    connection.ExecuteDirect(QStringLiteral("alter sequence %1 restart with %2")
                                 .arg(QLatin1String(kVersionSequence))
                                 .arg(CurrentVersion));
}

namespace {
SchemaUpgrade::BeforeUpgrade& beforeUpgrade() {
    static SchemaUpgrade::BeforeUpgrade handler;
    return handler;
}
}  // namespace

void SchemaUpgrade::SetBeforeUpgrade(BeforeUpgrade handler) {
    beforeUpgrade() = std::move(handler);
}

// A version 1 or 2 database takes all three steps, version 3 skips keyEquipmentByClient, and
// version 4 returns before the handler is called. A further schema change needs a higher
// CurrentVersion and its own step before MarkCurrent.
void SchemaUpgrade::Apply(DatabaseConnection& connection) {
    const int version = VersionOf(connection);
    if (version > CurrentVersion) {
        throw SchemaTooNew(
            QStringLiteral("O banco de dados local foi criado por uma versão mais nova do "
                           "programa (esquema %1; esta versão conhece até o esquema %2) e não "
                           "foi alterado. Atualize o programa para abri-lo.")
                .arg(version)
                .arg(CurrentVersion));
    }
    if (version == CurrentVersion) {
        return;
    }
    if (beforeUpgrade()) {
        beforeUpgrade()(connection, version);
    }
    // Staging tables hold numbers as numbers from version 2 on, and belong to each connection
    // from version 4 on: both come with this build's definition.
    if (version < 4) {
        recreateStagingTables(connection);
    }
    if (version < 3) {
        keyEquipmentByClient(connection);
    }
    if (version < 4) {
        createMissingTables(connection, {QStringLiteral("aap")});
    }
    MarkCurrent(connection);
}

void SchemaUpgrade::ApplyToFile(const QString& fileName, const QString& password) {
    DatabaseConnection connection(
        QStringLiteral("upgrade-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
        QStringLiteral("firebird-2.5"));
    connection.SetDatabase(fileName);
    connection.SetUser(QStringLiteral("SYSDBA"));
    connection.SetPassword(password);
    // Both hooks must be in place before Apply, whose first query is the first use of the
    // connection. They capture fileName by reference, which outlives the connection.
    connection.SetBeforeConnect([&fileName] { DatabaseFileProblem::CheckBeforeOpening(fileName); });
    connection.SetOpenFailureText([&fileName](const QString& message) {
        return DatabaseFileProblem::Describe(fileName, message);
    });
    Apply(connection);
    connection.Disconnect();
}

// Each statement commits on its own: an upgrade stopped half-way leaves the version unchanged,
// and the next opening drops what is there and creates the rest.
void SchemaUpgrade::recreateStagingTables(DatabaseConnection& connection) {
    const QStringList staging = StagingTables();
    // An interrupted run may have dropped some tables already, so each is looked up first.
    // Dropping a table takes its indexes with it; the loop below defines both again.
    for (const QString& table : staging) {
        if (relationExists(connection, table)) {
            connection.ExecuteDirect(QStringLiteral("drop table %1").arg(table));
        }
    }
    for (const QString& statement :
         DatabaseCreator::SplitStatements(DatabaseCreator::SchemaText())) {
        if (staging.contains(tableOfStatement(statement))) {
            connection.ExecuteDirect(statement);
        }
    }
}

// Every sample stays on the equipment it was on: it takes that equipment's client. Each step can
// run again, so an upgrade stopped half-way is finished by the next opening.
void SchemaUpgrade::keyEquipmentByClient(DatabaseConnection& connection) {
    // Without this check a repeated run would fail on the column it had added before.
    if (!columnExists(connection, QStringLiteral("aac"), QStringLiteral("aae_cli"))) {
        connection.ExecuteDirect(QStringLiteral("alter table aac add aae_cli integer"));
    }
    // Has to come before the key is widened: while aaa_serie alone is the key, the subselect finds
    // at most one client. A row whose serial is in aaa with client 7 gets 7; one with no match
    // stays null, and rows already filled are left alone.
    connection.ExecuteDirect(
        QStringLiteral("update aac a set a.aae_cli = (select first 1 b.aae_cli from aaa b where "
                       "b.aaa_serie = a.aaa_serie) where a.aae_cli is null"));
    // 2 means the new key stands. 1 is the old key, which must go before another can be added. 0
    // is what a run leaves that stopped between the two, and just the adding remains.
    const int keyColumns = primaryKeyColumns(connection, QStringLiteral("aaa"));
    if (keyColumns == 2) {
        return;
    }
    if (keyColumns == 1) {
        connection.ExecuteDirect(QStringLiteral("alter table aaa drop constraint pk_aaa"));
    }
    connection.ExecuteDirect(
        QStringLiteral("alter table aaa add constraint pk_aaa primary key (aaa_serie, aae_cli)"));
}

void SchemaUpgrade::createMissingTables(DatabaseConnection& connection, const QStringList& tables) {
    // Gathered in full before anything is created: if tested inside the loop below, the table
    // would already exist when its indexes come up, and they would be skipped.
    QStringList missing;
    for (const QString& table : tables) {
        if (!relationExists(connection, table)) {
            missing << table;
        }
    }
    // The table's statements in schema order: the table, then its indexes.
    for (const QString& statement :
         DatabaseCreator::SplitStatements(DatabaseCreator::SchemaText())) {
        if (missing.contains(tableOfStatement(statement))) {
            connection.ExecuteDirect(statement);
        }
    }
}

#include "db/uSchemaUpgrade.h"

#include "db/uDatabaseCreator.h"
#include "platform/TDbConnection.h"
#include "platform/TSqlText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
const char* const kVersionSequence = "QN_SCHEMA_VERSION";

// Runs a single-value select; the query (and its transaction) ends before returning.
QVariant scalar(TDbConnection& connection, const QString& sql) {
    QSqlQuery query(connection.Handle());
    if (!query.exec(sql)) {
        throw EDatabaseError(TSqlText::ErrorMessage(query.lastError()));
    }
    return query.next() ? query.value(0) : QVariant();
}

bool relationExists(TDbConnection& connection, const QString& name) {
    return scalar(connection, QStringLiteral("select count(*) from rdb$relations where "
                                             "trim(rdb$relation_name) = '%1'")
                                  .arg(name.toUpper()))
               .toInt() > 0;
}

bool versionSequenceExists(TDbConnection& connection) {
    return scalar(connection, QStringLiteral("select count(*) from rdb$generators where "
                                             "trim(rdb$generator_name) = '%1'")
                                  .arg(QLatin1String(kVersionSequence)))
               .toInt() > 0;
}

// The table a CREATE TABLE or CREATE INDEX statement of the schema defines or indexes.
QString tableOfStatement(const QString& statement) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^CREATE\s+(?:TABLE\s+(\w+)|INDEX\s+\w+\s+ON\s+(\w+)))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(statement);
    if (!match.hasMatch()) {
        return QString();
    }
    return (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1)).toLower();
}
}  // namespace

QStringList TSchemaUpgrade::StagingTables() {
    return {QStringLiteral("tb_entrada_amostra"),
            QStringLiteral("tb_cromatografia"),
            QStringLiteral("tb_cromatografia_hist"),
            QStringLiteral("tb_fisico_quimico"),
            QStringLiteral("tb_fisico_quimico_x"),
            QStringLiteral("tbfuncionarios"),
            QStringLiteral("tbclientes")};
}

int TSchemaUpgrade::VersionOf(TDbConnection& connection) {
    if (!versionSequenceExists(connection)) {
        return 1;
    }
    return scalar(connection, QStringLiteral("select gen_id(%1, 0) from rdb$database")
                                  .arg(QLatin1String(kVersionSequence)))
        .toInt();
}

void TSchemaUpgrade::MarkCurrent(TDbConnection& connection) {
    if (!versionSequenceExists(connection)) {
        connection.ExecuteDirect(
            QStringLiteral("create sequence %1").arg(QLatin1String(kVersionSequence)));
    }
    connection.ExecuteDirect(QStringLiteral("alter sequence %1 restart with %2")
                                 .arg(QLatin1String(kVersionSequence))
                                 .arg(CurrentVersion));
}

void TSchemaUpgrade::Apply(TDbConnection& connection) {
    const int version = VersionOf(connection);
    if (version > CurrentVersion) {
        throw ESchemaTooNew(
            QStringLiteral("O banco de dados local foi criado por uma versão mais nova do "
                           "programa (esquema %1; esta versão conhece até o esquema %2) e não "
                           "foi alterado. Atualize o programa para abri-lo.")
                .arg(version)
                .arg(CurrentVersion));
    }
    if (version == CurrentVersion) {
        return;
    }
    if (version < 2) {
        recreateStagingTables(connection);
    }
    MarkCurrent(connection);
}

void TSchemaUpgrade::ApplyToFile(const QString& fileName, const QString& password) {
    TDbConnection connection(
        QStringLiteral("upgrade-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
        QStringLiteral("firebird-2.5"));
    connection.SetDatabase(fileName);
    connection.SetUser(QStringLiteral("SYSDBA"));
    connection.SetPassword(password);
    Apply(connection);
    connection.Disconnect();
}

// Each statement commits on its own: an upgrade stopped half-way leaves the version unchanged,
// and the next opening drops what is there and creates the rest.
void TSchemaUpgrade::recreateStagingTables(TDbConnection& connection) {
    const QStringList staging = StagingTables();
    for (const QString& table : staging) {
        if (relationExists(connection, table)) {
            connection.ExecuteDirect(QStringLiteral("drop table %1").arg(table));
        }
    }
    for (const QString& statement :
         TDatabaseCreator::SplitStatements(TDatabaseCreator::SchemaText())) {
        if (staging.contains(tableOfStatement(statement))) {
            connection.ExecuteDirect(statement);
        }
    }
}

/*
 * Makes a database in two stages: the client library executes CREATE DATABASE, then a separate
 * connection runs the schema's statements one at a time. The public creation methods differ in
 * user, schema text and whether a version is marked, and meet in createFromSchema. SchemaUpgrade
 * also draws on SchemaText and SplitStatements, so a change in how the schema is read or split
 * alters upgrades too.
 */
#include "db/DatabaseCreator.h"

#include "db/EngineStatus.h"
#include "db/SchemaUpgrade.h"

#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <ibase.h>

namespace {
// Doubles single quotes: d'agua.fdb becomes 'd''agua.fdb', so a quote in a name or password does
// not end the literal early.
QString quotedLiteral(QString text) {
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside the
// anonymous one.
static void initSchemaResource() {
    Q_INIT_RESOURCE(resources);
}

QString DatabaseCreator::SchemaText() {
    initSchemaResource();  // the schema lives in a static library's resources
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Esquema do banco de dados local não encontrado."));
    }
    return QString::fromUtf8(file.readAll());
}

// Works by lines, not by SQL syntax: "a; b" on one line stays one statement, and a ";" followed by
// a trailing comment closes nothing. Text left without a final ";" still becomes the last
// statement.
QStringList DatabaseCreator::SplitStatements(const QString& schemaText) {
    QStringList statements;
    QString current;
    const QStringList lines = schemaText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))) {
            continue;
        }
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (trimmed.endsWith(QLatin1Char(';'))) {
            // Trimming first puts the ";" last even when spaces follow it, so chop(1) removes
            // exactly that character.
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) {
        statements << current.trimmed();
    }
    return statements;
}

void DatabaseCreator::createEmptyFile(const QString& fileName, const QString& user,
                                      const QString& password) {
    const QString sql =
        QStringLiteral(
            "CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 "
            "DEFAULT CHARACTER SET WIN1252")
            .arg(quotedLiteral(fileName), quotedLiteral(user), quotedLiteral(password));
    const QByteArray statement = sql.toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle transaction = 0;
    // Length 0 tells the client library that the text ends at its null byte. Success leaves db
    // attached to the new database, hence the detach below.
    if (isc_dsql_execute_immediate(status, &db, &transaction, 0, statement.constData(),
                                   SQL_DIALECT_V6, nullptr) != 0) {
        throw DatabaseError(EngineStatus::Text(status));
    }
    isc_detach_database(status, &db);
}

void DatabaseCreator::Create(const QString& fileName, const QString& password) {
    createFromSchema(fileName, QStringLiteral("SYSDBA"), password, SchemaText(), true);
}

void DatabaseCreator::Create(const QString& database, const QString& user,
                             const QString& password) {
    createFromSchema(database, user, password, SchemaText(), true);
}

void DatabaseCreator::CreateFromSchema(const QString& fileName, const QString& password,
                                       const QString& schemaText) {
    createFromSchema(fileName, QStringLiteral("SYSDBA"), password, schemaText, false);
}

// On a server the name is "host/port:path": no local file carries it, and a failed definition
// leaves the server's file for its administrator.
void DatabaseCreator::createFromSchema(const QString& fileName, const QString& user,
                                       const QString& password, const QString& schemaText,
                                       bool markVersion) {
    // This check and createEmptyFile stay outside the try block, so that a file found here is not
    // deleted by the handler below.
    if (QFileInfo::exists(fileName)) {
        throw AppError(QStringLiteral("O arquivo '%1' já existe.").arg(fileName));
    }
    createEmptyFile(fileName, user, password);
    const QString connectionName =
        QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Unwinding destroys the connection before the handler runs, so the file is removed after its
    // connection object is gone.
    try {
        DatabaseConnection connection(connectionName, QStringLiteral("firebird-2.5"));
        connection.SetDatabase(fileName);
        connection.SetUser(user);
        connection.SetPassword(password);
        for (const QString& statement : SplitStatements(schemaText)) {
            connection.ExecuteDirect(statement);
        }
        // Comes after the last statement; without the mark, SchemaUpgrade::VersionOf reads version
        // 1 unless the schema text itself makes the sequence.
        if (markVersion) {
            SchemaUpgrade::MarkCurrent(connection);
        }
        connection.Disconnect();
    } catch (...) {
        QFile::remove(fileName);  // never leave a half-defined database behind
        throw;
    }
}

/*
 * Gives tests a throwaway PostgreSQL database, ties the program's remote connection to it, and
 * reads back what the test mail server stored. LabDatabase creates and drops its database through
 * short-lived connections to the server's default database, and keeps one administrative
 * connection to its own for the test's statements. LabFixture joins it to a program directory in
 * the order both need. The mail helpers work on files in a directory named by the environment.
 */
#include "support/LabServer.h"

#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace QnTest {
namespace {
QString readSource(const QString& relative) {
    QFile file(QStringLiteral(QN_SOURCE_DIR) + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// A failed open is not reported here; the constructor asks isOpen() on the first connection before
// it goes on.
QSqlDatabase openAdmin(const QString& connection, const QString& database) {
    const PgServer server = PgServer::fromEnvironment();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setDatabaseName(database);
    db.open();
    return db;
}

// A failing statement ends the test program, since what follows would run on a database in an
// unknown state.
void run(QSqlDatabase db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        qFatal("lab database: %s\n%s", qPrintable(query.lastError().text()), qPrintable(sql));
    }
}
}  // namespace

LabDatabase::LabDatabase() {
    const PgServer server = PgServer::fromEnvironment();
    if (server.host.isEmpty()) {
        m_error = QStringLiteral("no test PostgreSQL server (./test starts one)");
        return;
    }
    // Twelve random hexadecimal digits keep test programs running side by side apart, and after
    // the "lab_" prefix they form a name that needs no quotes in SQL.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_name = QStringLiteral("lab_") + id;
    m_connection = QStringLiteral("labadmin_") + id;
    {
        // The inner block destroys the handle before removeDatabase() below; Qt warns that a
        // connection is still in use while a copy of it lives.
        QSqlDatabase admin = openAdmin(m_connection + QStringLiteral("_create"), server.database);
        if (!admin.isOpen()) {
            m_error = admin.lastError().text();
        } else {
            // PostgreSQL accepts an encoding or locale other than the template's only with
            // template0. The C collation sorts by byte value, whatever the locale of the machine.
            run(admin, QStringLiteral("create database %1 encoding 'UTF8' template template0 "
                                      "lc_collate 'C' lc_ctype 'C'")
                           .arg(m_name));
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(m_connection + QStringLiteral("_create"));
    if (!m_error.isEmpty()) {
        return;
    }
    QSqlDatabase db = openAdmin(m_connection, m_name);
    // The tables have to exist before the demo rows go in.
    run(db, readSource(QStringLiteral("tools/labserver/schema.sql")));
    run(db, readSource(QStringLiteral("tools/labserver/demo-data.sql")));
    m_available = true;
}

LabDatabase::~LabDatabase() {
    // With an error set, the database was not created, so there is nothing to drop.
    if (m_name.isEmpty() || m_error.size() > 0) {
        return;
    }
    // The program's connection is closed only if it still points here; a test may have moved it to
    // another database.
    if (connections != nullptr && connections->myConn->Connected() &&
        connections->myConn->Database() == m_name) {
        connections->myConn->Disconnect();
    }
    // The false asks for the connection without reopening it if it was closed.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    const QString dropper = m_connection + QStringLiteral("_drop");
    {
        // PostgreSQL refuses to drop the database a session is connected to, hence a connection to
        // the default one. The force option ends sessions that are still open on it.
        QSqlDatabase admin = openAdmin(dropper, PgServer::fromEnvironment().database);
        QSqlQuery query(admin);
        query.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
        admin.close();
    }
    QSqlDatabase::removeDatabase(dropper);
}

void LabDatabase::pointRemoteConnection() const {
    const PgServer server = PgServer::fromEnvironment();
    // The connection is left closed with its new settings, so the code under test does the
    // connecting. The data module has to exist by now.
    connections->myConn->Disconnect();
    connections->myConn->SetProtocol(QStringLiteral("postgresql-9"));
    connections->myConn->SetHostName(server.host);
    connections->myConn->SetPort(server.port);
    connections->myConn->SetUser(server.user);
    connections->myConn->SetPassword(QString());
    connections->myConn->SetDatabase(m_name);
}

void LabDatabase::exec(const QString& sql) const {
    run(QSqlDatabase::database(m_connection), sql);
}

QVariantList LabDatabase::column(const QString& sql) const {
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.exec(sql)) {
        qFatal("lab database: %s\n%s", qPrintable(query.lastError().text()), qPrintable(sql));
    }
    QVariantList values;
    while (query.next()) {
        values << query.value(0);
    }
    return values;
}

QVariant LabDatabase::value(const QString& sql) const {
    const QVariantList values = column(sql);
    // No row gives an invalid QVariant, while a null in the first row gives a valid but null one.
    // The statement is read to its end either way.
    return values.isEmpty() ? QVariant() : values.first();
}

QStringList LabDatabase::logLines(int clientCode) const {
    QStringList lines;
    for (const QVariant& line :
         column(QStringLiteral("select historico from wlog where codigo = %1 order by id")
                    .arg(clientCode))) {
        lines << line.toString();
    }
    return lines;
}

void LabDatabase::dropOtherSessions() const {
    // Leaves out its own process id, or the administrative connection would cut itself off.
    exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = "
                        "'%1' and pid <> pg_backend_pid()")
             .arg(m_name));
}

QString LabFixture::SetUp() {
    // The database comes first, so without a server the test stops before a program directory is
    // built. Pointing the connection comes last, since it needs both.
    m_lab = std::make_unique<LabDatabase>();
    if (!m_lab->available()) {
        return m_lab->error();
    }
    m_dir = std::make_unique<ProgramDir>();
    if (!m_dir->createDataModule()) {
        return QStringLiteral("the data module could not be created");
    }
    m_lab->pointRemoteConnection();
    return QString();
}

void LabFixture::TearDown() {
    // The directory takes the data module with it, so the program's side is gone before the
    // database is dropped.
    m_dir.reset();
    m_lab.reset();
}

QVariant LocalValue(const QString& sql) {
    // Runs through `services`, so a ProgramDir must be alive. No row gives an invalid QVariant.
    const std::unique_ptr<Query> query = services->RunSql(0, sql, false);
    return query->IsEmpty() ? QVariant() : query->Fields().at(0)->Value();
}

SmtpServer SmtpServer::fromEnvironment() {
    SmtpServer server;
    server.host = qEnvironmentVariable("QN_TEST_SMTP_HOST");
    server.port = qEnvironmentVariableIntValue("QN_TEST_SMTP_PORT");
    server.user = qEnvironmentVariable("QN_TEST_SMTP_USER");
    server.password = qEnvironmentVariable("QN_TEST_SMTP_PASSWORD");
    server.mailDirectory = qEnvironmentVariable("QN_TEST_SMTP_MAILDIR");
    return server;
}

QList<QByteArray> SmtpServer::messagesTo(const QString& address) const {
    QList<QByteArray> messages;
    const QDir dir(mailDirectory);
    // The closing CR LF makes the address match to its end, so a longer one that starts the same
    // does not count.
    const QByteArray envelope = "X-Envelope-To: " + address.toUtf8() + "\r\n";
    // QDir::Time sorts the newest file first, so the first message returned is the latest.
    for (const QString& name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Time)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray message = file.readAll();
            if (message.contains(envelope)) {
                messages << message;
            }
        }
    }
    return messages;
}

QStringList SmtpServer::logins() const {
    QFile file(QDir(mailDirectory).filePath(QStringLiteral("logins")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList MessageBodyLines(const QByteArray& message) {
    // Without a blank line the body counts as empty, and the result is one empty string, not an
    // empty list. Only one final CR LF is cut: "a\r\nb\r\n" gives "a" and "b", with no empty line
    // after them.
    const qsizetype start = message.indexOf("\r\n\r\n");
    QByteArray body = start < 0 ? QByteArray() : message.mid(start + 4);
    if (body.endsWith("\r\n")) {
        body.chop(2);
    }
    return QString::fromUtf8(body).split(QStringLiteral("\r\n"));
}

QString MessageHeader(const QByteArray& message, const QByteArray& name) {
    for (const QByteArray& line : message.split('\n')) {
        if (line.startsWith(name + ": ")) {
            // The split at LF leaves a CR at the end of the value, which trimmed() removes.
            const QByteArray value = line.mid(name.size() + 2).trimmed();
            if (value.startsWith("=?UTF-8?B?") && value.endsWith("?=")) {
                // The prefix has 10 characters and the suffix 2, hence 12 less. In
                // "=?UTF-8?B?T2zDoQ==?=", 20 long, the 8 from position 10 decode to "Olá".
                return QString::fromUtf8(QByteArray::fromBase64(value.mid(10, value.size() - 12)));
            }
            return QString::fromUtf8(value);
        }
    }
    return QString();
}

}  // namespace QnTest

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace QnTest {

class ProgramDir;

// A laboratory database of its own on the PostgreSQL server that ./test starts, made from
// tools/labserver/schema.sql and demo-data.sql, dropped again on destruction. Statements of the
// test itself run on an administrative connection of its own.
class LabDatabase {
public:
    LabDatabase();
    ~LabDatabase();
    LabDatabase(const LabDatabase&) = delete;
    LabDatabase& operator=(const LabDatabase&) = delete;

    // False (with the reason in error()) when there is no test server.
    bool available() const { return m_available; }
    const QString& error() const { return m_error; }
    const QString& name() const { return m_name; }

    // Points the data module's remote connection at this database (disconnected).
    void pointRemoteConnection() const;

    // Runs statements (several separated by ";" when no values are bound).
    void exec(const QString& sql) const;
    // The first column of every row.
    QVariantList column(const QString& sql) const;
    QVariant value(const QString& sql) const;
    // wlog lines of a client, in the order written.
    QStringList logLines(int clientCode) const;
    // Ends every other session on this database (the program's remote connection).
    void dropOtherSessions() const;

private:
    QString m_name;
    QString m_connection;
    bool m_available = false;
    QString m_error;
};

// A program directory with its data module, and a laboratory database of its own that the remote
// connection points at: what every test of the online update starts from.
class LabFixture {
public:
    // Empty when ready; otherwise why the test cannot run (no test server).
    QString SetUp();
    void TearDown();

    LabDatabase& lab() const { return *m_lab; }

private:
    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<LabDatabase> m_lab;
};

// The first column of the first row of a statement on the local database.
QVariant LocalValue(const QString& sql);

// The SMTP server that ./test starts: a login with one user and password, messages kept as
// files.
struct SmtpServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString mailDirectory;
    static SmtpServer fromEnvironment();

    // The raw messages received for a recipient address.
    QList<QByteArray> messagesTo(const QString& address) const;
    // The user names of the logins the server received, accepted or not, oldest first.
    QStringList logins() const;
};

// The body lines of a raw 8-bit message (after the blank line that ends the headers).
QStringList MessageBodyLines(const QByteArray& message);
// A header of a raw message, encoded words decoded.
QString MessageHeader(const QByteArray& message, const QByteArray& name);

}  // namespace QnTest

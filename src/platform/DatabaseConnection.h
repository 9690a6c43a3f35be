#pragma once

#include "platform/AppError.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlError;

// A connection that its server dropped (stopped or restarted). The connection is closed; the next
// use opens it again.
class ConnectionLost : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A database connection that opens itself on first use. Errors become DatabaseError carrying
// the database's own message. A connection to a server that stops answering is closed and
// reported as ConnectionLost, and opened again by the next use; while the server stays away every
// use says so, and the first one that gets through announces that the server is back.
class DatabaseConnection : public QObject {
    Q_OBJECT

public:
    // protocol: "firebird-2.5" (local embedded file) or "postgresql-9" (remote server).
    DatabaseConnection(const QString& connectionName, const QString& protocol,
                       QObject* parent = nullptr);
    ~DatabaseConnection() override;

    QString Protocol() const { return m_protocol; }
    void SetProtocol(const QString& protocol);
    QString HostName() const { return m_hostName; }
    void SetHostName(const QString& host) { m_hostName = host; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    QString Database() const { return m_database; }
    void SetDatabase(const QString& database) { m_database = database; }
    QString User() const { return m_user; }
    void SetUser(const QString& user) { m_user = user; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    // Driver options, "KEY=value;KEY2=value2" as Qt SQL takes them.
    void SetConnectOptions(const QString& options) { m_options = options; }
    // Runs right after each successful open, before the connection is used; when it throws, the
    // connection is closed again and the error passes to whoever asked for the connection.
    void SetAfterConnect(std::function<void()> handler) { m_afterConnect = std::move(handler); }
    // Runs before each opening; what it throws ends the opening.
    void SetBeforeConnect(std::function<void()> handler) { m_beforeConnect = std::move(handler); }
    // Turns the driver's message of a failed opening into the one the user reads.
    void SetOpenFailureText(std::function<QString(const QString&)> text) {
        m_openFailureText = std::move(text);
    }

    void Connect();
    void Disconnect();
    bool Connected() const;

    // The open Qt connection; connects first when needed.
    QSqlDatabase Handle();

    // Explicit transactions, for bulk work. Without one, every statement commits on its own.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    // Runs one statement with no result set.
    void ExecuteDirect(const QString& sql);

    // Throws the failure of a statement run on this connection: ConnectionLost when the server
    // dropped the connection, DatabaseError with the database's own message otherwise.
    [[noreturn]] void ThrowStatementError(const QSqlError& error);
    // Throws ConnectionLost when a statement failed because the server dropped the connection;
    // returns otherwise, leaving the engine's own message to the caller.
    void ThrowIfLost(const QSqlError& error);

    // Whether the engine's message says that the connection to the server is gone.
    static bool IsConnectionLoss(const QString& engineMessage);

Q_SIGNALS:
    // The server stopped answering; `message` is what the user reads.
    void ServerAway(const QString& message);
    // The server answers again after it was away.
    void ServerBack(const QString& message);

public:
    static QString DriverOf(const QString& protocol);

private:
    void applySettings(QSqlDatabase& db) const;
    QString serverName() const;
    [[noreturn]] void throwLost();

    QString m_connectionName;
    QString m_protocol;
    QString m_hostName;
    int m_port = 0;
    QString m_database;
    QString m_user;
    QString m_password;
    QString m_options;
    bool m_inTransaction = false;
    bool m_serverAway = false;
    std::function<void()> m_afterConnect;
    std::function<void()> m_beforeConnect;
    std::function<QString(const QString&)> m_openFailureText;
};

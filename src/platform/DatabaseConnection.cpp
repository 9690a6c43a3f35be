/*
 * Owns one named entry in Qt's connection registry and opens it on demand: Handle calls Connect,
 * which does nothing while the entry is open, so statements and transactions start from a live
 * connection. The entry is looked up by name at each use instead of being kept as a member. Failed
 * statements run here go through ThrowStatementError, which tells a lost server from an ordinary
 * database error. Two flags carry state between calls: m_inTransaction decides whether closing
 * rolls back first, and m_serverAway is set by a loss and cleared by the next successful opening.
 */
#include "platform/DatabaseConnection.h"

#include "platform/AppError.h"
#include "platform/EngineMessage.h"
#include "platform/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>

DatabaseConnection::DatabaseConnection(const QString& connectionName, const QString& protocol,
                                       QObject* parent)
    : QObject(parent), m_connectionName(connectionName), m_protocol(protocol) {}

DatabaseConnection::~DatabaseConnection() {
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            // This copy must die with the inner block, before removeDatabase: Qt warns and breaks
            // the connection when an entry is removed while a copy of it is alive. The false
            // argument stops the lookup from opening a closed connection.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen()) {
                if (m_inTransaction) {
                    db.rollback();
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString DatabaseConnection::DriverOf(const QString& protocol) {
    // Only the prefix counts, so "firebird-2.5" gives QIBASE whatever the version. An unknown
    // protocol gives an empty string, which Connect turns into an error.
    if (protocol.startsWith(QLatin1String("firebird"), Qt::CaseInsensitive)) {
        return QStringLiteral("QIBASE");
    }
    if (protocol.startsWith(QLatin1String("postgresql"), Qt::CaseInsensitive)) {
        return QStringLiteral("QPSQL");
    }
    return QString();
}

void DatabaseConnection::SetProtocol(const QString& protocol) {
    if (protocol == m_protocol) {
        return;
    }
    // Qt fixes the driver when the entry is added, so a new protocol needs the old entry closed
    // and removed; the next Connect adds it again with the new driver.
    Disconnect();
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_protocol = protocol;
}

void DatabaseConnection::applySettings(QSqlDatabase& db) const {
    db.setHostName(m_hostName);
    db.setDatabaseName(m_database);
    db.setUserName(m_user);
    db.setPassword(m_password);
    // Zero or a negative port becomes -1, Qt's value for the driver's default port.
    db.setPort(m_port > 0 ? m_port : -1);
    db.setConnectOptions(m_options);
}

void DatabaseConnection::Connect() {
    if (Connected()) {
        return;
    }
    const QString driver = DriverOf(m_protocol);
    if (driver.isEmpty()) {
        throw DatabaseError(
            QStringLiteral("Protocolo de banco de dados desconhecido: '%1'").arg(m_protocol));
    }
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw DatabaseError(
            QStringLiteral("Driver de banco de dados não disponível: %1").arg(driver));
    }
    // An entry left by an earlier Disconnect or loss is reused, and its settings are written again
    // below, so changed setters take effect at the next opening.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(driver, m_connectionName);
    applySettings(db);
    if (m_beforeConnect) {
        m_beforeConnect();
    }
    if (!db.open()) {
        const QString message = SqlText::ErrorMessage(db.lastError());
        // Only a server already known to be away is reported as lost here. A first opening that
        // fails is an ordinary DatabaseError, worded by m_openFailureText when one is set.
        if (m_serverAway && IsConnectionLoss(message)) {
            throwLost();
        }
        throw DatabaseError(m_openFailureText ? m_openFailureText(message) : message);
    }
    if (m_serverAway) {
        m_serverAway = false;
        Q_EMIT ServerBack(
            QStringLiteral("O servidor do banco voltou a responder (%1).").arg(serverName()));
    }
    if (m_afterConnect) {
        try {
            // The connection is already open here, so a handler that calls Handle or ExecuteDirect
            // does not start a second opening.
            m_afterConnect();
        } catch (...) {
            db.close();
            throw;
        }
    }
}

void DatabaseConnection::Disconnect() {
    if (!QSqlDatabase::contains(m_connectionName)) {
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen()) {
        if (m_inTransaction) {
            db.rollback();
            m_inTransaction = false;
        }
        db.close();
    }
}

bool DatabaseConnection::Connected() const {
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase DatabaseConnection::Handle() {
    Connect();
    return QSqlDatabase::database(m_connectionName, false);
}

void DatabaseConnection::StartTransaction() {
    QSqlDatabase db = Handle();
    if (m_inTransaction) {
        return;
    }
    if (!db.transaction()) {
        ThrowStatementError(db.lastError());
    }
    m_inTransaction = true;
}

void DatabaseConnection::Commit() {
    if (!m_inTransaction) {
        return;
    }
    QSqlDatabase db = Handle();
    m_inTransaction = false;
    if (!db.commit()) {
        ThrowStatementError(db.lastError());
    }
}

// A connection that is closed took its transaction with it: there is nothing to undo, and no
// reason to open it again (which would fail while its server is away).
void DatabaseConnection::Rollback() {
    if (!m_inTransaction) {
        return;
    }
    m_inTransaction = false;
    if (Connected()) {
        QSqlDatabase::database(m_connectionName, false).rollback();
    }
}

void DatabaseConnection::ExecuteDirect(const QString& sql) {
    QSqlQuery query(Handle());
    if (!query.exec(sql)) {
        ThrowStatementError(query.lastError());
    }
}

bool DatabaseConnection::IsConnectionLoss(const QString& engineMessage) {
    static const char* const kLossTexts[] = {"Error reading data from the connection",
                                             "Error writing data to the connection",
                                             "Unable to complete network request",
                                             "connection shutdown",
                                             "connection lost",
                                             "connection rejected by remote interface"};
    for (const char* text : kLossTexts) {
        if (engineMessage.contains(QLatin1String(text), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QString DatabaseConnection::serverName() const {
    return m_port > 0 ? QStringLiteral("%1/%2").arg(m_hostName).arg(m_port) : m_hostName;
}

void DatabaseConnection::ThrowIfLost(const QSqlError& error) {
    // Without a host name there is no server to lose, so the error is left to the caller even when
    // its text matches.
    if (!m_hostName.isEmpty() && IsConnectionLoss(SqlText::ErrorMessage(error))) {
        throwLost();
    }
}

void DatabaseConnection::ThrowStatementError(const QSqlError& error) {
    ThrowIfLost(error);
    const QString message = SqlText::ErrorMessage(error);
    if (!EngineMessage::DiskFullFile(message).isEmpty()) {
        // The added full stop also guarantees that index 0 exists when the clause is empty.
        QString sentence = EngineMessage::Clause(message) + QLatin1Char('.');
        sentence[0] = sentence.at(0).toUpper();
        throw DatabaseError(sentence);
    }
    throw DatabaseError(message);
}

// The dead attachment is dropped without a word to the server, which no longer knows it.
void DatabaseConnection::throwLost() {
    // The state is settled before the signal goes out, so a slot that asks finds the connection
    // closed and no transaction. The signal is sent at each failed attempt, not just the first.
    m_inTransaction = false;
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    m_serverAway = true;
    const QString message =
        QStringLiteral("O servidor do banco não responde (%1). Tentando de novo...")
            .arg(serverName());
    Q_EMIT ServerAway(message);
    throw ConnectionLost(message);
}

#include "platform/DatabaseConnection.h"

#include "platform/AppError.h"
#include "platform/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>

DatabaseConnection::DatabaseConnection(const QString& connectionName, const QString& protocol,
                                       QObject* parent)
    : QObject(parent), m_connectionName(connectionName), m_protocol(protocol) {}

DatabaseConnection::~DatabaseConnection() {
    if (QSqlDatabase::contains(m_connectionName)) {
        {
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
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(driver, m_connectionName);
    applySettings(db);
    if (m_beforeConnect) {
        m_beforeConnect();
    }
    if (!db.open()) {
        const QString message = SqlText::ErrorMessage(db.lastError());
        throw DatabaseError(m_openFailureText ? m_openFailureText(message) : message);
    }
    if (m_afterConnect) {
        try {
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
        throw DatabaseError(SqlText::ErrorMessage(db.lastError()));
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
        throw DatabaseError(SqlText::ErrorMessage(db.lastError()));
    }
}

void DatabaseConnection::Rollback() {
    if (!m_inTransaction) {
        return;
    }
    m_inTransaction = false;
    QSqlDatabase db = Handle();
    db.rollback();
}

void DatabaseConnection::ExecuteDirect(const QString& sql) {
    QSqlQuery query(Handle());
    if (!query.exec(sql)) {
        throw DatabaseError(SqlText::ErrorMessage(query.lastError()));
    }
}

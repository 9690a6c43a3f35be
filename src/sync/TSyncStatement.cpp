#include "sync/TSyncStatement.h"

#include "platform/DisplayFormat.h"
#include "platform/EAppError.h"
#include "platform/TDbConnection.h"
#include "platform/TSqlText.h"

#include <QSqlError>
#include <QSqlRecord>

TSyncStatement::TSyncStatement(TDbConnection* connection, const QString& sql)
    : m_query(connection->Handle()) {
    const TSqlText::Parsed parsed = TSqlText::Parse(sql);
    for (const QString& name : parsed.names) {
        m_paramNames << name.toUpper();
    }
    m_sql = parsed.positional;
    m_query.setForwardOnly(true);
    if (!m_query.prepare(m_sql)) {
        throw EDatabaseError(TSqlText::ErrorMessage(m_query.lastError()));
    }
}

void TSyncStatement::Bind(const QString& name, const QVariant& value) {
    const QString key = name.toUpper();
    bool found = false;
    for (int i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames.at(i) == key) {
            m_query.bindValue(i, value);
            found = true;
        }
    }
    if (!found) {
        throw EAppError(QStringLiteral("Parâmetro '%1' não existe em: %2").arg(name, m_sql));
    }
}

void TSyncStatement::Exec() {
    if (!m_query.exec()) {
        throw EDatabaseError(TSqlText::ErrorMessage(m_query.lastError()));
    }
    if (m_query.isSelect() && m_columns.isEmpty()) {
        const QSqlRecord record = m_query.record();
        // By the name in upper and in lower case: the processing asks in lower case for every
        // value of every row, and needs no conversion of the name then.
        for (int c = 0; c < record.count(); ++c) {
            const QString name = record.fieldName(c).trimmed();
            m_columns.insert(name.toUpper(), c);
            m_columns.insert(name.toLower(), c);
        }
    }
}

bool TSyncStatement::Next() {
    if (m_query.next()) {
        return true;
    }
    if (m_query.lastError().isValid()) {
        throw EDatabaseError(TSqlText::ErrorMessage(m_query.lastError()));
    }
    return false;
}

int TSyncStatement::columnIndex(const QString& column) const {
    auto it = m_columns.constFind(column);
    if (it == m_columns.constEnd()) {
        it = m_columns.constFind(column.toUpper());
    }
    if (it == m_columns.constEnd()) {
        throw EAppError(QStringLiteral("Field '%1' not found").arg(column));
    }
    return *it;
}

QVariant TSyncStatement::Value(const QString& column) const {
    const int index = columnIndex(column);
    QVariant value = m_query.value(index);
    // The local engine hands text blobs over as UTF-8 bytes.
    if (value.typeId() == QMetaType::QByteArray && !m_query.isNull(index)) {
        value = QString::fromUtf8(value.toByteArray());
    }
    return value;
}

bool TSyncStatement::IsNull(const QString& column) const {
    return m_query.isNull(columnIndex(column));
}

QString TSyncStatement::NumberText(const QString& column) const {
    const QVariant value = Value(column);
    return value.isNull() ? QLatin1String("") : DisplayFormat::FloatToText(value.toDouble());
}

QString TSyncStatement::Text(const QString& column) const {
    const QVariant value = Value(column);
    if (value.isNull()) {
        return QLatin1String("");
    }
    QString text = value.toString();
    return text.isNull() ? QLatin1String("") : text;
}

QDate TSyncStatement::DateOrZero(const QString& column) const {
    const QVariant value = Value(column);
    if (value.isNull() || !value.toDate().isValid()) {
        return QDate(1899, 12, 30);
    }
    return value.toDate();
}

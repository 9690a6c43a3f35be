#include "sync/StagingWriter.h"

#include "app/AppServices.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/EngineMessage.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "platform/SqlText.h"
#include "platform/Win1252.h"
#include "sync/LabDownload.h"
#include "sync/ProcessingStatement.h"

#include <QSqlError>

#include <utility>

StagingWriter::StagingWriter(DatabaseConnection* connection, const Query& query,
                             const QString& table)
    : m_insert(connection->Handle()), m_table(table) {
    QStringList columns;
    QStringList marks;
    for (const Field* field : query.Fields()) {
        columns << field->FieldName().toLower();
        marks << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("Insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!m_insert.prepare(sql)) {
        throw DatabaseError(SqlText::ErrorMessage(m_insert.lastError()));
    }
}

QVariant StagingWriter::StagingValue(const Field& field) {
    if (field.IsNull()) {
        return QVariant();
    }
    switch (field.DataType()) {
        case FieldType::String:
        case FieldType::Memo: {
            QString text = field.AsString();
            text.remove(QLatin1String("\r\n"));
            return text;
        }
        case FieldType::Float:
            return AppServices::NumberToSql(LabDownload::BrazilianNumber(field.AsFloat()))
                .toDouble();
        case FieldType::Date:
            return field.AsDate();
        case FieldType::Integer:
        case FieldType::LargeInt:
            return field.Value();
        default:
            return field.AsString();
    }
}

QString StagingWriter::RowLabel(const Query& query) {
    // The laboratory's key columns, named as the user knows them.
    static const std::pair<const char*, QString> kKeys[] = {
        {"numeroid", QStringLiteral("amostra")},
        {"amostra", QStringLiteral("amostra")},
        {"numeroamostra", QStringLiteral("amostra")},
        {"relatorio", QStringLiteral("relatório")},
        {"numerorelatorio", QStringLiteral("relatório")},
        {"numserial", QStringLiteral("série")},
        {"ctrl", QStringLiteral("controle")},
        {"idcodigo", QStringLiteral("código")},
        {"registro", QStringLiteral("registro")}};
    QStringList named;
    QStringList parts;
    for (const auto& [column, name] : kKeys) {
        const Field* field = query.FindField(QString::fromLatin1(column).toUpper());
        if (field != nullptr && !named.contains(name)) {
            named << name;
            parts << QStringLiteral("%1 %2").arg(name, field->AsString());
        }
    }
    return parts.join(QStringLiteral(", "));
}

void StagingWriter::addProblem(const QString& text) {
    m_problems << QStringLiteral("Tabela ") + m_table + QStringLiteral("\n\r") + text;
}

bool StagingWriter::Write(const Query& query) {
    const QList<Field*>& fields = query.Fields();
    QStringList replacedIn;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& field = *fields.at(i);
        if (field.DataType() == FieldType::Float && !field.IsNull() &&
            !ProcessingStatement::IsMeasurement(field.AsFloat())) {
            addProblem(QStringLiteral("%1: valor inválido em %2 (%3); a linha não foi copiada.")
                           .arg(RowLabel(query), field.FieldName().toLower(),
                                QString::number(field.AsFloat())));
            return false;
        }
        QVariant value = StagingValue(field);
        if (value.typeId() == QMetaType::QString) {
            bool replaced = false;
            value = Win1252::Representable(value.toString(), &replaced);
            if (replaced) {
                replacedIn << field.FieldName().toLower();
            }
        }
        m_insert.bindValue(i, value);
    }
    if (!m_insert.exec()) {
        addProblem(QStringLiteral("%1: %2; a linha não foi copiada.")
                       .arg(RowLabel(query),
                            EngineMessage::Clause(SqlText::ErrorMessage(m_insert.lastError()))));
        return false;
    }
    if (!replacedIn.isEmpty()) {
        addProblem(QStringLiteral("Aviso: %1: caracteres que o banco local não representa foram "
                                  "trocados por \"?\" em %2.")
                       .arg(RowLabel(query), replacedIn.join(QStringLiteral(", "))));
    }
    return true;
}

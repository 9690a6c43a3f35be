#include "sync/StagingInserts.h"

#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "sync/ProcessingStatement.h"

#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace {
// A value for a column that is no text reaches the engine as a text of at most this many
// characters; a longer one is left to the line as written.
constexpr int kLongestValue = 100;
// A text for a blob column reaches the engine as a text of one of these widths, the narrowest
// that holds it (the engine writes the blob itself); a longer one is left to the line as written.
constexpr std::array<int, 3> kBlobTextWidths{100, 1000, 8000};
// Forms kept at most; a file of ever new forms runs its lines as written past this.
constexpr int kMostForms = 100;

// The engine's codes of the column types that hold texts (rdb$fields.rdb$field_type).
enum EngineFieldType { CharField = 14, VarcharField = 37, BlobField = 261 };

using Kind = ImportStatement::LiteralKind;

QString parameterName(qsizetype index) {
    return QStringLiteral("v%1").arg(index);
}
}  // namespace

StagingInserts::StagingInserts(DatabaseConnection* connection) : m_connection(connection) {}

// The width of the text a value travels as; 0 when it travels only in the line as written. A text
// column takes its own width, so a longer text fails as it fails written in the line.
int StagingInserts::widthFor(const Column& column, const ImportStatement::Literal& literal) {
    const qsizetype length = literal.Value.size();
    switch (column.Kind) {
        case ColumnKind::Text:
            return column.Width;
        case ColumnKind::Blob:
            for (const int width : kBlobTextWidths) {
                if (length <= width) {
                    return width;
                }
            }
            return 0;
        case ColumnKind::Other:
            return length <= kLongestValue ? kLongestValue : 0;
    }
    return 0;
}

StagingInserts::~StagingInserts() = default;

bool StagingInserts::Run(const ImportStatement::Insert& insert) {
    ProcessingStatement* statement = statementFor(insert);
    if (statement == nullptr) {
        return false;
    }
    for (qsizetype i = 0; i < insert.Values.size(); ++i) {
        if (insert.Values.at(i).Kind != Kind::Null) {
            statement->Bind(parameterName(i), insert.Values.at(i).Value);
        }
    }
    statement->Exec();
    return true;
}

// A value takes a parameter, cast to a text of the engine's so that the engine converts it to
// its column; a blob column takes the text as it is; null stays written in the statement.
ProcessingStatement* StagingInserts::statementFor(const ImportStatement::Insert& insert) {
    if (insert.Columns.size() != insert.Values.size()) {
        return nullptr;
    }
    const QHash<QString, Column>& columns = columnsOf(insert.Table);
    QString form = insert.Table;
    QStringList values;
    for (qsizetype i = 0; i < insert.Values.size(); ++i) {
        const ImportStatement::Literal& literal = insert.Values.at(i);
        const auto column = columns.constFind(insert.Columns.at(i));
        if (column == columns.cend() ||
            (literal.Kind == Kind::Number &&
             (column->Kind != ColumnKind::Other || literal.Value.startsWith(QLatin1Char('+'))))) {
            return nullptr;
        }
        if (literal.Kind == Kind::Null) {
            values << QStringLiteral("null");
        } else {
            const int width = widthFor(*column, literal);
            if (width == 0) {
                return nullptr;
            }
            values << QStringLiteral("cast(:%1 as varchar(%2))").arg(parameterName(i)).arg(width);
        }
        form += QLatin1Char('|') + insert.Columns.at(i) + QLatin1Char('=') + values.last();
    }
    const auto known = m_statements.find(form);
    if (known != m_statements.end()) {
        return known->second.get();
    }
    if (m_statements.size() >= kMostForms) {
        return nullptr;
    }
    std::unique_ptr<ProcessingStatement> statement;
    try {
        statement = std::make_unique<ProcessingStatement>(
            m_connection, QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(insert.Table, insert.Columns.join(QStringLiteral(", ")),
                                   values.join(QStringLiteral(", "))));
    } catch (const AppError&) {
        // The line as written tells why.
    }
    ProcessingStatement* prepared = statement.get();
    m_statements.emplace(form, std::move(statement));
    return prepared;
}

const QHash<QString, StagingInserts::Column>& StagingInserts::columnsOf(const QString& table) {
    const auto known = m_columns.constFind(table);
    if (known != m_columns.cend()) {
        return *known;
    }
    QHash<QString, Column>& columns = m_columns[table];
    QSqlQuery query(m_connection->Handle());
    query.prepare(QStringLiteral(
        "select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$character_length from "
        "rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = ?"));
    query.addBindValue(table);
    if (query.exec()) {
        while (query.next()) {
            const int type = query.value(1).toInt();
            const ColumnKind kind = type == BlobField                           ? ColumnKind::Blob
                                    : type == CharField || type == VarcharField ? ColumnKind::Text
                                                                                : ColumnKind::Other;
            columns.insert(query.value(0).toString(), {kind, query.value(2).toInt()});
        }
    }
    return columns;
}

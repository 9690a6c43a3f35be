#pragma once

#include "sync/ImportStatement.h"

#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>

class DatabaseConnection;
class ProcessingStatement;

// Runs the insert lines of an import file as prepared statements, one for each form of line (its
// table, columns, where it writes null and how wide its texts are), with the line's values bound:
// the engine then reads the statement of a form once instead of once per line. The values reach
// the engine as texts, and the engine converts them to their columns (a blob too) as it converts
// the literals of the line, so a value that does not fit its column fails its line with the
// engine's own message.
//
// A line whose form cannot be prepared, that holds a number for a text column (the engine writes
// the number's own form there, not the line's), a number with a plus sign, a value of more than
// 100 characters for a column that holds no text or a text of more than 8,000 for a blob is left
// to the caller to run as written.
// Made for one transaction: release it before the transaction ends.
class StagingInserts {
public:
    explicit StagingInserts(DatabaseConnection* connection);
    ~StagingInserts();
    StagingInserts(const StagingInserts&) = delete;
    StagingInserts& operator=(const StagingInserts&) = delete;

    // True when the line ran (a failure throws the engine's message); false when the caller is
    // to run it as written.
    bool Run(const ImportStatement::Insert& insert);

private:
    enum class ColumnKind { Text, Blob, Other };
    struct Column {
        ColumnKind Kind = ColumnKind::Other;
        int Width = 0;  // characters, of a text column
    };

    static int widthFor(const Column& column, const ImportStatement::Literal& literal);
    // The statement of the insert's form; null when it has none.
    ProcessingStatement* statementFor(const ImportStatement::Insert& insert);
    const QHash<QString, Column>& columnsOf(const QString& table);

    DatabaseConnection* m_connection;
    std::unordered_map<QString, std::unique_ptr<ProcessingStatement>> m_statements;  // null: none
    QHash<QString, QHash<QString, Column>> m_columns;  // table -> column
};

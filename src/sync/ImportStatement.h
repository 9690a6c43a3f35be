#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The check of one line of an import file before it runs. A laboratory file only fills the
// staging tables, so a line runs only when it is one of the laboratory's two forms on a staging
// table:
//
//   Delete from TABLE [where CONDITION][;]
//   Insert into TABLE (column, ...) values (literal, ...)[;]
//
// where a literal is a quoted text, a number or null, and a condition compares columns with
// literals (and, or, not, is [not] null, like, in, between, parentheses) and calls nothing. The
// check reads the statement's tokens, so words inside quoted texts never count, and a comment, a
// second statement or any other command refuses the line. Outside quoted texts a line holds
// ASCII only, as the laboratory writes it: keywords, names and numbers in look-alike letters or
// digits are refused, while a quoted text keeps any character.
//
// A line is also bounded below what the engine's parser survives (it runs out of stack on a
// condition of some 20,000 to 30,000 terms, and a server's worker thread sooner).
class ImportStatement {
public:
    // The comparisons of a condition plus the values of its "in" lists, or the columns plus the
    // values of an insert; and the characters of a line.
    static constexpr int MaxTerms = 1000;
    static constexpr qsizetype MaxLineLength = 1024 * 1024;

    enum class LiteralKind { Text, Number, Null };
    struct Literal {
        LiteralKind Kind = LiteralKind::Null;
        QString Value;  // a text without its quotes; a number as written, with its sign
    };
    // What an insert line holds, names in upper case.
    struct Insert {
        QString Table;
        QStringList Columns;
        QList<Literal> Values;
    };

    // Empty when the line may run; otherwise why not (Portuguese, for the log). When the line is
    // an insert that may run and `insert` is given, it receives the line's table, columns and
    // values (a delete leaves it empty).
    static QString Refusal(const QString& line, const QStringList& stagingTables,
                           Insert* insert = nullptr);
};

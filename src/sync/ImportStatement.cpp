#include "sync/ImportStatement.h"

#include <QList>

namespace {

enum class TokenKind { Word, Text, Number, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;  // a word in upper case; a text without quotes; a number or symbol as written
};

class LineRefused {};

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Splits a statement into tokens; anything outside the laboratory's forms (comments, quoted
// names, parameters, operators other than comparisons) refuses the line.
QList<Token> tokenize(const QString& line) {
    QList<Token> tokens;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = line.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < size && isWordPart(line.at(i))) {
                ++i;
            }
            tokens.append({TokenKind::Word, line.mid(start, i - start).toUpper()});
        } else if (c.isDigit() ||
                   (c == QLatin1Char('.') && i + 1 < size && line.at(i + 1).isDigit())) {
            const qsizetype start = i;
            while (i < size && (line.at(i).isDigit() || line.at(i) == QLatin1Char('.'))) {
                ++i;
            }
            if (i < size && (line.at(i) == QLatin1Char('e') || line.at(i) == QLatin1Char('E'))) {
                ++i;
                if (i < size &&
                    (line.at(i) == QLatin1Char('+') || line.at(i) == QLatin1Char('-'))) {
                    ++i;
                }
                while (i < size && line.at(i).isDigit()) {
                    ++i;
                }
            }
            tokens.append({TokenKind::Number, line.mid(start, i - start)});
        } else if (c == QLatin1Char('\'')) {
            ++i;
            QString text(QLatin1String(""));  // '' is an empty text, never a missing one
            for (;;) {
                if (i >= size) {
                    throw LineRefused();  // an unterminated text
                }
                if (line.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < size && line.at(i + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += line.at(i);
                ++i;
            }
            tokens.append({TokenKind::Text, text});
        } else {
            static const QStringList twoCharacters{"<=", ">=", "<>", "!="};
            const QString pair = line.mid(i, 2);
            if (twoCharacters.contains(pair)) {
                tokens.append({TokenKind::Symbol, pair});
                i += 2;
            } else if (QStringLiteral("(),;=<>+-").contains(c)) {
                tokens.append({TokenKind::Symbol, QString(c)});
                ++i;
            } else {
                throw LineRefused();
            }
        }
    }
    tokens.append({TokenKind::End, QString()});
    return tokens;
}

// Reads the tokens of one statement by the grammar of the laboratory's forms.
class Parser {
public:
    Parser(QList<Token> tokens, const QStringList& stagingTables, ImportStatement::Insert* insert)
        : m_tokens(std::move(tokens)), m_stagingTables(stagingTables), m_insert(insert) {}

    void statement() {
        if (acceptWord("DELETE")) {
            expectWord("FROM");
            stagingTable();
            if (acceptWord("WHERE")) {
                condition(0);
            }
        } else if (acceptWord("INSERT")) {
            expectWord("INTO");
            recordTable();
            stagingTable();
            expectSymbol("(");
            do {
                recordColumn();
                column();
            } while (acceptSymbol(","));
            expectSymbol(")");
            expectWord("VALUES");
            expectSymbol("(");
            do {
                recordLiteral();
                literal();
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else {
            throw LineRefused();
        }
        acceptSymbol(";");
        if (current().kind != TokenKind::End) {
            throw LineRefused();
        }
    }

private:
    static constexpr int kMaxNesting = 32;

    // What the insert holds, taken before the grammar reads each part.
    void recordTable() {
        if (m_insert != nullptr) {
            m_insert->Table = current().text;
        }
    }
    void recordColumn() {
        if (m_insert != nullptr) {
            m_insert->Columns << current().text;
        }
    }
    void recordLiteral() {
        if (m_insert == nullptr) {
            return;
        }
        using Kind = ImportStatement::LiteralKind;
        if (current().kind == TokenKind::Text) {
            m_insert->Values.append({Kind::Text, current().text});
        } else if (current().kind == TokenKind::Number) {
            m_insert->Values.append({Kind::Number, current().text});
        } else if (current().kind == TokenKind::Symbol) {
            m_insert->Values.append({Kind::Number, current().text + next().text});
        } else {
            m_insert->Values.append({Kind::Null, QString()});
        }
    }

    const Token& current() const { return m_tokens.at(m_pos); }
    const Token& next() const { return m_tokens.at(qMin(m_pos + 1, m_tokens.size() - 1)); }

    bool acceptWord(const char* word) {
        if (current().kind == TokenKind::Word && current().text == QLatin1String(word)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expectWord(const char* word) {
        if (!acceptWord(word)) {
            throw LineRefused();
        }
    }
    bool acceptSymbol(const char* symbol) {
        if (current().kind == TokenKind::Symbol && current().text == QLatin1String(symbol)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expectSymbol(const char* symbol) {
        if (!acceptSymbol(symbol)) {
            throw LineRefused();
        }
    }

    void stagingTable() {
        if (current().kind != TokenKind::Word ||
            !m_stagingTables.contains(current().text, Qt::CaseInsensitive)) {
            throw LineRefused();
        }
        ++m_pos;
    }

    static bool isKeyword(const QString& word) {
        static const QStringList keywords{"AND",  "OR",   "NOT",     "IS",     "NULL",
                                          "LIKE", "IN",   "BETWEEN", "SELECT", "WHERE",
                                          "FROM", "INTO", "VALUES",  "DELETE", "INSERT"};
        return keywords.contains(word);
    }

    // A column name: a word that is no keyword and calls nothing.
    void column() {
        if (current().kind != TokenKind::Word || isKeyword(current().text) ||
            (next().kind == TokenKind::Symbol && next().text == QLatin1String("("))) {
            throw LineRefused();
        }
        ++m_pos;
    }

    void literal() {
        if (current().kind == TokenKind::Text || current().kind == TokenKind::Number) {
            ++m_pos;
            return;
        }
        if (acceptWord("NULL")) {
            return;
        }
        if (acceptSymbol("-") || acceptSymbol("+")) {
            if (current().kind != TokenKind::Number) {
                throw LineRefused();
            }
            ++m_pos;
            return;
        }
        throw LineRefused();
    }

    void operand() {
        if (current().kind == TokenKind::Word && !isKeyword(current().text)) {
            column();
        } else {
            literal();
        }
    }

    void condition(int nesting) {
        do {
            conjunction(nesting);
        } while (acceptWord("OR"));
    }

    void conjunction(int nesting) {
        do {
            factor(nesting);
        } while (acceptWord("AND"));
    }

    void factor(int nesting) {
        if (nesting > kMaxNesting) {
            throw LineRefused();
        }
        if (acceptWord("NOT")) {
            factor(nesting + 1);
        } else if (acceptSymbol("(")) {
            condition(nesting + 1);
            expectSymbol(")");
        } else {
            predicate();
        }
    }

    void predicate() {
        operand();
        if (acceptWord("IS")) {
            acceptWord("NOT");
            expectWord("NULL");
            return;
        }
        const bool negated = acceptWord("NOT");
        if (acceptWord("LIKE")) {
            operand();
        } else if (acceptWord("IN")) {
            expectSymbol("(");
            do {
                literal();
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else if (acceptWord("BETWEEN")) {
            operand();
            expectWord("AND");
            operand();
        } else if (!negated && current().kind == TokenKind::Symbol &&
                   QStringList{"=", "<", ">", "<=", ">=", "<>", "!="}.contains(current().text)) {
            ++m_pos;
            operand();
        } else {
            throw LineRefused();
        }
    }

    QList<Token> m_tokens;
    const QStringList& m_stagingTables;
    ImportStatement::Insert* m_insert;
    qsizetype m_pos = 0;
};

}  // namespace

QString ImportStatement::Refusal(const QString& line, const QStringList& stagingTables,
                                 Insert* insert) {
    if (insert != nullptr) {
        *insert = Insert();
    }
    if (line.contains(QChar(0))) {
        return QStringLiteral("a linha contém um caractere nulo");
    }
    try {
        Parser(tokenize(line), stagingTables, insert).statement();
    } catch (const LineRefused&) {
        const int kShown = 120;
        const QString shown = line.trimmed();
        return QStringLiteral("comando não permitido num arquivo de importação: ") +
               (shown.size() > kShown ? shown.left(kShown) + QStringLiteral("...") : shown);
    }
    return QString();
}

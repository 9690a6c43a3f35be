/*
 * Decides whether one line of an import file is an INSERT or DELETE of the accepted forms, and can
 * take an insert apart on the way. Refusal checks the length, splits the line into tokens and runs
 * a recursive-descent parser over them. The parser builds no tree: it either reaches the end of
 * the tokens or throws LineRefused, which Refusal turns into the message it returns. When the
 * caller passes an Insert, the parser fills it just ahead of checking each part, so its content
 * counts only once the whole line has been accepted.
 */
#include "sync/ImportStatement.h"

#include <QList>

namespace {

// Text is kept apart from Word and Symbol so that a quoted 'DELETE' or '=' cannot pass for a
// keyword or an operator. End closes the token list.
enum class TokenKind { Word, Text, Number, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;  // a word in upper case; a text without quotes; a number or symbol as written
};

// Why a line is refused; empty when the line is simply not one of the laboratory's forms.
struct LineRefused {
    QString reason;
};

// Outside quoted texts the laboratory writes ASCII only: a letter that merely looks like an
// ASCII one (a dotless i, an Arabic-Indic digit) would be read differently by the engine.
bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isWordStart(QChar c) {
    return isAsciiLetter(c) || c == QLatin1Char('_');
}

bool isWordPart(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A character that no token of the laboratory's forms starts with. In a line that begins as one
// of them, a character outside ASCII is named: it is most likely a look-alike of an ASCII one.
[[noreturn]] void refuseCharacter(QChar c, const QList<Token>& before) {
    const bool statement = !before.isEmpty() && before.first().kind == TokenKind::Word &&
                           (before.first().text == QLatin1String("DELETE") ||
                            before.first().text == QLatin1String("INSERT"));
    if (c.unicode() < 0x80 || !statement) {
        throw LineRefused();
    }
    // Padded to four hexadecimal digits: a dotless i, 0x131, is shown as U+0131.
    const QString code = QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
    throw LineRefused{
        QStringLiteral("caractere \"%1\" (U+%2) fora de um texto entre aspas").arg(c, code)};
}

// Splits a statement into tokens; anything outside the laboratory's forms (comments, quoted
// names, parameters, operators other than comparisons) refuses the line.
QList<Token> tokenize(const QString& line) {
    QList<Token> tokens;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = line.at(i);
        if (isBlank(c)) {
            ++i;
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < size && isWordPart(line.at(i))) {
                ++i;
            }
            // Upper case lets the parser compare keywords directly; table and column names reach
            // the Insert in upper case too.
            tokens.append({TokenKind::Word, line.mid(start, i - start).toUpper()});
        } else if (isAsciiDigit(c) ||
                   (c == QLatin1Char('.') && i + 1 < size && isAsciiDigit(line.at(i + 1)))) {
            const qsizetype start = i;
            while (i < size && (isAsciiDigit(line.at(i)) || line.at(i) == QLatin1Char('.'))) {
                ++i;
            }
            // An exponent belongs to the number, with its sign: 1.5E-3 is one token, while 5-3
            // makes three.
            if (i < size && (line.at(i) == QLatin1Char('e') || line.at(i) == QLatin1Char('E'))) {
                ++i;
                if (i < size &&
                    (line.at(i) == QLatin1Char('+') || line.at(i) == QLatin1Char('-'))) {
                    ++i;
                }
                while (i < size && isAsciiDigit(line.at(i))) {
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
                    // A doubled quote stands for one quote inside the text: 'D''Oeste' yields
                    // D'Oeste. A single one ends the text.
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
            // Pairs are tried before single characters, otherwise "<=" would split into "<" and
            // "=" and match no comparison.
            if (twoCharacters.contains(pair)) {
                tokens.append({TokenKind::Symbol, pair});
                i += 2;
            } else if (QStringLiteral("(),;=<>+-").contains(c)) {
                // Two hyphens become two minus symbols, not a comment; the grammar then refuses
                // them, since a sign must be followed by a number.
                tokens.append({TokenKind::Symbol, QString(c)});
                ++i;
            } else {
                refuseCharacter(c, tokens);
            }
        }
    }
    // The parser can look at the current token without a bounds check because this one matches
    // nothing it steps over.
    tokens.append({TokenKind::End, QString()});
    return tokens;
}

// Reads the tokens of one statement by the grammar of the laboratory's forms.
class Parser {
public:
    // The table list is held by reference and must outlive the parser. insert may be null, and
    // then nothing is recorded.
    Parser(QList<Token> tokens, const QStringList& stagingTables, ImportStatement::Insert* insert)
        : m_tokens(std::move(tokens)), m_stagingTables(stagingTables), m_insert(insert) {}

    void statement() {
        // A DELETE records nothing, so the Insert keeps an empty table name, by which the caller
        // can tell it from an insert.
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
                // Columns and values share one counter: 10 columns with 10 values use 20 terms.
                countTerm(QStringLiteral("lista de colunas longa demais"));
                recordColumn();
                column();
            } while (acceptSymbol(","));
            expectSymbol(")");
            expectWord("VALUES");
            expectSymbol("(");
            do {
                countTerm(QStringLiteral("lista de valores longa demais"));
                recordLiteral();
                literal();
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else {
            throw LineRefused();
        }
        // One closing semicolon is allowed and nothing but blanks after it, so a line cannot carry
        // a second statement.
        acceptSymbol(";");
        if (current().kind != TokenKind::End) {
            throw LineRefused();
        }
    }

private:
    // Bounds the recursion through factor: parentheses and NOT each add a level, 32 levels pass
    // and the 33rd refuses the line.
    static constexpr int kMaxNesting = 32;

    // Every comparison of a condition, every value of an "in" list and every column or value of
    // an insert counts towards the bound the engine survives.
    void countTerm(const QString& tooLong) {
        // The term that reaches MaxTerms still passes; the next one is refused.
        if (++m_terms > ImportStatement::MaxTerms) {
            throw LineRefused{QStringLiteral("%1 (mais de %2 termos)")
                                  .arg(tooLong)
                                  .arg(ImportStatement::MaxTerms)};
        }
    }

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
            // A signed number is two tokens: "-" and "5" are recorded as "-5". If no number
            // follows the sign, literal() refuses the line and the record is dropped.
            m_insert->Values.append({Kind::Number, current().text + next().text});
        } else {
            // Any other token is noted as null without a check, because literal() runs next and
            // accepts only the word NULL here.
            m_insert->Values.append({Kind::Null, QString()});
        }
    }

    const Token& current() const { return m_tokens.at(m_pos); }
    // Stays on the End token when there is nothing further, so looking ahead from the last token
    // is valid.
    const Token& next() const { return m_tokens.at(qMin(m_pos + 1, m_tokens.size() - 1)); }

    bool acceptWord(const char* word) {
        // The word must be given in upper case, as the tokens are stored. The position moves only
        // on a match, so a caller can try one alternative after another.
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
        // The look at the next token refuses function calls: in UPPER(NOME) = 'X' the name is
        // followed by a parenthesis.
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
        // A keyword falls through to literal(), where NULL is the one word accepted, so a SELECT
        // cannot stand as an operand.
        if (current().kind == TokenKind::Word && !isKeyword(current().text)) {
            column();
        } else {
            literal();
        }
    }

    // The three levels follow SQL precedence: OR joins conjunctions, AND joins factors, and NOT or
    // parentheses lead to a deeper level. A = 1 OR B = 2 AND C = 3 is read as two conjunctions,
    // the second with two factors.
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
            // A parenthesis opens a whole condition here, not an operand, so (A) = 1 is refused.
            condition(nesting + 1);
            expectSymbol(")");
        } else {
            predicate();
        }
    }

    void predicate() {
        // Counted once per comparison, before its form is known; a list of three values after IN
        // thus comes to 3 terms, one here and two in the loop.
        countTerm(kLongCondition);
        operand();
        if (acceptWord("IS")) {
            acceptWord("NOT");
            expectWord("NULL");
            return;
        }
        // NOT may precede LIKE, IN or BETWEEN; before a comparison sign, as in A NOT = 1, it
        // refuses the line.
        const bool negated = acceptWord("NOT");
        if (acceptWord("LIKE")) {
            operand();
        } else if (acceptWord("IN")) {
            // The comparison counted one term: each further value counts one more.
            expectSymbol("(");
            literal();
            while (acceptSymbol(",")) {
                countTerm(kLongCondition);
                literal();
            }
            expectSymbol(")");
        } else if (acceptWord("BETWEEN")) {
            operand();
            // This AND belongs to BETWEEN and must be consumed here, or conjunction() would take
            // it as the start of another factor.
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
    int m_terms = 0;
    const QString kLongCondition = QStringLiteral("condição longa demais");
};

}  // namespace

// An empty result means that the line is accepted. The Insert is emptied on entry and again on
// refusal, so a caller that reuses one does not see parts of an earlier line.
QString ImportStatement::Refusal(const QString& line, const QStringList& stagingTables,
                                 Insert* insert) {
    if (insert != nullptr) {
        *insert = Insert();
    }
    // Checked first and answered without quoting the line, unlike the refusals below.
    if (line.contains(QChar(0))) {
        return QStringLiteral("a linha contém um caractere nulo");
    }
    try {
        // The length is tested before the tokens are made, so an oversized line costs no parsing.
        if (line.size() > MaxLineLength) {
            throw LineRefused{QStringLiteral("linha longa demais (%1 caracteres; o limite é %2)")
                                  .arg(line.size())
                                  .arg(MaxLineLength)};
        }
        // The whole line is split before the grammar starts, so a stray character near its end is
        // reported ahead of a grammar error near its beginning.
        Parser(tokenize(line), stagingTables, insert).statement();
    } catch (const LineRefused& refused) {
        // A refusal can come late, for instance at a bad value after the table and columns were
        // recorded.
        if (insert != nullptr) {
            *insert = Insert();
        }
        const int kShown = 120;
        const QString shown = line.trimmed();
        // The reason, if there is one, comes before the quoted line, which is cut for the log: 130
        // characters show as the first 120 and "...".
        return QStringLiteral("comando não permitido num arquivo de importação: ") +
               (refused.reason.isEmpty() ? QString() : refused.reason + QStringLiteral(": ")) +
               (shown.size() > kShown ? shown.left(kShown) + QStringLiteral("...") : shown);
    }
    return QString();
}

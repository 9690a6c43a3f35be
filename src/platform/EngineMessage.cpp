/*
 * Rewords an English database error as a Portuguese clause. Clause first asks DiskFullFile whether
 * a write failed for lack of room, then tries the table in rules() from top to bottom and uses the
 * first pattern found anywhere in the text; if none fits, it quotes the text itself. Every rule
 * pairs an expression with a function that builds the clause from the captured pieces, so the
 * order of the table matters wherever two patterns can fit the same message.
 */
#include "platform/EngineMessage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <functional>
#include <utility>
#include <vector>

namespace {
using Rule = std::pair<QRegularExpression, std::function<QString(const QRegularExpressionMatch&)>>;

// The engine's text can run over several lines, so "." must match line breaks too; otherwise a
// ".*" could not reach from one line to the next.
QRegularExpression pattern(const char* text) {
    return QRegularExpression(
        QString::fromLatin1(text),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

const std::vector<Rule>& rules() {
    static const std::vector<Rule> kRules = {
        {pattern(R"re(conversion error from string "(.*)")re"),
         [](const QRegularExpressionMatch& m) {
             // The greedy capture runs to the last quotation mark in the message, so a value that
             // itself holds quotation marks is kept whole.
             return QStringLiteral(
                        "o valor \"%1\" não pôde ser convertido para o tipo da sua "
                        "coluna")
                 .arg(m.captured(1));
         }},
        {pattern(R"re(string right truncation.*expected length (\d+), actual (\d+))re"),
         [](const QRegularExpressionMatch& m) {
             // The captures are swapped: "expected length 10, actual 14" is told as a text of 14
             // characters in a column that takes 10.
             return QStringLiteral(
                        "um texto de %1 caracteres não cabe na sua coluna, que aceita "
                        "%2")
                 .arg(m.captured(2), m.captured(1));
         }},
        {pattern(R"re(string right truncation)re"),
         [](const QRegularExpressionMatch&) {
             // Catches truncation messages without lengths. It has to stay below the rule with
             // lengths, whose messages it would match as well.
             return QStringLiteral("um texto é mais longo do que a sua coluna aceita");
         }},
        {pattern(R"re(Cannot transliterate character between character sets)re"),
         [](const QRegularExpressionMatch&) {
             return QStringLiteral(
                 "um texto tem um caractere que o banco de dados não guarda (ele guarda os "
                 "caracteres do Windows-1252, o Latin-1 do Windows)");
         }},
        {pattern(R"re(numeric (value is out of range|overflow))re"),
         [](const QRegularExpressionMatch&) {
             return QStringLiteral("um número está fora do intervalo que a sua coluna aceita");
         }},
        {pattern(
             R"re(violation of (PRIMARY or UNIQUE KEY|FOREIGN KEY) constraint "[^"]*" on table "([^"]*)")re"),
         [](const QRegularExpressionMatch& m) {
             // The first capture tells a duplicate key from a missing parent; the comparison
             // ignores case because the pattern does.
             const bool unique =
                 m.captured(1).startsWith(QLatin1String("PRIMARY"), Qt::CaseInsensitive);
             return unique ? QStringLiteral("a tabela %1 já tem um registro com a mesma chave")
                                 .arg(m.captured(2).toLower())
                           : QStringLiteral(
                                 "o registro refere-se a outro, da tabela %1, que não existe")
                                 .arg(m.captured(2).toLower());
         }},
        {pattern(
             R"re(validation error for column "?([^".]*)"?\."?([^",]*)"?, value "\*\*\* null \*\*\*")re"),
         [](const QRegularExpressionMatch& m) {
             // The engine puts the table first, the clause the column: "CLIENTE"."NOME" gives
             // column nome of table cliente.
             return QStringLiteral("a coluna %1 da tabela %2 não pode ficar vazia")
                 .arg(m.captured(2).toLower(), m.captured(1).toLower());
         }},
        {pattern(R"re(Column unknown(?: - |\s*\n-?)(.+?)(?: - |\n|$))re"),
         [](const QRegularExpressionMatch& m) {
             return QStringLiteral("a coluna %1 não existe").arg(m.captured(1).toLower());
         }},
        {pattern(R"re(Table unknown(?: - |\s*\n-?)(.+?)(?: - |\n|$))re"),
         [](const QRegularExpressionMatch& m) {
             return QStringLiteral("a tabela %1 não existe").arg(m.captured(1).toLower());
         }},
        {pattern(R"re(Token unknown - line (\d+), column (\d+)(?: - |\s*\n-?)(.+?)(?: - |\n|$))re"),
         [](const QRegularExpressionMatch& m) {
             // Both texts go into one arg call, so a "%2" inside the quoted token stays as it is;
             // chained calls would replace it.
             return QStringLiteral("o comando não pôde ser lido a partir de \"%1\" (coluna %2)")
                 .arg(m.captured(3), m.captured(2));
         }},
        {pattern(R"re(Count of read-write columns does not equal count of values)re"),
         [](const QRegularExpressionMatch&) {
             return QStringLiteral(
                 "o comando não traz um valor para cada coluna (o número de colunas e o de "
                 "valores são diferentes)");
         }},
        {pattern(R"re(deadlock|lock conflict)re"),
         [](const QRegularExpressionMatch&) {
             return QStringLiteral("o registro está em uso por outra conexão ao banco de dados");
         }},
    };
    return kRules;
}
}  // namespace

// The engine names the failed write and the file; the system's reason is "No space left on
// device" or, when the engine gave up retrying, a full disk seen here.
QString EngineMessage::DiskFullFile(const QString& engineText) {
    static const QRegularExpression write =
        pattern(R"re(I/O error during "write[^"]*" operation for file "([^"]*)")re");
    const QRegularExpressionMatch match = write.match(engineText);
    if (!match.hasMatch()) {
        return QString();
    }
    const QString file = match.captured(1);
    constexpr qint64 kLeastRoom = 64 * 1024;  // less than this cannot take a page of the file
    // The text is searched first; the disk is asked only when neither phrase is there, and then
    // for the folder that holds the file.
    const bool full =
        engineText.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
        engineText.contains(QLatin1String("Disk quota exceeded"), Qt::CaseInsensitive) ||
        QStorageInfo(QFileInfo(file).absolutePath()).bytesAvailable() < kLeastRoom;
    return full ? file : QString();
}

QString EngineMessage::Clause(const QString& engineText) {
    const QString text = engineText.trimmed();
    // An empty file name means that no full disk was found and lets the rules have their turn.
    if (const QString file = DiskFullFile(text); !file.isEmpty()) {
        return QStringLiteral(
                   "não há espaço livre no disco para o banco de dados %1; nenhuma amostra desta "
                   "entrega ficou pela metade")
            .arg(file);
    }
    for (const auto& [expression, clause] : rules()) {
        const QRegularExpressionMatch match = expression.match(text);
        if (match.hasMatch()) {
            return clause(match);
        }
    }
    QString whole = text;
    // Line breaks and the blanks around them become "; ", so the quoted message fits on one line.
    whole.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral("; "));
    return QStringLiteral("o banco de dados recusou o comando com a mensagem \"%1\"").arg(whole);
}

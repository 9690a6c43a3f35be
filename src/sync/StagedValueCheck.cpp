/*
 * Compares staged values with what their local columns accept and words the first misfit for the
 * user. Each public check passes its row and fixed column lists to the shared helpers; an empty
 * text means no fault. Codes are judged before text widths, and the checks only read the row, so
 * the caller decides what to refuse.
 */
#include "sync/StagedValueCheck.h"

#include "sync/StagedRow.h"

#include <QList>

namespace {

// A text column of the local tables and what the user calls it. The widths are those of
// src/db/schema.sql.
struct TextColumn {
    const char* staged;
    const char* words;
    int width;
};

// A whole-number column that arrives as text: `required` when it may not be missing.
struct CodeColumn {
    const char* staged;
    const char* words;
    bool required;
};

// Stops at the first text that is too wide. Null reads as empty and so fits; outer spaces are not
// counted, and a text of exactly the width passes: with width 3, "kVA" fits and "kVAr" is refused.
QString tooLong(const StagedRow& row, const QList<TextColumn>& columns) {
    for (const TextColumn& column : columns) {
        const QString text = row.Text(QLatin1String(column.staged)).trimmed();
        if (text.size() > column.width) {
            return QStringLiteral(
                       "%1: um texto de %2 caracteres não cabe na sua coluna, que "
                       "aceita %3")
                .arg(QString::fromUtf8(column.words))
                .arg(text.size())
                .arg(column.width);
        }
    }
    return QString();
}

// Takes its own copy because the replacement edits it. A decimal comma is accepted, so "1,5" is
// read as 1.5, but "1.234,5" becomes "1.234.5" and fails. Fractions pass: this does not test for a
// whole number.
bool isNumber(QString text) {
    bool ok = false;
    text.replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok;
}

QString notANumber(const StagedRow& row, const QList<CodeColumn>& columns) {
    for (const CodeColumn& column : columns) {
        const QString text = row.Text(QLatin1String(column.staged)).trimmed();
        const QString words = QString::fromUtf8(column.words);
        if (text.isEmpty()) {
            // Empty, null and blank texts count as missing, which is a fault only for a required
            // column.
            if (column.required) {
                return words + QStringLiteral(" ausente");
            }
            continue;
        }
        if (!isNumber(text)) {
            return QStringLiteral("%1 \"%2\" não é um número").arg(words, text);
        }
    }
    return QString();
}

// Both checks have already run by this call; a text fault shows only when the codes have none.
QString firstFault(const QString& codes, const QString& texts) {
    return codes.isEmpty() ? texts : codes;
}

}  // namespace

QString StagedValueCheck::SampleFault(const StagedRow& sample) {
    static const QList<CodeColumn> kCodes{{"clienteid", "código do cliente", true},
                                          {"ano", "ano de fabricação", false}};
    static const QList<TextColumn> kTexts{{"numeroserie", "número de série do equipamento", 25},
                                          {"equipamento", "tipo do equipamento", 60},
                                          {"fluido", "fluido", 60},
                                          {"potencia", "potência", 10},
                                          {"unidpot", "unidade de potência", 3},
                                          {"tag", "identificação (tag) do equipamento", 50},
                                          {"categoria", "categoria", 1}};
    return firstFault(notANumber(sample, kCodes), tooLong(sample, kTexts));
}

QString StagedValueCheck::ReportFault(const StagedRow& report, const QString& numberColumn) {
    static const QList<CodeColumn> kCodes{{"criticidade", "criticidade", true},
                                          {"ideng", "código do engenheiro", false}};
    // TextColumn holds a bare pointer, so this array must outlive the tooLong call; a temporary
    // inside the initializer of a stored list would leave it dangling.
    const QByteArray column = numberColumn.toLatin1();
    return firstFault(notANumber(report, kCodes),
                      tooLong(report, {{column.constData(), "número do relatório", 30}}));
}

// Looks at the name's width alone; the limit's numeric value is checked by the caller.
QString StagedValueCheck::ParameterFault(const StagedRow& parameter) {
    return tooLong(parameter, {{"caracteristica", "nome do ensaio do parâmetro", 60}});
}

QString StagedValueCheck::HistoryFault(const StagedRow& history) {
    static const QList<CodeColumn> kCodes{{"clienteid", "código do cliente", true}};
    static const QList<TextColumn> kTexts{{"numserial", "número de série do equipamento", 25}};
    return firstFault(notANumber(history, kCodes), tooLong(history, kTexts));
}

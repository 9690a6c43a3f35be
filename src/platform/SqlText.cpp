#include "platform/SqlText.h"

#include <QSqlError>

namespace {
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
}  // namespace

SqlText::Parsed SqlText::Parse(const QString& sql) {
    Parsed parsed;
    parsed.positional.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            parsed.positional += c;
            if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        const bool colon = c == QLatin1Char(':') && i + 1 < sql.size();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            parsed.positional += c;
        } else if (colon && sql.at(i + 1) == QLatin1Char(':')) {
            parsed.positional += QLatin1String("::");
            ++i;
        } else if (colon && isNameChar(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql.at(end))) {
                ++end;
            }
            parsed.names << sql.mid(i + 1, end - i - 1);
            parsed.positional += QLatin1Char('?');
            i = end - 1;
        } else {
            parsed.positional += c;
        }
    }
    return parsed;
}

QString SqlText::ErrorMessage(const QSqlError& error) {
    const QString own = error.databaseText().trimmed();
    return own.isEmpty() ? error.text().trimmed() : own;
}

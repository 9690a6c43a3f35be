#pragma once

#include <QString>
#include <QStringList>

class QSqlError;

// SQL texts with ":name" parameters, and the messages of database errors.
class SqlText {
public:
    struct Parsed {
        QString positional;  // the text with each ":name" replaced by "?"
        QStringList names;   // the parameters in order of appearance, repeats included
    };

    // Finds ":name" outside quoted texts; "::" (a cast) is no parameter.
    static Parsed Parse(const QString& sql);

    // The database's own text of an error, or Qt's when the database gave none.
    static QString ErrorMessage(const QSqlError& error);
};

#pragma once

#include <QDate>
#include <QString>

class QCommandLineParser;

// What the commands without windows share in reading their arguments.
class TCommandArguments {
public:
    // The date of an option written yyyy-mm-dd; throws with the option's name when it is not one.
    static QDate Date(const QCommandLineParser& parser, const QString& option);
    // Makes the client of that code the active one; throws when the local database does not know
    // the code. Returns the client's name.
    static QString ActivateClient(int code);
};

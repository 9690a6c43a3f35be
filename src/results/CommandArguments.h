#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QCommandLineParser;
class AnalysesManagerData;

// What the commands without windows share in reading their arguments.
class CommandArguments {
public:
    // The date of an option written yyyy-mm-dd; throws with the option's name when it is not one.
    static QDate Date(const QCommandLineParser& parser, const QString& option);
    // Makes the client of that code the active one; throws when the local database does not know
    // the code. Returns the client's name.
    static QString ActivateClient(int code);
    // The code of --cliente of a command that writes a file: none when it is not a number, when
    // --saida is missing or when only one of --de and --ate is given (the caller shows its usage).
    static std::optional<int> ClientOfFileCommand(const QCommandLineParser& parser);
    // "Use --help para ver as opções.": the last line of every argument error.
    static QString HelpHint();
    // What is wrong with --cliente of a file command: "" when it is a number.
    static QString ClientProblem(const QCommandLineParser& parser);
    // Gives the manager's data the interval of --de and --ate; false when they are not given.
    static bool ApplyInterval(const QCommandLineParser& parser, AnalysesManagerData& data);
};

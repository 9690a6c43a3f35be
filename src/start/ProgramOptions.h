#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The program's command line: every option of every command, read once before anything starts
// (it needs no application object). A run is the window program or exactly one command; each
// other option belongs to certain commands. Qt's own window options (-platform, -style...) are
// accepted where a window application is created and left for it to read.
class ProgramOptions {
public:
    // The exit code of a wrong command line.
    static constexpr int UsageError = 2;
    // The line added to every error, on its own line.
    static const QString HelpHint;

    ProgramOptions();
    ProgramOptions(const ProgramOptions&) = delete;
    ProgramOptions& operator=(const ProgramOptions&) = delete;

    // Reads the arguments (the first one is the program). False with ErrorText() when they are
    // not a valid command line.
    bool Parse(const QStringList& arguments);
    QString ErrorText() const { return m_error; }

    // The command's option name ("import", "sync", "help", ...); empty for the window program.
    QString Command() const { return m_command; }
    // The parsed values, for the command to read.
    const QCommandLineParser& Parser() const { return m_parser; }

    // The whole help, in the program's language.
    QString HelpText() const;
    // The manual page leitor-ensaios(1) in roff, from the same table as the help (the build
    // writes it with the hidden option --manual-page).
    static QString ManualPage();
    // "leitor-ensaios 1.0.0.1".
    static QString VersionText();

private:
    struct Entry;
    static const QList<Entry>& entries();
    static QList<Entry> withQtOptions(QList<Entry> entries);
    static const Entry* entryNamed(const QString& name);
    static QString helpLine(const QString& indent, const Entry& entry);
    static QString manualItem(const Entry& entry);
    static QStringList fullForms();
    // The exit codes the commands share: the code and what it means.
    static const QList<std::pair<int, QString>>& exitCodes();

    QString errorOfParser() const;
    QString typed(const QString& name) const;
    bool checkOptions();
    QString wrongPlaceText(const Entry& entry) const;

    QCommandLineParser m_parser;
    QStringList m_arguments;
    QString m_command;
    QString m_error;
};

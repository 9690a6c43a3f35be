#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class ProcessingReporter;

// The online update without its window: the client's authentication against the laboratory's
// server, the first password, and the synchronisation (local client row, download, processing)
// with its remote log lines. Used by the wizard and by the unattended command.
class OnlineUpdateData {
public:
    // The client that authenticated and its server row.
    int ClientCode = 0;
    QString Cnpj;            // the typed digits
    QString StoredPassword;  // as the server stores it (scrambled)
    QString CompanyName;
    QVariant TagCaption;  // null when the server's value is empty
    bool NewPassword = false;
    QStringList ErrorList;

    // "Código %s e/ou C.N.P.J. %s inválidos." with the texts as the edits show them.
    static QString InvalidLoginText(const QString& codeText, const QString& maskedCnpj);

    // Looks the client up by code and C.N.P.J. digits (bound parameters). False when no row
    // matches; the fields above are then left cleared. A rejected query is thrown.
    bool FindClient(int code, const QString& cnpjDigits);
    // The typed password matches the stored one (case-sensitive).
    bool PasswordMatches(const QString& typed) const;
    // Stores the first password, scrambled, on the server.
    void StorePassword(const QString& typed);

    // Writes the log line, then hands the task to the reporter.
    void AddTask(ProcessingReporter& reporter, const QString& text) const;

    // The client's local row, the download and the processing, ending with the task "Processo
    // finalizado". A failure of the steps between is added to ErrorList, shown through the
    // reporter and kept in LastFailure (a lost connection told in Portuguese). The last log
    // line is part of the clean-up: when the server is gone by then, a warning says so.
    void RunSynchronisation(ProcessingReporter& reporter);
    // Inserts the client into aae unless a row with its C.N.P.J. exists.
    void RegisterLocalClient() const;

    // The message of the failure of the last synchronisation; empty when it succeeded.
    const QString& LastFailure() const { return m_lastFailure; }
    bool LastFoundNewResults() const { return m_foundNew; }

private:
    void synchronise(ProcessingReporter& reporter);
    void closeLog(ProcessingReporter& reporter);

    QString m_lastFailure;
    bool m_foundNew = false;
};

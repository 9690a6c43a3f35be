/*
 * Authenticates a client against the laboratory's server and runs the synchronisation that brings
 * its results into the local database. FindClient has to succeed first, because the password
 * check, the local client row, the log lines and the download work on the values it stores in the
 * public fields. RunSynchronisation then logs, registers the client, lets LabDownload do the
 * transfer and tells the ProcessingReporter about each task. A failure of the registration or the
 * download ends up in m_lastFailure and in the reporter instead of reaching the caller.
 */
#include "sync/OnlineUpdateData.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "app/Scramble.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "sync/LabDownload.h"
#include "sync/LabServerFailure.h"
#include "sync/ProcessingReporter.h"

#include <QScopeGuard>

namespace {
const QString kClosingTask = QStringLiteral("Processo finalizado");
}  // namespace

QString OnlineUpdateData::InvalidLoginText(const QString& codeText, const QString& maskedCnpj) {
    return QStringLiteral("Código %1 e/ou C.N.P.J. %2 inválidos.").arg(codeText, maskedCnpj);
}

bool OnlineUpdateData::FindClient(int code, const QString& cnpjDigits) {
    // Cleared before the query runs, so that neither an unknown client nor a query that throws
    // leaves the password of an earlier lookup behind.
    StoredPassword.clear();
    Query* query = connections->myQry;
    const auto closeQuery = qScopeGuard([query] { query->Close(); });
    query->Close();
    query->SetSQL(QStringLiteral(
        "select senha, empresa, tag_caption from tbclientes where codigo = :codigo and cnpj = "
        ":cnpj"));
    query->SetParam(QStringLiteral("codigo"), code);
    query->SetParam(QStringLiteral("cnpj"), cnpjDigits);
    query->Open();
    if (query->IsEmpty()) {
        return false;
    }
    ClientCode = code;
    Cnpj = cnpjDigits;
    StoredPassword = query->FieldByName(QStringLiteral("senha"))->AsString();
    CompanyName = query->FieldByName(QStringLiteral("empresa"))->AsString();
    const QString tag = query->FieldByName(QStringLiteral("tag_caption"))->AsString();
    TagCaption = tag.isEmpty() ? QVariant() : QVariant(tag);
    // A row with an empty senha belongs to a client without a password; the wizard then asks for a
    // new one instead of checking one.
    NewPassword = StoredPassword.isEmpty();
    return true;
}

bool OnlineUpdateData::PasswordMatches(const QString& typed) const {
    // The typed text is scrambled and compared with the stored form; the stored password is not
    // unscrambled here.
    return FlipScramble(typed) == StoredPassword;
}

void OnlineUpdateData::StorePassword(const QString& typed) {
    Query* query = connections->myQry;
    query->Close();
    query->SetSQL(QStringLiteral("Update tbclientes set senha = :senha where codigo = :codigo"));
    query->SetParam(QStringLiteral("senha"), FlipScramble(typed));
    query->SetParam(QStringLiteral("codigo"), ClientCode);
    query->ExecSQL();
    StoredPassword = FlipScramble(typed);
}

void OnlineUpdateData::AddTask(ProcessingReporter& reporter, const QString& text) const {
    // When writing the log line throws, the reporter does not hear of the task; closeLog therefore
    // calls the two separately.
    services->WriteLog(ClientCode, text);
    reporter.TaskStarted(text);
}

void OnlineUpdateData::RegisterLocalClient() const {
    Query* query = connections->fbQry;
    const auto closeQuery = qScopeGuard([query] { query->Close(); });
    query->Close();
    query->SetSQL(QStringLiteral("select aae_cli from aae where aae_cnpj = :aae_cnpj"));
    query->SetParam(QStringLiteral("aae_cnpj"), Cnpj);
    query->Open();
    const bool found = !query->IsEmpty();
    query->Close();
    // An existing row is left untouched, even when its code or company name differs from the
    // server's.
    if (found) {
        return;
    }
    query->SetSQL(
        QStringLiteral("Insert into aae (aae_cli, aae_razao, aae_cnpj, aae_tag_cap) values "
                       "(:aae_cli, :aae_razao, :aae_cnpj, :aae_tag_cap);"));
    query->SetParam(QStringLiteral("aae_cli"), ClientCode);
    query->SetParam(QStringLiteral("aae_razao"), CompanyName.left(40));
    query->SetParam(QStringLiteral("aae_cnpj"), Cnpj);
    query->SetParam(QStringLiteral("aae_tag_cap"), TagCaption);
    query->ExecSQL();
}

void OnlineUpdateData::RunSynchronisation(ProcessingReporter& reporter) {
    m_lastFailure.clear();
    m_foundNew = false;
    std::exception_ptr logFailure;
    try {
        services->WriteLog(ClientCode, QStringLiteral("Sincronizando"));
        synchronise(reporter);
    } catch (...) {
        // synchronise keeps the failures of its own steps, so what arrives here is typically the
        // failure of the first log line, before any data was moved.
        logFailure = std::current_exception();
    }
    if (logFailure) {
        AddTask(reporter, kClosingTask);
        std::rethrow_exception(logFailure);
    }
    closeLog(reporter);
}

// The closing task is written whatever happened before it. The server may be gone by then: the
// results are stored, so that only earns a warning (a failed run already said why).
void OnlineUpdateData::closeLog(ProcessingReporter& reporter) {
    try {
        services->WriteLog(ClientCode, kClosingTask);
    } catch (...) {
        if (m_lastFailure.isEmpty()) {
            reporter.ShowErrors(
                {QStringLiteral("Aviso: o fim da atualização não pôde ser registrado no servidor "
                                "do laboratório: ") +
                 LabServerFailure::Text(ErrorGuard::CurrentExceptionMessage(),
                                        connections->myConn->HostName(),
                                        connections->myConn->Port())});
        }
    }
    // Stands outside the try block so that the reporter gets the closing task even when the server
    // could not log it.
    reporter.TaskStarted(kClosingTask);
}

void OnlineUpdateData::synchronise(ProcessingReporter& reporter) {
    try {
        AddTask(reporter, QStringLiteral("Atualizando informações cadastrais da empresa"));
        RegisterLocalClient();
        LabDownload download(ClientCode, reporter, ErrorList);
        download.DownloadNewResults();
        // Reached only when the download returned; after a failure the flag keeps the false set at
        // the start of the run.
        m_foundNew = download.FoundNewResults();
    } catch (...) {
        m_lastFailure =
            LabServerFailure::RunText(ErrorGuard::CurrentExceptionMessage(),
                                      connections->myConn->HostName(), connections->myConn->Port());
        ErrorList << m_lastFailure;
        reporter.ShowErrors(ErrorList);
        // Emptied once shown, so that the next run does not show these entries again.
        ErrorList.clear();
    }
}

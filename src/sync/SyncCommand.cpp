#include "sync/SyncCommand.h"

#include "app/ErrorGuard.h"
#include "app/PasswordSource.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "platform/RemoteCancel.h"
#include "platform/StopSignals.h"
#include "settings/ConnectionErrorDialog.h"
#include "sync/LabDownload.h"
#include "sync/OnlineUpdateData.h"
#include "sync/StagingProcessor.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
QString forConsole(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    return text;
}

// 12345678000199 -> 12.345.678/0001-99, as the wizard's edit shows it.
QString maskedCnpj(const QString& digits) {
    if (digits.size() != 14) {
        return digits;
    }
    return digits.left(2) + QLatin1Char('.') + digits.mid(2, 3) + QLatin1Char('.') +
           digits.mid(5, 3) + QLatin1Char('/') + digits.mid(8, 4) + QLatin1Char('-') +
           digits.mid(12, 2);
}

// "Aviso: " of a warning entry, which the line's own "AVISO: " already says.
QString withoutWarningWord(QString entry) {
    static const QRegularExpression word(QStringLiteral("(^|\\n\\r)Aviso: "));
    return entry.replace(word, QStringLiteral("\\1"));
}

}  // namespace

QString SyncCommand::UsageText() {
    return QStringLiteral(
        "--sync --codigo N --cnpj CNPJ (--senha SENHA | --senha-arquivo ARQUIVO) "
        "[--alerta ENDEREÇO[,ENDEREÇO...] [--alerta-sempre]]");
}

int SyncCommand::Main(const QCommandLineParser& parser) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool codeOk = false;
    const int code = parser.value(QStringLiteral("codigo")).toInt(&codeOk);
    QString cnpj = parser.value(QStringLiteral("cnpj"));
    cnpj.remove(QRegularExpression(QStringLiteral("[./\\- ]")));
    QString password = parser.value(QStringLiteral("senha"));
    if (parser.isSet(QStringLiteral("senha-arquivo"))) {
        if (!PasswordSource::ReadFirstLine(parser.value(QStringLiteral("senha-arquivo")),
                                           password)) {
            err << "Não foi possível ler o arquivo da senha." << Qt::endl;
            return Usage;
        }
    }
    if (!codeOk || code <= 0 || cnpj.isEmpty() ||
        (!parser.isSet(QStringLiteral("senha")) &&
         !parser.isSet(QStringLiteral("senha-arquivo")))) {
        err << "uso: leitor-ensaios " << UsageText() << Qt::endl;
        return Usage;
    }
    const DeliveryAlert alert = DeliveryAlert::FromOptions(parser);
    // No windows here: every box becomes a line on standard error.
    MessageBoxes::SetHandler([&err](const BoxRequest& box) {
        err << box.title << ": " << forConsole(box.text) << Qt::endl;
        return box.buttons == BoxButtons::Ok;
    });
    ProgramConnections dataModule;
    int result = Failed;
    if (dataModule.DataModuleCreate()) {
        result = dataModule.ConnectForCommand(err);
        if (result == 0) {
            StopSignals stopSignals;
            result = Run(code, cnpj, password, out, err, alert);
        }
    }
    MessageBoxes::SetHandler({});
    return result;
}

int SyncCommand::Run(int code, const QString& cnpj, const QString& password, QTextStream& out,
                     QTextStream& err, const DeliveryAlert& alert) {
    SyncCommand command(out);
    const int result = command.run(code, cnpj, password, err);
    connections->myQry->Close();
    connections->myConn->Disconnect();
    if (result != Success && result != CompletedWithRejections && result != Failed) {
        return result;
    }
    out << DeliveryDigest::Heading << Qt::endl;
    for (const QString& line : command.m_digest.Lines()) {
        out << line << Qt::endl;
    }
    return alert.SendAfterUpdate(command.m_digest, {code}, result, err);
}

int SyncCommand::run(int code, const QString& cnpj, const QString& password, QTextStream& err) {
    try {
        connections->myConn->Connect();
    } catch (...) {
        err << "Servidor Quenara inacessível ("
            << ConnectionErrorDialog::AddressLine(connections->myConn->HostName(),
                                                  connections->myConn->Port())
            << "): " << forConsole(ErrorGuard::CurrentExceptionMessage()) << Qt::endl;
        // A stop signal that came meanwhile (also at the very start) still ends it as such.
        return stoppedOr(Unreachable, err);
    }
    // A stop signal also cancels a remote statement that waits (on a lock, a slow server).
    const RemoteCancel remoteCancel(connections->myConn->Handle());
    OnlineUpdateData data;
    try {
        if (!data.FindClient(code, cnpj)) {
            err << "Autenticação falhou. Erro: "
                << OnlineUpdateData::InvalidLoginText(QString::number(code), maskedCnpj(cnpj))
                << Qt::endl;
            return Refused;
        }
        if (data.NewPassword) {
            err << "Autenticação falhou. Erro: o cliente ainda não tem senha. Defina uma senha "
                   "em \"Análises On-Line...\" antes da atualização automática."
                << Qt::endl;
            return Refused;
        }
        if (!data.PasswordMatches(password)) {
            err << "Autenticação falhou. Erro: senha inválida." << Qt::endl;
            return Refused;
        }
        data.RunSynchronisation(*this);
    } catch (...) {
        err << forConsole(ErrorGuard::CurrentExceptionMessage()) << Qt::endl;
        return stoppedOr(Failed, err);
    }
    if (!data.LastFailure().isEmpty()) {
        err << forConsole(data.LastFailure()) << Qt::endl;
        return stoppedOr(Failed, err);
    }
    return m_rejected > 0 ? CompletedWithRejections : Success;
}

void SyncCommand::TaskStarted(const QString& text) {
    m_out << text << Qt::endl;
}

void SyncCommand::SubTaskStarted(const QString& text) {
    m_out << "  " << text << Qt::endl;
}

void SyncCommand::PrepareProcessing(StagingProcessor& sync) {
    // Each sample starts with a step of its own: stopping there leaves only whole samples.
    sync.OnStep = [this](StagingProcessor& s) {
        StopSignals::ThrowIfReceived(QStringLiteral("Atualização"),
                                     QStringLiteral("no processamento, em \"%1\": somente "
                                                    "amostras inteiras foram gravadas.")
                                         .arg(s.StepText()));
        m_out << "  " << s.StepText() << Qt::endl;
    };
    sync.OnSampleProcessed = [this](StagingProcessor&, const SampleOutcome& outcome) {
        m_out << "  " << outcome.Text() << Qt::endl;
    };
    sync.OnDigest = [this](StagingProcessor& s) { m_digest = s.Digest(); };
}

void SyncCommand::ShowErrors(const QStringList& errors) {
    for (const QString& entry : errors) {
        if (LabDownload::IsWarning(entry)) {
            m_out << "AVISO: " << forConsole(withoutWarningWord(entry)) << Qt::endl;
        } else {
            ++m_rejected;
            m_out << "ERRO: " << forConsole(entry) << Qt::endl;
        }
    }
}

// A run that a stop signal ended exits with the signal's code; the marks of the run were
// removed on the way out.
int SyncCommand::stoppedOr(int exitCode, QTextStream& err) {
    const int signalNumber = StopSignals::Received();
    if (signalNumber == 0) {
        return exitCode;
    }
    err << "Atualização interrompida (" << StopSignals::Name(signalNumber)
        << "): as amostras gravadas antes ficam inteiras." << Qt::endl;
    return StopSignals::ExitCode(signalNumber);
}

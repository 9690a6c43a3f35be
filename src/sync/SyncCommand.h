#pragma once

#include "sync/DeliveryAlert.h"
#include "sync/DeliveryDigest.h"
#include "sync/ProcessingReporter.h"

#include <QString>

class QCommandLineParser;
class QTextStream;

// The command `leitor-ensaios --sync --codigo N --cnpj DIGITS --senha PASSWORD`: the online
// update without windows, for a scheduled run. The same authentication as the wizard (a client
// without a password is refused: it defines one in the wizard first), the local client row, the
// download and the processing, with the same remote log lines.
class SyncCommand : private ProcessingReporter {
public:
    // Exit codes.
    static constexpr int Success = 0;
    static constexpr int Failed = 1;  // the download or the processing failed
    static constexpr int Usage = 2;
    static constexpr int Refused = 3;      // unknown client, wrong or missing password
    static constexpr int Unreachable = 4;  // the laboratory's server cannot be reached
    // The update completed, but rows were rejected (staging rows the local database refused,
    // values that are no measurement).
    static constexpr int CompletedWithRejections = 6;
    // A stop signal ends the update between two tasks or two samples, or cancels the remote
    // statement that waits: exit code 130 (SIGINT) or 143 (SIGTERM).

    // The whole command on the program's parsed options, in the application object in place:
    // data module, boxes on standard error.
    static int Main(const QCommandLineParser& parser);
    // The command's form, for the help and for wrong options.
    static QString UsageText();

    // The run on the data module in place. Task lines, row errors and the delivery's digest (after
    // "Resumo:") go to out, messages to err; the alert mail goes out when it is due.
    static int Run(int code, const QString& cnpj, const QString& password, QTextStream& out,
                   QTextStream& err, const DeliveryAlert& alert = {});

private:
    explicit SyncCommand(QTextStream& out) : m_out(out) {}
    int run(int code, const QString& cnpj, const QString& password, QTextStream& err);
    static int stoppedOr(int exitCode, QTextStream& err);

    void TaskStarted(const QString& text) override;
    void SubTaskStarted(const QString& text) override;
    ProgressSink TaskProgress() override { return {}; }
    void ResetTaskProgress() override {}
    void TransfersDone() override {}
    void PrepareProcessing(StagingProcessor& sync) override;
    void ShowErrors(const QStringList& errors) override;

    QTextStream& m_out;
    int m_rejected = 0;
    DeliveryDigest m_digest;
};

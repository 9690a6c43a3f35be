/*
 * Runs a file import from the command line and turns its outcome into an exit code. Main checks
 * the argument, sends message boxes to standard error, connects the database and hands over to
 * Run. Run prints log entries and samples while the import emits them, then the summary and the
 * digest, and settles the code last.
 */
#include "sync/ImportCommand.h"

#include "sync/DeliveryDigest.h"

#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/MessageBoxes.h"
#include "platform/StopSignals.h"
#include "sync/FileImport.h"

#include <QTextStream>

#include <cstdio>

namespace {
QString forConsole(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
}  // namespace

int ImportCommand::Main(const QString& fileName, const DeliveryAlert& alert) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (fileName.isEmpty()) {
        err << "uso: leitor-ensaios --import ARQUIVO" << Qt::endl;
        return 2;
    }
    // No windows here: every box becomes a line on standard error; questions are answered No.
    MessageBoxes::SetHandler([&err](const BoxRequest& box) {
        err << box.title << ": " << forConsole(box.text) << Qt::endl;
        return box.buttons == BoxButtons::Ok;
    });
    ProgramConnections dataModule;
    // Stays 1 when the data module cannot be created; otherwise the connection's result replaces
    // it, and Run's after that.
    int result = 1;
    if (dataModule.DataModuleCreate()) {
        result = dataModule.ConnectForCommand(err);
        if (result == 0) {
            StopSignals stopSignals;
            result = Run(fileName, out, err, alert);
        }
    }
    // The handler holds a reference to the local err stream, so it must be gone before Main
    // returns.
    MessageBoxes::SetHandler({});
    return result;
}

int ImportCommand::Run(const QString& fileName, QTextStream& out, QTextStream& err,
                       const DeliveryAlert& alert) {
    FileImport import;
    QObject::connect(&import, &FileImport::LogEntryAdded, &import,
                     [&out](const QString& entry) { out << forConsole(entry) << Qt::endl; });
    QObject::connect(&import, &FileImport::SampleProcessed, &import,
                     [&out](const QString& text) { out << "  " << text << Qt::endl; });
    bool opened = false;
    QString failure;
    int failureCode = 1;
    try {
        opened = import.Execute(fileName);
    } catch (...) {
        // Both calls ask about the exception being handled, so they belong inside this catch
        // block.
        failure = ErrorGuard::CurrentExceptionMessage();
        failureCode = ErrorGuard::CurrentExceptionExitCode();
    }
    // opened is also false after an exception; only an empty failure text means that the file
    // could not be opened.
    if (!opened && failure.isEmpty()) {
        failure = import.OpenFailureText();
    }
    out << forConsole(import.SummaryText()) << Qt::endl;
    // The digest follows an import that read its file; after a cut, it names what the committed
    // samples stored.
    if (import.OpenFailureText().isEmpty()) {
        out << DeliveryDigest::Heading << Qt::endl;
        for (const QString& line : import.Digest().Lines()) {
            out << line << Qt::endl;
        }
    }
    // A stop signal outranks rejections and returns before the alert is sent.
    if (import.StoppedBy() != 0) {
        err << import.StopText() << Qt::endl;
        return StopSignals::ExitCode(import.StoppedBy());
    }
    // Two rejected lines and no rejected row give 6; a failure below replaces that with its own
    // code.
    int result = import.RejectedLines() + import.RejectedRows() > 0 ? CompletedWithRejections : 0;
    if (!failure.isEmpty()) {
        err << forConsole(failure) << Qt::endl;
        result = failureCode;
    }
    return alert.SendAfterUpdate(import.Digest(), import.Digest().Clients(), result, err);
}

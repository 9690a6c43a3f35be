/*
 * Runs the fleet list from the command line and writes it to one file. Run first settles
 * everything that depends on the arguments alone and returns 2 with a message on err if something
 * is wrong. Only then does it activate the client, load the rows and hand them to the writer
 * chosen by the file's extension. Main wraps Run in HeadlessRun, which supplies the two streams.
 */
#include "reports/FleetCommand.h"

#include "app/ErrorGuard.h"
#include "app/HeadlessRun.h"
#include "platform/AppError.h"
#include "reports/FleetReport.h"
#include "results/CollectionPolicy.h"
#include "results/CommandArguments.h"
#include "results/FleetFile.h"
#include "results/FleetList.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

namespace {
enum class Format { None, Csv, Xlsx, Pdf };

// Only the part after the last dot counts, in either case: "frota.sul.CSV" gives Csv, while
// "frota" gives None.
Format formatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        return Format::Csv;
    }
    if (suffix == QLatin1String("xlsx")) {
        return Format::Xlsx;
    }
    return suffix == QLatin1String("pdf") ? Format::Pdf : Format::None;
}

// Why the arguments cannot be run; empty when they can.
QString argumentProblem(const QCommandLineParser& parser, Format format) {
    // The first problem found is the only one reported, the client before the output file.
    const QString client = CommandArguments::ClientProblem(parser);
    if (!client.isEmpty()) {
        return client;
    }
    const QString output = parser.value(QStringLiteral("saida"));
    if (output.isEmpty()) {
        return QStringLiteral("Informe o arquivo a gravar: --saida ARQUIVO.csv, .xlsx ou .pdf.");
    }
    if (format == Format::None) {
        // Taken again from the name as typed, so the message repeats the user's own spelling:
        // "lista.TXT" is reported as ".TXT", and a name without a suffix as "nenhuma".
        const QString suffix = QFileInfo(output).suffix();
        return QStringLiteral("Extensão não suportada: %1 (use .csv, .xlsx ou .pdf)")
            .arg(suffix.isEmpty() ? QStringLiteral("nenhuma") : QLatin1Char('.') + suffix);
    }
    return QString();
}
}  // namespace

QString FleetCommand::Usage() {
    return QStringLiteral(
        "--frota --cliente CÓDIGO --saida ARQUIVO.csv|.xlsx|.pdf [--data-base aaaa-mm-dd]");
}

int FleetCommand::Main(const QCommandLineParser& parser) {
    return HeadlessRun::Run(
        [&parser](QTextStream& out, QTextStream& err) { return Run(parser, out, err); });
}

int FleetCommand::Run(const QCommandLineParser& parser, QTextStream& out, QTextStream& err) {
    const QString fileName = QFileInfo(parser.value(QStringLiteral("saida"))).absoluteFilePath();
    const Format format = formatOf(fileName);
    QDate day = QDate::currentDate();
    try {
        // A bad date is caught here, apart from the handler below, so that it ends with 2 like
        // other command line errors. It is also reported ahead of a missing client or file.
        if (parser.isSet(QStringLiteral("data-base"))) {
            day = CommandArguments::Date(parser, QStringLiteral("data-base"));
        }
    } catch (const AppError& error) {
        err << error.Message() << Qt::endl;
        return 2;
    }
    const QString problem = argumentProblem(parser, format);
    if (!problem.isEmpty()) {
        err << problem << Qt::endl << CommandArguments::HelpHint() << Qt::endl;
        return 2;
    }
    // toInt gives 0 for text that is not a number and nothing checks it here, so a complaint about
    // the code has to come from argumentProblem above.
    const int code = parser.value(QStringLiteral("cliente")).trimmed().toInt();
    try {
        // Activation comes before the rows and the tag caption are loaded for the same code; if it
        // throws, no file has been touched.
        const QString client = CommandArguments::ActivateClient(code);
        const QList<FleetRow> rows = FleetList::Load(code, day, CollectionPolicy::Load());
        const QString tagCaption = FleetList::TagCaption(code);
        if (format == Format::Csv) {
            FleetFile::WriteCsv(rows, fileName);
        } else if (format == Format::Xlsx) {
            FleetFile::WriteXlsx(rows, fileName, {code, client, day, tagCaption});
        } else {
            // None was turned away above, so this branch means Pdf. A new Format value needs its
            // own branch, or it would be written as a PDF.
            FleetReport(rows, client, day, tagCaption).Prepare().SavePdf(fileName);
        }
        out << fileName << ": " << rows.size() << " equipamento(s)" << Qt::endl;
        return 0;
    } catch (...) {
        // Both ErrorGuard calls read the exception in flight, so they must stay inside this
        // handler.
        err << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return ErrorGuard::CurrentExceptionExitCode();
    }
}

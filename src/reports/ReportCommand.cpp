/*
 * Produces a report as a PDF from command-line options. Run checks the kind and the client,
 * activates the client, prepares the manager's data with its interval and order, and lets produce
 * choose the report. For kinds that concern one equipment or one result, the select functions
 * first move the shared queries to the right row, because the reports print from the current
 * position. Failures travel as exceptions up to Run, which turns them into a message and an exit
 * code.
 */
#include "reports/ReportCommand.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/HeadlessRun.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/Query.h"
#include "platform/ReportDocument.h"
#include "reports/ChromatographyForm.h"
#include "reports/ChromatographyHistoryReport.h"
#include "reports/EquipmentListReport.h"
#include "reports/OilTestForm.h"
#include "reports/OilTestHistoryReport.h"
#include "results/AnalysesManagerData.h"
#include "results/CommandArguments.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {

// Run accepts only these kinds. A new one also needs its own branch in produce and a place in the
// text of Usage.
const QStringList kKinds{QStringLiteral("cromatografia"), QStringLiteral("fisico-quimico"),
                         QStringLiteral("historico-cromatografia"),
                         QStringLiteral("historico-fisico-quimico"),
                         QStringLiteral("equipamentos")};

// Every date the manager's "Todas as Datas" covers.
const QDateTime kAllFrom(QDate(1800, 1, 1), QTime(0, 0));
const QDateTime kAllTo(QDate(2800, 12, 31), QTime(0, 0));

void selectEquipment(AnalysesManagerData& data, const QString& serie) {
    // A successful Locate leaves the equipment current, and that position is what callers rely on.
    if (!data.IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serie, false)) {
        throw AppError(QStringLiteral("Equipamento de série \"%1\" não encontrado para o cliente.")
                           .arg(serie));
    }
}

// Makes the result with that report number current (on its equipment), on the equipment given
// or, without one, on the first equipment of the list that has it. Only the equipment with a
// result of that number are visited: moving through the list re-reads each equipment's results.
void selectReport(AnalysesManagerData& data, Query* results, const QString& table,
                  const QString& field, const QString& number, const QString& serie) {
    if (!serie.isEmpty()) {
        selectEquipment(data, serie);
        // A number that this equipment does not have falls through to the error at the end; no
        // other equipment is tried.
        if (results->Locate(field, number, false)) {
            return;
        }
    } else {
        std::optional<int> first;
        for (const QString& candidate : AnalysesManagerData::SerialsWithReport(table, number)) {
            // The equipment has to be located first, since the results searched next are those of
            // the current equipment. A serial outside the open list is skipped. The lowest record
            // number wins: matches at records 7, 3 and 5 leave 3.
            if (data.IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), candidate, false) &&
                results->Locate(field, number, false) &&
                (!first || data.IBrwSrc->RecNo() < *first)) {
                first = data.IBrwSrc->RecNo();
            }
        }
        if (first) {
            // The search may have ended on another equipment, so both positions are set again; the
            // move re-reads the results, which is why the number must be located once more.
            data.IBrwSrc->SetRecNo(*first);
            results->Locate(field, number, false);
            return;
        }
    }
    throw AppError(QStringLiteral("Relatório \"%1\" não encontrado.").arg(number));
}

ReportDocument produce(const QString& kind, AnalysesManagerData& data,
                       const QCommandLineParser& parser) {
    const QString serie = parser.value(QStringLiteral("serie"));
    const QString number = parser.value(QStringLiteral("relatorio"));
    // The equipment list comes first because it needs neither a report number nor a serial.
    if (kind == QLatin1String("equipamentos")) {
        EquipmentListReport report(data.IBrwSrc, services->Info.Name());
        return report.Prepare();
    }
    if (kind == QLatin1String("cromatografia") || kind == QLatin1String("fisico-quimico")) {
        if (number.isEmpty()) {
            throw AppError(QStringLiteral("Informe o número do relatório em --relatorio."));
        }
        // A separate query for the form's Produce, so the manager's own queries stay on the rows
        // just selected.
        Query query(connections->fbConn);
        if (kind == QLatin1String("cromatografia")) {
            selectReport(data, data.Croma, QStringLiteral("aan"), QStringLiteral("AAN_RELATORIO"),
                         number, serie);
            return ChromatographyForm::Produce(data.IBrwSrc, data.Croma, query);
        }
        selectReport(data, data.Fisico, QStringLiteral("aao"), QStringLiteral("AAO_RELATORIO"),
                     number, serie);
        return OilTestForm::Produce(data.IBrwSrc, data.Fisico, query);
    }
    if (serie.isEmpty()) {
        throw AppError(QStringLiteral("Informe a série do equipamento em --serie."));
    }
    selectEquipment(data, serie);
    if (kind == QLatin1String("historico-cromatografia")) {
        // The chart query is needed by this kind only, and is opened once the equipment is
        // current.
        data.gCromato->Open();
        ChromatographyHistoryReport report(data.IBrwSrc, data.Croma, data.gCromato);
        return report.Prepare();
    }
    // Reached by the one remaining kind without a test, so a kind added to kKinds but not handled
    // above would print this report.
    OilTestHistoryReport report(data.IBrwSrc, data.Fisico);
    return report.Prepare();
}

}  // namespace

QString ReportCommand::Usage() {
    return QStringLiteral(
        "--pdf cromatografia|fisico-quimico|historico-cromatografia|historico-fisico-quimico|"
        "equipamentos --cliente CÓDIGO [--serie SÉRIE] [--relatorio NÚMERO] "
        "[--de aaaa-mm-dd --ate aaaa-mm-dd] --saida ARQUIVO.pdf");
}

void ReportCommand::PreferOffscreen() {
    // True for a variable that is unset as well as one that is empty, so a platform chosen by the
    // user is kept. Qt reads the variable when the application object is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

int ReportCommand::Main(const QCommandLineParser& parser) {
    return HeadlessRun::Run(
        [&parser](QTextStream& out, QTextStream& err) { return Run(parser, out, err); });
}

int ReportCommand::Run(const QCommandLineParser& parser, QTextStream& out, QTextStream& err) {
    const QString kind = parser.value(QStringLiteral("pdf"));
    const std::optional<int> code = CommandArguments::ClientOfFileCommand(parser);
    // Wrong arguments are answered with the usage line and code 2 before any client is activated
    // or data module created.
    if (!kKinds.contains(kind) || !code) {
        err << "uso: leitor-ensaios " << Usage() << Qt::endl;
        return 2;
    }
    try {
        CommandArguments::ActivateClient(*code);
        AnalysesManagerData data;
        // When no interval was applied from the options, the widest one is set, so that the date
        // filter below does not leave out results.
        if (!CommandArguments::ApplyInterval(parser, data)) {
            data.ChangeInterval(kAllFrom, kAllTo);
        }
        // The manager's equipment order.
        data.IBrwSrc->SetSortedFields(QStringLiteral("AAA_SERIE"));
        data.IBrwSrc->Open();
        data.ApplyDateFilter();
        const ReportDocument document = produce(kind, data, parser);
        // A relative path is resolved against the working directory, so the line printed below
        // names the full path.
        const QString fileName =
            QFileInfo(parser.value(QStringLiteral("saida"))).absoluteFilePath();
        document.SavePdf(fileName);
        // Written only once SavePdf has returned; an exception from it leads to the handler below
        // and leaves this line out.
        out << fileName << ": " << document.Pages.size() << " página(s)" << Qt::endl;
        return 0;
    } catch (...) {
        // Both calls look at the exception being handled, so they have to stay inside this
        // handler.
        err << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return ErrorGuard::CurrentExceptionExitCode();
    }
}

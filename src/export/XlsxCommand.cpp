/*
 * Turns one run of the command line into a spreadsheet without showing a window. Run checks the
 * export kind and client code, activates the client, applies the optional interval, opens the
 * query of that kind and hands it with a column list to ExcelExport. The columns come from a saved
 * list when a caption is given, otherwise from the query itself. Opening the query comes before
 * choosing columns, because both sources bind columns to its fields. Errors thrown along the way
 * end in one handler that prints the message and picks the exit code.
 */
#include "export/XlsxCommand.h"

#include "app/AppServices.h"
#include "app/Environment.h"
#include "app/ErrorGuard.h"
#include "app/HeadlessRun.h"
#include "export/ExcelColumn.h"
#include "export/ExcelColumnEnumerator.h"
#include "export/ExcelColumnList.h"
#include "export/ExcelExport.h"
#include "export/ExcelListFile.h"
#include "platform/AppError.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "results/CommandArguments.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

struct Kind {
    const char* argument;
    const char* listName;
};
constexpr Kind kKinds[] = {
    {"equipamentos", "Equipamentos"}, {"cromatografia", "Croma"}, {"fisico-quimico", "Fisico"}};

// The match is exact and case-sensitive: "cromatografia" gives the second entry, while "Croma" or
// a missing option gives null, which Run answers with the usage line.
const Kind* kindOf(const QString& argument) {
    for (const Kind& kind : kKinds) {
        if (argument == QLatin1String(kind.argument)) {
            return &kind;
        }
    }
    return nullptr;
}

Query* queryOf(AnalysesManagerData& data, const Kind& kind) {
    const QString name = QString::fromLatin1(kind.listName);
    // Whatever is neither of the first two names falls through to xlsFisico, so a new row in
    // kKinds needs its own branch here.
    return name == QLatin1String("Equipamentos") ? data.IBrwSrc
           : name == QLatin1String("Croma")      ? data.xlsCroma
                                                 : data.xlsFisico;
}

// The saved list of that caption, or every field of the query in its order.
std::unique_ptr<ExcelColumnList> columnsFor(const Kind& kind, Query* query,
                                            const QString& caption) {
    auto all = std::make_unique<ExcelColumnList>();
    if (caption.isNull()) {
        all->SetCaption(QString::fromLatin1(kind.listName));
        all->SetId(query->objectName());
        for (Field* field : query->Fields()) {
            all->AddField(field);
        }
        return all;
    }
    ExcelListFile lists;
    lists.SetFileName(Environment::DataDir() + QStringLiteral("Data/") +
                      QString::fromLatin1(kind.listName) + QStringLiteral(".xml"));
    std::unique_ptr<ExcelColumnList> found;
    // LoadLists leaves the new lists to its caller, so each one except the chosen one is deleted
    // here. With nothing found, found.get() is null and they all go.
    const auto freeOthers = [&lists, &found] {
        for (ExcelColumnList* list : lists) {
            if (list != found.get()) {
                delete list;
            }
        }
    };
    try {
        lists.LoadLists(query);
    } catch (...) {
        // Lists read before the failure are already in the collection and would leak if the
        // exception simply passed through.
        freeOthers();
        throw;
    }
    for (ExcelColumnList* list : lists) {
        // The first list with exactly this caption wins; a later duplicate stays out of found and
        // is freed with the others.
        if (!found && list->Caption() == caption) {
            found.reset(list);
        }
    }
    freeOthers();
    if (!found) {
        throw AppError(
            QStringLiteral("Lista \"%1\" não encontrada em %2.").arg(caption, lists.FileName()));
    }
    return found;
}

}  // namespace

QString XlsxCommand::Usage() {
    return QStringLiteral(
        "--xlsx equipamentos|cromatografia|fisico-quimico --cliente CÓDIGO [--lista NOME] "
        "[--de aaaa-mm-dd --ate aaaa-mm-dd] --saida ARQUIVO.xlsx");
}

int XlsxCommand::Main(const QCommandLineParser& parser) {
    return HeadlessRun::Run(
        [&parser](QTextStream& out, QTextStream& err) { return Run(parser, out, err); });
}

int XlsxCommand::Run(const QCommandLineParser& parser, QTextStream& out, QTextStream& err) {
    const Kind* kind = kindOf(parser.value(QStringLiteral("xlsx")));
    const std::optional<int> code = CommandArguments::ClientOfFileCommand(parser);
    if (kind == nullptr || !code) {
        err << "uso: leitor-ensaios " << Usage() << Qt::endl;
        return 2;
    }
    try {
        CommandArguments::ActivateClient(*code);
        AnalysesManagerData data;
        CommandArguments::ApplyInterval(parser, data);
        data.IBrwSrc->Open();
        data.ApplyDateFilter();
        Query* query = queryOf(data, *kind);
        query->Open();
        // A null string, not a caption, tells columnsFor that no list was asked for.
        const QString caption = parser.isSet(QStringLiteral("lista"))
                                    ? parser.value(QStringLiteral("lista"))
                                    : QString();
        const auto columns = columnsFor(*kind, query, caption);
        ExcelExport exporter;
        exporter.SetDataSet(query);
        exporter.SetTargetFile(QFileInfo(parser.value(QStringLiteral("saida"))).absoluteFilePath());
        exporter.SetOpenWhenDone(false);
        // The exporter gets a plain pointer while columns keeps ownership; being declared earlier,
        // columns is destroyed after the exporter.
        exporter.SetColumns(columns.get());
        exporter.GenerateSheet();
        out << exporter.LastFileName() << ": " << query->RecordCount() << " linhas" << Qt::endl;
        return 0;
    } catch (...) {
        err << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return ErrorGuard::CurrentExceptionExitCode();
    }
}

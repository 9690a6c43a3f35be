// The spreadsheet export of a large query: 100,000 rows of 25 columns (texts, integers, numbers
// with decimals, dates and a long text) fetched from the local database, exported by the
// program's export engine, and the same cells written straight through libxlsxwriter as the
// reference. Prints rows per second and the peak memory each step adds.
//
//   build/bench/bench_excel [rows]
#include "../support/BenchMeasure.h"
#include "../support/BenchProgramDir.h"
#include "../support/BenchSession.h"
#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "db/DatabaseCreator.h"
#include "export/ExcelColumn.h"
#include "export/ExcelColumnEnumerator.h"
#include "export/ExcelColumnList.h"
#include "export/ExcelExport.h"
#include "platform/Query.h"
#include "platform/XlsxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <functional>

namespace {

QTextStream out(stdout);

// Starts a new peak from the memory in use now.
void resetPeak() {
    // On Linux, writing 5 to clear_refs sets the process's VmHWM back to its current VmRSS. QFile
    // buffers the write and sends it when `clear` is destroyed, so the reset has happened before
    // this function returns. If the file cannot be opened, the old peak stays and the next figure
    // may include an earlier step's peak.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// addedPeakKiB is the highest resident memory during the step less what was resident at its start,
// so it also counts memory the step has freed again.
struct Step {
    double seconds;
    long addedPeakKiB;
};

// The clock starts after the reset and the first memory reading, so neither is timed. Braces
// evaluate their values left to right, so the time is taken before the second reading of the
// process status.
Step measure(const std::function<void()>& action) {
    resetPeak();
    const long before = BenchStatusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    action();
    return {clock.nsecsElapsed() / 1e9, BenchStatusKiB("VmHWM") - before};
}

void report(const QString& what, int rows, const Step& step) {
    out << QStringLiteral("%1 %2 s  %3 rows/s  peak +%4 MB\n")
               .arg(what, -44)
               .arg(step.seconds, 7, 'f', 2)
               .arg(rows / step.seconds, 9, 'f', 0)
               .arg(step.addedPeakKiB / 1024.0, 6, 'f', 1);
    out.flush();
}

// `rows` rows of 25 columns made by the database itself (no table to fill).
QString benchSql(int rows) {
    // The list must come to 25 columns: 5 here, 9 gases, 8 integers and 3 at the end. No column
    // text may hold a marker such as %2, because the row limit is filled in after the columns are
    // inserted.
    QStringList columns;
    columns << "'TR' || lpad(n, 6, '0') as serie"
            << "n as amostra"
            << "'R-' || n || '/2025' as relatorio"
            << "dateadd(mod(n, 3650) day to date '2015-01-01') as emissao"
            << "dateadd(mod(n, 3650) - 3 day to date '2015-01-01') as amostragem";
    const char* gases[] = {"hidrogenio", "oxigenio", "nitrogenio", "metano",   "monoxido",
                           "dioxido",    "etileno",  "etano",      "acetileno"};
    int factor = 1;
    for (const char* gas : gases) {
        // The factor is raised before use, so the gases multiply n by 2 up to 10. The cast comes
        // before the division to keep the decimals: for n = 1 the first gas is 2 / 7, about
        // 0.2857.
        columns << QStringLiteral("cast(mod(n * %1, 10007) as double precision) / 7 as %2")
                       .arg(++factor)
                       .arg(QLatin1String(gas));
    }
    for (int i = 0; i < 8; ++i) {
        columns << QStringLiteral("mod(n + %1, 97) as inteiro%1").arg(i);
    }
    columns << "cast('Concentrações de gases dentro dos valores típicos para o equipamento.' "
               "as varchar(200)) as parecer"
            << "case when mod(n, 5) = 0 then null else 'Manter.' end as recomendacao"
            << "mod(n, 4) + 1 as criticidade";
    // d counts from 0 to 99 and its three copies act as base-100 digits, so each n from 1 to
    // 1,000,000 appears once: a = 1, b = 2, c = 3 gives 10204. A larger `rows` still returns a
    // million.
    return QStringLiteral(
               "with recursive d (i) as (select 0 from rdb$database union all select i + 1 "
               "from d where i < 99), "
               "s (n) as (select a.i * 10000 + b.i * 100 + c.i + 1 from d a cross join d b "
               "cross join d c) "
               "select %1 from s where n <= %2 order by n")
        .arg(columns.join(QStringLiteral(", ")))
        .arg(rows);
}

// The same cells straight through the library, as the export writes them.
void writeDirect(Query& query, const ExcelColumnList& list, const QString& fileName) {
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so cells must be written in
    // row order: the titles in row 0 first, then the data downwards.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Referencia");
    std::vector<lxw_format*> formats;
    std::vector<int> indexes;
    for (ExcelColumn* column : list) {
        lxw_format* format = workbook_add_format(book);
        format_set_num_format(
            format, XlsxWriter::FileFormatCode(column->NumberFormat()).toUtf8().constData());
        format_set_font_name(format, "Tahoma");
        format_set_font_size(format, 8);
        formats.push_back(format);
        // formats and indexes run in parallel: position c is the sheet column, and indexes[c] is
        // the query column it is read from.
        indexes.push_back(column->BoundField()->Index());
        worksheet_write_string(sheet, 0, lxw_col_t(formats.size() - 1),
                               column->Title().toUtf8().constData(), format);
    }
    for (int row = 0; row < query.RecordCount(); ++row) {
        for (std::size_t c = 0; c < indexes.size(); ++c) {
            const QVariant value = query.ValueAt(row, indexes[c]);
            // Null is tested before the type, since a null value can still carry one and would be
            // written as an empty text or a zero. The blank cell keeps its column's format;
            // recomendacao is null in every fifth row.
            if (value.isNull()) {
                worksheet_write_blank(sheet, row + 1, c, formats[c]);
            } else if (value.typeId() == QMetaType::QDate) {
                const QDate date = value.toDate();
                lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row + 1, c, &when, formats[c]);
            } else if (value.typeId() == QMetaType::QString) {
                worksheet_write_string(sheet, row + 1, c, value.toString().toUtf8().constData(),
                                       formats[c]);
            } else {
                worksheet_write_number(sheet, row + 1, c, value.toDouble(), formats[c]);
            }
        }
    }
    // Closing assembles the file and frees the book with its sheet and formats, so it belongs
    // inside the timed step and no format may be used after it.
    workbook_close(book);
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;

    // Declared first and so destroyed last: the directory, with both workbooks in it, is removed
    // after the session and the application object are gone.
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);
    QCoreApplication app(argc, argv);
    BenchSession session;
    if (!session.Open()) {
        return 1;
    }

    auto query = services->NewQuery(0);
    query->setObjectName(QStringLiteral("bench"));
    query->SetSQL(benchSql(rows));
    report("fetch the query (25 columns)", rows, measure([&] { query->Open(); }));
    ExcelColumnList list;
    list.SetCaption(QStringLiteral("Exportação"));
    for (Field* field : query->Fields()) {
        list.AddField(field);
    }
    out << QStringLiteral("%1 rows x %2 columns\n").arg(query->RecordCount()).arg(list.Count());

    const QString reference = dir.filePath("reference.xlsx");
    // The rows fetched above are already in the starting memory of this step and the next, so
    // neither peak counts them again.
    report("libxlsxwriter alone, same cells (reference)", rows,
           measure([&] { writeDirect(*query, list, reference); }));

    ExcelExport exporter;
    // The exporter receives plain pointers to the query and the list, so both must stay alive
    // until GenerateSheet returns.
    exporter.SetDataSet(query.get());
    exporter.SetColumns(&list);
    exporter.SetTargetFile(dir.filePath("export.xlsx"));
    exporter.SetOpenWhenDone(false);
    long reports = 0;
    exporter.SetOnProgress([&reports](ExcelExport*, const QString&, float) { ++reports; });
    report("export engine (fonts, formats, fitted widths)", rows,
           measure([&] { exporter.GenerateSheet(); }));
    out << QStringLiteral("file sizes: reference %1 MB, export %2 MB; progress reports %3\n")
               .arg(QFileInfo(reference).size() / 1048576.0, 0, 'f', 1)
               .arg(QFileInfo(exporter.LastFileName()).size() / 1048576.0, 0, 'f', 1)
               .arg(reports);
    // The exporter still points at this query, so no export may run after this line.
    query.reset();
    return 0;
}

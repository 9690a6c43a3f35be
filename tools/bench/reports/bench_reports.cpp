// Printed reports on a client of 2,000 transformers, one of them with 2,000 chromatography
// results: time to lay out (pages of placed elements) and to write the PDF of the chromatography
// history over 500, 1,000 and 2,000 results (pages grow linearly; the chart is drawn once) and of
// the equipment list, with the peak memory. Runs on a scratch database; prints figures.
//
//   build/bench/bench_reports [equipment] [results of the long history]
#include "../support/BenchClient.h"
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
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "platform/ReportDocument.h"
#include "reports/ChromatographyHistoryReport.h"
#include "reports/EquipmentListReport.h"
#include "results/AnalysesManagerData.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <functional>

namespace {

// Measures how long two printed reports take to lay out and to write as PDF, and how large the
// files and the peak memory become. `fill` gives one transformer a long run of daily
// chromatography results. `main` then cuts that run into a quarter, a half and the whole by
// changing the interval, and hands a history report for each to `measure`, followed by the
// equipment list. The session must be open before `fill`, which writes through the global
// connection, and the reports read from queries that `main` has already sorted and opened.
QTextStream out(stdout);

// Linux gives `ru_maxrss` in KiB. It is a high-water mark that never falls, so a later report's
// figure is at least that of the earlier ones.
long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `qFatal` ends the process at the first failed statement, so no figures are printed for a partly
// filled database.
void exec(QSqlQuery& query) {
    if (!query.exec()) {
        qFatal("%s", qPrintable(query.lastError().text()));
    }
}

// Shared by `fill` and the intervals in `main`. Both count days from it, which is what makes an
// interval of n days hold n results.
const QDate kFirst(2000, 1, 1);

// One client, `equipment` transformers; the first one has `results` chromatography results, one
// a day from kFirst on.
void fill(int equipment, int results) {
    DatabaseConnection* conn = connections->fbConn;
    InsertBenchClient();
    // All equipment and results go into one transaction, which the `Commit` at the end closes, so
    // there is no commit per row.
    conn->StartTransaction();
    QSqlQuery aaa(conn->Handle());
    aaa.prepare(kBenchEquipmentInsert);
    for (int e = 0; e < equipment; ++e) {
        // Number 0 gives "TR00000", the serial written out in the sample statement below, so at
        // least one transformer is needed for the results to belong to.
        const QString serie = QStringLiteral("TR%1").arg(e, 5, 10, QLatin1Char('0'));
        aaa.addBindValue(serie);
        aaa.addBindValue(serie);
        aaa.addBindValue(QStringLiteral("Subestação %1").arg(e % 97));
        aaa.addBindValue(1970 + e % 50);
        aaa.addBindValue(QStringLiteral("P-%1").arg(e));
        exec(aaa);
    }
    QSqlQuery aac(conn->Handle());
    aac.prepare(
        "insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_data, aac_amostragem, aae_cli) "
        "values (?, 'TR00000', 1, ?, ?, 1)");
    QSqlQuery aan(conn->Handle());
    aan.prepare(
        "insert into aan values (?, ?, ?, ?, 12, 21500, 54321, 3, 250, 1800, 4, 5, 6, "
        "'Concentrações dentro dos valores típicos.', 'Manter.', ?, 1)");
    for (int r = 0; r < results; ++r) {
        const QDate date = kFirst.addDays(r);
        // The sample number ties the two tables together: the sample row goes in first, then its
        // result under the same number.
        aac.addBindValue(r + 1);
        aac.addBindValue(date);
        aac.addBindValue(date);
        exec(aac);
        aan.addBindValue(r + 1);
        aan.addBindValue(QStringLiteral("R-%1").arg(r + 1));
        aan.addBindValue(date);
        aan.addBindValue(date);
        // Cycles through 1, 2, 3, 4 as the results go on.
        aan.addBindValue(1 + r % 4);
        exec(aan);
    }
    // Releases the prepared statements before the commit, so none is still held when the
    // transaction ends.
    aaa.clear();
    aac.clear();
    aan.clear();
    conn->Commit();
}

// Layout and writing are timed apart, since `Prepare` yields a finished document that `SavePdf`
// then only has to write. The time per page covers both, and the file size is read after the
// writing.
void measure(const QString& what, Report& report, const QString& pdf) {
    ReportDocument document;
    const double layout = BenchMillis([&] { document = report.Prepare(); });
    const double write = BenchMillis([&] { document.SavePdf(pdf); });
    out << QStringLiteral("%1 %2 pages  layout %3 ms  PDF %4 ms  (%5 ms/page)  %6 KB  peak %7 MB\n")
               .arg(what, -40)
               .arg(document.Pages.size(), 4)
               .arg(layout, 8, 'f', 1)
               .arg(write, 8, 'f', 1)
               .arg((layout + write) / document.Pages.size(), 6, 'f', 1)
               .arg(QFileInfo(pdf).size() / 1024)
               .arg(peakKb() / 1024);
    out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int equipment = argc > 1 ? atoi(argv[1]) : 2000;
    const int results = argc > 2 ? atoi(argv[2]) : 2000;

    // Outlives the session declared below, so the database directory is removed last.
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);

    QApplication app(argc, argv);
    BenchSession session;
    if (!session.Open()) {
        return 1;
    }
    // Runs in this same process, so the peak memory printed later includes the filling.
    fill(equipment, results);
    services->Info.Activate(1, QStringLiteral("Cliente de Teste Ltda."), QString());
    out << QStringLiteral("client of %1 transformers; TR00000 with %2 chromatography results\n")
               .arg(equipment)
               .arg(results);

    // Rising sizes, 500, 1000 and 2000 by default, keep the peak of a shorter history from being
    // hidden by a longer one before it.
    for (const int count : {results / 4, results / 2, results}) {
        AnalysesManagerData data;
        // Both end days count, hence the minus one: 500 results run from day 0 to day 499.
        data.ChangeInterval(QDateTime(kFirst, QTime(0, 0)),
                            QDateTime(kFirst.addDays(count - 1), QTime(0, 0)));
        // Serial order puts "TR00000", the only transformer with results, on the first row, where
        // the query stands after opening.
        data.IBrwSrc->SetSortedFields(QStringLiteral("AAA_SERIE"));
        data.IBrwSrc->Open();
        data.gCromato->Open();
        // Works on the queries of `data` and is declared after it, so it is destroyed before them.
        ChromatographyHistoryReport history(data.IBrwSrc, data.Croma, data.gCromato);
        // The label shows the rows really fetched, not the count asked for, so an interval that
        // missed results would be visible. Each pass writes to the same scratch PDF.
        measure(QStringLiteral("chromatography history, %1 results").arg(data.Croma->RecordCount()),
                history, dir.filePath("historico.pdf"));
    }
    AnalysesManagerData data;
    data.IBrwSrc->SetSortedFields(QStringLiteral("AAA_SERIE"));
    data.IBrwSrc->Open();
    EquipmentListReport list(data.IBrwSrc, QStringLiteral("Cliente"));
    measure(QStringLiteral("equipment list, %1 transformers").arg(data.IBrwSrc->RecordCount()),
            list, dir.filePath("equipamentos.pdf"));
    return 0;
}

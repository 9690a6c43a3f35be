// The chart windows on one equipment with many results (500 of each kind by default, one every
// four days): time to read each page's data, to build its chart, to draw it at 1600 x 900, and
// to open each window. Runs on a scratch copy of an empty database; prints figures.
//
//   build/bench/bench_charts [results]
#include "../support/BenchMeasure.h"
#include "../support/BenchProgramDir.h"
#include "../support/BenchSession.h"
#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "charts/ChartBuilder.h"
#include "charts/ChartPageData.h"
#include "charts/ChromatographyChartPages.h"
#include "charts/ChromatographyChartWindow.h"
#include "charts/OilTestChartPages.h"
#include "charts/OilTestChartWindow.h"
#include "db/DatabaseCreator.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace {

QTextStream out(stdout);

// The negative width pads the label on the right to 62 characters and the figure is right-aligned,
// so the results line up in columns. Flushing shows each figure before the next, possibly long,
// measurement starts.
void report(const QString& what, double ms) {
    out << QStringLiteral("%1 %2 ms\n").arg(what, -62).arg(ms, 9, 'f', 2);
    out.flush();
}

// Stops the program on the first failed insert, because figures taken on partly filled tables
// would mean nothing.
void exec(QSqlQuery& query) {
    if (!query.exec()) {
        qFatal("%s", qPrintable(query.lastError().text()));
    }
}

// One transformer with `results` results of each kind, one every four days up to today.
void fill(int results) {
    services->RunSql(0, "insert into aae values (1, 'Cliente', '12345678000199', 'TAG')", true);
    services->RunSql(0, "insert into aab values (1, 'Transformador')", true);
    services->RunSql(0, "insert into aad values (1, 'Óleo Mineral')", true);
    services->RunSql(0, "insert into aal values ('A')", true);
    services->RunSql(0, "insert into aat values (1, 'Técnico', '04123456')", true);
    // Goes in after the client, type, fluid and category rows, whose keys it uses.
    services->RunSql(0,
                     "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_subest, "
                     "aaa_fabricante, aaa_fabricacao, aad_fluido, aaa_potencia, aaa_tensaop, "
                     "aaa_tensaos, aaa_vol, aaa_data, aal_cat, aaa_unidpot, aaa_tag) values "
                     "('TR1', 1, 'TR1', 1, 'Sul', 'ACME', 1998, 1, '500', 13.8, 0.38, 1200.5, "
                     "'2000-01-01', 'A', 'kVA', 'T1')",
                     true);
    DatabaseConnection* conn = connections->fbConn;
    // One transaction spans all the inserts, two per sample: 500 results of each kind make 1,000
    // samples and 2,000 inserts.
    conn->StartTransaction();
    QSqlQuery aac(conn->Handle());
    aac.prepare(
        "insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_data, aac_amostragem, aae_cli) "
        "values (?, 'TR1', ?, ?, ?, 1)");
    QSqlQuery aan(conn->Handle());
    aan.prepare(
        "insert into aan values (?, ?, ?, ?, ?, 21500, 54321, ?, 250, 1800, 4, 5, 6, "
        "'Parecer.', 'Recomendação.', 1, 1)");
    QSqlQuery aao(conn->Handle());
    aao.prepare(
        "insert into aao values (?, ?, ?, ?, 1.5, 0.877, ?, 71, 0.025, 38, 0.35, 0, 30, "
        "15, 'Parecer.', 'Recomendação.', 1, 1)");
    const QDate today = QDate::currentDate();
    // Even numbers are chromatography, odd ones the other kind, and each pair shares a date
    // through r / 2: 0 and 1 fall on today, 2 and 3 four days earlier. With 500 results the last
    // pair, 998 and 999, lies 1,996 days back.
    for (int r = 0; r < 2 * results; ++r) {
        const bool chromatography = r % 2 == 0;
        const QDate date = today.addDays(-4 * (r / 2));
        // Values are bound by position, so these calls must keep the order of the placeholders in
        // the prepared statement.
        aac.addBindValue(r + 1);
        aac.addBindValue(chromatography ? 1 : 2);
        aac.addBindValue(date);
        aac.addBindValue(date);
        exec(aac);
        // The first five placeholders mean the same in both statements, so they are bound in
        // common; aan has a sixth, bound only for chromatography.
        QSqlQuery& result = chromatography ? aan : aao;
        result.addBindValue(r + 1);
        result.addBindValue(QStringLiteral("R-%1").arg(r + 1));
        result.addBindValue(date);
        result.addBindValue(date);
        // Varies from 10 to 46 so that the charts draw a changing curve and not a flat line.
        result.addBindValue(10 + r % 37);
        if (chromatography) {
            result.addBindValue(3 + r % 11);
        }
        exec(result);
    }
    // Releases the prepared statements first, so that none is still active on the connection when
    // it commits.
    aac.clear();
    aan.clear();
    aao.clear();
    conn->Commit();
}

// Takes each page through reading, building and drawing, every step working on the result of the
// one before. The data sets must already be open and filtered, which main() sees to.
void measurePages(const QString& window, const QList<ChartPageDef>& pages,
                  AnalysesManagerData& data) {
    for (int page = 0; page < pages.size(); ++page) {
        const ChartPageDef& def = pages[page];
        // Any name other than the two tested here selects Fisico, so a page on a new data set
        // needs its own case.
        Query* dataSet = def.dataSet == QStringLiteral("gCromato") ? data.gCromato
                         : def.dataSet == QStringLiteral("Croma")  ? data.Croma
                                                                   : data.Fisico;
        ChartPageData chartData;
        const double read = BenchMillis([&] { chartData = ChartPageData::Read(def, dataSet); });
        std::unique_ptr<QChart> chart;
        const double build =
            BenchMillis([&] { chart.reset(ChartBuilder::Build(chartData, QStringLiteral("T"))); });
        // The view takes ownership of the chart, so the unique_ptr must let go of it or it would
        // be deleted twice.
        QChartView view(chart.release());
        view.resize(1600, 900);
        // Grabbing renders the widget into a pixmap at once, though the view is never shown.
        const double draw = BenchMillis([&] { view.grab(); });
        out << QStringLiteral("%1 page %2 (%3 points x %4 series)\n")
                   .arg(window)
                   .arg(page)
                   .arg(chartData.PointCount())
                   .arg(def.series.size());
        report("   read the data", read);
        report("   build the chart", build);
        report("   draw it at 1600 x 900 (first paint)", draw);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before QApplication is constructed, since that is where Qt picks its platform
    // plugin. A machine without a display then draws off screen, while a platform chosen by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Counts results of each kind, so the database gets twice as many samples. Text that is not a
    // number gives 0.
    const int results = argc > 1 ? atoi(argv[1]) : 500;

    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);

    QApplication app(argc, argv);
    BenchSession session;
    if (!session.Open()) {
        return 1;
    }
    fill(results);
    // Selects client 1, the one fill() inserts and assigns to the transformer.
    services->Info.Activate(1, QStringLiteral("Cliente"), QString());
    AnalysesManagerData data;
    // Wide enough to take in every date fill() can produce, so the filter leaves all results in
    // the charts.
    data.ChangeInterval(QDateTime(QDate(1800, 1, 1), QTime(0, 0)),
                        QDateTime(QDate(2800, 12, 31), QTime(0, 0)));
    data.IBrwSrc->Open();
    // With the handler removed, moving through this data set runs no further code; the results are
    // opened and filtered explicitly below.
    data.IBrwSrc->AfterScroll = nullptr;
    data.gCromato->Open();
    data.ApplyDateFilter();
    out << QStringLiteral("one transformer, %1 results of each kind\n").arg(results);

    measurePages(QStringLiteral("dissolved gases"), ChromatographyChartPages::Pages(), data);
    measurePages(QStringLiteral("physico-chemical"), OilTestChartPages::Pages(), data);

    for (const bool gases : {true, false}) {
        std::unique_ptr<ChartWindow> window;
        const double open = BenchMillis([&] {
            // The two window types have no common type of their own, so one branch is cast to the
            // base and the other converts to it.
            window.reset(gases ? static_cast<ChartWindow*>(new ChromatographyChartWindow(&data))
                               : new OilTestChartWindow(&data));
            window->resize(1600, 900);
            window->show();
            // show() alone would leave painting to the event loop, which is never started here;
            // grabbing brings the first paint into the measured time.
            window->grab();
        });
        report(gases ? "open the dissolved-gas window and paint its first page"
                     : "open the physico-chemical window and paint its first page",
               open);
        // VmHWM is the peak of the whole process and never falls, so the figure also covers
        // filling the database, the page charts and, the second time, the first window.
        out << QStringLiteral(
                   "   peak memory so far %1 MB (goal of the window: 1,000 ms, 200 MB)\n")
                   .arg(BenchStatusKiB("VmHWM") / 1024.0, 0, 'f', 1);
        window->hide();
    }
    return 0;
}

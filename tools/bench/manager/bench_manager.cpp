// The analyses manager on a client of 2,000 transformers with 40,000 results (20 per equipment,
// half chromatography, half physico-chemical, spread over five years): time to open the
// manager's queries, to refresh the result queries, to move through the equipment list, to
// re-sort and to search the fetched rows, to open the window and to switch grids, and the peak
// memory. Runs on a scratch copy of the program directory's empty database; prints figures.
//
//   build/bench/bench_manager [equipment] [results per equipment]
#include "../support/BenchClient.h"
#include "../support/BenchFill.h"
#include "../support/BenchMeasure.h"
#include "../support/BenchProgramDir.h"
#include "../support/BenchSession.h"
#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "browse/AnalysesManager.h"
#include "db/DatabaseCreator.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Times the analyses manager first as bare queries and then as a window, in both halves once with
// the initial interval and once with all dates. `main` plays two roles: called with `--fill` it
// only fills a database and exits, otherwise it prepares a scratch directory, has a second copy of
// itself fill it, and opens a `BenchSession` on the result. The session has to be open before
// `countIn` or the manager's data are used, since they work through the global `services` and its
// connections. Each step goes through `BenchMillis` or `medianMillis` into `report`, which prints
// on this shared stream.
QTextStream out(stdout);

// Median of several runs, for the cheap operations.
double medianMillis(int runs, const std::function<void()>& action) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(BenchMillis(action));
    }
    std::sort(times.begin(), times.end());
    // The middle of the sorted times: index 1 of 3 runs, index 2 of 5. An even number of runs
    // gives the upper of the two middle values, and at least one run is required.
    return times[times.size() / 2];
}

// A step's time, and the peak memory of the process so far.
void report(const QString& what, double ms) {
    // VmHWM never falls while the process runs, so a step's peak figure includes whatever the
    // earlier steps reached. The division drops fractions of a megabyte.
    out << QStringLiteral("%1 %2 ms  peak %3 MB\n")
               .arg(what, -58)
               .arg(ms, 9, 'f', 2)
               .arg(BenchStatusKiB("VmHWM") / 1024, 4);
    out.flush();
}

// Rows of a result table in the manager's interval: what each result query fetches.
int countIn(const AnalysesManagerData& data, const char* table, const char* dateColumn) {
    auto query = services->NewQuery(0);
    // Table and column names cannot be bound as SQL parameters, so they are put into the text;
    // callers pass fixed literals. Only the dates are bound.
    query->SetSQL(QStringLiteral("select count(*) from %1 where %2 between :de and :ate")
                      .arg(QLatin1String(table), QLatin1String(dateColumn)));
    // Only the date part is bound, so a time of day in the interval does not change the count.
    // `between` includes both end days.
    query->SetParam("de", data.DateFrom().date());
    query->SetParam("ate", data.DateTo().date());
    query->Open();
    // `count(*)` without grouping returns exactly one row, even for an empty table, so the field
    // can be read without testing for the end.
    return query->Fields().first()->AsInteger();
}

}  // namespace

int main(int argc, char** argv) {
    // The child's role has to be decided first: `BenchFillProgramDir` creates its own application
    // object, and a process may hold only one. The five arguments are the program, `--fill`, the
    // directory and two counts.
    if (argc == 5 && qstrcmp(argv[1], "--fill") == 0) {
        return BenchFillProgramDir(argc, argv);
    }
    // Qt picks its platform plugin while `QApplication` is constructed, so the variable has to be
    // set before that. A platform already chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without arguments this gives 2000 * 20 = 40,000 results. `atoi` turns text that is not a
    // number into 0.
    const int equipment = argc > 1 ? atoi(argv[1]) : 2000;
    const int perEquipment = argc > 2 ? atoi(argv[2]) : 20;

    // Declared before the application and the session, so it is destroyed after both and the
    // directory is removed only once the session is gone.
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);

    // Must exist before the filling starts, because the path of the child's executable is asked
    // from the application object.
    QApplication app(argc, argv);
    out << QStringLiteral("client of %1 transformers, %2 results\n")
               .arg(equipment)
               .arg(equipment * perEquipment);
    // Stays nonzero unless the child reports success, so a child that cannot start, crashes or
    // fails to open its session ends the benchmark here. The session below is opened only after
    // the child has ended.
    int filled = -1;
    report("filling the database (one transaction, another process)",
           BenchMillis([&] { filled = BenchFillInAnotherProcess(dir, equipment, perEquipment); }));
    if (filled != 0) {
        return 1;
    }
    BenchSession session;
    bool created = false;
    report("create the data module, connect", BenchMillis([&] {
               created = session.Open();
               if (created) {
                   connections->fbConn->Connect();
               }
           }));
    if (!created) {
        return 1;
    }
    // Code 1 is the client that `InsertBenchClient` stores and that all filled equipment and
    // samples refer to.
    services->Info.Activate(1, QStringLiteral("Cliente de Teste Ltda."), QString());

    // Wide enough to hold every filled date, which lie within the last five years.
    const QDateTime allFrom(QDate(1800, 1, 1), QTime(0, 0));
    const QDateTime allTo(QDate(2800, 12, 31), QTime(0, 0));
    // Each pass builds its own data object, so the second interval starts with unopened queries
    // instead of rows fetched by the first.
    for (const bool allDates : {false, true}) {
        out << (allDates ? "\n-- interval \"Todas as Datas\"\n"
                         : "\n-- initial interval (three months back to the end of this month)\n");
        AnalysesManagerData data;
        if (allDates) {
            data.ChangeInterval(allFrom, allTo);
        }
        report("open the manager's queries (equipment, results)",
               BenchMillis([&] { data.IBrwSrc->Open(); }));
        // From here on the browse window owns the equipment query's scroll notification.
        data.IBrwSrc->AfterScroll = nullptr;
        out << QStringLiteral(
                   "   rows: equipment %1; results in the interval (the manager reads the "
                   "current equipment's): chromatography %2, physico-chemical %3\n")
                   .arg(data.IBrwSrc->RecordCount())
                   .arg(countIn(data, "aan", "aan_data"))
                   .arg(countIn(data, "aao", "aao_data"));
        // A new interval of the same dates (one second later) re-runs nothing; one day earlier
        // re-runs both result queries.
        report("apply an interval of the same dates (nothing re-runs)", BenchMillis([&] {
                   data.ChangeInterval(data.DateFrom().addSecs(1), data.DateTo());
               }));
        report("apply a new interval: refresh of both result queries", BenchMillis([&] {
                   data.ChangeInterval(data.DateFrom().addDays(-1), data.DateTo());
               }));
        const int moves = 200;
        // The 200 moves fit in the default list of 2,000. With an equipment argument of 200 or
        // less the list ends before the loop does, and the mean then covers moves that go nowhere.
        report(QStringLiteral("move to the next equipment, results follow (mean of %1)").arg(moves),
               BenchMillis([&] {
                   for (int i = 0; i < moves; ++i) {
                       data.IBrwSrc->Next();
                   }
               }) / moves);
        report("re-sort equipment by \"Subestação\"",
               medianMillis(3, [&] {
                   // Sorting away and back makes both calls of a run change the order, hence the
                   // division by 2. It also leaves the list in serial order for the searches
                   // below.
                   data.IBrwSrc->SetSortedFields("AAA_SUBEST");
                   data.IBrwSrc->SetSortedFields("AAA_SERIE");
               }) / 2);
        report("re-sort chromatography results by \"Relatório\"",
               medianMillis(3, [&] {
                   data.Croma->SetSortedFields("AAN_RELATORIO");
                   data.Croma->SetSortedFields("AAA_SERIE;AAN_DTENSAIO");
               }) / 2);
        // Built in the same way as the serials of the filling, numbered from 0: 2000 transformers
        // give 1999 and so "TR01999".
        const QString last = QStringLiteral("TR%1").arg(equipment - 1, 5, 10, QLatin1Char('0'));
        report("search the last equipment (Locate, prefix)", medianMillis(5, [&] {
                   // Goes back to the top so that no run starts on the row the previous run found.
                   data.IBrwSrc->First();
                   data.IBrwSrc->Locate("AAA_SERIE", last, true, false);
               }));
        // The filled tags are "P-0", "P-1" and so on, so no row starts with this text and the
        // search cannot stop early.
        report("search a tag that does not exist (whole list)",
               medianMillis(5, [&] { data.IBrwSrc->Locate("AAA_TAG", "nada", true, false); }));
    }

    for (const bool allDates : {false, true}) {
        out << (allDates ? "\n-- the window, \"Todas as Datas\"\n"
                         : "\n-- the window, initial interval\n");
        // Kept outside the timed actions because all steps of the pass share the window. It has no
        // parent, so the closing step has to delete it.
        AnalysesManager* window = nullptr;
        report("create the window", BenchMillis([&] {
                   window = new AnalysesManager;
                   if (allDates) {
                       // Set before the window is shown, so that the queries open with this
                       // interval and are not run first for the initial one.
                       window->Data()->ChangeInterval(allFrom, allTo);
                   }
               }));
        report("show it: open the queries, lay out, first paint", BenchMillis([&] {
                   // `show` leaves part of the layout and painting to the event loop. Processing
                   // the events inside the timed action counts that work here and not in the next
                   // step.
                   window->show();
                   QApplication::processEvents();
               }));
        report("enter the chromatography grid", BenchMillis([&] {
                   window->DBGridEnter(2);
                   QApplication::processEvents();
               }));
        report("enter the physico-chemical grid", BenchMillis([&] {
                   window->DBGridEnter(3);
                   QApplication::processEvents();
               }));
        // Entered last, so the moves that follow start from the equipment grid.
        report("enter the equipment grid", BenchMillis([&] {
                   window->DBGridEnter(1);
                   QApplication::processEvents();
               }));
        report("next equipment, result grids repainted (mean of 50)",
               BenchMillis([&] {
                   for (int i = 0; i < 50; ++i) {
                       // Events are processed after each move, because Qt may merge pending
                       // repaints and 50 moves could otherwise end in a single paint.
                       window->IBrwSrc->Next();
                       QApplication::processEvents();
                   }
               }) / 50);
        report("close the window", BenchMillis([&] {
                   delete window;
                   QApplication::processEvents();
               }));
    }

    out << QStringLiteral("\npeak memory (the filling ran in another process): %1 MB\n")
               .arg(BenchStatusKiB("VmHWM") / 1024);
    // Each figure is rounded down to whole megabytes on its own, so the two parts need not add up
    // to the resident total.
    out << QStringLiteral("resident now: %1 MB (heap and stacks %2 MB, mapped files %3 MB)\n")
               .arg(BenchStatusKiB("VmRSS") / 1024)
               .arg(BenchStatusKiB("RssAnon") / 1024)
               .arg(BenchStatusKiB("RssFile") / 1024);
    return 0;
}

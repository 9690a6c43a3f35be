// The fleet view on a client of 2,000 transformers with 40,000 results (20 per equipment, half
// chromatography, half physico-chemical, over five years): time to read the list, to show the
// window "Situação da Frota", and the command --frota writing CSV, spreadsheet and PDF, each
// with the peak memory of its own process and its ratio to the goal (window 1 s, command 2 s,
// 150 MB). Runs on a scratch program directory; prints figures.
//
//   build/bench/bench_fleet [equipment] [results per equipment]
#include "../support/BenchFill.h"
#include "../support/BenchMeasure.h"
#include "../support/BenchProgramDir.h"
#include "../support/BenchSession.h"
#include "app/AppServices.h"
#include "browse/FleetWindow.h"
#include "reports/FleetCommand.h"
#include "results/CollectionPolicy.h"
#include "results/FleetList.h"
#include "start/ProgramOptions.h"

#include <QApplication>
#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

constexpr double kWindowGoalMs = 1000.0;
constexpr double kCommandGoalMs = 2000.0;
constexpr double kMemoryGoalMb = 150.0;

void report(const QString& what, double ms, double goalMs) {
    const double peakMb = BenchStatusKiB("VmHWM") / 1024.0;
    out << QStringLiteral("%1 %2 ms (%3 of the goal)  peak %4 MB (%5 of the goal)\n")
               .arg(what, -44)
               .arg(ms, 9, 'f', 1)
               .arg(ms / goalMs, 4, 'f', 2)
               .arg(peakMb, 5, 'f', 1)
               .arg(peakMb / kMemoryGoalMb, 4, 'f', 2);
    out.flush();
}

bool openSession(BenchSession& session) {
    if (!session.Open()) {
        return false;
    }
    services->Info.Activate(1, QStringLiteral("Cliente de Teste Ltda."), QString());
    return true;
}

// `bench_fleet --window DIR`: reading the list, then the window shown, in a process of its own.
int measureWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    Environment::Initialize(QString::fromLocal8Bit(argv[2]));
    ProcessStartup::PrepareEmbeddedEngine(QStringLiteral(QN_APP_DIR "/Lib/firebird"));
    BenchSession session;
    if (!openSession(session)) {
        return 1;
    }
    int rows = 0;
    const double listMs = BenchMillis([&] {
        rows = static_cast<int>(
            FleetList::Load(1, QDate::currentDate(), CollectionPolicy::Load()).size());
    });
    report(QStringLiteral("read the list (%1 rows)").arg(rows), listMs, kWindowGoalMs);
    FleetWindow* window = nullptr;
    report(QStringLiteral("window shown"), BenchMillis([&] {
               window = new FleetWindow;
               window->show();
               QApplication::processEvents();
           }),
           kWindowGoalMs);
    window->close();
    return 0;
}

// `bench_fleet --command DIR FILE`: the command in a process of its own.
int measureCommand(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Environment::Initialize(QString::fromLocal8Bit(argv[2]));
    ProcessStartup::PrepareEmbeddedEngine(QStringLiteral(QN_APP_DIR "/Lib/firebird"));
    BenchSession session;
    if (!session.Open()) {
        return 1;
    }
    const QString file = QString::fromLocal8Bit(argv[3]);
    ProgramOptions options;
    options.Parse({QStringLiteral("leitor-ensaios"), QStringLiteral("--frota"),
                   QStringLiteral("--cliente"), QStringLiteral("1"), QStringLiteral("--saida"),
                   file});
    QString text;
    QTextStream sink(&text);
    int exitCode = -1;
    const double ms =
        BenchMillis([&] { exitCode = FleetCommand::Run(options.Parser(), sink, sink); });
    report(QStringLiteral("--frota --saida %1").arg(QFileInfo(file).fileName()), ms,
           kCommandGoalMs);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--fill") == 0) {
        return BenchFillProgramDir(argc, argv);
    }
    if (argc == 3 && qstrcmp(argv[1], "--window") == 0) {
        return measureWindow(argc, argv);
    }
    if (argc == 4 && qstrcmp(argv[1], "--command") == 0) {
        return measureCommand(argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const int equipment = argc > 1 ? atoi(argv[1]) : 2000;
    const int perEquipment = argc > 2 ? atoi(argv[2]) : 20;
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);
    QCoreApplication app(argc, argv);
    out << QStringLiteral("client of %1 transformers, %2 results\n")
               .arg(equipment)
               .arg(equipment * perEquipment);
    out.flush();
    if (BenchFillInAnotherProcess(dir, equipment, perEquipment) != 0) {
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    QProcess::execute(self, {QStringLiteral("--window"), dir.path()});
    for (const char* suffix : {"csv", "xlsx", "pdf"}) {
        QProcess::execute(self, {QStringLiteral("--command"), dir.path(),
                                 dir.filePath(QStringLiteral("frota.") + QLatin1String(suffix))});
    }
    return 0;
}

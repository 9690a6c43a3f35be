// Where the time of an import goes: the file's lines run into the staging tables, the conditions
// read before the processing (the digest), the processing of the staged samples into the result
// tables, and the conditions read after it. Each phase is timed on a fresh empty database, again
// with the same file on the filled database (a delivery again: every report replaced) and, when a
// second file is given, for that later delivery into the filled database.
//
//   build/bench/bench_import FILE [LATER_FILE]   (laboratory files, see make-bench-import.py)
#include "../support/BenchMeasure.h"
#include "../support/BenchProgramDir.h"
#include "../support/BenchSession.h"
#include "sync/uFileImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

// The moments at which the import passes from one phase to the next, from its own signals.
struct Phases {
    double linesDone = 0;       // the lines executed and committed
    double processingFrom = 0;  // the first step of the processing (after the conditions before)
    double lastSample = 0;      // the last sample stored
    double end = 0;             // the digest finished and the run over
};

Phases timeImport(const QString& file, int& samples) {
    TFileImport import;
    QElapsedTimer clock;
    Phases phases;
    int progressResets = 0;
    QObject::connect(&import, &TFileImport::ProgressChanged, [&](int position, int) {
        // The progress goes back to 0 once the lines are all executed and committed.
        if (position == 0 && ++progressResets == 2) {
            phases.linesDone = clock.nsecsElapsed() / 1e6;
        }
    });
    QObject::connect(&import, &TFileImport::StepChanged, [&](const QString&) {
        if (phases.processingFrom == 0) {
            phases.processingFrom = clock.nsecsElapsed() / 1e6;
        }
    });
    samples = 0;
    QObject::connect(&import, &TFileImport::SampleProcessed, [&](const QString&) {
        phases.lastSample = clock.nsecsElapsed() / 1e6;
        ++samples;
    });
    clock.start();
    if (!import.Execute(file) || !import.Completed()) {
        out << "the import did not complete: " << import.OpenFailureText() << "\n";
        out << import.Log().join(QLatin1Char('\n')) << "\n";
        ::exit(1);
    }
    phases.end = clock.nsecsElapsed() / 1e6;
    return phases;
}

void print(const QString& title, const Phases& p, int samples) {
    const double lines = p.linesDone;
    const double before = p.processingFrom - p.linesDone;
    const double processing = p.lastSample - p.processingFrom;
    const double after = p.end - p.lastSample;
    out << QStringLiteral("%1 (%2 samples): total %3 ms\n")
               .arg(title)
               .arg(samples)
               .arg(p.end, 0, 'f', 0);
    const auto line = [&](const QString& what, double ms) {
        out << QStringLiteral("  %1 %2 ms  %3%\n")
                   .arg(what, -44)
                   .arg(ms, 8, 'f', 0)
                   .arg(100.0 * ms / p.end, 5, 'f', 1);
    };
    line(QStringLiteral("lines into the staging tables"), lines);
    line(QStringLiteral("conditions before (digest)"), before);
    line(QStringLiteral("processing of the staged samples"), processing);
    line(QStringLiteral("conditions after, commit (digest)"), after);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || !QFile::exists(QString::fromLocal8Bit(argv[1])) ||
        (argc > 2 && !QFile::exists(QString::fromLocal8Bit(argv[2])))) {
        out << "usage: bench_import FILE [LATER_FILE]\n";
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);
    BenchSession session;
    if (!session.Open()) {
        return 1;
    }
    int samples = 0;
    const Phases first = timeImport(file, samples);
    print(QStringLiteral("empty database"), first, samples);
    const Phases again = timeImport(file, samples);
    print(QStringLiteral("the same file again"), again, samples);
    if (argc > 2) {
        const Phases later = timeImport(QString::fromLocal8Bit(argv[2]), samples);
        print(QStringLiteral("a later delivery into the filled database"), later, samples);
    }
    out << QStringLiteral("peak memory %1 MB\n").arg(BenchStatusKiB("VmHWM") / 1024.0, 0, 'f', 1);
    return 0;
}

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
#include "sync/FileImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

namespace {

QTextStream out(stdout);

// A moment of the run: the wall-clock time since its start and the processor time this process
// (the program and its embedded engine) spent, both in milliseconds. The processor time varies
// less on a shared machine.
struct Moment {
    double wall = 0;
    double cpu = 0;
};

double processorMillis() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The moments at which the import passes from one phase to the next, from its own signals.
struct Phases {
    Moment linesDone;       // the lines executed and committed
    Moment processingFrom;  // the first step of the processing (after the conditions before)
    Moment lastSample;      // the last sample stored
    Moment end;             // the digest finished and the run over
};

Phases timeImport(const QString& file, int& samples) {
    FileImport import;
    QElapsedTimer clock;
    double cpuStart = 0;
    const auto now = [&] {
        return Moment{clock.nsecsElapsed() / 1e6, processorMillis() - cpuStart};
    };
    Phases phases;
    bool processing = false;
    int progressResets = 0;
    QObject::connect(&import, &FileImport::ProgressChanged, [&](int position, int) {
        // The progress goes back to 0 once the lines are all executed and committed.
        if (position == 0 && ++progressResets == 2) {
            phases.linesDone = now();
        }
    });
    QObject::connect(&import, &FileImport::StepChanged, [&](const QString&) {
        if (!processing) {
            processing = true;
            phases.processingFrom = now();
        }
    });
    samples = 0;
    QObject::connect(&import, &FileImport::SampleProcessed, [&](const QString&) {
        phases.lastSample = now();
        ++samples;
    });
    clock.start();
    cpuStart = processorMillis();
    if (!import.Execute(file) || !import.Completed()) {
        out << "the import did not complete: " << import.OpenFailureText() << "\n";
        out << import.Log().join(QLatin1Char('\n')) << "\n";
        ::exit(1);
    }
    phases.end = now();
    return phases;
}

void print(const QString& title, const Phases& p, int samples) {
    out << QStringLiteral("%1 (%2 samples): total %3 ms, processor %4 ms\n")
               .arg(title)
               .arg(samples)
               .arg(p.end.wall, 0, 'f', 0)
               .arg(p.end.cpu, 0, 'f', 0);
    const auto line = [&](const QString& what, const Moment& from, const Moment& to) {
        const double wall = to.wall - from.wall;
        out << QStringLiteral("  %1 %2 ms  %3%   processor %4 ms\n")
                   .arg(what, -40)
                   .arg(wall, 7, 'f', 0)
                   .arg(100.0 * wall / p.end.wall, 5, 'f', 1)
                   .arg(to.cpu - from.cpu, 6, 'f', 0);
    };
    line(QStringLiteral("lines into the staging tables"), Moment(), p.linesDone);
    line(QStringLiteral("conditions before (digest)"), p.linesDone, p.processingFrom);
    line(QStringLiteral("processing of the staged samples"), p.processingFrom, p.lastSample);
    line(QStringLiteral("conditions after, commit (digest)"), p.lastSample, p.end);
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

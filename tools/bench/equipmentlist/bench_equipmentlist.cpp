// The equipment list of a large client, printed and exported by the program itself:
// `leitor-ensaios --pdf equipamentos` against `--xlsx equipamentos` of the same rows, on clients
// of 2,000 and 20,000 transformers (20 results each by default). Each command runs three times,
// the two alternating, each in a process of its own; prints the wall time and peak memory of
// every run, the ratio of the best PDF to the best spreadsheet (goal at most 2) and the growth
// of the PDF from the smaller client to the larger one against the growth of the rows.
//
//   build/bench/bench_equipmentlist [--program PATH] [--results N] [equipment ...]
//
// --program runs another build of the program (for example one of main, to compare before and
// after); the program is copied into a scratch program directory with its Lib/, so the database
// of the build is never touched.
#include "../support/BenchFill.h"
#include "../support/BenchProgramDir.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

QTextStream out(stdout);

constexpr double kRatioGoal = 2.0;
constexpr int kRounds = 3;

struct Run {
    double ms = 0;
    double peakMb = 0;
    int exitCode = -1;
};

// Runs the program with the arguments, its output thrown away; wall time and peak memory.
Run runProgram(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    run.ms = clock.nsecsElapsed() / 1e6;
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The program and its Lib/ copied into the scratch program directory (a copy, not a link: the
// engine refuses a character-set module reached through a symlink).
QString copyProgram(const QString& program, const QTemporaryDir& dir) {
    const QDir source = QFileInfo(program).absoluteDir();
    const QString copy = dir.filePath(QFileInfo(program).fileName());
    QFile::copy(program, copy);
    QDirIterator files(source.filePath(QStringLiteral("Lib")), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = dir.filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    return copy;
}

// The best time of the PDF and of the spreadsheet on a client of `equipment` transformers.
std::pair<double, double> measureClient(const QString& program, int equipment, int results) {
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);
    if (BenchFillInAnotherProcess(dir, equipment, results) != 0) {
        qFatal("filling the client failed");
    }
    const QString copy = copyProgram(program, dir);
    out << QStringLiteral("client of %1 transformers, %2 results\n")
               .arg(equipment)
               .arg(equipment * results);
    std::map<QString, double> best;
    for (int round = 0; round < kRounds; ++round) {
        for (const QString kind : {QStringLiteral("pdf"), QStringLiteral("xlsx")}) {
            const Run run = runProgram(
                copy, {QStringLiteral("--") + kind, QStringLiteral("equipamentos"),
                       QStringLiteral("--cliente"), QStringLiteral("1"), QStringLiteral("--saida"),
                       dir.filePath(QStringLiteral("equipamentos.") + kind)});
            out << QStringLiteral("   --%1 equipamentos %2 ms  peak %3 MB%4\n")
                       .arg(kind, -5)
                       .arg(run.ms, 9, 'f', 1)
                       .arg(run.peakMb, 6, 'f', 1)
                       .arg(run.exitCode == 0
                                ? QString()
                                : QStringLiteral("  FAILED (exit %1)").arg(run.exitCode));
            out.flush();
            best[kind] = round == 0 ? run.ms : std::min(best[kind], run.ms);
        }
    }
    const double ratio = best["pdf"] / best["xlsx"];
    out << QStringLiteral(
               "   best: PDF %1 ms, spreadsheet %2 ms; PDF/spreadsheet %3 (%4 of the "
               "goal of %5)\n")
               .arg(best["pdf"], 0, 'f', 1)
               .arg(best["xlsx"], 0, 'f', 1)
               .arg(ratio, 0, 'f', 2)
               .arg(ratio / kRatioGoal, 0, 'f', 2)
               .arg(kRatioGoal, 0, 'f', 0);
    out.flush();
    return {best["pdf"], best["xlsx"]};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--fill") == 0) {
        return BenchFillProgramDir(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QString program = QStringLiteral(QN_APP_DIR "/leitor-ensaios");
    int results = 20;
    std::vector<int> sizes;
    QStringList arguments = app.arguments().mid(1);
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--program") && !arguments.isEmpty()) {
            program = QFileInfo(arguments.takeFirst()).absoluteFilePath();
        } else if (argument == QLatin1String("--results") && !arguments.isEmpty()) {
            results = arguments.takeFirst().toInt();
        } else {
            sizes.push_back(argument.toInt());
        }
    }
    if (sizes.empty()) {
        sizes = {2000, 20000};
    }
    out << QStringLiteral("program %1\n").arg(program);
    std::vector<std::pair<int, double>> pdfTimes;
    for (const int equipment : sizes) {
        pdfTimes.emplace_back(equipment, measureClient(program, equipment, results).first);
    }
    for (std::size_t i = 1; i < pdfTimes.size(); ++i) {
        const auto& [smaller, smallerMs] = pdfTimes[i - 1];
        const auto& [larger, largerMs] = pdfTimes[i];
        out << QStringLiteral("PDF growth from %1 to %2 transformers: time x%3 for rows x%4\n")
                   .arg(smaller)
                   .arg(larger)
                   .arg(largerMs / smallerMs, 0, 'f', 2)
                   .arg(static_cast<double>(larger) / smaller, 0, 'f', 2);
    }
    return 0;
}

// The download of new results from the laboratory's server against the import of the same rows
// from a file. Each run starts from an empty local database; the download runs as the online
// update does (local client row, marks, the six copies into the staging tables, processing),
// the import as "--import" does. Prints samples per second, the share of remote reads, staging
// writes and processing, and the ratio of the two (the download should stay within 2x).
//
//   tools/bench/download-bench.sh [BUILD_DIR]      (starts a scratch server, fills it, runs this)
//   build/bench/bench_download HOST PORT USER DATABASE CLIENT FILE [RUNS]
#include "../support/BenchMeasure.h"
#include "../support/BenchProgramDir.h"
#include "../support/BenchSession.h"
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "sync/FileImport.h"
#include "sync/LabDownload.h"
#include "sync/OnlineUpdateData.h"
#include "sync/ProcessingReporter.h"
#include "sync/StagingProcessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

// The console of the benchmark: the work is timed, not shown.
class QuietReporter : public ProcessingReporter {
public:
    void TaskStarted(const QString&) override {}
    void SubTaskStarted(const QString&) override {}
    // An empty sink: progress goes nowhere.
    ProgressSink TaskProgress() override { return {}; }
    void ResetTaskProgress() override {}
    void TransfersDone() override {}
    void PrepareProcessing(StagingProcessor&) override {}
    // Collects the errors of every call, so that download() can print their number and the first
    // one after the clock has stopped.
    void ShowErrors(const QStringList& errors) override { Errors += errors; }
    QStringList Errors;
};

int count(const QString& table) {
    return static_cast<int>(
        services->RunSql(0, QStringLiteral("select count(*) from ") + table, false)
            ->Fields()
            .first()
            ->AsLargeInt());
}

// The local database back to the empty one, so that every run stores every sample again.
void restoreEmptyDatabase(const QString& emptyCopy) {
    // The connection must be closed before its file is replaced. The old file is removed first
    // because QFile::copy refuses to overwrite, which would leave the previous run's rows in
    // place.
    connections->fbConn->Disconnect();
    QFile::remove(connections->LocalDatabaseFile());
    QFile::copy(emptyCopy, connections->LocalDatabaseFile());
    connections->fbConn->Connect();
}

struct DownloadRun {
    double total = 0;  // seconds
    LabDownload::Timings timings;
};

// Does one complete update for the client and returns its total time with the split that
// LabDownload reports. The client's row is read through connection 1, so myConn must be connected
// before the call.
DownloadRun download(int client) {
    QuietReporter reporter;
    QStringList errors;
    DownloadRun run;
    OnlineUpdateData data;
    data.ClientCode = client;
    // The client lookup and its registration are timed with the download, so the total is more
    // than LabDownload's own stages. Dividing by 1,000 turns milliseconds into seconds.
    run.total = BenchMillis([&] {
                    const auto row = services->RunSql(
                        1,
                        QStringLiteral("select cnpj, empresa from tbclientes where codigo = ") +
                            QString::number(client),
                        false);
                    data.Cnpj = row->Fields().at(0)->AsString();
                    data.CompanyName = row->Fields().at(1)->AsString();
                    data.RegisterLocalClient();
                    LabDownload web(client, reporter, errors);
                    web.DownloadNewResults();
                    run.timings = web.LastTimings();
                }) /
                1000.0;
    // Printed outside the timed part, so console output does not add to the result.
    if (!reporter.Errors.isEmpty()) {
        out << "rows rejected: " << reporter.Errors.size() << ", first: " << reporter.Errors.first()
            << Qt::endl;
    }
    return run;
}

// Returns a whole element and not just its key, so the stage timings of the chosen download come
// from the same run as its total. An even number of values gives the upper of the middle two: with
// 4 it is the third smallest. The vector must not be empty, which the minimum of one run in main()
// ensures. It is passed by value, so sorting leaves the caller's order alone.
template <typename T>
T median(std::vector<T> values, const std::function<double(const T&)>& key) {
    std::sort(values.begin(), values.end(),
              [&](const T& a, const T& b) { return key(a) < key(b); });
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        out << "usage: bench_download HOST PORT USER DATABASE CLIENT FILE [RUNS]" << Qt::endl;
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int client = QString::fromLocal8Bit(argv[5]).toInt();
    const QString file = QString::fromLocal8Bit(argv[6]);
    // Three runs unless told otherwise. Zero, a negative number or text that is not a number
    // becomes 1, so there is always a run to take the median of.
    const int runs = argc > 7 ? qMax(1, QString::fromLocal8Bit(argv[7]).toInt()) : 3;
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);
    const QString emptyCopy = dir.filePath(QStringLiteral("empty.fdb"));
    // Copied before the session opens the database, so that the copy holds no data of the
    // benchmark and can be restored before every measurement.
    QFile::copy(dir.filePath(QStringLiteral("Data/qn.fdb")), emptyCopy);

    BenchSession session;
    if (!session.Open()) {
        return 1;
    }
    // Prints message boxes and answers them at once, so that a run never waits for a user.
    MessageBoxes::SetHandler([](const BoxRequest& box) {
        out << box.title << ": " << box.text << Qt::endl;
        return true;
    });
    connections->myConn->SetHostName(QString::fromLocal8Bit(argv[1]));
    connections->myConn->SetPort(QString::fromLocal8Bit(argv[2]).toInt());
    connections->myConn->SetUser(QString::fromLocal8Bit(argv[3]));
    connections->myConn->SetPassword(QString());
    connections->myConn->SetDatabase(QString::fromLocal8Bit(argv[4]));
    connections->myConn->Connect();

    std::vector<DownloadRun> downloads;
    std::vector<double> imports;
    int samples = 0;
    int rows = 0;
    long downloadPeak = 0;
    for (int run = 0; run < runs; ++run) {
        // Restored before the download and again before the import, so both store the same samples
        // as new ones and neither finds the other's rows.
        restoreEmptyDatabase(emptyCopy);
        downloads.push_back(download(client));
        // VmHWM is the highest memory use of the whole process up to this point, not of the last
        // call alone.
        downloadPeak = qMax(downloadPeak, BenchStatusKiB("VmHWM"));
        // The counts must be taken here, because the next restore throws the downloaded rows away.
        samples = count(QStringLiteral("aac"));
        rows = count(QStringLiteral("tb_entrada_amostra")) +
               count(QStringLiteral("tb_cromatografia")) +
               count(QStringLiteral("tb_cromatografia_hist")) +
               count(QStringLiteral("tb_fisico_quimico")) +
               count(QStringLiteral("tb_fisico_quimico_x")) +
               count(QStringLiteral("tbfuncionarios"));
        restoreEmptyDatabase(emptyCopy);
        imports.push_back(BenchMillis([&] {
                              FileImport import;
                              import.Execute(file);
                          }) /
                          1000.0);
    }
    const DownloadRun typical =
        median<DownloadRun>(downloads, [](const DownloadRun& r) { return r.total; });
    const double import = median<double>(imports, [](const double& s) { return s; });
    // The total is in seconds and the stages in milliseconds: 1,500 ms of a 6 s run is 25 %. The
    // three shares need not add up to 100, as the total also covers the client lookup and
    // registration.
    const auto share = [&](qint64 ms) { return 100.0 * ms / (typical.total * 1000.0); };
    out << QStringLiteral("medians of %1 runs; %2 samples stored, %3 staging rows copied\n")
               .arg(runs)
               .arg(samples)
               .arg(rows);
    out << QStringLiteral("download: %1 s  %2 samples/s  peak %3 MB\n")
               .arg(typical.total, 0, 'f', 2)
               .arg(samples / typical.total, 0, 'f', 0)
               .arg(downloadPeak / 1024.0, 0, 'f', 1);
    // A percent sign not followed by a digit is no placeholder to arg(), so it is printed as it
    // stands.
    out << QStringLiteral("  remote reads %1 %  staging writes %2 %  processing %3 %\n")
               .arg(share(typical.timings.RemoteReads), 0, 'f', 1)
               .arg(share(typical.timings.StagingWrites), 0, 'f', 1)
               .arg(share(typical.timings.Processing), 0, 'f', 1);
    // Uses the number of samples counted after the download, so the rate is right only when FILE
    // holds the same rows as the server.
    out << QStringLiteral("file import of the same rows: %1 s  %2 samples/s\n")
               .arg(import, 0, 'f', 2)
               .arg(samples / import, 0, 'f', 0);
    // Compares the two medians: 6 s against 4 s prints 1.50, within the goal.
    out << QStringLiteral("download / import = %1 (goal: at most 2)\n")
               .arg(typical.total / import, 0, 'f', 2);
    out.flush();
    connections->myConn->Disconnect();
    return 0;
}

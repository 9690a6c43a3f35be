// The import window against the headless import on the same file: each runs the file's lines
// and the staging processing on a scratch copy of the program directory's empty database, in
// turns, and the medians are printed with their ratio (the window should stay within 1.5x).
//
//   build/bench/bench_importwindow [file]     (default: the sample data of tools/sample-data)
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
#include "platform/FilenameEdit.h"
#include "platform/MessageBoxes.h"
#include "sync/FileImport.h"
#include "sync/ImportWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QString file =
        argc > 1 ? QString::fromLocal8Bit(argv[1])
                 : QStringLiteral(QN_SOURCE_DIR "/tools/sample-data/amostras-exemplo.sql");
    QTemporaryDir dir;
    PrepareBenchProgramDir(dir);

    QApplication app(argc, argv);
    BenchSession session;
    if (!session.Open()) {
        return 1;
    }
    MessageBoxes::SetHandler([](const BoxRequest&) { return true; });
    auto* window = new ImportWindow;
    window->show();
    QApplication::processEvents();
    window->FilenameEdit1->setText(file);

    // Every run replaces the samples the one before stored: both do the same work.
    std::vector<double> headless;
    std::vector<double> windowed;
    int lines = 0;
    for (int run = 0; run < 4; ++run) {
        headless.push_back(BenchMillis([&] {
            FileImport import;
            import.Execute(file);
            lines = import.LineCount();
        }));
        windowed.push_back(BenchMillis([&] { window->actimport->trigger(); }));
    }
    delete window;
    MessageBoxes::SetHandler({});
    const double h = median(headless);
    const double w = median(windowed);
    out << QStringLiteral("file: %1 (%2 lines)\n").arg(file).arg(lines);
    out << QStringLiteral("headless import (median of 4) %1 ms\n").arg(h, 9, 'f', 1);
    out << QStringLiteral("import window   (median of 4) %1 ms\n").arg(w, 9, 'f', 1);
    out << QStringLiteral("window / headless             %1\n").arg(w / h, 9, 'f', 2);
    return 0;
}

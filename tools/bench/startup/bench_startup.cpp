// Time from start to the first window, and the cost of opening the local database file.
// Runs on a copy of the program directory's empty database; prints figures.
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/Environment.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "forms/MainWindow.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

// Measures the time from creating the services to the first painted main window, then the mean
// cost of a connect, query and disconnect cycle, and last the peak memory. It works on a copied
// program directory, and the paths and the embedded engine are set up before any service exists.
// Services, application, data module and window are then created in that order, each relying on
// the ones before it.
int main(int argc, char** argv) {
    QElapsedTimer total;
    total.start();
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Data");
    QDir(dir.path()).mkpath("System");
    // `QFile::copy` does not create missing directories, which is why both are made first.
    QFile::copy(QStringLiteral(QN_APP_DIR "/Data/qn.fdb"), dir.filePath("Data/qn.fdb"));
    QFile::copy(QStringLiteral(QN_APP_DIR "/System/conn.ini"), dir.filePath("System/conn.ini"));
    QFile::copy(QStringLiteral(QN_APP_DIR "/System/install.ini"),
                dir.filePath("System/install.ini"));
    Environment::Initialize(dir.path());
    ProcessStartup::PrepareEmbeddedEngine(QStringLiteral(QN_APP_DIR "/Lib/firebird"));

    // Started after the copying and the engine setup, so the start-up figure leaves them out.
    QElapsedTimer clock;
    clock.start();
    AppServices api;
    services = &api;
    Application app(argc, argv);
    app.InstallTranslations();
    ProgramConnections dataModule;
    if (!dataModule.DataModuleCreate()) {
        return 1;
    }
    const qint64 beforeWindow = clock.nsecsElapsed();
    {
        // The inner block destroys the window before the connection is closed below.
        MainWindow window;
        window.showMaximized();
        // Runs the pending layout and paint events, so the time read next includes the first
        // paint.
        QCoreApplication::processEvents();
        const qint64 shown = clock.nsecsElapsed();
        QTextStream(stdout) << "start to first window (in process): " << shown / 1e6 << " ms"
                            << " (application and data module " << beforeWindow / 1e6 << " ms)\n";
    }

    // Closed first, so that the first round has to open the database just like the other rounds.
    connections->fbConn->Disconnect();
    const int rounds = 20;
    QElapsedTimer open;
    open.start();
    for (int i = 0; i < rounds; ++i) {
        connections->fbConn->Connect();
        services->RunSql(0, "select count(*) from aae", false);
        connections->fbConn->Disconnect();
    }
    QTextStream(stdout) << "open local database + first query + close: "
                        << open.nsecsElapsed() / 1e6 / rounds << " ms each (" << rounds
                        << " rounds)\n";

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QTextStream(stdout) << "peak memory: " << usage.ru_maxrss / 1024 << " MB\n";
    services = nullptr;
    return 0;
}

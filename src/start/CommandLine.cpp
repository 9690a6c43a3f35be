#include "start/CommandLine.h"

#include "app/AppServices.h"
#include "app/Application.h"
#include "app/BackupCommand.h"
#include "app/ErrorGuard.h"
#include "app/InstallSettings.h"
#include "app/PasswordSource.h"
#include "app/ProcessStartup.h"
#include "app/ProgramBackup.h"
#include "app/ProgramConnections.h"
#include "app/ProgramSetup.h"
#include "app/SetDatabaseCommand.h"
#include "db/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerDatabase.h"
#include "dga/DgaCsvCommand.h"
#include "export/XlsxCommand.h"
#include "forms/DatabaseClearing.h"
#include "forms/MainWindow.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/StopSignals.h"
#include "reports/FleetCommand.h"
#include "reports/ReportCommand.h"
#include "settings/SetServerCommand.h"
#include "start/ProgramOptions.h"
#include "sync/ImportCommand.h"
#include "sync/SyncCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {
QString programFile(char** argv) {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) {
        return self.canonicalFilePath();
    }
    return QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
}

// The commands that stop in order on SIGINT and SIGTERM: the window, --import and --sync.
bool readsStopSignals(const QString& command) {
    return command.isEmpty() || command == QLatin1String("import") ||
           command == QLatin1String("sync");
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}
}  // namespace

int CommandLine::Run(int argc, char** argv) {
    // A stop signal may come at any instant, also while the libraries load and the options are
    // read: the command leitor-ensaios held it before starting this program, and it stays held
    // until the command reads it (blocking here again covers a start without the launcher). The
    // other commands get the default handling back at once.
    StopSignals::BlockInThisProcess();
    StopSignals::ReleaseHangUp();
    ProgramOptions options;
    const bool valid = options.Parse(argumentsOf(argc, argv));
    const QString command = options.Command();
    if (!valid || !readsStopSignals(command)) {
        StopSignals::UnblockInThisProcess();
    }
    if (!valid) {
        QTextStream(stderr) << options.ErrorText() << '\n' << ProgramOptions::HelpHint << Qt::endl;
        return ProgramOptions::UsageError;
    }
    if (command == QLatin1String("help")) {
        QTextStream(stdout) << options.HelpText();
        return 0;
    }
    if (command == QLatin1String("manual-page")) {
        QTextStream(stdout) << ProgramOptions::ManualPage();
        return 0;
    }
    if (command == QLatin1String("version")) {
        QTextStream(stdout) << ProgramOptions::VersionText() << Qt::endl;
        return 0;
    }
    // Reading gas results from a file needs neither the program directory nor a database.
    if (command == QLatin1String("dga")) {
        QCoreApplication app(argc, argv);
        return DgaCsvCommand::Main(options.Parser().value(command));
    }
    try {
        ProcessStartup::PrepareSearchPath(programFile(argv));
    } catch (const AppError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const auto api = std::make_unique<AppServices>();
    services = api.get();
    // No schema upgrade starts without a copy of the database as it was.
    ProgramBackup::CopyBeforeEveryUpgrade();
    const int result = runInProgramDirectory(options, argc, argv);
    services = nullptr;
    return result;
}

// Each command gets the application object it needs. Where the stop signals are read, they were
// blocked at the start (see Run), before the application object and the database client start
// any thread.
int CommandLine::runInProgramDirectory(const ProgramOptions& options, int argc, char** argv) {
    const QString command = options.Command();
    const QCommandLineParser& parser = options.Parser();
    if (command.isEmpty()) {
        return runWindows(argc, argv);
    }
    if (command == QLatin1String("import")) {
        QCoreApplication app(argc, argv);
        return ImportCommand::Main(parser.value(command), DeliveryAlert::FromOptions(parser));
    }
    if (command == QLatin1String("sync")) {
        QCoreApplication app(argc, argv);
        return SyncCommand::Main(parser);
    }
    if (command == QLatin1String("pdf") || command == QLatin1String("frota")) {
        ReportCommand::PreferOffscreen();
        QApplication app(argc, argv);
        return command == QLatin1String("pdf") ? ReportCommand::Main(parser)
                                               : FleetCommand::Main(parser);
    }
    QCoreApplication app(argc, argv);
    if (command == QLatin1String("setup")) {
        return runSetup();
    }
    if (command == QLatin1String("create-database")) {
        return runCreateDatabase(parser.value(command));
    }
    if (command == QLatin1String("set-clearing-password")) {
        // "-": the password comes on the standard input, out of the process list.
        QString password = parser.value(command);
        if (PasswordSource::IsStandardInput(password) &&
            !PasswordSource::ReadFirstLine(password, password)) {
            return 1;
        }
        return DatabaseClearing::SetPasswordCommand(password);
    }
    if (command == QLatin1String("set-server")) {
        return SetServerCommand::Main(parser);
    }
    if (command == QLatin1String("set-database")) {
        return SetDatabaseCommand::Main(parser);
    }
    if (command == QLatin1String("backup")) {
        return BackupCommand::Backup(parser.value(command));
    }
    if (command == QLatin1String("restaurar")) {
        return BackupCommand::Restore(parser.value(command));
    }
    // The options allow no other command here.
    return XlsxCommand::Main(parser);
}

int CommandLine::runSetup() {
    try {
        for (const QString& line : ProgramSetup::Run()) {
            QTextStream(stdout) << "criado: " << line << Qt::endl;
        }
        QTextStream(stdout) << ProgramSetup::DataFolderLine() << Qt::endl;
        return 0;
    } catch (...) {
        QTextStream(stderr) << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return ErrorGuard::CurrentExceptionExitCode();
    }
}

int CommandLine::runCreateDatabase(const QString& fileName) {
    try {
        DatabaseCreator::Create(QFileInfo(fileName).absoluteFilePath(),
                                InstallSettings::DatabasePassword());
        return 0;
    } catch (...) {
        QTextStream(stderr) << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return 1;
    }
}

int CommandLine::OpenDatabaseForWindows() {
    try {
        connections->fbConn->Connect();
        return 0;
    } catch (...) {
        services->Out.Error(ErrorGuard::CurrentExceptionMessage());
        return ErrorGuard::CurrentExceptionExitCode();
    }
}

int CommandLine::runWindows(int argc, char** argv) {
    Application app(argc, argv);
    app.InstallTranslations();
    ProgramConnections dataModule;
    if (!dataModule.DataModuleCreate()) {
        return 1;
    }
    if (const int failure = OpenDatabaseForWindows(); failure != 0) {
        return failure;
    }
    MainWindow mainWindow;
    StopSignals stopSignals;
    int stoppedBy = 0;
    QTimer closing;
    closing.setInterval(100);
    // Closes every window as "Fechar" does; a window busy with an import stops it between two
    // lines and closes at a later turn.
    QObject::connect(&closing, &QTimer::timeout, &app, [&mainWindow, &stoppedBy] {
        QApplication::closeAllWindows();
        if (!mainWindow.isVisible()) {
            QCoreApplication::exit(StopSignals::ExitCode(stoppedBy));
        }
    });
    QObject::connect(&stopSignals, &StopSignals::Stopping, &app, [&](int signalNumber) {
        if (stoppedBy == 0) {
            stoppedBy = signalNumber;
            closing.start();
        }
    });
    mainWindow.showMaximized();
    const int exitCode = app.exec();
    return stoppedBy != 0 ? StopSignals::ExitCode(stoppedBy) : exitCode;
}

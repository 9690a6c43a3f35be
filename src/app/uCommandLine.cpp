#include "app/uCommandLine.h"

#include "app/TApplication.h"
#include "app/TErrorGuard.h"
#include "app/uAPI.h"
#include "app/uDM.h"
#include "app/uInstallSettings.h"
#include "app/uSetup.h"
#include "app/uStartup.h"
#include "db/uDatabaseCreator.h"
#include "db/uSchemaUpgrade.h"
#include "dga/TDgaCsvCommand.h"
#include "forms/uDatabaseClearing.h"
#include "forms/uMain.h"
#include "infra/TXlsxCommand.h"
#include "platform/EAppError.h"
#include "platform/TDbConnection.h"
#include "platform/TStopSignals.h"
#include "reports/TReportCommand.h"
#include "settings/TSetServerCommand.h"
#include "sync/TImportCommand.h"
#include "sync/TSyncCommand.h"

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

bool hasArgument(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0) {
            return true;
        }
    }
    return false;
}

// The commands that run without windows.
int printHelp() {
    QTextStream(stdout) << "uso: leitor-ensaios [comando]\n"
                        << "  (sem comando)  abre o programa\n"
                        << "  --setup  cria o que faltar no diretório do programa\n"
                        << "  --import ARQUIVO  importa um arquivo do laboratório\n"
                        << "  --set-clearing-password SENHA  troca a senha de limpeza\n"
                        << "  " << TXlsxCommand::Usage() << "\n"
                        << "      grava a planilha de uma lista de exportação, sem abri-la\n"
                        << "  " << TReportCommand::Usage() << "\n"
                        << "      grava em PDF o relatório que a janela imprimiria, sem abri-la\n";
    return 0;
}
}  // namespace

int TCommandLine::Run(int argc, char** argv) {
    // Reading gas results from a file needs neither the program directory nor a database.
    if (argc == 3 && qstrcmp(argv[1], "--dga") == 0) {
        QCoreApplication app(argc, argv);
        return TDgaCsvCommand::Main(QString::fromLocal8Bit(argv[2]));
    }
    try {
        TStartup::PrepareSearchPath(programFile(argv));
    } catch (const EAppError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const auto api = std::make_unique<TAPI>();
    Api = api.get();
    int result = 0;
    if (hasArgument(argc, argv, "--setup")) {
        QCoreApplication app(argc, argv);
        result = runSetup();
    } else if (argc == 3 && qstrcmp(argv[1], "--create-database") == 0) {
        QCoreApplication app(argc, argv);
        result = runCreateDatabase(QString::fromLocal8Bit(argv[2]));
    } else if (argc == 3 && qstrcmp(argv[1], "--set-clearing-password") == 0) {
        QCoreApplication app(argc, argv);
        result = TDatabaseClearing::SetPasswordCommand(QString::fromLocal8Bit(argv[2]));
    } else if (hasArgument(argc, argv, "--import")) {
        TStopSignals::BlockInThisProcess();
        result = TImportCommand::Main(argc, argv);
    } else if (hasArgument(argc, argv, "--sync")) {
        result = TSyncCommand::Main(argc, argv);
    } else if (hasArgument(argc, argv, "--set-server")) {
        result = TSetServerCommand::Main(argc, argv);
    } else if (hasArgument(argc, argv, "--xlsx")) {
        result = TXlsxCommand::Main(argc, argv);
    } else if (hasArgument(argc, argv, "--pdf")) {
        result = TReportCommand::Main(argc, argv);
    } else if (hasArgument(argc, argv, "--help")) {
        result = printHelp();
    } else {
        TStopSignals::BlockInThisProcess();
        result = runWindows(argc, argv);
    }
    Api = nullptr;
    return result;
}

int TCommandLine::runSetup() {
    try {
        for (const QString& line : TSetup::Run()) {
            QTextStream(stdout) << "criado: " << line << Qt::endl;
        }
        return 0;
    } catch (...) {
        QTextStream(stderr) << TErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return 1;
    }
}

int TCommandLine::runCreateDatabase(const QString& fileName) {
    try {
        TDatabaseCreator::Create(QFileInfo(fileName).absoluteFilePath(),
                                 TInstallSettings::DatabasePassword());
        return 0;
    } catch (...) {
        QTextStream(stderr) << TErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return 1;
    }
}

// A database file of a newer build ends the program before any window opens. Other failures to
// open the file are shown by the first query, as everywhere else.
bool TCommandLine::localDatabaseUsable() {
    try {
        dm->fbConn->Connect();
    } catch (const ESchemaTooNew& error) {
        Api->Out.Error(error.Message());
        return false;
    } catch (const EAppError&) {
    }
    return true;
}

int TCommandLine::runWindows(int argc, char** argv) {
    TApplication app(argc, argv);
    app.InstallTranslations();
    Tdm dataModule;
    if (!dataModule.DataModuleCreate() || !localDatabaseUsable()) {
        return 1;
    }
    TMain mainWindow;
    TStopSignals stopSignals;
    int stoppedBy = 0;
    QTimer closing;
    closing.setInterval(100);
    // Closes every window as "Fechar" does; a window busy with an import stops it between two
    // lines and closes at a later turn.
    QObject::connect(&closing, &QTimer::timeout, &app, [&mainWindow, &stoppedBy] {
        QApplication::closeAllWindows();
        if (!mainWindow.isVisible()) {
            QCoreApplication::exit(TStopSignals::ExitCode(stoppedBy));
        }
    });
    QObject::connect(&stopSignals, &TStopSignals::Stopping, &app, [&](int signalNumber) {
        if (stoppedBy == 0) {
            stoppedBy = signalNumber;
            closing.start();
        }
    });
    mainWindow.showMaximized();
    const int exitCode = app.exec();
    return stoppedBy != 0 ? TStopSignals::ExitCode(stoppedBy) : exitCode;
}

#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/ErrorGuard.h"
#include "app/InstallSettings.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "app/Scramble.h"
#include "browse/AnalysesManager.h"
#include "db/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "forms/MainWindow.h"
#include "platform/DatabaseConnection.h"
#include "platform/IniFile.h"
#include "platform/Query.h"
#include "platform/StatusBar.h"
#include "results/AnalysesManagerData.h"
#include "support/FirebirdServer.h"
#include "support/LabFile.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <utility>

// Several program directories (workstations) on one database of the Firebird server that ./test
// starts on 127.0.0.1: pointing a directory at it, creating and upgrading it with --setup, and
// imports and downloads of two workstations at the same time.
class TestSharedDatabase : public QObject {
    Q_OBJECT

private:
    QString m_host;
    int m_port = 0;
    QString m_dir;
    QString m_password;
    QTemporaryDir m_files;
    // A server of this test alone, killed and started again, and its two workstations.
    std::unique_ptr<QnTest::FirebirdServer> m_ownServer;
    std::pair<std::unique_ptr<QnTest::ProgramCopy>, std::unique_ptr<QnTest::ProgramCopy>>
        m_crashStations;

    // A database name on the test server that no other test uses.
    QString newDatabase(const QString& tag) const {
        return QStringLiteral("%1/%2:%3/%4-%5.fdb")
            .arg(m_host)
            .arg(m_port)
            .arg(m_dir, tag, QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    QString passwordFile() const { return m_files.filePath("senha-banco"); }

    // A workstation pointed at `database` and set up (which creates the database when missing),
    // with the server's password read from `passwords` (the test server's file by default).
    std::unique_ptr<QnTest::ProgramCopy> workstation(const QString& database,
                                                     const QString& passwords = {}) const {
        auto copy = std::make_unique<QnTest::ProgramCopy>();
        if (!copy->ok()) {
            return nullptr;
        }
        QString output;
        const QString file = passwords.isEmpty() ? passwordFile() : passwords;
        if (copy->run({"--set-database", database, "--db-password-file", file}, &output) != 0 ||
            copy->run({"--setup"}, &output) != 0) {
            qWarning() << output;
            return nullptr;
        }
        return copy;
    }

    // A connection of this process to a database of the server (of the test server unless
    // another server's password is given).
    std::unique_ptr<DatabaseConnection> open(const QString& database,
                                             const QString& password = {}) const {
        auto connection = std::make_unique<DatabaseConnection>(QUuid::createUuid().toString(),
                                                               QStringLiteral("firebird-2.5"));
        connection->SetDatabase(database);
        connection->SetUser(QStringLiteral("SYSDBA"));
        connection->SetPassword(password.isEmpty() ? m_password : password);
        return connection;
    }

    static QVariantList column(DatabaseConnection& connection, const QString& sql) {
        QSqlQuery query(connection.Handle());
        query.setForwardOnly(true);
        if (!query.exec(sql)) {
            qWarning() << query.lastError().text();
        }
        QVariantList values;
        while (query.next()) {
            values << query.value(0);
        }
        return values;
    }

    static int count(DatabaseConnection& connection, const QString& sql) {
        return column(connection, sql).value(0).toInt();
    }

    // Starts the program of a workstation without waiting for it.
    static void start(QProcess& process, const QnTest::ProgramCopy& copy,
                      const QStringList& arguments) {
        process.setProcessEnvironment(copy.environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(copy.program(), arguments);
    }

    static bool finishedWith(QProcess& process, int exitCode) {
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == exitCode;
    }

    // Every stored sample has its report, and each client's sample numbers are the expected ones.
    static void verifyWholeSamples(DatabaseConnection& connection) {
        QCOMPARE(count(connection,
                       "select count(*) from aac a where not exists (select 1 from "
                       "aan n where n.aac_amostra = a.aac_amostra) and not exists "
                       "(select 1 from aao o where o.aac_amostra = a.aac_amostra)"),
                 0);
    }

    // A laboratory file of `count` samples from `first`, each of its own transformer of client 41
    // with a chromatography and a physico-chemical report and three history rows: the same
    // sample number always carries the same rows, so two files may overlap.
    QString overlappingFile(const QString& name, int first, int count) {
        QnTest::LabFile file;
        file.client(41, QStringLiteral("Cliente Grande"), QStringLiteral("45.678.901/0001-41"));
        for (int number = first; number < first + count; ++number) {
            const QString serial = QStringLiteral("BT%1").arg(number, 6, 10, QLatin1Char('0'));
            file.sample(number, serial, 41, QStringLiteral("Cromatografia"))
                .chromatography(number, QStringLiteral("CR-%1").arg(number), QStringLiteral("9.1"),
                                1)
                .physicoChemical(number, QStringLiteral("FQ-%1").arg(number), QStringLiteral("12"));
            for (int control = 1; control <= 3; ++control) {
                file.history(serial, 41, number * 10 + control,
                             QStringLiteral("2020-0%1-15").arg(control));
            }
        }
        const QString written = file.write(m_files);
        const QString fileName = m_files.filePath(name);
        QFile::remove(fileName);
        return QFile::rename(written, fileName) ? fileName : QString();
    }

    // Every stored sample of an overlapping file with its equipment, both reports and the three
    // history rows of its transformer.
    static void verifyWholeOverlappingSamples(DatabaseConnection& connection) {
        QCOMPARE(count(connection,
                       "select count(*) from aac c where not exists (select 1 from aaa a where "
                       "a.aaa_serie = c.aaa_serie and a.aae_cli = c.aae_cli)"),
                 0);
        QCOMPARE(count(connection,
                       "select count(*) from aac c where not exists (select 1 from aan n where "
                       "n.aac_amostra = c.aac_amostra) or not exists (select 1 from aao o where "
                       "o.aac_amostra = c.aac_amostra)"),
                 0);
        QCOMPARE(count(connection,
                       "select count(*) from aac c where (select count(*) from aas h where "
                       "h.aaa_serie = c.aaa_serie and h.aae_cli = c.aae_cli) <> 3"),
                 0);
    }

    QnTest::FirebirdServer& ownServer() {
        if (!m_ownServer) {
            m_ownServer = std::make_unique<QnTest::FirebirdServer>();
        }
        return *m_ownServer;
    }

    // A workstation on a database of the test's own server, set up.
    std::unique_ptr<QnTest::ProgramCopy> stationOnOwnServer(const QString& database) {
        QFile file(m_files.filePath("senha-servidor-proprio"));
        if (!file.open(QIODevice::WriteOnly)) {
            return nullptr;
        }
        file.write(ownServer().password().toUtf8() + "\n");
        file.close();
        return workstation(database, file.fileName());
    }

    std::unique_ptr<DatabaseConnection> openOnOwnServer(const QString& database) const {
        return open(database, m_ownServer->password());
    }

    static QSet<int> storedSamples(DatabaseConnection& connection) {
        QSet<int> stored;
        for (const QVariant& sample : column(connection, "select aac_amostra from aac")) {
            stored.insert(sample.toInt());
        }
        return stored;
    }

    // The process has ended (it may have ended before being waited for).
    static bool ended(QProcess& process) {
        return process.state() == QProcess::NotRunning || process.waitForFinished(60000);
    }

    // Reads a running import's output until it has printed stored samples (or ended).
    static QByteArray outputUntilSamples(QProcess& import) {
        QByteArray output;
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() && !output.contains("  Amostra ") &&
               import.state() != QProcess::NotRunning) {
            import.waitForReadyRead(50);
            output += import.readAll();
        }
        return output;
    }

    // The sample numbers a station printed as stored ("  Amostra N: ...").
    static QSet<int> printedSamples(const QByteArray& output) {
        static const QRegularExpression line(QStringLiteral("^  Amostra (\\d+): "),
                                             QRegularExpression::MultilineOption);
        QSet<int> samples;
        auto matches = line.globalMatch(QString::fromUtf8(output));
        while (matches.hasNext()) {
            samples.insert(matches.next().captured(1).toInt());
        }
        return samples;
    }

    static QString sampleList(const QSet<int>& samples) {
        QList<int> sorted = samples.values();
        std::sort(sorted.begin(), sorted.end());
        QStringList numbers;
        for (int sample : sorted) {
            numbers << QString::number(sample);
        }
        return numbers.join(QLatin1Char(' '));
    }

    QString laboratoryFile(const QString& name, int samples) {
        const QString fileName = m_files.filePath(name);
        return QnTest::WriteLaboratoryFile(fileName, samples) > 0 ? fileName : QString();
    }

private slots:
    void initTestCase() {
        m_host = qEnvironmentVariable("QN_TEST_FB_HOST");
        m_port = qEnvironmentVariableIntValue("QN_TEST_FB_PORT");
        m_dir = qEnvironmentVariable("QN_TEST_FB_DIR");
        m_password = qEnvironmentVariable("QN_TEST_FB_PASSWORD");
        if (m_host.isEmpty()) {
            QSKIP("no Firebird test server (./test starts one: QN_TEST_FB_*)");
        }
        QFile file(passwordFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_password.toUtf8() + "\n");
        file.close();
        // This process opens the server's databases with the program's own client settings.
        QnTest::InitEngine();
    }

    void setDatabaseWritesTheInstallation_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("expectedUser");
        QTest::addColumn<QString>("status");
        QTest::newRow("host, port and user") << "srv-lab/3051:/srv/quenara/qn.fdb"
                                             << "QUENARA"
                                             << "3051"
                                             << "QUENARA"
                                             << "Banco: servidor srv-lab/3051:/srv/quenara/qn.fdb";
        QTest::newRow("default port and user")
            << "10.0.0.5:/dados/qn.fdb" << QString() << QString() << "SYSDBA"
            << "Banco: servidor 10.0.0.5:/dados/qn.fdb";
    }

    // The server goes into System/install.ini with the password scrambled; "local" goes back.
    void setDatabaseWritesTheInstallation() {
        QFETCH(QString, value);
        QFETCH(QString, user);
        QFETCH(QString, port);
        QFETCH(QString, expectedUser);
        QFETCH(QString, status);
        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        QStringList arguments{"--set-database", value, "--db-password-file", passwordFile()};
        if (!user.isEmpty()) {
            arguments << "--db-user" << user;
        }
        QString output;
        QCOMPARE(copy.run(arguments, &output), 0);
        QCOMPARE(output.trimmed(), status);

        const IniFile ini(copy.file("System/install.ini"));
        QCOMPARE(ini.ReadString("SharedDatabase", "HOSTNAME", ""),
                 value.section(QRegularExpression("[/:]"), 0, 0));
        QCOMPARE(ini.ReadString("SharedDatabase", "PORT", ""), port);
        QCOMPARE(ini.ReadString("SharedDatabase", "DATABASE", ""), value.section(':', 1));
        QCOMPARE(ini.ReadString("SharedDatabase", "USER_NAME", ""), expectedUser);
        const QString stored = ini.ReadString("SharedDatabase", "PASSWORD", "");
        QVERIFY(stored != m_password);
        QCOMPARE(XorScramble(stored), m_password);

        QCOMPARE(copy.run({"--set-database", "local"}, &output), 0);
        QCOMPARE(output.trimmed(), QStringLiteral("Banco: local (Data/qn.fdb)"));
        QCOMPARE(
            IniFile(copy.file("System/install.ini")).ReadString("SharedDatabase", "HOSTNAME", ""),
            QString());
    }

    void setDatabaseRefusesWhatIsNoDatabase_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no path") << "servidor"
                                 << "Banco de dados inválido: \"servidor\".";
        QTest::newRow("no host") << ":/dados/qn.fdb"
                                 << "Banco de dados inválido: \":/dados/qn.fdb\".";
        QTest::newRow("port out of range")
            << "servidor/70000:/dados/qn.fdb"
            << "Porta inválida em \"servidor/70000:/dados/qn.fdb\": use um número de 1 a 65535.";
    }

    void setDatabaseRefusesWhatIsNoDatabase() {
        QFETCH(QString, value);
        QFETCH(QString, message);
        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        QString output;
        QCOMPARE(copy.run({"--set-database", value}, &output), 2);
        QVERIFY2(output.contains(message), qPrintable(output));
        QVERIFY(!QFile::exists(copy.file("System/install.ini")));
    }

    // --setup creates the missing database on the server (never Data/qn.fdb) at the current
    // schema, with staging tables private to each connection; a second --setup changes nothing.
    void setupCreatesTheServerDatabase() {
        const QString database = newDatabase("criado");
        auto copy = std::make_unique<QnTest::ProgramCopy>();
        QVERIFY(copy->ok());
        QString output;
        QCOMPARE(copy->run({"--set-database", database, "--db-password-file", passwordFile()}), 0);
        QCOMPARE(copy->run({"--setup"}, &output), 0);
        QVERIFY2(output.contains("criado: " + database), qPrintable(output));
        QVERIFY(!QFile::exists(copy->file("Data/qn.fdb")));
        QCOMPARE(copy->run({"--setup"}, &output), 0);
        QVERIFY2(!output.contains("criado: " + database), qPrintable(output));

        auto connection = open(database);
        QCOMPARE(SchemaUpgrade::VersionOf(*connection), SchemaUpgrade::CurrentVersion);
        QCOMPARE(count(*connection,
                       "select count(*) from rdb$relations where "
                       "rdb$relation_type = 4 and rdb$system_flag = 0"),
                 int(SchemaUpgrade::StagingTables().size()));
    }

    // The main window of a workstation on the server database says so in its status bar, and
    // its queries read that database.
    void windowShowsTheServerDatabase() {
        const QString database = newDatabase("janela");
        auto copy = workstation(database);
        QVERIFY(copy);
        QnTest::ProgramDir dir;
        DatabaseLocation location;
        QString error;
        QVERIFY(location.Parse(database, &error));
        location.User = QStringLiteral("SYSDBA");
        location.Password = m_password;
        InstallSettings::SetDatabaseLocation(location);
        QVERIFY(dir.createDataModule());
        QnTest::BoxRecorder boxes;
        {
            MainWindow main;
            main.show();
            QTRY_VERIFY(main.FirstShowDone());
            QCOMPARE(main.StatusBar1->PanelText(4), "Banco: servidor " + database);
            QVERIFY(connections->fbConn->Connected());
            QCOMPARE(connections->fbConn->HostName(), m_host);
        }
        QVERIFY(boxes.boxes.isEmpty());
    }

    // A server database of an earlier build is brought up to date by --setup.
    void setupUpgradesTheServerDatabase() {
        const QString database = newDatabase("antigo");
        QFile schema(QStringLiteral(QN_TEST_FIXTURES_DIR "/db/schema-v2.sql"));
        QVERIFY(schema.open(QIODevice::ReadOnly));
        DatabaseCreator::CreateFromSchema(database, m_password,
                                          QString::fromUtf8(schema.readAll()));
        auto copy = workstation(database);
        QVERIFY(copy);
        auto connection = open(database);
        QCOMPARE(SchemaUpgrade::VersionOf(*connection), SchemaUpgrade::CurrentVersion);
    }

    // Nothing listens at the port: a Portuguese message and exit code 4, at once.
    // The analyses manager stays open while its database server is stopped and started again:
    // the action that meets the stopped server says so in Portuguese (and so does the main
    // window), and the first action after the restart reads again and says the server is back.
    void managerSurvivesTheServerRestart() {
        QnTest::FirebirdServer server;
        QVERIFY2(server.ok(), "the test's own Firebird server did not start");
        const QString database = server.database("reinicio");
        auto copy = workstation(database);
        QVERIFY(copy);
        QString output;
        QCOMPARE(copy->run({"--import", laboratoryFile("reinicio.sql", 12)}, &output), 0);

        QnTest::ProgramDir dir;
        DatabaseLocation location;
        QString error;
        QVERIFY(location.Parse(database, &error));
        location.User = QStringLiteral("SYSDBA");
        location.Password = m_password;
        InstallSettings::SetDatabaseLocation(location);
        QVERIFY(dir.createDataModule());
        QnTest::BoxRecorder boxes;
        MainWindow main;
        main.show();
        QTRY_VERIFY(main.FirstShowDone());
        services->Info.Activate(41, QStringLiteral("Cliente Grande"), QString());
        QPointer<AnalysesManager> manager = new AnalysesManager;
        manager->show();
        manager->Data()->ChangeInterval(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                        QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
        manager->Data()->ApplyDateFilter();
        const auto choose = [&manager](const char* serial) {
            return ErrorGuard::Run([&manager, serial] {
                QVERIFY(manager->IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serial, false));
            });
        };
        QVERIFY(choose("EQ-0001"));
        QCOMPARE(manager->Croma->RecordCount(), 10);
        QVERIFY(boxes.boxes.isEmpty());

        server.kill();
        const QString away =
            QStringLiteral("O servidor do banco não responde (127.0.0.1/%1). Tentando de novo...")
                .arg(server.port());
        QVERIFY(!choose("EQ-0002"));
        QCOMPARE(boxes.texts(), QStringList{away});
        QCOMPARE(main.StatusBar1->PanelText(4), away);

        QVERIFY(server.start());
        QVERIFY(choose("EQ-0001"));
        QCOMPARE(manager->Croma->RecordCount(), 10);
        QVERIFY(choose("EQ-0002"));
        QCOMPARE(manager->Croma->RecordCount(), 2);
        QCOMPARE(boxes.texts(), QStringList{away});
        QCOMPARE(main.StatusBar1->PanelText(4),
                 QStringLiteral("O servidor do banco voltou a responder (127.0.0.1/%1).")
                     .arg(server.port()));
        delete manager;
    }

    // Every command that needs the database ends with 4 and says so when its server does not
    // answer.
    void commandsReportAServerThatDoesNotAnswer_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--setup") << QStringList{"--setup"};
        QTest::newRow("--frota") << QStringList{"--frota", "--cliente", "7", "--saida", "f.csv"};
        QTest::newRow("--pdf") << QStringList{"--pdf", "equipamentos", "--cliente",
                                              "7",     "--saida",      "e.pdf"};
        QTest::newRow("--xlsx") << QStringList{"--xlsx", "equipamentos", "--cliente",
                                               "7",      "--saida",      "e.xlsx"};
        QTest::newRow("--import") << QStringList{"--import", "lote.sql"};
        QTest::newRow("--sync") << QStringList{"--sync",         "--codigo", "101",    "--cnpj",
                                               "12345678000199", "--senha",  "quenara"};
    }

    void commandsReportAServerThatDoesNotAnswer() {
        QFETCH(QStringList, arguments);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        const QString database = QStringLiteral("127.0.0.1/%1:/srv/quenara/qn.fdb").arg(port);
        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        QCOMPARE(copy.run({"--set-database", database}), 0);
        ConnectionSettingsFile::WriteDefaults(copy.file("System/conn.ini"));
        QVERIFY(QnTest::WriteLaboratoryFile(copy.file("lote.sql"), 2) > 0);
        for (QString& argument : arguments) {
            if (argument.contains('.')) {
                argument = copy.file(argument);
            }
        }
        QString output;
        QCOMPARE(copy.run(arguments, &output), 4);
        QVERIFY2(output.contains(QStringLiteral("Não foi possível abrir o banco de dados no "
                                                "servidor %1: o servidor não respondeu ou recusou "
                                                "a conexão.")
                                     .arg(database)),
                 qPrintable(output));
    }

    // A path the server cannot use: --setup says in Portuguese what failed, where, and what to
    // do, never the engine's English. The test server allows databases only in its db folder.
    void setupExplainsAPathTheServerCannotUse_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("outside the allowed folders")
            << "/etc/probe.fdb"
            << "o servidor não aceita bancos de dados em /etc/probe.fdb. Ele só abre e cria "
               "bancos nas pastas que a configuração DatabaseAccess do arquivo firebird.conf, no "
               "servidor, permite.";
        QTest::newRow("folder missing on the server")
            << "%1/nao-existe/qn.fdb"
            << "a pasta %1/nao-existe não existe no servidor, e o banco %1/nao-existe/qn.fdb "
               "não pôde ser criado. Crie a pasta no servidor";
    }

    void setupExplainsAPathTheServerCannotUse() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        const QString database =
            QStringLiteral("%1/%2:%3").arg(m_host).arg(m_port).arg(path.arg(m_dir));
        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        QCOMPARE(copy.run({"--set-database", database, "--db-password-file", passwordFile()}), 0);
        QString output;
        QCOMPARE(copy.run({"--setup"}, &output), 1);
        QVERIFY2(output.contains("Não foi possível abrir o banco de dados no servidor " + database +
                                 ": " + message.arg(m_dir)),
                 qPrintable(output));
        for (const char* english :
             {"not allowed", "IProvider", "I/O error", "O_CREAT", "No such file"}) {
            QVERIFY2(!output.contains(QLatin1String(english)), qPrintable(output));
        }
    }

    // Two workstations import overlapping files at the same time: every sample once, whole, with
    // one equipment row per serial and one fluid, type, client and technician.
    void overlappingImportsStoreEachSampleOnce() {
        const QString database = newDatabase("importacoes");
        auto first = workstation(database);
        auto second = workstation(database);
        QVERIFY(first && second);
        const QString small = laboratoryFile("menor.sql", 300);
        const QString large = laboratoryFile("maior.sql", 500);
        QProcess one;
        QProcess two;
        start(one, *first, {"--import", small});
        start(two, *second, {"--import", large});
        QVERIFY2(finishedWith(one, 0), one.readAll().constData());
        QVERIFY2(finishedWith(two, 0), two.readAll().constData());

        auto connection = open(database);
        QCOMPARE(count(*connection, "select count(*) from aac"), 500);
        QCOMPARE(count(*connection, "select count(distinct aac_amostra) from aac"), 500);
        QCOMPARE(count(*connection, "select min(aac_amostra) from aac"), 50001);
        QCOMPARE(count(*connection, "select max(aac_amostra) from aac"), 50500);
        QCOMPARE(count(*connection, "select count(*) from aan"), 500);
        QCOMPARE(count(*connection,
                       "select count(*) from aan where aan_relatorio = 'CR-' || "
                       "aac_amostra and aan_hidrogenio = 12.4"),
                 500);
        QCOMPARE(count(*connection, "select count(*) from aaa"), 50);
        QCOMPARE(count(*connection, "select count(*) from aad"), 1);
        QCOMPARE(count(*connection, "select count(*) from aab"), 1);
        QCOMPARE(count(*connection, "select count(*) from aae"), 1);
        QCOMPARE(count(*connection, "select count(*) from aat"), 1);
        verifyWholeSamples(*connection);
    }

    // A workstation reading while another imports sees whole samples only, more of them over
    // time, and finally all.
    void readerSeesWholeSamplesWhileAnotherWrites() {
        const QString database = newDatabase("leitura");
        auto writer = workstation(database);
        QVERIFY(writer);
        const QString file = laboratoryFile("leitura.sql", 800);
        auto connection = open(database);
        QProcess import;
        start(import, *writer, {"--import", file});
        int previous = 0;
        QList<int> seen;
        while (!import.waitForFinished(50)) {
            const int stored = count(*connection, "select count(*) from aac");
            QVERIFY(stored >= previous);
            previous = stored;
            seen << stored;
            verifyWholeSamples(*connection);
        }
        QCOMPARE(import.exitCode(), 0);
        QCOMPARE(count(*connection, "select count(*) from aac"), 800);
        QCOMPARE(count(*connection, "select count(*) from aan"), 800);
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [](int n) { return n > 0 && n < 800; }),
                 "the reader never saw the import under way");
    }

    // The server dies (SIGKILL) while two workstations import overlapping files, and runs again:
    // every stored sample is whole (equipment, reports, history), and every sample a station
    // printed as stored is in the database. Each row is one more kill on the same database, over
    // what the earlier kills left, with sample numbers of its own (a sample stored by an earlier
    // row would hide one that this row lost). The kill comes once the stations together have
    // printed the row's number of samples, and then at a different point of their next batch
    // (a batch is committed about every 0.2 s): while samples are written, and while a commit
    // is under way.
    void killedServerLeavesWholeSamples_data() {
        QTest::addColumn<int>("firstSample");
        QTest::addColumn<int>("printedBeforeKill");
        QTest::addColumn<int>("thenMs");
        QTest::newRow("kill 1: at the first samples") << 200001 << 1 << 0;
        QTest::newRow("kill 2: a quarter in") << 210001 << 200 << 190;
        QTest::newRow("kill 3: in the middle") << 220001 << 450 << 70;
        QTest::newRow("kill 4: near the end") << 230001 << 700 << 140;
        QTest::newRow("kill 5: a third in") << 240001 << 300 << 210;
        // A longer run by hand: QN_MORE_SERVER_KILLS=N adds N kills at other points.
        for (int i = 0; i < qEnvironmentVariableIntValue("QN_MORE_SERVER_KILLS"); ++i) {
            QTest::addRow("more %d", i + 1)
                << 300001 + 1000 * i << 1 + (i * 97) % 800 << (i * 37) % 230;
        }
    }

    void killedServerLeavesWholeSamples() {
        QFETCH(int, firstSample);
        QFETCH(int, printedBeforeKill);
        QFETCH(int, thenMs);
        QnTest::FirebirdServer& server = ownServer();
        if (!server.error().isEmpty()) {
            QSKIP(qPrintable(server.error()));
        }
        const QString database = server.database(QStringLiteral("quedas"));
        std::unique_ptr<QnTest::ProgramCopy>& first = m_crashStations.first;
        std::unique_ptr<QnTest::ProgramCopy>& second = m_crashStations.second;
        if (!first) {
            first = stationOnOwnServer(database);
            second = stationOnOwnServer(database);
        }
        QVERIFY(first && second);
        const QString one = overlappingFile("queda-1.sql", firstSample, 600);
        const QString two = overlappingFile("queda-2.sql", firstSample + 300, 600);
        QVERIFY(!one.isEmpty() && !two.isEmpty());
        QProcess importOne;
        QProcess importTwo;
        start(importOne, *first, {"--import", one});
        start(importTwo, *second, {"--import", two});
        QByteArray outputOne;
        QByteArray outputTwo;
        const QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired() &&
               (printedSamples(outputOne) | printedSamples(outputTwo)).size() < printedBeforeKill &&
               (importOne.state() != QProcess::NotRunning ||
                importTwo.state() != QProcess::NotRunning)) {
            importOne.waitForReadyRead(20);
            importTwo.waitForReadyRead(20);
            outputOne += importOne.readAll();
            outputTwo += importTwo.readAll();
        }
        QThread::msleep(static_cast<unsigned long>(thenMs));
        server.kill();
        QVERIFY(ended(importOne) && ended(importTwo));
        outputOne += importOne.readAll();
        outputTwo += importTwo.readAll();
        QVERIFY(server.start());

        auto connection = openOnOwnServer(database);
        verifyWholeOverlappingSamples(*connection);
        const QSet<int> stored = storedSamples(*connection);
        const QSet<int> printed = printedSamples(outputOne) | printedSamples(outputTwo);
        QVERIFY2(stored.contains(printed),
                 qPrintable(QStringLiteral("printed as stored but not in the database: %1 of %2 "
                                           "(%3)\n--- first station:\n%4\n--- second station:\n%5")
                                .arg((printed - stored).size())
                                .arg(printed.size())
                                .arg(sampleList(printed - stored),
                                     QString::fromUtf8(outputOne.right(1500)),
                                     QString::fromUtf8(outputTwo.right(1500)))));
    }

    // An import cut by its server stopping: the digest names what the committed samples stored,
    // under the line that says the delivery did not complete, and --alerta mails it.
    void cutImportDigestsAndMailsWhatWasStored() {
        const QnTest::SmtpServer smtp = QnTest::SmtpServer::fromEnvironment();
        if (smtp.host.isEmpty()) {
            QSKIP("no test SMTP server (./test starts one)");
        }
        QnTest::FirebirdServer& server = ownServer();
        if (!server.error().isEmpty()) {
            QSKIP(qPrintable(server.error()));
        }
        const QString database = server.database(QStringLiteral("corte"));
        auto station = stationOnOwnServer(database);
        QVERIFY(station);
        IniFile conn(station->file("System/conn.ini"));
        conn.WriteString("MailServer", "HOST", XorScramble(smtp.host));
        conn.WriteString("MailServer", "PORT", XorScramble(QString::number(smtp.port)));
        conn.WriteString("MailServer", "USER_NAME", XorScramble(smtp.user));
        conn.WriteString("MailServer", "PASSWORD", XorScramble(smtp.password));
        conn.WriteString("MailServer", "EMAIL", XorScramble("lab@quenara.example"));
        // The test server offers no STARTTLS.
        conn.WriteString("MailServer", "ALLOW_UNENCRYPTED", XorScramble("1"));
        const QString address =
            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@cliente.example");
        const QString file = overlappingFile("corte.sql", 300001, 800);
        QProcess import;
        import.setProcessEnvironment(station->environment());
        import.start(station->program(), {"--import", file, "--alerta", address});
        QByteArray output = outputUntilSamples(import);
        QTest::qWait(300);
        server.kill();
        QVERIFY(ended(import));
        output += import.readAllStandardOutput();
        QVERIFY(server.start());
        // The server that went away is named in Portuguese, with the exit code of a database
        // server that does not answer.
        const QString errors = QString::fromUtf8(import.readAllStandardError());
        QCOMPARE(import.exitCode(), 4);
        QVERIFY2(errors.contains(QStringLiteral("O servidor do banco não responde (127.0.0.1/%1).")
                                     .arg(server.port())),
                 qPrintable(errors));
        for (const char* english :
             {"Error reading", "Error writing", "connection shutdown", "Unable to complete"}) {
            QVERIFY2(!errors.contains(QLatin1String(english)), qPrintable(errors));
        }

        const QSet<int> printed = printedSamples(output);
        auto connection = openOnOwnServer(database);
        QVERIFY(storedSamples(*connection).contains(printed));
        QVERIFY(!printed.isEmpty() && printed.size() < 800);
        QList<int> samples = printed.values();
        std::sort(samples.begin(), samples.end());
        QStringList digest{
            QStringLiteral("A entrega não foi concluída; abaixo, só o que ficou "
                           "gravado antes da interrupção.")};
        for (int sample : samples) {
            digest << QStringLiteral("Novos resultados: BT%1: CR-%2, FQ-%2")
                          .arg(sample, 6, 10, QLatin1Char('0'))
                          .arg(sample);
        }
        const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("Processamento não concluído.")));
        const qsizetype heading = lines.indexOf(QStringLiteral("Resumo:"));
        QVERIFY2(heading > 0, output.constData());
        QCOMPARE(lines.mid(heading + 1, digest.size()), digest);

        QTRY_COMPARE_WITH_TIMEOUT(smtp.messagesTo(address).size(), 1, 20000);
        const QByteArray message = smtp.messagesTo(address).first();
        QCOMPARE(QnTest::MessageHeader(message, "Subject"),
                 QStringLiteral("Leitor de Ensaios: entrega não concluída — cliente 41"));
        QCOMPARE(QnTest::MessageBodyLines(message).mid(0, digest.size()), digest);
    }

    // A download from the laboratory's server on one workstation while another imports a file:
    // both deliveries are stored whole, each sample once.
    void importAndDownloadAtTheSameTime() {
        QnTest::LabDatabase lab;
        if (!lab.available()) {
            QSKIP(qPrintable(lab.error()));
        }
        const QString database = newDatabase("download");
        auto importing = workstation(database);
        auto downloading = workstation(database);
        QVERIFY(importing && downloading);
        const QnTest::PgServer pg = QnTest::PgServer::fromEnvironment();
        IniFile conn(downloading->file("System/conn.ini"));
        conn.WriteString("SourceServer", "HOSTNAME", XorScramble(pg.host));
        conn.WriteString("SourceServer", "PORT", XorScramble(QString::number(pg.port)));
        conn.WriteString("SourceServer", "DATABASE", XorScramble(lab.name()));
        conn.WriteString("SourceServer", "USER_NAME", XorScramble(pg.user));
        const QVariantList released = lab.column(
            "select distinct a.numeroid from tb_entrada_amostra a where a.clienteid = 101 and "
            "(exists (select 1 from tb_relatorio_cromatografia b where b.amostra = a.numeroid and "
            "b.disponivel = 1 and b.last_download is null) or exists (select 1 from "
            "tb_relatorio_fisico_quimico b where b.numeroamostra = a.numeroid and b.disponivel = "
            "1 and b.last_download is null)) order by 1");
        QVERIFY(!released.isEmpty());

        const QString file = laboratoryFile("durante-download.sql", 400);
        QProcess import;
        QProcess download;
        start(import, *importing, {"--import", file});
        start(download, *downloading,
              {"--sync", "--codigo", "101", "--cnpj", "12345678000199", "--senha", "quenara"});
        QVERIFY2(finishedWith(download, 0), download.readAll().constData());
        QVERIFY2(finishedWith(import, 0), import.readAll().constData());

        auto connection = open(database);
        QCOMPARE(column(*connection, "select aac_amostra from aac where aae_cli = 101 order by 1"),
                 released);
        QCOMPARE(count(*connection, "select count(*) from aac where aae_cli = 41"), 400);
        QCOMPARE(count(*connection,
                       "select count(*) from aan n join aac a on a.aac_amostra = "
                       "n.aac_amostra where a.aae_cli = 41"),
                 400);
        QCOMPARE(count(*connection, "select count(*) from aae"), 2);
        verifyWholeSamples(*connection);
    }
};

QTEST_MAIN(TestSharedDatabase)
#include "tst_shareddatabase.moc"

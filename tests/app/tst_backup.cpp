#include "app/Environment.h"
#include "app/ProcessStartup.h"
#include "db/DatabaseBackup.h"
#include "platform/DatabaseConnection.h"
#include "support/ProgramFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <ibase.h>

#include <memory>

// --backup and --restaurar of the real program on a real database: a backup restores the rows it
// was taken with, also when it was taken during an import of another process; a damaged or
// foreign file, or a database another connection holds, changes nothing. The local database and
// the shared one on the test Firebird server.
class TestBackup : public QObject {
    Q_OBJECT

private:
    using Rows = QMap<QString, int>;
    using Run = QnTest::ProgramRun;

    QTemporaryDir m_dir;
    QTemporaryDir m_files;

    QString program() const { return m_dir.filePath("leitor-ensaios"); }
    QString database() const { return m_dir.filePath("Data/qn.fdb"); }
    QString sampleFile() const {
        return QStringLiteral(QN_SOURCE_DIR) + "/tools/sample-data/amostras-exemplo.sql";
    }

    Run run(const QStringList& arguments) const {
        QProcess process;
        process.start(program(), arguments);
        return QnTest::WaitForEnd(process);
    }

    static std::unique_ptr<DatabaseConnection> open(const QString& host, int port,
                                                    const QString& path, const QString& password) {
        auto connection = std::make_unique<DatabaseConnection>(
            QUuid::createUuid().toString(QUuid::WithoutBraces), "firebird-2.5");
        connection->SetHostName(host);
        connection->SetPort(port);
        connection->SetDatabase(path);
        connection->SetUser("SYSDBA");
        connection->SetPassword(password);
        connection->Connect();
        return connection;
    }

    // The rows of each result table, as the database holds them.
    static Rows rowsOf(DatabaseConnection& connection) {
        Rows rows;
        for (const char* table : {"aaa", "aac", "aad", "aan", "aao", "aas"}) {
            QSqlQuery query(connection.Handle());
            if (query.exec(QStringLiteral("select count(*) from %1").arg(table)) && query.next()) {
                rows[table] = query.value(0).toInt();
            }
        }
        return rows;
    }
    static Rows rowsOfFile(const QString& file) {
        auto connection = open({}, 0, file, "masterkey");
        const Rows rows = rowsOf(*connection);
        connection->Disconnect();
        return rows;
    }

    // The counts a restore printed ("  aac: 227").
    static Rows printedRows(const QString& output) {
        Rows rows;
        const QRegularExpression line(QStringLiteral("^  (\\w+): (\\d+)$"),
                                      QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(output); match.hasNext();) {
            const auto found = match.next();
            rows[found.captured(1)] = found.captured(2).toInt();
        }
        return rows;
    }

    static void requireSame(const Rows& expected, const Rows& printed) {
        for (auto table = expected.begin(); table != expected.end(); ++table) {
            QCOMPARE(printed.value(table.key(), -1), table.value());
        }
    }

    QString laboratoryFile(const QString& name, int samples) const {
        const QString fileName = m_files.filePath(name);
        return QnTest::WriteLaboratoryFile(fileName, samples) > 0 ? fileName : QString();
    }

    // A Firebird database of someone else's: one table of its own.
    static void createForeignDatabase(const QString& path) {
        ISC_STATUS_ARRAY status = {};
        isc_db_handle db = 0;
        isc_tr_handle transaction = 0;
        const QByteArray create =
            "CREATE DATABASE '" + path.toUtf8() + "' USER 'SYSDBA' PASSWORD 'masterkey'";
        QVERIFY(isc_dsql_execute_immediate(status, &db, &transaction, 0, create.constData(), 3,
                                           nullptr) == 0);
        QVERIFY(isc_start_transaction(status, &transaction, 1, &db, 0, nullptr) == 0);
        QVERIFY(isc_dsql_execute_immediate(status, &db, &transaction, 0,
                                           "create table notas (texto varchar(20))", 3,
                                           nullptr) == 0);
        QVERIFY(isc_commit_transaction(status, &transaction) == 0);
        isc_detach_database(status, &db);
    }

private slots:
    void initTestCase() {
        QVERIFY(QnTest::CopyProgramInto(m_dir.path()));
        QCOMPARE(run({"--setup"}).code, 0);
        QCOMPARE(run({"--import", sampleFile()}).code, 0);
        // This process opens the program's files with the program's engine settings and locks.
        Environment::Initialize(m_dir.path());
        ProcessStartup::PrepareEmbeddedEngine(Environment::LibDir() + "firebird");
    }

    // The rows of the backup come back; the replaced database is kept beside it.
    void restoreBringsBackTheRowsOfTheBackup() {
        const Rows before = rowsOfFile(database());
        QCOMPARE(before.value("aac"), 227);
        const QString backup = m_files.filePath("antes.fbk");
        const Run taken = run({"--backup", backup});
        QCOMPARE(taken.code, 0);
        QCOMPARE(taken.out, QStringLiteral("Cópia de segurança do banco de dados %1 gravada em %2 "
                                           "(%3 bytes).\n")
                                .arg(database(), backup)
                                .arg(QFileInfo(backup).size()));
        QCOMPARE(QFileInfo(backup).permissions() & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        QCOMPARE(run({"--import", laboratoryFile("mais.sql", 20)}).code, 0);
        const Rows later = rowsOfFile(database());
        QCOMPARE(later.value("aac"), 247);

        const Run restored = run({"--restaurar", backup});
        QVERIFY2(restored.code == 0, qPrintable(restored.err));
        QVERIFY2(restored.out.contains("Versão do esquema: 4\n"), qPrintable(restored.out));
        requireSame(before, printedRows(restored.out));
        QVERIFY(restored.out.contains(
            QStringLiteral("O banco substituído ficou em %1.anterior.").arg(database())));
        QCOMPARE(rowsOfFile(database()), before);
        QCOMPARE(rowsOfFile(database() + ".anterior"), later);
        QVERIFY(!QFile::exists(database() + ".restaurando"));
    }

    // A backup taken while another program imports holds whole samples only: each with its
    // chromatography, as the import's batches committed them.
    void backupDuringAnImportInAnotherProcess() {
        const QString lines = laboratoryFile("grande.sql", 3000);
        QProcess import;
        import.start(program(), {"--import", lines});
        QVERIFY(import.waitForStarted());
        QByteArray progress;
        while (!progress.contains("Amostra 5") && import.state() == QProcess::Running) {
            import.waitForReadyRead(1000);
            progress += import.readAllStandardOutput();
        }
        const QString backup = m_files.filePath("durante.fbk");
        const Run taken = run({"--backup", backup});
        const bool importStillRan = import.state() == QProcess::Running;
        QVERIFY(import.waitForFinished(300000));
        QCOMPARE(taken.code, 0);
        if (!importStillRan) {
            qWarning("the import ended before the backup did: the backup holds all of it");
        }

        const Rows whole = rowsOfFile(database());
        const Run restored = run({"--restaurar", backup});
        QVERIFY2(restored.code == 0, qPrintable(restored.err));
        const Rows printed = printedRows(restored.out);
        auto connection = open({}, 0, database(), "masterkey");
        QSqlQuery orphans(connection->Handle());
        QVERIFY(
            orphans.exec("select count(*) from aac where aac_amostra >= 50001 and not exists "
                         "(select 1 from aan where aan.aac_amostra = aac.aac_amostra)"));
        QVERIFY(orphans.next());
        QCOMPARE(orphans.value(0).toInt(), 0);
        orphans.clear();
        const Rows restoredRows = rowsOf(*connection);
        connection->Disconnect();
        requireSame(restoredRows, printed);
        QVERIFY(restoredRows.value("aac") <= whole.value("aac"));
        QCOMPARE(restoredRows.value("aan") - restoredRows.value("aac"),
                 whole.value("aan") - whole.value("aac"));
    }

    void damagedOrForeignBackupChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated") << "truncated"
                                   << "o arquivo está incompleto ou danificado (";
        QTest::newRow("not a backup") << "text"
                                      << "o arquivo não é uma cópia de segurança do "
                                         "Firebird (";
        QTest::newRow("another database")
            << "foreign"
            << "o arquivo é uma cópia de segurança de outro banco de dados, não do banco do "
               "Leitor de Ensaios";
    }
    void damagedOrForeignBackupChangesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString good = m_files.filePath("boa.fbk");
        QCOMPARE(run({"--backup", good}).code, 0);
        const QString bad = m_files.filePath(kind + ".fbk");
        QFile file(bad);
        if (kind == "foreign") {
            const QString other = m_files.filePath("outro.fdb");
            QFile::remove(other);
            createForeignDatabase(other);
            DatabaseBackup::Write({{}, 0, other, "SYSDBA", "masterkey"}, bad);
        } else {
            QFile source(good);
            QVERIFY(source.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly));
            file.write(kind == "truncated" ? source.read(source.size() / 2)
                                           : QByteArray("Delete from tbclientes;\n"));
            file.close();
        }
        // Opening a database writes to its header: the rows tell whether it changed.
        const Rows databaseBefore = rowsOfFile(database());
        const QDateTime previousBefore = QFileInfo(database() + ".anterior").lastModified();

        const Run refused = run({"--restaurar", bad});
        QCOMPARE(refused.code, 1);
        QVERIFY2(
            refused.err.startsWith(
                QStringLiteral("A cópia de segurança %1 não foi restaurada: %2").arg(bad, reason)),
            qPrintable(refused.err));
        QVERIFY2(refused.err.endsWith("Nada foi alterado.\n"), qPrintable(refused.err));
        QCOMPARE(rowsOfFile(database()), databaseBefore);
        QCOMPARE(QFileInfo(database() + ".anterior").lastModified(), previousBefore);
        QVERIFY(!QFile::exists(database() + ".restaurando"));
    }

    void missingBackupFile() {
        const Run refused = run({"--restaurar", m_files.filePath("nenhuma.fbk")});
        QCOMPARE(refused.code, 1);
        QCOMPARE(
            refused.err,
            QStringLiteral("Arquivo não encontrado: %1\n").arg(m_files.filePath("nenhuma.fbk")));
    }

    // The window's own connection, another program's: the database stays as it is.
    void restoreRefusedWhileAnotherConnectionIsOpen() {
        const QString backup = m_files.filePath("aberta.fbk");
        QCOMPARE(run({"--backup", backup}).code, 0);
        auto holder = open({}, 0, database(), "masterkey");
        const Rows before = rowsOf(*holder);
        QVERIFY(!before.isEmpty());
        QCOMPARE(run({"--import", laboratoryFile("depois-da-copia.sql", 5)}).code, 0);
        const Rows imported = rowsOf(*holder);
        const Run refused = run({"--restaurar", backup});
        holder->Disconnect();
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.startsWith(
                     QStringLiteral("O banco de dados %1 está aberto em outra conexão (1 ao todo")
                         .arg(database())),
                 qPrintable(refused.err));
        QCOMPARE(rowsOfFile(database()), imported);
        QCOMPARE(run({"--restaurar", backup}).code, 0);
        QCOMPARE(rowsOfFile(database()), before);
    }

    // The shared database on a server: backed up to a file here, restored only when no other
    // connection is open, the replaced database kept on the server.
    void serverDatabase() {
        const QString host = qEnvironmentVariable("QN_TEST_FB_HOST");
        const int port = qEnvironmentVariableIntValue("QN_TEST_FB_PORT");
        const QString password = qEnvironmentVariable("QN_TEST_FB_PASSWORD");
        if (host.isEmpty()) {
            QSKIP("no Firebird test server (./test starts one: QN_TEST_FB_*)");
        }
        const QString path = qEnvironmentVariable("QN_TEST_FB_DIR") + "/copia-" +
                             QUuid::createUuid().toString(QUuid::WithoutBraces) + ".fdb";
        const QString passwordFile = m_files.filePath("senha-banco");
        QFile secret(passwordFile);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(password.toUtf8() + "\n");
        secret.close();
        QnTest::ProgramCopy station;
        QVERIFY(station.ok());
        const QString location = QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(path);
        QCOMPARE(station.run({"--set-database", location, "--db-password-file", passwordFile}), 0);
        QCOMPARE(station.run({"--setup"}), 0);
        QCOMPARE(station.run({"--import", sampleFile()}), 0);
        const QString backup = m_files.filePath("servidor.fbk");
        QString output;
        QCOMPARE(station.run({"--backup", backup}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("gravada em %1").arg(backup)), qPrintable(output));
        QCOMPARE(station.run({"--import", laboratoryFile("servidor.sql", 20)}), 0);

        auto holder = open(host, port, path, password);
        const Rows later = rowsOf(*holder);
        QCOMPARE(later.value("aac"), 247);
        QCOMPARE(station.run({"--restaurar", backup}, &output), 1);
        QVERIFY2(
            output.contains(
                QStringLiteral("O banco de dados %1 está aberto em outra conexão").arg(location)),
            qPrintable(output));
        QCOMPARE(rowsOf(*holder), later);
        holder->Disconnect();

        QCOMPARE(station.run({"--restaurar", backup}, &output), 0);
        QCOMPARE(printedRows(output).value("aac"), 227);
        holder = open(host, port, path, password);
        QCOMPARE(rowsOf(*holder).value("aac"), 227);
        holder->Disconnect();
        auto previous = open(host, port, path + ".anterior", password);
        QCOMPARE(rowsOf(*previous), later);
        previous->Disconnect();
    }

    // A file of an earlier schema is copied before it is upgraded, and not upgraded without the
    // copy; of the automatic copies, the newest 10 stay.
    void automaticCopyBeforeAnUpgrade() {
        const QString copies = m_dir.filePath("Data/copias");
        QDir().mkpath(copies);
        for (int second = 0; second < 12; ++second) {
            QFile old(copies + QStringLiteral("/qn-2020-01-01-0000%1-limpeza.fbk")
                                   .arg(second, 2, 10, QLatin1Char('0')));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        const auto markVersion3 = [this] {
            auto connection = open({}, 0, database(), "masterkey");
            connection->ExecuteDirect("alter sequence qn_schema_version restart with 3");
            connection->Disconnect();
        };
        markVersion3();
        const Rows before = rowsOfFile(database());

        const Run setup = run({"--setup"});
        QVERIFY2(setup.code == 0, qPrintable(setup.err));
        const auto said =
            QRegularExpression(QStringLiteral("^Cópia de segurança do banco de dados antes da "
                                              "atualização do esquema 3 para o 4: (%1/qn-\\d{4}-"
                                              "\\d\\d-\\d\\d-\\d{6}-atualizacao\\.fbk)$")
                                   .arg(QRegularExpression::escape(copies)),
                               QRegularExpression::MultilineOption)
                .match(setup.err);
        QVERIFY2(said.hasMatch(), qPrintable(setup.err));
        const QStringList kept = QDir(copies).entryList({"qn-*.fbk"}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 10);
        QVERIFY(!kept.contains("qn-2020-01-01-000000-limpeza.fbk"));
        QVERIFY(!kept.contains("qn-2020-01-01-000001-limpeza.fbk"));
        QVERIFY(kept.contains(QFileInfo(said.captured(1)).fileName()));

        const Run restored = run({"--restaurar", said.captured(1)});
        QVERIFY2(restored.code == 0, qPrintable(restored.err));
        QVERIFY(restored.out.contains("Versão do esquema: 3\n"));
        requireSame(before, printedRows(restored.out));

        // Without the copy the upgrade does not start.
        markVersion3();
        QVERIFY(QDir(copies).removeRecursively());
        QFile blocker(copies);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run refused = run({"--import", laboratoryFile("sem-copia.sql", 3)});
        QVERIFY(refused.code != 0);
        QVERIFY2(refused.err.contains(
                     QStringLiteral("A cópia de segurança automática %1/qn-").arg(copies)) &&
                     refused.err.contains("O banco de dados não foi atualizado nem alterado."),
                 qPrintable(refused.err));
        auto connection = open({}, 0, database(), "masterkey");
        QSqlQuery version(connection->Handle());
        QVERIFY(version.exec("select gen_id(qn_schema_version, 0) from rdb$database") &&
                version.next());
        QCOMPARE(version.value(0).toInt(), 3);
        version.clear();
        QCOMPARE(rowsOf(*connection), before);
        connection->Disconnect();
        QVERIFY(QFile::remove(copies));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"

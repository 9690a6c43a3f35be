/*
 * These tests put a database file in a chosen state (old version, newer version, damaged) and let
 * the program meet it, then judge the file, the messages and the exit codes. Some tests run the
 * program's services inside the test process through QnTest::ProgramDir, others start a separate
 * program through QnTest::ProgramCopy. The state is prepared and inspected over raw connections
 * that skip the upgrade, so the checks see what is really in the file. The order matters: each raw
 * connection used for preparation is closed before the program opens the file, and the program's
 * own connection or process has ended before the result is read.
 */
#include "app/AppServices.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "db/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "start/CommandLine.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <unistd.h>

// Database files of earlier builds are brought up to date when opened, by the window program and
// by the commands alike; their results survive. Files of newer builds are refused untouched.
class TestSchemaUpgrade : public QObject {
    Q_OBJECT

private:
    // A connection straight to a file, without the upgrade that the program's own performs.
    static std::unique_ptr<DatabaseConnection> rawConnection(const QString& fileName) {
        // The random suffix gives each raw connection a name of its own, so it cannot clash with
        // another one in the same process.
        auto connection = std::make_unique<DatabaseConnection>(
            "raw-" + QUuid::createUuid().toString(QUuid::WithoutBraces), "firebird-2.5");
        // No connect call is made here: callers go straight on to their statements and end with
        // Disconnect themselves.
        connection->SetDatabase(fileName);
        connection->SetUser("SYSDBA");
        connection->SetPassword(InstallSettings::DefaultDatabasePassword());
        return connection;
    }

    // Reads the first column of the first row. A failed statement and an empty result both give an
    // invalid QVariant, which converts to 0 or an empty string, so a missing table shows up as a
    // wrong value in the comparison and not as an SQL error.
    static QVariant rawScalar(DatabaseConnection& connection, const QString& sql) {
        QSqlQuery query(connection.Handle());
        if (!query.exec(sql) || !query.next()) {
            return QVariant();
        }
        return query.value(0);
    }

    // Reading the version this way does not upgrade the file, so it can be used before and after
    // the program has run. The connection is closed before returning, leaving the file free for
    // the program.
    static int versionOf(const QString& fileName) {
        auto connection = rawConnection(fileName);
        const int version = SchemaUpgrade::VersionOf(*connection);
        connection->Disconnect();
        return version;
    }

    // A file as the first build made it, with results and a staged batch in its text form.
    static void makeVersion1File(const QString& fileName) {
        // The caller's program directory already holds a database at this path; it goes first so
        // that the old schema starts from a new file.
        QFile::remove(fileName);
        QFile schema(QStringLiteral(QN_TEST_FIXTURES_DIR "/db/schema-v1.sql"));
        QVERIFY(schema.open(QIODevice::ReadOnly));
        // Unlike makeVersion2File, no version number is set after this;
        // olderFileIsUpgradedOnOpening confirms that VersionOf reads the result as 1.
        DatabaseCreator::CreateFromSchema(fileName, InstallSettings::DefaultDatabasePassword(),
                                          QString::fromUtf8(schema.readAll()));
        auto connection = rawConnection(fileName);
        // Client 7, its equipment T-1, sample 1 and that sample's result are inserted parent
        // first, and checkResultsKept reads the same values back. The sample row names no client,
        // so the upgrade has to find it through the equipment. The staging row holds its numbers
        // as text with a decimal comma.
        for (const char* sql :
             {"insert into aae (aae_cli, aae_razao, aae_cnpj) values (7, 'Companhia Sete', "
              "'12345678000199')",
              "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, "
              "aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values "
              "('T-1', 1, 'T-1', 7, 1, '500', 13.8, 0, 1234.5, 'A', 'kVA')",
              "insert into aac (aac_amostra, aaa_serie, aac_tipo) values (1, 'T-1', 1)",
              "insert into aan (aac_amostra, aan_relatorio, aan_hidrogenio, aan_oxigenio, "
              "aan_nitrogenio, aan_metano, aan_monoxido, aan_dioxido, aan_etileno, aan_etano, "
              "aan_acetileno, aan_criticidade) values (1, 'CR-1', 1, 2, 3, 12.5, 4, 5, 6, 7, 8, 2)",
              "insert into tb_entrada_amostra (numeroid, tensao, volume) values (1, '13,8', "
              "'1.234,5')"}) {
            connection->ExecuteDirect(QString::fromUtf8(sql));
        }
        connection->Disconnect();
    }

    // A file as the build before equipment was keyed by client made it: client 7's T-1 with
    // two samples, client 8's T-2 with one.
    static void makeVersion2File(const QString& fileName) {
        QFile::remove(fileName);
        QFile schema(QStringLiteral(QN_TEST_FIXTURES_DIR "/db/schema-v2.sql"));
        QVERIFY(schema.open(QIODevice::ReadOnly));
        DatabaseCreator::CreateFromSchema(fileName, InstallSettings::DefaultDatabasePassword(),
                                          QString::fromUtf8(schema.readAll()));
        auto connection = rawConnection(fileName);
        // The version of a file is the value of this sequence, not a row in a table. Setting it to
        // 2 tells the upgrade where to start.
        connection->ExecuteDirect("alter sequence qn_schema_version restart with 2");
        const QString equipment =
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, "
            "aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values "
            "('%1', 1, '%1', %2, 1, '500', 13.8, 0, 1234.5, 'A', 'kVA')";
        // The first arg() replaces both places of %1, serial and description, and the second fills
        // %2 with the client number.
        connection->ExecuteDirect(equipment.arg("T-1").arg(7));
        connection->ExecuteDirect(equipment.arg("T-2").arg(8));
        // Sample 2 stores its serial with a trailing space. SQL comparison pads the shorter
        // string, so 'T-1 ' still equals 'T-1', and the upgrade must give this sample client 7
        // just like sample 1.
        for (const char* sql :
             {"insert into aac (aac_amostra, aaa_serie, aac_tipo) values (1, 'T-1', 1)",
              "insert into aac (aac_amostra, aaa_serie, aac_tipo) values (2, 'T-1 ', 1)",
              "insert into aac (aac_amostra, aaa_serie, aac_tipo) values (3, 'T-2', 2)"}) {
            connection->ExecuteDirect(QString::fromUtf8(sql));
        }
        connection->Disconnect();
    }

    // Changes the number alone and leaves the tables as they are. A file set to CurrentVersion + 1
    // therefore still has the current structure, and a refusal can come only from the number.
    static void setVersion(const QString& fileName, int version) {
        auto connection = rawConnection(fileName);
        connection->ExecuteDirect(
            QStringLiteral("alter sequence qn_schema_version restart with %1").arg(version));
        connection->Disconnect();
    }

    // The Firebird type of a column: 27 is DOUBLE PRECISION, 37 VARCHAR.
    static int columnType(DatabaseConnection& connection, const QString& table,
                          const QString& column) {
        // Firebird stores unquoted names in upper case in its system tables, hence toUpper(). The
        // type belongs to the field that rdb$field_source points to, which is why the join is
        // needed. A column that does not exist gives 0, which matches neither type expected here.
        return rawScalar(connection,
                         QStringLiteral("select f.rdb$field_type from rdb$relation_fields r join "
                                        "rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                                        "where r.rdb$relation_name = '%1' and r.rdb$field_name = "
                                        "'%2'")
                             .arg(table.toUpper(), column.toUpper()))
            .toInt();
    }

    // Fits only a file from makeVersion1File: the queries without a where clause rely on there
    // being one equipment, one sample and one result. The last check expects client 7 on a sample
    // that was inserted without a client.
    static void checkResultsKept(DatabaseConnection& connection) {
        QCOMPARE(rawScalar(connection, "select aae_razao from aae where aae_cli = 7").toString(),
                 QString("Companhia Sete"));
        QCOMPARE(rawScalar(connection, "select aaa_vol from aaa").toDouble(), 1234.5);
        QCOMPARE(rawScalar(connection, "select count(*) from aac").toInt(), 1);
        QCOMPARE(rawScalar(connection, "select aan_metano from aan").toDouble(), 12.5);
        QCOMPARE(rawScalar(connection, "select aae_cli from aac").toInt(), 7);
    }

private slots:
    // Runs once before the tests, which need the database engine inside this process for their raw
    // connections.
    void initTestCase() { QnTest::InitEngine(); }

    void newFileCarriesTheCurrentVersion() {
        QnTest::ProgramDir dir;
        QCOMPARE(versionOf(dir.file("Data/qn.fdb")), SchemaUpgrade::CurrentVersion);
    }

    void olderFileIsUpgradedOnOpening() {
        QnTest::ProgramDir dir;
        const QString database = dir.file("Data/qn.fdb");
        makeVersion1File(database);
        QCOMPARE(versionOf(database), 1);

        QVERIFY(dir.createDataModule());
        // The query's result is of no interest. Creating the data module does not yet open the
        // database, as newerFileIsLeftAlone shows, where the refusal comes from this same call;
        // the first statement does, and with it the upgrade.
        services->RunSql(0, "select count(*) from aae", false);
        dir.destroyDataModule();

        auto connection = rawConnection(database);
        QCOMPARE(SchemaUpgrade::VersionOf(*connection), SchemaUpgrade::CurrentVersion);
        checkResultsKept(*connection);
        // One column from each of five staging tables stands for the numbers that were text in the
        // old file and must now be DOUBLE PRECISION.
        for (const auto& [table, column] :
             QList<QPair<QString, QString>>{{"tb_entrada_amostra", "volume"},
                                            {"tb_cromatografia", "metano"},
                                            {"tb_cromatografia_hist", "nitrogenio"},
                                            {"tb_fisico_quimico", "densidade"},
                                            {"tb_fisico_quimico_x", "parametro"}}) {
            QCOMPARE(columnType(*connection, table, column), 27);
        }
        // The counterpart of the loop above: this column must stay text, so an upgrade that turned
        // whole tables into numbers would fail here.
        QCOMPARE(columnType(*connection, "tb_entrada_amostra", "potencia"), 37);
        // The staging tables come back as temporary tables private to each connection (the
        // staged batch of the old file is gone with the old tables); the indexes are back.
        QCOMPARE(rawScalar(*connection,
                           "select count(*) from rdb$relations where rdb$relation_type = 4 and "
                           "rdb$system_flag = 0")
                     .toInt(),
                 int(SchemaUpgrade::StagingTables().size()));
        QCOMPARE(rawScalar(*connection,
                           "select count(*) from rdb$indices where "
                           "rdb$index_name = 'IX_TB_CROMATOGRAFIA_AMOSTRA'")
                     .toInt(),
                 1);
        connection->Disconnect();
    }

    // Equipment becomes keyed by serial and client: every sample stays on its equipment, and
    // another client may then hold the same serial.
    void equipmentIsKeyedByClientOnOpening() {
        QnTest::ProgramDir dir;
        const QString database = dir.file("Data/qn.fdb");
        makeVersion2File(database);
        QVERIFY(dir.createDataModule());
        services->RunSql(0, "select count(*) from aae", false);
        dir.destroyDataModule();

        auto connection = rawConnection(database);
        QCOMPARE(SchemaUpgrade::VersionOf(*connection), SchemaUpgrade::CurrentVersion);
        // The inner query sorts by sample number so that list() joins the pairs in a fixed order.
        // Samples 1 and 2 belong to T-1 of client 7 and sample 3 to T-2 of client 8, which gives
        // 1:7,2:7,3:8.
        QCOMPARE(rawScalar(*connection,
                           "select list(aac_amostra || ':' || aae_cli) from (select "
                           "* from aac order by aac_amostra)")
                     .toString(),
                 QString("1:7,2:7,3:8"));
        // Joining on both halves of the key must find one equipment for each of the three samples.
        // A sample left without a client would drop out and lower the count.
        QCOMPARE(rawScalar(*connection,
                           "select count(*) from aac a join aaa e on e.aaa_serie = "
                           "a.aaa_serie and e.aae_cli = a.aae_cli")
                     .toInt(),
                 3);
        // Serial T-1 already exists for client 7. Under a key of serial alone this insert would
        // fail; with the client in the key there are then two rows with that serial.
        connection->ExecuteDirect(
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, "
            "aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values "
            "('T-1', 1, 'T-1', 8, 1, '500', 13.8, 0, 1, 'A', 'kVA')");
        QCOMPARE(rawScalar(*connection, "select count(*) from aaa where aaa_serie = 'T-1'").toInt(),
                 2);
        // The other side of the rule: serial T-1 with client 7 is already taken, so the same pair
        // must be refused. Without this check, a table that had lost its key altogether would
        // pass.
        bool duplicateRefused = false;
        try {
            connection->ExecuteDirect(
                "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, "
                "aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values "
                "('T-1', 1, 'T-1', 7, 1, '500', 13.8, 0, 1, 'A', 'kVA')");
        } catch (const DatabaseError&) {
            duplicateRefused = true;
        }
        QVERIFY(duplicateRefused);
        connection->Disconnect();
    }

    void newerFileIsLeftAlone() {
        QnTest::ProgramDir dir;
        const QString database = dir.file("Data/qn.fdb");
        setVersion(database, SchemaUpgrade::CurrentVersion + 1);
        QVERIFY(dir.createDataModule());
        try {
            services->RunSql(0, "select count(*) from aae", false);
            // Reached only when the statement above throws nothing, that is, when the newer file
            // was accepted.
            QFAIL("a newer file was opened");
        } catch (const SchemaTooNew& error) {
            QVERIFY2(error.Message().contains("versão mais nova do programa"),
                     qPrintable(error.Message()));
        }
        // The refusal must not leave the program connected to a file it does not understand.
        QVERIFY(!connections->fbConn->Connected());
        dir.destroyDataModule();
        // The number must be the one set above, neither lowered to the current version nor raised.
        QCOMPARE(versionOf(database), SchemaUpgrade::CurrentVersion + 1);
    }

    // A local database file the engine cannot open: every command names the file and says what
    // to do, and none of them reports success.
    void damagedDatabaseFile_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("truncated") << "truncated"
                                   << "o arquivo está danificado";
        QTest::newRow("random bytes") << "random"
                                      << "o arquivo está danificado";
        QTest::newRow("a directory") << "directory"
                                     << "é uma pasta, não um arquivo";
        QTest::newRow("no permission") << "permission"
                                       << "sem permissão de leitura e escrita";
    }

    void damagedDatabaseFile() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        // File permissions do not hold back the superuser, so the expected message would not
        // appear.
        if (damage == "permission" && ::geteuid() == 0) {
            QSKIP("the administrator reads every file");
        }
        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        // Setup must succeed on the intact copy first; it leaves the database that is damaged
        // next, so later failures come from the damage.
        QCOMPARE(copy.run({"--setup"}), 0);
        const QString database = copy.file("Data/qn.fdb");
        if (damage == "truncated") {
            QFile file(database);
            // Keeps the first 4096 bytes, so the file still begins like a database but its
            // remaining pages are gone.
            QVERIFY(file.resize(4096));
        } else if (damage == "random") {
            QFile file(database);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Overwrites the file with 262144 random bytes. bounded(256) yields 0 to 255, so each
            // byte value can occur.
            QByteArray bytes(256 * 1024, '\0');
            for (char& byte : bytes) {
                byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
            }
            file.write(bytes);
        } else if (damage == "directory") {
            // The file has to go before a directory can take its name.
            QVERIFY(QFile::remove(database));
            QVERIFY(QDir().mkpath(database));
        } else {
            QVERIFY(QFile::setPermissions(database, QFile::Permissions()));
        }
        // The opening of the message is the same for each kind of damage and carries the full
        // path; the reason from the data row is looked for separately.
        const QString expected =
            QString("Não foi possível abrir o banco de dados local %1: ").arg(database);
        const QString lines = copy.file("lote.sql");
        QFile file(lines);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The import file is a real, readable one, so that --import fails because of the database
        // and not for want of its input.
        file.write("Delete from tbclientes;\r\n");
        file.close();
        for (const QStringList& arguments : {QStringList{"--setup"}, QStringList{"--import", lines},
                                             QStringList{"--xlsx", "equipamentos", "--cliente", "7",
                                                         "--saida", copy.file("e.xlsx")}}) {
            QString output;
            const int status = copy.run(arguments, &output);
            // Zero would report success, and -1 is not accepted as a refusal either. The output is
            // part of the failure text, to show which command went wrong and what it said.
            QVERIFY2(status != 0 && status != -1, qPrintable(arguments.join(' ') + ": " + output));
            QVERIFY2(output.contains(expected) && output.contains(message),
                     qPrintable(arguments.join(' ') + ": " + output));
        }
    }

    // The window program ends after the message, before any window opens: a truncated file.
    void damagedDatabaseEndsTheWindowProgram() {
        QnTest::ProgramDir dir;
        QFile file(dir.file("Data/qn.fdb"));
        // The file is cut before the data module exists, so the program's first opening already
        // meets the damage.
        QVERIFY(file.resize(4096));
        QVERIFY(dir.createDataModule());
        // Has to exist before the call below, so that the message box is recorded and can be
        // counted and read afterwards.
        QnTest::BoxRecorder boxes;
        QCOMPARE(CommandLine::OpenDatabaseForWindows(), 1);
        QCOMPARE(boxes.boxes.size(), 1);
        const QString text = boxes.boxes.first().text;
        QVERIFY2(text.startsWith(QString("Não foi possível abrir o banco de dados local %1: ")
                                     .arg(dir.file("Data/qn.fdb"))) &&
                     text.contains("o arquivo está danificado"),
                 qPrintable(text));
        dir.destroyDataModule();
    }

    // The real program's commands go through the same step.
    void commands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("versionAfter");
        QTest::addColumn<QString>("message");
        const int current = SchemaUpgrade::CurrentVersion;
        // Every string contains the empty string, so this row makes no demand on the output and
        // rests on the exit code and the version.
        QTest::newRow("setup upgrades") << "--setup" << 1 << 0 << current << "";
        // The count of 2 comes from the import file written in commands(): one delete and one
        // insert, each on a line of its own.
        QTest::newRow("import upgrades")
            << "--import" << 1 << 0 << current << "Linhas processadas: 2";
        // A refusal shows in three ways: exit code 1, the message, and a version that is still
        // current + 1 afterwards.
        QTest::newRow("import refuses a newer file")
            << "--import" << current + 1 << 1 << current + 1 << "versão mais nova do programa";
        QTest::newRow("setup refuses a newer file")
            << "--setup" << current + 1 << 1 << current + 1 << "versão mais nova do programa";
    }

    void commands() {
        QFETCH(QString, command);
        QFETCH(int, version);
        QFETCH(int, exitCode);
        QFETCH(int, versionAfter);
        QFETCH(QString, message);

        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        const auto runProgram = [&copy](const QStringList& arguments, QString* output) {
            return copy.run(arguments, output);
        };
        // Creates the copy's database, which is then replaced by a version 1 file or given another
        // version number.
        QCOMPARE(runProgram({"--setup"}, nullptr), 0);
        const QString database = copy.file("Data/qn.fdb");
        if (version == 1) {
            makeVersion1File(database);
        } else {
            setVersion(database, version);
        }

        const QString importFile = copy.file("lote.sql");
        QFile lines(importFile);
        QVERIFY(lines.open(QIODevice::WriteOnly));
        // The literals form two lines ending in CR LF; the insert is split only in this source.
        // Its decimal values go into columns that held text before the upgrade.
        lines.write(
            "Delete from tb_fisico_quimico_x;\r\n"
            "Insert into tb_fisico_quimico_x (registro, caracteristica, classe, "
            "parametro, transformadornovo, silicone, tambortratado, tamborntratado, "
            "siliconenovo, tanquetratado, tanquentratado) values (2, 'ACIDEZ', 'A', "
            "0.2, 0.03, 0.1, 0.2, 0.3, 0.1, 0.2, 0.3);\r\n");
        lines.close();

        QString output;
        const int status = runProgram(
            command == "--import" ? QStringList{command, importFile} : QStringList{command},
            &output);
        QVERIFY2(status == exitCode, qPrintable(output));
        QVERIFY2(output.contains(message), qPrintable(output));
        // The program has ended by now, so this reads what it left in the file.
        QCOMPARE(versionOf(database), versionAfter);
        // Only the version 1 file holds the rows that checkResultsKept looks for; the other cases
        // start from the database made by --setup.
        if (version == 1) {
            auto connection = rawConnection(database);
            checkResultsKept(*connection);
            // The staged number went into the upgraded staging table without a rejected line
            // (staged rows belong to the program's connection and are not seen here).
            if (command == "--import") {
                QVERIFY2(!output.contains("ERRO: "), qPrintable(output));
            }
            connection->Disconnect();
        }
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The class is
// declared in a source file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"

/*
 * Replays series of deliveries against one local database and checks with SQL what is stored after
 * each of them. Data arrives by two routes: sync() runs the online update against rows the tests
 * insert on the laboratory's server, and import() feeds files built with LabFile. The printed
 * messages land in m_out, which the checks read before the next command replaces it. The fixture
 * is set up before each test and torn down after it, and the unfiltered counts hold only if a test
 * starts with no stored samples. The last test also reads the same rows through the manager, the
 * gas history, the PDF report and the spreadsheet export.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "export/XlsxCommand.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "reports/ReportCommand.h"
#include "results/AnalysesManagerData.h"
#include "results/DgaHistory.h"
#include "start/ProgramOptions.h"
#include "support/LabFile.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"
#include "sync/ImportCommand.h"
#include "sync/SyncCommand.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Results as a company receives them over the years: several deliveries in a row (reports
// released after their sample, samples delivered again, corrections, a row rejected once), from
// the laboratory's server and from its files, for several clients in one database.
namespace {

using QnTest::LabFile;

// The check queries must yield a single value; where several rows matter they are folded into one
// string with list().
QVariant local(const QString& sql) {
    return QnTest::LocalValue(sql);
}

// toInt() turns a null or a non-numeric value into 0, so the checks here expect positive numbers,
// for which an empty result cannot pass.
int count(const QString& sql) {
    return local(sql).toInt();
}

// The report numbers stored for a sample, in order: "CR-1/2021,CR-2/2021".
QString reportsOf(const QString& table, int sample) {
    // The table name doubles as the column prefix: "aan" reads aan_relatorio from aan. The inner
    // select sorts before list() joins, so the order is that of the text: CR-9/2026, CR-9A/2026,
    // CR-9B/2026. A sample without reports gives null, which becomes an empty string.
    return local(QStringLiteral("select list(r, ',') from (select %1_relatorio as r from %1 "
                                "where aac_amostra = %2 order by 1)")
                     .arg(table)
                     .arg(sample))
        .toString();
}

// What SyncCommand::Run needs to log one client in; the cnpj is written in digits without
// punctuation.
struct Client {
    int code;
    QString cnpj;
    QString password;
};
// These logins must match the ones on the fixture's server, or sync() does not return Success.
// Both clients own a transformer with the serial TP10317, which the two-client test depends on.
const Client k101{101, QStringLiteral("12345678000199"), QStringLiteral("quenara")};
const Client k103{103, QStringLiteral("34567890000221"), QStringLiteral("Laudo2026")};

}  // namespace

class TestDeliveries : public QObject {
    Q_OBJECT

private:
    QnTest::LabFixture m_fixture;
    // Shared by the tests of the class for import files, the PDF and the sheets; the folder is
    // deleted together with the test object.
    QTemporaryDir m_files;
    QString m_out;
    QString m_err;

    // Statements run here change the laboratory's side alone; the local database sees them after
    // the next sync().
    QnTest::LabDatabase& lab() { return m_fixture.lab(); }

    // The streams append to the two strings, so both are cleared first and the checks see the
    // messages of this run alone. The result is the command's exit code.
    int sync(const Client& client) {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        return SyncCommand::Run(client.code, client.cnpj, client.password, out, err);
    }

    // Returns 0 when the whole file was stored and ImportCommand::CompletedWithRejections when
    // some line was refused. The import has a single output, so m_err stays empty and error lines
    // are looked for in m_out.
    int import(const LabFile& file) {
        m_err.clear();
        return file.import(m_files, &m_out);
    }

    // Runs a command of the program's command line in this process.
    template <typename Command>
    int command(const QStringList& arguments) {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        ProgramOptions options;
        // The parser expects the program name as first argument, as in argv, so it is put in
        // front. Arguments it refuses give -1 with the reason in the test log, and the callers'
        // comparison with 0 then fails.
        if (!options.Parse(QStringList{QStringLiteral("leitor-ensaios")} + arguments)) {
            qWarning("%s", qPrintable(options.ErrorText()));
            return -1;
        }
        return Command::Run(options.Parser(), out, err);
    }

    // The gases and criticality 4 are fixed; callers vary the sample and the report number. The
    // number goes into the SQL as it stands, so it must not contain an apostrophe. Callers name a
    // sample the server already has, or insert it first.
    void releaseChromatography(int sample, const QString& report) {
        lab().exec(QStringLiteral(
                       "insert into tb_relatorio_cromatografia (amostra, dt_ensaio, relatorio, "
                       "dt_relatorio, hidrogenio, oxigenio, nitrogenio, metano, monoxido, "
                       "dioxido, etileno, etano, acetileno, diagnostico, recomendacao, "
                       "criticidade, ideng, disponivel, last_download) values (%1, "
                       "'2026-04-02', '%2', '2026-04-04', 240.0, 1780.0, 44700.0, 150.0, 500.0, "
                       "2870.0, 90.0, 58.0, 11.9, 'Descargas de alta energia (D2).', 'Retirar "
                       "de operação.', 4, 12, 1, null)")
                       .arg(sample)
                       .arg(report));
    }

    // This table names its sample in numeroamostra and its report in numerorelatorio, where the
    // chromatography table uses amostra and relatorio.
    void releasePhysicoChemical(int sample, const QString& report) {
        lab().exec(QStringLiteral(
                       "insert into tb_relatorio_fisico_quimico (numeroamostra, ensaio, "
                       "numerorelatorio, datarelatorio, cor, densidade, teor_agua, rigidez1, "
                       "rigidez2, acidez, tensaointerfacial, fatorpotencia, parecer, teor_pcb, "
                       "recomendacao, tensao_lida, criticidade, ideng, disponivel, "
                       "last_download) values (%1, '2026-04-05', '%2', '2026-04-06', 1.5, "
                       "0.877, 31.0, 40.1, 60.4, 0.09, 24.0, 0.5, 'Teor de água elevado.', 0.0, "
                       "'Secar o óleo.', 33.0, 2, 13, 1, null)")
                       .arg(sample)
                       .arg(report));
    }

    // The chromatography reports the manager shows for an equipment of the active client.
    static QString managerReports(AnalysesManagerData& data, const QString& serial) {
        // The caller must have opened IBrwSrc. Croma is read for the row IBrwSrc stands on, so a
        // failed Locate must stop here: otherwise another equipment's reports would be returned as
        // if they belonged to this serial.
        if (!data.IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serial, false)) {
            return QStringLiteral("(no equipment)");
        }
        QStringList reports;
        for (data.Croma->First(); !data.Croma->Eof(); data.Croma->Next()) {
            reports << data.Croma->FieldByName(QStringLiteral("AAN_RELATORIO"))->AsString();
        }
        // Sorting as text makes the result independent of the dataset's own order; CR-11/2026
        // comes before CR-2/2026 because "1" sorts before "2".
        reports.sort();
        return reports.join(QLatin1Char(','));
    }

    // The active client lives in the program-wide services object. AnalysesManagerData is not told
    // the client, so this has to be called before one is created.
    static void activate(const Client& client) {
        services->Info.Activate(client.code, QString(), client.cnpj);
    }

    // An interval wide enough to hold each date used in these tests, so that a report absent from
    // a dataset is absent because of its client and not because of its date.
    static void allDates(AnalysesManagerData& data) {
        data.ChangeInterval(QDateTime(QDate(2000, 1, 1), QTime()),
                            QDateTime(QDate(2100, 12, 31), QTime(23, 59)));
    }

private slots:
    // QtTest runs this slot once, before the first init(), so the engine is configured before a
    // fixture opens a database.
    void initTestCase() { QnTest::InitEngine(); }

    void init() {
        const QString missing = m_fixture.SetUp();
        // SetUp() returns an empty text when it succeeded and otherwise says what is lacking; the
        // test is then skipped instead of failed.
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
    }

    void cleanup() { m_fixture.TearDown(); }

    // Reports released on the server after their sample was stored reach the user with the
    // next update, and only once; the stored sample and equipment stay as they are.
    void lateReleaseReachesTheNextUpdate() {
        // The first update is the baseline: it stores client 101's three samples, and none of
        // client 103's.
        QCOMPARE(sync(k101), SyncCommand::Success);
        QCOMPARE(local("select list(aac_amostra) from (select aac_amostra from aac order by 1)")
                     .toString(),
                 QString("26001,26002,26005"));
        releaseChromatography(26005, "CR-9B/2026");
        releasePhysicoChemical(26001, "FQ-5/2026");
        // Alters the sample on the server after it was stored. The update below must add reports
        // without rewriting the sample, so the local temperature stays 22.4 instead of 99 and the
        // sub-station stays "Alimentador 12".
        lab().exec(
            "update tb_entrada_amostra set local = 'Outro Local', temp_amb = 99 where "
            "numeroid = 26005");

        QCOMPARE(sync(k101), SyncCommand::Success);
        QVERIFY2(m_out.contains("Amostra 26005: cromatografia CR-9B/2026 adicionada"),
                 qPrintable(m_out));
        QVERIFY2(m_out.contains("Amostra 26001: físico-químico FQ-5/2026 adicionado"),
                 qPrintable(m_out));
        QCOMPARE(reportsOf("aan", 26005), QString("CR-9/2026,CR-9A/2026,CR-9B/2026"));
        QCOMPARE(reportsOf("aao", 26001), QString("FQ-5/2026"));
        QCOMPARE(reportsOf("aan", 26001), QString("CR-1/2026"));
        QCOMPARE(local("select aac_tempamb from aac where aac_amostra = 26005").toDouble(), 22.4);
        QCOMPARE(local("select aaa_subest from aaa where aaa_serie = 'RG-7781'").toString(),
                 QString("Alimentador 12"));

        // The server keeps offering them: a third update stores nothing twice.
        QCOMPARE(sync(k101), SyncCommand::Success);
        QVERIFY2(m_out.contains("Amostra 26005: nada novo"), qPrintable(m_out));
        // Four chromatographies are CR-1 of sample 26001 and CR-9, CR-9A and CR-9B of sample
        // 26005; two physico-chemical reports are FQ-5 of 26001 and FQ-3 of 26002. A report stored
        // twice would raise these counts.
        QCOMPARE(count("select count(*) from aan"), 4);
        QCOMPARE(count("select count(*) from aao"), 2);
        QCOMPARE(count("select count(*) from aac"), 3);
        QCOMPARE(count("select count(*) from aaa"), 2);
    }

    // A sample delivered again by a later file keeps the reports the later file does not carry.
    void redeliveredSampleKeepsItsReports() {
        QCOMPARE(import(LabFile()
                            .sample(26001, "TP10317", 101, "Cromatografia")
                            .chromatography(26001, "CR-1/2021", "15.1", 1)),
                 0);
        // The same sample number, this time without CR-1/2021. An import that removed a sample's
        // reports when replacing its row would lose that report here.
        QCOMPARE(import(LabFile()
                            .sample(26001, "TP10317", 101, "Cromatografia")
                            .physicoChemical(26001, "FQ-5/2021", "28.6")),
                 0);
        QVERIFY2(m_out.contains("Amostra 26001: amostra substituída; físico-químico FQ-5/2021 "
                                "adicionado"),
                 qPrintable(m_out));
        QCOMPARE(reportsOf("aan", 26001), QString("CR-1/2021"));
        QCOMPARE(reportsOf("aao", 26001), QString("FQ-5/2021"));
        // A third file of the first content changes nothing but the sample row.
        QCOMPARE(import(LabFile()
                            .sample(26001, "TP10317", 101, "Cromatografia")
                            .chromatography(26001, "CR-1/2021", "15.1", 1)),
                 0);
        // One row in each table after three files: the repeated report replaced itself, and
        // FQ-5/2021 outlived a file that does not mention it.
        QCOMPARE(count("select count(*) from aan"), 1);
        QCOMPARE(count("select count(*) from aao"), 1);
        QCOMPARE(count("select count(*) from aac"), 1);
    }

    // The laboratory corrects a report and sends the sample again: the stored report takes
    // the corrected values.
    void correctedReportReplacesTheStoredOne() {
        QCOMPARE(import(LabFile()
                            .sample(26001, "TP10317", 101, "Cromatografia")
                            .chromatography(26001, "CR-1/2021", "15.1", 1)
                            .chromatography(26001, "CR-2/2021", "16", 1)),
                 0);
        // Only CR-1/2021 comes again, with methane raised from 15.1 to 151.5 and criticality from
        // 1 to 3. CR-2/2021 is the control: its 16 must not change.
        QCOMPARE(import(LabFile()
                            .sample(26001, "TP10317", 101, "Cromatografia")
                            .chromatography(26001, "CR-1/2021", "151.5", 3)),
                 0);
        QVERIFY2(m_out.contains("Amostra 26001: amostra substituída; cromatografia CR-1/2021 "
                                "substituída"),
                 qPrintable(m_out));
        QCOMPARE(local("select aan_metano from aan where aan_relatorio = 'CR-1/2021'").toDouble(),
                 151.5);
        // count() serves here to read the stored criticality as a number; no rows are counted.
        QCOMPARE(count("select aan_criticidade from aan where aan_relatorio = 'CR-1/2021'"), 3);
        QCOMPARE(local("select aan_metano from aan where aan_relatorio = 'CR-2/2021'").toDouble(),
                 16.0);
    }

    // A report whose line was rejected reaches the sample stored without it with the next
    // delivery that carries it, also an online update, which replaces nothing.
    void reportRejectedOnceArrivesLater() {
        // The inner quotes make the water content a text, which the numeric column refuses. The
        // sample has a line of its own and is stored all the same, so the import ends with
        // rejections instead of failing as a whole.
        QCOMPARE(import(LabFile()
                            .sample(26002, "TP10317", 101, "Físico-Químico")
                            .physicoChemical(26002, "FQ-3/2026", "'vinte'")),
                 ImportCommand::CompletedWithRejections);
        QVERIFY2(m_out.contains("ERRO: "), qPrintable(m_out));
        QCOMPARE(count("select count(*) from aac where aac_amostra = 26002"), 1);
        QCOMPARE(reportsOf("aao", 26002), QString());

        // Sample 26002 is already known locally, so an update that skipped known samples would
        // never fetch its report. The 28.6 checked below is the server's value.
        QCOMPARE(sync(k101), SyncCommand::Success);
        QCOMPARE(reportsOf("aao", 26002), QString("FQ-3/2026"));
        QCOMPARE(local("select aao_teoragua from aao where aao_relatorio = 'FQ-3/2026'").toDouble(),
                 28.6);
    }

    // Sub-station and manufacturer keep their whole text.
    void namesAreKeptWhole() {
        // Both texts contain spaces and accented letters, so a cut at a space or a length counted
        // in UTF-8 bytes would show. One sample means one equipment row, which is why the queries
        // need no condition.
        QCOMPARE(import(LabFile().sample(26001, "TP10317", 101, "Cromatografia",
                                         QStringLiteral("SE Jardim América"),
                                         QStringLiteral("Trafo Equipamentos Elétricos"))),
                 0);
        QCOMPARE(local("select aaa_subest from aaa").toString(), QString("SE Jardim América"));
        QCOMPARE(local("select aaa_fabricante from aaa").toString(),
                 QString("Trafo Equipamentos Elétricos"));
    }

    // TP10317 under clients 101 and 103: each client's samples, manager, charts, gas history,
    // printed history and exports reach that client's equipment only.
    void sameSerialUnderTwoClients() {
        // Client 103 already has sample 27001 of this serial on the server; this second sample
        // gives it a history of its own to be kept apart from client 101's.
        lab().exec(
            "insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, numeroserie, "
            "equipamento, fabricante, local, potencia, tensao, amostragem, volume, unidpot, tag, "
            "categoria, ano, clienteid) values (27002, '2026-05-04', 'Óleo Mineral Naftênico', "
            "'Cromatografia', 'TP10317', 'Transformador de Potência', 'WEG', 'Subestação "
            "Hospitalar', '25', 230.0, '2026-05-02', 18500.0, 'MVA', 'HNSC-9', 'A', '1992', 103)");
        releaseChromatography(27002, "CR-11/2026");
        QCOMPARE(sync(k101), SyncCommand::Success);
        QCOMPARE(sync(k103), SyncCommand::Success);

        // Two rows for one serial: an equipment is identified by serial and client together, so
        // the second client's update must not overwrite the first one's sub-station.
        QCOMPARE(local("select list(aae_cli || ':' || aaa_subest, '|') from (select * from aaa "
                       "where aaa_serie = 'TP10317' order by aae_cli)")
                     .toString(),
                 QString("101:SE Centro|103:Subestação Hospitalar"));
        QCOMPARE(local("select list(aac_amostra || ':' || aae_cli) from (select * from aac where "
                       "aaa_serie = 'TP10317' order by 1)")
                     .toString(),
                 QString("26001:101,26002:101,27001:103,27002:103"));
        QCOMPARE(count("select count(*) from aas where aaa_serie = 'TP10317' and aae_cli = 103"),
                 1);

        activate(k101);
        {
            // The block ends this module's life before the next client is activated, so nothing
            // opened for client 101 is read again for client 103.
            AnalysesManagerData data;
            allDates(data);
            data.IBrwSrc->Open();
            QCOMPARE(managerReports(data, "TP10317"), QString("CR-1/2026"));
            data.gCromato->Open();
            QCOMPARE(data.gCromato->RecordCount(), 1);
            data.xlsCroma->Open();
            // The chart data above covers the located transformer alone, hence one record; the
            // export covers the client's whole fleet: CR-1/2026, CR-9/2026 and CR-9A/2026.
            QCOMPARE(data.xlsCroma->RecordCount(), 3);
        }
        activate(k103);
        {
            AnalysesManagerData data;
            allDates(data);
            data.IBrwSrc->Open();
            QCOMPARE(managerReports(data, "TP10317"), QString("CR-11/2026,CR-2/2026"));
            data.xlsCroma->Open();
            QCOMPARE(data.xlsCroma->RecordCount(), 2);
        }
        DgaHistory history;
        // The history takes the client as an argument instead of using the active one. It is dated
        // by test: 2026-04-02 is the dt_ensaio of CR-11/2026, while its sample was taken on
        // 2026-05-02.
        history.LoadEquipment(103, "TP10317");
        QVERIFY(history.Find("TP10317") != nullptr);
        QList<QDate> dates;
        for (const DgaSample& sample : history.Find("TP10317")->Samples) {
            dates << sample.Date;
        }
        QCOMPARE(dates, (QList<QDate>{QDate(2025, 6, 30), QDate(2026, 1, 24), QDate(2026, 4, 2)}));

        const QString pdf = m_files.filePath("historico-103.pdf");
        QCOMPARE(command<ReportCommand>({"--pdf", "historico-cromatografia", "--cliente", "103",
                                         "--serie", "TP10317", "--de", "2020-01-01", "--ate",
                                         "2030-12-31", "--saida", pdf}),
                 0);
        QProcess text;
        // Needs pdftotext on the path; "-" sends the text to standard output. waitForFinished()
        // also returns false when the tool cannot be started, so its absence fails the test.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains("CR-2/2026") && printed.contains("CR-11/2026"),
                 qPrintable(printed));
        // CR-11/2026 cannot trigger this by accident, because "CR-1/" with its slash does not
        // occur in it.
        QVERIFY2(!printed.contains("CR-1/2026"), qPrintable(printed));

        // Client 103 was activated last, yet the loop begins with 101, so the sheet's content has
        // to follow the --cliente option. Each of the four report numbers must appear in exactly
        // one of the two sheets.
        for (const Client& client : {k101, k103}) {
            const QString sheet = m_files.filePath(QString("croma-%1.xlsx").arg(client.code));
            QCOMPARE(command<XlsxCommand>({"--xlsx", "cromatografia", "--cliente",
                                           QString::number(client.code), "--de", "2020-01-01",
                                           "--ate", "2030-12-31", "--saida", sheet}),
                     0);
            QProcess python;
            python.start("/usr/bin/python3",
                         {QStringLiteral(QN_TEST_FIXTURES_DIR "/infra/read-xlsx.py"), sheet});
            QVERIFY(python.waitForFinished(60000));
            const QString cells = QString::fromUtf8(python.readAllStandardOutput());
            const bool is101 = client.code == 101;
            QCOMPARE(cells.contains("CR-1/2026"), is101);
            QCOMPARE(cells.contains("CR-9/2026"), is101);
            QCOMPARE(cells.contains("CR-2/2026"), !is101);
            QCOMPARE(cells.contains("CR-11/2026"), !is101);
        }
    }
};

// The class is declared in a .cpp file, so the output of moc has to be included below; without it
// the members that Q_OBJECT declares would have no definition.
QTEST_MAIN(TestDeliveries)
#include "tst_deliveries.moc"

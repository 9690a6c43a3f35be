/*
 * Runs the download of laboratory results from a real server database into a real local one and
 * checks both sides. The fixture prepares them for each test, or the test is skipped when
 * something is missing. synchronise finds the client and runs the synchronisation, while a
 * recording reporter notes tasks and errors and reads the staging tables when processing begins,
 * because they are empty again after the run. Smaller tests call the number, literal and login
 * functions directly. The failure tests break a table, a session or the server's port during a run
 * and check the marks in tb_amostra_web, the server's log and the local tables.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "app/Scramble.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"
#include "sync/DeliveryDigest.h"
#include "sync/FileImport.h"
#include "sync/LabDownload.h"
#include "sync/OnlineUpdateData.h"
#include "sync/ProcessingReporter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// The first column of every row of a statement on the local database.
QVariantList localColumn(const QString& sql) {
    QVariantList values;
    // Connection 0 is the local database and 1 the laboratory's. The last argument is false for
    // statements that return rows and true for those that only change data.
    const std::unique_ptr<Query> query = services->RunSql(0, sql, false);
    // A statement without rows gives an empty list, which tests compare with QVariantList().
    for (query->First(); !query->Eof(); query->Next()) {
        values << query->Fields().at(0)->Value();
    }
    return values;
}

// Records what an online update shows, in order.
class RecordingReporter : public ProcessingReporter {
public:
    // One list for every kind of event, told apart by prefix, so the order between tasks and
    // processing can be checked.
    QStringList events;
    // Statements on the staging tables, run when the processing begins (a download empties
    // them when it ends), with what they gave then.
    QStringList stagedQueries;
    // The key is the statement's own text, so a test must look it up with the same string it put
    // in stagedQueries.
    QHash<QString, QVariantList> staged;
    // One inner list for each ShowErrors call: the outer size says how often errors were shown,
    // the inner one how many there were.
    QList<QStringList> shownErrors;
    // Lets a test step in at the start of a chosen task, for example to cut the connection. It may
    // stay empty, so it is checked before the call.
    std::function<void(const QString&)> onTask;

    // The event is noted before the hook runs, so a task that the hook spoils is still on record.
    void TaskStarted(const QString& text) override {
        events << QStringLiteral("task: ") + text;
        if (onTask) {
            onTask(text);
        }
    }
    void SubTaskStarted(const QString& text) override { events << QStringLiteral("sub: ") + text; }
    // An empty sink: progress is not recorded.
    ProgressSink TaskProgress() override { return {}; }
    void ResetTaskProgress() override {}
    void TransfersDone() override { events << QStringLiteral("transfers done"); }
    // Called between the copying and the processing, when the staged rows are complete and not yet
    // removed. The queries therefore run here and not after the synchronisation.
    void PrepareProcessing(StagingProcessor&) override {
        events << QStringLiteral("processing");
        for (const QString& sql : stagedQueries) {
            staged.insert(sql, localColumn(sql));
        }
    }
    void ShowErrors(const QStringList& errors) override { shownErrors << errors; }
};

// The server's log of a complete run, in order. A run that ends early still has the first and the
// last entry, with fewer between them.
const QStringList kFullRunLog{"Sincronizando",
                              "Atualizando informações cadastrais da empresa",
                              "Verificando se há novos ensaios...",
                              "Obtendo funcionários...",
                              "Obtendo amostras...",
                              "Obtendo ensaios cromatográficos...",
                              "Obtendo históricos de ensaios cromatográficos...",
                              "Obtendo ensaios físico-químicos...",
                              "Obtendo tabela de parâmetros físico-químicos...",
                              "Processo finalizado"};
}  // namespace

// The download of new results against a real laboratory database (tools/labserver's schema and
// demo data) into a real local database.
class TestLabDownload : public QObject {
    Q_OBJECT

private:
    // Owns both databases and is set up and torn down around each test.
    QnTest::LabFixture m_fixture;
    QnTest::LabDatabase& lab() { return m_fixture.lab(); }

    QVariantList local(const QString& sql) { return localColumn(sql); }

    // Authenticates client 101 (password "quenara") and runs the whole synchronisation.
    OnlineUpdateData synchronise(RecordingReporter& reporter, int code = 101,
                                 const QString& cnpj = "12345678000199") {
        OnlineUpdateData data;
        // Has to come first, as it loads the client that the synchronisation then works for.
        // QVERIFY cannot be used in a function that returns a value, so an unknown client ends the
        // program through qFatal.
        if (!data.FindClient(code, cnpj)) {
            qFatal("client %d not found", code);
        }
        data.RunSynchronisation(reporter);
        // Returned so that tests can ask for LastFailure, which is empty after a successful run.
        return data;
    }

private slots:
    void initTestCase() { QnTest::InitEngine(); }

    void init() {
        // SetUp returns what is missing as text, or nothing when both databases are ready. A
        // machine without the server skips the tests and does not fail them.
        const QString missing = m_fixture.SetUp();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
    }

    void cleanup() { m_fixture.TearDown(); }

    // The casts make the server return each value with a definite column type, as the function
    // chooses its form by the field's type. Numbers that cannot be written as a plain non-negative
    // decimal of up to fifteen digits come out as 0, null stays null, and texts and dates are
    // quoted.
    void fieldToSql_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("literal");
        QTest::newRow("decimal") << "1234.5::double precision"
                                 << "1234.5";
        // Negative values become 0, not their absolute value.
        QTest::newRow("negative") << "-3.25::double precision"
                                  << "0";
        // In double precision the sum is 0.30000000000000004. Written with fifteen significant
        // digits it is 0.3.
        QTest::newRow("fifteen digits") << "(0.1 + 0.2)::double precision"
                                        << "0.3";
        // The smallest power of ten still written in fixed form. The next row, ten times smaller,
        // would need an exponent and becomes 0.
        QTest::newRow("smallest fixed") << "0.00001::double precision"
                                        << "0.00001";
        QTest::newRow("exponent form") << "0.000001::double precision"
                                       << "0";
        // More than fifteen digits before the decimal point would need an exponent as well.
        QTest::newRow("huge") << "1e20::double precision"
                              << "0";
        QTest::newRow("not a number") << "'NaN'::double precision"
                                      << "0";
        QTest::newRow("infinite") << "'Infinity'::double precision"
                                  << "0";
        QTest::newRow("whole number") << "42::integer"
                                      << "42";
        QTest::newRow("date") << "date '2026-02-07'"
                              << "'2026-02-07'";
        QTest::newRow("null text") << "null::varchar(10)"
                                   << "null";
        QTest::newRow("null number") << "null::double precision"
                                     << "null";
        QTest::newRow("apostrophe") << "'d''arco'::varchar(20)"
                                    << "'d''arco'";
        // The doubled backslashes reach the server as \r and \n, which its E'' string turns into
        // control characters. The CR/LF pair vanishes without leaving a space, so "linha 1" and
        // "linha 2" join, while the single LF stays.
        QTest::newRow("CR/LF removed, lone LF kept") << "E'linha 1\\r\\nlinha 2\\nlinha 3'::text"
                                                     << "'linha 1linha 2\nlinha 3'";
        // The server's value holds one apostrophe, and the literal must hold two. With one, the
        // text would end there and the rest would be read as SQL.
        QTest::newRow("statement inside a text") << "'x''); delete from aae; --'::text"
                                                 << "'x''); delete from aae; --'";
    }

    void fieldToSql() {
        QFETCH(QString, expression);
        QFETCH(QString, literal);
        // Evaluated on the laboratory's connection, so the function gets a field as the download
        // would.
        const std::unique_ptr<Query> query = services->RunSql(
            1, QStringLiteral("select ") + expression + QStringLiteral(" as v"), false);
        QCOMPARE(LabDownload::FieldToSql(*query->Fields().at(0)), literal);
    }

    // The format has a comma as decimal mark and no thousands separator. Unlike FieldToSql, it
    // keeps the minus sign and may use an exponent.
    void brazilianNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal comma") << 1234.5 << "1234,5";
        // The exponent has no leading zeros: 0.0000015 gives "1,5E-6", not "1,5E-06".
        QTest::newRow("below 0.00001") << 0.0000015 << "1,5E-6";
        QTest::newRow("whole") << 18500.0 << "18500";
        QTest::newRow("negative") << -0.25 << "-0,25";
    }

    void brazilianNumber() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(LabDownload::BrazilianNumber(value), text);
    }

    // Code and C.N.P.J. must both match, and belong to the same client.
    void authentication_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("found");
        QTest::newRow("code and C.N.P.J.") << 101 << "12345678000199" << true;
        // This number is client 102's, so both values exist, but not together.
        QTest::newRow("other client's C.N.P.J.") << 101 << "23456789000110" << false;
        // The beginning of the right number is not enough.
        QTest::newRow("partial C.N.P.J.") << 101 << "1234567" << false;
        QTest::newRow("unknown code") << 999 << "12345678000199" << false;
        // The quote has to be compared as part of the value. If it ended the literal, the
        // condition would be true for every client.
        QTest::newRow("quote in the C.N.P.J.") << 101 << "1' or '1'='1" << false;
    }

    void authentication() {
        QFETCH(int, code);
        QFETCH(QString, cnpj);
        QFETCH(bool, found);
        OnlineUpdateData data;
        QCOMPARE(data.FindClient(code, cnpj), found);
        if (found) {
            // The password is held as the server stores it, in scrambled form, and PasswordMatches
            // takes the plain one.
            QCOMPARE(data.StoredPassword, FlipScramble("quenara"));
            QCOMPARE(data.CompanyName, QString("Companhia Energética do Vale do Paraíba S.A."));
            QCOMPARE(data.TagCaption.toString(), QString("Nº Patrimônio"));
            // False because client 101 already has a password.
            QVERIFY(!data.NewPassword);
            QVERIFY(data.PasswordMatches("quenara"));
            // Upper and lower case count as different.
            QVERIFY(!data.PasswordMatches("Quenara"));
        }
    }

    void invalidLoginText() {
        // The number is shown with its punctuation, although FindClient is given digits only in
        // the tests above.
        QCOMPARE(OnlineUpdateData::InvalidLoginText("5", "12.345.678/0001-99"),
                 QString("Código 5 e/ou C.N.P.J. 12.345.678/0001-99 inválidos."));
    }

    // The apostrophe has to reach the server's column unchanged. The empty password is accepted,
    // but does not count as one that has been set.
    void firstPassword_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("a password") << "Nova'Senha 1";
        QTest::newRow("empty") << "";
    }

    void firstPassword() {
        QFETCH(QString, password);
        OnlineUpdateData data;
        // Client 102 has neither a password nor a tag caption yet.
        QVERIFY(data.FindClient(102, "23456789000110"));
        QVERIFY(data.NewPassword);
        QVERIFY(data.TagCaption.isNull());
        data.StorePassword(password);
        // Read from the server, to show that the scrambled form was written and not just kept in
        // memory.
        QCOMPARE(lab().value("select senha from tbclientes where codigo = 102").toString(),
                 FlipScramble(password));
        // A second object must load the password again, so this checks the stored value and not
        // what the first object remembers.
        OnlineUpdateData again;
        QVERIFY(again.FindClient(102, "23456789000110"));
        // After an empty password the client is still asked for a new one.
        QCOMPARE(again.NewPassword, password.isEmpty());
        QVERIFY(again.PasswordMatches(password));
    }

    void downloadEndToEnd() {
        RecordingReporter reporter;
        // These strings serve twice, as statements to run and as the keys for their results.
        const QString stagedReports =
            "select relatorio from tb_cromatografia where amostra = 26005 order by 1";
        const QString stagedHistory =
            "select count(*) from tb_cromatografia_hist where numserial = 'RG-7781'";
        reporter.stagedQueries = {stagedReports, stagedHistory};
        const OnlineUpdateData data = synchronise(reporter);
        QCOMPARE(data.LastFailure(), QString());
        QVERIFY(reporter.shownErrors.isEmpty());
        // The server's log has the steps in the order they ran, so this also fixes the order of
        // the transfers.
        QCOMPARE(lab().logLines(101), kFullRunLog);
        // Released and not yet downloaded only: 26003 is not released, 26004 was downloaded.
        QCOMPARE(local("select aac_amostra from aac order by 1"),
                 QVariantList({26001, 26002, 26005}));
        // Sample 26005 brings two of these three reports.
        QCOMPARE(local("select aan_relatorio from aan order by 1"),
                 QVariantList({"CR-1/2026", "CR-9/2026", "CR-9A/2026"}));
        QCOMPARE(local("select aao_relatorio from aao"), QVariantList({"FQ-3/2026"}));
        // The two sentences meet without a space, the same joining as in the CR/LF row of
        // fieldToSql_data.
        QCOMPARE(local("select aan_parecer from aan where aan_relatorio = 'CR-1/2026'"),
                 QVariantList({"Concentrações de gases dentro dos valores típicos.Sem indício "
                               "de falha d'arco."}));
        QCOMPARE(local("select aac_obs from aac where aac_amostra = 26001"),
                 QVariantList({"Nível de óleo abaixo do indicado.Válvula de amostragem com "
                               "vazamento."}));
        // Sample 26005 is marked once per report, but each of its reports is staged once...
        QCOMPARE(reporter.staged.value(stagedReports), QVariantList({"CR-9/2026", "CR-9A/2026"}));
        // ...and its serial's history is read once.
        QCOMPARE(reporter.staged.value(stagedHistory), QVariantList({1}));
        // The download leaves no staged row behind.
        QCOMPARE(local("select (select count(*) from tb_entrada_amostra) + (select count(*) from "
                       "tb_cromatografia) + (select count(*) from tb_cromatografia_hist) + "
                       "(select count(*) from tb_fisico_quimico) + (select count(*) from "
                       "tb_fisico_quimico_x) + (select count(*) from tbfuncionarios) from "
                       "rdb$database"),
                 QVariantList({0}));
        // The history of the serial keeps this client's entries, not client 103's.
        QCOMPARE(local("select aas_ctrl from aas where aaa_serie = 'TP10317' order by 1"),
                 QVariantList({5001, 5002}));
        // The company's name is cut to 40 characters. The cut falls just before "S.A.", so the
        // stored name ends in a space.
        QCOMPARE(local("select aae_razao || '|' || aae_cnpj || '|' || aae_tag_cap from aae"),
                 QVariantList({"Companhia Energética do Vale do Paraíba |12345678000199|Nº "
                               "Patrimônio"}));
        QCOMPARE(local("select aaa_vol from aaa where aaa_serie = 'TP10317'"),
                 QVariantList({18500.0}));
        // The marks are gone; reports are left as the server had them.
        QCOMPARE(lab().value("select count(*) from tb_amostra_web").toInt(), 0);
        // The one dated report was there before the run. The download does not date the reports it
        // fetches, so a later run would find them as new again.
        QCOMPARE(lab()
                     .value("select count(*) from tb_relatorio_cromatografia where "
                            "last_download is not null")
                     .toInt(),
                 1);
        QCOMPARE(reporter.events.first(),
                 QString("task: Atualizando informações cadastrais da empresa"));
        // Processing must wait until the transfers have ended, as it works on the staged rows.
        QVERIFY(reporter.events.indexOf("transfers done") < reporter.events.indexOf("processing"));
        QCOMPARE(reporter.events.last(), QString("task: Processo finalizado"));
    }

    // The rows a download staged do not outlive it: a damaged file (3,000 random bytes)
    // imported afterwards on the same connection processes nothing of the download again.
    void damagedFileAfterADownloadProcessesNothingAgain() {
        RecordingReporter reporter;
        QCOMPARE(synchronise(reporter).LastFailure(), QString());
        // Every stored methane value gets a marker that a second processing of the download would
        // overwrite.
        services->RunSql(0, "update aan set aan_metano = 999", true);
        QByteArray damaged(3000, '\0');
        QRandomGenerator random(33);
        // 3000 bytes are 750 numbers of 32 bits, and the fixed seed makes them the same on each
        // run.
        random.fillRange(reinterpret_cast<quint32*>(damaged.data()), damaged.size() / 4);
        QTemporaryDir dir;
        QFile file(dir.filePath("danificado.sql"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(damaged) == damaged.size());
        // Closed so that the import finds the whole content on disk.
        file.close();
        FileImport import;
        // Rejected lines do not make the import fail: it returns true and counts them.
        QVERIFY(import.Execute(file.fileName()));
        QVERIFY(import.RejectedLines() > 0);
        QCOMPARE(import.Digest().Lines(), QStringList{DeliveryDigest::NothingNew});
        // Counts the rows that lost their marker, so 0 means that no report was written again.
        QCOMPARE(local("select count(*) from aan where aan_metano <> 999"), QVariantList({0}));
    }

    void secondDownloadStoresNothingTwice() {
        RecordingReporter first;
        synchronise(first);
        // Samples, chromatographic reports, history entries and clients in one text, so a single
        // comparison covers the four tables.
        const QVariantList counts = local(
            "select (select count(*) from aac) || '/' || (select count(*) from aan) || "
            "'/' || (select count(*) from aas) || '/' || (select count(*) from aae) from "
            "rdb$database");
        // The first run left the reports undated on the server, so this one fetches the same rows
        // and has to recognise them as already stored.
        RecordingReporter second;
        QCOMPARE(synchronise(second).LastFailure(), QString());
        QCOMPARE(local("select (select count(*) from aac) || '/' || (select count(*) from aan) "
                       "|| '/' || (select count(*) from aas) || '/' || (select count(*) from aae) "
                       "from rdb$database"),
                 counts);
        // The fixed numbers rule out two runs that agree only because neither stored anything.
        QCOMPARE(counts, QVariantList({"3/3/3/1"}));
    }

    void noNewResults() {
        // Dates the reports of sample 27001, which leaves client 103 nothing to fetch.
        lab().exec(
            "update tb_relatorio_cromatografia set last_download = now() where amostra "
            "= 27001");
        // A leftover staged row, to show that the clean-up also happens when there is nothing to
        // download.
        services->RunSql(
            0, "insert into tbfuncionarios (idcodigo, nome, crq) values (99, 'x', 'y')", true);
        QnTest::BoxRecorder boxes;
        RecordingReporter reporter;
        const OnlineUpdateData data = synchronise(reporter, 103, "34567890000221");
        QCOMPARE(data.LastFailure(), QString());
        QCOMPARE(boxes.texts(), QStringList({"Não há novos ensaios para download."}));
        QCOMPARE(boxes.boxes.first().title, QString("Informação"));
        // The steps that fetch data are left out, but the run is still closed with its last entry.
        QCOMPARE(lab().logLines(103),
                 QStringList({"Sincronizando", "Atualizando informações cadastrais da empresa",
                              "Verificando se há novos ensaios...", "Processo finalizado"}));
        // Nothing was processed, and no row staged before the download is left.
        QCOMPARE(local("select nome from tbfuncionarios"), QVariantList());
        QCOMPARE(local("select count(*) from aac"), QVariantList({0}));
        QVERIFY(!reporter.events.contains("processing"));
    }

    void remoteNumbersReachStagingUnquoted() {
        // One value with decimals and one below zero, to see what each becomes in staging.
        lab().exec(
            "update tb_entrada_amostra set tensao = 1234.5, temp_amb = -3.5 where "
            "numeroid = 26001");
        RecordingReporter reporter;
        const QString tension = "select tensao from tb_entrada_amostra where numeroid = 26001";
        const QString temperature =
            "select temp_amb from tb_entrada_amostra where numeroid = 26001";
        const QString samples = "select count(*) from tb_entrada_amostra";
        reporter.stagedQueries = {tension, temperature, samples};
        QCOMPARE(synchronise(reporter).LastFailure(), QString());
        QCOMPARE(reporter.staged.value(tension), QVariantList({1234.5}));
        // Negative numbers are staged as 0, as in the negative row of fieldToSql_data: -3.5
        // arrives as 0.
        QCOMPARE(reporter.staged.value(temperature), QVariantList({0.0}));
        // All three samples are staged, so neither changed value cost its row.
        QCOMPARE(reporter.staged.value(samples), QVariantList({3}));
    }

    void rejectedRowIsLoggedAndTheOthersStored() {
        // The laboratory's column is wider than the local one: this row breaks the local limit.
        lab().exec(
            "alter table tb_entrada_amostra alter column tag type varchar(300); update "
            "tb_entrada_amostra set tag = repeat('T', 150) where numeroid = 26005");
        RecordingReporter reporter;
        const QString samples = "select numeroid from tb_entrada_amostra order by 1";
        reporter.stagedQueries = {samples};
        // A refused row is no failure of the run: LastFailure stays empty and the refusal appears
        // among the shown errors.
        QCOMPARE(synchronise(reporter).LastFailure(), QString());
        QCOMPARE(reporter.shownErrors.size(), 1);
        // The row's refusal, then its reports', which came without their sample.
        QCOMPARE(reporter.shownErrors.first().size(), 3);
        // The first of three entries: one for the sample, then one each for its reports CR-9/2026
        // and CR-9A/2026.
        const QString entry = reporter.shownErrors.first().first();
        // The engine's refusal told in Portuguese, with the sample it concerns.
        QCOMPARE(entry, QString("Tabela tb_entrada_amostra\n\ramostra 26005: um texto de 150 "
                                "caracteres não cabe na sua coluna, que aceita 100; a linha não "
                                "foi copiada."));
        // Only the beginning is compared, up to the notice that the report was not marked as
        // downloaded.
        QVERIFY2(reporter.shownErrors.first().at(1).startsWith(
                     "Processamento\n\ramostra 26005, relatório CR-9/2026: a entrega não traz a "
                     "amostra, que não está gravada; o relatório não foi gravado.\n\rNão foi "
                     "marcado como baixado"),
                 qPrintable(reporter.shownErrors.first().at(1)));
        // Sample 26005 is missing already in staging, and the other two go on to the final table.
        QCOMPARE(reporter.staged.value(samples), QVariantList({26001, 26002}));
        QCOMPARE(local("select aac_amostra from aac order by 1"), QVariantList({26001, 26002}));
    }

    // Staging writes bind their values: a laboratory text beyond the engine's statement limit
    // (and characters the local code page lacks) no longer fail the row on every download.
    void longAndForeignRemoteTexts() {
        lab().exec(
            "update tb_relatorio_cromatografia set diagnostico = repeat('a', 100000) "
            "where relatorio = 'CR-9/2026'; update tb_relatorio_cromatografia set recomendacao = "
            "'Raio ⚡ e 漢字 no texto' where relatorio = 'CR-9A/2026'");
        RecordingReporter reporter;
        QCOMPARE(synchronise(reporter).LastFailure(), QString());
        QCOMPARE(local("select aan_relatorio from aan where aac_amostra = 26005 order by 1"),
                 QVariantList({"CR-9/2026", "CR-9A/2026"}));
        // The full 100000 characters arrive, so the long text is not cut.
        QCOMPARE(local("select char_length(aan_parecer) from aan where aan_relatorio = "
                       "'CR-9/2026'"),
                 QVariantList({100000}));
        // One question mark stands for each character that cannot be represented: one for the
        // lightning sign, two for the two Chinese characters.
        QCOMPARE(local("select aan_recomen from aan where aan_relatorio = 'CR-9A/2026'"),
                 QVariantList({"Raio ? e ?? no texto"}));
        // The stand-ins are told, with the row that had them.
        QCOMPARE(reporter.shownErrors.size(), 1);
        // The loop below would pass on an empty list without checking anything, so emptiness is
        // ruled out first.
        QVERIFY(!reporter.shownErrors.first().isEmpty());
        // Each entry must be about CR-9A/2026: the long text of CR-9/2026 gives no warning.
        for (const QString& entry : reporter.shownErrors.first()) {
            QVERIFY2(entry.startsWith("Tabela tb_cromatografia\n\rAviso: amostra 26005, relatório "
                                      "CR-9A/2026: caracteres que o banco local não representa "
                                      "foram trocados por \"?\" em recomendacao."),
                     qPrintable(entry));
        }
    }

    // A number that is no measurement rejects its row instead of reading as 0 ("no gas").
    void numberThatIsNoMeasurement_data() {
        // The values go into the update as SQL, so the special ones carry their own quotes and
        // 1e15 does not. That one is finite, but refused as too large.
        QTest::addColumn<QString>("value");
        QTest::newRow("not a number") << "'NaN'";
        QTest::newRow("infinity") << "'Infinity'";
        QTest::newRow("minus infinity") << "'-Infinity'";
        QTest::newRow("1E15") << "1e15";
    }

    void numberThatIsNoMeasurement() {
        QFETCH(QString, value);
        // Only one of the two reports of sample 26005 is changed, so the other shows that a
        // refusal stops at its own row.
        lab().exec("update tb_relatorio_cromatografia set acetileno = " + value +
                   " where relatorio = 'CR-9/2026'");
        RecordingReporter reporter;
        QCOMPARE(synchronise(reporter).LastFailure(), QString());
        // FieldToSql writes such special values as 0. Staging must not, since a stored 0 would
        // look like a real result.
        QCOMPARE(local("select aan_relatorio from aan where aac_amostra = 26005"),
                 QVariantList({"CR-9A/2026"}));
        QCOMPARE(reporter.shownErrors.size(), 1);
        const QString entry = reporter.shownErrors.first().first();
        // The comparison ends at the bracket, because the text after it depends on the value.
        QVERIFY2(entry.startsWith("Tabela tb_cromatografia\n\ramostra 26005, relatório "
                                  "CR-9/2026: valor inválido em acetileno ("),
                 qPrintable(entry));
    }

    void failingRemoteStepRemovesTheMarks() {
        // The samples and chromatographic reports are copied before this table is read, so the run
        // breaks with part of the data already staged.
        lab().exec("alter table tb_fisico_quimico rename to tb_fisico_quimico_antiga");
        RecordingReporter reporter;
        const OnlineUpdateData data = synchronise(reporter);
        QVERIFY2(data.LastFailure().contains("tb_fisico_quimico"), qPrintable(data.LastFailure()));
        QCOMPARE(reporter.shownErrors.size(), 1);
        // The failure is shown once and alone, with the same text that LastFailure gives.
        QCOMPARE(reporter.shownErrors.first(), QStringList({data.LastFailure()}));
        // The marks set earlier in the run are removed although a later step failed.
        QCOMPARE(lab().value("select count(*) from tb_amostra_web").toInt(), 0);
        QCOMPARE(lab().logLines(101).last(), QString("Processo finalizado"));
        // The samples had been copied, but without a complete transfer nothing is processed.
        QCOMPARE(local("select count(*) from aac"), QVariantList({0}));
    }

    void droppedSessionReconnectsForTheCleanUp() {
        RecordingReporter reporter;
        // The sessions are cut as this task starts, so the next statement on the laboratory's
        // connection fails in the middle of the run.
        reporter.onTask = [this](const QString& task) {
            if (task == "Obtendo ensaios cromatográficos...") {
                lab().dropOtherSessions();
            }
        };
        const OnlineUpdateData data = synchronise(reporter);
        QVERIFY2(data.LastFailure().contains("não responde"), qPrintable(data.LastFailure()));
        // Just the one error: the clean-up connects again and adds none of its own.
        QCOMPARE(reporter.shownErrors, QList<QStringList>({{data.LastFailure()}}));
        // The server is still there: the marks are removed and the run is closed in the log.
        QCOMPARE(lab().value("select count(*) from tb_amostra_web").toInt(), 0);
        QCOMPARE(lab().logLines(101).last(), QString("Processo finalizado"));
        QCOMPARE(local("select count(*) from aac"), QVariantList({0}));
    }

    void serverGoneStoresNothingHalf() {
        // Listening without a port number gets a free one from the system. Once closed, it is a
        // port where nothing answers, so connecting there fails.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int closedPort = probe.serverPort();
        probe.close();
        RecordingReporter reporter;
        reporter.onTask = [closedPort](const QString& task) {
            if (task == "Obtendo ensaios cromatográficos...") {
                // Moving the port as well defeats any new connection. With the disconnect alone,
                // the clean-up could reach the server again, as in the test before.
                connections->myConn->Disconnect();
                connections->myConn->SetPort(closedPort);
            }
        };
        OnlineUpdateData data;
        QVERIFY(data.FindClient(101, "12345678000199"));
        // Even the closing log line cannot be written: part of the same clean-up, it is only
        // warned about; the copy's failure is what the run reports.
        data.RunSynchronisation(reporter);
        QVERIFY(!data.LastFailure().isEmpty());
        QCOMPARE(reporter.shownErrors.size(), 1);
        QCOMPARE(local("select count(*) from aac"), QVariantList({0}));
        // The test's own access to the server still works and shows the marks that the run could
        // not remove.
        QVERIFY(lab().value("select count(*) from tb_amostra_web").toInt() > 0);
        // The next run of this workstation removes the marks left behind first.
        lab().pointRemoteConnection();
        // Once the connection points to the real port again, a normal run has to succeed with the
        // old marks still there.
        RecordingReporter next;
        QCOMPARE(synchronise(next).LastFailure(), QString());
        QCOMPARE(lab().value("select count(*) from tb_amostra_web").toInt(), 0);
        // Samples 26001, 26002 and 26005, the same three as in an undisturbed download.
        QCOMPARE(local("select count(*) from aac"), QVariantList({3}));
    }

    void localClientRegistration() {
        // An existing row with the C.N.P.J. is left as it is.
        services->RunSql(
            0,
            "insert into aae (aae_cli, aae_razao, aae_cnpj) values (101, 'Nome Antigo', "
            "'12345678000199')",
            true);
        // The row has the same code and C.N.P.J. as the server's client but another name, so the
        // name shows whether it was overwritten.
        RecordingReporter reporter;
        QCOMPARE(synchronise(reporter).LastFailure(), QString());
        QCOMPARE(local("select aae_razao from aae"), QVariantList({"Nome Antigo"}));
    }

    void localClientWithTheSameCodeFails() {
        // Here the code is taken by a row with another C.N.P.J., so the server's client cannot be
        // registered beside it.
        services->RunSql(0,
                         "insert into aae (aae_cli, aae_razao, aae_cnpj) values (101, 'Outro', "
                         "'99999999000199')",
                         true);
        RecordingReporter reporter;
        const OnlineUpdateData data = synchronise(reporter);
        QVERIFY(!data.LastFailure().isEmpty());
        QCOMPARE(reporter.shownErrors, QList<QStringList>({{data.LastFailure()}}));
        // The run ends at the registration step, before it looks for new results, and the closing
        // entry is still written.
        QCOMPARE(lab().logLines(101),
                 QStringList({"Sincronizando", "Atualizando informações cadastrais da empresa",
                              "Processo finalizado"}));
    }
};

// Q_OBJECT in a source file needs the generated moc code included below the class.
QTEST_MAIN(TestLabDownload)
#include "tst_labdownload.moc"

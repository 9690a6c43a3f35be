/*
 * Checks the summary that updates and imports print after "Resumo:" and the alert mail built from
 * it. A test places reports on the laboratory's server or in an import file, runs the command in
 * this process, cuts the digest out of the captured output and compares it line by line; mails are
 * fetched back from the test SMTP server by recipient. The digest compares the state before and
 * after one run, so several tests store a baseline delivery first. The clock is fixed for each
 * test, which keeps texts such as "atrasada 34 dias" repeatable, and the mail settings are written
 * once the fixture is up.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/Clock.h"
#include "support/LabFile.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"
#include "sync/DeliveryAlert.h"
#include "sync/ImportCommand.h"
#include "sync/SyncCommand.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using QnTest::LabFile;

// What changed with each delivery, after online updates and imports in a row: the digest the
// commands print after "Resumo:" and the alert mail.
class TestDigest : public QObject {
    Q_OBJECT

private:
    QnTest::LabFixture m_fixture;
    // Read from the environment once in initTestCase(); an empty host makes init() skip the tests.
    // The one server is shared by the tests, which is why they use fresh addresses and user names
    // to find their own messages and logins.
    QnTest::SmtpServer m_smtp;
    QTemporaryDir m_files;
    QString m_out;
    QString m_err;

    QnTest::LabDatabase& lab() { return m_fixture.lab(); }

    // Logs in as client 101. The tests that look at the digest alone use the default alert. With
    // an alert given, the result can also be DeliveryAlert::MailFailed, which means the update was
    // stored but its mail did not go out.
    int sync(const DeliveryAlert& alert = {}) {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        return SyncCommand::Run(101, QStringLiteral("12345678000199"), QStringLiteral("quenara"),
                                out, err, alert);
    }

    // The lines after "Resumo:".
    QStringList digest() const {
        // The heading has to be a whole line, and what follows it up to the end of the output
        // counts as digest, so the command must print nothing after it. Without a heading the
        // placeholder is returned, which no expected list contains, and the failed comparison
        // shows the reason.
        const QStringList lines = m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const qsizetype heading = lines.indexOf(QStringLiteral("Resumo:"));
        return heading < 0 ? QStringList{QStringLiteral("(no digest)")} : lines.mid(heading + 1);
    }

    // A chromatography report released on the laboratory's server.
    void release(int sample, const QString& report, const QString& gases, int criticality) {
        // The gases come as one string of nine values in the column order from hidrogenio to
        // acetileno. The two-argument arg() fills %2 and %3 in a single pass, so a percent sign in
        // one of them is not taken for a placeholder of the other.
        lab().exec(
            QStringLiteral("insert into tb_relatorio_cromatografia (amostra, dt_ensaio, relatorio, "
                           "dt_relatorio, hidrogenio, oxigenio, nitrogenio, metano, monoxido, "
                           "dioxido, etileno, etano, acetileno, diagnostico, recomendacao, "
                           "criticidade, ideng, disponivel, last_download) values (%1, "
                           "'2026-04-02', '%2', '2026-04-04', %3, 'Diagnóstico.', 'Recomendação.', "
                           "%4, 12, 1, null)")
                .arg(sample)
                .arg(report, gases)
                .arg(criticality));
    }

    // A new transformer's sample on the laboratory's server, with a chromatography (normal gases
    // unless said otherwise).
    void newTransformer(int sample, const QString& serial,
                        const QString& report = QStringLiteral("CR-20/2026"), int criticality = 1,
                        const QString& fluid = QStringLiteral("Óleo Mineral Naftênico"),
                        const QString& gases = kNormalGases) {
        // The placeholders follow the arguments, not their position in the text: %3, the fluid,
        // stands before %2, the serial. The sample belongs to client 101, the one sync() logs in
        // as, so the next update delivers it.
        lab().exec(QStringLiteral(
                       "insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, "
                       "numeroserie, equipamento, fabricante, local, potencia, tensao, amostragem, "
                       "volume, unidpot, tag, temp_amb, temp_oleo, temp_oleo_amostra, "
                       "umidade_rel_ar, categoria, ano, observacoesRelatorio, clienteid) values "
                       "(%1, '2026-03-30', '%3', 'Cromatografia', '%2', "
                       "'Transformador de Potência', 'WEG', 'SE Sul', '25', 230.0, '2026-03-28', "
                       "18500.0, 'MVA', 'PAT-0200', 27.0, 60.0, 58.0, 40.0, 'A', '2015', null, "
                       "101)")
                       .arg(sample)
                       .arg(serial, fluid));
        release(sample, report, gases, criticality);
    }

    // The order must stay that of the columns in release(): hydrogen, oxygen, nitrogen, methane,
    // carbon monoxide, carbon dioxide, ethylene, ethane, acetylene. newTransformer() may use this
    // constant as a default argument above its declaration, because default arguments are resolved
    // with the whole class known.
    static inline const QString kNormalGases =
        QStringLiteral("16.0, 3900.0, 66000.0, 15.0, 460.0, 1400.0, 6.5, 9.0, 0.0");
    static inline const QString kArcingGases =
        QStringLiteral("240.0, 1780.0, 44700.0, 150.0, 500.0, 2870.0, 90.0, 58.0, 11.9");

    // An alert to an address no other test mails.
    static DeliveryAlert alertToNewAddress() {
        // A random local part keeps the count from messagesTo() to the mails of the calling test,
        // also when the server still holds those of earlier tests or runs.
        DeliveryAlert alert;
        alert.Recipients = {QUuid::createUuid().toString(QUuid::WithoutBraces) +
                            QStringLiteral("@cliente.example")};
        return alert;
    }

    // Writes into the program-wide `connections`, so it must run after the fixture is set up. User
    // and password are those of the test server whatever host is given; loginWithoutEncryption()
    // replaces the user name afterwards.
    void configureMail(const QString& host, int port) {
        connections->SMTP.Host = host;
        connections->SMTP.Port = port;
        connections->SMTP.UserName = m_smtp.user;
        connections->SMTP.Password = m_smtp.password;
        // The test server offers no STARTTLS.
        connections->SMTP.AllowUnencrypted = true;
        connections->SMTP.ConnectTimeout = 5;
        connections->MSG.FromAddress = QStringLiteral("laboratorio@quenara.example");
        connections->MSG.FromName = QStringLiteral("Laboratório Quenara");
    }

    QList<QByteArray> messagesTo(const QString& address) const {
        return m_smtp.messagesTo(address);
    }

private slots:
    void initTestCase() {
        m_smtp = QnTest::SmtpServer::fromEnvironment();
        QnTest::InitEngine();
    }

    void init() {
        // Asked before SetUp(), so that a run without a mail server skips without building a
        // fixture first.
        if (m_smtp.host.isEmpty()) {
            QSKIP("no test SMTP server (./test starts one)");
        }
        const QString missing = m_fixture.SetUp();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        // 10 April 2026 is 34 days after 7 March, the next sampling date expected for TP10317: 24
        // days to the end of March and 10 in April. Another day here changes the expected mail
        // texts.
        Clock::SetSource([] { return QDateTime(QDate(2026, 4, 10), QTime(8, 0)); });
        configureMail(m_smtp.host, m_smtp.port);
    }

    void cleanup() {
        // The source is set through a static call and would outlive the test. QtTest calls
        // cleanup() after a failed test too, so the fixed date does not leak into the next one.
        Clock::SetSource({});
        m_fixture.TearDown();
    }

    // Two online updates in a row: the second brings a worse result for one transformer, a
    // result that changes nothing for another and a new transformer.
    void twoUpdatesInARow() {
        QCOMPARE(sync(), SyncCommand::Success);
        // Equipment seen for the first time counts as Normal before the delivery, so RG-7781 is
        // listed as worse at once. Its reason has no arrow because there was no earlier
        // chromatography to compare with.
        QCOMPARE(digest(),
                 QStringList({"Novos resultados: RG-7781: CR-9/2026, CR-9A/2026",
                              "Novos resultados: TP10317: CR-1/2026, FQ-3/2026",
                              "Pioraram: RG-7781: Normal → Crítico (Cromatografia: Acomp. 3)"}));

        // Both stored transformers receive the same arcing gases. TP10317 was Normal and gets
        // worse; RG-7781 was already Crítico, so its new report appears among the results and
        // causes no "Pioraram" line.
        release(26001, QStringLiteral("CR-1B/2026"), kArcingGases, 4);
        release(26005, QStringLiteral("CR-9B/2026"), kArcingGases, 4);
        newTransformer(24010, QStringLiteral("TP30001"));
        DeliveryAlert alert = alertToNewAddress();
        const QString address = alert.Recipients.first();
        QCOMPARE(sync(alert), SyncCommand::Success);
        const QStringList expected{
            "Novos resultados: RG-7781: CR-9B/2026", "Novos resultados: TP10317: CR-1B/2026",
            "Novos resultados: TP30001: CR-20/2026",
            "Pioraram: TP10317: Normal → Crítico (Cromatografia Rotina → Acomp. 3)"};
        QCOMPARE(digest(), expected);

        // The message may become readable a moment after sync() returns, so the count is retried
        // until the macro's time limit.
        QTRY_COMPARE(messagesTo(address).size(), 1);
        const QByteArray message = messagesTo(address).first();
        QCOMPARE(QnTest::MessageHeader(message, "Subject"),
                 QStringLiteral("Leitor de Ensaios: 1 equipamento(s) piorou(aram) — cliente 101"));
        // What a crew needs for TP10317: its arcing gases beside the normal ones of its previous
        // result, the laboratory's texts of the new report, the next samples.
        const QStringList details{
            "Detalhes:",
            "",
            "Pioraram: TP10317: Normal → Crítico (Cromatografia Rotina → Acomp. 3)",
            "  Cliente: 101 — Companhia Energética do Vale do Paraíba",
            "  Série: TP10317; Nº Patrimônio: PAT-0042; Subestação: SE Centro",
            "  Condição: Crítico (Cromatografia: Acomp. 3; IEEE 3)",
            "  Cromatografia CR-1B/2026, amostragem de 07/02/2026, ensaio de 02/04/2026 (ppm): "
            "H2 240 (antes 16,4), CH4 150 (antes 15,1), C2H2 11,9 (antes 0), C2H4 90 (antes 6,7), "
            "C2H6 58 (antes 9,2), CO 500 (antes 467,4), TDCG 1049,9 (antes 514,8); anterior: "
            "ensaio de 12/02/2026",
            "  IEEE: 3; Duval: DT",
            "  Parecer do laboratório (cromatografia CR-1B/2026): Diagnóstico.",
            "  Recomendação do laboratório (cromatografia CR-1B/2026): Recomendação.",
            "  Físico-químico FQ-3/2026, amostragem de 07/02/2026: Rotina",
            "  Próxima coleta: 07/03/2026, atrasada 34 dias (cromatografia 07/03/2026; "
            "físico-químico 07/02/2027)"};
        // The body is the digest, a blank line, the details, a blank line and the fleet count. In
        // that count TP30001 is the one at Normal, and RG-7781 and TP10317 are the two at Crítico.
        const QStringList body =
            expected + QStringList{QString()} + details +
            QStringList{QString(), QStringLiteral("Frota do cliente 101: Normal 1, "
                                                  "Atenção 0, Alerta 0, Crítico 2; "
                                                  "coletas atrasadas 1")};
        QCOMPARE(QnTest::MessageBodyLines(message), body);

        // Nothing new: the digest says so, and only --alerta-sempre mails it.
        QCOMPARE(sync(alert), SyncCommand::Success);
        QCOMPARE(digest(), QStringList{"Nenhum resultado novo."});
        alert.Always = true;
        QCOMPARE(sync(alert), SyncCommand::Success);
        // The first mail and this one; a third would mean that the run without Always had mailed
        // as well.
        QTRY_COMPARE(messagesTo(address).size(), 2);
    }

    // Adds TP10761's sample with its chromatography at that criticality to a laboratory's file.
    static LabFile& withTP10761(LabFile& file, int criticality) {
        // Sample and report number are the same on each call, so a second import is a correction
        // of CR-901/2026 and not a new report. The file is returned by reference to let the caller
        // chain further samples to it.
        LabFile::Gases gases;
        gases.sample = 24020;
        gases.report = QStringLiteral("CR-901/2026");
        gases.testDate = QStringLiteral("2026-04-02");
        gases.criticality = criticality;
        return file
            .sample(LabFile::SampleOf(24020, QStringLiteral("TP10761"), 101,
                                      QStringLiteral("2026-03-30"),
                                      QStringLiteral("Cromatografia")))
            .chromatography(gases);
    }

    // Imports the file; what the import printed after "Resumo:".
    QStringList importDigest(const LabFile& file, const DeliveryAlert& alert = {}) {
        m_out.clear();
        QTextStream out(&m_out);
        // Messages and errors share one stream. On a result other than 0, which includes an import
        // completed with rejections, the whole output comes back as a single entry, so that the
        // failed comparison shows what the import said.
        if (ImportCommand::Run(file.write(m_files), out, out, alert) != 0) {
            return {m_out};
        }
        return digest();
    }

    QStringList importTP10761(int criticality, const DeliveryAlert& alert = {}) {
        LabFile file;
        return importDigest(withTP10761(file, criticality), alert);
    }

    // The laboratory corrects TP10761's report from Acomp. 3 to Rotina in a second delivery: the
    // digest names the corrected report and the withdrawn alarm, and the alert mail goes out for
    // it alone.
    void correctionWithdrawsAnAlarm() {
        QCOMPARE(sync(), SyncCommand::Success);
        // Criticality 4 is printed as "Acomp. 3" and criticality 1 as "Rotina"; the correction
        // below moves the report from the one to the other.
        QVERIFY(importTP10761(4).contains(
            QStringLiteral("Pioraram: TP10761: Normal → Crítico (Cromatografia: Acomp. 3)")));

        const DeliveryAlert alert = alertToNewAddress();
        const QString address = alert.Recipients.first();
        const QStringList expected{
            "Novos resultados: TP10761: CR-901/2026 corrigido",
            "Melhoraram: TP10761: Crítico → Normal (CR-901/2026 corrigido: Acomp. 3 → Rotina)"};
        // The gases are the same in both files, so the change of condition comes from the
        // laboratory's criticality alone. The alert has Always unset and nothing got worse, yet a
        // mail is expected, with 0 worse and 1 better in its subject.
        QCOMPARE(importTP10761(1, alert), expected);
        QTRY_COMPARE(messagesTo(address).size(), 1);
        const QByteArray message = messagesTo(address).first();
        QCOMPARE(QnTest::MessageHeader(message, "Subject"),
                 QStringLiteral("Leitor de Ensaios: 0 equipamento(s) piorou(aram), 1 "
                                "melhorou(aram) — cliente 101"));
        QCOMPARE(QnTest::MessageBodyLines(message).mid(0, 2), expected);
        // The withdrawn alarm's equipment in detail: the corrected report's texts come along.
        const QStringList lines = QnTest::MessageBodyLines(message);
        // The same line stands at index 1 as part of the digest. Searching from index 2 finds its
        // second appearance, the heading of the equipment's detail block, and gives -1 if there is
        // none.
        const qsizetype block = lines.indexOf(expected.at(1), 2);
        QVERIFY2(block > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.value(block + 1),
                 QStringLiteral("  Cliente: 101 — Companhia Energética do Vale do Paraíba"));
        // Third line of the block, after the client and the identification of the equipment.
        // value() returns an empty string past the end, so a block that is too short fails the
        // comparison instead of stopping the program.
        QCOMPARE(lines.value(block + 3), QStringLiteral("  Condição: Normal"));
        QVERIFY2(lines.contains(QStringLiteral(
                     "  Parecer do laboratório (cromatografia CR-901/2026): Concentrações de "
                     "gases dentro dos valores típicos.")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral(
            "  Recomendação do laboratório (cromatografia CR-901/2026): Manter a periodicidade.")));
        QVERIFY(lines.last().startsWith(QStringLiteral("Frota do cliente 101: ")));

        // A worse result and a withdrawn alarm in one delivery.
        QVERIFY(!importTP10761(4).isEmpty());
        LabFile both;
        withTP10761(both, 1)
            .sample(LabFile::SampleOf(24030, QStringLiteral("TP10317"), 101,
                                      QStringLiteral("2026-04-01"),
                                      QStringLiteral("Cromatografia")))
            .chromatography(LabFile::ArcingGases(24030, QStringLiteral("CR-930/2026"),
                                                 QStringLiteral("2026-04-03")));
        // The search text ends at the opening bracket, so the test depends on the change of
        // condition and not on the wording of the reason.
        QCOMPARE(importDigest(both, alert)
                     .filter(QStringLiteral("Pioraram: TP10317: Normal → Crítico ("))
                     .size(),
                 1);
        QTRY_COMPARE(messagesTo(address).size(), 2);
        QStringList subjects;
        // The subjects are collected and searched as a whole, so the order in which the server
        // returns the two messages does not matter.
        for (const QByteArray& message : messagesTo(address)) {
            subjects << QnTest::MessageHeader(message, "Subject");
        }
        QVERIFY2(subjects.contains(QStringLiteral("Leitor de Ensaios: 1 equipamento(s) "
                                                  "piorou(aram), 1 melhorou(aram) — cliente 101")),
                 qPrintable(subjects.join(QLatin1Char('\n'))));
    }

    // The laboratory releases a new report of a sample already stored: the report is stored under
    // the sample's equipment and the digest names it there.
    void reportOfASampleAlreadyStored() {
        // Sample 24010 is stored with its default report CR-20/2026. The second update finds the
        // sample known and brings CR-902/2026 alone, so the equipment's serial has to come from
        // the stored sample. Normal gases at criticality 1 leave the condition unchanged, hence a
        // digest of one line.
        newTransformer(24010, QStringLiteral("TP10761"));
        QCOMPARE(sync(), SyncCommand::Success);
        release(24010, QStringLiteral("CR-902/2026"), kNormalGases, 1);
        QCOMPARE(sync(), SyncCommand::Success);
        QCOMPARE(digest(), QStringList{"Novos resultados: TP10761: CR-902/2026"});
    }

    // A mail server that cannot be reached does not fail the update: its error goes to standard
    // error and the exit code is 5; a failed update keeps its own code.
    void unreachableMailServer() {
        // Nothing is expected to listen on port 1 of the local machine, so the connection fails.
        // The update itself does not depend on it: the digest is still in m_out.
        configureMail(QStringLiteral("127.0.0.1"), 1);
        DeliveryAlert alert;
        alert.Recipients = {QStringLiteral("eng@cliente.example")};
        alert.Always = true;
        QCOMPARE(sync(alert), DeliveryAlert::MailFailed);
        QVERIFY2(m_err.startsWith(QStringLiteral(
                     "O alerta por e-mail não foi enviado (servidor 127.0.0.1:1): ")),
                 qPrintable(m_err));
        QVERIFY(m_out.contains(QStringLiteral("Novos resultados: TP10317: CR-1/2026, FQ-3/2026")));

        m_out.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        // A wrong password makes the laboratory's server refuse the update. The mail server is
        // still unreachable and Always is still set, but the result must be Refused and not
        // MailFailed, or the user would be told of the lesser problem.
        QCOMPARE(SyncCommand::Run(101, QStringLiteral("12345678000199"), QStringLiteral("errada"),
                                  out, err, alert),
                 SyncCommand::Refused);
    }

    // The test server offers no STARTTLS: unless "permitir sem criptografia" is set, the login
    // (a user name no other test uses) never reaches it, the update stands and the exit code is 5.
    void loginWithoutEncryption_data() {
        // QtTest calls this function before init() runs for the first row, so it may use m_smtp,
        // which initTestCase() has filled, but nothing that belongs to the fixture. The test below
        // then runs once per row, with init() and cleanup() around each run.
        QTest::addColumn<bool>("allowUnencrypted");
        QTest::addColumn<bool>("loginSent");
        QTest::addColumn<QString>("reason");
        const QString server = QStringLiteral("%1:%2").arg(m_smtp.host).arg(m_smtp.port);
        QTest::newRow("refused before the login")
            << false << false
            << QStringLiteral(
                   "O servidor de correio %1 não oferece conexão criptografada "
                   "(STARTTLS); a senha não foi enviada. Peça ao administrador do "
                   "servidor que ative a conexão criptografada ou, se a rede for "
                   "confiável, marque \"Permitir sem criptografia\" nas configurações "
                   "de e-mail.")
                   .arg(server);
        // Here the login does take place and fails, because the random user name is unknown to the
        // server. Both rows therefore end in MailFailed and differ in the message and in whether
        // the server saw the name.
        QTest::newRow("allowed: the login is sent")
            << true << true
            << QStringLiteral(
                   "O servidor de e-mail recusou o usuário ou a senha (resposta do "
                   "servidor: 535 5.7.8 Authentication credentials invalid).");
    }

    void loginWithoutEncryption() {
        QFETCH(bool, allowUnencrypted);
        QFETCH(bool, loginSent);
        QFETCH(QString, reason);
        const QString user = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Overrides what configureMail() wrote in init(); the next init() puts the test server's
        // user and the permission back.
        connections->SMTP.UserName = user;
        connections->SMTP.AllowUnencrypted = allowUnencrypted;
        DeliveryAlert alert = alertToNewAddress();
        alert.Always = true;
        QCOMPARE(sync(alert), DeliveryAlert::MailFailed);
        // Compared as a whole, including the final line break, so nothing else may be written to
        // standard error.
        QCOMPARE(m_err, QStringLiteral("O alerta por e-mail não foi enviado (servidor %1:%2): %3\n")
                            .arg(m_smtp.host)
                            .arg(m_smtp.port)
                            .arg(reason));
        // The random name identifies this run's login among those the server has recorded. Neither
        // row may deliver a message.
        QCOMPARE(m_smtp.logins().contains(user), loginSent);
        QVERIFY(messagesTo(alert.Recipients.first()).isEmpty());
        QVERIFY(m_out.contains(QStringLiteral("Novos resultados: TP10317: CR-1/2026, FQ-3/2026")));
    }

    // An import touching two clients names each equipment with its client; a physico-chemical
    // result outside its limits and a disagreement are listed.
    void importOfTwoClients() {
        QCOMPARE(sync(), SyncCommand::Success);
        LabFile::Sample mine;
        mine.number = 31001;
        mine.serial = QStringLiteral("TP10317");
        mine.client = 101;
        mine.sampling = QStringLiteral("2026-04-01");
        mine.kind = QStringLiteral("Físico-Químico");
        LabFile::Oil wet;
        wet.sample = 31001;
        wet.report = QStringLiteral("FQ-31/2026");
        wet.date = QStringLiteral("2026-04-03");
        // Above the limit of 35 that the file below sets for water content in category A, so the
        // result is out of range whatever the laboratory says.
        wet.water = QStringLiteral("52");
        // Copies the serial and the sampling date, then changes number, client and kind. Both
        // samples thus belong to a TP10317, one under each client.
        LabFile::Sample other = mine;
        other.number = 31002;
        other.client = 103;
        other.kind = QStringLiteral("Cromatografia");
        const LabFile::Gases arcing =
            LabFile::ArcingGases(31002, QStringLiteral("CR-31/2026"), QStringLiteral("2026-04-03"));
        QString output;
        // The sync above brought client 101 alone, so the file introduces client 103 itself.
        // Client and limit are written before the samples that need them, and each report follows
        // its sample.
        QCOMPARE(
            LabFile()
                .client(103, QStringLiteral("Hospital Nossa Senhora da Conceição"),
                        QStringLiteral("34.567.890/0002-21"))
                .limit(5, QStringLiteral("TEOR DE AGUA"), QStringLiteral("A"), QStringLiteral("35"))
                .sample(mine)
                .physicoChemical(wet)
                .sample(other)
                .chromatography(arcing)
                .import(m_files, &output),
            0);
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The worse results are listed by severity: client 103's Crítico stands before client
        // 101's Alerta, although the new results begin with client 101. The arcing gases carry the
        // laboratory's "Rotina", so the IEEE reading both worsens the condition and counts as a
        // disagreement.
        QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("Resumo:")) + 1),
                 QStringList({
                     "Novos resultados: TP10317 (cliente 101): FQ-31/2026",
                     "Novos resultados: TP10317 (cliente 103): CR-31/2026",
                     "Pioraram: TP10317 (cliente 103): Normal → Crítico (IEEE 3)",
                     "Pioraram: TP10317 (cliente 101): Normal → Alerta (Fora do especificado: "
                     "Teor de Água (máx 35))",
                     "Discordâncias novas: TP10317 (cliente 103): CR-31/2026 (laboratório "
                     "Rotina, IEEE 3)",
                     "Fora do especificado: TP10317 (cliente 101): FQ-31/2026: Teor de Água "
                     "(máx 35)",
                 }));
    }

    // A small delivery into a larger fleet: the conditions before and after are read for the
    // equipment it touches alone, and still name what moved; the other client's transformer of
    // the same serial keeps its own condition.
    void smallDeliveryIntoALargerFleet() {
        // A pointer to the static function serves as a short name. Default arguments do not pass
        // through a function pointer, so each call has to give all five values.
        const auto sample = &LabFile::SampleOf;
        // Sets number, report and date and leaves gases and criticality at the defaults of
        // LabFile::Gases, which this test counts as a Normal condition.
        const auto gases = [](int number, const QString& report) {
            LabFile::Gases row;
            row.sample = number;
            row.report = report;
            row.testDate = QStringLiteral("2025-05-03");
            return row;
        };
        LabFile fleet;
        fleet
            .client(101, QStringLiteral("Companhia Energética do Vale do Paraíba"),
                    QStringLiteral("12.345.678/0001-99"))
            .client(103, QStringLiteral("Hospital Nossa Senhora da Conceição"),
                    QStringLiteral("34.567.890/0002-21"))
            .limit(5, QStringLiteral("TEOR DE AGUA"), QStringLiteral("A"), QStringLiteral("35"));
        // The number is padded to two digits: i = 3 gives serial FX03, sample 40003 and report
        // CR-3/2025. Twelve transformers of client 101 are created, FX01 to FX12.
        for (int i = 1; i <= 12; ++i) {
            const QString serial = QStringLiteral("FX%1").arg(i, 2, 10, QLatin1Char('0'));
            fleet.sample(sample(40000 + i, serial, 101, "2025-05-01", "Cromatografia"))
                .chromatography(gases(40000 + i, QStringLiteral("CR-%1/2025").arg(i)));
        }
        // The same serial under client 103. If conditions were looked up by serial alone, the
        // arcing result delivered to client 101's FX03 would show up here too.
        fleet.sample(sample(40100, "FX03", 103, "2025-05-01", "Cromatografia"))
            .chromatography(gases(40100, QStringLiteral("CR-100/2025")));
        QString output;
        QCOMPARE(fleet.import(m_files, &output), 0);

        const LabFile::Gases arcing =
            LabFile::ArcingGases(41003, QStringLiteral("CR-3/2026"), QStringLiteral("2026-04-03"));
        LabFile::Oil wet;
        wet.sample = 41007;
        wet.report = QStringLiteral("FQ-7/2026");
        wet.date = QStringLiteral("2026-04-03");
        wet.water = QStringLiteral("52");
        // Normal gases for client 103's FX03, dated 2026 so that they follow CR-100/2025 and
        // become its latest result without changing the condition.
        LabFile::Gases calm = gases(41100, QStringLiteral("CR-101/2026"));
        calm.testDate = QStringLiteral("2026-04-03");
        // Touches three of the thirteen transformers; the other ten must leave no trace in the
        // digest.
        QCOMPARE(LabFile()
                     .sample(sample(41003, "FX03", 101, "2026-04-01", "Cromatografia"))
                     .chromatography(arcing)
                     .sample(sample(41007, "FX07", 101, "2026-04-01", "Físico-Químico"))
                     .physicoChemical(wet)
                     .sample(sample(41100, "FX03", 103, "2026-04-01", "Cromatografia"))
                     .chromatography(calm)
                     .import(m_files, &output),
                 0);
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The reason reads "IEEE 1 → 3" because FX03 has a 2025 result to compare with, and FX07's
        // limit comes from the first file. Client 103's FX03 is named once, among the new results.
        QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("Resumo:")) + 1),
                 QStringList({
                     "Novos resultados: FX03 (cliente 101): CR-3/2026",
                     "Novos resultados: FX07 (cliente 101): FQ-7/2026",
                     "Novos resultados: FX03 (cliente 103): CR-101/2026",
                     "Pioraram: FX03 (cliente 101): Normal → Crítico (IEEE 1 → 3)",
                     "Pioraram: FX07 (cliente 101): Normal → Alerta (Fora do especificado: Teor "
                     "de Água (máx 35))",
                     "Discordâncias novas: FX03 (cliente 101): CR-3/2026 (laboratório Rotina, "
                     "IEEE 3)",
                     "Fora do especificado: FX07 (cliente 101): FQ-7/2026: Teor de Água (máx 35)",
                 }));
    }

    // Arcing gases under the laboratory's "Rotina": a mineral transformer gets worse by the IEEE
    // reading and disagrees with the laboratory; a silicone and a vegetable-oil transformer, for
    // which the IEEE guide was never meant, stay as the laboratory says.
    void fluidsWithoutIeeeReading() {
        QCOMPARE(sync(), SyncCommand::Success);
        // The three transformers share gases and criticality 1 and differ in fluid, so a
        // difference between their digest lines can come from the fluid alone.
        newTransformer(24011, QStringLiteral("MIN-1"), QStringLiteral("CR-21/2026"), 1,
                       QStringLiteral("Óleo Mineral Naftênico"), kArcingGases);
        newTransformer(24012, QStringLiteral("SIL-1"), QStringLiteral("CR-22/2026"), 1,
                       QStringLiteral("Silicone"), kArcingGases);
        newTransformer(24013, QStringLiteral("VEG-1"), QStringLiteral("CR-23/2026"), 1,
                       QStringLiteral("Óleo Vegetal Isolante"), kArcingGases);
        QCOMPARE(sync(), SyncCommand::Success);
        // SIL-1 and VEG-1 appear among the new results and nowhere else: without an IEEE reading
        // there is nothing to worsen their condition or to contradict the laboratory's "Rotina".
        QCOMPARE(digest(),
                 QStringList(
                     {"Novos resultados: MIN-1: CR-21/2026", "Novos resultados: SIL-1: CR-22/2026",
                      "Novos resultados: VEG-1: CR-23/2026",
                      "Pioraram: MIN-1: Normal → Crítico (IEEE 3)",
                      "Discordâncias novas: MIN-1: CR-21/2026 (laboratório Rotina, IEEE 3)"}));
    }
};

QTEST_MAIN(TestDigest)
#include "tst_digest.moc"

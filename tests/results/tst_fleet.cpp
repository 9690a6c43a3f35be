#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "browse/FleetModel.h"
#include "browse/FleetWindow.h"
#include "dga/DgaSample.h"
#include "platform/Clock.h"
#include "platform/Query.h"
#include "platform/ReportPage.h"
#include "reports/FleetCommand.h"
#include "reports/FleetReport.h"
#include "results/CollectionPolicy.h"
#include "results/CommandArguments.h"
#include "results/FleetCondition.h"
#include "results/FleetFile.h"
#include "results/FleetList.h"
#include "results/SerialFilter.h"
#include "start/ProgramOptions.h"
#include "support/LabFile.h"
#include "support/TestSupport.h"
#include "sync/ImportCommand.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using QnTest::LabFile;

namespace {

const QDate kDay(2026, 12, 18);

std::optional<FleetGasResult> gasResult(int code, int ieee, const QDate& sampling) {
    if (code < 0) {
        return std::nullopt;
    }
    return FleetGasResult{sampling, QStringLiteral("CR-1/2026"), code, ieee};
}

std::optional<FleetOilResult> oilResult(int code, const QStringList& outside,
                                        const QDate& sampling) {
    if (code < 0) {
        return std::nullopt;
    }
    return FleetOilResult{sampling, QStringLiteral("FQ-1/2026"), code, outside};
}

LabFile::Sample sampleRow(int number, const QString& serial, int client, const QString& sampling,
                          const QString& kind = QStringLiteral("Cromatografia")) {
    LabFile::Sample row = LabFile::SampleOf(number, serial, client, sampling, kind);
    row.tag = QStringLiteral("PAT-") + serial;
    return row;
}

LabFile::Gases gasRow(int sample, const QString& report, const QString& testDate, double c2h2,
                      int criticality) {
    LabFile::Gases row;
    row.sample = sample;
    row.report = report;
    row.testDate = testDate;
    row.c2h2 = c2h2;
    row.criticality = criticality;
    return row;
}

LabFile::Oil oilRow(int sample, const QString& report, const QString& date, const QString& water) {
    LabFile::Oil row;
    row.sample = sample;
    row.report = report;
    row.date = date;
    row.water = water;
    return row;
}

}  // namespace

class TestFleet : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    QTemporaryDir m_files;
    QString m_out;
    QString m_err;

    int import(const LabFile& file) {
        m_err.clear();
        return file.import(m_files, &m_out);
    }

    int fleetCommand(const QStringList& arguments) {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        ProgramOptions options;
        if (!options.Parse(
                QStringList{QStringLiteral("leitor-ensaios"), QStringLiteral("--frota")} +
                arguments)) {
            m_err = options.ErrorText();
            return ProgramOptions::UsageError;
        }
        return FleetCommand::Run(options.Parser(), out, err);
    }

    QStringList csvOf(int client, const QDate& day) {
        const QString name = m_files.filePath(QStringLiteral("frota-%1.csv").arg(client));
        if (fleetCommand({QStringLiteral("--cliente"), QString::number(client),
                          QStringLiteral("--saida"), name, QStringLiteral("--data-base"),
                          day.toString(Qt::ISODate)}) != 0) {
            qWarning("%s", qPrintable(m_err));
            return {};
        }
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Two clients in one database, three deliveries in a row: TP1 of client 101 gets worse with
    // each chromatography, an old sample of it arrives late, its oil report is released with the
    // last file; TP2 has an oil result outside its limits; TP3 a laboratory "Acomp. 1"; TP4 a
    // sample without any report yet. Client 103 holds a TP1 of its own.
    void deliver() {
        QCOMPARE(import(LabFile()
                            .client(101, QStringLiteral("Companhia Energética do Vale do Paraíba"),
                                    QStringLiteral("12.345.678/0001-99"))
                            .client(103, QStringLiteral("Hospital Nossa Senhora da Conceição"),
                                    QStringLiteral("34.567.890/0002-21"),
                                    QStringLiteral("Nº Patrimônio"))
                            .limit(1, QStringLiteral("RIGIDEZ DIELETRICA"), QStringLiteral("A"),
                                   QStringLiteral("30"))
                            .limit(5, QStringLiteral("TEOR DE AGUA"), QStringLiteral("A"),
                                   QStringLiteral("35"))
                            .sample(sampleRow(5001, "TP1", 101, "2025-01-10"))
                            .chromatography(gasRow(5001, "CR-1/2025", "2025-01-15", 0, 1))
                            .sample(sampleRow(5101, "TP2", 101, "2026-03-02",
                                              QStringLiteral("Físico-Químico")))
                            .physicoChemical(oilRow(5101, "FQ-1/2026", "2026-03-05", "41"))
                            .sample(sampleRow(5201, "TP3", 101, "2026-09-01"))
                            .chromatography(gasRow(5201, "CR-3/2026", "2026-09-03", 0, 2))
                            .sample(sampleRow(5301, "TP4", 101, "2026-11-01"))
                            .sample(sampleRow(6001, "TP1", 103, "2026-10-01"))
                            .chromatography(gasRow(6001, "CR-7/2026", "2026-10-05", 0, 1))),
                 0);
        QCOMPARE(import(LabFile()
                            .sample(sampleRow(5002, "TP1", 101, "2025-07-11"))
                            .chromatography(gasRow(5002, "CR-2/2025", "2025-07-16", 1.6, 1))
                            .sample(sampleRow(5003, "TP1", 101, "2026-01-10"))
                            .chromatography(gasRow(5003, "CR-1/2026", "2026-01-15", 3.2, 2))),
                 0);
        QCOMPARE(import(LabFile()
                            .sample(sampleRow(5003, "TP1", 101, "2026-01-10"))
                            .chromatography(gasRow(5003, "CR-1/2026", "2026-01-15", 3.2, 2))
                            .physicoChemical(oilRow(5003, "FQ-2/2026", "2026-01-20", "12"))
                            .sample(sampleRow(5004, "TP1", 101, "2023-05-20"))
                            .chromatography(gasRow(5004, "CR-9/2023", "2023-05-22", 0, 4))),
                 0);
    }

private slots:
    void initTestCase() { QnTest::InitEngine(); }

    void init() {
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        Clock::SetSource([] { return QDateTime(kDay, QTime(9, 30)); });
    }

    void cleanup() {
        Clock::SetSource({});
        m_dir->destroyDataModule();
        m_dir.reset();
    }

    void rules_data() {
        QTest::addColumn<int>("gasCode");  // -1: no chromatography result
        QTest::addColumn<int>("ieee");
        QTest::addColumn<QDate>("gasSampling");
        QTest::addColumn<int>("oilCode");  // -1: no physico-chemical result
        QTest::addColumn<QStringList>("outside");
        QTest::addColumn<QDate>("oilSampling");
        QTest::addColumn<int>("gasMonthsNormal");  // the policy's months for Normal gases
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("reasons");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("code");

        const QDate none;
        const QStringList inside;
        const QStringList water{QStringLiteral("Teor de Água (máx 35)")};
        QTest::newRow("no result at all: due the day of the list")
            << -1 << 0 << none << -1 << inside << none << 12 << 1 << "" << kDay << "Vence em 0 dias"
            << "vence_em_0";
        QTest::newRow("laboratory Acomp. 1 alone")
            << 2 << 1 << QDate(2026, 6, 18) << -1 << inside << none << 12 << 2
            << "Cromatografia: Acomp. 1" << QDate(2026, 12, 18) << "Vence em 0 dias"
            << "vence_em_0";
        QTest::newRow("IEEE 2 alone is Alerta")
            << 1 << 2 << QDate(2026, 10, 1) << -1 << inside << none << 12 << 3 << "IEEE 2"
            << QDate(2027, 1, 1) << "Vence em 14 dias"
            << "vence_em_14";
        QTest::newRow("IEEE 3 is Crítico, a month to the end of the next")
            << 1 << 3 << QDate(2026, 10, 31) << -1 << inside << none << 12 << 4 << "IEEE 3"
            << QDate(2026, 11, 30) << "Atrasada 18 dias"
            << "atrasada_18";
        QTest::newRow("laboratory Prog. Rec. alone")
            << -1 << 0 << none << 3 << inside << QDate(2026, 1, 10) << 12 << 3
            << "Físico-químico: Prog. Rec." << QDate(2026, 7, 10) << "Atrasada 161 dias"
            << "atrasada_161";
        QTest::newRow("oil code 4 is no signal")
            << -1 << 0 << none << 4 << inside << QDate(2026, 3, 1) << 12 << 1 << ""
            << QDate(2027, 3, 1) << "Em dia"
            << "em_dia";
        QTest::newRow("outside the limits alone")
            << -1 << 0 << none << 1 << water << QDate(2026, 11, 20) << 12 << 3
            << "Fora do especificado: Teor de Água (máx 35)" << QDate(2027, 5, 20) << "Em dia"
            << "em_dia";
        QTest::newRow("a tie names both signals")
            << 3 << 2 << QDate(2026, 12, 1) << -1 << inside << none << 12 << 3
            << "Cromatografia: Acomp. 2; IEEE 2" << QDate(2027, 3, 1) << "Em dia"
            << "em_dia";
        QTest::newRow("unknown laboratory code is Normal")
            << 9 << 1 << QDate(2026, 12, 1) << -1 << inside << none << 12 << 1 << ""
            << QDate(2027, 12, 1) << "Em dia"
            << "em_dia";
        QTest::newRow("the earlier of the two kinds")
            << 1 << 1 << QDate(2026, 6, 1) << 2 << inside << QDate(2026, 1, 15) << 12 << 2
            << "Físico-químico: Prog. Reg." << QDate(2027, 1, 15) << "Vence em 28 dias"
            << "vence_em_28";
        QTest::newRow("one day left") << 1 << 1 << QDate(2025, 12, 19) << -1 << inside << none << 12
                                      << 1 << "" << QDate(2026, 12, 19) << "Vence em 1 dia"
                                      << "vence_em_1";
        QTest::newRow("a sampling date after the day of the list")
            << 1 << 1 << QDate(2027, 2, 1) << -1 << inside << none << 12 << 1 << ""
            << QDate(2028, 2, 1) << "Em dia"
            << "em_dia";
        QTest::newRow("policy changed") << 1 << 1 << QDate(2025, 6, 1) << -1 << inside << none << 24
                                        << 1 << "" << QDate(2027, 6, 1) << "Em dia"
                                        << "em_dia";
        QTest::newRow("policy default overdue")
            << 1 << 1 << QDate(2025, 6, 1) << -1 << inside << none << 12 << 1 << ""
            << QDate(2026, 6, 1) << "Atrasada 200 dias"
            << "atrasada_200";
    }

    void rules() {
        QFETCH(int, gasCode);
        QFETCH(int, ieee);
        QFETCH(QDate, gasSampling);
        QFETCH(int, oilCode);
        QFETCH(QStringList, outside);
        QFETCH(QDate, oilSampling);
        QFETCH(int, gasMonthsNormal);
        CollectionPolicy policy;
        policy.SetMonths(CollectionPolicy::Kind::Gases, 1, gasMonthsNormal);
        const FleetAssessment assessment =
            FleetCondition::Assess(gasResult(gasCode, ieee, gasSampling),
                                   oilResult(oilCode, outside, oilSampling), policy, kDay);
        QTEST(assessment.Condition, "condition");
        QTEST(assessment.ReasonText(), "reasons");
        QTEST(assessment.NextDue, "due");
        QTEST(assessment.SituationText(), "situation");
        QTEST(assessment.SituationCode(), "code");
    }

    void calendarMonths_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("31 Jan + 1") << QDate(2026, 1, 31) << 1 << QDate(2026, 2, 28);
        QTest::newRow("31 Jan + 1, leap year") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
        QTest::newRow("29 Feb + 12") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
        QTest::newRow("31 Aug + 3") << QDate(2026, 8, 31) << 3 << QDate(2026, 11, 30);
        QTest::newRow("15 Nov + 3 crosses the year")
            << QDate(2026, 11, 15) << 3 << QDate(2027, 2, 15);
    }

    void calendarMonths() {
        QFETCH(QDate, from);
        QFETCH(int, months);
        QTEST(FleetCondition::AddMonths(from, months), "expected");
    }

    // The largest rate relative to its limit, in the words of the list.
    void largestRate() {
        QList<DgaSample> earlier;
        DgaSample current;
        const auto at = [](const QDate& date, double c2h2) {
            DgaSample sample;
            sample.Date = date;
            sample.Set(DgaGas::H2, 16.4);
            sample.Set(DgaGas::CH4, 9.1);
            sample.Set(DgaGas::C2H2, c2h2);
            sample.Set(DgaGas::O2, 3988.1);
            sample.Set(DgaGas::N2, 66309.8);
            return sample;
        };
        earlier << at(QDate(2025, 1, 15), 0) << at(QDate(2025, 7, 16), 1.6);
        current = at(QDate(2026, 1, 15), 3.2);
        QCOMPARE(FleetList::MaxRateText(current, earlier),
                 QStringLiteral("C2H2 +3,2 ppm/ano (limite 0,5)"));
        // Two dates are no rate.
        QCOMPARE(FleetList::MaxRateText(current, earlier.mid(1)), QString());
    }

    // The command's CSV after three deliveries, for each client, on a fixed day.
    void deliveriesInARow() {
        deliver();
        const QStringList csv = csvOf(101, kDay);
        QCOMPARE(csv.value(0), FleetFile::CsvHeader);
        QCOMPARE(csv.value(0),
                 QStringLiteral("serie,tag,subestacao,condicao,motivo,ultima_cromatografia,"
                                "criticidade_cromatografia,ieee_status,duval1,maior_taxa,"
                                "ultimo_fisico_quimico,criticidade_fisico_quimico,"
                                "fora_do_especificado,proxima_coleta,situacao"));
        // Every gas of Triangle 1 lies within its typical value (IEC 60599): no zone in duval1.
        QCOMPARE(csv.mid(1),
                 QStringList({
                     "TP1,PAT-TP1,SE Centro,4,IEEE 3,2026-01-10,Acomp. 1,3,,\"C2H2 +3,2 "
                     "ppm/ano (limite 0,5)\",2026-01-10,Rotina,,2026-02-10,atrasada_311",
                     "TP2,PAT-TP2,SE Centro,3,Fora do especificado: Teor de Água (máx 35),,,,,,"
                     "2026-03-02,Rotina,Teor de Água (máx 35),2026-09-02,atrasada_107",
                     "TP3,PAT-TP3,SE Centro,2,Cromatografia: Acomp. 1,2026-09-01,Acomp. 1,1,,,"
                     ",,,2027-03-01,em_dia",
                     "TP4,PAT-TP4,SE Centro,1,,,,,,,,,,2026-12-18,vence_em_0",
                 }));
        QCOMPARE(csvOf(103, kDay).mid(1),
                 QStringList({"TP1,PAT-TP1,SE Centro,1,,2026-10-01,Rotina,1,,,,,,2027-10-01,"
                              "em_dia"}));
    }

    // Some equipment of a client read alone (what a delivery touched) give the rows the whole
    // fleet gives for them: a few of a large fleet by their own statements, more than one
    // statement's worth in several, never the other client's equipment of the same serial.
    void someEquipmentOfALargeFleet() {
        deliver();
        LabFile more;
        for (int i = 0; i < 420; ++i) {
            const QString serial = QStringLiteral("TX%1").arg(i, 3, 10, QLatin1Char('0'));
            more.sample(sampleRow(7000 + i, serial, 101, "2026-06-01"))
                .chromatography(gasRow(7000 + i, QStringLiteral("CR-%1/2026").arg(7000 + i),
                                       "2026-06-03", i % 7 == 0 ? 40 : 0, 1 + i % 3));
        }
        QCOMPARE(import(more), 0);
        const QList<FleetRow> wholeRows = FleetList::Load(101, kDay, CollectionPolicy());
        QHash<QString, QString> whole;
        for (const FleetRow& row : wholeRows) {
            whole.insert(row.Serial, FleetFile::CsvLine(row));
        }
        QCOMPARE(whole.size(), 424);
        // In the fleet's own order, with the same readings.
        const QStringList wanted{"TP1", "TP4", "TX007", "TX008", "NINGUEM"};
        QStringList expected;
        for (const FleetRow& row : wholeRows) {
            if (wanted.contains(row.Serial)) {
                expected << whole[row.Serial];
            }
        }
        QStringList few;
        for (const FleetRow& row : FleetList::Load(101, wanted, kDay, CollectionPolicy())) {
            few << FleetFile::CsvLine(row);
        }
        QCOMPARE(few, expected);
        QCOMPARE(few.size(), 4);
        QVERIFY(whole["TP1"].startsWith(QStringLiteral("TP1,PAT-TP1,SE Centro,4,IEEE 3,")));

        QStringList serials;
        for (int i = 0; i < SerialFilter::ChunkSize + 1; ++i) {
            serials << QStringLiteral("TX%1").arg(419 - i, 3, 10, QLatin1Char('0'));
        }
        const QList<FleetRow> many = FleetList::Load(101, serials, kDay, CollectionPolicy());
        QCOMPARE(many.size(), serials.size());
        for (const FleetRow& row : many) {
            QVERIFY2(serials.contains(row.Serial), qPrintable(row.Serial));
            QCOMPARE(FleetFile::CsvLine(row), whole[row.Serial]);
        }
    }

    // The window lists what the command writes, and its tiles, search and "Análises..." work on
    // those rows.
    void windowShowsTheCommandsRows() {
        deliver();
        const QStringList csv = csvOf(101, kDay);
        CommandArguments::ActivateClient(101);
        auto* window = new FleetWindow;
        window->show();
        FleetModel* model = window->Model();
        QStringList lines{FleetFile::CsvHeader};
        for (const FleetRow& row : model->ShownRows()) {
            lines << FleetFile::CsvLine(row);
        }
        QCOMPARE(lines, csv);
        QCOMPARE(window->Tiles.at(3)->text(), QStringLiteral("Crítico\n1"));
        QCOMPARE(window->Tiles.at(4)->text(), QStringLiteral("Coletas atrasadas\n2"));
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Série Cliente"));
        QCOMPARE(model->data(model->index(0, 0), Qt::ToolTipRole).toString(),
                 QStringLiteral("IEEE 3"));

        window->Tiles.at(4)->click();
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(window->Tiles.at(4)->isChecked());
        window->Tiles.at(4)->click();
        QCOMPARE(model->rowCount(), 4);
        window->Tiles.at(1)->click();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->RowAt(0).Serial, QStringLiteral("TP3"));
        window->Tiles.at(1)->click();

        window->edSearch->setText(QStringLiteral("pat-tp2"));
        QCOMPARE(model->RowAt(window->Grid->currentIndex().row()).Serial, QStringLiteral("TP2"));

        QString shownSerial;
        int shownResults = -1;
        QTimer::singleShot(0, [&shownSerial, &shownResults] {
            if (CEquip != nullptr) {
                shownSerial = CEquip->IBrwSrc->FieldByName(QStringLiteral("AAA_SERIE"))->AsString();
                shownResults = CEquip->Fisico->RecordCount();
                CEquip->close();
            }
        });
        window->actAnalyses->trigger();
        // On that equipment, with its results of every date.
        QCOMPARE(shownSerial, QStringLiteral("TP2"));
        QCOMPARE(shownResults, 1);
        window->close();
    }

    // The spreadsheet and the printed summary of the command: the window's columns, one page.
    void spreadsheetAndSummary() {
        deliver();
        const QString sheet = m_files.filePath(QStringLiteral("frota.xlsx"));
        QCOMPARE(fleetCommand({"--cliente", "101", "--saida", sheet, "--data-base", "2026-12-18"}),
                 0);
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(QN_TEST_FIXTURES_DIR "/infra/read-xlsx.py"), sheet});
        QVERIFY(python.waitForFinished(60000));
        const QJsonObject cells = QJsonDocument::fromJson(python.readAllStandardOutput())
                                      .object()
                                      .value(QStringLiteral("cells"))
                                      .toObject();
        QCOMPARE(cells.value("A1").toObject().value("value").toString(), QString("Condição"));
        QCOMPARE(cells.value("P1").toObject().value("value").toString(), QString("Situação"));
        QCOMPARE(cells.value("A2").toObject().value("value").toString(), QString("Crítico"));
        QCOMPARE(cells.value("H2").toObject().value("value").toString(),
                 QString("2026-01-10T00:00:00"));
        QCOMPARE(cells.value("P3").toObject().value("value").toString(),
                 QString("Atrasada 107 dias"));
        QVERIFY(!cells.contains("A6"));

        const QString pdf = m_files.filePath(QStringLiteral("frota.pdf"));
        QCOMPARE(fleetCommand({"--cliente", "101", "--saida", pdf}), 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }

    // A fleet larger than a page: the page says how many rows it leaves to the spreadsheet.
    void summaryOfALargeFleet() {
        QList<FleetRow> rows;
        for (int i = 0; i < 100; ++i) {
            FleetRow row;
            row.Serial = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
            row.Assessment =
                FleetCondition::Assess(std::nullopt, std::nullopt, CollectionPolicy(), kDay);
            rows << row;
        }
        FleetReport report(rows, QStringLiteral("Cliente"), kDay, QStringLiteral("Série Cliente"));
        const ReportDocument document = report.Prepare();
        QCOMPARE(document.Pages.size(), 1);
        QVERIFY(report.RowsPrinted() > 20 && report.RowsPrinted() < 100);
        const PlacedElement* more = document.Pages.first().Find(QStringLiteral("qrMais"));
        QVERIFY(more != nullptr);
        QCOMPARE(more->text, QStringLiteral("Mais %1 equipamento(s) não cabem nesta página; a "
                                            "lista completa está na planilha (MS-Excel).")
                                 .arg(100 - report.RowsPrinted()));
        QCOMPARE(document.Pages.first().Find(QStringLiteral("qrTileConta0"))->text,
                 QStringLiteral("100"));
    }

    void commandErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("unknown client") << QStringList{"--cliente", "999", "--saida", "f.csv"} << 1;
        QTest::newRow("unwritable path")
            << QStringList{"--cliente", "101", "--saida", "/nenhuma/pasta/f.csv"} << 1;
        QTest::newRow("unknown format") << QStringList{"--cliente", "101", "--saida", "f.txt"} << 2;
        QTest::newRow("wrong date")
            << QStringList{"--cliente", "101", "--saida", "f.csv", "--data-base", "18/12/2026"}
            << 2;
        QTest::newRow("no client") << QStringList{"--saida", "f.csv"} << 2;
    }

    void commandErrors() {
        QFETCH(QStringList, arguments);
        deliver();
        QDir::setCurrent(m_files.path());
        QTEST(fleetCommand(arguments), "exitCode");
        QVERIFY(!m_err.isEmpty());
    }

    // The policy is kept in the database and read by the list.
    void policyTravelsWithTheData() {
        deliver();
        CollectionPolicy policy;
        policy.SetMonths(CollectionPolicy::Kind::Gases, 2, 3);
        policy.SetMonths(CollectionPolicy::Kind::Oil, 3, 9);
        policy.Save();
        QVERIFY(CollectionPolicy::Load() == policy);
        QVERIFY(!(CollectionPolicy::Load() == CollectionPolicy()));
        const QStringList csv = csvOf(101, kDay);
        QVERIFY(csv.value(2).endsWith(QStringLiteral(",2026-12-02,atrasada_16")));
        QVERIFY(csv.value(3).endsWith(QStringLiteral(",2026-12-01,atrasada_17")));
    }
};

QTEST_MAIN(TestFleet)
#include "tst_fleet.moc"

/*
 * Checks the fleet list of a client from the rule for a single equipment up to the command line,
 * window, spreadsheet and printed summary. Each test starts with an empty database in init, and
 * most fill it through deliver, which imports three laboratory files as a user would. They then
 * compare what the command writes with what the list, the model and the window give for the same
 * rows. The base day is fixed at kDay, so every due date and number of days late in the expected
 * texts is counted from it. The expected values depend closely on the deliveries; a change there
 * has to be traced through most tests.
 */
#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "browse/FleetModel.h"
#include "browse/FleetWindow.h"
#include "dga/DgaSample.h"
#include "export/ExcelExport.h"
#include "platform/Clock.h"
#include "platform/HelpWindow.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "platform/ReportPage.h"
#include "reports/FleetCommand.h"
#include "reports/FleetReport.h"
#include "results/CollectionPolicy.h"
#include "results/CommandArguments.h"
#include "results/Criticality.h"
#include "results/FleetColumns.h"
#include "results/FleetCondition.h"
#include "results/FleetFile.h"
#include "results/FleetList.h"
#include "results/SerialFilter.h"
#include "start/ProgramOptions.h"
#include "support/LabFile.h"
#include "support/TestSupport.h"
#include "sync/ImportCommand.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using QnTest::LabFile;

namespace {

// The day from which situations are counted. init also sets the clock to it, so code that asks for
// the current day agrees with tests that pass it in.
const QDate kDay(2026, 12, 18);
// Equipment enough for three printed pages.
constexpr int kPagesOfEquipment = 70;

// A negative code means that the equipment has no chromatography, which the assessment receives as
// an empty optional and not as a result with an odd code.
std::optional<FleetGasResult> gasResult(int code, int ieee, const QDate& sampling) {
    if (code < 0) {
        return std::nullopt;
    }
    return FleetGasResult{sampling, QStringLiteral("CR-1/2026"), code, ieee};
}

// The same convention for the physico-chemical result. The list names the quantities outside their
// limits; an empty one means all are within them.
std::optional<FleetOilResult> oilResult(int code, const QStringList& outside,
                                        const QDate& sampling) {
    if (code < 0) {
        return std::nullopt;
    }
    return FleetOilResult{sampling, QStringLiteral("FQ-1/2026"), code, outside};
}

// The tag is the serial with PAT- in front, so a search by tag can be told from one by serial and
// the CSV rows can be predicted.
LabFile::Sample sampleRow(int number, const QString& serial, int client, const QString& sampling,
                          const QString& kind = QStringLiteral("Cromatografia")) {
    LabFile::Sample row = LabFile::SampleOf(number, serial, client, sampling, kind);
    row.tag = QStringLiteral("PAT-") + serial;
    return row;
}

// Sets acetylene and leaves the other gases at the defaults of LabFile. The expected rows show
// those defaults: 16.4 + 9.1 + 6.7 + 9.2 + 467.4 gives a TDCG of 508.8 with acetylene at 0, and
// 512 with 3.2.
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

// Sets the water content, the quantity the tests move across its limit. The criticality stays at
// the default, which reads Rotina in the lists.
LabFile::Oil oilRow(int sample, const QString& report, const QString& date, const QString& water) {
    LabFile::Oil row;
    row.sample = sample;
    row.report = report;
    row.date = date;
    row.water = water;
    return row;
}

}  // namespace

// The database is new for each test and each data row, while the temporary folder lives as long as
// the test object. Files written by one test are therefore still there for the next, so exports
// use names of their own.
class TestFleet : public QObject {
    Q_OBJECT

private:
    // Owned from init to cleanup, so nothing stored by one test is seen by another.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    QTemporaryDir m_files;
    // Output and error text of the latest command, overwritten by the next one.
    QString m_out;
    QString m_err;

    // Returns the exit code of the import command, 0 when the file was taken. The old error text
    // is cleared, so a message of an earlier fleet command is not mistaken for one of this import.
    int import(const LabFile& file) {
        m_err.clear();
        return file.import(m_files, &m_out);
    }

    // Runs the fleet command in this process, with the program name and --frota put in front of
    // the arguments. If the options cannot be parsed the command does not run: the parser's
    // message becomes the error text and the usage error code is returned.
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

    // Exports the fleet of one client on a given day and returns the lines, with the header at
    // index 0 and the first equipment at index 1. The empty part after the last newline is
    // dropped. If the command fails, its message is logged and the empty list makes the caller's
    // comparison fail.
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
        // The first file brings clients, limits and one sample per equipment. TP2 has 41 of water
        // against a maximum of 35, which puts it outside the limits although its laboratory code
        // is the normal one. Both clients own a TP1, so reading by serial alone would mix them up.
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
        // The second file names no client or limit and relies on those stored before. Acetylene of
        // TP1 goes from 0 to 1.6 and 3.2 over a year, the rise that later gives IEEE 3.
        QCOMPARE(import(LabFile()
                            .sample(sampleRow(5002, "TP1", 101, "2025-07-11"))
                            .chromatography(gasRow(5002, "CR-2/2025", "2025-07-16", 1.6, 1))
                            .sample(sampleRow(5003, "TP1", 101, "2026-01-10"))
                            .chromatography(gasRow(5003, "CR-1/2026", "2026-01-15", 3.2, 2))),
                 0);
        // The third file repeats sample 5003 with its chromatography and adds the oil report, so
        // the import must not store the repeated part twice. Sample 5004 is from 2023 and carries
        // code 4: arriving last must not make it the latest result, or TP1 would show Acomp. 3.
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

    // Qt Test calls this before every test function and again for every data row, so each row of a
    // table starts from an empty database too.
    void init() {
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        Clock::SetSource([] { return QDateTime(kDay, QTime(9, 30)); });
    }

    void cleanup() {
        Clock::SetSource({});
        // The data module goes before the folder that holds its database file, so nothing still
        // uses the file when the folder is dropped.
        m_dir->destroyDataModule();
        m_dir.reset();
    }

    // One row per rule that turns results into a condition, a reason, a due date and a situation.
    // Condition 0 is without results, and 1 to 4 run from normal to critical. The due date is the
    // sampling date plus the months the policy gives that condition.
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

        // A default QDate is invalid and stands for no sampling. The empty list means nothing
        // outside the limits.
        const QDate none;
        const QStringList inside;
        const QStringList water{QStringLiteral("Teor de Água (máx 35)")};
        // Without a result there is no sampling to count from, so the day of the list itself is
        // the due date and the equipment shows up as due today.
        QTest::newRow("no result at all: Sem resultados, due the day of the list")
            << -1 << 0 << none << -1 << inside << none << 12 << 0 << "" << kDay << "Vence hoje"
            << "vence_em_0";
        // Condition 2 of the gases allows six months: 18 June plus 6 is 18 December, the day of
        // the list, hence 0 days left.
        QTest::newRow("laboratory Acomp. 1 alone")
            << 2 << 1 << QDate(2026, 6, 18) << -1 << inside << none << 12 << 2
            << "Cromatografia: Acomp. 1" << QDate(2026, 12, 18) << "Vence hoje"
            << "vence_em_0";
        // The laboratory code is normal, but IEEE 2 raises the condition to 3, which allows three
        // months: 1 October leads to 1 January, 14 days after the base day.
        QTest::newRow("IEEE 2 alone is Alerta")
            << 1 << 2 << QDate(2026, 10, 1) << -1 << inside << none << 12 << 3 << "IEEE 2"
            << QDate(2027, 1, 1) << "Vence em 14 dias"
            << "vence_em_14";
        // Condition 4 allows one month. 31 October has no counterpart in November, so the due date
        // is the 30th, 18 days before the base day.
        QTest::newRow("IEEE 3 is Crítico, a month to the end of the next")
            << 1 << 3 << QDate(2026, 10, 31) << -1 << inside << none << 12 << 4 << "IEEE 3"
            << QDate(2026, 11, 30) << "Atrasada 18 dias"
            << "atrasada_18";
        // For oil, condition 3 allows six months, not the three of the gases: 10 January leads to
        // 10 July, 161 days ago.
        QTest::newRow("laboratory Prog. Rec. alone")
            << -1 << 0 << none << 3 << inside << QDate(2026, 1, 10) << 12 << 3
            << "Físico-químico: Prog. Rec." << QDate(2026, 7, 10) << "Atrasada 161 dias"
            << "atrasada_161";
        // Code 4 has a meaning for chromatography only. Here it must not raise the condition or
        // leave a reason, so the normal twelve months apply.
        QTest::newRow("oil code 4 is no signal")
            << -1 << 0 << none << 4 << inside << QDate(2026, 3, 1) << 12 << 1 << ""
            << QDate(2027, 3, 1) << "Em dia"
            << "em_dia";
        // The laboratory code is 1, yet one quantity outside its limit is enough for condition 3.
        // The reason takes over the text of the quantity as it is.
        QTest::newRow("outside the limits alone")
            << -1 << 0 << none << 1 << water << QDate(2026, 11, 20) << 12 << 3
            << "Fora do especificado: Teor de Água (máx 35)" << QDate(2027, 5, 20) << "Em dia"
            << "em_dia";
        // Code 3 and IEEE 2 both lead to condition 3, so the reason joins them with a semicolon.
        // The due date is 73 days away and reads Em dia, without a day count.
        QTest::newRow("a tie names both signals")
            << 3 << 2 << QDate(2026, 12, 1) << -1 << inside << none << 12 << 3
            << "Cromatografia: Acomp. 2; IEEE 2" << QDate(2027, 3, 1) << "Em dia"
            << "em_dia";
        QTest::newRow("laboratory code 9 (under review) is Normal")
            << 9 << 1 << QDate(2026, 12, 1) << -1 << inside << none << 12 << 1 << ""
            << QDate(2027, 12, 1) << "Em dia"
            << "em_dia";
        QTest::newRow("unknown laboratory code is Normal")
            << 7 << 1 << QDate(2026, 12, 1) << -1 << inside << none << 12 << 1 << ""
            << QDate(2027, 12, 1) << "Em dia"
            << "em_dia";
        // Each kind has its own due date. The gases are normal and due on 1 June 2027; the oil, at
        // condition 2, is due on 15 January 2027. The earlier date is shown, while the condition
        // is the worse of the two.
        QTest::newRow("the earlier of the two kinds")
            << 1 << 1 << QDate(2026, 6, 1) << 2 << inside << QDate(2026, 1, 15) << 12 << 2
            << "Físico-químico: Prog. Reg." << QDate(2027, 1, 15) << "Vence em 28 dias"
            << "vence_em_28";
        // With one day left the text uses the singular, dia and not dias.
        QTest::newRow("one day left") << 1 << 1 << QDate(2025, 12, 19) << -1 << inside << none << 12
                                      << 1 << "" << QDate(2026, 12, 19) << "Vence em 1 dia"
                                      << "vence_em_1";
        // The due date is counted from the sampling even if that lies in the future; it is not cut
        // back to the day of the list.
        QTest::newRow("a sampling date after the day of the list")
            << 1 << 1 << QDate(2027, 2, 1) << -1 << inside << none << 12 << 1 << ""
            << QDate(2028, 2, 1) << "Em dia"
            << "em_dia";
        // The same sampling as in the next row, with 24 months in place of 12: it is due in June
        // 2027 and up to date, where the default leaves it 200 days late.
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
        // Changes a single entry of the policy, gases at condition 1, so the rows for other
        // conditions and for oil keep testing the defaults.
        policy.SetMonths(CollectionPolicy::Kind::Gases, 1, gasMonthsNormal);
        const FleetAssessment assessment =
            FleetCondition::Assess(gasResult(gasCode, ieee, gasSampling),
                                   oilResult(oilCode, outside, oilSampling), policy, kDay);
        // QTEST compares with the data column of the given name, so these names must match those
        // in rules_data.
        QTEST(assessment.Condition, "condition");
        QTEST(assessment.ReasonText(), "reasons");
        QTEST(assessment.NextDue, "due");
        QTEST(assessment.SituationText(), "situation");
        QTEST(assessment.SituationCode(), "code");
    }

    // Months are calendar months and not blocks of 30 days. A day missing from the target month
    // falls back to its last day, 28 or 29 February by the year, and is not carried into the next
    // month.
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
        // All gases but acetylene are the same in each sample, so acetylene alone can have a rate.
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
        // Acetylene goes 0, 1.6, 3.2 in equal steps over exactly one year, so the fitted line
        // rises by 3.2 ppm a year, more than six times the limit of 0.5.
        earlier << at(QDate(2025, 1, 15), 0) << at(QDate(2025, 7, 16), 1.6);
        current = at(QDate(2026, 1, 15), 3.2);
        QCOMPARE(FleetList::MaxRateText(current, earlier),
                 QStringLiteral("C2H2 +3,2 ppm/ano (limite 0,5)"));
        // Two dates are no rate.
        QCOMPARE(FleetList::MaxRateText(current, earlier.mid(1)), QString());
        // The basis names the number of samples and the span used for the rate, so a reader of the
        // list can retrace the figure.
        QCOMPARE(FleetList::MaxRateBasis(current, earlier),
                 QStringLiteral("Regressão de 3 amostras, 15/01/2025 a 15/01/2026 (janela de 10 "
                                "a 24 meses; limite IEEE 0,5 ppm/ano)"));
    }

    // TA10465 of the sample transformers: every gas of its last 24 months falls and acetylene
    // stays at 0, so no gas is the largest rate, in the list, the CSV and the cell's tip.
    void noRateWhenNothingRises() {
        // The first number of a row is the distance in days from the first sampling. The last row
        // falls on 18 November 2026, so a window of 24 months back starts on 18 November 2024.
        // That leaves out the first row and keeps the other three.
        const QList<std::array<double, 8>> results{
            // sampling (days after 2024-05-23), H2, CH4, CO, CO2, C2H4, C2H6, C2H2
            {0, 15.2, 46, 579.1, 3078.6, 26.4, 34.1, 0},
            {405, 39, 44.9, 317.8, 5945.1, 9.2, 26.7, 0},
            {660, 56, 7.1, 475.6, 2714.4, 10.7, 22.2, 0},
            {909, 5.5, 22.5, 252.6, 5000.5, 3.7, 12.1, 0},
        };
        LabFile file;
        file.client(101, QStringLiteral("Companhia Energética do Vale do Paraíba"),
                    QStringLiteral("12.345.678/0001-99"));
        // Builds four samples, 24035 to 24038, with reports CR-39 to CR-42. The test date equals
        // the sampling date, so both give the same series.
        for (qsizetype i = 0; i < results.size(); ++i) {
            const auto& r = results.at(i);
            const QString sampling =
                QDate(2024, 5, 23).addDays(static_cast<int>(r[0])).toString(Qt::ISODate);
            LabFile::Gases gases =
                gasRow(24035 + static_cast<int>(i), QStringLiteral("CR-%1/2026").arg(39 + i),
                       sampling, r[7], 1);
            // gasRow sets acetylene alone, so the other gases are written over its defaults here.
            // Leaving one out would give that gas a flat series in place of the measured one.
            gases.h2 = r[1];
            gases.ch4 = r[2];
            gases.co = r[3];
            gases.co2 = r[4];
            gases.c2h4 = r[5];
            gases.c2h6 = r[6];
            file.sample(sampleRow(24035 + static_cast<int>(i), "TA10465", 101, sampling))
                .chromatography(gases);
        }
        QCOMPARE(import(file), 0);
        const QList<FleetRow> rows = FleetList::Load(101, kDay, CollectionPolicy());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().MaxRate, QString());
        // Field 9, counted from 0, is maior_taxa. Cutting at commas works because none of the
        // fields before it holds a comma in this row.
        QCOMPARE(FleetFile::CsvLine(rows.first()).section(QLatin1Char(','), 9, 9), QString());
        FleetModel model;
        model.SetRows(rows, QStringLiteral("Série Cliente"));
        QCOMPARE(model.data(model.index(0, FleetColumns::MaxRate), Qt::DisplayRole).toString(),
                 QString());
        QCOMPARE(model.data(model.index(0, FleetColumns::MaxRate), Qt::ToolTipRole).toString(),
                 QStringLiteral("Nenhum gás em alta nos últimos 24 meses"));
    }

    // A sample delivered without reports is "Sem resultados" (its own tile, never Normal), and
    // the laboratory's code 9 reads "Em revisão" wherever the criticality is shown.
    void withoutResultsAndUnderReview() {
        // TP4 has a sample and no report. TP5 has code 9 for the gases and an oil result without a
        // fault, so nothing about it calls for action.
        LabFile file;
        file.client(101, QStringLiteral("Companhia Energética do Vale do Paraíba"),
                    QStringLiteral("12.345.678/0001-99"));
        file.sample(sampleRow(5301, "TP4", 101, "2026-11-01"))
            .sample(sampleRow(5401, "TP5", 101, "2026-11-20"))
            .chromatography(gasRow(5401, "CR-50/2026", "2026-11-22", 0, 9))
            .physicoChemical(oilRow(5401, "FQ-50/2026", "2026-11-22", "12"));
        QCOMPARE(import(file), 0);
        const QStringList csv = csvOf(101, kDay);
        // The worse condition comes first: TP5 with condition 1 stands before TP4 with 0, against
        // the order of the serials. TP4 has empty result fields but still a due date, the day of
        // the list.
        QCOMPARE(csv.mid(1),
                 QStringList({"TP5,PAT-TP5,SE Centro,1,,2026-11-20,Em revisão,1,,,2026-11-20,"
                              "Rotina,,2027-11-20,em_dia,2027-11-20,2027-11-20"
                              ",16.4,,9.1,,0,,6.7,,9.2,,467.4,,508.8,",
                              "TP4,PAT-TP4,SE Centro,0,,,,,,,,,,2026-12-18,vence_em_0,,"
                              ",,,,,,,,,,,,,,"}));
        // The window takes the client that is active when it loads, so this must come before
        // LoadList.
        CommandArguments::ActivateClient(101);
        QPointer<FleetWindow> window = new FleetWindow;
        window->LoadList(kDay);
        FleetModel* model = window->Model();
        QCOMPARE(FleetColumns::Text(model->RowAt(1), FleetColumns::Condition),
                 QStringLiteral("Sem resultados"));
        QCOMPARE(FleetColumns::Text(model->RowAt(1), FleetColumns::Situation),
                 QStringLiteral("Vence hoje"));
        QCOMPARE(FleetColumns::Text(model->RowAt(0), FleetColumns::GasCriticality),
                 QStringLiteral("Em revisão"));
        // Tile 0 counts condition 1 and tile 4 counts condition 0. If the equipment without
        // results were taken as normal, the first would read 2.
        QCOMPARE(window->Tiles.at(0)->text(), QStringLiteral("Normal\n1"));
        QCOMPARE(window->Tiles.at(4)->text(), QStringLiteral("Sem resultados\n1"));
        // The cell's marker is an icon, so it is drawn at 12 by 12 and a pixel near the middle is
        // read, away from any border.
        QCOMPARE(model->data(model->index(1, FleetColumns::Condition), Qt::DecorationRole)
                     .value<QIcon>()
                     .pixmap(12, 12)
                     .toImage()
                     .pixelColor(5, 5),
                 Criticality::NeutralColor());
        window->close();
    }

    // The command's CSV after three deliveries, for each client, on a fixed day.
    void deliveriesInARow() {
        // Traced for TP1: its latest chromatography is of 10 January 2026, and the rise of
        // acetylene gives IEEE 3 and condition 4. One month later, 10 February, it was due, 311
        // days before the base day. Its oil is normal and due on 10 January 2027. The rate text
        // contains a comma, so the CSV puts that field in quotes.
        deliver();
        const QStringList csv = csvOf(101, kDay);
        // Compared with the constant here and with the written-out text below. A changed constant
        // would pass the first check alone, though files already read by others depend on these
        // names and their order.
        QCOMPARE(csv.value(0), FleetFile::CsvHeader);
        QCOMPARE(csv.value(0),
                 QStringLiteral("serie,tag,subestacao,condicao,motivo,ultima_cromatografia,"
                                "criticidade_cromatografia,ieee_status,duval1,maior_taxa,"
                                "ultimo_fisico_quimico,criticidade_fisico_quimico,"
                                "fora_do_especificado,proxima_coleta,situacao,"
                                "proxima_cromatografia,proximo_fisico_quimico,h2,h2_delta,ch4,"
                                "ch4_delta,c2h2,c2h2_delta,c2h4,c2h4_delta,c2h6,c2h6_delta,co,"
                                "co_delta,tdcg,tdcg_delta"));
        // Every gas of Triangle 1 lies within its typical value (IEC 60599): no zone in duval1.
        QCOMPARE(csv.mid(1),
                 QStringList({
                     "TP1,PAT-TP1,SE Centro,4,IEEE 3,2026-01-10,Acomp. 1,3,,\"C2H2 +3,2 "
                     "ppm/ano (limite 0,5)\",2026-01-10,Rotina,,2026-02-10,atrasada_311,2026-02-10,"
                     "2027-01-10"
                     ",16.4,0,9.1,0,3.2,1.6,6.7,0,9.2,0,467.4,0,512,1.6",
                     "TP2,PAT-TP2,SE Centro,3,Fora do especificado: Teor de Água (máx 35),,,,,,"
                     "2026-03-02,Rotina,Teor de Água (máx 35),2026-09-02,atrasada_107,,2026-09-02"
                     ",,,,,,,,,,,,,,",
                     "TP3,PAT-TP3,SE Centro,2,Cromatografia: Acomp. 1,2026-09-01,Acomp. 1,1,,,"
                     ",,,2027-03-01,em_dia,2027-03-01,"
                     ",16.4,,9.1,,0,,6.7,,9.2,,467.4,,508.8,",
                     "TP4,PAT-TP4,SE Centro,0,,,,,,,,,,2026-12-18,vence_em_0,,"
                     ",,,,,,,,,,,,,,",
                 }));
        // The TP1 of client 103 has a normal result of its own. Condition 4 or an acetylene of 3.2
        // here would mean that the clients were mixed.
        QCOMPARE(csvOf(103, kDay).mid(1),
                 QStringList({"TP1,PAT-TP1,SE Centro,1,,2026-10-01,Rotina,1,,,,,,2027-10-01,"
                              "em_dia,2027-10-01,"
                              ",16.4,,9.1,,0,,6.7,,9.2,,467.4,,508.8,"}));
    }

    // The key gases of the latest chromatography and their change, and the trend of the gas that
    // decided: TP1's C2H2 doubled (1,6 → 3,2, IEEE 3) while its TDCG, mostly CO, hardly moved.
    void keyGasesAndTheDecidingGasTrend_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("gas");
        QTest::addColumn<QString>("cell");
        // The gas number is the offset from the first key gas column: 0 is H2, 2 is C2H2, 5 is CO
        // and 6 is TDCG. The change is against the previous chromatography: 3.2 less 1.6 for
        // acetylene, 512 less 510.4 for TDCG.
        QTest::newRow("TP1 C2H2") << "TP1" << 2 << "3,2 (+1,6)";
        QTest::newRow("TP1 CO") << "TP1" << 5 << "467,4 (0)";
        QTest::newRow("TP1 TDCG") << "TP1" << 6 << "512 (+1,6)";
        // A single chromatography has nothing to be compared with, so the cell has no brackets; an
        // unchanged gas, as in the CO row above, shows (0).
        QTest::newRow("TP3 one result") << "TP3" << 6 << "508,8";
        QTest::newRow("TP2 no chromatography") << "TP2" << 0 << "";
    }

    void keyGasesAndTheDecidingGasTrend() {
        QFETCH(QString, serial);
        QFETCH(int, gas);
        deliver();
        CommandArguments::ActivateClient(101);
        QPointer<FleetWindow> window = new FleetWindow;
        window->LoadList(kDay);
        FleetModel* model = window->Model();
        const int row = model->RowOfSerial(serial);
        // Checked before use, because an index built on a missing row would give empty data, which
        // is just what the row for TP2 expects.
        QVERIFY(row >= 0);
        const int column = FleetColumns::KeyGas + gas;
        QCOMPARE(
            model->headerData(FleetColumns::KeyGas + 2, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("C2H2 (Δ)"));
        QTEST(model->index(row, column).data().toString(), "cell");
        QVERIFY(column > FleetColumns::NextOilDue);  // the detail, after what to act on
        window->close();
    }

    // The trend column draws the gas that set the condition if a gas did so, and TDCG otherwise.
    // TP1 stands for the first case and TP3 for the second.
    void decidingGasTrend() {
        deliver();
        CommandArguments::ActivateClient(101);
        QPointer<FleetWindow> window = new FleetWindow;
        window->LoadList(kDay);
        FleetModel* model = window->Model();
        const QModelIndex tp1 = model->index(model->RowOfSerial("TP1"), FleetColumns::Trend);
        // Four values, oldest first: the late sample of 2023 takes its place by date at the front,
        // although it was imported last.
        QCOMPARE(tp1.data(FleetModel::TrendRole).value<QList<double>>(),
                 QList<double>({0.0, 0.0, 1.6, 3.2}));
        const QString tip = tp1.data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("C2H2 (ppm), o gás que decidiu a condição (IEEE)\n"
                                               "escala: 0 (base) a 3,2 ppm (topo)\n")),
                 qPrintable(tip));
        // The key gas cell gives its previous value and the change in its tip, the same 1,6 and
        // +1,6 as in the cell text.
        const QString gasTip = model->index(model->RowOfSerial("TP1"), FleetColumns::KeyGas + 2)
                                   .data(Qt::ToolTipRole)
                                   .toString();
        QVERIFY2(gasTip.contains(QStringLiteral("anterior: 1,6 ppm em ")) &&
                     gasTip.endsWith(QStringLiteral("(Δ +1,6)")),
                 qPrintable(gasTip));
        // TP3's condition is the laboratory's: the trend stays the total combustible gas.
        const QModelIndex tp3 = model->index(model->RowOfSerial("TP3"), FleetColumns::Trend);
        // With one result the scale starts and ends at 508,8, so drawing must cope with a range of
        // zero.
        QVERIFY(tp3.data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Gases combustíveis dissolvidos (TDCG, ppm)\n"
                                               "escala: 508,8 (base) a 508,8 ppm (topo)")));
        QCOMPARE(FleetColumns::TrendText(model->RowAt(model->RowOfSerial("TP1"))),
                 QStringLiteral("C2H2: 0 → 0 → 1,6 → 3,2"));
        window->close();
    }

    // Some equipment of a client read alone (what a delivery touched) give the rows the whole
    // fleet gives for them: a few of a large fleet by their own statements, more than one
    // statement's worth in several, never the other client's equipment of the same serial.
    void someEquipmentOfALargeFleet() {
        deliver();
        LabFile more;
        // Adds TX000 to TX419. Every seventh has 40 ppm of acetylene and the codes run through 1,
        // 2 and 3, so neighbours differ and a row given to the wrong serial would be noticed.
        for (int i = 0; i < 420; ++i) {
            const QString serial = QStringLiteral("TX%1").arg(i, 3, 10, QLatin1Char('0'));
            more.sample(sampleRow(7000 + i, serial, 101, "2026-06-01"))
                .chromatography(gasRow(7000 + i, QStringLiteral("CR-%1/2026").arg(7000 + i),
                                       "2026-06-03", i % 7 == 0 ? 40 : 0, 1 + i % 3));
        }
        QCOMPARE(import(more), 0);
        const QList<FleetRow> wholeRows = FleetList::Load(101, kDay, CollectionPolicy());
        // Keeps the complete CSV line per serial, so the partial reads below are compared in every
        // exported column.
        QHash<QString, QString> whole;
        for (const FleetRow& row : wholeRows) {
            whole.insert(row.Serial, FleetFile::CsvLine(row));
        }
        // The 420 new ones plus TP1 to TP4 of client 101. The TP1 of client 103 would make no
        // difference in this hash, which is why its own line is checked further down.
        QCOMPARE(whole.size(), 424);
        // In the fleet's own order, with the same readings.
        const QStringList wanted{"TP1", "TP4", "TX007", "TX008", "NINGUEM"};
        QStringList expected;
        // Picks the expected lines in the order of the whole list and not in that of the request,
        // since the partial read must sort as the full one does.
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
        // Five serials were asked for, but NINGUEM does not exist. It is left out without an empty
        // row or a failure.
        QCOMPARE(few.size(), 4);
        // Condition 4 marks the TP1 of client 101; that of client 103 has condition 1.
        QVERIFY(whole["TP1"].startsWith(QStringLiteral("TP1,PAT-TP1,SE Centro,4,IEEE 3,")));

        QStringList serials;
        // One serial more than a single statement takes, so the read has to be split. They run
        // backwards from TX419, which keeps the request out of the list's order. The names exist
        // as long as ChunkSize is at most 419.
        for (int i = 0; i < SerialFilter::ChunkSize + 1; ++i) {
            serials << QStringLiteral("TX%1").arg(419 - i, 3, 10, QLatin1Char('0'));
        }
        const QList<FleetRow> many = FleetList::Load(101, serials, kDay, CollectionPolicy());
        QCOMPARE(many.size(), serials.size());
        // No order is asked for across the statements here; each row must be one of those
        // requested and equal to its line in the whole fleet.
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
        // No day is passed to this window. It takes the day from the clock, which init has set to
        // kDay, and that is why its rows can equal the CSV of that day.
        auto* window = new FleetWindow;
        window->show();
        FleetModel* model = window->Model();
        QStringList lines{FleetFile::CsvHeader};
        for (const FleetRow& row : model->ShownRows()) {
            lines << FleetFile::CsvLine(row);
        }
        QCOMPARE(lines, csv);
        // Tiles 0 to 3 count conditions 1 to 4, tile 4 those without results, and 5 and 6 go by
        // due date. Late are TP1 and TP2; due within 30 days is TP4, whose due date is the base
        // day itself.
        QCOMPARE(window->Tiles.at(3)->text(), QStringLiteral("Crítico\n1"));
        QCOMPARE(window->Tiles.at(5)->text(), QStringLiteral("Coletas atrasadas\n2"));
        QCOMPARE(window->Tiles.at(6)->text(), QStringLiteral("Vencem em 30 dias\n1"));
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Série Cliente"));
        QCOMPARE(model->data(model->index(0, FleetColumns::Condition), Qt::ToolTipRole).toString(),
                 QStringLiteral("IEEE 3"));

        // A tile works as a switch: the first click filters the rows to the two late ones, the
        // second brings all four back.
        window->Tiles.at(5)->click();
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(window->Tiles.at(5)->isChecked());
        window->Tiles.at(5)->click();
        QCOMPARE(model->rowCount(), 4);
        window->Tiles.at(1)->click();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->RowAt(0).Serial, QStringLiteral("TP3"));
        window->Tiles.at(1)->click();

        // The search ignores case and looks in the tag too: pat-tp2 finds PAT-TP2. It moves the
        // current row and does not filter.
        window->edSearch->setText(QStringLiteral("pat-tp2"));
        QCOMPARE(model->RowAt(window->Grid->currentIndex().row()).Serial, QStringLiteral("TP2"));

        QString shownSerial;
        // Starts at -1 so that a window that never opened cannot be taken for one without results.
        int shownResults = -1;
        // The action does not return until the analyses window is closed, so what it shows has to
        // be read from inside. The timer fires in the event loop of that window, notes the values
        // and closes it. Without the close the test would hang in trigger.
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

    // The window beside the others: "Atualizar" (F5) shows what a delivery stored meanwhile and
    // keeps the chosen equipment even when new ones come before it; a search that finds nothing
    // says so; a filtered print counts the whole fleet and names its filter.
    void windowInDailyUse() {
        deliver();
        CommandArguments::ActivateClient(101);
        QPointer<FleetWindow> window = new FleetWindow;
        window->show();
        // It must stay usable beside other windows, so opening it may not block them.
        QVERIFY(!window->isModal());
        FleetModel* model = window->Model();
        window->edSearch->setText(QStringLiteral("TP3"));
        QCOMPARE(model->RowAt(window->Grid->currentIndex().row()).Serial, QStringLiteral("TP3"));
        // The worst condition comes first, so TP3 with condition 2 stands in the third row, after
        // TP1 and TP2.
        QCOMPARE(window->Grid->currentIndex().row(), 2);

        // Two equipment worse than TP3 arrive; F5 reads them and stays on TP3.
        QCOMPARE(import(LabFile()
                            .sample(sampleRow(5501, "TA1", 101, "2026-12-01"))
                            .chromatography(gasRow(5501, "CR-51/2026", "2026-12-02", 0, 4))
                            .sample(sampleRow(5502, "TA2", 101, "2026-12-01"))
                            .chromatography(gasRow(5502, "CR-52/2026", "2026-12-02", 0, 4))),
                 0);
        // The import wrote to the database, but the model keeps the rows it has read until the
        // user asks for an update.
        QCOMPARE(model->AllRowsList().size(), 4);
        QTest::keyClick(window->Grid, Qt::Key_F5);
        QCOMPARE(model->AllRowsList().size(), 6);
        QCOMPARE(model->RowAt(window->Grid->currentIndex().row()).Serial, QStringLiteral("TP3"));
        // TA1 and TA2 are critical and come before TP3, which moves from row 2 to row 4. The
        // selection has to be kept by serial, since keeping the row number would end on another
        // equipment.
        QCOMPARE(window->Grid->currentIndex().row(), 4);

        window->edSearch->setText(QStringLiteral("XYZ"));
        QCOMPARE(window->lblStatus->text(),
                 QStringLiteral("Nenhum registro encontrado com \"XYZ\" em Série ou Série "
                                "Cliente."));
        window->edSearch->clear();
        // Clearing the search must also take the not found message away and bring the count back.
        QVERIFY(window->lblStatus->text().startsWith(QStringLiteral("6 de 6 equipamento(s)")));

        window->Tiles.at(3)->click();  // Crítico: TP1, TA1, TA2
        QCOMPARE(model->rowCount(), 3);
        const ReportDocument printed = window->PrintedSummary();
        const ReportPage& page = printed.Pages.first();
        QStringList counts;
        // The printed tiles count the whole fleet although the grid shows three rows. The three
        // due within 30 days are TP4, due today, and TA1 and TA2, sampled on 1 December and due on
        // 1 January, 14 days later.
        for (int tile = 0; tile < 7; ++tile) {
            counts << page.Find(QStringLiteral("qrTileConta%1").arg(tile))->text;
        }
        QCOMPARE(counts, QStringList({"0", "1", "1", "3", "1", "2", "3"}));
        QCOMPARE(page.Find(QStringLiteral("qrFiltro"))->text,
                 QStringLiteral("Somente: Crítico — 3 de 6 equipamentos"));
        window->close();
    }

    // "MS-Excel" on a fresh install: the folder is created, and the box says where the file is,
    // with "Abrir pasta".
    void spreadsheetIntoAMissingFolder() {
        deliver();
        CommandArguments::ActivateClient(101);
        // Neither level of this path exists in the temporary folder, so the export has to create
        // both.
        const QString folder = m_files.filePath(QStringLiteral("Documents/Planilhas Quenara"));
        ExcelExport::SetExportFolder(folder);
        // Returning false stands for a system that could not open the file, and also keeps the
        // test from starting a spreadsheet program.
        ExcelExport::SetFileOpener([](const QString&) { return false; });
        QList<BoxRequest> boxes;
        // Collects the requests in place of showing boxes, which would wait for a click. The
        // handler refers to a local list, so it has to be removed before this function ends.
        MessageBoxes::SetHandler([&boxes](const BoxRequest& request) {
            boxes << request;
            return false;
        });
        QPointer<FleetWindow> window = new FleetWindow;
        window->actExcel->trigger();
        // The three hooks are static and are put back before the first comparison. A failed
        // comparison returns at once and would otherwise leave them in force for later tests.
        MessageBoxes::SetHandler({});
        ExcelExport::SetFileOpener({});
        ExcelExport::SetExportFolder(QString());
        const QStringList written = QDir(folder).entryList({QStringLiteral("*.xlsx")});
        QCOMPARE(written.size(), 1);
        QVERIFY(written.first().startsWith(QStringLiteral("Situação da Frota ")));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().buttons, BoxButtons::OkOpenFolder);
        // The path in the box uses the separators of the platform, so the expected one is
        // converted as well.
        QVERIFY2(boxes.first().text.startsWith(
                     QStringLiteral("Planilha gravada em %1")
                         .arg(QDir::toNativeSeparators(QDir(folder).filePath(written.first())))),
                 qPrintable(boxes.first().text));
        window->close();
    }

    // The help window's title names the section shown, once.
    void helpTitle_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("title");
        QTest::newRow("fleet") << "frota"
                               << "Ajuda — Situação da frota";
        // An empty section name means the start of the help and gives the title Conteúdo.
        QTest::newRow("contents") << ""
                                  << "Ajuda — Conteúdo";
        QTest::newRow("main window") << "inicio"
                                     << "Ajuda — A janela principal";
    }

    void helpTitle() {
        QFETCH(QString, section);
        // Read from the source tree through a path fixed at build time, so the test checks the
        // help text as it is written and needs no installed program.
        QFile file(QStringLiteral(QN_SOURCE_DIR "/help/index.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QTEST(HelpWindow::TitleOf(html, section), "title");
        // The main window's section lists the fleet and the collection policy.
        const QString main = html.section(QStringLiteral("<section id=\"inicio\">"), 1, 1)
                                 .section(QStringLiteral("</section>"), 0, 0);
        QVERIFY(main.contains(QStringLiteral("Frota...")));
        QVERIFY(main.contains(QStringLiteral("Periodicidade de Coleta...")));
    }

    // The spreadsheet and the printed summary of the command: the window's columns, one page.
    void spreadsheetAndSummary() {
        deliver();
        const QString sheet = m_files.filePath(QStringLiteral("frota.xlsx"));
        QCOMPARE(fleetCommand({"--cliente", "101", "--saida", sheet, "--data-base", "2026-12-18"}),
                 0);
        // The workbook is read back by a separate Python script that prints cells, freeze pane and
        // filter range as JSON. The check therefore does not rest on the code that wrote the file.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(QN_TEST_FIXTURES_DIR "/infra/read-xlsx.py"), sheet});
        QVERIFY(python.waitForFinished(60000));
        const QJsonObject sheetRead =
            QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        const QJsonObject cells = sheetRead.value(QStringLiteral("cells")).toObject();
        // A missing cell gives an empty object and so a null variant, which lets the checks below
        // tell an empty cell from a stored 0.
        const auto cell = [&cells](const char* name) {
            return cells.value(QLatin1String(name)).toObject().value("value").toVariant();
        };
        // The heading block: the client and the base date.
        QCOMPARE(cell("A1").toString(), QString("Situação da Frota"));
        QCOMPARE(cell("B2").toInt(), 101);
        QCOMPARE(cell("C2").toString(), QString("Companhia Energética do Vale do Paraíba"));
        QCOMPARE(cell("B3").toString(), QString("2026-12-18T00:00:00"));
        // Every CSV column, the reason and the disagreement included.
        QStringList headings;
        // Row 5 holds the headings, A to S being the 19 columns before the key gases. Rows 1 to 3
        // carry the heading block, and the equipment starts in row 6.
        for (char column = 'A'; column <= 'S'; ++column) {
            headings << cells.value(QString(QLatin1Char(column)) + QLatin1Char('5'))
                            .toObject()
                            .value("value")
                            .toString();
        }
        QCOMPARE(
            headings,
            QStringList({"Série", "Série Cliente", "Subestação", "Condição", "Nível", "Motivo",
                         "Última cromatografia", "Criticidade cromatografia", "IEEE",
                         "Discordância", "Duval", "Maior taxa", "Último físico-químico",
                         "Criticidade físico-químico", "Fora do especificado", "Próxima coleta",
                         "Situação", "Próxima cromatografia", "Próximo físico-químico"}));
        QCOMPARE(cell("A6").toString(), QString("TP1"));
        QCOMPARE(cell("D6").toString(), QString("Crítico"));
        // The fill is given as alpha, red, green and blue: full red for the critical TP1, grey for
        // TP4, which has no results.
        QCOMPARE(cells.value("D6").toObject().value("fill").toString(), QString("FFFF0000"));
        QCOMPARE(cells.value("D9").toObject().value("fill").toString(), QString("FFC0C0C0"));
        // Level and IEEE status must be stored as numbers, not text, or sorting and filtering in
        // the sheet would not work on them.
        QCOMPARE(cells.value("E6").toObject().value("type").toString(), QString("int"));
        QCOMPARE(cell("E6").toInt(), 4);
        QCOMPARE(cell("F6").toString(), QString("IEEE 3"));
        QCOMPARE(cell("G6").toString(), QString("2026-01-10T00:00:00"));
        QCOMPARE(cells.value("I6").toObject().value("type").toString(), QString("int"));
        QCOMPARE(cell("I6").toInt(), 3);
        QCOMPARE(cell("Q7").toString(), QString("Atrasada 107 dias"));
        QCOMPARE(cell("P7").toString(), QString("2026-09-02T00:00:00"));
        // Rows 6 to 9 are the four equipment of client 101, so nothing may follow. The equipment
        // of client 103 would show up here.
        QVERIFY(!cells.contains("A10"));
        QCOMPARE(sheetRead.value("freeze").toString(), QString("A6"));
        // The key gases after them, numbers: TP1's C2H2 doubled while its TDCG hardly moved.
        QCOMPARE(cell("T5").toString(), QString("H2 (ppm)"));
        QCOMPARE(cell("X5").toString(), QString("C2H2 (ppm)"));
        QCOMPARE(cell("Y5").toString(), QString("Δ C2H2"));
        QCOMPARE(cell("AG5").toString(), QString("Δ TDCG"));
        QCOMPARE(cells.value("X6").toObject().value("type").toString(), QString("float"));
        // The figures match the CSV: acetylene 3.2, 1.6 more than before, and TDCG 512.
        QCOMPARE(cell("X6").toDouble(), 3.2);
        QCOMPARE(cell("Y6").toDouble(), 1.6);
        QCOMPARE(cell("AF6").toDouble(), 512.0);
        QCOMPARE(cell("AG6").toDouble(), 1.6);
        QVERIFY(cell("Y8").isNull());  // TP3: one chromatography, no change
        QCOMPARE(cell("X8").toDouble(), 0.0);
        QVERIFY(cell("T7").isNull());  // TP2: no chromatography
        // The filter covers the headings and the four rows. AG is column 33: 19 columns plus 14
        // for seven key gas figures, each with its change.
        QCOMPARE(sheetRead.value("autofilter").toString(), QString("A5:AG9"));

        const QString pdf = m_files.filePath(QStringLiteral("frota.pdf"));
        // No base date is given this time, so the command takes the day from the clock.
        QCOMPARE(fleetCommand({"--cliente", "101", "--saida", pdf}), 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
    }

    // A fleet of three pages, printed by the command: every equipment on A4 landscape pages,
    // "Página N de M" on each, the headings repeated, long reasons wrapped in their cells at the
    // text's own size.
    void summaryOverSeveralPages() {
        LabFile file;
        file.client(101, QStringLiteral("Companhia Energética do Vale do Paraíba"),
                    QStringLiteral("12.345.678/0001-99"))
            .limit(5, QStringLiteral("TEOR DE AGUA"), QStringLiteral("A"), QStringLiteral("35"))
            .limit(1, QStringLiteral("RIGIDEZ DIELETRICA"), QStringLiteral("A"),
                   QStringLiteral("30"));
        QStringList serials;
        // TR2001 to TR2070, with laboratory codes 1 to 4 in turn. Every third one also gets 48 of
        // water against the maximum of 35, which makes 24 equipment with an oil reason.
        for (int i = 0; i < kPagesOfEquipment; ++i) {
            const QString serial = QStringLiteral("TR%1").arg(2001 + i);
            serials << serial;
            const int number = 8000 + i;
            file.sample(sampleRow(number, serial, 101, "2026-06-01"))
                .chromatography(gasRow(number, QStringLiteral("CR-%1/2026").arg(number),
                                       "2026-06-03", 0, 1 + i % 4));
            if (i % 3 == 0) {  // a reason of two signals, too long for one line of its cell
                file.physicoChemical(
                    oilRow(number, QStringLiteral("FQ-%1/2026").arg(number), "2026-06-04", "48"));
            }
        }
        QCOMPARE(import(file), 0);
        const QString pdf = m_files.filePath(QStringLiteral("frota-paginas.pdf"));
        QCOMPARE(fleetCommand({"--cliente", "101", "--saida", pdf, "--data-base", "2026-12-18"}),
                 0);

        // pdfinfo, pdftotext and pdftoppm are external programs and must be on the path of the
        // machine that runs this test.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(60000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // The number has to be followed by the line end, so 30 pages would not pass as 3.
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))),
                 qPrintable(infoText));
        QVERIFY2(infoText.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(infoText));
        QProcess text;
        // The layout option keeps the columns apart, and the dash sends the text to standard
        // output. A form feed ends each page, which is where the text is split.
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QStringList pages = QString::fromUtf8(text.readAllStandardOutput())
                                      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        for (int page = 0; page < 3; ++page) {
            QVERIFY2(pages.at(page).contains(QStringLiteral("Página %1 de 3").arg(page + 1)),
                     qPrintable(pages.at(page)));
            QVERIFY(pages.at(page).contains(QStringLiteral("Situação")));  // the headings
        }
        // The tiles belong to the first page; the following ones repeat just the headings of the
        // table.
        QVERIFY(pages.at(0).contains(QStringLiteral("Coletas atrasadas")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("Coletas atrasadas")));
        // Each serial once in the serial column (and once in its tag, PAT-TR...).
        const QString all = pages.join(QString());
        for (const QString& serial : serials) {
            // The pattern refuses a hyphen or word character before the serial, so TR2001 inside
            // PAT-TR2001 is not counted, and a word character after it. A count of 0 is a lost
            // row, and 2 a row repeated across a page break.
            QCOMPARE(
                all.count(QRegularExpression(QStringLiteral("(?<![-\\w])%1(?!\\w)").arg(serial))),
                1);
        }
        QProcess images;
        // Drawing the pages shows that the file can be rendered and not just read as text. A low
        // resolution is enough, since only the number of images is checked.
        images.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
                      m_files.filePath(QStringLiteral("pagina"))});
        QVERIFY(images.waitForFinished(60000));
        QCOMPARE(images.exitCode(), 0);
        QCOMPARE(
            QDir(m_files.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files).size(), 3);

        // The same pages read back: the wrapped reasons keep the text's size and all their words.
        const QList<FleetRow> rows = FleetList::Load(101, kDay, CollectionPolicy::Load());
        const ReportDocument document =
            FleetReport(rows, QStringLiteral("Cliente"), kDay, QStringLiteral("Série Cliente"))
                .Prepare();
        QCOMPARE(document.Pages.size(), 3);
        int wrapped = 0;
        for (const ReportPage& page : document.Pages) {
            for (const PlacedElement& element : page.Elements()) {
                // Table cells carry names starting with qrLinha, followed by the row number on the
                // page and the column. Headings and tiles are left out by this test.
                if (element.name.startsWith(QStringLiteral("qrLinha")) &&
                    element.kind == ReportElementKind::Label) {
                    QCOMPARE(element.fontSize, 7.0);
                    // An ellipsis at the end would mean that a text was cut to fit its cell.
                    QVERIFY2(!element.text.endsWith(QStringLiteral("…")), qPrintable(element.text));
                    wrapped += element.wordWrap ? 1 : 0;
                }
            }
        }
        // Integer division gives 23, one below the 24 equipment with the oil result, so this is a
        // lower bound and not an exact count.
        QVERIFY(wrapped >= kPagesOfEquipment / 3);
        const PlacedElement* reason =
            document.Pages.first().Find(QStringLiteral("qrLinha0_%1").arg(FleetColumns::Reason));
        // Checked before the next line reads through the pointer; Find gives null when a page has
        // no element of that name.
        QVERIFY(reason != nullptr);
        QCOMPARE(reason->text, rows.first().Assessment.ReasonText());
        // Equipment without any result count under "Sem resultados".
        QCOMPARE(document.Pages.first().Find(QStringLiteral("qrTileConta4"))->text,
                 QStringLiteral("0"));
        // The second page has no tiles, so the lookup must come back empty.
        QVERIFY(document.Pages.at(1).Find(QStringLiteral("qrTileConta4")) == nullptr);
    }

    // Exit code 1 is for a correct command line that cannot be carried out, such as an unknown
    // client or a folder that does not exist. Code 2 is for a command line that is wrong in
    // itself; the date, for one, must be in ISO form.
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
        // The file names in the table are relative, so the temporary folder is made the current
        // one. Otherwise an export could land in the folder the test was started from.
        QDir::setCurrent(m_files.path());
        QTEST(fleetCommand(arguments), "exitCode");
        // Whatever the exit code, a failure must leave a message; an empty one would give the user
        // nothing to act on.
        QVERIFY(!m_err.isEmpty());
    }

    // A command line that cannot run says why, then where the options are.
    void argumentMessages_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("client not a number")
            << QStringList{"--cliente", "abc", "--saida", "f.csv"}
            << "Código de cliente inválido: abc (use o número do cliente).";
        QTest::newRow("no client")
            << QStringList{"--saida", "f.csv"} << "Informe o cliente: --cliente CÓDIGO.";
        QTest::newRow("text file") << QStringList{"--cliente", "101", "--saida", "x.txt"}
                                   << "Extensão não suportada: .txt (use .csv, .xlsx ou .pdf)";
        // A name without a dot gets the word nenhuma where the extension would stand, so the
        // message does not end in an empty gap.
        QTest::newRow("no extension") << QStringList{"--cliente", "101", "--saida", "frota"}
                                      << "Extensão não suportada: nenhuma (use .csv, .xlsx ou "
                                         ".pdf)";
    }

    void argumentMessages() {
        QFETCH(QStringList, arguments);
        QDir::setCurrent(m_files.path());
        // Nothing has been delivered here, so client 101 does not exist. The command still answers
        // with 2 and not 1, because the arguments are checked before the client is looked up.
        QCOMPARE(fleetCommand(arguments), 2);
        // The first line of the error text is the reason and the second the pointer to the help,
        // so the order of the two is part of the check.
        QTEST(m_err.section(QLatin1Char('\n'), 0, 0), "reason");
        QCOMPARE(m_err.section(QLatin1Char('\n'), 1, 1),
                 QStringLiteral("Use --help para ver as opções."));
        // A refused format must not leave an empty file behind.
        QVERIFY(!QFile::exists(m_files.filePath(QStringLiteral("x.txt"))));
    }

    // The policy is kept in the database and read by the list.
    void policyTravelsWithTheData() {
        deliver();
        CollectionPolicy policy;
        // Shortens the gases at condition 2 from six months to three and lengthens the oil at
        // condition 3 from six to nine. TP3 and TP2 are the equipment these two entries apply to.
        policy.SetMonths(CollectionPolicy::Kind::Gases, 2, 3);
        policy.SetMonths(CollectionPolicy::Kind::Oil, 3, 9);
        policy.Save();
        QVERIFY(CollectionPolicy::Load() == policy);
        // Shows that the loaded policy is not simply the default, which the comparison above could
        // not tell if the changes had no effect.
        QVERIFY(!(CollectionPolicy::Load() == CollectionPolicy()));
        // With the stored policy TP2, sampled on 2 March, is due nine months later on 2 December,
        // 16 days ago. TP3, sampled on 1 September, is due on 1 December, 17 days ago. The command
        // is not given the policy, so it must have read it from the database.
        const QStringList csv = csvOf(101, kDay);
        // The key gases' 14 columns come last.
        QVERIFY(csv.value(2)
                    .section(QLatin1Char(','), 0, -15)
                    .endsWith(QStringLiteral(",2026-12-02,atrasada_16,,2026-12-02")));
        QVERIFY(csv.value(3)
                    .section(QLatin1Char(','), 0, -15)
                    .endsWith(QStringLiteral(",2026-12-01,atrasada_17,2026-12-01,")));
    }
};

// Runs the private slots under an application object, which the windows and fonts need. The moc
// include goes with the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestFleet)
#include "tst_fleet.moc"

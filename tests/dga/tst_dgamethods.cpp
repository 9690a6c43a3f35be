/*
 * Checks how dissolved-gas results of transformer oil are turned into diagnoses: IEEE status,
 * Duval zones, IEC ratio codes and the combined reading. Gas lists from the helpers at the top
 * become samples, which go straight to one method or through DgaInterpreter::Read, whose fields
 * are then compared with expected codes and Portuguese phrases. Qt Test pairs a slot with the slot
 * of the same name ending in _data and runs it once per row built there. The test class holds no
 * fields, so each slot builds its own samples and none depends on an earlier one.
 */
#include "dga/DgaFluid.h"
#include "dga/DgaInterpreter.h"
#include "dga/DuvalMethod.h"
#include "dga/DuvalZones.h"
#include "dga/Iec60599Method.h"
#include "dga/IeeeStatusMethod.h"
#include "dga/IeeeTables.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using Gas = DgaGas;
using GasValues = QList<QPair<Gas, double>>;

// The result of Set is not looked at here. A value that Set refuses leaves its gas unmeasured in
// the sample, so a row with a bad figure would quietly test a missing gas. The default date is the
// same day that ieeeStatusWithHistory takes as today.
DgaSample sampleOf(const GasValues& values, const QDate& date = QDate(2024, 6, 1)) {
    DgaSample sample;
    sample.Date = date;
    for (const auto& [gas, value] : values) {
        sample.Set(gas, value);
    }
    return sample;
}

// Low gases of a sealed transformer (O2/N2 = 0,02).
GasValues quietSealed() {
    // Baseline that most IEEE rows alter by one or two gases. At 15 years it stays within Table 1,
    // so a higher status comes from the altered gas alone. C2H2 is given as 0, which counts as
    // measured, unlike a gas left out. For Triangle 1 the shares are CH4 50 %, C2H4 50 %, C2H2 0
    // %, a point on the T2/T3 line that goes to T3.
    return {{Gas::H2, 10},  {Gas::CH4, 10},   {Gas::C2H6, 10}, {Gas::C2H4, 10}, {Gas::C2H2, 0},
            {Gas::CO, 100}, {Gas::CO2, 1000}, {Gas::O2, 1000}, {Gas::N2, 50000}};
}

// Takes the list by value, so the caller's list stays as it was and calls can be nested to change
// several gases. An entry already there is overwritten in place; a gas not listed is appended,
// which keeps one entry per gas.
GasValues with(GasValues values, Gas gas, double value) {
    for (auto& entry : values) {
        if (entry.first == gas) {
            entry.second = value;
            return values;
        }
    }
    values.append({gas, value});
    return values;
}

// Makes the gas unmeasured, which is not the same as setting it to 0: without O2 the O2/N2 ratio
// is unknown rather than 0.
GasValues without(GasValues values, Gas gas) {
    values.removeIf([gas](const QPair<Gas, double>& entry) { return entry.first == gas; });
    return values;
}

// The three figures go to the gases in the order of Corners, so one row layout of top, right, left
// serves triangles with different gases. The rows add up to 100, which lets the amounts stand as
// percentages: 78, 18, 4 in Triangle 1 is 78 % CH4, 18 % C2H4 and 4 % C2H2.
DgaSample shares(const DuvalZones::Method& method, double top, double right, double left) {
    return sampleOf(
        {{method.Corners[0], top}, {method.Corners[1], right}, {method.Corners[2], left}});
}

// Plain mean of the corner points, not the centre of area. It lies inside a convex polygon, but
// may fall outside a concave one, so duvalZoneCentres depends on how a zone is cut into polygons.
// The polygon needs at least one point, as the sum is divided by its size.
QPointF vertexMean(const QList<QPointF>& polygon) {
    QPointF sum;
    for (const QPointF& point : polygon) {
        sum += point;
    }
    return sum / polygon.size();
}

// A name not listed falls through to Triangle 1 instead of failing. A new method therefore needs
// its own branch here before rows use its name, or those rows will run against the wrong triangle.
const DuvalZones::Method& methodNamed(const QString& name) {
    if (name == QLatin1String("T4")) {
        return DuvalZones::Triangle4();
    }
    if (name == QLatin1String("T5")) {
        return DuvalZones::Triangle5();
    }
    if (name == QLatin1String("P1")) {
        return DuvalZones::Pentagon1();
    }
    if (name == QLatin1String("T3")) {
        return DuvalZones::Triangle3();
    }
    return DuvalZones::Triangle1();
}

}  // namespace

// Slots are found by name: renaming a test without its _data partner leaves it with no columns to
// fetch. A new slot has to be declared under Q_SLOTS, or the runner does not see it.
class TestDgaMethods : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ieeeTableFigures_data();
    void ieeeTableFigures();
    void ieeeChangeAndRateFigures_data();
    void ieeeChangeAndRateFigures();
    void ieeeStatusOfOneSample_data();
    void ieeeStatusOfOneSample();
    void ieeeDecidingGas_data();
    void ieeeDecidingGas();
    void ieeeStatusWithHistory_data();
    void ieeeStatusWithHistory();
    void ratePerYear();
    void duvalTriangles_data();
    void duvalTriangles();
    void duvalZoneCentres_data();
    void duvalZoneCentres();
    void pentagonAxes_data();
    void pentagonAxes();
    void iecRatioCodes_data();
    void iecRatioCodes();
    void iecFromGases_data();
    void iecFromGases();
    void iecTypicalValues_data();
    void iecTypicalValues();
    void badInput_data();
    void badInput();
    void disagreement_data();
    void disagreement();
    void otherFluid();
    void methodsApplyByTriangle1Zone();
    void triangle3_data();
    void triangle3();
    void fluidFamilies_data();
    void fluidFamilies();
    void naturalEsterReadByTriangle3();
    void fluidsWithoutMethod_data();
    void fluidsWithoutMethod();
    void zonesOnlyAboveTypicalValues_data();
    void zonesOnlyAboveTypicalValues();
    void mineralAboveTypicalKeepsItsZones();
};

// Spot checks of single cells in the four IEEE tables. Enums travel through the columns as int and
// are cast back in ieeeTableFigures.
void TestDgaMethods::ieeeTableFigures_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("gas");
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<int>("band");
    QTest::addColumn<double>("expected");
    using Band = IeeeTables::AgeBand;
    // The parameters convert what the rows write to the column types. The literal 80 reaches the
    // "expected" column as a double, whereas a bare int streamed into it would not match the
    // column type.
    const auto row = [](const char* name, int table, Gas gas, bool sealed, Band band,
                        double value) {
        QTest::newRow(name) << table << int(gas) << sealed << int(band) << value;
    };
    // IEEE C57.104-2019 Table 1 (90th percentile), as tabulated alike by ToniMellin/dga-diagtool
    // and riyamehdiratta/DGA.
    row("T1 H2 sealed unknown", 1, Gas::H2, true, Band::Unknown, 80);
    row("T1 H2 sealed 10-30", 1, Gas::H2, true, Band::From10To30, 75);
    row("T1 CH4 sealed 1-9", 1, Gas::CH4, true, Band::From1To9, 45);
    row("T1 C2H6 sealed >30", 1, Gas::C2H6, true, Band::Over30, 150);
    row("T1 C2H4 open 1-9", 1, Gas::C2H4, false, Band::From1To9, 25);
    row("T1 C2H2 open", 1, Gas::C2H2, false, Band::Unknown, 2);
    // The carbon-dioxide row is its own, not ethylene's (a known copying fault).
    row("T1 CO2 sealed 1-9", 1, Gas::CO2, true, Band::From1To9, 5000);
    // Same gas and column as the row before, with only the age changed: the limit goes from 5000
    // to 10000, so a lookup that ignored the age band would fail one of the two.
    row("T1 CO2 sealed >30", 1, Gas::CO2, true, Band::Over30, 10000);
    row("T1 CO2 open 10-30", 1, Gas::CO2, false, Band::From10To30, 5500);
    // IEEE C57.104-2019 Table 2 (95th percentile), same two sources.
    row("T2 H2 sealed", 2, Gas::H2, true, Band::From1To9, 200);
    row("T2 CH4 open >30", 2, Gas::CH4, false, Band::Over30, 30);
    row("T2 C2H2 sealed >30", 2, Gas::C2H2, true, Band::Over30, 4);
    row("T2 CO2 sealed unknown", 2, Gas::CO2, true, Band::Unknown, 12500);
    row("T2 CO2 open 1-9", 2, Gas::CO2, false, Band::From1To9, 5000);
    // IEEE C57.104-2019 Table 3 (95th percentile increase between consecutive samples); every
    // cell, with its sources, in ieeeChangeAndRateFigures.
    row("T3 H2 sealed", 3, Gas::H2, true, Band::Unknown, 40);
    // Tables 3 and 4 are looked up without an age, so Band::Unknown only fills the column in these
    // rows.
    row("T3 H2 open", 3, Gas::H2, false, Band::Unknown, 25);
    row("T3 C2H4 sealed", 3, Gas::C2H4, true, Band::Unknown, 20);
    // IEEE C57.104-2019 Table 4 (95th percentile rates, µL/L per year, 10-24 months).
    row("T4 H2 sealed", 4, Gas::H2, true, Band::Unknown, 20);
    row("T4 C2H6 sealed", 4, Gas::C2H6, true, Band::Unknown, 9);
    row("T4 CO2 sealed", 4, Gas::CO2, true, Band::Unknown, 1000);
}

// Picks the lookup by table number. The band is passed on for Tables 1 and 2 only.
void TestDgaMethods::ieeeTableFigures() {
    QFETCH(int, table);
    QFETCH(int, gas);
    QFETCH(bool, sealed);
    QFETCH(int, band);
    QFETCH(double, expected);
    // "Sealed" stands for an O2/N2 ratio of at most 0,2 and "open" for a ratio above it; the
    // tables know only the ratio, not the construction.
    const auto oxygen = sealed ? IeeeTables::Oxygen::AtMost02 : IeeeTables::Oxygen::Above02;
    const auto age = static_cast<IeeeTables::AgeBand>(band);
    const auto g = static_cast<Gas>(gas);
    double actual = 0;
    switch (table) {
        case 1:
            actual = IeeeTables::Table1(g, oxygen, age);
            break;
        case 2:
            actual = IeeeTables::Table2(g, oxygen, age);
            break;
        case 3:
            actual = IeeeTables::Table3(g, oxygen);
            break;
        // Any number other than 1, 2 or 3 is read as Table 4, and only in its 10-24 month window.
        // The 4-9 month window is covered by ieeeChangeAndRateFigures.
        default:
            actual = IeeeTables::Table4(g, oxygen, IeeeTables::RateWindow::From10To24Months);
    }
    // QCOMPARE on doubles allows a small relative difference, so it does not ask for bit-equal
    // values.
    QCOMPARE(actual, expected);
}

// Seven gases in two oxygen columns make 14 rows, each with one Table 3 figure and both Table 4
// windows. Except for C2H2, the short-window limit is higher than the long-window one in each row,
// so swapping the windows shows up at once.
void TestDgaMethods::ieeeChangeAndRateFigures_data() {
    QTest::addColumn<int>("gas");
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<double>("table3");
    QTest::addColumn<double>("table4Short");  // samples over 4-9 months
    QTest::addColumn<double>("table4Long");   // samples over 10-24 months
    const auto row = [](const char* name, Gas gas, bool sealed, double change, double shortRate,
                        double longRate) {
        QTest::newRow(name) << int(gas) << sealed << change << shortRate << longRate;
    };
    // IEEE C57.104-2019 Tables 3 and 4, every cell, as transcribed alike by the
    // maintenanceengineeringamcm/TESTDATASYS tables (read from a scan of the guide) and the
    // riyamehdiratta/DGA tables; Table 3 also by pppengs/dga-edge. The O2/N2 > 0,2 figures of
    // Table 3 for C2H6, CO and CO2 are 7, 175 and 1750 (not 9, 100, 1200).
    row("H2 sealed", Gas::H2, true, 40, 50, 20);
    row("CH4 sealed", Gas::CH4, true, 30, 15, 10);
    row("C2H6 sealed", Gas::C2H6, true, 25, 15, 9);
    row("C2H4 sealed", Gas::C2H4, true, 20, 10, 7);
    row("CO sealed", Gas::CO, true, 250, 200, 100);
    row("CO2 sealed", Gas::CO2, true, 2500, 1750, 1000);
    row("H2 open", Gas::H2, false, 25, 25, 10);
    row("CH4 open", Gas::CH4, false, 10, 4, 3);
    row("C2H6 open", Gas::C2H6, false, 7, 3, 2);
    row("C2H4 open", Gas::C2H4, false, 20, 7, 5);
    row("CO open", Gas::CO, false, 175, 100, 80);
    row("CO2 open", Gas::CO2, false, 1750, 1000, 800);
    // "Any increase" of acetylene in both tables, read as more than 0,5 µL/L.
    row("C2H2 sealed", Gas::C2H2, true, 0.5, 0.5, 0.5);
    row("C2H2 open", Gas::C2H2, false, 0.5, 0.5, 0.5);
}

// The three comparisons run in order and the first failure ends the row, so a wrong Table 3 figure
// hides the state of the two Table 4 figures.
void TestDgaMethods::ieeeChangeAndRateFigures() {
    QFETCH(int, gas);
    QFETCH(bool, sealed);
    QFETCH(double, table3);
    QFETCH(double, table4Short);
    QFETCH(double, table4Long);
    const auto oxygen = sealed ? IeeeTables::Oxygen::AtMost02 : IeeeTables::Oxygen::Above02;
    const auto g = static_cast<Gas>(gas);
    QCOMPARE(IeeeTables::Table3(g, oxygen), table3);
    QCOMPARE(IeeeTables::Table4(g, oxygen, IeeeTables::RateWindow::From4To9Months), table4Short);
    QCOMPARE(IeeeTables::Table4(g, oxygen, IeeeTables::RateWindow::From10To24Months), table4Long);
}

// Covers the status that comes from levels alone: 1 within Table 1, 2 above Table 1 but not Table
// 2, 3 above Table 2. Each row also pins a piece of the Portuguese reason, decimal commas
// included, so rewording the reason or changing its number format breaks rows whose status is
// still right.
void TestDgaMethods::ieeeStatusOfOneSample_data() {
    QTest::addColumn<GasValues>("gases");
    QTest::addColumn<int>("age");  // -1: unknown
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reasonPart");
    // All cases: IEEE C57.104-2019 Tables 1 and 2 and the status rule of its clause 6.
    QTest::newRow("below Table 1") << quietSealed() << 15 << 1 << "dentro da Tabela 1";
    // Sealed, 10-30 years: H2 Table 1 = 75, Table 2 = 200.
    QTest::newRow("between Tables 1 and 2") << with(quietSealed(), Gas::H2, 150) << 15 << 2
                                            << "H2 = 150 acima da Tabela 1 (percentil 90) = 75";
    // The age counts here: C2H2 = 3 is above the Table 2 limit of 2 for 10-30 years, but would be
    // below the limit of 4 that applies over 30 years.
    QTest::newRow("above Table 2") << with(quietSealed(), Gas::C2H2, 3) << 15 << 3
                                   << "C2H2 = 3 acima da Tabela 2 (percentil 95) = 2";
    // O2/N2 = 0,4 takes the free-breathing column: H2 Table 1 = 40, Table 2 = 90.
    QTest::newRow("O2/N2 > 0,2 column") << with(with(quietSealed(), Gas::O2, 20000), Gas::H2, 50)
                                        << 15 << 2 << "O2/N2 = 0,4 (O2/N2 > 0,2)";
    // Same H2 = 50 as in the row before, with the oxygen left low. In this column the limit is 75
    // instead of 40, so the status drops from 2 to 1.
    QTest::newRow("O2/N2 <= 0,2 column")
        << with(quietSealed(), Gas::H2, 50) << 15 << 1 << "O2/N2 = 0,02 (O2/N2 ≤ 0,2)";
    // An unknown ratio takes the column with the lower H2 limit: 50 is above 40 and gives status
    // 2, where the sealed column would give 1. A missing measurement thus does not make the result
    // look better.
    QTest::newRow("O2 missing")
        << without(with(quietSealed(), Gas::H2, 50), Gas::O2) << 15 << 2
        << "O2/N2 desconhecido (O2 ou N2 não medido): usada a coluna O2/N2 > 0,2";
    // With N2 = 0 there is no ratio to compute, and the result must say that it is unknown. The
    // status would be 2 for an infinite ratio too, so it is the reason text that proves the
    // division was not made.
    QTest::newRow("N2 zero") << with(with(quietSealed(), Gas::N2, 0), Gas::H2, 50) << 15 << 2
                             << "O2/N2 desconhecido";
    // CH4 = 60, sealed: Table 1 is 90 (unknown), 45 (1-9), 90 (10-30), 110 (>30).
    QTest::newRow("age unknown") << with(quietSealed(), Gas::CH4, 60) << -1 << 1
                                 << "idade desconhecida";
    QTest::newRow("age 1-9") << with(quietSealed(), Gas::CH4, 60) << 5 << 2 << "idade 1-9 anos (5)";
    // The band includes its upper end: at 30 years the limit is still the 90 of the 10-30 band,
    // and 60 stays below it.
    QTest::newRow("age 10-30") << with(quietSealed(), Gas::CH4, 60) << 30 << 1
                               << "idade 10-30 anos (30)";
    // CH4 is raised to 100 on purpose. That is above the 90 of the 10-30 band and below the 110 of
    // the band over 30, so status 1 is only reached if 31 falls in the oldest band.
    QTest::newRow("age over 30") << with(quietSealed(), Gas::CH4, 100) << 31 << 1
                                 << "idade > 30 anos";
    // Zero is a real age, not a sign for unknown. Read as unknown, the limit would be 90 and CH4 =
    // 60 would give status 1; in the youngest band it is 45 and gives 2.
    QTest::newRow("age 0 is the youngest band")
        << with(quietSealed(), Gas::CH4, 60) << 0 << 2 << "idade 1-9 anos (0)";
    // CO2 = 6000, sealed: Table 1 5000 / Table 2 7000 at 1-9 years, 9000 / 12500 unknown.
    QTest::newRow("CO2 1-9") << with(quietSealed(), Gas::CO2, 6000) << 3 << 2 << "CO2 = 6000";
    // 9500 is above the 7000 of Table 2 for 1-9 years. With an unknown age the same value would
    // lie between 9000 and 12500 and give status 2.
    QTest::newRow("CO2 1-9 above Table 2")
        << with(quietSealed(), Gas::CO2, 9500) << 3 << 3 << "= 7000";
    // Same CO2 = 6000 as in the first CO2 row, where 1-9 years gave status 2. Here the limit is
    // 9000, so the status is 1.
    QTest::newRow("CO2 unknown age")
        << with(quietSealed(), Gas::CO2, 6000) << -1 << 1 << "Tabela 1";
}

// The history is empty, so neither an increase nor a rate can raise the status. A negative age in
// the row becomes an empty optional, which means that the branch for negative ages is not reached
// from here; otherFluid passes -5 directly.
void TestDgaMethods::ieeeStatusOfOneSample() {
    QFETCH(GasValues, gases);
    QFETCH(int, age);
    QFETCH(int, status);
    QFETCH(QString, reasonPart);
    const auto result = IeeeStatusMethod::Evaluate(
        sampleOf(gases), {}, age < 0 ? std::nullopt : std::optional<int>(age));
    QCOMPARE(result.Status, status);
    QVERIFY2(result.Reason.contains(reasonPart), qPrintable(result.Reason));
}

// The gas that set a status of 2 or 3: the worst one; of several at the worst status, the first
// in the tables' order. None at status 1.
void TestDgaMethods::ieeeDecidingGas_data() {
    QTest::addColumn<GasValues>("gases");
    QTest::addColumn<QString>("gas");
    // An empty name stands for no deciding gas.
    QTest::newRow("status 1") << quietSealed() << "";
    QTest::newRow("H2 between Tables 1 and 2") << with(quietSealed(), Gas::H2, 150) << "H2";
    QTest::newRow("C2H2 above Table 2 beats H2 above Table 1")
        << with(with(quietSealed(), Gas::H2, 150), Gas::C2H2, 3) << "C2H2";
    // H2 = 250 is above its Table 2 limit of 200 and C2H2 = 3 above its limit of 2, so both have
    // status 3. H2 wins only because it comes first; in the row before, H2 = 150 reached status 2
    // and lost to C2H2.
    QTest::newRow("H2 and C2H2 both above Table 2")
        << with(with(quietSealed(), Gas::H2, 250), Gas::C2H2, 3) << "H2";
}

// Checks the same gas twice: as IeeeStatusMethod gives it and as DgaInterpreter passes it on in
// its reading.
void TestDgaMethods::ieeeDecidingGas() {
    QFETCH(GasValues, gases);
    QFETCH(QString, gas);
    const auto result = IeeeStatusMethod::Evaluate(sampleOf(gases), {}, 15, false);
    // The optional is tested before it is read. An empty one becomes an empty QString, which
    // equals the "" of the status 1 row.
    QCOMPARE(result.Gas ? QString::fromLatin1(DgaSample::Name(*result.Gas)) : QString(), gas);
    // The braces fill Input by position, so a field added or moved in that struct can change what
    // this call means. The year 2011 with a sample of 2024 gives 13 years, the same 10-30 band as
    // the 15 used in the direct call.
    const auto reading = DgaInterpreter::Read({sampleOf(gases), {}, 2011, QString(), 1, false});
    QCOMPARE(reading.IeeeGas ? QString::fromLatin1(DgaSample::Name(*reading.IeeeGas)) : QString(),
             gas);
}

// The two lists run in parallel: entry i of "hydrogen" was measured monthsBefore[i] months before
// the result, so they must be of equal length and end with month 0. Other gases stay at the quiet
// values in all samples, which leaves hydrogen as the only gas that can change the status.
void TestDgaMethods::ieeeStatusWithHistory_data() {
    QTest::addColumn<QList<double>>("hydrogen");  // oldest first, the last is the result read
    QTest::addColumn<QList<int>>("monthsBefore");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reasonPart");
    QTest::addColumn<bool>("asksConfirmation");
    // IEEE C57.104-2019 Table 3, sealed: H2 increase limit 40; Table 1 (10-30 years) 75.
    QTest::newRow("increase beyond Table 3 within Table 1")
        << QList<double>{10, 60} << QList<int>{3, 0} << 2
        << "H2 subiu 50 desde 01/03/2024, acima da Tabela 3 (percentil 95) = 40" << true;
    // The rise of 60 is beyond 40 and the level of 100 is beyond 75. Both together give status 3,
    // and then no confirmation sample is asked for, unlike the row before, where the level was
    // still within Table 1.
    QTest::newRow("increase beyond Table 3 above Table 1")
        << QList<double>{40, 100} << QList<int>{3, 0} << 3 << "acima da Tabela 3" << false;
    // A rise of 30 stays within 40 and the level of 60 within 75. Two samples are too few for a
    // rate, so nothing else can raise the status.
    QTest::newRow("increase within Table 3")
        << QList<double>{30, 60} << QList<int>{3, 0} << 1 << "sem variação significativa" << false;
    // IEEE C57.104-2019 Table 4, sealed: H2 rate limit 20 µL/L per year, least-squares slope of
    // three samples over 12 months (10, 20, 40 -> 30 per year), each increase within Table 3.
    QTest::newRow("rate beyond Table 4 over three samples")
        << QList<double>{10, 20, 40} << QList<int>{12, 6, 0} << 2 << "acima da Tabela 4" << true;
    // Sealed, 4-9 months of samples: H2 rate limit 50 µL/L per year (Table 4). 10, 20, 40 over
    // 6 months rise 60 a year; 10, 15, 25 rise 30 a year, beyond the 10-24 month limit (20) only.
    QTest::newRow("rate in the 4-9 month window")
        << QList<double>{10, 20, 40} << QList<int>{6, 3, 0} << 2
        << "(4-9 meses), acima da Tabela 4 (percentil 95) = 50" << true;
    // The slope of 30 per year would be too much for samples over 10-24 months, but the span of 6
    // months selects the limit of 50. This row fails if the window is chosen wrongly.
    QTest::newRow("rate within the 4-9 month limit")
        << QList<double>{10, 15, 25} << QList<int>{6, 3, 0} << 1 << "sem variação" << false;
    // The rise of 30 in one year would beat the rate limit of 20, yet two points make no rate. As
    // an increase it stays within the 40 of Table 3, so the status remains 1.
    QTest::newRow("rate needs three samples")
        << QList<double>{10, 40} << QList<int>{12, 0} << 1 << "sem variação" << false;
    // The least-squares slope is about 111 per year here, far above either rate limit, but three
    // months are too short a span for Table 4. The single increases of 10 and 20 are within Table
    // 3.
    QTest::newRow("rate needs four months")
        << QList<double>{10, 20, 40} << QList<int>{3, 1, 0} << 1 << "sem variação" << false;
    // Samples on the same date as the result are not earlier results.
    QTest::newRow("same date") << QList<double>{0, 60} << QList<int>{0, 0} << 1 << "sem variação"
                               << false;
}

// Builds one sample per entry and hands the last one over as the result, the others as its
// history. In the "same date" row, the rise from 0 to 60 would break the limit of 40 if the first
// sample counted as earlier; it must not, so 60 is judged by its level alone.
void TestDgaMethods::ieeeStatusWithHistory() {
    QFETCH(QList<double>, hydrogen);
    QFETCH(QList<int>, monthsBefore);
    QFETCH(int, status);
    QFETCH(QString, reasonPart);
    QFETCH(bool, asksConfirmation);
    // A fixed day keeps the reason text stable: three months before it is 01/03/2024, the date
    // that the first row expects to read.
    const QDate today(2024, 6, 1);
    QList<DgaSample> samples;
    for (qsizetype i = 0; i < hydrogen.size(); ++i) {
        samples.append(
            sampleOf(with(quietSealed(), Gas::H2, hydrogen[i]), today.addMonths(-monthsBefore[i])));
    }
    // takeLast also removes the result from the list, so the history passed below does not contain
    // the sample being judged.
    const DgaSample current = samples.takeLast();
    const auto result = IeeeStatusMethod::Evaluate(current, samples, 15);
    QCOMPARE(result.Status, status);
    QVERIFY2(result.Reason.contains(reasonPart), qPrintable(result.Reason));
    // Checked both ways: a request for a confirmation sample that appears without need fails the
    // row just as a missing one does.
    QCOMPARE(result.Reason.contains(QStringLiteral("coletar amostra de confirmação")),
             asksConfirmation);
}

// Tests the slope on its own, apart from any limit or status.
void TestDgaMethods::ratePerYear() {
    // 0, 10, 20 µL/L a year apart: 10 per year (a leap year makes it slightly less).
    const QList<DgaSample> samples{sampleOf({{Gas::H2, 0}}, QDate(2021, 1, 1)),
                                   sampleOf({{Gas::H2, 10}}, QDate(2022, 1, 1)),
                                   sampleOf({{Gas::H2, 20}}, QDate(2023, 1, 1))};
    const auto rate = IeeeStatusMethod::RatePerYear(samples, Gas::H2);
    // Has to come before the value is read: QVERIFY leaves the test when the optional is empty, so
    // *rate below is reached only with a value.
    QVERIFY(rate.has_value());
    // The dates are 730 days apart. Counting a year as 365 or 365,25 days gives 10 or about 10,007
    // per year, and the tolerance of 0,01 accepts both.
    QVERIFY2(std::abs(*rate - 10.0) < 0.01, qPrintable(QString::number(*rate)));
    // Dropping the first sample leaves two, which is too few for a slope. The next check has three
    // samples, but none of them measured CH4; both cases must give an empty optional, not a rate
    // of 0.
    QVERIFY(!IeeeStatusMethod::RatePerYear(samples.mid(1), Gas::H2).has_value());
    QVERIFY(!IeeeStatusMethod::RatePerYear(samples, Gas::CH4).has_value());
}

// The columns follow the drawing: top, right, left corner. For Triangle 1 that is CH4, C2H4, C2H2;
// triangle3_data lists its gases in another order, so rows cannot be copied between the two as
// they are.
void TestDgaMethods::duvalTriangles_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("left");
    QTest::addColumn<QString>("zone");
    // Triangle 1 (%CH4, %C2H4, %C2H2), zones of IEEE C57.104-2019 Table 6 / IEC 60599 Annex B.
    // Corners.
    QTest::newRow("T1 CH4 corner") << "T1" << 100.0 << 0.0 << 0.0 << "PD";
    QTest::newRow("T1 C2H4 corner") << "T1" << 0.0 << 100.0 << 0.0 << "T3";
    QTest::newRow("T1 C2H2 corner") << "T1" << 0.0 << 0.0 << 100.0 << "D1";
    // Boundaries: the more severe zone (D2, D1, DT, T3, T2, T1, PD) takes the line.
    QTest::newRow("T1 CH4 98 %: T1/PD") << "T1" << 98.0 << 1.0 << 1.0 << "T1";
    // A point on a line belongs to both zones by its figures, and the order of severity decides.
    // At 20 % C2H4 both T1 and T2 touch the point, and T2 comes earlier in the order.
    QTest::newRow("T1 C2H4 20 %: T1/T2") << "T1" << 80.0 << 20.0 << 0.0 << "T2";
    QTest::newRow("T1 C2H4 50 %: T2/T3") << "T1" << 50.0 << 50.0 << 0.0 << "T3";
    QTest::newRow("T1 C2H2 4 %: T1/DT") << "T1" << 78.0 << 18.0 << 4.0 << "DT";
    QTest::newRow("T1 C2H2 4 %: T2/DT") << "T1" << 60.0 << 36.0 << 4.0 << "DT";
    QTest::newRow("T1 C2H2 15 %: T3/DT") << "T1" << 30.0 << 55.0 << 15.0 << "DT";
    // Together with the row before, this fixes DT ahead of T3 on both lines that they share: at 15
    // % C2H2 and at 50 % C2H4.
    QTest::newRow("T1 C2H4 50 %: DT/T3") << "T1" << 42.0 << 50.0 << 8.0 << "DT";
    QTest::newRow("T1 C2H2 13 %: DT/D1") << "T1" << 80.0 << 7.0 << 13.0 << "D1";
    QTest::newRow("T1 C2H2 13 %: DT/D2") << "T1" << 50.0 << 37.0 << 13.0 << "D2";
    QTest::newRow("T1 C2H4 23 %: D1/D2") << "T1" << 60.0 << 23.0 << 17.0 << "D2";
    QTest::newRow("T1 C2H4 40 %: D2/DT") << "T1" << 35.0 << 40.0 << 25.0 << "D2";
    QTest::newRow("T1 C2H2 29 %: DT/D2") << "T1" << 10.0 << 61.0 << 29.0 << "D2";
    // Triangle 4 (%H2, %CH4, %C2H6), IEEE C57.104-2019 Table D.3; order C, O, PD, S, ND.
    QTest::newRow("T4 H2 9 %: O/ND") << "T4" << 9.0 << 40.0 << 51.0 << "O";
    QTest::newRow("T4 C2H6 46 %: S/ND") << "T4" << 30.0 << 24.0 << 46.0 << "S";
    // C stands before S in the order of Triangle 4, so 36 % CH4 on their line is C. In the row
    // before, S itself takes the line, since ND comes last.
    QTest::newRow("T4 CH4 36 %: S/C") << "T4" << 50.0 << 36.0 << 14.0 << "C";
    QTest::newRow("T4 C2H6 1 %: PD/S") << "T4" << 90.0 << 9.0 << 1.0 << "PD";
    // Triangle 5 (%CH4, %C2H4, %C2H6), IEEE C57.104-2019 Table D.4; order T3, C, T2, O, PD, S, ND.
    QTest::newRow("T5 C2H4 10 %: S/C") << "T5" << 70.0 << 10.0 << 20.0 << "C";
    // Triangle 5 puts O before PD, so the line at 1 % C2H4 goes to O. In Triangle 4 PD loses only
    // to C and O, which is why it takes the line with S in the row above.
    QTest::newRow("T5 C2H4 1 %: PD/O") << "T5" << 91.0 << 1.0 << 8.0 << "O";
    QTest::newRow("T5 C2H4 35 %: T2/T3") << "T5" << 60.0 << 35.0 << 5.0 << "T3";
    // The strip of 1-10 % C2H4 below 2 % C2H6 is O (the guide's table, and the R package
    // C57104wMCM); one public drawing leaves it in no zone.
    QTest::newRow("T5 low C2H6 strip") << "T5" << 94.0 << 5.0 << 1.0 << "O";
}

// The one definition gives both the corner gases for the sample and the zones for the reading, so
// a row cannot mix the gases of one triangle with the zones of another.
void TestDgaMethods::duvalTriangles() {
    QFETCH(QString, method);
    QFETCH(double, top);
    QFETCH(double, right);
    QFETCH(double, left);
    QFETCH(QString, zone);
    const auto& definition = methodNamed(method);
    const auto reading = DuvalMethod::Classify(definition, shares(definition, top, right, left));
    QCOMPARE(reading.Zone, zone);
}

// Rows are taken from the definitions themselves, so a zone added to one of these five methods is
// tested without a change here. For the same reason this cannot notice a zone that is missing from
// a definition.
void TestDgaMethods::duvalZoneCentres_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("zone");
    // The centre of every zone polygon of Triangles 1, 4, 5 (IEEE C57.104-2019 Tables 6, D.3,
    // D.4) and Pentagon 1 (Duval and Lamarre 2014, CIGRE TB 771) lies in that zone.
    for (const char* method : {"T1", "T3", "T4", "T5", "P1"}) {
        for (const auto& zone : methodNamed(QLatin1String(method)).Zones) {
            // The tag joins method and zone, such as "T4 S". The zone alone would not do, as
            // several methods share codes like PD and S.
            QTest::addRow("%s %s", method, qPrintable(zone.Code)) << method << zone.Code;
        }
    }
}

// Works on points of the drawing, without gas amounts: it takes the vertex mean of a polygon and
// asks ZoneAt which zone holds it. A wrong corner or an overlap with a zone of higher order shows
// up as another code.
void TestDgaMethods::duvalZoneCentres() {
    QFETCH(QString, method);
    QFETCH(QString, zone);
    const auto& definition = methodNamed(method);
    for (const auto& candidate : definition.Zones) {
        if (candidate.Code != zone) {
            continue;
        }
        // A zone may consist of several polygons, and the centre of each one has to lead back to
        // the same code.
        for (const auto& polygon : candidate.Polygons) {
            QCOMPARE(DuvalMethod::ZoneAt(definition, vertexMean(polygon)), zone);
        }
    }
}

// Each row lets one gas dominate, so the point is pulled towards the summit of that gas. The code
// then shows whether the axis points the right way.
void TestDgaMethods::pentagonAxes_data() {
    QTest::addColumn<GasValues>("gases");
    QTest::addColumn<QString>("zone");
    // Pentagon 1 summits (Duval and Lamarre 2014): H2 top, C2H6 162°, CH4 234°, C2H4 306°,
    // C2H2 18°. Ethane-rich gas is stray gassing (S, upper left); methane-rich gas a low
    // thermal fault (lower left). Swapping the CH4 and C2H6 axes swaps these two.
    QTest::newRow("ethane rich")
        << GasValues{{Gas::H2, 5}, {Gas::C2H6, 90}, {Gas::CH4, 5}, {Gas::C2H4, 0}, {Gas::C2H2, 0}}
        << "S";
    QTest::newRow("methane rich")
        << GasValues{{Gas::H2, 5}, {Gas::C2H6, 5}, {Gas::CH4, 90}, {Gas::C2H4, 0}, {Gas::C2H2, 0}}
        << "T1";
    QTest::newRow("ethylene rich")
        << GasValues{{Gas::H2, 0}, {Gas::C2H6, 5}, {Gas::CH4, 20}, {Gas::C2H4, 75}, {Gas::C2H2, 0}}
        << "T3";
    QTest::newRow("acetylene rich")
        << GasValues{{Gas::H2, 20}, {Gas::C2H6, 0}, {Gas::CH4, 5}, {Gas::C2H4, 10}, {Gas::C2H2, 65}}
        << "D1";
}

// The check for a point comes first, so that a sample that could not be placed fails as such and
// not as a wrong zone.
void TestDgaMethods::pentagonAxes() {
    QFETCH(GasValues, gases);
    QFETCH(QString, zone);
    const auto reading = DuvalMethod::Classify(DuvalZones::Pentagon1(), sampleOf(gases));
    QVERIFY(reading.Point.has_value());
    QCOMPARE(reading.Zone, zone);
}

// Columns are C2H2/C2H4, CH4/H2 and C2H4/C2H6, in the order in which CodeFor takes them. All three
// are doubles, so nothing but the order keeps them apart.
void TestDgaMethods::iecRatioCodes_data() {
    QTest::addColumn<double>("c2h2ToC2h4");
    QTest::addColumn<double>("ch4ToH2");
    QTest::addColumn<double>("c2h4ToC2h6");
    QTest::addColumn<QString>("code");
    // IEC 60599:2015 Table 1 (also coded by dga-diagtool and C57104wMCM); "NS" = any value.
    QTest::newRow("PD") << 5.0 << 0.05 << 0.1 << "PD";
    // D1 and D2 lie close together: with 1,5 and 0,5 as the first two ratios, it is the third
    // ratio of 1,5, too low for D2, that settles on D1 in the next row.
    QTest::newRow("D1") << 1.5 << 0.3 << 1.5 << "D1";
    QTest::newRow("D1 range ends included") << 1.5 << 0.5 << 1.5 << "D1";
    QTest::newRow("D2") << 1.0 << 0.5 << 3.0 << "D2";
    // The upper end of the first ratio still counts as D2, as does the value 1,0 of CH4/H2.
    QTest::newRow("D2 at 2,5") << 2.5 << 1.0 << 2.5 << "D2";
    QTest::newRow("T1") << 0.5 << 1.5 << 0.5 << "T1";
    QTest::newRow("T2") << 0.05 << 1.5 << 2.0 << "T2";
    // 4 is the last value of C2H4/C2H6 for T2, and the 4,5 of the next row is already T3.
    QTest::newRow("T2 at 4") << 0.05 << 1.5 << 4.0 << "T2";
    QTest::newRow("T3") << 0.1 << 2.0 << 4.5 << "T3";
    // "ND" means that the ratios were known but fit no row. It differs from the empty code in
    // iecFromGases_data, where no diagnosis was made at all.
    QTest::newRow("no row") << 0.5 << 0.5 << 0.5 << "ND";
    // A ratio whose denominator is 0 can be infinite. It passes as larger than any bound and gives
    // D1, just as 1,5 does with the same two other ratios.
    QTest::newRow("infinite ratio")
        << std::numeric_limits<double>::infinity() << 0.3 << 1.5 << "D1";
}

void TestDgaMethods::iecRatioCodes() {
    QFETCH(double, c2h2ToC2h4);
    QFETCH(double, ch4ToH2);
    QFETCH(double, c2h4ToC2h6);
    QFETCH(QString, code);
    QCOMPARE(Iec60599Method::CodeFor(c2h2ToC2h4, ch4ToH2, c2h4ToC2h6), code);
}

// Starts from gas values, so it tests the division into ratios and its zero cases, which the rows
// of iecRatioCodes_data skip.
void TestDgaMethods::iecFromGases_data() {
    QTest::addColumn<GasValues>("gases");
    QTest::addColumn<QString>("code");
    // IEC 60599:2015 Table 1 applied to gas values.
    QTest::newRow("PD")
        << GasValues{{Gas::H2, 100}, {Gas::CH4, 5}, {Gas::C2H6, 50}, {Gas::C2H4, 5}, {Gas::C2H2, 0}}
        << "PD";
    // The ratios are 10/200 = 0,05, then 150/50 = 3 and 200/40 = 5. With the last one above 4 this
    // is T3.
    QTest::newRow("T3") << GasValues{{Gas::H2, 50},
                                     {Gas::CH4, 150},
                                     {Gas::C2H6, 40},
                                     {Gas::C2H4, 200},
                                     {Gas::C2H2, 10}}
                        << "T3";
    // C2H2/C2H4 is 0/0 here and has no value, yet a code must still come out. CH4/H2 = 20/10 = 2
    // and C2H4/C2H6 = 0/40 = 0 are enough for T1.
    QTest::newRow("no ethylene, no acetylene")
        << GasValues{{Gas::H2, 10}, {Gas::CH4, 20}, {Gas::C2H6, 40}, {Gas::C2H4, 0}, {Gas::C2H2, 0}}
        << "T1";
    // C2H2 is left out rather than set to 0. With one of the five gases unmeasured the code stays
    // empty, although the row above shows that a measured 0 is enough.
    QTest::newRow("gas missing")
        << GasValues{{Gas::H2, 10}, {Gas::CH4, 20}, {Gas::C2H6, 40}, {Gas::C2H4, 5}} << "";
    // All gases are measured, but no ratio has a value, so the code is empty and not "ND".
    QTest::newRow("all zero")
        << GasValues{{Gas::H2, 0}, {Gas::CH4, 0}, {Gas::C2H6, 0}, {Gas::C2H4, 0}, {Gas::C2H2, 0}}
        << "";
}

void TestDgaMethods::iecFromGases() {
    QFETCH(GasValues, gases);
    QFETCH(QString, code);
    QCOMPARE(Iec60599Method::Evaluate(sampleOf(gases)).Code, code);
}

// Each row holds a single gas, which shows that the comparison works gas by gas and does not wait
// for a complete sample. The limit itself still counts as typical: 20 is not above, 21 is.
void TestDgaMethods::iecTypicalValues_data() {
    QTest::addColumn<GasValues>("gases");
    QTest::addColumn<bool>("above");
    // IEC 60599:2015 Annex A, 90 % typical values of power transformers: upper ends of the
    // ranges; acetylene without a communicating on-load tap changer (2-20), not with one (60-280).
    QTest::newRow("C2H2 20") << GasValues{{Gas::C2H2, 20}} << false;
    QTest::newRow("C2H2 21") << GasValues{{Gas::C2H2, 21}} << true;
    QTest::newRow("H2 150") << GasValues{{Gas::H2, 150}} << false;
    QTest::newRow("H2 151") << GasValues{{Gas::H2, 151}} << true;
    QTest::newRow("C2H4 280") << GasValues{{Gas::C2H4, 280}} << false;
    QTest::newRow("CO2 14001") << GasValues{{Gas::CO2, 14001}} << true;
}

void TestDgaMethods::iecTypicalValues() {
    QFETCH(GasValues, gases);
    QFETCH(bool, above);
    QCOMPARE(Iec60599Method::Evaluate(sampleOf(gases)).AboveTypical, above);
    // These two do not depend on the row. They fix which acetylene limit is the normal one: with
    // 280 in place of 20, the row "C2H2 21" would no longer be above.
    QCOMPARE(Iec60599Method::Typical(Gas::C2H2).High, 20.0);
    QCOMPARE(Iec60599Method::TypicalAcetyleneWithCommunicatingTapChanger().High, 280.0);
}

// "kept" tells whether Set accepts the value. Zero is the only one here that is a real
// measurement; it guards against treating 0 as missing.
void TestDgaMethods::badInput_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("kept");
    QTest::newRow("negative") << -5.0 << false;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
    // More than a million µL/L would be more gas than the whole volume, so a figure like this
    // cannot be a measurement.
    QTest::newRow("absurdly large") << 5e6 << false;
    QTest::newRow("zero") << 0.0 << true;
}

// Follows a refused value from the sample through to the full reading.
void TestDgaMethods::badInput() {
    QFETCH(double, value);
    QFETCH(bool, kept);
    DgaSample sample = sampleOf(quietSealed());
    // CH4 already holds 10 at this point. Refusing the new value must also drop the old one, as
    // the next check shows; otherwise a result entered wrongly would be read with the earlier
    // figure.
    QCOMPARE(sample.Set(Gas::CH4, value), kept);
    QCOMPARE(sample.Has(Gas::CH4), kept);
    DgaInterpreter::Input input;
    input.Current = sample;
    const DgaReading reading = DgaInterpreter::Read(input);
    // Without methane the triangles and ratios have no diagnosis; the status still reads.
    QCOMPARE(reading.Duval1.isEmpty(), !kept);
    QCOMPARE(reading.Iec60599.isEmpty(), !kept);
    QCOMPARE(reading.IeeeStatus, 1);
    // An invalid number must not surface in the texts either. The search is for bare letters, so a
    // reason with an ordinary word such as "inferior" would also fail here.
    for (const QString& line : reading.MethodReasons) {
        QVERIFY2(!line.contains(QLatin1String("nan")) && !line.contains(QLatin1String("inf")),
                 qPrintable(line));
    }
}

// The flag works in two directions: a routine laboratory grade against status 3, and grade 4
// against status 1 with no fault found. Status 2 under a routine grade is not a contradiction, nor
// is status 3 under grade 2 or 4.
void TestDgaMethods::disagreement_data() {
    QTest::addColumn<int>("lab");
    QTest::addColumn<GasValues>("gases");
    QTest::addColumn<bool>("flag");
    // The five gases used by the Duval and ratio methods are all 0, so these have nothing to
    // divide and find no fault, while the IEEE status can still be read as 1.
    const GasValues noHydrocarbons{{Gas::H2, 0},    {Gas::CH4, 0},   {Gas::C2H6, 0},
                                   {Gas::C2H4, 0},  {Gas::C2H2, 0},  {Gas::CO, 100},
                                   {Gas::CO2, 900}, {Gas::O2, 1000}, {Gas::N2, 50000}};
    QTest::newRow("Rotina, status 3") << 1 << with(quietSealed(), Gas::C2H2, 3) << true;
    QTest::newRow("Rotina, status 2") << 1 << with(quietSealed(), Gas::H2, 150) << false;
    QTest::newRow("Acomp. 3, status 1, no fault") << 4 << noHydrocarbons << true;
    // Every gas within its typical value: Triangle 1 names no zone, so no method finds a fault.
    QTest::newRow("Acomp. 3, status 1, gases within typical values") << 4 << quietSealed() << true;
    QTest::newRow("Acomp. 3, status 3") << 4 << with(quietSealed(), Gas::C2H2, 3) << false;
    QTest::newRow("Acomp. 1, status 3") << 2 << with(quietSealed(), Gas::C2H2, 3) << false;
}

// The year 2010 gives an age of 14 years for the sample of 2024, the band in which C2H2 = 3 means
// status 3 and H2 = 150 means status 2. The reason text must be filled exactly when the flag is
// set.
void TestDgaMethods::disagreement() {
    QFETCH(int, lab);
    QFETCH(GasValues, gases);
    QFETCH(bool, flag);
    DgaInterpreter::Input input;
    input.Current = sampleOf(gases);
    input.ManufactureYear = 2010;
    input.LabCriticality = lab;
    const DgaReading reading = DgaInterpreter::Read(input);
    QCOMPARE(reading.Disagreement, flag);
    QCOMPARE(reading.DisagreementReason.isEmpty(), !flag);
}

// An unknown fluid is still judged by the limits for mineral oil, but the reason has to open by
// saying so.
void TestDgaMethods::otherFluid() {
    DgaInterpreter::Input input;
    input.Current = sampleOf(quietSealed());
    // A fluid of no known family ("Óleo Vegetal" is now a natural ester).
    input.Fluid = QStringLiteral("Óleo Isolante Tipo X");
    DgaReading reading = DgaInterpreter::Read(input);
    QVERIFY(reading.OtherFluid);
    QVERIFY(reading.IeeeReason.startsWith(QStringLiteral("critérios para óleo mineral")));
    QCOMPARE(reading.IeeeStatus, 1);
    // Only the fluid changes; the gases stay in the input. A mineral oil written in capitals and
    // without accents must be recognised, so the warning goes away.
    input.Fluid = QStringLiteral("OLEO MINERAL NAFTENICO");
    reading = DgaInterpreter::Read(input);
    QVERIFY(!reading.OtherFluid);
    QVERIFY(!reading.IeeeReason.contains(QStringLiteral("critérios para óleo mineral")));
    // A manufacture year after the test reads as an unknown age.
    QVERIFY(!DgaInterpreter::AgeOf(QDate(2020, 1, 1), 0).has_value());
    // Year 0 means that the year is not known and gives no age, while a later year gives a
    // negative one: 2020 - 2025 = -5. The two are kept apart so that the reason can name the wrong
    // year.
    QCOMPARE(DgaInterpreter::AgeOf(QDate(2020, 1, 1), 2025).value(), -5);
    const auto future = IeeeStatusMethod::Evaluate(input.Current, {}, -5);
    QVERIFY(future.Reason.contains(QStringLiteral("ano de fabricação posterior ao ensaio")));
}

// Triangle 1 is read first, and its zone decides whether Triangles 4 and 5 are read at all. One
// input is reused three times with a new sample each time.
void TestDgaMethods::methodsApplyByTriangle1Zone() {
    DgaInterpreter::Input input;
    // Triangle 1: CH4 80 %, C2H4 20 %, C2H2 0 % is T2, so Triangles 4 and 5 both apply.
    input.Current = sampleOf({{Gas::H2, 30},
                              {Gas::CH4, 80},
                              {Gas::C2H6, 40},
                              {Gas::C2H4, 20},
                              {Gas::C2H2, 0},
                              {Gas::CO, 100},
                              {Gas::CO2, 1000}});
    DgaReading reading = DgaInterpreter::Read(input);
    QCOMPARE(reading.Duval1, QStringLiteral("T2"));
    QVERIFY(!reading.Duval4.isEmpty());
    QVERIFY(!reading.Duval5.isEmpty());
    // D1 calls for neither.
    input.Current =
        sampleOf({{Gas::H2, 30}, {Gas::CH4, 10}, {Gas::C2H6, 5}, {Gas::C2H4, 5}, {Gas::C2H2, 40}});
    // The shares are CH4 10/55 = 18 %, C2H4 5/55 = 9 % and C2H2 40/55 = 73 %, which is D1. The
    // fields of Triangles 4 and 5 must be empty again, although the first reading filled them.
    reading = DgaInterpreter::Read(input);
    QCOMPARE(reading.Duval1, QStringLiteral("D1"));
    QVERIFY(reading.Duval4.isEmpty());
    QVERIFY(reading.Duval5.isEmpty());
    // No gas at all: no status, no zone.
    input.Current = DgaSample();
    // Status 0 stands for "no status" and is not a mild form of status 1, which needs gases that
    // were measured and found low.
    reading = DgaInterpreter::Read(input);
    QCOMPARE(reading.IeeeStatus, 0);
    QVERIFY(reading.Duval1.isEmpty() && reading.Pentagon1.isEmpty() && reading.Iec60599.isEmpty());
}

// The columns are CH4, C2H2, C2H4, while the drawing goes top, right, left with C2H4 before C2H2.
// The rows add up to 100.
void TestDgaMethods::triangle3_data() {
    QTest::addColumn<double>("ch4");
    QTest::addColumn<double>("c2h2");
    QTest::addColumn<double>("c2h4");
    QTest::addColumn<QString>("zone");
    // Points as Duval gives Triangle 3's vertices: (%CH4, %C2H2, %C2H4).
    QTest::newRow("inside PD") << 99.0 << 0.5 << 0.5 << "PD";
    QTest::newRow("inside T1") << 80.0 << 1.0 << 19.0 << "T1";
    QTest::newRow("inside T2") << 45.0 << 2.0 << 53.0 << "T2";
    QTest::newRow("inside T3") << 10.0 << 5.0 << 85.0 << "T3";
    QTest::newRow("inside D1") << 20.0 << 70.0 << 10.0 << "D1";
    QTest::newRow("inside D2") << 25.0 << 45.0 << 30.0 << "D2";
    QTest::newRow("inside DT") << 60.0 << 8.0 << 32.0 << "DT";
    QTest::newRow("CH4 corner") << 100.0 << 0.0 << 0.0 << "PD";
    QTest::newRow("C2H2 corner") << 0.0 << 100.0 << 0.0 << "D1";
    QTest::newRow("C2H4 corner") << 0.0 << 0.0 << 100.0 << "T3";
    // A point on a shared edge goes to the zone listed first: PD, T1, T2, T3, D1, D2, DT.
    QTest::newRow("PD/T1 edge CH4 98") << 98.0 << 1.0 << 1.0 << "PD";
    // The C2H4 share of 43 % is the end of T1 and the start of T2. Being listed first, T1 takes
    // it, whereas Triangle 1 gives the point on its T1/T2 line to T2.
    QTest::newRow("T1/T2 edge C2H4 43") << 55.0 << 2.0 << 43.0 << "T1";
    QTest::newRow("T2/T3 edge C2H4 63") << 35.0 << 2.0 << 63.0 << "T2";
    QTest::newRow("T1/DT edge C2H2 4") << 70.0 << 4.0 << 26.0 << "T1";
    QTest::newRow("T2/DT edge C2H2 4") << 43.0 << 4.0 << 53.0 << "T2";
    QTest::newRow("T3/DT edge C2H4 63") << 30.0 << 7.0 << 63.0 << "T3";
    QTest::newRow("T3/DT edge C2H2 15") << 10.0 << 15.0 << 75.0 << "T3";
    // D1 comes before D2 here, the reverse of Triangle 1. The two orders have to stay separate:
    // applying one to both triangles breaks the edge rows of the other.
    QTest::newRow("D1/D2 edge C2H4 25") << 40.0 << 35.0 << 25.0 << "D1";
    QTest::newRow("D1/DT edge C2H2 13") << 80.0 << 13.0 << 7.0 << "D1";
    QTest::newRow("D2/DT edge C2H2 13") << 50.0 << 13.0 << 37.0 << "D2";
    QTest::newRow("D2/DT edge C2H4 40") << 40.0 << 20.0 << 40.0 << "D2";
    QTest::newRow("D2/DT edge C2H2 29") << 25.0 << 29.0 << 46.0 << "D2";
    // Three zones meet in this point: 43 % C2H4 divides T1 from T2, and 4 % C2H2 divides both from
    // DT. The list order still gives one answer, T1.
    QTest::newRow("shared vertex T1 T2 DT") << 53.0 << 4.0 << 43.0 << "T1";
    QTest::newRow("shared vertex D1 D2 DT") << 62.0 << 13.0 << 25.0 << "D1";
}

// Gases are set by name, so the column order of the rows does no harm in the sample.
void TestDgaMethods::triangle3() {
    QFETCH(double, ch4);
    QFETCH(double, c2h2);
    QFETCH(double, c2h4);
    QFETCH(QString, zone);
    const DgaSample sample = sampleOf({{Gas::CH4, ch4}, {Gas::C2H2, c2h2}, {Gas::C2H4, c2h4}});
    QCOMPARE(DuvalMethod::Classify(DuvalZones::Triangle3(), sample).Zone, zone);
    // Drawn like Triangle 1: CH4 at the top, C2H4 right, C2H2 left.
    const auto point = DuvalMethod::PointOf(DuvalZones::Triangle3(), sample);
    QVERIFY(point.has_value());
    // The arguments change places against the row: TrianglePlane takes top, right, left, so C2H4
    // goes before C2H2. Swapping them would mirror the drawing while the zone above could still be
    // right.
    QCOMPARE(*point, DuvalZones::TrianglePlane(ch4, c2h4, c2h2));
}

// The family is given as its code. otherFluid tells apart the two ways of ending up with mineral
// oil: an empty or mineral name, which is normal, and a name that matched nothing.
void TestDgaMethods::fluidFamilies_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("otherFluid");
    QTest::newRow("empty") << ""
                           << "mineral" << false;
    QTest::newRow("naphthenic") << "Óleo Mineral Naftênico"
                                << "mineral" << false;
    QTest::newRow("paraffinic, no accents") << "OLEO PARAFINICO"
                                            << "mineral" << false;
    // Falls back to mineral oil but sets the flag, unlike the empty name in the first row.
    QTest::newRow("unknown name") << "Óleo Isolante Tipo X"
                                  << "mineral" << true;
    QTest::newRow("vegetable") << "Óleo Vegetal Isolante"
                               << "ester_natural" << false;
    QTest::newRow("natural ester") << "ÉSTER NATURAL"
                                   << "ester_natural" << false;
    // Matching ignores both accents and case, as this row and the one before give the same family.
    QTest::newRow("natural ester, no accents") << "ester natural"
                                               << "ester_natural" << false;
    QTest::newRow("FR3") << "Envirotemp fr3"
                         << "ester_natural" << false;
    QTest::newRow("soybean") << "Óleo de Soja"
                             << "ester_natural" << false;
    QTest::newRow("synthetic ester") << "Éster Sintético"
                                     << "ester_sintetico" << false;
    QTest::newRow("synthetic ester, no accents") << "ESTER SINTETICO"
                                                 << "ester_sintetico" << false;
    QTest::newRow("Midel") << "MIDEL 7131"
                           << "ester_sintetico" << false;
    QTest::newRow("silicone") << "Silicone"
                              << "silicone" << false;
    QTest::newRow("silicone fluid") << "Fluido de SILICONE"
                                    << "silicone" << false;
}

// Tests the name on its own and then through a full reading, since the interpreter has to carry
// the family, the flag and the display text along with the diagnosis.
void TestDgaMethods::fluidFamilies() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, otherFluid);
    QCOMPARE(DgaFluid::Code(DgaFluid::FamilyOf(name)), family);
    DgaInterpreter::Input input;
    input.Current = sampleOf(quietSealed());
    input.Fluid = name;
    const DgaReading reading = DgaInterpreter::Read(input);
    QCOMPARE(DgaFluid::Code(reading.Family), family);
    QCOMPARE(reading.OtherFluid, otherFluid);
    QVERIFY(reading.FluidText().contains(DgaFluid::Name(reading.Family)));
}

// The IEEE and IEC limits are for mineral oil. For a natural ester only Triangle 3 may speak, and
// the other results must be empty with a reason, even for gases that would alarm in mineral oil.
void TestDgaMethods::naturalEsterReadByTriangle3() {
    DgaInterpreter::Input input;
    // Gases that give IEEE status 3 and Triangle 1 DT for mineral oil: C2H2 40 > Table 2.
    input.Current = sampleOf(with(with(quietSealed(), Gas::C2H2, 40), Gas::CH4, 300));
    // With an age of 14 years and a routine grade, status 3 would set the disagreement flag in
    // mineral oil. As the status does not apply here, there is nothing for the grade to disagree
    // with.
    input.ManufactureYear = 2010;
    input.LabCriticality = 1;
    input.Fluid = QStringLiteral("Óleo Vegetal Isolante");
    const DgaReading reading = DgaInterpreter::Read(input);
    QCOMPARE(reading.IeeeStatus, 0);
    QCOMPARE(reading.IeeeReason, QStringLiteral("não se aplica a éster natural"));
    // CH4 300, C2H2 40, C2H4 10: 85,71 %, 11,43 %, 2,86 % lies in DT of Triangle 3.
    QCOMPARE(reading.Duval3, QStringLiteral("DT"));
    QCOMPARE(reading.DuvalText(), QStringLiteral("DT"));
    QVERIFY(reading.Duval1.isEmpty() && reading.Duval4.isEmpty() && reading.Duval5.isEmpty());
    QVERIFY(reading.Pentagon1.isEmpty() && reading.Iec60599.isEmpty());
    // CH4 = 300 and C2H2 = 40 are over the typical values of 130 and 20, but those belong to
    // mineral oil and must not be applied.
    QVERIFY(!reading.AboveTypical);
    QVERIFY(!reading.Disagreement);
    QVERIFY(reading.MethodReasons.join('\n').contains(
        QStringLiteral("IEC 60599: não se aplica a éster natural")));
    QVERIFY(reading.MethodReasons.join('\n').contains(QStringLiteral("Triângulo de Duval 3")));
    // Triangle 3 names a zone whatever the typical values of mineral oil: low gases too.
    input.Current = sampleOf(quietSealed());
    // The shares are CH4 50 %, C2H4 50 %, C2H2 0 %, between the 43 % and 63 % edges of C2H4, so
    // Triangle 3 says T2. The same gases in mineral oil show a dash instead of a zone.
    QCOMPARE(DgaInterpreter::Read(input).DuvalText(),
             DuvalMethod::Classify(DuvalZones::Triangle3(), input.Current).Zone);
}

void TestDgaMethods::fluidsWithoutMethod_data() {
    QTest::addColumn<QString>("fluid");
    QTest::addColumn<QString>("reason");
    QTest::newRow("silicone") << "Silicone"
                              << "sem método publicado para silicone neste programa";
    QTest::newRow("synthetic ester") << "Éster Sintético"
                                     << "sem método publicado para éster sintético neste programa";
}

// Nothing is diagnosed for these fluids, and one and the same sentence explains it in the IEEE
// reason, in NotApplied and in the tip.
void TestDgaMethods::fluidsWithoutMethod() {
    QFETCH(QString, fluid);
    QFETCH(QString, reason);
    DgaInterpreter::Input input;
    input.Current = sampleOf(with(quietSealed(), Gas::C2H2, 40));
    input.ManufactureYear = 2010;
    input.Fluid = fluid;
    // These are the two grades that raise the disagreement flag in mineral oil, 1 with a high
    // status and 4 with a low one. Status 0 must count as neither.
    for (int lab : {1, 4}) {
        input.LabCriticality = lab;
        const DgaReading reading = DgaInterpreter::Read(input);
        QCOMPARE(reading.IeeeStatus, 0);
        QCOMPARE(reading.IeeeReason, reason);
        QCOMPARE(reading.NotApplied, reason);
        QVERIFY(reading.Duval1.isEmpty() && reading.Duval3.isEmpty() && reading.Duval4.isEmpty());
        QVERIFY(reading.Duval5.isEmpty() && reading.Pentagon1.isEmpty());
        QVERIFY(reading.Iec60599.isEmpty());
        QVERIFY(reading.DuvalText().isEmpty());
        QVERIFY(!reading.HasTriangle());
        QVERIFY(!reading.Disagreement);
        QVERIFY(reading.Tip().contains(reason));
    }
}

// "duval1" is the zone by geometry and "shown" is what the user reads. They part when no gas of
// Triangle 1 is above its typical value: the zone is still computed, but a dash takes its place.
void TestDgaMethods::zonesOnlyAboveTypicalValues_data() {
    QTest::addColumn<GasValues>("gases");
    QTest::addColumn<QString>("duval1");
    QTest::addColumn<QString>("shown");
    // NOVO-01: H2 10, CH4 5, C2H4 2 ppm (no C2H6 or C2H2). Triangle 1 finds T2 (CH4 71 %,
    // C2H4 29 %), but no gas exceeds its typical value.
    QTest::newRow("NOVO-01")
        << GasValues{{Gas::H2, 10}, {Gas::CH4, 5}, {Gas::C2H6, 0}, {Gas::C2H4, 2}, {Gas::C2H2, 0}}
        << "T2"
        << "—";
    // The shares are 50 % CH4 and 50 % C2H4, on the T2/T3 line, so geometry alone would report T3
    // for a few µL/L of gas.
    QTest::newRow("quiet sealed") << quietSealed() << "T3"
                                  << "—";
    // CO far above its typical value is no gas of Triangle 1.
    QTest::newRow("only CO above") << with(quietSealed(), Gas::CO, 5000) << "T3"
                                   << "—";
    // CH4 131 > 130: Triangle 1 names its zone.
    QTest::newRow("CH4 above") << with(quietSealed(), Gas::CH4, 131) << "T1"
                               << "T1";
    // C2H2 30 > 20: CH4 20 %, C2H4 20 %, C2H2 60 % is D1.
    QTest::newRow("C2H2 above") << with(quietSealed(), Gas::C2H2, 30) << "D1"
                                << "D1";
    // Without gases there is no zone to hold back, so the text is empty and not a dash.
    QTest::newRow("no gases") << GasValues{} << ""
                              << "";
}

// The manufacture year is left unset, which is why the direct IEEE call below passes no age.
void TestDgaMethods::zonesOnlyAboveTypicalValues() {
    QFETCH(GasValues, gases);
    QFETCH(QString, duval1);
    QFETCH(QString, shown);
    DgaInterpreter::Input input;
    input.Current = sampleOf(gases);
    input.Fluid = QStringLiteral("Óleo Mineral Naftênico");
    // The reading needs at least one method reason for each row, the one without gases included,
    // because first() is called on that list below.
    const DgaReading reading = DgaInterpreter::Read(input);
    QCOMPARE(reading.Duval1, duval1);
    QCOMPARE(reading.DuvalText(), shown);
    // The dash belongs to the display text only. Zone gives an empty string when a zone is held
    // back, so callers need not know the sign.
    QCOMPARE(reading.Zone(DgaReading::Method::Triangle1), shown == "—" ? QString() : shown);
    QCOMPARE(reading.Tip().contains(QStringLiteral("gases abaixo dos valores típicos (IEC 60599)")),
             shown == "—");
    // The IEEE status has its own limits: the same with or without the typical values.
    QCOMPARE(reading.IeeeStatus,
             IeeeStatusMethod::Evaluate(input.Current, {}, std::nullopt, false).Status);
    // The words say why no zone is named.
    QCOMPARE(reading.MethodReasons.first().contains(QStringLiteral("valores típicos")),
             shown == "—");
}

// Counterpart of the rows with a dash: once the gases are above their typical values, the zones
// must pass through unchanged.
void TestDgaMethods::mineralAboveTypicalKeepsItsZones() {
    // A transformer with a hot spot: CH4 200, C2H4 300, C2H6 100 above their typical values.
    DgaInterpreter::Input input;
    // For Triangle 1 the sum is 505: CH4 39,6 %, C2H4 59,4 %, C2H2 1,0 %. With C2H4 over 50 % and
    // C2H2 under 4 % this is T3.
    input.Current = sampleOf({{Gas::H2, 60},
                              {Gas::CH4, 200},
                              {Gas::C2H6, 100},
                              {Gas::C2H4, 300},
                              {Gas::C2H2, 5},
                              {Gas::CO, 300},
                              {Gas::CO2, 3000},
                              {Gas::O2, 1000},
                              {Gas::N2, 50000}});
    input.ManufactureYear = 2010;
    input.Fluid = QStringLiteral("Óleo Mineral Naftênico");
    const DgaReading reading = DgaInterpreter::Read(input);
    // Classifies the same sample directly, so the reading is compared with the method itself and
    // not with codes written out here. Only Triangle 1 is also pinned to a fixed code.
    const auto zone = [&](const DuvalZones::Method& method) {
        return DuvalMethod::Classify(method, input.Current).Zone;
    };
    QCOMPARE(reading.Duval1, QStringLiteral("T3"));
    QCOMPARE(reading.DuvalText(), zone(DuvalZones::Triangle1()));
    QCOMPARE(reading.Zone(DgaReading::Method::Triangle5), zone(DuvalZones::Triangle5()));
    QCOMPARE(reading.Zone(DgaReading::Method::Pentagon1), zone(DuvalZones::Pentagon1()));
    QCOMPARE(reading.Zone(DgaReading::Method::Iec60599),
             Iec60599Method::Evaluate(input.Current).Code);
    QVERIFY(reading.WithinTypical.isEmpty());
    QVERIFY(reading.Duval3.isEmpty());
    // Asks only that a status was given; its value is the matter of the IEEE tests.
    QVERIFY(reading.IeeeStatus > 0);
    QVERIFY(!reading.Tip().contains(QStringLiteral("valores típicos")));
}

// Runs without a GUI application, so no display is needed. The moc file is included after the
// class because Q_OBJECT is used in a source file and the generated code needs the full class
// definition.
QTEST_GUILESS_MAIN(TestDgaMethods)
#include "tst_dgamethods.moc"

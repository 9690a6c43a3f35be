/*
 * Runs StagingProcessor against a real database and checks the rows, messages and callbacks it
 * leaves behind. Each test starts on a new program directory and database, fills the laboratory's
 * staging tables through the stage helpers, executes the processor, then reads the result tables
 * back with plain SQL. The helpers write complete default rows, so a test states only the columns
 * it is about and counts on the other values being acceptable. Order matters throughout: rows must
 * be staged before the run, and a second run in the same test sees what the first one stored. Two
 * tests also open a connection of their own, to hold a competing transaction or to see what has
 * been committed.
 */
#include "app/AppServices.h"
#include "app/InstallSettings.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "support/TestSupport.h"
#include "sync/StagingProcessor.h"

#include <QProgressBar>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <semaphore>
#include <thread>

// The staging processing on a real database file: what one staged batch becomes in the result
// tables, the inputs that end a run, and the atomic storing of each sample.
class TestStagingProcessor : public QObject {
    Q_OBJECT

private:
    // Owns the directory that holds the current test's database file. init fills it and cleanup
    // empties it, so it is set only while a test is running.
    std::unique_ptr<QnTest::ProgramDir> m_dir;

    // For statements that return no rows; scalar passes false as the last argument because it
    // reads a result.
    static void exec(const QString& sql) { services->RunSql(0, sql, true); }

    static QVariant scalar(const QString& sql) {
        auto query = services->RunSql(0, sql, false);
        return query->IsEmpty() ? QVariant() : query->Fields().at(0)->Value();
    }

    // Reads any single integer, not just count(*): several tests fetch a code or a kind with it. A
    // missing row also comes back as 0, so expectations on a code use a value other than 0.
    static int count(const QString& sql) { return scalar(sql).toInt(); }

    // A value as the laboratory's statements write it: numbers unquoted with a decimal point,
    // texts and dates quoted, null for null.
    static QString literal(const QVariant& value) {
        // Tested before the type switch because an invalid QVariant would otherwise reach the
        // default case and be written as '', and the tests treat null and empty text as different
        // inputs.
        if (value.isNull()) {
            return "null";
        }
        switch (value.typeId()) {
            case QMetaType::Double:
                // Fifteen significant digits give back the decimal the test wrote: 13.8 is written
                // as 13.8, where 17 digits would give 13.800000000000001. Very small values take
                // exponent form, so 0.000001 becomes 1e-06. QString::number ignores the locale, so
                // the separator is a point.
                return QString::number(value.toDouble(), 'g', 15);
            case QMetaType::Int:
                return QString::number(value.toInt());
            case QMetaType::QDate:
                return "'" + value.toDate().toString("yyyy-MM-dd") + "'";
            default:
                // Doubling an apostrophe keeps it inside the SQL literal instead of ending it.
                // Numbers that the tests give as text, such as a potencia of "500", also come
                // through here and are quoted.
                return "'" + value.toString().replace("'", "''") + "'";
        }
    }

    // Runs one staging line in the laboratory's form.
    static void stage(const QString& table, const QVariantMap& values) {
        QStringList literals;
        // The map yields its values and its keys() in the same sorted key order, so the nth
        // literal belongs to the nth column name whatever order the test listed them in.
        for (const QVariant& value : values) {
            literals << literal(value);
        }
        exec(QStringLiteral("Insert into %1 (%2) values (%3);")
                 .arg(table, values.keys().join(", "), literals.join(", ")));
    }

    // Works on a copy, so the defaults passed in are untouched. An override replaces the default
    // of the same key, and a key that has no default is added as a further column.
    static QVariantMap with(QVariantMap values, const QVariantMap& overrides) {
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
            values.insert(it.key(), it.value());
        }
        return values;
    }

    // Stages one entry row that differs from another only in its number and serial. Samples staged
    // with the defaults therefore share client 7, fluid, equipment type and category A, but each
    // brings its own equipment: sample 2 has serial T-2.
    static void stageSample(int number, const QVariantMap& overrides = {}) {
        stage("tb_entrada_amostra", with({{"numeroid", number},
                                          {"data", QDate(2024, 1, 10)},
                                          {"fluido", "Óleo Mineral"},
                                          {"ensaio", "Cromatografia"},
                                          {"numeroserie", QString("T-%1").arg(number)},
                                          {"equipamento", "Transformador"},
                                          {"fabricante", "WEG"},
                                          {"local", "SE Centro"},
                                          {"potencia", "500"},
                                          {"tensao", 13.8},
                                          {"amostragem", QDate(2024, 1, 5)},
                                          {"volume", 1200.5},
                                          {"unidpot", "kVA"},
                                          {"tag", "TAG-1"},
                                          {"temp_amb", 25.0},
                                          {"temp_oleo", 40.5},
                                          {"temp_oleo_amostra", 38.0},
                                          {"umidade_rel_ar", 60.0},
                                          {"categoria", "A"},
                                          {"ano", "1998"},
                                          {"observacoesRelatorio", "Observação"},
                                          {"clienteid", "7"}},
                                         overrides));
    }

    // Stages one chromatography report. A sample may be given several by calling this again with
    // another report number, or the same number again to test duplicates.
    static void stageCroma(int sample, const QString& report, const QVariantMap& overrides = {}) {
        QVariantMap values{{"amostra", sample},       {"dt_ensaio", QDate(2024, 1, 8)},
                           {"relatorio", report},     {"dt_relatorio", QDate(2024, 1, 9)},
                           {"diagnostico", "Normal"}, {"recomendacao", "Nova coleta em 12 meses"},
                           {"criticidade", "1"},      {"ideng", "3"}};
        // The gases are filled in before the overrides are applied, so a test can still change a
        // single one. The common 10.5 is also the value replaceExistingStoresTheStagedValuesAgain
        // expects to come back.
        for (const char* gas : {"hidrogenio", "oxigenio", "nitrogenio", "metano", "monoxido",
                                "dioxido", "etileno", "etano", "acetileno"}) {
            values.insert(gas, 10.5);
        }
        stage("tb_cromatografia", with(values, overrides));
    }

    // Stages one physico-chemical report. In this table ensaio is the date of the test, whereas in
    // tb_entrada_amostra the column of the same name is the text that tells the kind of sample.
    static void stageFisico(int sample, const QString& report, const QVariantMap& overrides = {}) {
        QVariantMap values{{"numeroamostra", sample},
                           {"ensaio", QDate(2024, 1, 8)},
                           {"numerorelatorio", report},
                           {"datarelatorio", QDate(2024, 1, 9)},
                           {"parecer", "Óleo em condições"},
                           {"recomendacao", "Manter"},
                           {"criticidade", "2"},
                           {"ideng", "3"}};
        for (const char* column :
             {"cor", "densidade", "teor_agua", "rigidez1", "rigidez2", "acidez",
              "tensaointerfacial", "fatorpotencia", "teor_pcb", "tensao_lida"}) {
            values.insert(column, 1.5);
        }
        stage("tb_fisico_quimico", with(values, overrides));
    }

    // A history row carries no sample number: it is tied to equipment by serial and client, with
    // the control number as third part of its key. The gases default to 3.0, different from the
    // 10.5 of a report, so the two sources can be told apart.
    static void stageHistory(const QString& serial, int control, const QString& client,
                             const QVariantMap& overrides = {}) {
        QVariantMap values{{"numserial", serial},
                           {"ctrl", control},
                           {"dthisto", QDate(2020, 6, 1)},
                           {"clienteid", client}};
        for (const char* gas : {"hidrogenio", "oxigenio", "nitrogenio", "metano", "monoxido",
                                "dioxido", "etileno", "etano", "acetileno"}) {
            values.insert(gas, 3.0);
        }
        stage("tb_cromatografia_hist", with(values, overrides));
    }

    // Stages one reference value for a category and characteristic. It is not tied to a sample;
    // the tests expect it to be copied only when a sample of that category is stored.
    static void stageParameter(const QString& category, const QString& name, double value) {
        stage("tb_fisico_quimico_x",
              {{"caracteristica", name}, {"classe", category}, {"parametro", value}});
    }

    // A complete sample: its chromatography and physico-chemical reports and one history row.
    static void stageFullSample(int number, const QVariantMap& overrides = {}) {
        // The overrides go into the entry row alone, so the reports always have their default
        // values and the numbers C-n and F-n.
        stageSample(number, overrides);
        stageCroma(number, QString("C-%1").arg(number));
        stageFisico(number, QString("F-%1").arg(number));
        // Serial and client are taken from the overrides when given, so the history row still
        // matches the sample's equipment. With numeroserie T-1 on sample 2 the row becomes serial
        // T-1, control 2, client 7.
        stageHistory(overrides.value("numeroserie", QString("T-%1").arg(number)).toString(), number,
                     overrides.value("clienteid", "7").toString());
    }

    // Each call builds a new processor, so nothing but the database carries over from one run to
    // the next. Tests that need the outcomes, rejections or callbacks create their own processor
    // instead.
    static void run(bool replaceExisting = false) {
        StagingProcessor sync;
        sync.ReplaceExisting = replaceExisting;
        sync.Execute();
    }

    // Joins the row counts of the result tables into one text in a fixed order, such as "aaa=1
    // aab=1 ...", so that two states compare in one step and a failure shows which table differs.
    static QString resultCounts() {
        QStringList counts;
        for (const char* table :
             {"aaa", "aab", "aac", "aad", "aae", "aah", "aal", "aan", "aao", "aas", "aat"}) {
            counts << QString("%1=%2").arg(table).arg(
                count(QString("select count(*) from %1").arg(table)));
        }
        return counts.join(' ');
    }

    // Compares a single value: a double by value, an invalid QVariant as SQL null, else as text.
    static void compareValue(const QString& sql, const QVariant& expected) {
        auto query = services->RunSql(0, sql, false);
        // Exactly one row is required, so a value that was stored twice fails here as surely as
        // one that was not stored. The check macros return only from this helper, which is why its
        // callers make it their last statement.
        QCOMPARE(query->RecordCount(), 1);
        Field* field = query->Fields().at(0);
        if (!expected.isValid()) {
            QVERIFY2(field->IsNull(), qPrintable(field->AsString()));
        } else if (expected.typeId() == QMetaType::Double) {
            // Checked before the number is read so that an expected 0.0 means a stored zero and
            // not a missing value.
            QVERIFY(!field->IsNull());
            // QCOMPARE on doubles allows a tiny relative difference, but against 0.0 it accepts
            // only zero itself: a stored 0.000001 would fail where 0 is expected.
            QCOMPARE(field->AsFloat(), expected.toDouble());
        } else {
            // Comparing as text lets one path serve integers and strings: an expected 1998 matches
            // whichever integer type the column returns. Blanks count, so "T-9  " and "T-9"
            // differ.
            QCOMPARE(field->Value().toString(), expected.toString());
        }
    }

private slots:
    // Qt Test calls this once, before the first init, so the engine is set up before any database
    // is made.
    void initTestCase() { QnTest::InitEngine(); }

    // Qt Test calls this before each test function and again for each data row. That is why the
    // queries can read a result table without a where clause: the only rows there come from the
    // current case. If the QVERIFY fails, the test function itself is not run.
    void init() {
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
    }

    // Runs after each test, failed ones included. Emptying the pointer here means the old
    // directory is gone before init constructs the next; assigning over it would construct the new
    // one first.
    void cleanup() { m_dir.reset(); }

    // Each row overrides some columns of one staged sample and names the query that reads the
    // outcome, so a new conversion rule needs only a row here. An empty map tests what the
    // defaults produce.
    void storedSampleValues_data() {
        QTest::addColumn<QVariantMap>("sample");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariant>("expected");
        // An invalid QVariant does two jobs: as an override it stages SQL null, and as an expected
        // value it makes compareValue require SQL null.
        const QVariant null;
        QTest::newRow("equipment serial trimmed") << QVariantMap{{"numeroserie", "  T-9  "}}
                                                  << "select aaa_serie from aaa" << QVariant("T-9");
        QTest::newRow("equipment description is the serial")
            << QVariantMap{{"numeroserie", "T-9 "}} << "select aaa_descri from aaa"
            << QVariant("T-9");
        // Only the equipment row gets the trimmed serial; the sample row keeps the trailing
        // blanks. Code that joins the two tables on the serial has to allow for this.
        QTest::newRow("sample keeps the serial as delivered")
            << QVariantMap{{"numeroserie", "T-9  "}} << "select aaa_serie from aac"
            << QVariant("T-9  ");
        QTest::newRow("tensao 13.8")
            << QVariantMap{{"tensao", 13.8}} << "select aaa_tensaop from aaa" << QVariant(13.8);
        QTest::newRow("negative tensao gives 0")
            << QVariantMap{{"tensao", -3.0}} << "select aaa_tensaop from aaa" << QVariant(0.0);
        QTest::newRow("tensao below 0.00001 gives 0")
            << QVariantMap{{"tensao", 0.000001}} << "select aaa_tensaop from aaa" << QVariant(0.0);
        // Together with the row before, this fixes the limit as inclusive: 0.000001 is stored as 0
        // while 0.00001 itself is kept.
        QTest::newRow("tensao of 0.00001 kept")
            << QVariantMap{{"tensao", 0.00001}} << "select aaa_tensaop from aaa"
            << QVariant(0.00001);
        QTest::newRow("null volume gives 0")
            << QVariantMap{{"volume", null}} << "select aaa_vol from aaa" << QVariant(0.0);
        QTest::newRow("volume 1234.5")
            << QVariantMap{{"volume", 1234.5}} << "select aaa_vol from aaa" << QVariant(1234.5);
        // An int override is written without a decimal point, as 1200, so this covers a whole
        // number arriving for a column that is read back as a double.
        QTest::newRow("whole volume")
            << QVariantMap{{"volume", 1200}} << "select aaa_vol from aaa" << QVariant(1200.0);
        QTest::newRow("volume 0") << QVariantMap{{"volume", 0}} << "select aaa_vol from aaa"
                                  << QVariant(0.0);
        // Nine digits before the point and six after make 15, the most that literal writes, so the
        // value reaches the database unrounded.
        QTest::newRow("volume of 15 significant digits")
            << QVariantMap{{"volume", 123456789.012345}} << "select aaa_vol from aaa"
            << QVariant(123456789.012345);
        QTest::newRow("secondary voltage 0")
            << QVariantMap{} << "select aaa_tensaos from aaa" << QVariant(0.0);
        QTest::newRow("local of 20 characters kept whole")
            << QVariantMap{{"local", "Subestação Central 1"}} << "select aaa_subest from aaa"
            << QVariant("Subestação Central 1");
        // Text too long for this column is shortened, 85 characters to 80, and the sample is still
        // stored. Manufacturer behaves likewise, whereas potencia, unidpot, tag and categoria
        // refuse the sample, as badValueIsRefusedAlone_data lists.
        QTest::newRow("local cut to its column's 80 characters")
            << QVariantMap{{"local", QString(85, 'L')}} << "select aaa_subest from aaa"
            << QVariant(QString(80, 'L'));
        QTest::newRow("null local stays null")
            << QVariantMap{{"local", null}} << "select aaa_subest from aaa" << null;
        QTest::newRow("empty local stays empty")
            << QVariantMap{{"local", ""}} << "select aaa_subest from aaa" << QVariant("");
        QTest::newRow("manufacturer kept whole")
            << QVariantMap{{"fabricante", "Trafo Equipamentos Elétricos"}}
            << "select aaa_fabricante from aaa" << QVariant("Trafo Equipamentos Elétricos");
        QTest::newRow("manufacturer cut to its column's 60 characters")
            << QVariantMap{{"fabricante", QString(61, 'F')}} << "select aaa_fabricante from aaa"
            << QVariant(QString(60, 'F'));
        QTest::newRow("null manufacturer stays null")
            << QVariantMap{{"fabricante", null}} << "select aaa_fabricante from aaa" << null;
        QTest::newRow("year of manufacture")
            << QVariantMap{{"ano", "1998"}} << "select aaa_fabricacao from aaa" << QVariant(1998);
        // An empty year is taken as unknown and stored as null; a year that is present but not a
        // number refuses the sample instead.
        QTest::newRow("empty year gives null")
            << QVariantMap{{"ano", ""}} << "select aaa_fabricacao from aaa" << null;
        QTest::newRow("client of the sample")
            << QVariantMap{{"clienteid", "12"}} << "select aae_cli from aaa" << QVariant(12);
        // The text must come back unchanged. Passing it through a number would turn "1.500" into
        // 1.5 or 1500, depending on how the point is read.
        QTest::newRow("potencia as text") << QVariantMap{{"potencia", "1.500"}}
                                          << "select aaa_potencia from aaa" << QVariant("1.500");
        QTest::newRow("null potencia as empty text")
            << QVariantMap{{"potencia", null}} << "select aaa_potencia from aaa" << QVariant("");
        QTest::newRow("unit of power")
            << QVariantMap{{"unidpot", "MVA"}} << "select aaa_unidpot from aaa" << QVariant("MVA");
        QTest::newRow("tag") << QVariantMap{{"tag", "Trafo Ção"}} << "select aaa_tag from aaa"
                             << QVariant("Trafo Ção");
        QTest::newRow("category given")
            << QVariantMap{{"categoria", "B"}} << "select aal_cat from aaa" << QVariant("B");
        // X applies because no earlier sample in the run supplied a category. Later samples
        // without one behave differently, see categoryCarriesOverWithinTheRun.
        QTest::newRow("empty category of the first sample is X")
            << QVariantMap{{"categoria", ""}} << "select aal_cat from aaa" << QVariant("X");
        // The stored date is the day of the run by the server's clock, not the staged data column,
        // which is 2024-01-10 in the default row.
        QTest::newRow("equipment made today")
            << QVariantMap{} << "select count(*) from aaa where aaa_data = current_date"
            << QVariant(1);
        // The kind is recognised after trimming and ignoring case, and gives 1. Any other text, as
        // in the next row, gives 2.
        QTest::newRow("chromatography kind in any case and blanks")
            << QVariantMap{{"ensaio", "  CROMATOGRAFIA "}} << "select aac_tipo from aac"
            << QVariant(1);
        QTest::newRow("other kind") << QVariantMap{{"ensaio", "Físico-Químico"}}
                                    << "select aac_tipo from aac" << QVariant(2);
        QTest::newRow("sample stored today")
            << QVariantMap{} << "select count(*) from aac where aac_data = current_date"
            << QVariant(1);
        QTest::newRow("sampling date")
            << QVariantMap{{"amostragem", QDate(2024, 3, 1)}}
            << "select count(*) from aac where aac_amostragem = '2024-03-01'" << QVariant(1);
        // A missing sampling date becomes a fixed date instead of null, so reading code cannot use
        // a null test to find it. Missing temperatures and humidity, in the rows below, do stay
        // null.
        QTest::newRow("null sampling date is the zero date")
            << QVariantMap{{"amostragem", null}}
            << "select count(*) from aac where aac_amostragem = '1899-12-30'" << QVariant(1);
        QTest::newRow("missing temperature stays missing")
            << QVariantMap{{"temp_amb", null}} << "select aac_tempamb from aac" << null;
        QTest::newRow("missing humidity stays missing")
            << QVariantMap{{"umidade_rel_ar", null}} << "select aac_umidade from aac" << null;
        // A negative reading is stored as 0 by the same rule as tensao, even though a missing one
        // stays null.
        QTest::newRow("negative temperature gives 0")
            << QVariantMap{{"temp_amb", -2.5}} << "select aac_tempamb from aac" << QVariant(0.0);
        // The column names mislead here: temp_oleo is stored in aac_tempamo, and temp_oleo_amostra
        // in aac_tempoleo. The two rows use different values, 45.5 and 38.25, so swapping the
        // targets to match the names fails.
        QTest::newRow("temp_oleo 45.5 goes to aac_tempamo")
            << QVariantMap{{"temp_oleo", 45.5}} << "select aac_tempamo from aac" << QVariant(45.5);
        QTest::newRow("temp_oleo_amostra goes to aac_tempoleo")
            << QVariantMap{{"temp_oleo_amostra", 38.25}} << "select aac_tempoleo from aac"
            << QVariant(38.25);
        QTest::newRow("humidity 65.25") << QVariantMap{{"umidade_rel_ar", 65.25}}
                                        << "select aac_umidade from aac" << QVariant(65.25);
        // Empty and null observations both end as null, unlike local, where an empty text stays
        // empty.
        QTest::newRow("empty observation gives null")
            << QVariantMap{{"observacoesRelatorio", ""}}
            << "select count(*) from aac where aac_obs is null" << QVariant(1);
        QTest::newRow("null observation gives null")
            << QVariantMap{{"observacoesRelatorio", null}}
            << "select count(*) from aac where aac_obs is null" << QVariant(1);
        // The curly quotes lie outside Latin-1, so the text comes back whole only if the character
        // set holds along the entire way, from the staging statement to the result query.
        QTest::newRow("observation with accents and quotes")
            << QVariantMap{{"observacoesRelatorio", "Óleo “ácido”: refazer"}}
            << "select aac_obs from aac" << QVariant("Óleo “ácido”: refazer");
    }

    // Stages a single sample and runs once, so the row's query finds one sample and one piece of
    // equipment.
    void storedSampleValues() {
        QFETCH(QVariantMap, sample);
        QFETCH(QString, query);
        QFETCH(QVariant, expected);
        stageSample(1, sample);
        run();
        compareValue(query, expected);
    }

    // The first column picks the staging helper in reportValues and the second overrides that
    // report's own columns; the sample itself always has the default values.
    void reportValues_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("staged");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariant>("expected");
        const QVariant null;
        QTest::newRow("chromatography CO2 1800.75")
            << "croma" << QVariantMap{{"dioxido", 1800.75}} << "select aan_dioxido from aan"
            << QVariant(1800.75);
        QTest::newRow("chromatography null gas gives 0")
            << "croma" << QVariantMap{{"acetileno", QVariant()}} << "select aan_acetileno from aan"
            << QVariant(0.0);
        QTest::newRow("chromatography gas below 0.00001 gives 0")
            << "croma" << QVariantMap{{"acetileno", 0.000002}} << "select aan_acetileno from aan"
            << QVariant(0.0);
        QTest::newRow("chromatography issue date")
            << "croma" << QVariantMap{{"dt_relatorio", QDate(2023, 5, 4)}}
            << "select count(*) from aan where aan_data = '2023-05-04'" << QVariant(1);
        QTest::newRow("chromatography test date")
            << "croma" << QVariantMap{{"dt_ensaio", QDate(2023, 5, 2)}}
            << "select count(*) from aan where aan_dtensaio = '2023-05-02'" << QVariant(1);
        // Report dates follow the sampling date's rule: null becomes the zero date.
        QTest::newRow("chromatography null date is the zero date")
            << "croma" << QVariantMap{{"dt_relatorio", null}}
            << "select count(*) from aan where aan_data = '1899-12-30'" << QVariant(1);
        QTest::newRow("criticality as delivered")
            << "croma" << QVariantMap{{"criticidade", "4"}} << "select aan_criticidade from aan"
            << QVariant(4);
        // The code is not checked against a list. Anything that is a number is stored, so 9
        // passes, while an empty or non-numeric criticality refuses the report.
        QTest::newRow("criticality outside the codes")
            << "croma" << QVariantMap{{"criticidade", "9"}} << "select aan_criticidade from aan"
            << QVariant(9);
        QTest::newRow("technician")
            << "croma" << QVariantMap{{"ideng", "5"}} << "select aat_id from aan" << QVariant(5);
        // The technician may be missing and is then null, in contrast to criticality, whose
        // absence refuses the report.
        QTest::newRow("empty technician gives null")
            << "croma" << QVariantMap{{"ideng", ""}} << "select aat_id from aan" << null;
        QTest::newRow("diagnosis") << "croma" << QVariantMap{{"diagnostico", "Descarga: ação"}}
                                   << "select aan_parecer from aan" << QVariant("Descarga: ação");
        QTest::newRow("null recommendation as empty text")
            << "croma" << QVariantMap{{"recomendacao", null}} << "select aan_recomen from aan"
            << QVariant("");
        QTest::newRow("physico-chemical PCB content")
            << "fisico" << QVariantMap{{"teor_pcb", 2.75}} << "select aao_teorpcb from aao"
            << QVariant(2.75);
        QTest::newRow("physico-chemical density 0.875")
            << "fisico" << QVariantMap{{"densidade", 0.875}} << "select aao_densidade from aao"
            << QVariant(0.875);
        QTest::newRow("physico-chemical acidity 0.03")
            << "fisico" << QVariantMap{{"acidez", 0.03}} << "select aao_acidez from aao"
            << QVariant(0.03);
        QTest::newRow("physico-chemical water content")
            << "fisico" << QVariantMap{{"teor_agua", 1015}} << "select aao_teoragua from aao"
            << QVariant(1015.0);
        // The staged -1 comes out as 0, the treatment of negative numbers that samples get too.
        QTest::newRow("physico-chemical voltage read")
            << "fisico" << QVariantMap{{"tensao_lida", -1}} << "select aao_tensaolida from aao"
            << QVariant(0.0);
        QTest::newRow("physico-chemical issue date")
            << "fisico" << QVariantMap{{"datarelatorio", QDate(2022, 2, 2)}}
            << "select count(*) from aao where aao_data = '2022-02-02'" << QVariant(1);
        QTest::newRow("physico-chemical test date")
            << "fisico" << QVariantMap{{"ensaio", QDate(2022, 2, 1)}}
            << "select count(*) from aao where aao_dtensaio = '2022-02-01'" << QVariant(1);
        QTest::newRow("physico-chemical diagnosis")
            << "fisico" << QVariantMap{{"parecer", "Óleo oxidado"}} << "select aao_parecer from aao"
            << QVariant("Óleo oxidado");
        QTest::newRow("physico-chemical criticality")
            << "fisico" << QVariantMap{{"criticidade", "3"}} << "select aao_criticidade from aao"
            << QVariant(3);
        QTest::newRow("history date")
            << "hist" << QVariantMap{{"dthisto", QDate(2019, 9, 9)}}
            << "select count(*) from aas where aas_data = '2019-09-09'" << QVariant(1);
        QTest::newRow("history gas") << "hist" << QVariantMap{{"etano", 0.25}}
                                     << "select aas_etano from aas" << QVariant(0.25);
    }

    void reportValues() {
        QFETCH(QString, table);
        QFETCH(QVariantMap, staged);
        QFETCH(QString, query);
        QFETCH(QVariant, expected);
        // The sample is needed in every case, because a report or history row is copied only for a
        // sample of the batch. Its default serial T-1 and client 7 are what the history branch
        // below matches.
        stageSample(1);
        if (table == "croma") {
            stageCroma(1, "C-1", staged);
        } else if (table == "fisico") {
            stageFisico(1, "F-1", staged);
        } else {
            stageHistory("T-1", 1, "7", staged);
        }
        run();
        compareValue(query, expected);
    }

    // Each staged number column lands in its own result column.
    void numberColumnsMapped() {
        // Every column gets a number of its own within its table, so two columns mapped crosswise
        // show up, which equal defaults would hide. Gases run from 1 to 9 in the report and from
        // 100 to 108 in the history.
        const QStringList gases{"hidrogenio", "oxigenio", "nitrogenio", "metano",   "monoxido",
                                "dioxido",    "etileno",  "etano",      "acetileno"};
        const QStringList fisico{"cor",         "densidade",         "rigidez1",      "rigidez2",
                                 "acidez",      "tensaointerfacial", "fatorpotencia", "teor_pcb",
                                 "tensao_lida", "teor_agua"};
        // Runs parallel to the list above: the same index must mean the same measurement. At index
        // 7, teor_pcb is staged as 8.5 and must be read from aao_teorpcb. The spelled-out list is
        // needed because the result names drop some underscores.
        const QStringList fisicoResult{
            "cor",           "densidade", "rigidez1",   "rigidez2", "acidez", "tensaointerfacial",
            "fatorpotencia", "teorpcb",   "tensaolida", "teoragua"};
        QVariantMap croma;
        QVariantMap history;
        for (int i = 0; i < gases.size(); ++i) {
            croma.insert(gases[i], i + 1);
            history.insert(gases[i], 100 + i);
        }
        QVariantMap physico;
        // The half keeps these values, 1.5 to 10.5, apart from the whole numbers used for the
        // gases.
        for (int i = 0; i < fisico.size(); ++i) {
            physico.insert(fisico[i], i + 1.5);
        }
        stageSample(1);
        stageCroma(1, "C-1", croma);
        stageFisico(1, "F-1", physico);
        stageHistory("T-1", 1, "7", history);
        run();
        // Reads each column by building its name from the prefix of the result table, aan_ for the
        // report and aas_ for the history.
        for (int i = 0; i < gases.size(); ++i) {
            QCOMPARE(scalar("select aan_" + gases[i] + " from aan").toDouble(), double(i + 1));
            QCOMPARE(scalar("select aas_" + gases[i] + " from aas").toDouble(), double(100 + i));
        }
        for (int i = 0; i < fisico.size(); ++i) {
            QCOMPARE(scalar("select aao_" + fisicoResult[i] + " from aao").toDouble(), i + 1.5);
        }
    }

    // A value that its column cannot take refuses its sample (or its report) alone, naming the
    // column in the user's words; the run goes on. A refused sample leaves nothing (no fluid,
    // type, category, parameter, equipment, sample, report or history); a refused report leaves
    // its sample stored without it. Corrected, a later run stores what was refused.
    void badValueIsRefusedAlone_data() {
        // Each row spoils one column of sample 2, in its entry row or in one of its reports, and
        // gives the exact message expected.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The ending tells the user how much was lost: the whole sample or one report. Report
        // messages also name the report number after the sample.
        const QString sample = "; a amostra não foi gravada.";
        const QString report = "; o relatório não foi gravado.";
        QTest::newRow("empty clienteid") << "sample"
                                         << "clienteid"
                                         << ""
                                         << "amostra 2: código do cliente ausente" + sample;
        // The leading digit is not enough: "7a" must be refused and not read as client 7.
        QTest::newRow("clienteid not a number")
            << "sample"
            << "clienteid"
            << "7a"
            << "amostra 2: código do cliente \"7a\" não é um número" + sample;
        QTest::newRow("ano not a number")
            << "sample"
            << "ano"
            << "mil"
            << "amostra 2: ano de fabricação \"mil\" não é um número" + sample;
        // One character over the limit, 11 against 10. The message gives both lengths, so the
        // expected text depends on the column's declared size.
        QTest::newRow("potencia over 10")
            << "sample"
            << "potencia"
            << "12345678901"
            << "amostra 2: potência: um texto de 11 caracteres não cabe na sua coluna, que aceita "
               "10" +
                   sample;
        QTest::newRow("unidpot over 3")
            << "sample"
            << "unidpot"
            << "kVAr"
            << "amostra 2: unidade de potência: um texto de 4 caracteres não cabe na sua coluna, "
               "que aceita 3" +
                   sample;
        QTest::newRow("tag over 50")
            << "sample"
            << "tag" << QString(51, 'x')
            << "amostra 2: identificação (tag) do equipamento: um texto de 51 caracteres não cabe "
               "na sua coluna, que aceita 50" +
                   sample;
        // The test also stages a reference value for ZZ, so finding no ZZ rows afterwards shows
        // that the category was undone and not that it had nothing to copy.
        QTest::newRow("category of two characters")
            << "sample"
            << "categoria"
            << "ZZ"
            << "amostra 2: categoria: um texto de 2 caracteres não cabe na sua coluna, que aceita "
               "1" +
                   sample;
        QTest::newRow("empty chromatography criticality")
            << "croma"
            << "criticidade"
            << ""
            << "amostra 2, relatório C-2: criticidade ausente" + report;
        QTest::newRow("chromatography criticality text")
            << "croma"
            << "criticidade"
            << "alta"
            << "amostra 2, relatório C-2: criticidade \"alta\" não é um número" + report;
        QTest::newRow("technician not a number")
            << "croma"
            << "ideng"
            << "x"
            << "amostra 2, relatório C-2: código do engenheiro \"x\" não é um número" + report;
        QTest::newRow("empty physico-chemical criticality")
            << "fisico"
            << "criticidade"
            << ""
            << "amostra 2, relatório F-2: criticidade ausente" + report;
    }

    void badValueIsRefusedAlone() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Sample 1 is wholly valid and comes first, to show that the refusal of sample 2 does not
        // touch what is already stored.
        stageParameter("A", "Cor", 1.0);
        stageFullSample(1);
        // The second sample needs a new fluid, type, category, parameters and equipment.
        const QVariantMap fresh{{"fluido", "Silicone"},
                                {"equipamento", "Reator"},
                                {"categoria", "Z"},
                                {"numeroserie", "R-2"}};
        // The bad value is laid over the fresh values only when the sample row is the one under
        // test; otherwise the sample is good and a report below carries the fault.
        stageSample(2, table == "sample" ? with(fresh, {{column, value}}) : fresh);
        stageCroma(2, "C-2", table == "croma" ? QVariantMap{{column, value}} : QVariantMap{});
        stageFisico(2, "F-2", table == "fisico" ? QVariantMap{{column, value}} : QVariantMap{});
        stageHistory("R-2", 2, "7", table == "hist" ? QVariantMap{{column, value}} : QVariantMap{});
        stageParameter("Z", "Cor", 2.0);
        stageParameter("ZZ", "Cor", 2.0);

        StagingProcessor sync;
        sync.Execute();
        // Comparing the whole list also proves that one bad value gives one message and that
        // nothing else was refused.
        QCOMPARE(sync.Rejected(), QStringList{message});
        const bool wholeSample = table == "sample";

        // The first sample is stored whole.
        QCOMPARE(count("select count(*) from aac where aac_amostra = 1"), 1);
        QCOMPARE(count("select count(*) from aan where aac_amostra = 1"), 1);
        QCOMPARE(count("select count(*) from aao where aac_amostra = 1"), 1);
        QCOMPARE(count("select count(*) from aas where aaa_serie = 'T-1'"), 1);
        // Nothing of a refused second sample; a refused report alone is missing from it.
        const int stored = wholeSample ? 0 : 1;
        QCOMPARE(count("select count(*) from aaa"), 1 + stored);
        QCOMPARE(count("select count(*) from aac where aac_amostra = 2"), stored);
        // The refused chromatography is missing even though its sample is stored, and the
        // physico-chemical line below does the same for its own table. The sibling report must
        // still be there.
        QCOMPARE(count("select count(*) from aan where aac_amostra = 2"),
                 table == "croma" ? 0 : stored);
        QCOMPARE(count("select count(*) from aao where aac_amostra = 2"),
                 table == "fisico" ? 0 : stored);
        QCOMPARE(count("select count(*) from aas where aaa_serie = 'R-2'"), stored);
        QCOMPARE(count("select count(*) from aad where aad_descri = 'Silicone'"), stored);
        QCOMPARE(count("select count(*) from aab where aab_descri = 'Reator'"), stored);
        // The prefix match covers both Z and ZZ, so a category left over from the refused sample
        // is found under either spelling.
        QCOMPARE(count("select count(*) from aal where aal_cat starting with 'Z'"), stored);
        // Parameters are staged for Z and for ZZ, yet a stored sample 2 gives only 1, since its
        // category is Z and nothing uses ZZ.
        QCOMPARE(count("select count(*) from aah where aal_cat starting with 'Z'"), stored);

        // Repaired, the batch is processed again: the second sample is stored whole.
        const QString repaired = table == "sample" && column == "clienteid"   ? "7"
                                 : table == "sample" && column == "categoria" ? "Z"
                                 : column == "criticidade"                    ? "1"
                                 : column == "ideng"                          ? "3"
                                                                              : "1";
        const QString stagingTable = table == "sample"   ? "tb_entrada_amostra"
                                     : table == "croma"  ? "tb_cromatografia"
                                     : table == "fisico" ? "tb_fisico_quimico"
                                     : table == "hist"   ? "tb_cromatografia_hist"
                                                         : "tb_fisico_quimico_x";
        // Binding the values avoids quoting them and also handles an empty bad value. The where
        // clause matches the bad value, which sample 1 does not have in that column, so only
        // sample 2's row changes.
        auto fix = services->NewQuery(0);
        fix->SetSQL(QString("update %1 set %2 = :value where %2 = :bad").arg(stagingTable, column));
        fix->SetParam("value", repaired);
        fix->SetParam("bad", value);
        fix->ExecSQL();
        // This run does not replace, so sample 1 must stay single. It has to cover two cases:
        // store a sample that was refused whole, and add a missing report to a sample already
        // stored.
        run();
        QCOMPARE(count("select count(*) from aac"), 2);
        QCOMPARE(count("select count(*) from aan where aac_amostra = 2"), 1);
        QCOMPARE(count("select count(*) from aao where aac_amostra = 2"), 1);
        QCOMPARE(count("select count(*) from aas where aaa_serie = 'R-2'"), 1);
        QCOMPARE(count("select count(*) from aad where aad_descri = 'Silicone'"), 1);
        QCOMPARE(count("select count(*) from aah where aal_cat = 'Z'"), 1);
    }

    void stepsSubStepsAndProgress() {
        // Sample 1 is new and belongs to client 12, so its events can be told from those of sample
        // 2, which keeps client 7.
        stageFullSample(1, {{"clienteid", "12"}});
        stageFullSample(2);
        // Sample 2 and its equipment are stored beforehand, which leaves only its reports to add.
        // It should therefore go straight to the last sub-step.
        exec("insert into aac (aac_amostra, aaa_serie, aac_tipo) values (2, 'T-2', 1)");
        exec(
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, aaa_potencia, "
            "aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values ('T-2', 1, 'T-2', 7, "
            "1, '1', 0, 0, 0, 'A', 'kVA')");
        QStringList events;
        // Starts at a value no run would set, so the later comparison with 2 proves the callback
        // was called.
        int maximum = -1;
        int advances = 0;
        StagingProcessor sync;
        sync.OnStep = [&](StagingProcessor& s) { events << "step " + s.StepText(); };
        sync.OnSubStep = [&](StagingProcessor& s) {
            events << "sub " + s.SubStepText() + " client " + s.CurrentClient();
        };
        sync.ProgressBar.SetMaximum = [&](int value) { maximum = value; };
        sync.ProgressBar.Advance = [&] { ++advances; };
        sync.Execute();
        // The full sequence is compared, so order matters too: a step comes before its sub-steps,
        // and the current client must already be set when a sub-step is announced.
        QCOMPARE(events, (QStringList{
                             "step Abrindo arquivos locais", "step Obtendo informações do servidor",
                             "step Processando amostra: 1", "sub Atualizando Fluidos client 12",
                             "sub Atualizando Tipos de Equipamento client 12",
                             "sub Atualizando Categorias client 12",
                             "sub Atualizando Parâmetros Físico-químicos client 12",
                             "sub Atualizando Sub-estações client 12",
                             "sub Atualizando cadastro de equipamentos client 12",
                             "sub Atualizando ensaios client 12", "step Processando amostra: 2",
                             "sub Atualizando ensaios client 7"}));
        QCOMPARE(maximum, 2);
        // The bar advances once per sample, including sample 2, which was already stored.
        QCOMPARE(advances, 2);
    }

    void progressBarFollowsTheSamples() {
        stageSample(1);
        stageSample(2);
        stageSample(3);
        // The bar starts full on a range of 0 to 1, as an earlier use might leave it, so the run
        // has to set the range to its own three samples.
        QProgressBar bar;
        bar.setRange(0, 1);
        bar.setValue(1);
        StagingProcessor sync;
        sync.ProgressBar = ProgressSink::ForBar(&bar);
        sync.Execute();
        QCOMPARE(bar.maximum(), 3);
        QCOMPARE(bar.value(), 3);
    }

    // Two new fluids in one run get consecutive codes: the code look-up sees the run's own
    // rows, so every statement of the run works in the same transaction.
    void newFluidsTypesAndCategoriesAreShared() {
        // Code 5 is the highest stored, so Silicone, met first, gets 6 and the lower-case spelling
        // in sample 4 gets 7.
        exec("insert into aad values (5, 'Óleo Mineral')");
        stageSample(1, {{"fluido", "Silicone"}, {"equipamento", "Reator"}});
        stageSample(2, {{"fluido", "Silicone"}, {"equipamento", "Reator"}});
        stageSample(3, {{"fluido", "Óleo Mineral"}});
        stageSample(4, {{"fluido", "óleo mineral"}});
        run();
        QCOMPARE(count("select count(*) from aad where aad_descri = 'Silicone'"), 1);
        QCOMPARE(count("select aad_fluido from aad where aad_descri = 'Silicone'"), 6);
        // Samples 1 and 2 both bring Silicone as new; one distinct code shows that the second
        // reused the fluid the first had created.
        QCOMPARE(count("select count(distinct aad_fluido) from aaa where aaa_serie in ('T-1', "
                       "'T-2')"),
                 1);
        QCOMPARE(count("select aad_fluido from aaa where aaa_serie = 'T-3'"), 5);
        // Lookups are case-sensitive: another spelling is another fluid.
        QCOMPARE(count("select aad_fluido from aaa where aaa_serie = 'T-4'"), 7);
        // The two types are Transformador, shared by samples 3 and 4, and Reator, shared by
        // samples 1 and 2.
        QCOMPARE(count("select count(*) from aab"), 2);
        QCOMPARE(count("select count(*) from aab where aab_descri = 'Reator'"), 1);
        QCOMPARE(count("select count(*) from aal"), 1);
    }

    void categoryCarriesOverWithinTheRun() {
        // Traced in order: sample 1 has no category and nothing to inherit, so X; sample 2 brings
        // B; sample 3 is empty and inherits B. Changing the processing order would change the
        // stored categories.
        stageSample(1, {{"categoria", ""}});
        stageSample(2, {{"categoria", "B"}});
        stageSample(3, {{"categoria", ""}});
        // Sample 4 brings C on serial T-1, whose equipment sample 1 has already created with X.
        // The equipment keeps X, but C's parameters are still looked at.
        stageSample(4, {{"categoria", "C"}, {"numeroserie", "T-1"}});
        stageParameter("X", "Rigidez", 30.0);
        stageParameter("B", "Rigidez", 40.0);
        stageParameter("B", "Rigidez", 45.0);
        stageParameter("B", "Acidez", 0.2);
        stageParameter("C", "Acidez", 0.3);
        stageParameter("D", "Acidez", 0.4);
        // Category C and its Acidez value of 9 are stored before the run, so the staged 0.3 must
        // not overwrite them and C must not be added twice.
        exec("insert into aal values ('C')");
        exec("insert into aah (aal_cat, aah_ensaio, aah_parametro) values ('C', 'Acidez', 9)");
        run();
        QCOMPARE(scalar("select aal_cat from aaa where aaa_serie = 'T-1'").toString(), "X");
        QCOMPARE(scalar("select aal_cat from aaa where aaa_serie = 'T-2'").toString(), "B");
        QCOMPARE(scalar("select aal_cat from aaa where aaa_serie = 'T-3'").toString(), "B");
        QCOMPARE(
            scalar("select list(aal_cat, '') from (select aal_cat from aal order by 1)").toString(),
            "BCX");
        // One reference row per category and characteristic, the first staged value winning;
        // a stored one is kept; categories no sample has are not copied.
        QCOMPARE(scalar("select aah_parametro from aah where aal_cat = 'B' and aah_ensaio = "
                        "'Rigidez'")
                     .toDouble(),
                 40.0);
        QCOMPARE(scalar("select aah_parametro from aah where aal_cat = 'C'").toDouble(), 9.0);
        // The four rows are Rigidez for X, Rigidez and Acidez for B, and Acidez for C. The
        // repeated Rigidez of B and the Acidez of D add nothing.
        QCOMPARE(count("select count(*) from aah"), 4);
    }

    void storedEquipmentIsNeverUpdated() {
        exec(
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, "
            "aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values "
            "('T-1', 1, 'Antigo', 7, 1, '10', 1, 0, 1, 'A', 'kVA')");
        // The blanks around T-1 check that the serial is trimmed before the look-up; otherwise a
        // second equipment row would appear.
        stageSample(1, {{"numeroserie", " T-1 "}, {"potencia", "999"}});
        stageSample(2, {{"numeroserie", "T-1"}, {"potencia", "777"}});
        run();
        QCOMPARE(count("select count(*) from aaa"), 1);
        // Joins three columns into one text, 10, Antigo and 7, so a change in any of them shows in
        // a single comparison.
        QCOMPARE(scalar("select aaa_potencia || aaa_descri || aae_cli from aaa").toString(),
                 "10Antigo7");
        QCOMPARE(count("select count(*) from aac where aae_cli = 7"), 2);
    }

    // Serials are the makers' numbers: the same one under two clients is two equipment rows,
    // and each sample hangs on its own client's.
    void equipmentBelongsToItsClient() {
        // Only client and power differ between the two samples, so power shows which client's
        // equipment a row is. A look-up by serial alone would give both samples the row of client
        // 101.
        stageFullSample(1, {{"numeroserie", "TP10317"}, {"clienteid", "101"}, {"potencia", "25"}});
        stageFullSample(2, {{"numeroserie", "TP10317"}, {"clienteid", "103"}, {"potencia", "30"}});
        run();
        QCOMPARE(scalar("select list(aae_cli || ':' || aaa_potencia, ' ') from (select * from aaa "
                        "order by aae_cli)")
                     .toString(),
                 "101:25 103:30");
        QCOMPARE(scalar("select list(aac_amostra || ':' || aae_cli, ' ') from (select * from aac "
                        "order by aac_amostra)")
                     .toString(),
                 "1:101 2:103");
        // stageFullSample gave each history row the client of its own sample, so one row is
        // expected for each client, not both for one.
        QCOMPARE(count("select count(*) from aas where aaa_serie = 'TP10317'"), 2);
    }

    // A stored sample keeps its row; its equipment, missing here, is made again; every staged
    // report and history entry not yet stored for it is added.
    void storedSampleGetsItsNewReports() {
        // Kind 2 is stored although the staged sample is a chromatography, which would give 1.
        // Still finding 2 at the end proves that the row was not rewritten.
        exec("insert into aac (aac_amostra, aaa_serie, aac_tipo, aae_cli) values (1, 'T-1', 2, 7)");
        stageFullSample(1);
        stageCroma(1, "C-NEW");
        StagingProcessor sync;
        sync.Execute();
        QCOMPARE(scalar("select list(aan_relatorio) from (select aan_relatorio from aan order by "
                        "1)")
                     .toString(),
                 "C-1,C-NEW");
        QCOMPARE(count("select count(*) from aao"), 1);
        QCOMPARE(count("select count(*) from aas"), 1);
        QCOMPARE(count("select count(*) from aaa where aaa_serie = 'T-1' and aae_cli = 7"), 1);
        QCOMPARE(count("select aac_tipo from aac"), 2);
        QCOMPARE(sync.Outcomes().size(), 1);
        // The outcome lists the additions only: two chromatographies in the plural, one
        // physico-chemical report in the singular, and a count for the history. The sample itself
        // is not mentioned, as it was there before.
        QCOMPARE(sync.Outcomes().first().Text(),
                 "Amostra 1: cromatografias C-1, C-NEW adicionadas; físico-químico F-1 "
                 "adicionado; 1 histórico(s) adicionado(s)");
    }

    void anotherWorkstationWritesTheSameSample_data() {
        const QString equipment =
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aad_fluido, aaa_potencia, "
            "aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) values ('T-2', 1, 'T-2', 7, "
            "1, '500', 13.8, 0, 1200.5, 'A', 'kVA')";
        // storedBefore is committed before the run and otherWrites are made by the competing
        // connection. The kind tells whose row survived: the staged sample gives 1 and the other
        // workstation writes 2.
        QTest::addColumn<QStringList>("storedBefore");
        QTest::addColumn<QStringList>("otherWrites");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("kind");
        // Without replacing, the row the other workstation committed is kept, so kind 2 is
        // expected, while the staged reports are still added to it.
        QTest::newRow("stored meanwhile, the download keeps it")
            << QStringList()
            << QStringList{equipment,
                           "insert into aac (aac_amostra, aaa_serie, aac_tipo, "
                           "aae_cli) values (2, 'T-2', 2, 7)"}
            << false << 2;
        QTest::newRow("stored meanwhile, the import replaces it")
            << QStringList()
            << QStringList{equipment,
                           "insert into aac (aac_amostra, aaa_serie, aac_tipo, "
                           "aae_cli) values (2, 'T-2', 2, 7)"}
            << true << 1;
        // The row exists from the start, so here the conflict is between two updates and not two
        // inserts. The run must put 1 back over the committed 2.
        QTest::newRow("changed meanwhile, the import replaces it")
            << QStringList{equipment,
                           "insert into aac (aac_amostra, aaa_serie, aac_tipo, "
                           "aae_cli) values (2, 'T-2', 1, 7)"}
            << QStringList{"update aac set aac_tipo = 2 where aac_amostra = 2"} << true << 1;
    }

    // Another workstation writes the sample (and its equipment) on the same database while the
    // run is under way, its transaction still open when the run reaches them: the run waits, its
    // write conflicts, and it undoes the sample and stores it again on what the other committed.
    // Nothing is stored twice or half, and no row is refused.
    void anotherWorkstationWritesTheSameSample() {
        QFETCH(QStringList, storedBefore);
        QFETCH(QStringList, otherWrites);
        QFETCH(bool, replace);
        QFETCH(int, kind);
        for (const QString& sql : storedBefore) {
            exec(sql);
        }
        stageFullSample(1);
        stageFullSample(2);
        stageCroma(2, "C-NEW");
        // Starts at zero, so the main thread blocks until the other transaction has made its
        // writes. Without it the run could pass sample 2 first and no conflict would arise.
        std::binary_semaphore written(0);
        const QString database = m_dir->file("Data/qn.fdb");
        QString otherFailure;
        // The connection is opened, used and closed inside this thread because Qt SQL connections
        // may be used only by the thread that created them.
        std::thread other([&] {
            DatabaseConnection connection(QStringLiteral("other-workstation"),
                                          QStringLiteral("firebird-2.5"));
            connection.SetDatabase(database);
            connection.SetUser(QStringLiteral("SYSDBA"));
            connection.SetPassword(InstallSettings::DefaultDatabasePassword());
            try {
                connection.StartTransaction();
                for (const QString& sql : otherWrites) {
                    connection.ExecuteDirect(sql);
                }
                written.release();
                // Keeps the transaction open, its rows written but not committed, long enough for
                // the run to work through sample 1 and reach sample 2.
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                connection.Commit();
            } catch (const AppError& error) {
                // An exception leaving a thread function ends the whole program, so the error is
                // kept as text for the main thread. The release that follows keeps the main thread
                // from waiting forever when the writes fail.
                otherFailure = error.Message();
                written.release();
            }
            connection.Disconnect();
        });
        written.acquire();
        StagingProcessor sync;
        sync.ReplaceExisting = replace;
        QString runFailure;
        // The failure is caught and compared later, because leaving the function before the join
        // would destroy a running std::thread, which terminates the program.
        try {
            sync.Execute();
        } catch (const AppError& error) {
            runFailure = error.Message();
        }
        // Must come before the first QCOMPARE, which returns from the function on failure. It also
        // makes otherFailure safe to read, since the thread has finished writing it.
        other.join();

        QCOMPARE(runFailure, QString());
        QCOMPARE(otherFailure, QString());
        QCOMPARE(sync.Rejected(), QStringList());
        // Samples 1 and 2 once each: the attempt that was undone must leave no second row. The
        // equipment, which the other workstation also wrote, is checked in the same way.
        QCOMPARE(count("select count(*) from aac"), 2);
        QCOMPARE(count("select count(*) from aaa"), 2);
        QCOMPARE(count("select aac_tipo from aac where aac_amostra = 2"), kind);
        QCOMPARE(scalar("select list(aan_relatorio) from (select aan_relatorio from aan where "
                        "aac_amostra = 2 order by 1)")
                     .toString(),
                 "C-2,C-NEW");
        QCOMPARE(count("select count(*) from aao"), 2);
        QCOMPARE(count("select count(*) from aas"), 2);
        // The sample that had to be stored again is reported once, not once for each attempt.
        QCOMPARE(sync.Outcomes().size(), 2);
    }

    // A sample is told (the command's, window's and wizard's "Amostra N: ..." lines) only once
    // another connection can read it: after its batch committed. A run that stops keeps and
    // tells the samples before, and its digest says it did not complete.
    void samplesAreToldOnceCommitted() {
        for (int sample = 1; sample <= 3; ++sample) {
            stageFullSample(sample);
        }
        // A separate connection sees only committed data, which is what lets it tell a committed
        // sample from one still inside the run's transaction.
        DatabaseConnection observer(QStringLiteral("observer"), QStringLiteral("firebird-2.5"));
        observer.SetDatabase(m_dir->file("Data/qn.fdb"));
        observer.SetUser(QStringLiteral("SYSDBA"));
        observer.SetPassword(InstallSettings::DefaultDatabasePassword());
        const auto storedForOthers = [&observer](int sample) {
            QSqlQuery query(observer.Handle());
            query.exec(
                QStringLiteral("select count(*) from aan where aac_amostra = %1").arg(sample));
            // A failed query gives -1, so it cannot be mistaken for 0, the answer for a sample
            // that is not committed yet.
            return query.next() ? query.value(0).toInt() : -1;
        };
        QList<int> told;
        QList<int> readableWhenTold;
        StagingProcessor sync;
        sync.OnSampleProcessed = [&](StagingProcessor&, const SampleOutcome& outcome) {
            told << outcome.Sample;
            // Asked at the very moment of the callback; a look after the run would find the rows
            // even if the sample had been told too early.
            readableWhenTold << storedForOthers(outcome.Sample);
        };
        // Stops the run as sample 3 is announced, so samples 1 and 2 are done and sample 3 must
        // leave nothing.
        sync.OnStep = [](StagingProcessor& s) {
            if (s.StepText() == QStringLiteral("Processando amostra: 3")) {
                throw AppError(QStringLiteral("parada pedida"));
            }
        };
        QVERIFY_THROWS_EXCEPTION(AppError, sync.Execute());
        QCOMPARE(told, QList<int>({1, 2}));
        // Each sample has one chromatography report, so 1 means it was readable when told. Telling
        // before the commit would give 0.
        QCOMPARE(readableWhenTold, QList<int>({1, 1}));
        QCOMPARE(count("select count(*) from aac"), 2);
        QVERIFY(sync.Digest().Interrupted());
        // Only the first three lines are compared: the interruption notice leads, then one line
        // per sample with its serial and its new report numbers.
        QCOMPARE(sync.Digest().Lines().mid(0, 3),
                 QStringList({DeliveryDigest::InterruptedLine, "Novos resultados: T-1: C-1, F-1",
                              "Novos resultados: T-2: C-2, F-2"}));
        // Closes the connection's hold on the database file before cleanup destroys the directory
        // the file is in.
        observer.Disconnect();
    }

    void reportNumberStoredOnce() {
        stageSample(1);
        // The two C-1 rows differ only in criticality, so the stored value tells which one won:
        // the first, with 2.
        stageCroma(1, "C-1", {{"criticidade", "2"}});
        stageCroma(1, "C-1", {{"criticidade", "3"}});
        stageCroma(1, "C-2");
        stageFisico(1, "F-1");
        stageFisico(1, "F-1");
        run();
        QCOMPARE(count("select count(*) from aan"), 2);
        QCOMPARE(count("select aan_criticidade from aan where aan_relatorio = 'C-1'"), 2);
        QCOMPARE(count("select count(*) from aao"), 1);
    }

    // The staged rows reach the sample they belong to whatever the order of the batch: samples
    // out of order, one delivered twice, one without reports, reports of several samples
    // interleaved, history of another client under the same serial.
    void eachSampleGetsItsOwnStagedRows() {
        stageSample(3);
        stageSample(1);
        // Sample 3 is delivered a second time, so five entry rows must give four samples, and its
        // reports must not be doubled either.
        stageSample(3);
        stageSample(2, {{"ensaio", "Físico-Químico"}});
        stageSample(4);
        stageCroma(1, "C-1a");
        stageCroma(3, "C-3a");
        stageCroma(1, "C-1b");
        stageCroma(4, "C-4a");
        stageCroma(3, "C-3b");
        stageFisico(2, "F-2");
        stageFisico(4, "F-4");
        // All three history rows have control number 1, so only serial and client tell them apart.
        // The row for T-2 names client 8, while sample 2 belongs to client 7, so it must not be
        // copied.
        stageHistory("T-4", 1, "7");
        stageHistory("T-3", 1, "7");
        stageHistory("T-2", 1, "8");
        run();
        QCOMPARE(count("select count(*) from aac"), 4);
        // The select passed in must name its only column r, which the outer query joins. Sorting
        // by it makes the expected text independent of the order in which rows were stored.
        const auto reports = [](const QString& sql) {
            return scalar(QStringLiteral("select list(r, ' ') from (%1 order by 1)").arg(sql))
                .toString();
        };
        QCOMPARE(reports("select aac_amostra || ':' || aan_relatorio as r from aan"),
                 QStringLiteral("1:C-1a 1:C-1b 3:C-3a 3:C-3b 4:C-4a"));
        QCOMPARE(reports("select aac_amostra || ':' || aao_relatorio as r from aao"),
                 QStringLiteral("2:F-2 4:F-4"));
        QCOMPARE(reports("select aaa_serie || ':' || aae_cli as r from aas"),
                 QStringLiteral("T-3:7 T-4:7"));
    }

    void historyAddsOnlyNewTriplesOfTheClient() {
        // Control 5 is stored with a methane value of 99 and staged again with 1.0, so the value
        // at the end shows that the stored row was kept.
        exec(
            "insert into aas (aaa_serie, aae_cli, aas_ctrl, aas_metano) values ('T-1', 7, 5, "
            "99)");
        stageSample(1);
        stageHistory("T-1", 5, "7", {{"metano", 1.0}});
        stageHistory("T-1", 6, "7");
        // Control 6 is staged twice and must be stored once. Control 7 belongs to another client
        // and control 8 to a serial that no sample has, so both stay out, leaving "5,6".
        stageHistory("T-1", 6, "7");
        stageHistory("T-1", 7, "8");
        stageHistory("T-9", 8, "7");
        run();
        QCOMPARE(
            scalar("select list(aas_ctrl) from (select aas_ctrl from aas order by 1)").toString(),
            "5,6");
        QCOMPARE(scalar("select aas_metano from aas where aas_ctrl = 5").toDouble(), 99.0);
    }

    void registersNewClientsAndTechnicians() {
        // Client 2 and technician 4 exist before the run and are staged under other names, to show
        // that registering adds missing codes and leaves stored ones alone.
        exec("insert into aae (aae_cli, aae_razao) values (2, 'Já Cadastrado')");
        exec("insert into aat (aat_id, aat_nome) values (4, 'Antigo')");
        stage("tbclientes", {{"codigo", 1},
                             {"empresa", "Companhia Energética do Vale do São Francisco S.A."},
                             {"cnpj", "12.345.678/0001-99"},
                             {"tag_caption", "Nº Patrimônio"}});
        stage("tbclientes",
              {{"codigo", 2}, {"empresa", "Outro Nome"}, {"cnpj", "98.765.432/0001-10"}});
        stage("tbfuncionarios", {{"idcodigo", 3}, {"nome", "Ana Conceição"}, {"crq", "04123"}});
        stage("tbfuncionarios", {{"idcodigo", 4}, {"nome", "Novo"}, {"crq", "1"}});
        // No sample is staged, so this also shows that clients and technicians are registered when
        // a batch has none.
        run();
        // Only the digits are kept: 12.345.678/0001-99 becomes the 14 characters 12345678000199.
        QCOMPARE(scalar("select aae_cnpj from aae where aae_cli = 1").toString(), "12345678000199");
        // The company name is longer than its column and is cut to its first 40 characters, not
        // refused.
        QCOMPARE(scalar("select aae_razao from aae where aae_cli = 1").toString(),
                 QString("Companhia Energética do Vale do São Francisco S.A.").left(40));
        QCOMPARE(scalar("select aae_tag_cap from aae where aae_cli = 1").toString(),
                 "Nº Patrimônio");
        QCOMPARE(scalar("select aae_razao from aae where aae_cli = 2").toString(), "Já Cadastrado");
        // The leading zero of 04123 must survive, so the registration number has to be treated as
        // text throughout.
        QCOMPARE(scalar("select aat_nome || aat_crq from aat where aat_id = 3").toString(),
                 "Ana Conceição04123");
        QCOMPARE(scalar("select aat_nome from aat where aat_id = 4").toString(), "Antigo");
    }

    void secondRunAddsNothing() {
        stage("tbclientes",
              {{"codigo", 7}, {"empresa", "Cliente"}, {"cnpj", "12.345.678/0001-99"}});
        stageParameter("A", "Cor", 1.0);
        stageFullSample(1);
        // Sample 2 shares the equipment of sample 1 and inherits its category A, so the batch
        // gives two samples but one equipment row and one category.
        stageFullSample(2, {{"numeroserie", "T-1"}, {"categoria", ""}});
        run();
        const QString first = resultCounts();
        // The counts are fixed before the second run so that two equally empty results cannot pass
        // as equal. Two history rows come from control numbers 1 and 2, and aat stays 0 as no
        // technician was staged.
        QCOMPARE(first, "aaa=1 aab=1 aac=2 aad=1 aae=1 aah=1 aal=1 aan=2 aao=2 aas=2 aat=0");
        int advances = 0;
        StagingProcessor sync;
        sync.ProgressBar.SetMaximum = [](int) {};
        sync.ProgressBar.Advance = [&] { ++advances; };
        sync.Execute();
        QCOMPARE(resultCounts(), first);
        // Samples that need nothing still advance the bar, so it reaches the end on a repeated
        // run.
        QCOMPARE(advances, 2);
    }

    void replaceExistingStoresTheStagedValuesAgain() {
        stageFullSample(1);
        stageFullSample(2);
        run();
        // 999 marks every stored row as changed. Afterwards a staged value in its place means the
        // row was replaced, and 999 means it was left alone.
        exec("update aan set aan_metano = 999");
        exec("update aac set aac_tempamb = 999");
        exec(
            "insert into aan (aac_amostra, aan_relatorio, aan_hidrogenio, aan_oxigenio, "
            "aan_nitrogenio, aan_metano, aan_monoxido, aan_dioxido, aan_etileno, aan_etano, "
            "aan_acetileno) values (1, 'OLD', 0, 0, 0, 0, 0, 0, 0, 0, 0)");
        exec("insert into aac (aac_amostra, aaa_serie, aac_tipo) values (50, 'T-1', 1)");
        // Takes sample 2 out of the batch while its stored rows remain. With sample 50, which was
        // never staged, this gives two samples that a replacing run must not touch.
        exec("delete from tb_entrada_amostra where numeroid = 2");
        exec("delete from tb_cromatografia where amostra = 2");
        exec("delete from tb_fisico_quimico where numeroamostra = 2");
        StagingProcessor replace;
        replace.ReplaceExisting = true;
        replace.Execute();
        QCOMPARE(scalar("select aan_metano from aan where aac_amostra = 1").toDouble(), 10.5);
        QCOMPARE(scalar("select aac_tempamb from aac where aac_amostra = 1").toDouble(), 25.0);
        // A stored report that the batch does not carry is kept.
        QCOMPARE(count("select count(*) from aan where aan_relatorio = 'OLD'"), 1);
        // The text tells replaced from added. History is not mentioned because its row was already
        // stored by the first run.
        QCOMPARE(replace.Outcomes().first().Text(),
                 "Amostra 1: amostra substituída; cromatografia C-1 substituída; físico-químico "
                 "F-1 substituído");
        // Samples outside the batch are left alone.
        QCOMPARE(scalar("select aan_metano from aan where aac_amostra = 2").toDouble(), 999.0);
        // The three samples are 1, 2 and 50; the three reports below are C-1, OLD and C-2.
        QCOMPARE(count("select count(*) from aac"), 3);
        QCOMPARE(count("select count(*) from aan"), 3);
        // Without the flag the changed sample stays as it is.
        exec("update aan set aan_metano = 999");
        // Sample 1 is still in the batch with 10.5 staged, so keeping 999 shows that an ordinary
        // run never overwrites a stored report.
        run(false);
        QCOMPARE(scalar("select aan_metano from aan where aac_amostra = 1").toDouble(), 999.0);
    }
};

// Supplies main with an application object, which the QProgressBar test needs. The moc file is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestStagingProcessor)
#include "tst_stagingprocessor.moc"

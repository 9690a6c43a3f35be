/*
 * Runs AnalysesManagerData against a database that initTestCase fills once and the tests then
 * share. Most tests call openFor, which activates a client, builds a fresh manager and opens its
 * equipment query, and then move to an equipment with selectEquipment and read what the result
 * queries hold. The clock is fixed because the manager derives its first date interval from it.
 * Expected counts and orders rest on the seeded rows, so a test that stores something has to
 * delete it again, and a new seeded row can change the results of several tests.
 */
#include "app/AppServices.h"
#include "app/InstallSettings.h"
#include "app/ProgramConnections.h"
#include "platform/Clock.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "results/Criticality.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <memory>

namespace {

// Goes through the global services object, so the data module must exist first; initTestCase
// creates it before its first insert.
void exec(const QString& sql) {
    services->RunSql(0, sql, true);
}

// Reads a field over the whole query by walking it from First to Eof. The values are display
// texts, so dates come back as 15/02/2025 and not in database form. An empty query gives an empty
// list.
QStringList column(Query* query, const QString& field) {
    QStringList values;
    // The walk moves the current record. The position is kept here and put back below, so a caller
    // that has selected an equipment still stands on it afterwards.
    const int recNo = query->RecNo();
    for (query->First(); !query->Eof(); query->Next()) {
        values << query->FieldByName(field)->DisplayText();
    }
    query->SetRecNo(recNo);
    return values;
}

// Drops order and duplicates, for checks that ask which values occur: the eight results of S200
// all carry the same serial and collapse to one entry.
QSet<QString> setOf(const QStringList& values) {
    return QSet<QString>(values.begin(), values.end());
}

// Collects the captions in the order of Fields(), so a position in the list is the position among
// the visible columns. A hidden field leaves no gap.
QStringList visibleLabels(Query* query) {
    QStringList labels;
    for (Field* field : query->Fields()) {
        if (field->Visible()) {
            labels << field->DisplayLabel();
        }
    }
    return labels;
}

// Counts the fetches of a query (opening and refreshing).
struct FetchCounter {
    int opens = 0;
    int refreshes = 0;
    // The hooks capture the address of this counter, so it must not be copied or moved, and the
    // query must not fetch once the counter is gone. Attach it after the query is open if the
    // first opening should not count.
    explicit FetchCounter(Query* query) {
        query->BeforeOpen = [this](Query&) { ++opens; };
        query->BeforeRefresh = [this](Query&) { ++refreshes; };
    }
    // A fetch may come as an opening or as a refresh; tests that care about the number of reads
    // and not their kind use this sum.
    int total() const { return opens + refreshes; }
};

// The single marker takes the whole list of 16 values in the order of the columns. Quotes belong
// to the argument, which is what lets a row pass NULL for an optional column.
const QString kEquipment = QStringLiteral(
    "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_subest, aaa_fabricante, "
    "aaa_fabricacao, aad_fluido, aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aaa_data, "
    "aal_cat, aaa_unidpot, aaa_tag) values (%1)");

// The client is copied from the equipment by the inner select, so the equipment row has to be
// inserted before its samples. Each sample gets the same two January 2025 dates, which lie before
// the initial interval. Its results are listed all the same, so the interval goes by the dates of
// the result and not by those of the sample.
void sample(int number, const QString& serie, int kind) {
    exec(QStringLiteral("insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_data, "
                        "aac_amostragem, aae_cli) values (%1, '%2', %3, '2025-01-10', "
                        "'2025-01-05', (select aae_cli from aaa where aaa_serie = '%2'))")
             .arg(number)
             .arg(serie)
             .arg(kind));
}

// Stores one chromatography result. The date fills both the report date and the test date, so
// filtering and sorting see the same day. Code and technician stand unquoted in the statement, so
// the text NULL stores a null. The fixed gas values are the ones the format and chart tests
// expect, such as oxygen 21500.
void croma(int sampleNo, const QString& report, const QString& date, const QString& code,
           const QString& technician = QStringLiteral("1")) {
    exec(QStringLiteral(
             "insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, "
             "aan_hidrogenio, aan_oxigenio, aan_nitrogenio, aan_metano, aan_monoxido, "
             "aan_dioxido, aan_etileno, aan_etano, aan_acetileno, aan_parecer, aan_recomen, "
             "aan_criticidade, aat_id) values (%1, '%2', '%3', '%3', 12.4, 21500, 54321, 3, 250, "
             "1800, 4, 5, 6, 'Óleo em condições normais', 'Nova coleta em 12 meses', %4, %5)")
             .arg(sampleNo)
             .arg(report, date, code, technician));
}

// The physico-chemical counterpart of croma, with the same handling of date, code and technician.
// Density 0.8765 and acidity 0.025 have more decimals than the grid shows, so the format test can
// see the rounding.
void fisico(int sampleNo, const QString& report, const QString& date, const QString& code,
            const QString& technician = QStringLiteral("1")) {
    exec(QStringLiteral(
             "insert into aao (aac_amostra, aao_relatorio, aao_data, aao_dtensaio, aao_cor, "
             "aao_densidade, aao_rigidez1, aao_rigidez2, aao_acidez, aao_tensaointerfacial, "
             "aao_fatorpotencia, aao_teorpcb, aao_tensaolida, aao_teoragua, aao_parecer, "
             "aao_recomen, aao_criticidade, aat_id) values (%1, '%2', '%3', '%3', 1.5, 0.8765, "
             "62, 71, 0.025, 38, 0.35, 0, 30, 15, 'Diagnóstico', 'Recomendação', %4, %5)")
             .arg(sampleNo)
             .arg(report, date, code, technician));
}

}  // namespace

// The analyses manager's data on a real database file: the active client's equipment, the result
// queries following it, the date interval and the criticality labels.
class TestAnalysesManagerData : public QObject {
    Q_OBJECT

private:
    // Holds the program folder with the database for the whole run. Tests share it, unlike the
    // managers, which are built anew.
    std::unique_ptr<QnTest::ProgramDir> m_dir;

    // The client is activated before the manager is built and opened, and ends up in the codcli
    // parameter of the equipment query. The caller owns the manager. Client 0 stands for no active
    // client and gives an empty equipment list.
    std::unique_ptr<AnalysesManagerData> openFor(int client) {
        services->Info.Activate(client, QStringLiteral("Cliente"), QString());
        auto data = std::make_unique<AnalysesManagerData>();
        data->IBrwSrc->Open();
        // From here on the browse window owns the equipment query's scroll notification.
        data->IBrwSrc->AfterScroll = nullptr;
        return data;
    }

    // Moves the equipment query, which makes the result queries follow. A failed QVERIFY leaves
    // only this helper: the test is marked as failed, but its remaining lines still run on
    // whatever equipment was current.
    static void selectEquipment(AnalysesManagerData& data, const QString& serie) {
        QVERIFY(data.IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serie, false));
    }

private slots:
    // The order of the inserts matters: lookup rows and clients come first, then equipment, then
    // samples, whose statement looks up the equipment, and last the results that refer to the
    // samples.
    void initTestCase() {
        QnTest::InitEngine();
        // 15 May 2025: the manager starts at 15/02/2025 and ends on 31/05/2025.
        Clock::SetSource([] { return QDateTime(QDate(2025, 5, 15), QTime(10, 0)); });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());

        exec("insert into aab values (1, 'Transformador')");
        exec("insert into aad values (1, 'Óleo Mineral')");
        exec("insert into aal values ('A')");
        // The last column is the client's own caption for the tag. The three clients cover a text,
        // a null and an empty string, which tagCaption_data tells apart.
        exec("insert into aae values (7, 'Companhia Sete', '12345678000199', 'TAG Sete')");
        exec("insert into aae values (8, 'Companhia Oito', '98765432000110', NULL)");
        exec("insert into aae values (9, 'Companhia Nove', NULL, '')");
        exec("insert into aat values (1, 'Fulano de Tal', 'CRQ-123')");
        // S100 has every optional column filled. Its volume of 1234.5 is there for the rounding to
        // 1235.
        exec(
            kEquipment.arg("'S100', 1, 'S100', 7, 'Subestação Norte', 'WEG', 1998, 1, '500', "
                           "13.8, 0.38, 1234.5, '2024-01-02', 'A', 'kVA', 'T-01'"));
        // S200 leaves the optional columns null but has a volume of 0, so a test can tell an empty
        // cell from a zero.
        exec(
            kEquipment.arg("'S200', 1, 'S200', 7, NULL, NULL, NULL, 1, '75', 13.8, 0.22, 0, "
                           "NULL, 'A', 'kVA', NULL"));
        exec(
            kEquipment.arg("'S800', 1, 'S800', 8, 'Sul', 'ABB', 2005, 1, '1000', 69, 13.8, "
                           "20000, '2024-03-04', 'A', 'MVA', 'X-8'"));
        exec(
            kEquipment.arg("'S900', 1, 'S900', 9, 'Leste', 'ABB', 2005, 1, '1000', 69, 13.8, "
                           "20000, '2024-03-04', 'A', 'MVA', 'X-9'"));
        // The first sample of each equipment takes chromatography results and the second takes
        // physico-chemical ones, for example 101 and 102 for S100. S900 gets no sample.
        sample(101, "S100", 1);
        sample(102, "S100", 2);
        sample(201, "S200", 1);
        sample(202, "S200", 2);
        sample(801, "S800", 1);
        sample(802, "S800", 2);

        // Bounds of the initial interval, and one day outside each.
        croma(101, "C-FROM", "2025-02-15", "1");
        // The bounds carry different codes, 1 and 2. Both lie inside the interval, so S100 lists
        // exactly two results of each kind at the start.
        croma(101, "C-TO", "2025-05-31", "2");
        croma(101, "C-BEFORE", "2025-02-14", "1");
        croma(101, "C-AFTER", "2025-06-01", "1");
        // The same four dates for the other kind of result, so that both queries are checked at
        // both bounds.
        fisico(102, "F-FROM", "2025-02-15", "1");
        fisico(102, "F-TO", "2025-05-31", "2");
        fisico(102, "F-BEFORE", "2025-02-14", "1");
        fisico(102, "F-AFTER", "2025-06-01", "1");
        // One result per criticality code, on S200.
        const QStringList codes = {"1", "2", "3", "4", "0", "NULL", "7", "-1"};
        // The code becomes part of the report number, which is how criticalityLabels finds its
        // row: NULL gives CR-NULL and -1 gives CR--1. The eight codes make eight results of each
        // kind on S200, a count that resultsFollowTheSelectedEquipment relies on.
        for (const QString& code : codes) {
            croma(201, "CR-" + code, "2025-04-01", code);
            fisico(202, "FQ-" + code, "2025-04-01", code);
        }
        // Without technician, and naming a technician that does not exist.
        croma(801, "C-NOTECH", "2025-04-02", "1", "NULL");
        // Only technician 1 exists, so 99 is a reference that leads nowhere. The row must still be
        // listed.
        croma(801, "C-GHOST", "2025-04-03", "1", "99");
        fisico(802, "F-NOTECH", "2025-04-02", "1", "NULL");
    }

    // The time source is static, so it is cleared here and does not outlast the fixture.
    void cleanupTestCase() {
        m_dir.reset();
        Clock::SetSource({});
    }

    void equipmentOfTheActiveClientOnly_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("client 7") << 7 << QStringList{"S100", "S200"};
        QTest::newRow("client 8") << 8 << QStringList{"S800"};
        QTest::newRow("no client") << 0 << QStringList{};
    }

    // The series are sorted before comparing because this test is about which equipment belongs to
    // the client, not about the order of the grid.
    void equipmentOfTheActiveClientOnly() {
        QFETCH(int, client);
        QFETCH(QStringList, series);
        auto data = openFor(client);
        QStringList found = column(data->IBrwSrc, "AAA_SERIE");
        found.sort();
        QCOMPARE(found, series);
        QCOMPARE(data->IBrwSrc->Param("codcli").toInt(), client);
    }

    // Client 0 has no row in the client table at all, which must lead to the same general caption
    // as a null or an empty one.
    void tagCaption_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("caption");
        QTest::newRow("client caption") << 7 << "TAG Sete";
        QTest::newRow("null caption") << 8 << "Série Cliente";
        QTest::newRow("empty caption") << 9 << "Série Cliente";
        QTest::newRow("no equipment") << 0 << "Série Cliente";
    }

    void tagCaption() {
        QFETCH(int, client);
        QFETCH(QString, caption);
        auto data = openFor(client);
        QCOMPARE(data->TagCaption(), caption);
        // The caption is also the heading of the second visible column. value(1) gives an empty
        // string if there are fewer columns, so a missing column shows as a failed comparison and
        // not as a crash.
        QCOMPARE(visibleLabels(data->IBrwSrc).value(1), caption);
    }

    // Compares complete lists, so an added, hidden or moved column fails here. The second
    // equipment caption is that of client 7, not a fixed text.
    void gridsShowTheirFieldsInOrder() {
        auto data = openFor(7);
        QCOMPARE(visibleLabels(data->IBrwSrc),
                 QStringList({"Série", "TAG Sete", "Fabricante", "Fabricação", "Subestação",
                              "Equipamento", "Descrição", "Fluido", "Volume", "Categoria",
                              "Tensão Primária", "Tensão Secundária", "Potência"}));
        QCOMPARE(
            visibleLabels(data->Croma),
            QStringList({"Criticidade", "IEEE", "Duval", "Entrada", "Amostragem", "Relatório",
                         "Emissão", "Ensaio", "Hidrogênio (H2)", "Oxigênio (O2)", "Nitrogênio (N2)",
                         "Metano (CH4)", "Monóxido de Carbono (CO)", "Dióxido de Carbono (CO2)",
                         "Etileno (C2H4)", "Etano (C2H6)", "Acetileno (C2H2)"}));
        QCOMPARE(visibleLabels(data->Fisico),
                 QStringList({"Criticidade", "Entrada", "Amostragem", "Relatório", "Emissão",
                              "Ensaio", "Cor", "Densidade", "Teor Água", "Rigidez NBR-6869",
                              "Rigidez NBR IEC-60156", "Acidez", "Tensão Interfacial", "Potência",
                              "Teor de PCB"}));
        // Widths and the hidden fields the other windows read by name.
        QCOMPARE(data->IBrwSrc->FieldByName("AAA_DESCRI")->DisplayWidth(), 36);
        QCOMPARE(data->Croma->FieldByName("AAN_CRITICIDADE_DESC")->DisplayWidth(), 15);
        // The raw code comes last in the field list, yet the last visible caption above is
        // acetylene, so the field exists but is hidden. The grid shows the label column in its
        // place.
        QCOMPARE(data->Croma->Fields().last()->FieldName(), QString("AAN_CRITICIDADE"));
        QCOMPARE(data->Fisico->Fields().last()->FieldName(), QString("AAO_CRITICIDADE"));
    }

    // Compares seeded values with their grid texts. Decimals use a comma and thousands a point
    // where the format groups them: 21500 reads 21.500, while volume 1234.5 reads 1235 without
    // grouping.
    void displayTextsUseTheFieldFormats() {
        auto data = openFor(7);
        selectEquipment(*data, "S100");
        Query* e = data->IBrwSrc;
        QCOMPARE(e->FieldByName("AAA_VOL")->DisplayText(), QString("1235"));
        QCOMPARE(e->FieldByName("AAA_TENSAOP")->DisplayText(), QString("13,80"));
        QCOMPARE(e->FieldByName("AAA_TENSAOS")->DisplayText(), QString("0,38"));
        QCOMPARE(e->FieldByName("AAE_CNPJ")->DisplayText(), QString("12.345.678/0001-99"));
        QCOMPARE(e->FieldByName("AAD_DESCRI")->DisplayText(), QString("Óleo Mineral"));
        QCOMPARE(e->FieldByName("AAA_DATA")->DisplayText(), QString("02/01/2024"));
        Query* c = data->Croma;
        // S100 has two results in the interval, so the row is located by its report number and
        // does not depend on the sort order.
        QVERIFY(c->Locate("AAN_RELATORIO", "C-FROM", false));
        QCOMPARE(c->FieldByName("AAN_OXIGENIO")->DisplayText(), QString("21.500"));
        QCOMPARE(c->FieldByName("AAN_HIDROGENIO")->DisplayText(), QString("12"));
        QCOMPARE(c->FieldByName("AAN_DATA")->DisplayText(), QString("15/02/2025"));
        QCOMPARE(c->FieldByName("AAN_PARECER")->AsString(), QString("Óleo em condições normais"));
        QCOMPARE(c->FieldByName("AAT_NOME")->AsString(), QString("Fulano de Tal"));
        Query* f = data->Fisico;
        QVERIFY(f->Locate("AAO_RELATORIO", "F-FROM", false));
        // Rounded to the decimals of the column: 0.8765 becomes 0,877 and 0.025 becomes 0,03.
        QCOMPARE(f->FieldByName("AAO_DENSIDADE")->DisplayText(), QString("0,877"));
        QCOMPARE(f->FieldByName("AAO_COR")->DisplayText(), QString("1,5"));
        QCOMPARE(f->FieldByName("AAO_ACIDEZ")->DisplayText(), QString("0,03"));
        QCOMPARE(f->FieldByName("AAO_RECOMEN")->AsString(), QString("Recomendação"));
    }

    // The result queries read the current equipment's rows only, once per equipment that
    // becomes current.
    void resultsFollowTheSelectedEquipment() {
        auto data = openFor(7);
        // openFor opens the equipment query alone, so finding both result queries active shows
        // that they open along with it.
        QVERIFY(data->Croma->Active());
        QVERIFY(data->Fisico->Active());
        // Attached after the opening, so the totals below count just the fetches caused by
        // changing the equipment.
        FetchCounter cromaFetches(data->Croma);
        FetchCounter fisicoFetches(data->Fisico);
        selectEquipment(*data, "S200");
        QCOMPARE(setOf(column(data->Croma, "AAA_SERIE")), QSet<QString>{"S200"});
        QCOMPARE(data->Croma->RecordCount(), 8);
        QCOMPARE(data->Fisico->RecordCount(), 8);
        // Moving from the first equipment to S200 costs one fetch. Walking the rows with column
        // adds none, since it scrolls the result query and not the equipment.
        QCOMPARE(cromaFetches.total(), 1);
        selectEquipment(*data, "S100");
        QCOMPARE(setOf(column(data->Croma, "AAN_RELATORIO")), QSet<QString>({"C-FROM", "C-TO"}));
        QCOMPARE(setOf(column(data->Fisico, "AAO_RELATORIO")), QSet<QString>({"F-FROM", "F-TO"}));
        QCOMPARE(cromaFetches.total(), 2);
        QCOMPARE(fisicoFetches.total(), 2);
        // S100 is already current, so locating it again must not read the results a second time:
        // the total stays at 2.
        selectEquipment(*data, "S100");
        QCOMPARE(cromaFetches.total(), 2);
        // Another client's results are never read under this client's equipment.
        QVERIFY(!data->Croma->Locate("AAN_RELATORIO", "C-NOTECH", false));
        QCOMPARE(data->Croma->Param("serie").toString(), QString("S100"));
    }

    // Both rows belong to S100 and tie on the serial, so the test date decides: 15 February comes
    // before 31 May.
    void resultsAreSortedBySerieAndTestDate() {
        auto data = openFor(7);
        selectEquipment(*data, "S100");
        QCOMPARE(column(data->Croma, "AAN_RELATORIO"), QStringList({"C-FROM", "C-TO"}));
        QCOMPARE(data->Croma->SortedFields(), QString("AAA_SERIE;AAN_DTENSAIO"));
        QCOMPARE(data->Fisico->SortedFields(), QString("AAA_SERIE;AAO_DTENSAIO"));
    }

    // The two kinds of result share the label of code 1 and differ from code 2 on. Code 4 has a
    // label for chromatography only; for the other kind it falls back to Nenhuma, as 0, null, 7
    // and -1 do for both.
    void criticalityLabels_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("croma");
        QTest::addColumn<QString>("fisico");
        QTest::newRow("1") << "1"
                           << "Rotina"
                           << "Rotina";
        QTest::newRow("2") << "2"
                           << "Acomp. 1"
                           << "Prog. Reg.";
        QTest::newRow("3") << "3"
                           << "Acomp. 2"
                           << "Prog. Rec.";
        QTest::newRow("4") << "4"
                           << "Acomp. 3"
                           << "Nenhuma";
        QTest::newRow("0") << "0"
                           << "Nenhuma"
                           << "Nenhuma";
        QTest::newRow("null") << "NULL"
                              << "Nenhuma"
                              << "Nenhuma";
        QTest::newRow("7") << "7"
                           << "Nenhuma"
                           << "Nenhuma";
        QTest::newRow("-1") << "-1"
                            << "Nenhuma"
                            << "Nenhuma";
    }

    void criticalityLabels() {
        QFETCH(QString, code);
        QFETCH(QString, croma);
        QFETCH(QString, fisico);
        auto data = openFor(7);
        selectEquipment(*data, "S200");
        // The row name doubles as the suffix of the report number, so NULL looks for CR-NULL, the
        // row whose stored code is null.
        QVERIFY(data->Croma->Locate("AAN_RELATORIO", "CR-" + code, false));
        QCOMPARE(data->Croma->FieldByName("AAN_CRITICIDADE_DESC")->AsString(), croma);
        QVERIFY(data->Fisico->Locate("AAO_RELATORIO", "FQ-" + code, false));
        QCOMPARE(data->Fisico->FieldByName("AAO_CRITICIDADE_DESC")->AsString(), fisico);
        // The label column is searchable like any text column.
        QVERIFY(data->Croma->Locate("AAN_CRITICIDADE_DESC", croma, false));
    }

    // The code is a QVariant so that a null and a text can be passed as well as numbers. Whatever
    // is not 1 to 4 must give the neutral colour and not fail.
    void criticalityColours_data() {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("1") << QVariant(1) << QColor(0, 128, 0);
        QTest::newRow("2") << QVariant(2) << QColor(255, 255, 0);
        QTest::newRow("3") << QVariant(3) << QColor(255, 128, 0);
        QTest::newRow("4") << QVariant(4) << QColor(255, 0, 0);
        QTest::newRow("5") << QVariant(5) << Criticality::NeutralColor();
        QTest::newRow("null") << QVariant() << Criticality::NeutralColor();
        QTest::newRow("text") << QVariant("x") << Criticality::NeutralColor();
    }

    void criticalityColours() {
        QFETCH(QVariant, code);
        QFETCH(QColor, colour);
        QCOMPARE(Criticality::Color(code), colour);
        // Guards the fallback: if the neutral colour matched one of the four codes, an unknown
        // code would look like a real one.
        for (int known = 1; known <= 4; ++known) {
            QVERIFY(Criticality::NeutralColor() != Criticality::Color(known));
        }
    }

    // A null must show as an empty cell, while the stored volume 0 of the same equipment must show
    // as 0.
    void nullOptionalFieldsShowEmpty() {
        auto data = openFor(7);
        selectEquipment(*data, "S200");
        Query* e = data->IBrwSrc;
        for (const char* name :
             {"AAA_SUBEST", "AAA_FABRICANTE", "AAA_FABRICACAO", "AAA_DATA", "AAA_TAG"}) {
            QVERIFY2(e->FieldByName(name)->IsNull(), name);
            QCOMPARE(e->FieldByName(name)->DisplayText(), QString());
        }
        QCOMPARE(e->FieldByName("AAA_VOL")->DisplayText(), QString("0"));
    }

    // Client 8 has a single equipment, so its results are current as soon as the manager is open
    // and no selection is needed.
    void resultWithoutTechnicianIsListed() {
        auto data = openFor(8);
        QCOMPARE(setOf(column(data->Croma, "AAN_RELATORIO")),
                 QSet<QString>({"C-NOTECH", "C-GHOST"}));
        QVERIFY(data->Croma->Locate("AAN_RELATORIO", "C-NOTECH", false));
        QVERIFY(data->Croma->FieldByName("AAT_ID")->IsNull());
        QCOMPARE(data->Croma->FieldByName("AAT_NOME")->AsString(), QString());
        QVERIFY(data->Croma->Locate("AAN_RELATORIO", "C-GHOST", false));
        // The number 99 stays on the result although no technician has it; just the name is null.
        // A lookup that dropped unmatched rows would lose both results from the list.
        QCOMPARE(data->Croma->FieldByName("AAT_ID")->AsInteger(), 99);
        QVERIFY(data->Croma->FieldByName("AAT_NOME")->IsNull());
        QCOMPARE(column(data->Fisico, "AAO_RELATORIO"), QStringList({"F-NOTECH"}));
    }

    // At 15 May 2025, 10:00, the interval starts on the same day and time three months earlier and
    // ends on the last day of the current month. Results dated on either bound belong to it.
    void initialIntervalIsInclusive() {
        auto data = openFor(7);
        QCOMPARE(data->DateFrom(), QDateTime(QDate(2025, 2, 15), QTime(10, 0)));
        QCOMPARE(data->DateTo().date(), QDate(2025, 5, 31));
        QCOMPARE(data->IntervalText(),
                 QString("Amostras compreendidas entre: 15/02/2025 e 31/05/2025"));
        // The parameter is a plain date without the 10:00 that DateFrom carries, so the time of
        // day does not take part in the comparison with the first day.
        QCOMPARE(data->Croma->Param("de"), QVariant(QDate(2025, 2, 15)));
        // The chart query is still closed here and has its bounds already, so it can be opened
        // later without further preparation.
        QCOMPARE(data->gCromato->Param("ate"), QVariant(QDate(2025, 5, 31)));
        selectEquipment(*data, "S100");
        QCOMPARE(column(data->Croma, "AAN_DATA"), QStringList({"15/02/2025", "31/05/2025"}));
        QCOMPARE(column(data->Fisico, "AAO_DATA"), QStringList({"15/02/2025", "31/05/2025"}));
    }

    void initialIntervalClampsTheDay() {
        // Three months before 31 May 2024 would be 31 February, so the day drops to the last one
        // of the month, the 29th in this leap year.
        Clock::SetSource([] { return QDateTime(QDate(2024, 5, 31), QTime(9, 0)); });
        AnalysesManagerData data;
        // The interval is computed while the manager is constructed, so the usual time can be set
        // again at once. Without this line the tests that follow would start from 2024.
        Clock::SetSource([] { return QDateTime(QDate(2025, 5, 15), QTime(10, 0)); });
        QCOMPARE(data.DateFrom().date(), QDate(2024, 2, 29));
        QCOMPARE(data.DateTo().date(), QDate(2024, 5, 31));
    }

    // ChangeInterval reports whether the bounds changed. Open queries are read again when the
    // dates differ, and closed ones just receive the new parameters.
    void changingTheIntervalRerunsOpenQueries() {
        auto data = openFor(7);
        selectEquipment(*data, "S100");
        FetchCounter croma(data->Croma);
        FetchCounter fisico(data->Fisico);
        FetchCounter chart(data->gCromato);
        const QDateTime from(QDate(1800, 1, 1), QTime(0, 0));
        const QDateTime to(QDate(2800, 12, 31), QTime(0, 0));
        QVERIFY(data->ChangeInterval(from, to));
        QCOMPARE(croma.refreshes, 1);
        QCOMPARE(fisico.refreshes, 1);
        QCOMPARE(chart.total(), 0);  // closed queries stay closed
        QCOMPARE(data->IntervalText(), QString("Amostras de todas as datas"));
        // All four results of S100 now appear in test date order, from 14 February to 1 June,
        // though they were inserted in another order.
        QCOMPARE(column(data->Croma, "AAN_RELATORIO"),
                 QStringList({"C-BEFORE", "C-FROM", "C-TO", "C-AFTER"}));
        QCOMPARE(data->xlsFisico->Param("de"), QVariant(QDate(1800, 1, 1)));

        // The same bounds again re-run nothing.
        QVERIFY(!data->ChangeInterval(from, to));
        QCOMPARE(croma.refreshes, 1);
        // Bounds differing only in time of day are taken; the dates bound stay, so the rows too.
        QVERIFY(data->ChangeInterval(from.addSecs(1), to));
        // The new time of day is kept in DateFrom, but both timestamps fall on 1 January 1800, so
        // the refresh count remains 1.
        QCOMPARE(data->DateFrom(), from.addSecs(1));
        QCOMPARE(croma.refreshes, 1);
        // Re-applying the interval in force re-runs nothing; a closed query opens on it later.
        data->ApplyDateFilter();
        QCOMPARE(croma.refreshes, 1);
        data->gCromato->Open();
        // The chart query opens on the wide interval set while it was closed, hence four rows and
        // not the two of the initial interval.
        QCOMPARE(data->gCromato->RecordCount(), 4);

        // An end before the start lists nothing and fails nowhere.
        QVERIFY(data->ChangeInterval(to, from));
        QCOMPARE(data->Croma->RecordCount(), 0);
        QCOMPARE(data->IntervalText(),
                 QString("Amostras compreendidas entre: 31/12/2800 e 01/01/1800"));
    }

    // What another connection (another workstation on a shared database) stores after the
    // manager opened shows up when it reads again: a new equipment and a new result of the
    // selected one, on the same current equipment.
    void reloadShowsWhatAnotherConnectionStored() {
        auto data = openFor(7);
        selectEquipment(*data, "S100");
        QCOMPARE(setOf(column(data->Croma, "AAN_RELATORIO")), QSet<QString>({"C-FROM", "C-TO"}));
        {
            // A connection of its own to the same file, in a block that ends before the manager
            // reads again. Its statements do not pass through the manager, so nothing tells the
            // manager about them.
            DatabaseConnection other(QStringLiteral("other-workstation"),
                                     QStringLiteral("firebird-2.5"));
            other.SetDatabase(m_dir->file("Data/qn.fdb"));
            other.SetUser(QStringLiteral("SYSDBA"));
            other.SetPassword(InstallSettings::DefaultDatabasePassword());
            other.ExecuteDirect(
                kEquipment.arg("'S300', 1, 'S300', 7, NULL, NULL, NULL, 1, '75', 13.8, 0.22, 0, "
                               "NULL, 'A', 'kVA', NULL"));
            other.ExecuteDirect(
                "insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, "
                "aan_hidrogenio, aan_oxigenio, aan_nitrogenio, aan_metano, aan_monoxido, "
                "aan_dioxido, aan_etileno, aan_etano, aan_acetileno, aan_criticidade) values "
                "(101, 'C-OTHER', '2025-03-01', '2025-03-01', 1, 2, 3, 4, 5, 6, 7, 8, 9, 1)");
            other.Disconnect();
        }
        // The rows already fetched stay as they are until Reload, so the new equipment must not be
        // found yet.
        QVERIFY(!data->IBrwSrc->Locate("AAA_SERIE", "S300", false));
        data->Reload();
        QVERIFY(data->IBrwSrc->Locate("AAA_SERIE", "S300", false));
        // Finding S300 made it the current equipment, so S100 has to be selected again before its
        // results are compared.
        selectEquipment(*data, "S100");
        QCOMPARE(setOf(column(data->Croma, "AAN_RELATORIO")),
                 QSet<QString>({"C-FROM", "C-TO", "C-OTHER"}));
        // The manager goes first, so none of its queries is open on these rows while they are
        // deleted. The deletes restore the shared data: other tests expect client 7 to have S100
        // and S200 alone, and S100 to have two results in the interval.
        data.reset();
        exec("delete from aan where aan_relatorio = 'C-OTHER'");
        exec("delete from aaa where aaa_serie = 'S300'");
    }

    void chartAndExportQueries() {
        auto data = openFor(7);
        selectEquipment(*data, "S100");
        data->gCromato->Open();
        QCOMPARE(data->gCromato->RecordCount(), 2);
        // The chart scales some gases to fit one axis: the stored 21500 of oxygen comes back as
        // 21.5, divided by 1000, and the 250 of carbon monoxide as 2.5, divided by 100.
        QCOMPARE(data->gCromato->FieldByName("AAN_OXIGENIO")->AsFloat(), 21.5);
        QCOMPARE(data->gCromato->FieldByName("AAN_MONOXIDO")->AsFloat(), 2.5);
        QVERIFY(data->gCromato->FieldByName("AAN_DIOXIDO")->ReadOnly());

        // The export queries cover every equipment of the active client in the interval; S800
        // is another client's.
        data->ApplyDateFilter();
        data->xlsCroma->Open();
        QStringList series = column(data->xlsCroma, "AAA_SERIE");
        // Each result repeats the serial of its equipment. Removing duplicates keeps the first
        // occurrence, so the comparison also shows that S100 comes before S200.
        series.removeDuplicates();
        QCOMPARE(series, QStringList({"S100", "S200"}));
        QCOMPARE(data->xlsCroma->FieldByName("AAA_TAG")->Index(), 3);
        data->xlsFisico->Open();
        QVERIFY(data->xlsFisico->Locate("AAO_RELATORIO", "F-FROM", false));
        // The sample number is read under the name with the suffix _1. 102 is the second sample of
        // S100, the one its physico-chemical results hang on.
        QCOMPARE(data->xlsFisico->FieldByName("AAC_AMOSTRA_1")->AsInteger(), 102);
        QCOMPARE(data->xlsFisico->FieldByName("AAA_TAG")->AsString(), QString("T-01"));
        QCOMPARE(data->xlsFisico->FieldByName("AAA_TAG")->DisplayLabel(), QString("Série Cliente"));
        QCOMPARE(data->xlsFisico->FieldByName("AAO_CRITICIDADE_DESC")->AsString(),
                 QString("Rotina"));
    }
};

// Supplies main with an application object and runs the private slots. The moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAnalysesManagerData)
#include "tst_analysesmanagerdata.moc"

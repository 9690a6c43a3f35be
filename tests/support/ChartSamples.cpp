/*
 * Writes a fixed set of clients, equipment, samples and results into the local tables, and opens
 * the analyses manager's data on one piece of equipment. Each helper builds one insert statement
 * and runs it through `services`, which must already have its database open. Lookup rows and
 * clients are inserted first, then equipment, then results; croma() and fisico() each add their
 * own sample row before the result. The values for "123" are also listed in the header, so both
 * have to change together.
 */
#include "support/ChartSamples.h"

#include "app/AppServices.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"

#include <QString>

namespace {

void exec(const QString& sql) {
    services->RunSql(0, sql, true);
}

// Tag, maker, year and substation are inserted as raw SQL, so the caller writes the quotes: "'T1'"
// stores T1, "''" an empty text and "NULL" no value. Serie and category are quoted by the
// statement itself and are passed bare.
void equipment(const QString& serie, int client, const QString& tag, const QString& maker,
               const QString& year, const QString& substation,
               const QString& category = QStringLiteral("A")) {
    exec(QStringLiteral("insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_subest, "
                        "aaa_fabricante, aaa_fabricacao, aad_fluido, aaa_potencia, aaa_tensaop, "
                        "aaa_tensaos, aaa_vol, aaa_data, aal_cat, aaa_unidpot, aaa_tag) values "
                        "('%1', 1, 'Transformador %1', %2, %6, %4, %5, 1, '500', 13.8, 0.38, "
                        "1234.5, '2024-01-02', '%7', 'kVA', %3)")
             .arg(serie)
             .arg(client)
             .arg(tag, maker, year, substation, category));
}

// The client is copied from the equipment row, so equipment() must have run for this serie;
// otherwise the subquery finds nothing and yields null. Both date columns get the same date.
void sample(int number, const QString& serie, int kind, const QString& date) {
    exec(QStringLiteral("insert into aac (aac_amostra, aaa_serie, aac_tipo, aac_data, "
                        "aac_amostragem, aae_cli) values (%1, '%2', %3, '%4', '%4', (select "
                        "aae_cli from aaa where aaa_serie = '%2'))")
             .arg(number)
             .arg(serie)
             .arg(kind)
             .arg(date));
}

// The test date, then H2, O2, N2, CH4, CO, CO2, C2H4, C2H6, C2H2.
void croma(int number, const QString& serie, const QString& date, const QString& gases) {
    // Kind 1 marks a chromatography sample. The result below refers to it by number.
    sample(number, serie, 1, date);
    // `gases` replaces a single placeholder and must hold exactly nine comma-separated values in
    // the order of the columns. The report name comes from the number: sample 3 gets "C-3".
    exec(QStringLiteral("insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, "
                        "aan_hidrogenio, aan_oxigenio, aan_nitrogenio, aan_metano, aan_monoxido, "
                        "aan_dioxido, aan_etileno, aan_etano, aan_acetileno, aan_criticidade, "
                        "aat_id) values (%1, 'C-%1', '%2', '%2', %3, 1, 1)")
             .arg(number)
             .arg(date, gases));
}

// The test date, then density, water, rigidity NBR-6869, rigidity NBR IEC-60156, acidity,
// interfacial tension.
void fisico(int number, const QString& serie, const QString& date, const QString& values) {
    // Kind 2 marks a physico-chemical sample; both kinds share one number sequence in aac.
    sample(number, serie, 2, date);
    // `values` supplies six columns; the colour, power factor and the other columns after them are
    // the same for every result.
    exec(QStringLiteral("insert into aao (aac_amostra, aao_relatorio, aao_data, aao_dtensaio, "
                        "aao_densidade, aao_teoragua, aao_rigidez1, aao_rigidez2, aao_acidez, "
                        "aao_tensaointerfacial, aao_cor, aao_fatorpotencia, aao_teorpcb, "
                        "aao_tensaolida, aao_criticidade, aat_id) values "
                        "(%1, 'F-%1', '%2', '%2', %3, 1.5, 0.35, 0, 30, 1, 1)")
             .arg(number)
             .arg(date, values));
}

}  // namespace

// Sample numbers are used once across both kinds, so a new result needs a number not yet taken.
// The lookup rows come first because the equipment and the results carry their keys.
void QnTest::FillChartSamples() {
    exec("insert into aab values (1, 'Transformador')");
    exec("insert into aad values (1, 'Óleo Mineral')");
    exec("insert into aal values ('A')");
    exec("insert into aae values (7, 'Companhia Sete', '12345678000199', 'TAG')");
    exec("insert into aae values (8, 'Companhia Oito', '98765432000110', NULL)");
    exec("insert into aae values (9, 'Companhia Nove', '98765432000111', '')");
    exec("insert into aat values (1, 'Fulano de Tal', 'CRQ-123')");
    equipment("123", 7, "'T1'", "'ACME'", "1998", "'Sul'");
    equipment("124", 7, "NULL", "'ACME'", "1998", "'Sul'");
    equipment("125", 8, "'T1'", "'ACME'", "1998", "'Sul'");
    equipment("126", 7, "NULL", "NULL", "NULL", "NULL");
    equipment("127", 9, "'T1'", "''", "2001", "''");

    // Neither insertion order nor number order matches date order: the rows go in as 3, 1, 2,
    // while by date they are 2, 1, 3. A chart that forgets to sort by date therefore shows wrong
    // values.
    croma(3, "123", "2025-04-05", "30, 25000, 50000, 13, 300, 2000, 14, 15, 16");
    croma(1, "123", "2025-03-10", "10, 20000, 40000, 11, 250, 1500, 12, 5, 1");
    croma(2, "123", "2025-02-20", "20, 21000, 45000, 12, 100, 1800, 13, 6, 2");
    // Lies before the interval, and its values of 99 and the like stand out if it appears in a
    // chart.
    croma(4, "123", "2024-01-01", "99, 99000, 99000, 99, 990, 9900, 99, 99, 99");
    fisico(13, "123", "2025-04-05", "0.88, 20, 60, 70, 0.025, 40");
    fisico(11, "123", "2025-03-10", "0.86, 10, 40, 50, 0.01, 30");
    fisico(12, "123", "2025-02-20", "0.87, 15, 50, 60, 0.3, 35");
    // Two results on one date, one all ones and the other all twos, so a value tells which of them
    // was used.
    croma(21, "124", "2025-03-01", "1, 1, 1, 1, 1, 1, 1, 1, 1");
    croma(22, "124", "2025-03-01", "2, 2, 2, 2, 2, 2, 2, 2, 2");
    fisico(23, "124", "2025-03-01", "0.8, 1, 1, 1, 0.1, 1");
    fisico(24, "124", "2025-03-01", "0.9, 2, 2, 2, 0.2, 2");
    fisico(31, "125", "2025-03-02", "0.85, 12, 45, 55, 0.05, 33");

    // Limits of the physico-chemical form; category B names its acidity in another letter case.
    exec("insert into aal values ('B')");
    exec("insert into aah values ('A', 'RIGIDEZ DIELETRICA', 30)");
    exec("insert into aah values ('A', 'TENSAO INTERFACIAL', 35)");
    exec("insert into aah values ('A', 'ACIDEZ', 0.2)");
    exec("insert into aah values ('A', 'TEOR DE AGUA', 15)");
    exec("insert into aah values ('B', 'acidez', 0.2)");
    equipment("128", 7, "NULL", "'ACME'", "1998", "'Sul'");
    // Only the rigidity values matter here: acidity 0.1, tension 40 and water 1 are within
    // category A's limits. Against the minimum of 30, sample 41 has 0 and 20, both below; sample
    // 42 has 25 below and 50 above.
    fisico(41, "128", "2025-03-01", "0.8, 1, 0, 20, 0.1, 40");
    fisico(42, "128", "2025-03-05", "0.8, 1, 25, 50, 0.1, 40");
    equipment("129", 7, "NULL", "'ACME'", "1998", "'Sul'", "B");
    // Acidity 0.5 is above the 0.2 stored for category B, which shows whether the differently
    // written name is matched.
    fisico(51, "129", "2025-03-01", "0.8, 1, 25, 50, 0.5, 40");
}

// The client is activated before the data object is created and its queries opened. The caller
// owns the result.
std::unique_ptr<AnalysesManagerData> QnTest::OpenManagerData(int client, const QString& serie) {
    services->Info.Activate(client, QStringLiteral("Cliente"), QString());
    auto data = std::make_unique<AnalysesManagerData>();
    data->IBrwSrc->Open();
    // From here on the browse window owns the equipment query's scroll notification.
    data->IBrwSrc->AfterScroll = nullptr;
    // The chart query is opened and the interval applied before the equipment is located, so the
    // cursor is moved last and stays on the requested row.
    data->gCromato->Open();
    data->ApplyDateFilter();
    if (!data->IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serie, false)) {
        // Returning here also destroys the data object that was opened above.
        return nullptr;
    }
    return data;
}

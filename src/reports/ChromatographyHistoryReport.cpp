/*
 * Builds the chromatography history as a HistoryReport. The constructor lays out the equipment
 * block, the result columns and the chart slot in the summary band, while the base class is handed
 * the queries and the title. Two columns, SUBTOTAL and TOTAL, are computed here: before each
 * detail line prints, DetailBand1BeforePrint sums the current row of Results and writes both
 * captions. The static sums read only the query they are given, so they also work without a
 * report.
 */
#include "reports/ChromatographyHistoryReport.h"

#include "platform/DisplayFormat.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "reports/HistoryReportChart.h"

namespace {
// Stored values, decimals included; a missing value counts as 0.
double sumOf(const Query& croma, std::initializer_list<const char*> fields) {
    double sum = 0;
    for (const char* name : fields) {
        const Field* field = croma.FindField(QString::fromLatin1(name));
        // The checks run in this order because FindField may give null and an empty query has no
        // row to read. Rounding is left to the caller: three gases of 0.4 add up to 1.2 and show
        // as 1, though each rounded alone would give 0.
        if (field != nullptr && !croma.IsEmpty() && !field->IsNull()) {
            sum += field->AsFloat();
        }
    }
    return sum;
}
}  // namespace

ChromatographyHistoryReport::ChromatographyHistoryReport(Query* equipment, Query* croma,
                                                         Query* chart)
    : HistoryReport(equipment, croma, QStringLiteral("Histórico Cromatográfico"), "AAN"),
      gCromato(chart) {
    qrPagina->Rect.moveTop(4.5);
    AddEquipmentBlock({{25.9, 0.0, 110.1, "Cliente", "AAE_RAZAO"},
                       {25.9, 109.8, 52.9, "Equipamento", "AAB_DESCRI"},
                       {25.9, 162.5, 52.9, "Número de Série", "AAA_SERIE"},
                       {25.9, 215.1, 44.2, "Tipo", "AAD_DESCRI"},
                       {35.5, 0.0, 59.5, "Subestação", "AAA_SUBEST"},
                       {35.5, 59.3, 51.6, "Fabricante", "AAA_FABRICANTE"},
                       {35.5, 110.6, 11.9, "Ano", "AAA_FABRICACAO"},
                       {35.5, 122.2, 45.8, QString(), "AAA_TAG"},
                       {35.5, 167.7, 32.0, QString(), "AAA_POTENCIA"},
                       {35.5, 199.5, 27.8, "Tensão (kV)", "AAA_TENSAOP"},
                       {35.5, 227.0, 32.3, "Volume (L)", "AAA_VOL"}});
    const Qt::Alignment right = Qt::AlignRight;
    // The six combustible gases stand left of Subtotal, and the three other gases between it and
    // Total, so each sum covers what is printed to its left. The names SUBTOTAL and TOTAL must
    // stay in step with the elements qrSUBTOTAL and qrTOTAL that DetailBand1BeforePrint looks up.
    AddColumns({
        {"Criticidade", 0.0, 19.8, "AAN_CRITICIDADE_DESC", Qt::AlignLeft, 4.0, 16.1},
        {"Ensaio", 20.6, 17.2, "AAN_DTENSAIO"},
        {"Relatório", 38.6, 17.2, "AAN_RELATORIO"},
        {"Monóxido", 56.6, 15.6, "AAN_MONOXIDO", right},
        {"Hidrogênio", 73.0, 15.6, "AAN_HIDROGENIO", right},
        {"Metano", 89.2, 15.6, "AAN_METANO", right},
        {"Etileno", 105.3, 15.6, "AAN_ETILENO", right},
        {"Etano", 121.4, 15.6, "AAN_ETANO", right},
        {"Acetileno", 138.1, 15.6, "AAN_ACETILENO", right},
        {"Subtotal", 154.8, 19.1, "SUBTOTAL", right, -1, -1, true, true},
        {"Dióxido", 174.4, 21.2, "AAN_DIOXIDO", right},
        {" Nitrogênio", 196.1, 21.2, "AAN_NITROGENIO", right},
        {" Oxigênio", 218.0, 21.2, "AAN_OXIGENIO", right},
        {"Total", 240.2, 19.1, "TOTAL", right, -1, -1, true, true},
    });
    SummaryBand1->Height = 68.0;
    AddChartSlot(2.9, QStringLiteral(" Evolução Cromatográfica"), 7.4,
                 QStringLiteral("Evolução Cromatográfica"), HistoryReportChart::CromatoPage(),
                 chart);
}

double ChromatographyHistoryReport::CombustibleSum(const Query& croma) {
    return sumOf(croma, {"AAN_HIDROGENIO", "AAN_MONOXIDO", "AAN_METANO", "AAN_ETILENO", "AAN_ETANO",
                         "AAN_ACETILENO"});
}

// Builds on CombustibleSum, so a gas added there enters the total as well and must not be listed
// here again.
double ChromatographyHistoryReport::DissolvedSum(const Query& croma) {
    return CombustibleSum(croma) + sumOf(croma, {"AAN_DIOXIDO", "AAN_NITROGENIO", "AAN_OXIGENIO"});
}

void ChromatographyHistoryReport::DetailBand1BeforePrint(ReportBand& band, bool& print) {
    // The base handler goes first, so the two captions set below are the last word on these cells;
    // its decision in print is kept.
    HistoryReport::DetailBand1BeforePrint(band, print);
    Element(QStringLiteral("qrSUBTOTAL"))->Caption =
        DisplayFormat::FormatFloat(QStringLiteral(",0"), CombustibleSum(*Results));
    Element(QStringLiteral("qrTOTAL"))->Caption =
        DisplayFormat::FormatFloat(QStringLiteral(",0"), DissolvedSum(*Results));
}

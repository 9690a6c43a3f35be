/*
 * Fills the history report base with the oil test's content: equipment cells, twelve value
 * columns, three footnote marks, the footnotes and a bar chart. Everything happens in the
 * constructor, and the order matters: the heading style is chosen before the columns are added,
 * and the marks come after the columns they refer to. The same query feeds both the lines and the
 * chart.
 */
#include "reports/OilTestHistoryReport.h"

#include "reports/HistoryReportChart.h"

namespace {
const QString kFootnotes = QStringLiteral(
    "(1) Resultado obtido pelo método colorimétrico, baseado em uma escala comparativa padrão "
    "(0,5 até 8,0). Serve de referência para a verificação do grau de deterioração do óleo.\n"
    "(2) Utilizado para identificar o tipo de óleo (óleo de base parafínica: máx. 0,860; óleo de "
    "base naftênica: entre 0,861 a 0,900).\n"
    "(3) Conforme a NBR-8371, considera-se óleo não contaminado, valores inferiores a 50 mg/kg.");
}  // namespace

OilTestHistoryReport::OilTestHistoryReport(Query* equipment, Query* fisico)
    : HistoryReport(equipment, fisico, QStringLiteral("Histórico Físico-Químico"), "AAO") {
    // moveTop shifts the whole rectangle; setTop would keep the bottom edge and change the height.
    qrPagina->Rect.moveTop(4.8);
    // Each cell starts with top, left and width. Both rows end at the right edge of the band:
    // 213.8 + 45.5 and 228.6 + 30.7 are both 259.3, so widening one cell means taking the room
    // from another.
    AddEquipmentBlock({{25.9, 0.0, 117.5, "Cliente", "AAE_RAZAO"},
                       {25.9, 117.2, 48.2, "Equipamento", "AAB_DESCRI"},
                       {25.9, 165.1, 48.9, "Número de Série", "AAA_SERIE"},
                       {25.9, 213.8, 45.5, "Tipo", "AAD_DESCRI"},
                       {35.5, 0.0, 63.2, "Subestação", "AAA_SUBEST"},
                       {35.5, 63.0, 49.5, "Fabricante", "AAA_FABRICANTE"},
                       {35.5, 112.2, 11.9, "Ano", "AAA_FABRICACAO"},
                       {35.5, 123.8, 47.9, QString(), "AAA_TAG"},
                       {35.5, 171.4, 29.9, QString(), "AAA_POTENCIA"},
                       {35.5, 201.1, 27.8, "Tensão (kV)", "AAA_TENSAOP"},
                       {35.5, 228.6, 30.7, "Volume (L)", "AAA_VOL"}});
    const Qt::Alignment right = Qt::AlignRight;
    // Left-aligned headings leave the free room at their right end, where the marks go. AddColumns
    // reads the flag, so setting it later would have no effect.
    HeadingsFollowValues = false;
    AddColumns({
        {"Criticidade", 0.0, 19.8, "AAO_CRITICIDADE_DESC", Qt::AlignLeft, 4.0, 16.1},
        {"Ensaio", 20.6, 17.2, "AAO_DTENSAIO"},
        {"Relatório", 38.6, 17.2, "AAO_RELATORIO"},
        {"Cor", 56.6, 11.4, "AAO_COR", right},
        {"Densidade a 20/4 ºC", 68.5, 30.7, "AAO_DENSIDADE", right},
        {"F. Potência a 100 ºC", 100.0, 27.3, "AAO_FATORPOTENCIA", right},
        {"Ind. Neutralização", 128.3, 23.8, "AAO_ACIDEZ", right},
        {"NBR-6869", 152.9, 14.3, "AAO_RIGIDEZ1", right},
        {"NBR IEC-60156", 168.0, 20.1, "AAO_RIGIDEZ2", right},
        {"Tensão Interfacial, a 25 ºC", 188.6, 34.1, "AAO_TENSAOINTERFACIAL", right},
        {"Teor de Água", 223.6, 17.7, "AAO_TEORAGUA", right},
        {"Teor de PCB", 242.1, 16.9, "AAO_TEORPCB", right},
    });
    // The numbers must match kFootnotes above. They differ from those of the one-page form, where
    // (1) belongs to the reference values: PCB is (3) here and (4) there.
    AddHeadingMark(QStringLiteral("(1)"), QStringLiteral("AAO_COR"));
    AddHeadingMark(QStringLiteral("(2)"), QStringLiteral("AAO_DENSIDADE"));
    AddHeadingMark(QStringLiteral("(3)"), QStringLiteral("AAO_TEORPCB"));

    // Makes room for the notes above the chart: they end at 1.6 + 9.5 = 11.1, the chart heading
    // starts at 13.5, and the chart frame ends at 18.0 + 60.6 = 78.6.
    SummaryBand1->Height = 78.8;
    ReportElement* notes =
        AddLabel(SummaryBand1, QStringLiteral("qrNotas"), 1.6, 1.6, 256.6, kFootnotes, 7);
    notes->Rect.setHeight(9.5);
    notes->WordWrap = true;
    AddChartSlot(13.5, QStringLiteral(" Evolução Físico-Química"), 18.0,
                 QStringLiteral("Evolução Físico-Química"), HistoryReportChart::FisicoPage(),
                 fisico);
}

/*
 * Lays out the equipment list as a Letter landscape table. One array describes the columns, and a
 * single loop turns each entry into a heading, a rule under it and a data cell in the detail band,
 * so the three stay aligned. Two things fall outside the loop: the power's unit, and the tag
 * heading, whose text is settled only at print time through QRLabel5Print.
 */
#include "reports/EquipmentListReport.h"

#include "platform/Field.h"
#include "platform/Query.h"

namespace {
struct Column {
    const char* heading;
    double left;
    double width;
    const char* field;
    Qt::Alignment alignment;
};
}  // namespace

EquipmentListReport::EquipmentListReport(Query* equipment, const QString& client)
    : IBrwSrc(equipment) {
    PaperSize = QPageSize::Letter;
    Orientation = QPageLayout::Landscape;
    Margins = QMarginsF(10.0, 10.0, 10.0, 10.0);
    DataSet = equipment;
    SetTitle(QStringLiteral("Listagem de Equipamentos"));
    ColumnHeaderBand1 =
        AddBand(ReportBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 4.2);
    DetailBand1->Height = 4.8;
    DetailBand1->Stretch = true;
    qrPagina->Caption = QStringLiteral("Página %1 de %2");
    qrSubtitulo->Caption = client;
    // Without a client name the subtitle is switched off rather than left as an empty line.
    qrSubtitulo->Enabled = !client.isEmpty();

    // Letter landscape is 279.4 mm wide, which leaves 259.4 between the margins; the last column
    // ends at 240.8 + 18.5 = 259.3, so widening a column means taking the room from another. The
    // AAA_TAG heading given here is only a starting text.
    const Column columns[] = {
        {"Série", 0.0, 17.2, "AAA_SERIE", Qt::AlignLeft},
        {"Série", 18.3, 25.9, "AAA_TAG", Qt::AlignLeft},
        {"Equipamento", 44.7, 27.5, "AAB_DESCRI", Qt::AlignLeft},
        {"Fabricante", 72.8, 35.5, "AAA_FABRICANTE", Qt::AlignLeft},
        {"Fabricação", 108.7, 16.7, "AAA_FABRICACAO", Qt::AlignLeft},
        {"Subestação", 126.2, 35.2, "AAA_SUBEST", Qt::AlignLeft},
        {"Fluido", 162.5, 24.1, "AAD_DESCRI", Qt::AlignLeft},
        {"Cat.", 187.9, 6.1, "AAL_CAT", Qt::AlignHCenter},
        {"Potência", 194.7, 25.9, "AAA_POTENCIA", Qt::AlignRight},
        {"Tensão (kV)", 221.5, 18.3, "AAA_TENSAOP", Qt::AlignRight},
        {"Volume (L)", 240.8, 18.5, "AAA_VOL", Qt::AlignRight},
    };
    for (const Column& column : columns) {
        const QString field = QString::fromLatin1(column.field);
        ReportElement* heading =
            AddLabel(ColumnHeaderBand1, QStringLiteral("qrh") + field, column.left, 0, column.width,
                     QString::fromUtf8(column.heading));
        // Top alignment keeps the first lines of a row level when one of its cells wraps.
        heading->Alignment = column.alignment | Qt::AlignTop;
        AddLine(ColumnHeaderBand1, QStringLiteral("qrln") + field, column.left, 4.0, column.width,
                Qt::black);
        // The power's value leaves room for its unit beside it.
        const double width = field == QLatin1String("AAA_POTENCIA") ? 16.1 : column.width;
        AddDataText(DetailBand1, QStringLiteral("qr") + field, column.left, 0.3, width, IBrwSrc,
                    field)
            ->Alignment = column.alignment | Qt::AlignTop;
    }
    // The power's value ends at 194.7 + 16.1 = 210.8, so the unit starts at 211.7 and ends at
    // 220.7, short of the voltage column at 221.5.
    AddDataText(DetailBand1, QStringLiteral("qrAAA_UNIDPOT"), 211.7, 0.3, 9.0, IBrwSrc,
                QStringLiteral("AAA_UNIDPOT"));
    // Found by the name the loop gave it, the prefix qrh plus the field; renaming either breaks
    // this lookup. The handler captures this, so the label must not print once the report is gone.
    QRLabel5 = ColumnHeaderBand1->ElementByName(QStringLiteral("qrhAAA_TAG"));
    QRLabel5->OnPrint = [this](ReportElement&, QString& text, bool&) { QRLabel5Print(text); };
}

void EquipmentListReport::QRLabel5Print(QString& text) {
    qrlTagPrint(IBrwSrc, text);
}

/*
 * Lays out and produces the form of a dissolved gas analysis: a table with the current result in
 * the first column, up to three earlier ones beside it, and two rows of sums. Produce() runs the
 * history query, builds the form, copies the history into labels found by name and prepares the
 * document. The sums are gathered during printing: TitleBand1BeforePrint() sets them to zero, then
 * each gas cell adds its printed text to the sums of its column. Element names such as "_12" or
 * "st1" link these steps, so they must change together.
 */
#include "reports/ChromatographyForm.h"

#include "platform/DisplayFormat.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include <QScopeGuard>

namespace {
constexpr double kRowHeight = 4.2;
constexpr double kColumnWidth = 30.2;
// The current result comes first, then the three earlier ones. The headings in addResultTable()
// repeat these positions and the column width, so they must move together.
constexpr double kColumnLefts[4] = {63.5, 94.7, 126.5, 158.0};
const QColor kBlack(0, 0, 0);

// Places the parts below the table, which ends at 99.7 + 63.5 = 163.2 mm, just above the diagnosis
// at 165.4. Designated initializers must keep the order in which the struct declares its fields.
const ResultFormLayout kLayout{
    .prefix = "AAN",
    .margin = 9.91,
    .highestColoured = 4,
    .diagnosisTop = 165.4,
    .diagnosisBox = QRectF(0, 170.1, 190.2, 16.4),
    .diagnosisText = QRectF(1.9, 170.7, 186.5, 15.9),
    .recommendationTop = 188.9,
    .recommendationBox = QRectF(0, 193.7, 190.2, 16.1),
    .recommendationText = QRectF(1.9, 194.5, 186.5, 14.0),
    .observationBox = QRectF(0, 217.0, 190.2, 16.1),
    .observationText = QRectF(1.9, 217.8, 186.5, 13.2),
    .responsible = QRectF(0, 235.7, 74.3, 4.8),
    .signature = QRectF(0, 240.5, 74.3, 16.4),
    .engineer = QPointF(1.6, 246.1),
    .noteTop = 239.4,
};

QString sqlString(QString text) {
    // A quote inside the text is doubled so that it does not end the literal: D'água becomes
    // 'D''água'. The parameter is a copy because replace() changes it in place.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The integer of a printed ",0" text: its dots removed; anything else counts as 0.
qint64 printedInteger(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty()) {
        return 0;
    }
    bool ok = false;
    // "1.234" gives 1234, while "12,5" or a word fails to convert and adds nothing to a sum.
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}
}  // namespace

ChromatographyForm::ChromatographyForm(Query* equipment, Query* croma)
    : ResultForm(equipment, croma, kLayout) {
    SetTitle(QStringLiteral("Ensaio Cromatográfico"));
    // The header band carries the whole form, not just the title; the signature box ends at 240.5
    // + 16.4 = 256.9 mm, within this height.
    TitleBand1->Height = 259.0;
    addResultTable();
}

void ChromatographyForm::addResultTable() {
    AddLabel(TitleBand1, QStringLiteral("qrhValores"), 0, 95.0, 93.7,
             QStringLiteral(" Valores Obtidos"), 10)
        ->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    AddLine(TitleBand1, QStringLiteral("qrlnValores"), 0, 99.3, 93.7, kCaptionGrey);
    AddLabel(TitleBand1, QStringLiteral("qrhHistorico"), 94.7, 95.0, 95.2,
             QStringLiteral(" Histórico"), 10)
        ->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    AddLine(TitleBand1, QStringLiteral("qrlnHistorico"), 94.7, 99.3, 95.2, kCaptionGrey);
    AddShape(TitleBand1, QStringLiteral("qrsTabela"), QRectF(0, 99.7, 190.2, 63.5), kCaptionGrey);

    // FillHistory() finds the last three headings by their names and puts the dates of the earlier
    // results there. A column without a result keeps "Inexistente".
    const struct {
        const char* name;
        double left;
        double width;
        const char* caption;
    } headings[] = {{"qrhGas", 1.6, 41.5, "Gás"},
                    {"qrhMetodo", 43.9, 18.8, "Método"},
                    {"qrhResultados", 63.5, 30.2, "Resultados (ppm)"},
                    {"_10", 94.7, 30.2, "Inexistente"},
                    {"_20", 126.5, 30.2, "Inexistente"},
                    {"_30", 158.0, 30.2, "Inexistente"}};
    for (const auto& heading : headings) {
        ReportElement* label =
            AddSectionHeading(TitleBand1, QString::fromLatin1(heading.name), 101.1,
                              QString::fromUtf8(heading.caption), heading.left, heading.width);
        label->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        // Drawn at the heading's lower edge: 101.1 + 4.8 = 105.9.
        AddLine(TitleBand1, QStringLiteral("qrln") + label->Name, heading.left, 105.9,
                heading.width, kCaptionGrey);
    }

    // The number after the name is the gas's column position in HistorySql(), where 0 is the date;
    // a wrong one would show another gas's history in the row. The first flag marks the
    // combustible gases, which count in both sums; the last one underlines the values just above a
    // total.
    const Gas gases[] = {
        {106.9, " Monóxido de Carbono (CO)", 5, "AAN_MONOXIDO", true, "", false},
        {111.4, " Hidrogênio (H2)", 1, "AAN_HIDROGENIO", true, "", false},
        {115.9, " Metano (CH4)", 4, "AAN_METANO", true, "NBR 7070", false},
        {120.4, " Etileno (C2H4)", 7, "AAN_ETILENO", true, "", false},
        {124.9, " Etano (C2H6)", 8, "AAN_ETANO", true, "", false},
        {129.4, " Acetileno (C2H2)", 9, "AAN_ACETILENO", true, "", true},
        {142.3, " Oxigênio (O2)", 2, "AAN_OXIGENIO", false, "", false},
        {146.8, " Nitrogênio (N2)", 3, "AAN_NITROGENIO", false, "", false},
        {151.6, " Dióxido de Carbono (CO2)", 6, "AAN_DIOXIDO", false, "NBR 7274", true},
    };
    for (const Gas& gas : gases) {
        addGasRow(gas);
    }
    // The sums print last, when every value cell has added itself.
    addTotalRow(134.7, QStringLiteral("Total dos gases combustíveis"), 18.8, 43.9,
                QStringLiteral("st"));
    addTotalRow(156.9, QStringLiteral("Total dos gases dissolvidos"), 21.4, 41.3,
                QStringLiteral("t"));
}

void ChromatographyForm::addGasRow(const Gas& gas) {
    ReportElement* name = AddLabel(TitleBand1, QStringLiteral("qrGas%1").arg(gas.index), 1.6,
                                   gas.top, 41.5, QString::fromUtf8(gas.name));
    name->Rect.setHeight(kRowHeight);
    // An empty method gets no label, so the standard's name appears in only one row of its group.
    if (*gas.method != '\0') {
        AddLabel(TitleBand1, QStringLiteral("qrMetodo%1").arg(gas.index), 43.9, gas.top, 18.8,
                 QString::fromLatin1(gas.method))
            ->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    }
    // The flag is copied into the handler because the gas table is a local array that is gone when
    // the cells print. The handler also keeps `this`, so the form must live until it has been
    // prepared.
    const auto handler = [this, combustible = gas.combustible](ReportElement& cell, QString& text,
                                                               bool&) {
        if (combustible) {
            SubTotalPrint(cell, text);
        } else {
            TotalPrint(cell, text);
        }
    };
    // Column 1 reads its field from the results; the others are plain labels that FillHistory()
    // fills. Column 2 of the gas numbered 5 is named "_15", and its "0" stays when there is no
    // earlier result.
    for (int column = 1; column <= 4; ++column) {
        const double left = kColumnLefts[column - 1];
        ReportElement* cell =
            column == 1
                ? AddDataText(TitleBand1, QStringLiteral("qr") + QString::fromLatin1(gas.field),
                              left, gas.top, kColumnWidth, Results, QString::fromLatin1(gas.field))
                : AddLabel(TitleBand1, QStringLiteral("_%1%2").arg(column - 1).arg(gas.index), left,
                           gas.top, kColumnWidth, QStringLiteral("0"));
        cell->Rect.setHeight(kRowHeight);
        cell->Alignment = Qt::AlignRight | Qt::AlignTop;
        // Tells the print handler which column's sums to add to.
        cell->Tag = column;
        cell->OnPrint = handler;
        if (gas.underlined) {
            AddLine(TitleBand1, cell->Name + QStringLiteral("_ln"), left, gas.top + kRowHeight,
                    kColumnWidth, kBlack);
        }
    }
}

void ChromatographyForm::addTotalRow(double top, const QString& caption, double left, double width,
                                     const QString& prefix) {
    // The prefix names the whole row: "st" gives the caption qrlst and the sums st1 to st4, which
    // addToCell() looks up.
    ReportElement* label =
        AddLabel(TitleBand1, QStringLiteral("qrl") + prefix, left, top, width, caption);
    label->Rect.setHeight(kRowHeight);
    label->Alignment = Qt::AlignRight | Qt::AlignTop;
    label->Color = kTotalBackground;
    for (int column = 1; column <= 4; ++column) {
        ReportElement* sum =
            AddLabel(TitleBand1, prefix + QString::number(column), kColumnLefts[column - 1], top,
                     kColumnWidth, QStringLiteral("0"));
        sum->Rect.setHeight(kRowHeight);
        sum->Alignment = Qt::AlignRight | Qt::AlignTop;
        sum->Color = kTotalBackground;
    }
}

// Joins two sources of earlier results for the same serial number and client. The first leaves out
// the sample being printed and anything dated after it. Both halves list the gases in the same
// order, because a UNION matches columns by position and FillHistory() reads them by position too.
// Ordering by column 1, the date, descending puts the newest results first.
QString ChromatographyForm::HistorySql(const QString& serie, int amostra, const QDate& issued,
                                       int cliente) {
    return QStringLiteral(
               "SELECT aan_data, aan_hidrogenio, aan_oxigenio, aan_nitrogenio, aan_metano, "
               "aan_monoxido, aan_dioxido, aan_etileno, aan_etano, aan_acetileno FROM aan a join "
               "aac b on b.aac_amostra = a.aac_amostra and b.aaa_serie = ") +
           sqlString(serie) + QStringLiteral(" and b.aae_cli = ") + QString::number(cliente) +
           QStringLiteral(" ") + QStringLiteral("where a.aac_amostra <> ") +
           QString::number(amostra) + QStringLiteral(" ") + QStringLiteral("and a.aan_data <= ") +
           sqlString(DisplayFormat::FormatDate(QStringLiteral("yyyy-mm-dd"), issued)) +
           QStringLiteral(" ") + QStringLiteral("UNION ") +
           QStringLiteral("SELECT first 3 aas_data, aas_hidrogenio, aas_oxigenio, ") +
           QStringLiteral("aas_nitrogenio, aas_metano, aas_monoxido, aas_dioxido, ") +
           QStringLiteral("aas_etileno, aas_etano, aas_acetileno ") + QStringLiteral("FROM aas ") +
           QStringLiteral("where aaa_serie = ") + sqlString(serie) + QStringLiteral(" ") +
           QStringLiteral("and aae_cli = ") + QString::number(cliente) + QStringLiteral(" ") +
           QStringLiteral("order by 1 desc");
}

void ChromatographyForm::FillHistory(Query& cromaHisto) {
    cromaHisto.First();
    // Takes the first three rows at most, which are the newest; fewer rows leave the remaining
    // columns as they were built.
    for (int r = 1; r <= 3 && !cromaHisto.Eof(); ++r, cromaHisto.Next()) {
        // Row 1 goes to heading "_10", row 2 to "_20" and row 3 to "_30".
        Element(QStringLiteral("_%1").arg(r * 10))->Caption =
            DisplayFormat::FormatDate(QStringLiteral("dd/mm/yyyy"), cromaHisto.valueAt(0).toDate());
        // Field 0 is the date, so `i` is also the gas number: field 4 of row 2 goes to label
        // "_24".
        for (int i = 1; i <= 9 && i < cromaHisto.FieldCount(); ++i) {
            // The same format as the sums use, so that printedInteger() can read the text back.
            Element(QStringLiteral("_%1%2").arg(r).arg(i))->Caption =
                DisplayFormat::FormatFloat(QStringLiteral(",0"), cromaHisto.valueAt(i).toDouble());
        }
    }
}

// `croma` must stand on the sample to print, since its serial number, sample number and date
// select the history.
ReportDocument ChromatographyForm::Produce(Query* equipment, Query* croma, Query& cromaHisto) {
    const int recNo = croma->RecNo();
    // Runs on every way out, exceptions included, so the caller finds `croma` on its old row and
    // the history query closed. Being declared before the form, it runs after the form has been
    // destroyed.
    const auto restore = qScopeGuard([&] {
        cromaHisto.Close();
        croma->SetRecNo(recNo);
    });
    cromaHisto.SetSQL(HistorySql(croma->FieldByName(QStringLiteral("AAA_SERIE"))->AsString(),
                                 croma->FieldByName(QStringLiteral("AAC_AMOSTRA"))->AsInteger(),
                                 croma->FieldByName(QStringLiteral("AAN_DATA"))->AsDate(),
                                 equipment->FieldByName(QStringLiteral("AAE_CLI"))->AsInteger()));
    cromaHisto.Open();
    ChromatographyForm report(equipment, croma);
    // Must come before Prepare(), because the history cells are added to the sums as they print.
    report.FillHistory(cromaHisto);
    return report.Prepare();
}

void ChromatographyForm::TitleBand1BeforePrint(ReportBand& band, bool& print) {
    // The sums are then reset each time the band is about to print; otherwise a second pass would
    // add to the totals of the first.
    ResultForm::TitleBand1BeforePrint(band, print);
    for (int column = 1; column <= 4; ++column) {
        Element(QStringLiteral("st%1").arg(column))->Caption = QStringLiteral("0");
        Element(QStringLiteral("t%1").arg(column))->Caption = QStringLiteral("0");
    }
}

// The sum's caption is also its storage: "1.200" plus a printed "350" becomes "1.550". Adding the
// printed integers rather than the stored values makes each total agree with the figures above it,
// even where those were rounded.
void ChromatographyForm::addToCell(const QString& name, const QString& printed) {
    ReportElement* sum = Element(name);
    sum->Caption = DisplayFormat::FormatFloat(
        QStringLiteral(",0"), double(printedInteger(printed) + printedInteger(sum->Caption)));
}

// A combustible gas counts twice: 100 in column 1 goes to both "st1" and "t1", while oxygen goes
// to "t1" alone. The cell's own text is left unchanged.
void ChromatographyForm::SubTotalPrint(ReportElement& cell, QString& text) {
    addToCell(QStringLiteral("st%1").arg(cell.Tag), text);
    TotalPrint(cell, text);
}

void ChromatographyForm::TotalPrint(ReportElement& cell, QString& text) {
    addToCell(QStringLiteral("t%1").arg(cell.Tag), text);
}

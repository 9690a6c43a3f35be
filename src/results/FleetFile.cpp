/*
 * Exports the fleet list in two forms, a CSV for programs and a formatted spreadsheet for people.
 * WriteCsv puts CsvHeader before one CsvLine per row and writes the text in one go. WriteXlsx
 * works from the table in sheetColumns, where each entry pairs a heading with a function that
 * reads its value from a row. The two column sets are kept separately, so a new field has to be
 * added to each. In both, a NaN stands for a number that is missing and leaves its place empty.
 */
#include "results/FleetFile.h"

#include "platform/AppError.h"
#include "platform/WholeFile.h"
#include "platform/XlsxWriter.h"
#include "results/Criticality.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

// The names must stay in step with CsvLine, which writes by position: 17 fixed fields, then a
// value and a change for each key gas in FleetKeyGases order.
const QString FleetFile::CsvHeader = QStringLiteral(
    "serie,tag,subestacao,condicao,motivo,ultima_cromatografia,criticidade_cromatografia,"
    "ieee_status,duval1,maior_taxa,ultimo_fisico_quimico,criticidade_fisico_quimico,"
    "fora_do_especificado,proxima_coleta,situacao,proxima_cromatografia,proximo_fisico_quimico,"
    "h2,h2_delta,ch4,ch4_delta,c2h2,c2h2_delta,c2h4,c2h4_delta,c2h6,c2h6_delta,co,co_delta,tdcg,"
    "tdcg_delta");

namespace {
QString isoDate(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// A number as programs read it ("12.5"); empty when there is none.
QString plainNumber(double value) {
    // The C locale gives a decimal point whatever the user's settings, and 'f' rules out
    // exponents. FloatingPointShortest writes only the digits needed to read the same double back,
    // so 12.5 stays "12.5".
    return std::isnan(value) ? QString()
                             : QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

// A row without key gases answers NaN, which plainNumber turns into an empty field and
// numberOrNothing into a null variant.
double keyGas(const FleetRow& row, int gas) {
    return row.KeyGases ? row.KeyGases->Values.at(gas) : std::nan("");
}
}  // namespace

// Quotes a field only when it holds a comma, a quote or a line break, any of which would otherwise
// be taken as CSV structure. Text such as 5" pipe, old becomes "5"" pipe, old".
QString FleetFile::csvField(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
        return value;
    }
    QString quoted = value;
    // Inner quotes are doubled before the outer pair is added; the other way round the enclosing
    // quotes would be doubled too.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString FleetFile::CsvLine(const FleetRow& row) {
    // Missing results give empty strings instead of being skipped, so later fields do not shift
    // under the wrong heading. The condition goes out as its number and the situation as its code.
    QStringList fields{
        row.Serial,
        row.Tag,
        row.SubStation,
        QString::number(row.Assessment.Condition),
        row.Assessment.ReasonText(),
        row.Gases ? isoDate(row.Gases->Sampling) : QString(),
        row.GasCriticalityText(),
        row.IeeeText(),
        row.Duval1,
        row.MaxRate,
        row.Oil ? isoDate(row.Oil->Sampling) : QString(),
        row.OilCriticalityText(),
        row.Oil ? row.Oil->Outside.join(QStringLiteral("; ")) : QString(),
        isoDate(row.Assessment.NextDue),
        row.Assessment.SituationCode(),
        isoDate(row.Assessment.NextGasDue),
        isoDate(row.Assessment.NextOilDue),
    };
    for (int gas = 0; gas < FleetKeyGases::Count; ++gas) {
        fields << plainNumber(keyGas(row, gas)) << plainNumber(row.KeyGasChange(gas));
    }
    QStringList escaped;
    // Escaping comes after the list is complete, so it also covers the joined reason and limits
    // texts, which may contain commas.
    for (const QString& field : fields) {
        escaped << csvField(field);
    }
    return escaped.join(QLatin1Char(','));
}

void FleetFile::WriteCsv(const QList<FleetRow>& rows, const QString& fileName) {
    QByteArray text = CsvHeader.toUtf8() + "\n";
    for (const FleetRow& row : rows) {
        // CsvLine returns no line end, so it is added here. An empty list of rows still gives a
        // file with its header line.
        text += CsvLine(row).toUtf8() + "\n";
    }
    WholeFile::Write(fileName, text);
}

namespace {
// One column of the sheet: its heading, how to read its value from a row, and whether that value
// is a date. Date selects the cell's date format and a fixed width estimate; entries that leave it
// out hold text or numbers.
struct SheetColumn {
    QString Title;  // empty: the client's caption of its tag
    std::function<QVariant(const FleetRow&)> Value;
    bool Date = false;
};

QVariant dateOrNothing(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

// An empty text becomes a null variant, so the cell is given no value instead of an empty string.
QVariant textOrNothing(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant numberOrNothing(double value) {
    return std::isnan(value) ? QVariant() : QVariant(value);
}

// Each key gas's latest value and its change since the previous result.
QList<SheetColumn> keyGasColumns() {
    QList<SheetColumn> columns;
    for (int gas = 0; gas < FleetKeyGases::Count; ++gas) {
        const QString name = FleetKeyGases::Name(gas);
        columns << SheetColumn{name + QStringLiteral(" (ppm)"),
                               [gas](const FleetRow& r) { return numberOrNothing(keyGas(r, gas)); }}
                << SheetColumn{QStringLiteral("Δ ") + name, [gas](const FleetRow& r) {
                                   return numberOrNothing(r.KeyGasChange(gas));
                               }};
    }
    return columns;
}

const QList<SheetColumn>& sheetColumns() {
    // Built once, on the first call, and shared afterwards, so nothing in it may depend on a
    // client or a file. That is why the tag's heading is left empty here and filled in by
    // WriteXlsx. The position in the list is the column number in the sheet.
    static const QList<SheetColumn> all =
        QList<SheetColumn>{
            {QStringLiteral("Série"), [](const FleetRow& r) { return QVariant(r.Serial); }},
            {QString(), [](const FleetRow& r) { return textOrNothing(r.Tag); }},
            {QStringLiteral("Subestação"),
             [](const FleetRow& r) { return textOrNothing(r.SubStation); }},
            {QStringLiteral("Condição"),
             [](const FleetRow& r) {
                 return QVariant(FleetCondition::Name(r.Assessment.Condition));
             }},
            {QStringLiteral("Nível"),
             [](const FleetRow& r) { return QVariant(r.Assessment.Condition); }},
            {QStringLiteral("Motivo"),
             [](const FleetRow& r) { return textOrNothing(r.Assessment.ReasonText()); }},
            {QStringLiteral("Última cromatografia"),
             [](const FleetRow& r) {
                 return r.Gases ? dateOrNothing(r.Gases->Sampling) : QVariant();
             },
             true},
            {QStringLiteral("Criticidade cromatografia"),
             [](const FleetRow& r) { return textOrNothing(r.GasCriticalityText()); }},
            {QStringLiteral("IEEE"),
             [](const FleetRow& r) {
                 // Status 0 means there is no reading, so the cell stays empty instead of showing
                 // a zero.
                 return r.Gases && r.Gases->IeeeStatus > 0 ? QVariant(r.Gases->IeeeStatus)
                                                           : QVariant();
             }},
            {QStringLiteral("Discordância"),
             [](const FleetRow& r) {
                 return r.Disagreement ? QVariant(QStringLiteral("Sim")) : QVariant();
             }},
            {QStringLiteral("Duval"), [](const FleetRow& r) { return textOrNothing(r.Duval1); }},
            {QStringLiteral("Maior taxa"),
             [](const FleetRow& r) { return textOrNothing(r.MaxRate); }},
            {QStringLiteral("Último físico-químico"),
             [](const FleetRow& r) { return r.Oil ? dateOrNothing(r.Oil->Sampling) : QVariant(); },
             true},
            {QStringLiteral("Criticidade físico-químico"),
             [](const FleetRow& r) { return textOrNothing(r.OilCriticalityText()); }},
            {QStringLiteral("Fora do especificado"),
             [](const FleetRow& r) {
                 return r.Oil ? textOrNothing(r.Oil->Outside.join(QStringLiteral("; ")))
                              : QVariant();
             }},
            {QStringLiteral("Próxima coleta"),
             [](const FleetRow& r) { return dateOrNothing(r.Assessment.NextDue); }, true},
            {QStringLiteral("Situação"),
             [](const FleetRow& r) { return QVariant(r.Assessment.SituationText()); }},
            {QStringLiteral("Próxima cromatografia"),
             [](const FleetRow& r) { return dateOrNothing(r.Assessment.NextGasDue); }, true},
            {QStringLiteral("Próximo físico-químico"),
             [](const FleetRow& r) { return dateOrNothing(r.Assessment.NextOilDue); }, true},
        } +
        keyGasColumns();
    return all;
}

// The position of "Condição" in sheetColumns, counted from 0 after "Série", the tag and
// "Subestação". Inserting a column before it means changing this number, or the colour lands on
// another column.
constexpr int kConditionColumn = 3;
const QString kDateFormat = QStringLiteral("dd/mm/aaaa");
}  // namespace

void FleetFile::WriteXlsx(const QList<FleetRow>& rows, const QString& fileName,
                          const SheetHeading& heading) {
    XlsxWriter writer(fileName);
    writer.AddSheet(QStringLiteral("Frota"));
    const XlsxWriter::Font plain{QStringLiteral("Arial"), 9};
    // Each font starts as a copy of the one before, so title is bold only because bold.bold is set
    // before the copy.
    XlsxWriter::Font bold = plain;
    bold.bold = true;
    XlsxWriter::Font title = bold;
    title.size = 12;
    writer.WriteCell(0, 0, QStringLiteral("Situação da Frota"), QString(), title);
    writer.WriteCell(1, 0, QStringLiteral("Cliente"), QString(), bold);
    writer.WriteCell(1, 1, heading.ClientCode, QString(), plain);
    writer.WriteCell(1, 2, heading.ClientName, QString(), plain);
    writer.WriteCell(2, 0, QStringLiteral("Data-base"), QString(), bold);
    writer.WriteCell(2, 1, heading.Day, kDateFormat, plain);
    const QList<SheetColumn>& columns = sheetColumns();
    // Widths are gathered while the cells are written and applied at the end, when the longest
    // content is known. No column goes below 6.
    QList<double> widths(columns.size(), 6.0);
    for (qsizetype column = 0; column < columns.size(); ++column) {
        const QString text =
            columns.at(column).Title.isEmpty() ? heading.TagCaption : columns.at(column).Title;
        writer.WriteCell(HeadingRow, static_cast<int>(column), text, QString(), bold);
        // Four characters are added to the heading's length, so "Série" asks for 9. The cap of 60
        // further down does not apply to headings.
        widths[column] = std::max(widths[column], text.size() + 4.0);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FleetRow& row = rows.at(i);
        // Data starts right under the headings, so the first row of the list lands on HeadingRow +
        // 1.
        const int sheetRow = HeadingRow + 1 + static_cast<int>(i);
        for (qsizetype column = 0; column < columns.size(); ++column) {
            const SheetColumn& definition = columns.at(column);
            const QVariant value = definition.Value(row);
            // Only the condition's cell is coloured; the others pass an invalid QColor, which is
            // what QColor() creates.
            const QColor background = column == kConditionColumn
                                          ? Criticality::Color(row.Assessment.Condition)
                                          : QColor();
            writer.WriteCell(sheetRow, static_cast<int>(column), value,
                             definition.Date ? kDateFormat : QString(), plain, background);
            // A date counts as 10 characters, the length of its dd/mm/yyyy form, and asks for 12.
            // Other values ask for their text length plus 2, at most 60, so a reason of 200
            // characters does not stretch the column beyond that.
            widths[column] =
                std::max(widths[column],
                         std::min(60.0, (definition.Date ? 10.0 : value.toString().size()) + 2.0));
        }
    }
    for (qsizetype column = 0; column < columns.size(); ++column) {
        writer.SetColumnWidth(static_cast<int>(column), widths[column]);
    }
    const int lastColumn = static_cast<int>(columns.size()) - 1;
    writer.FreezeRowsAbove(HeadingRow + 1);
    // The range runs from the heading row to the last data row; with no rows it is the heading row
    // alone.
    writer.AutoFilter(HeadingRow, 0, HeadingRow + static_cast<int>(rows.size()), lastColumn);
    writer.Select(HeadingRow + 1, 0);
    // Saving comes last, once the cells, widths, frozen rows, filter and selection have been
    // handed to the writer.
    writer.Save();
}

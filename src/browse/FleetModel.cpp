/*
 * Gives the fleet's rows to the table views through a filter. All rows stay in m_rows, while
 * m_shown holds the positions of those that pass, and the row numbers that views and callers use
 * are positions in m_shown. SetRows and SetFilter both rebuild that list inside a model reset, so
 * an index or row number taken before either call must not be used after it. Cell texts come from
 * FleetColumns; the tool tips are put together here.
 */
#include "browse/FleetModel.h"

#include "dga/DgaNumber.h"
#include "results/Criticality.h"
#include "results/FleetColumns.h"
#include "results/FleetTile.h"

#include <QBrush>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

#include <cmath>

FleetModel::FleetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The filter is left as it was, so a reload keeps the chosen tile.
void FleetModel::SetRows(QList<FleetRow> rows, const QString& tagCaption) {
    beginResetModel();
    m_rows = std::move(rows);
    m_tagCaption = tagCaption;
    // Has to follow the assignment of m_rows: the old positions could point past the end of a
    // shorter list.
    rebuild();
    endResetModel();
}

void FleetModel::SetFilter(int filter) {
    beginResetModel();
    m_filter = filter;
    rebuild();
    endResetModel();
}

namespace {
bool passes(const FleetRow& row, int filter) {
    // AllRows is tested first, so FleetTile::Holds is asked only about the filters of tiles.
    return filter == FleetModel::AllRows || FleetTile::Holds(row, filter);
}
}  // namespace

// If only rows 1 and 4 of five pass, m_shown becomes {1, 4} and shown row 1 is m_rows[4]. The
// order of m_rows is kept.
void FleetModel::rebuild() {
    m_shown.clear();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (passes(m_rows.at(i), m_filter)) {
            m_shown << i;
        }
    }
}

QList<FleetRow> FleetModel::ShownRows() const {
    QList<FleetRow> rows;
    rows.reserve(m_shown.size());
    for (qsizetype index : m_shown) {
        rows << m_rows.at(index);
    }
    return rows;
}

int FleetModel::FindPrefix(const QString& text) const {
    // Every string starts with an empty one, so without this test an empty search would jump to
    // the first row.
    if (text.isEmpty()) {
        return -1;
    }
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const FleetRow& row = m_rows.at(m_shown.at(i));
        if (row.Serial.startsWith(text, Qt::CaseInsensitive) ||
            row.Tag.startsWith(text, Qt::CaseInsensitive)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Counts over m_rows and not m_shown, so the tiles' numbers stay the same whichever tile is
// active.
int FleetModel::CountOf(int filter) const {
    return static_cast<int>(std::count_if(m_rows.cbegin(), m_rows.cend(),
                                          [filter](auto& row) { return passes(row, filter); }));
}

// An exact match, letter case included, unlike FindPrefix. An equipment hidden by the filter gives
// -1 as well.
int FleetModel::RowOfSerial(const QString& serial) const {
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_rows.at(m_shown.at(i)).Serial == serial) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FleetModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows; columnCount follows the
    // same rule.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int FleetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FleetColumns::Count;
}

QIcon FleetModel::ConditionIcon(int condition) {
    QPixmap square(12, 12);
    square.fill(Criticality::Color(condition));
    QPainter painter(&square);
    painter.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel larger than its width and height, so 11 puts the
    // border on pixels 0 to 11 of the 12.
    painter.drawRect(0, 0, 11, 11);
    return QIcon(square);
}

QString FleetModel::ConditionToolTip(const FleetRow& row) {
    if (!row.Gases && !row.Oil) {
        return QStringLiteral("Sem resultados: nenhum relatório recebido deste equipamento");
    }
    const QString reasons = row.Assessment.ReasonText();
    // The reasons come as one text parted by "; " and are shown one to a line.
    return reasons.isEmpty() ? QStringLiteral("Nenhum sinal acima de Normal")
                             : reasons.split(QStringLiteral("; ")).join(QLatin1Char('\n'));
}

QString FleetModel::IeeeToolTip(const FleetRow& row) {
    // A status of 0 counts as no status and gets no tip, as when there are no gases.
    if (!row.Gases || row.Gases->IeeeStatus == 0) {
        return QString();
    }
    QString tip = QStringLiteral(
                      "Status %1 do guia IEEE C57.104 (1 típico, 2 acompanhar, 3 "
                      "investigar), lido pelo programa dos gases do resultado")
                      .arg(row.Gases->IeeeStatus);
    if (row.Disagreement) {
        tip += QStringLiteral("\n⚠: o laboratório (%1) e o guia IEEE (status %2) discordam")
                   .arg(row.GasCriticalityText())
                   .arg(row.Gases->IeeeStatus);
    }
    return tip;
}

QString FleetModel::TrendToolTip(const FleetRow& row) {
    const QList<double>& values = row.ShownTrend();
    if (values.isEmpty()) {
        return QString();
    }
    const QString name = row.ShownTrendName();
    QStringList lines{
        row.GasDecides() ? QStringLiteral("%1 (ppm), o gás que decidiu a condição (IEEE)").arg(name)
                         : QStringLiteral("Gases combustíveis dissolvidos (TDCG, ppm)"),
        FleetColumns::TrendScaleText(row)};
    for (qsizetype i = 0; i < values.size(); ++i) {
        // value(i) gives an empty date if there are fewer dates than values, where at(i) would be
        // out of range. NaN marks a sample in which the gas was not measured.
        lines << QStringLiteral("%1: %2").arg(FleetColumns::DateText(row.TrendDates.value(i)),
                                              std::isnan(values.at(i))
                                                  ? QStringLiteral("não medido")
                                                  : DgaNumber::Text(values.at(i)));
    }
    return lines.join(QLatin1Char('\n'));
}

QString FleetModel::KeyGasToolTip(const FleetRow& row, int gas) {
    if (!row.KeyGases || !row.KeyGases->Has(gas)) {
        return QString();
    }
    QString tip = QStringLiteral("%1: %2 ppm em %3")
                      .arg(FleetKeyGases::Name(gas), DgaNumber::Text(row.KeyGases->Values.at(gas)),
                           FleetColumns::DateText(row.KeyGases->Date));
    // The other branch covers both cases: no previous result at all, and a previous result without
    // this gas.
    if (row.PreviousKeyGases && row.PreviousKeyGases->Has(gas)) {
        tip += QStringLiteral("\nanterior: %1 ppm em %2 (Δ %3)")
                   .arg(DgaNumber::Text(row.PreviousKeyGases->Values.at(gas)),
                        FleetColumns::DateText(row.PreviousKeyGases->Date),
                        FleetColumns::SignedText(row.KeyGasChange(gas)));
    } else {
        tip += QStringLiteral("\nsem resultado anterior deste gás");
    }
    return tip;
}

QVariant FleetModel::toolTip(const FleetRow& row, int column) const {
    switch (column) {
        case FleetColumns::Condition:
            return ConditionToolTip(row);
        case FleetColumns::Ieee:
            return IeeeToolTip(row);
        case FleetColumns::MaxRate:
            return row.MaxRate.isEmpty() ? QStringLiteral("Nenhum gás em alta nos últimos 24 meses")
                                         : row.MaxRate + QLatin1Char('\n') + row.MaxRateBasis;
        case FleetColumns::Trend:
            return TrendToolTip(row);
        default:
            // The gas columns run from KeyGas to the last one, so column KeyGas + 2 is gas 2. The
            // remaining columns repeat their cell's text, which lets a cut-off cell be read in
            // full.
            return column >= FleetColumns::KeyGas
                       ? KeyGasToolTip(row, column - FleetColumns::KeyGas)
                       : FleetColumns::Text(row, column);
    }
}

QVariant FleetModel::data(const QModelIndex& index, int role) const {
    // RowAt does not check its argument, so a row past the shown ones has to be stopped here.
    if (!index.isValid() || index.row() >= m_shown.size()) {
        return QVariant();
    }
    const FleetRow& row = RowAt(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            // The trend cell has no text, because FleetTrendDelegate draws its line over what the
            // standard delegate paints.
            return column == FleetColumns::Trend ? QString() : FleetColumns::Text(row, column);
        case Qt::DecorationRole:
            return column == FleetColumns::Condition
                       ? QVariant(ConditionIcon(row.Assessment.Condition))
                       : QVariant();
        case Qt::ToolTipRole:
            return toolTip(row, column);
        case Qt::ForegroundRole:
            return column == FleetColumns::Situation && row.Assessment.Overdue()
                       ? QVariant(QBrush(Qt::red))
                       : QVariant();
        case Qt::TextAlignmentRole:
            return column >= FleetColumns::KeyGas ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                  : QVariant();
        case TrendRole:
            return column == FleetColumns::Trend ? QVariant::fromValue(row.ShownTrend())
                                                 : QVariant();
        default:
            return QVariant();
    }
}

QVariant FleetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // The tag's title depends on the client, so the caption given to SetRows is passed along.
        return FleetColumns::Title(section, m_tagCaption);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

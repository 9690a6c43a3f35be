#include "browse/FleetModel.h"

#include "results/Criticality.h"
#include "results/FleetColumns.h"

#include <QBrush>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

FleetModel::FleetModel(QObject* parent) : QAbstractTableModel(parent) {}

void FleetModel::SetRows(QList<FleetRow> rows, const QString& tagCaption) {
    beginResetModel();
    m_rows = std::move(rows);
    m_tagCaption = tagCaption;
    rebuild();
    endResetModel();
}

void FleetModel::SetFilter(int filter) {
    beginResetModel();
    m_filter = filter;
    rebuild();
    endResetModel();
}

bool FleetModel::shown(const FleetRow& row) const {
    if (m_filter == AllRows) {
        return true;
    }
    if (m_filter == OverdueRows) {
        return row.Assessment.Overdue();
    }
    return row.Assessment.Condition == m_filter;
}

void FleetModel::rebuild() {
    m_shown.clear();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (shown(m_rows.at(i))) {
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

int FleetModel::Count(int condition) const {
    return static_cast<int>(std::count_if(m_rows.cbegin(), m_rows.cend(), [condition](auto& row) {
        return row.Assessment.Condition == condition;
    }));
}

int FleetModel::OverdueCount() const {
    return static_cast<int>(std::count_if(m_rows.cbegin(), m_rows.cend(),
                                          [](auto& row) { return row.Assessment.Overdue(); }));
}

int FleetModel::rowCount(const QModelIndex& parent) const {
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
    painter.drawRect(0, 0, 11, 11);
    return QIcon(square);
}

QString FleetModel::ConditionToolTip(const FleetRow& row) {
    if (!row.Gases && !row.Oil) {
        return QStringLiteral("Sem resultados");
    }
    const QString reasons = row.Assessment.ReasonText();
    return reasons.isEmpty() ? QStringLiteral("Nenhum sinal acima de Normal")
                             : reasons.split(QStringLiteral("; ")).join(QLatin1Char('\n'));
}

QVariant FleetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_shown.size()) {
        return QVariant();
    }
    const FleetRow& row = RowAt(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            return column == FleetColumns::Trend ? QString() : FleetColumns::Text(row, column);
        case Qt::DecorationRole:
            return column == FleetColumns::Condition
                       ? QVariant(ConditionIcon(row.Assessment.Condition))
                       : QVariant();
        case Qt::ToolTipRole:
            if (column == FleetColumns::Condition) {
                return ConditionToolTip(row);
            }
            return column == FleetColumns::Trend ? FleetColumns::TrendText(row)
                                                 : FleetColumns::Text(row, column);
        case Qt::ForegroundRole:
            return column == FleetColumns::Situation && row.Assessment.Overdue()
                       ? QVariant(QBrush(Qt::red))
                       : QVariant();
        case TrendRole:
            return column == FleetColumns::Trend ? QVariant::fromValue(row.Trend) : QVariant();
        default:
            return QVariant();
    }
}

QVariant FleetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return FleetColumns::Title(section, m_tagCaption);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

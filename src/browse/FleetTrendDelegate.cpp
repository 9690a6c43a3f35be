/*
 * Draws the trend cell by letting the standard delegate paint first and laying the line over it.
 */
#include "browse/FleetTrendDelegate.h"

#include "browse/FleetModel.h"
#include "results/FleetColumns.h"

#include <QPainter>

void FleetTrendDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QList<double> values = index.data(FleetModel::TrendRole).value<QList<double>>();
    // A line needs at least two values.
    if (values.size() < 2) {
        return;
    }
    const QPainterPath path =
        FleetColumns::TrendPath(values, QRectF(option.rect).adjusted(4, 4, -4, -4));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state & QStyle::State_Selected;
    // The highlighted text colour keeps the line readable on a selected row.
    painter->setPen(
        QPen(selected ? option.palette.highlightedText().color() : QColor(40, 80, 160), 1.5));
    painter->drawPath(path);
    painter->restore();
}

QSize FleetTrendDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // At least 80 wide; the 0 leaves the height to the base class.
    return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(80, 0));
}

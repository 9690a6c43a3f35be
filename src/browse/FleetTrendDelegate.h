#pragma once

#include <QStyledItemDelegate>

// Draws the trend cell of the fleet list: a small line of the values of FleetModel::TrendRole.
class FleetTrendDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

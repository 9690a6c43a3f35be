#pragma once

#include "results/FleetRow.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The rows of the fleet window: every equipment of the list, or those of one condition, or the
// overdue ones (the tiles filter it).
class FleetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What the list shows: every row or those of one tile (FleetTile's filters).
    static constexpr int AllRows = -1;
    // The trend's values, for its painter.
    static constexpr int TrendRole = Qt::UserRole + 1;

    explicit FleetModel(QObject* parent = nullptr);

    void SetRows(QList<FleetRow> rows, const QString& tagCaption);
    void SetFilter(int filter);
    int Filter() const { return m_filter; }

    const QList<FleetRow>& AllRowsList() const { return m_rows; }
    // The shown rows, in their order.
    QList<FleetRow> ShownRows() const;
    const FleetRow& RowAt(int shownRow) const { return m_rows.at(m_shown.at(shownRow)); }
    // The first shown row whose serial or tag starts with the text (letter case aside); -1.
    int FindPrefix(const QString& text) const;

    // The rows of a filter over every row (the tiles' counts).
    int CountOf(int filter) const;
    // The shown row of that serial; -1.
    int RowOfSerial(const QString& serial) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The square of a condition's colour shown beside its name.
    static QIcon ConditionIcon(int condition);
    // The tool tip of the condition: the signals that set it.
    static QString ConditionToolTip(const FleetRow& row);
    // The IEEE status and what its ⚠ means.
    static QString IeeeToolTip(const FleetRow& row);
    // The trend's series, its scale, dates and values.
    static QString TrendToolTip(const FleetRow& row);
    // The key gas's value and date, the previous ones and the change.
    static QString KeyGasToolTip(const FleetRow& row, int gas);

private:
    void rebuild();
    QVariant toolTip(const FleetRow& row, int column) const;

    QList<FleetRow> m_rows;
    QList<qsizetype> m_shown;
    QString m_tagCaption;
    int m_filter = AllRows;
};

#pragma once

#include "forms/BaseWindow.h"

#include <QPointer>

#include <initializer_list>

class QGridLayout;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class FieldEdit;
class FieldMemo;
class Query;

// The base of the read-only detail windows: a tool bar with "Fechar", one page of labelled,
// data-aware boxes bound to the analyses manager's current rows, Esc to close.
class DetailWindow : public BaseWindow {
    Q_OBJECT

public:
    explicit DetailWindow(QWidget* parent = nullptr);

    QToolBar* ToolBar1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QPointer<Query> DataSource1;  // not owned: the manager's dataset

    // Every data-aware box of the page, in reading order.
    QList<FieldEdit*> Edits() const;

protected:
    bool event(QEvent* event) override;
    void FormActivate();

    // Adds a tool bar button for an action, caption beside the image.
    void AddToolButton(QAction* action);
    QAction* NewHelpAction(int context, const QKeySequence& shortcut);

    // The page's layout, top to bottom.
    QVBoxLayout* PageLayout() const { return m_pageLayout; }

    QGroupBox* NewGroup(const QString& caption);
    FieldEdit* NewEdit(QWidget* parent, Query* dataSet, const QString& field, int characters);
    FieldMemo* NewMemo(QWidget* parent, Query* dataSet, const QString& field);
    QLabel* NewLabel(QWidget* parent, const QString& caption, const QString& name = {});
    // A label above its box, in column `column` of a two-row grid.
    static void PlaceAbove(QGridLayout* grid, int column, QLabel* label, QWidget* box);
    // A label to the left of its box, in row `row`, pair of columns `pair`.
    static void PlaceBeside(QGridLayout* grid, int row, int pair, QLabel* label, QWidget* box);
    // A group holding one memo.
    FieldMemo* AddMemoGroup(const QString& caption, Query* dataSet, const QString& field);

    // The groups shared by the two result windows.
    struct LabelledField {
        const char* label;
        const char* field;
    };
    void AddEquipmentGroup(Query* equipment);
    // " Ensaio ": sample, report and dates; `prefix` is the result table ("AAN", "AAO").
    void AddTestGroup(Query* results, const QString& prefix);
    // " Valores Obtidos ": two columns of labelled values.
    void AddValuesGroup(Query* results, std::initializer_list<LabelledField> left,
                        std::initializer_list<LabelledField> right);

private:
    QVBoxLayout* m_pageLayout;
};

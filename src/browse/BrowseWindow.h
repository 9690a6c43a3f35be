#pragma once

#include "forms/BaseWindow.h"

#include <QPointer>

class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class DataGrid;
class Field;
class MaskEdit;
#include "platform/Query.h"
class StatusBar;

// The base window of every list of records: a read-only grid over a query of the local database,
// a tool bar ("Detalhes", "Localizar", "Atualizar", "Ordem"), a record counter in the status bar,
// an order menu built from the query's fields and a search box that positions on the first match
// among the fetched rows. Searching and ordering never reach SQL.
//
// A derived window fills IBrwSrc (SQL, parameters, declared fields), sets captions, attaches
// actView, fills pmRel, overrides RefreshActionStates for actions of its own and may call
// SetBrowseSource with other queries. The window shows IBrwSrc when first shown.
class BrowseWindow : public BaseWindow {
    Q_OBJECT

public:
    explicit BrowseWindow(QWidget* parent = nullptr);
    ~BrowseWindow() override;

    Query* BrowseSource() const { return m_browseSource; }
    Field* SearchField() const { return m_searchField; }

    // Makes `query` the browsed dataset: opens it when closed (and it has SQL), rebuilds the
    // order menu, takes over its AfterScroll handler for the record counter. Nothing happens
    // when it already is the browsed dataset.
    void SetBrowseSource(Query* query);
    // Rebuilds "Ordem" from the visible text and integer fields of BrowseSource; the first entry
    // is checked and becomes the search field. Sorts by the first field when no sort is set.
    void BuildOrderMenu();
    // The user picked an order entry (its data is the field index).
    void OrderExecute(QAction* action);
    // Status panels 1 and 3: current record number and record count.
    void ShowRecordPosition(Query* dataset);
    // Enables "Detalhes" exactly when the browsed dataset has records, and "Atualizar" and
    // "Localizar", when the browsed dataset is open. Derived windows add their own actions.
    virtual void RefreshActionStates();

    // The run-time order actions, in menu order.
    QList<QAction*> OrderActions() const;

    // Components.
    Query* IBrwSrc;  // owned by the window, on the local connection
    QToolBar* ToolBar1;
    QToolButton* tbOrder;
    QMenu* pmOrder;
    QMenu* pmRel;
    QObject* alRunTime;
    StatusBar* StatusBar1;
    QWidget* Panel1;  // the search panel
    QGroupBox* GroupBox1;
    QLabel* Label2;
    MaskEdit* edSearch;
    QPushButton* BitBtn1;
    QWidget* Panel2;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    DataGrid* DBGrid1;

    QAction* actView;
    QAction* actRefresh;
    QAction* actLoc;
    QAction* actFind;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void actRefreshExecute();
    virtual void actLocExecute();
    virtual void actFindExecute();
    // Returns true when the key was consumed.
    bool edSearchKeyPress(QKeyEvent* event);
    void edSearchChange();
    void PageControl1MouseDown();
    // Hooked to the after-refresh event of IBrwSrc; derived windows hook it to their queries.
    void IBrwSrcAfterRefresh();
    // The search text as the search box's mask keeps it.
    QString SearchText() const;

private:
    // Widens a window shown for the first time so that the grid's columns fit, within the screen.
    void fitToColumns();
    void buildToolBar();
    // The order button shows the order's caption, elided to its fixed width.
    void setOrderCaption(const QString& caption);
    void buildSearchPanel();
    void buildGrid();

    QPointer<Query> m_browseSource;
    Field* m_searchField = nullptr;
    QActionGroup* m_orderGroup = nullptr;
    QMetaObject::Connection m_resetConnection;
    bool m_fitted = false;
};

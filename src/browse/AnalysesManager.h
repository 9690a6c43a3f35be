#pragma once

#include "browse/BrowseWindow.h"
#include "browse/DateIntervalSelectorBase.h"
#include "platform/DataGrid.h"

#include <QDateTime>
#include <QPointer>

class QHelpEvent;
class QMenu;
class QTabWidget;
class QToolButton;
class AnalysesManagerData;
class Report;

// "Gerenciamento de Análises": the active client's equipment above, and below it the
// chromatography and physico-chemical results of the selected equipment within a date interval,
// each with its criticality square. The hub of the result windows: they read its datasets.
class AnalysesManager : public BrowseWindow {
    Q_OBJECT

public:
    explicit AnalysesManager(QWidget* parent = nullptr);
    ~AnalysesManager() override;

    // The grid last entered: 1 equipment, 2 chromatography, 3 physico-chemical.
    int ActiveGrid() const { return m_activeGrid; }
    QDateTime DateFrom() const;
    QDateTime DateTo() const;
    AnalysesManagerData* Data() const { return m_data; }

    // The equipment of that serial becomes current when the window is shown, with the results of
    // every date (the fleet window and the delivery digest open the manager on an equipment).
    void ShowSerial(const QString& serial) { m_startSerial = serial; }

    // Binds the interval to the result, chart and export queries, refreshes the open ones and
    // shows the interval in the status bar.
    void ApplyDateFilter();

    // Datasets other windows read by name (IBrwSrc comes from the browse base).
    Query* Croma;
    Query* Fisico;
    Query* gCromato;
    Query* xlsCroma;
    Query* xlsFisico;

    QTabWidget* PageControl2;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    DataGrid* DBGrid2;
    DataGrid* DBGrid3;
    QMenu* pmChart;
    QMenu* pmExcel;
    QToolButton* tbRel;
    QToolButton* tbChart;
    QToolButton* tbExcel;

    QAction* actFiltro;
    QAction* actQREquipList;
    QAction* actQRHistCroma;
    QAction* actQRHistFisico;
    QAction* actChartCroma;
    QAction* actChartFisico;
    QAction* actXlsEquip;
    QAction* actXlsCroma;
    QAction* actXlsFisico;
    QAction* actHelp;

    void DBGridEnter(int tag);
    void PageControl2MouseUp();
    void DBGrid1DrawColumnCell(DataGrid& grid, const DataGrid::Cell& cell);
    // The background of a physico-chemical value outside its category's limit: a light red,
    // apart from the selection colour, under which the normal text stays readable.
    static const QColor& OutsideLimitColor();
    // The tip of a result grid's cell: the program's reading of the gases, or the category's
    // limit of a physico-chemical value; empty for other cells.
    QString CellToolTip(const DataGrid& grid, const QModelIndex& index) const;
    void actViewExecute();
    void actFiltroExecute();
    void actChartCromaExecute();
    void actChartFisicoExecute();
    void actQREquipListExecute();
    void actQRHistCromaExecute();
    void actQRHistFisicoExecute();
    void actXlsEquipExecute();
    void actXlsCromaExecute();
    void actXlsFisicoExecute();
    void actHelpExecute();

protected:
    void FormShow() override;
    // F8: everything read again, on the same equipment.
    void actRefreshExecute() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void buildToolBar();
    void buildStatusBar();
    void buildResultPages();
    DataGrid* newResultGrid(QWidget* page, const QString& name, int tag, Query* dataSet);
    void hookGrid(DataGrid* grid);
    void focusChanged(QWidget* now);
    bool outsideLimit(const DataGrid& grid, const DataGrid::Cell& cell) const;
    void showCellToolTip(DataGrid& grid, QHelpEvent* event);
    void sizeResultPages();
    QToolButton* newMenuButton(const QString& name, const QString& caption, int image, QMenu* menu);
    // Lays the report out (with progress when it takes long) and shows its preview.
    void preview(Report& report);

    AnalysesManagerData* m_data;
    // The kind of the interval in force; the first one is a span of dates of its own.
    DateIntervalKind m_intervalKind = diCustomDates;
    int m_activeGrid = 1;
    QPointer<QWidget> m_activeControl;  // the control that last had the focus in this window
    QMetaObject::Connection m_focusConnection;  // the application's focus changes
    QString m_startSerial;
};

// The analyses manager while it is open; other windows read its datasets through it.
extern AnalysesManager* CEquip;

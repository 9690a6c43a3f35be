#pragma once

#include "forms/BaseWindow.h"
#include "reports/FleetReport.h"

#include <QDate>
#include <QList>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class FleetModel;

// "Situação da Frota": every equipment of the active client with its condition, its latest
// results, its trend and its next sample, worst first. The tiles count the equipment per
// condition, the overdue samples and those due within 30 days, and filter the list when clicked.
// Not modal: it stays open beside the other windows and reads the fleet again on "Atualizar".
class FleetWindow : public BaseWindow {
    Q_OBJECT

public:
    explicit FleetWindow(QWidget* parent = nullptr);

    // Reads the list again for that day (the window opens on today).
    void LoadList(const QDate& day);
    // Reads the list again for today, on the same equipment when it is still shown.
    void Refresh();

    FleetModel* Model() const { return m_model; }
    QTableView* Grid;
    QTableView* Frozen;  // the serial and tag columns over the grid's left
    QLineEdit* edSearch;
    QLabel* lblStatus;
    // Normal, Atenção, Alerta, Crítico, Sem resultados, Coletas atrasadas, Vencem em 30 dias.
    QList<QToolButton*> Tiles;

    QAction* actAnalyses;
    QAction* actRefresh;
    QAction* actExcel;
    QAction* actPrint;
    QAction* actHelp;

    void actAnalysesExecute();
    void actExcelExecute();
    void actPrintExecute();
    // The summary "Imprimir..." shows: the shown rows, the tiles of the whole fleet.
    ReportDocument PrintedSummary() const;
    // Clicking the tile of the filter in force shows every row again.
    void TileClicked(int filter);

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    QWidget* buildTiles();
    QWidget* buildSearch();
    void buildGrid();
    void buildFrozenColumns();
    void placeFrozenColumns();
    void selectRow(int row);
    FleetReport::Filter printedFilter() const;
    QWidget* buildButtons();
    void fitToColumns();
    void refreshTiles();
    void showStatus();
    void searchChanged(const QString& text);
    QString currentSerial() const;

    FleetModel* m_model;
    QDate m_day;
    QString m_client;
    QString m_tagCaption;
};

#pragma once

#include "forms/BaseWindow.h"

#include <QDate>
#include <QList>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class FleetModel;

// "Situação da Frota": every equipment of the active client with its condition, its latest
// results, its trend and its next sample, worst first. The tiles count the equipment per
// condition and the overdue samples and filter the list when clicked.
class FleetWindow : public BaseWindow {
    Q_OBJECT

public:
    explicit FleetWindow(QWidget* parent = nullptr);

    // Reads the list again for that day (the window opens on today).
    void LoadList(const QDate& day);

    FleetModel* Model() const { return m_model; }
    QTableView* Grid;
    QLineEdit* edSearch;
    QLabel* lblStatus;
    QList<QToolButton*> Tiles;  // Normal, Atenção, Alerta, Crítico, Coletas atrasadas

    QAction* actAnalyses;
    QAction* actExcel;
    QAction* actPrint;
    QAction* actHelp;

    void actAnalysesExecute();
    void actExcelExecute();
    void actPrintExecute();
    // Clicking the tile of the filter in force shows every row again.
    void TileClicked(int filter);

protected:
    void FormShow() override;

private:
    void createActions();
    QWidget* buildTiles();
    QWidget* buildSearch();
    void buildGrid();
    QWidget* buildButtons();
    void fitToColumns();
    void refreshTiles();
    void showStatus();
    void searchChanged(const QString& text);
    QString currentSerial() const;

    FleetModel* m_model;
    QDate m_day;
    QString m_client;
};

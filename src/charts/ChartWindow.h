#pragma once

#include "charts/ChartPageDef.h"
#include "forms/BaseWindow.h"

#include <QList>
#include <QPointer>

class QTabWidget;
class QToolBar;
class AnalysesManagerData;
class QueryChartView;
class Query;

// "Gráfico": the base chart window. A tool bar ("Imprimir...", "Salvar Imagem...", "Fechar")
// over a page control whose pages each hold one chart of the analyses manager's current
// equipment; maximised on its first activation. "Imprimir..." previews the chart of the visible
// page (ActiveChart); F1 opens the help at the charts' section.
class ChartWindow : public BaseWindow {
    Q_OBJECT

public:
    // `source` is the manager's data that the charts read (the opener's); without it the window
    // shows empty charts.
    explicit ChartWindow(AnalysesManagerData* source = nullptr, QWidget* parent = nullptr);

    QueryChartView* ActiveChart() const { return m_activeChart; }
    void SetActiveChart(QueryChartView* chart);
    bool FirstActivation() const { return m_firstActivation; }
    // The charts in page order.
    QList<QueryChartView*> Charts() const;
    QueryChartView* Chart(const QString& name) const;

    // The title of every chart, from the manager's current equipment row.
    QString EquipmentTitle() const;

    // Writes the visible chart as a picture (".svg" vector, otherwise PNG); throws AppError saying
    // why it cannot be written.
    void SavePicture(const QString& fileName);

    QToolBar* ToolBar1;
    QWidget* Panel1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QueryChartView* DBChart1;
    QAction* actPrint;
    QAction* actSavePicture;
    QAction* actHelp;

protected:
    // Replaces the design page with these pages, in order, each chart loaded from its dataset.
    // The page whose chart is named "DBChart1" keeps the names DBChart1 and TabSheet1.
    void SetPages(const QList<ChartPageDef>& pages);
    // Gives every chart the equipment title.
    void ApplyEquipmentTitle();
    Query* DataSetNamed(const QString& name) const;
    // The manager's data the charts read (null without one).
    AnalysesManagerData* Source() const;

    bool event(QEvent* event) override;
    virtual void FormActivate();
    void PageControl1Change();
    void actPrintExecute();
    void actSavePictureExecute();

private:
    void buildToolBar();
    void addToolButton(QAction* action);

    QPointer<AnalysesManagerData> m_source;
    QueryChartView* m_activeChart = nullptr;
    bool m_firstActivation = true;
};

/*
 * Builds a window of tabbed charts and keeps m_activeChart on the one that printing and saving act
 * on. The constructor sets up the tool bar and one placeholder page; a subclass then calls
 * SetPages, which replaces the pages and loads each chart from a query of the source. After that,
 * tab changes move m_activeChart, and each window activation reaches FormActivate, which
 * subclasses can extend. Print and save do nothing while no chart is active.
 */
#include "charts/ChartWindow.h"

#include "app/AppServices.h"
#include "charts/ChartPicture.h"
#include "charts/ChartPreview.h"
#include "charts/EquipmentTitleLine.h"
#include "charts/QueryChartView.h"
#include "platform/AppError.h"
#include "platform/FileDialog.h"
#include "platform/Help.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kCloseImage = 123;
constexpr int kPrintImage = 18;
constexpr int kHelpImage = 21;
const QSize kButtonSize(86, 30);

// The placeholder page names no dataset and is never loaded; SetPages deletes it.
ChartPageDef designPage() {
    ChartPageDef page;
    page.chartName = QStringLiteral("DBChart1");
    page.leftAxisTitle = QStringLiteral("Descrição da Escala");
    return page;
}

}  // namespace

ChartWindow::ChartWindow(AnalysesManagerData* source, QWidget* parent)
    : BaseWindow(parent), m_source(source) {
    setObjectName(QStringLiteral("IDefChart"));
    setWindowTitle(QStringLiteral("Gráfico"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    buildToolBar();
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    PageControl1 = new QTabWidget(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    DBChart1 = new QueryChartView(designPage(), TabSheet1);
    DBChart1->SetTitle(QStringLiteral("Título"));
    auto* pageLayout = new QVBoxLayout(TabSheet1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(DBChart1);
    PageControl1->addTab(TabSheet1, QStringLiteral("TabSheet1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1, 1);

    // Connected only after the first tab is added, so that insertion does not reach
    // PageControl1Change and the active chart is set by hand below.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    m_activeChart = DBChart1;
    resize(900, 600);
}

void ChartWindow::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setMovable(false);

    actPrint = NewAction(QStringLiteral("actPrint"), QStringLiteral("Imprimir..."), kPrintImage,
                         QKeySequence(), [this] { actPrintExecute(); });
    actSavePicture = NewAction(QStringLiteral("actSavePicture"), QStringLiteral("Salvar Imagem..."),
                               -1, QKeySequence(), [this] { actSavePictureExecute(); });
    actSavePicture->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    actSavePicture->setToolTip(QStringLiteral("Salvar o gráfico visível como imagem PNG ou SVG"));
    // Reached by F1 only; the tool bar keeps its buttons.
    actHelp =
        NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda..."), kHelpImage,
                  QKeySequence(Qt::Key_F1), [] { Help::ShowSection(QStringLiteral("graficos")); });
    actOk->setText(QStringLiteral("Fechar"));
    actOk->setIcon(ImageIcon(kCloseImage));
    actOk->setEnabled(true);

    addToolButton(actPrint);
    addToolButton(actSavePicture);
    ToolBar1->addSeparator();
    addToolButton(actOk);
}

void ChartWindow::addToolButton(QAction* action) {
    // Left unset, the icon text would be derived by Qt from the action's text without its dots,
    // and "Imprimir..." would read "Imprimir" on the button.
    action->setIconText(action->text());
    ToolBar1->addAction(action);
    if (QWidget* button = ToolBar1->widgetForAction(action)) {
        button->setObjectName(QStringLiteral("tb") + action->objectName());
        button->setMinimumSize(kButtonSize);
    }
}

// The QPointer turns null when the source is destroyed, so callers have to test the result each
// time instead of keeping it.
AnalysesManagerData* ChartWindow::Source() const {
    return m_source;
}

// Matches the object names of the source's three queries exactly; an unknown name or an absent
// source gives null.
Query* ChartWindow::DataSetNamed(const QString& name) const {
    AnalysesManagerData* data = Source();
    if (data == nullptr) {
        return nullptr;
    }
    for (Query* query : {data->gCromato, data->Croma, data->Fisico}) {
        if (query->objectName() == name) {
            return query;
        }
    }
    return nullptr;
}

void ChartWindow::SetPages(const QList<ChartPageDef>& pages) {
    // Removing and adding tabs changes the current page. Blocked signals keep PageControl1Change
    // from running on half-built pages, which is also why m_activeChart is set explicitly at the
    // end.
    const QSignalBlocker blocker(PageControl1);
    while (PageControl1->count() > 0) {
        QWidget* page = PageControl1->widget(0);
        // removeTab only detaches the page; the delete below frees it together with its chart.
        // Pointers taken from earlier pages dangle after this, so subclasses must look their
        // charts up again.
        PageControl1->removeTab(0);
        delete page;
    }
    DBChart1 = nullptr;
    TabSheet1 = nullptr;
    for (int index = 0; index < pages.size(); ++index) {
        const ChartPageDef& def = pages[index];
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
        auto* chart = new QueryChartView(def, page);
        // Load receives null when the dataset name matches no query or there is no source.
        chart->Load(DataSetNamed(def.dataSet));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(chart);
        PageControl1->addTab(page, def.caption);
        if (def.chartName == QStringLiteral("DBChart1")) {
            DBChart1 = chart;
            TabSheet1 = page;
        }
    }
    PageControl1->setCurrentIndex(0);
    // DBChart1 need not be on the page shown first, and it is null when no page defines it. A
    // subclass that opens on another chart has to call SetActiveChart after SetPages.
    m_activeChart = DBChart1;
}

QList<QueryChartView*> ChartWindow::Charts() const {
    QList<QueryChartView*> charts;
    for (int index = 0; index < PageControl1->count(); ++index) {
        charts << PageControl1->widget(index)->findChild<QueryChartView*>();
    }
    return charts;
}

// Searches all pages by object name and returns null when none matches.
QueryChartView* ChartWindow::Chart(const QString& name) const {
    return PageControl1->findChild<QueryChartView*>(name);
}

QString ChartWindow::EquipmentTitle() const {
    const AnalysesManagerData* data = Source();
    return EquipmentTitleLine::Of(data != nullptr ? data->IBrwSrc : nullptr);
}

void ChartWindow::ApplyEquipmentTitle() {
    const QString title = EquipmentTitle();
    for (QueryChartView* chart : Charts()) {
        chart->SetTitle(title);
    }
}

void ChartWindow::SetActiveChart(QueryChartView* chart) {
    m_activeChart = chart;
}

bool ChartWindow::event(QEvent* event) {
    // The base class handles the event first, so FormActivate runs on a window whose own
    // activation is done.
    const bool handled = BaseWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return handled;
}

// Runs on every activation, but the flag limits maximising to the first one: a window the user has
// since restored keeps its size when it is activated again.
void ChartWindow::FormActivate() {
    if (m_firstActivation) {
        m_firstActivation = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void ChartWindow::PageControl1Change() {
    QWidget* page = PageControl1->currentWidget();
    SetActiveChart(page != nullptr ? page->findChild<QueryChartView*>() : nullptr);
}

void ChartWindow::actPrintExecute() {
    if (m_activeChart == nullptr) {
        return;
    }
    ChartPreview::Show(this, m_activeChart->chart());
    // The preview draws the same QChart object that is on screen, so the view is repainted once
    // the preview returns.
    m_activeChart->update();
}

// The picture takes the view's present size on screen, so resizing the window changes the saved
// image. Errors are left to the caller, as actSavePictureExecute shows.
void ChartWindow::SavePicture(const QString& fileName) {
    if (m_activeChart != nullptr) {
        ChartPicture::Save(m_activeChart->chart(), fileName, m_activeChart->size());
    }
}

void ChartWindow::actSavePictureExecute() {
    if (m_activeChart == nullptr) {
        return;
    }
    const QString png = QStringLiteral("Imagem PNG (*.png)");
    const QString svg = QStringLiteral("Imagem SVG (*.svg)");
    QString filter = png;
    // The tab text becomes the proposed name, and a slash in it would be read as a folder: "O2 /
    // CO2 / N2" turns into "O2 - CO2 - N2.png". The dialog also writes the chosen filter back into
    // filter.
    QString fileName = FileDialog::SaveFileName(
        this, QStringLiteral("Salvar Imagem"),
        PageControl1->tabText(PageControl1->currentIndex()).replace('/', '-') +
            QStringLiteral(".png"),
        png + QStringLiteral(";;") + svg, &filter);
    if (fileName.isEmpty()) {
        return;
    }
    // The filter decides the format only for a name typed without a suffix; "a.svg" stays as it is
    // even with the PNG filter chosen.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += filter == svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    }
    try {
        SavePicture(fileName);
    } catch (const AppError& error) {
        services->Out.Error(error.Message());
    }
}

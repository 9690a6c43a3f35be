/*
 * Opens the real chart windows on sample data and inspects what Qt Charts was given to draw. A
 * test selects an equipment, opens a window on m_data, then reads series, axes and titles back
 * through the helpers at the top or triggers the window's actions. Windows hold a plain pointer to
 * m_data, so they have to be gone before the next select; cleanup sees to that after each test.
 * Printing is redirected to a recorder that fills m_previewed, while the PDF tests build the
 * document directly and read its text with an external tool.
 */
#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "charts/ChartBuilder.h"
#include "charts/ChartPicture.h"
#include "charts/ChartPreview.h"
#include "charts/ChromatographyChartWindow.h"
#include "charts/OilTestChartWindow.h"
#include "charts/QueryChartView.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Query.h"
#include "platform/ReportDocument.h"
#include "results/AnalysesManagerData.h"
#include "support/ChartSamples.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The title of client 7's equipment 123, shared by several tests. The missing space after "123."
// is part of the expected text.
const QString kTitle123 =
    QStringLiteral("Série: 123.TAG: T1. Fabricante: ACME. Fabricação: 1998. Subestação: Sul.");

// The line series or bar set of a chart by name: its title, colour and values.
struct DrawnSeries {
    // Stays false when no series has the name. Check it before ys, because an unknown series and a
    // series without values both leave ys empty.
    bool found = false;
    QString title;
    QColor color;
    // Filled for lines alone, as milliseconds since the epoch. Bars have no x of their own, only
    // an index, so the list stays empty for them.
    QList<double> xs;
    QList<double> ys;
    // This and hasMark are read from lines; for a bar set they keep these defaults.
    Qt::PenStyle penStyle = Qt::SolidLine;
    bool hasMark = false;
};

// Looks through every series of the chart by object name. A line is a series itself, but a bar
// series is a container whose named parts are its bar sets, so those are searched one level down.
// The search does not stop at a match: if a chart had two parts of the same name, their values
// would run together in ys.
DrawnSeries drawn(const QueryChartView* chart, const QString& name) {
    DrawnSeries result;
    for (QAbstractSeries* series : chart->chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(series); line && line->objectName() == name) {
            result.found = true;
            result.title = line->name();
            result.color = line->color();
            result.penStyle = line->pen().style();
            // Marks are drawn from an image set on the line; a null image means a line without
            // marks.
            result.hasMark = !line->lightMarker().isNull();
            for (const QPointF& point : line->points()) {
                result.xs << point.x();
                result.ys << point.y();
            }
        } else if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                if (set->objectName() == name) {
                    result.found = true;
                    result.title = set->label();
                    result.color = set->color();
                    for (int index = 0; index < set->count(); ++index) {
                        result.ys << set->at(index);
                    }
                }
            }
        }
    }
    return result;
}

// The result series, limit line left out.
QStringList seriesNames(const QueryChartView* chart) {
    // Keeps the order in which the series were added to the chart, which the tests compare. The
    // limit line shares a chart with the bars but holds no results, so counting it would upset the
    // comparisons of names and values.
    QStringList names;
    for (QAbstractSeries* series : chart->chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                names << set->objectName();
            }
        } else if (series->objectName() != QLatin1String(ChartBuilder::kLimitSeries)) {
            names << series->objectName();
        }
    }
    return names;
}

QStringList tabTexts(const ChartWindow* window) {
    QStringList texts;
    for (int index = 0; index < window->PageControl1->count(); ++index) {
        texts << window->PageControl1->tabText(index);
    }
    return texts;
}

// Works for QCategoryAxis, used for the value axis and for the dates of line charts. The date axis
// of a bar chart can be a QBarCategoryAxis, an unrelated class, for which this returns an empty
// list; tests read those categories directly.
QStringList axisLabels(const QueryChartView* chart, const QString& axisName) {
    for (QAbstractAxis* axis : chart->chart()->axes()) {
        if (axis->objectName() == axisName) {
            if (auto* categories = qobject_cast<QCategoryAxis*>(axis)) {
                return categories->categoriesLabels();
            }
        }
    }
    return {};
}

// Takes its argument by value, so the caller's list keeps its order and can be compared with the
// sorted copy.
QList<double> sorted(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace

// The chart windows shown offscreen over the manager's data on a real database: pages, series
// as drawn, titles, the active chart, printing, pictures, hover tips and the manager's menu.
class TestChartWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // Windows get this as a plain pointer. Replacing or resetting it while a chart window is open
    // would leave that window with a dangling pointer.
    std::unique_ptr<AnalysesManagerData> m_data;
    // The charts handed to the previewer, in order. They still belong to their windows, so the
    // pointers are valid no longer than the window is.
    QList<QChart*> m_previewed;

    // Call it before opening a window, since it destroys the datasets of the previous selection.
    void select(int client, const QString& serie) {
        m_data = QnTest::OpenManagerData(client, serie);
        QVERIFY(m_data != nullptr);
    }

    // Returns a window that nobody owns yet: it goes away when it is closed, deleted by the test,
    // or collected by cleanup. Tests keep it in a QPointer so that they notice when it has gone.
    template <class W>
    W* openWindow() {
        auto* window = new W(m_data.get());
        window->show();
        QApplication::setActiveWindow(window);
        // The window has to be active because activation is what brings its titles up to date. A
        // failure is only a warning here: QVERIFY contains a plain return and does not fit a
        // function that returns a pointer.
        if (!QTest::qWaitForWindowActive(window)) {
            qWarning("chart window not active");
        }
        return window;
    }

    // Activating a window that is already active sends no event. Another window therefore takes
    // the activation first and is deleted before it comes back.
    static void activateAgain(QWidget* window) {
        auto* other = new QWidget;
        other->show();
        QApplication::setActiveWindow(other);
        QTest::qWaitForWindowActive(other);
        delete other;
        QApplication::setActiveWindow(window);
        QTest::qWaitForWindowActive(window);
    }

private slots:
    void initTestCase() {
        QnTest::InitEngine();
        // The manager's date interval depends on today's date, so the time is fixed before any
        // dataset is opened; otherwise the samples would drop out of the interval as time passes.
        Clock::SetSource([] { return QDateTime(QDate(2025, 5, 15), QTime(10, 0)); });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        QnTest::FillChartSamples();
        // Replaces the preview window by a recorder, so that the print action returns at once and
        // the test can see which chart it passed on.
        ChartPreview::SetPreviewer([this](QWidget*, QChart* chart) { m_previewed << chart; });
    }

    // Runs after every test function and every data row, also after a failed check has left the
    // test early with its windows open.
    void cleanup() {
        m_previewed.clear();
        // The windows are collected before any is deleted. Should deleting one take another with
        // it, the QPointer of that one turns null, and deleting null does nothing.
        QList<QPointer<ChartWindow>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* chartWindow = qobject_cast<ChartWindow*>(window)) {
                windows << chartWindow;
            }
        }
        qDeleteAll(windows);
    }

    void cleanupTestCase() {
        // The recorder captures this object, so it is removed before the object is destroyed. The
        // datasets then go before the directory with their database.
        ChartPreview::SetPreviewer({});
        m_data.reset();
        m_dir.reset();
        Clock::SetSource({});
    }

    void dissolvedGasPages() {
        select(7, "123");
        QPointer<ChromatographyChartWindow> window = openWindow<ChromatographyChartWindow>();
        QCOMPARE(window->windowTitle(), QStringLiteral("Gráfico Cromatográfico"));
        QCOMPARE(tabTexts(window),
                 QStringList({"Evolução Cromatográfica - Todos os Gases", "O2 / CO2 / N2",
                              "CH4 / H2", "C2H2 / C2H4", "C2H6 / C2H4", "H2 / C2H2"}));
        QStringList charts;
        for (QueryChartView* chart : window->Charts()) {
            charts << chart->objectName();
            QCOMPARE(chart->chart()->title(), kTitle123);
        }
        // The charts come in the order of the tabs, not of their numbers: DBChart13 is the first
        // page.
        QCOMPARE(charts, QStringList({"DBChart13", "DBChart1", "DBChart2", "DBChart3", "DBChart4",
                                      "DBChart5"}));
        // This is the order of drawing and of the legend, which does not follow the numbers in the
        // names either.
        QCOMPARE(seriesNames(window->DBChart13),
                 QStringList({"LineSeries14", "LineSeries15", "LineSeries16", "LineSeries17",
                              "Series7", "Series5", "Series8", "Series6", "Series4"}));
        QCOMPARE(seriesNames(window->DBChart1), QStringList({"Series1", "Series3", "Series2"}));
        QCOMPARE(seriesNames(window->DBChart5), QStringList({"LineSeries7", "LineSeries8"}));
        // The three results are evenly labelled by date from left to right, whatever order they
        // were stored in.
        QCOMPARE(axisLabels(window->DBChart13, "DateAxis"),
                 QStringList({"20/02/2025", "10/03/2025", "05/04/2025"}));
        QCOMPARE(window->DBChart2->chart()->axes(Qt::Vertical).first()->titleText(),
                 QStringLiteral("Medições em PPM"));
        QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
        // The flag is cleared once the window has been activated for the first time, so false
        // shows that the activation really took place.
        QVERIFY(!window->FirstActivation());
    }

    // As drawn: title, colour and values of each series, dates left to right; lines with marks.
    void seriesAsDrawn_data() {
        // Chooses the window. It is needed because both windows have charts called DBChart1 to
        // DBChart5, and series names such as Series1 occur in both as well.
        QTest::addColumn<bool>("gases");
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QList<double>>("values");
        // The title tells the reader the factor: a drawn 2.5 under "(/100)" is a measured 250.
        QTest::newRow("CO x100") << true << "DBChart13"
                                 << "Series7"
                                 << "Monóxido de Carbono - CO (/100)" << QColor(64, 0, 0)
                                 << QList<double>{1, 2.5, 3};
        QTest::newRow("O2 x1000") << true << "DBChart13"
                                  << "Series5"
                                  << "Oxigênio - O2 (/1000)" << QColor(0, 0, 255)
                                  << QList<double>{21, 20, 25};
        QTest::newRow("CO2 x1000") << true << "DBChart13"
                                   << "Series8"
                                   << "Dióxido de Carbono - CO2 (/1000)" << QColor(255, 0, 128)
                                   << QList<double>{1.8, 1.5, 2};
        QTest::newRow("N2 x1000") << true << "DBChart13"
                                  << "Series6"
                                  << "Nitrogênio - N2 (/1000)" << QColor(0, 0, 0)
                                  << QList<double>{45, 40, 50};
        QTest::newRow("CH4 all") << true << "DBChart13"
                                 << "LineSeries14"
                                 << "Metano - CH4" << QColor(0, 255, 0)
                                 << QList<double>{12, 11, 13};
        QTest::newRow("C2H4 all") << true << "DBChart13"
                                  << "LineSeries15"
                                  << "Etileno - C2H4" << QColor(255, 128, 0)
                                  << QList<double>{13, 12, 14};
        QTest::newRow("C2H6 all") << true << "DBChart13"
                                  << "LineSeries16"
                                  << "Etano - C2H6" << QColor(128, 128, 128)
                                  << QList<double>{6, 5, 15};
        QTest::newRow("C2H2 all") << true << "DBChart13"
                                  << "LineSeries17"
                                  << "Acetileno - C2H2" << QColor(0, 255, 255)
                                  << QList<double>{2, 1, 16};
        QTest::newRow("H2 all") << true << "DBChart13"
                                << "Series4"
                                << "Hidrogênio - H2" << QColor(255, 0, 0)
                                << QList<double>{20, 10, 30};
        QTest::newRow("O2") << true << "DBChart1"
                            << "Series1"
                            << "Oxigênio (O2)" << QColor(0, 0, 255)
                            << QList<double>{21000, 20000, 25000};
        // Colours belong to the page and not to the gas: CO2 is green here but pink on the page
        // with all gases, where its values are also divided by 1000.
        QTest::newRow("CO2") << true << "DBChart1"
                             << "Series3"
                             << "Dióxido de Carbono (CO2)" << QColor(0, 128, 0)
                             << QList<double>{1800, 1500, 2000};
        QTest::newRow("N2") << true << "DBChart1"
                            << "Series2"
                            << "Nitrogênio (N2)" << QColor(0, 0, 0)
                            << QList<double>{45000, 40000, 50000};
        // The charts from here to DBChart5 pair two gases each. A gas found on two of them, such
        // as C2H4, has a separate series name on each and must show the same values.
        QTest::newRow("CH4") << true << "DBChart2"
                             << "LineSeries1"
                             << "Metano (CH4)" << QColor(0, 255, 0) << QList<double>{12, 11, 13};
        QTest::newRow("H2 with CH4")
            << true << "DBChart2"
            << "LineSeries3"
            << "Hidrogênio (H2)" << QColor(255, 0, 0) << QList<double>{20, 10, 30};
        QTest::newRow("C2H2 with C2H4")
            << true << "DBChart3"
            << "LineSeries2"
            << "Acetileno (C2H2)" << QColor(0, 255, 255) << QList<double>{2, 1, 16};
        QTest::newRow("C2H4 with C2H2")
            << true << "DBChart3"
            << "LineSeries4"
            << "Etileno (C2H4)" << QColor(255, 128, 0) << QList<double>{13, 12, 14};
        QTest::newRow("C2H6") << true << "DBChart4"
                              << "LineSeries5"
                              << "Etano (C2H6)" << QColor(128, 128, 128) << QList<double>{6, 5, 15};
        QTest::newRow("C2H4 with C2H6")
            << true << "DBChart4"
            << "LineSeries6"
            << "Etileno (C2H4)" << QColor(255, 128, 0) << QList<double>{13, 12, 14};
        QTest::newRow("C2H2 with H2")
            << true << "DBChart5"
            << "LineSeries7"
            << "Acetileno (C2H2)" << QColor(0, 255, 255) << QList<double>{2, 1, 16};
        QTest::newRow("H2 with C2H2")
            << true << "DBChart5"
            << "LineSeries8"
            << "Hidrogênio (H2)" << QColor(255, 0, 0) << QList<double>{20, 10, 30};
        // From here on the rows describe the physico-chemical window. Its DBChart1 draws all six
        // properties together, and DBChart2 to DBChart7 one each, with the same colour and values
        // as in the combined chart.
        QTest::newRow("rigidity 6869 together")
            << false << "DBChart1"
            << "Series2"
            << "Rigidez Dielétrica NBR-6869" << QColor(64, 128, 128) << QList<double>{50, 40, 60};
        QTest::newRow("interfacial together")
            << false << "DBChart1"
            << "Series5"
            << "Tensão Interfacial" << QColor(255, 128, 0) << QList<double>{35, 30, 40};
        QTest::newRow("rigidity 60156 together")
            << false << "DBChart1"
            << "Series1"
            << "Rigidez Dielétrica NBR IEC-60156" << QColor(0, 255, 0) << QList<double>{60, 50, 70};
        QTest::newRow("water together")
            << false << "DBChart1"
            << "Series3"
            << "Teor de Água" << QColor(0, 128, 255) << QList<double>{15, 10, 20};
        QTest::newRow("acidity together")
            << false << "DBChart1"
            << "Series4"
            << "Acidez" << QColor(128, 128, 0) << QList<double>{0.3, 0.01, 0.025};
        QTest::newRow("density together")
            << false << "DBChart1"
            << "Series6"
            << "Densidade" << QColor(255, 255, 0) << QList<double>{0.87, 0.86, 0.88};
        QTest::newRow("rigidity 6869")
            << false << "DBChart2"
            << "BarSeries1"
            << "Rigidez Dielétrica NBR-6869" << QColor(64, 128, 128) << QList<double>{50, 40, 60};
        QTest::newRow("rigidity 60156")
            << false << "DBChart3"
            << "BarSeries9"
            << "Rigidez Dielétrica NBR IEC-60156" << QColor(0, 255, 0) << QList<double>{60, 50, 70};
        QTest::newRow("water") << false << "DBChart4"
                               << "BarSeries16"
                               << "Teor de Água" << QColor(0, 128, 255)
                               << QList<double>{15, 10, 20};
        QTest::newRow("acidity") << false << "DBChart5"
                                 << "BarSeries23"
                                 << "Acidez" << QColor(128, 128, 0)
                                 << QList<double>{0.3, 0.01, 0.025};
        QTest::newRow("interfacial")
            << false << "DBChart6"
            << "BarSeries26"
            << "Tensão Interfacial" << QColor(255, 128, 0) << QList<double>{35, 30, 40};
        QTest::newRow("density") << false << "DBChart7"
                                 << "BarSeries36"
                                 << "Densidade" << QColor(255, 255, 0)
                                 << QList<double>{0.87, 0.86, 0.88};
    }

    void seriesAsDrawn() {
        QFETCH(bool, gases);
        QFETCH(QString, chart);
        QFETCH(QString, series);
        QFETCH(QString, title);
        QFETCH(QColor, color);
        QFETCH(QList<double>, values);
        select(7, "123");
        // One branch is cast to the base class because the conditional operator finds no common
        // type for pointers to two sibling classes.
        QPointer<ChartWindow> window =
            gases ? static_cast<ChartWindow*>(openWindow<ChromatographyChartWindow>())
                  : openWindow<OilTestChartWindow>();
        const DrawnSeries found = drawn(window->Chart(chart), series);
        // Checked first, so that a misspelt name is reported as such and not as a wrong title.
        QVERIFY(found.found);
        QCOMPARE(found.title, title);
        QCOMPARE(found.color, color);
        QCOMPARE(found.ys, values);
        if (gases) {
            QVERIFY(found.hasMark);
            // A list equal to its sorted copy means that the line runs from the earliest date to
            // the latest without turning back.
            QCOMPARE(found.xs, sorted(found.xs));
            QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(found.xs.first())).date(),
                     QDate(2025, 2, 20));
        } else {
            // Bars sit at index positions, so their dates can be read from the axis categories and
            // not from the series.
            auto* dates = qobject_cast<QBarCategoryAxis*>(
                window->Chart(chart)->chart()->axes(Qt::Horizontal).first());
            QVERIFY(dates != nullptr);
            QCOMPARE(dates->categories(), QStringList({"20/02/2025", "10/03/2025", "05/04/2025"}));
        }
    }

    void oxygenLineIsDashDotDot() {
        select(7, "123");
        QPointer<ChromatographyChartWindow> window = openWindow<ChromatographyChartWindow>();
        // Series1 is oxygen. Series3, carbon dioxide on the same chart, shows that the dash
        // pattern is not applied to every line.
        QCOMPARE(drawn(window->DBChart1, "Series1").penStyle, Qt::DashDotDotLine);
        QCOMPARE(drawn(window->DBChart1, "Series3").penStyle, Qt::SolidLine);
    }

    void physicoChemicalPages() {
        select(7, "123");
        QPointer<OilTestChartWindow> window = openWindow<OilTestChartWindow>();
        QCOMPARE(window->windowTitle(), QStringLiteral("Evolução Físico-Química"));
        QCOMPARE(tabTexts(window),
                 QStringList({"Evolução Físico-Química", "Rigidez Dielétrica NBR-6869",
                              "Rigidez Dielétrica NBR IEC-60156", "Teor de Água", "Acidez",
                              "Tensão Interfacial", "Densidade"}));
        QCOMPARE(seriesNames(window->DBChart1),
                 QStringList({"Series2", "Series5", "Series1", "Series3", "Series4", "Series6"}));
        for (QueryChartView* chart : window->Charts()) {
            QCOMPARE(chart->chart()->title(), kTitle123);
            for (const QString& name : seriesNames(chart)) {
                // Three results: three bars per series, by test date.
                QCOMPARE(drawn(chart, name).ys.size(), 3);
            }
        }
        // The combined chart puts kV, mN/m, ppm and other units on one axis, so no single unit is
        // expected as its title.
        QCOMPARE(window->DBChart1->chart()->axes(Qt::Vertical).first()->titleText(), QString());
        // The labels of one axis share their decimals: the value 0.3 reads "0,30" on the axis but
        // "0,3" in the hover tip.
        QVERIFY(axisLabels(window->DBChart5, "ValueAxis").contains("0,30"));
    }

    // The active chart follows the visible page, and "Imprimir..." previews it.
    void printPreviewsTheVisiblePage_data() {
        QTest::addColumn<bool>("gases");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("chart");
        QTest::newRow("gases page 0") << true << 0 << "DBChart13";
        QTest::newRow("gases page 1") << true << 1 << "DBChart1";
        QTest::newRow("gases page 3") << true << 3 << "DBChart3";
        QTest::newRow("gases page 5") << true << 5 << "DBChart5";
        QTest::newRow("physico page 0") << false << 0 << "DBChart1";
        QTest::newRow("physico page 3") << false << 3 << "DBChart4";
        QTest::newRow("physico page 6") << false << 6 << "DBChart7";
    }

    void printPreviewsTheVisiblePage() {
        QFETCH(bool, gases);
        QFETCH(int, page);
        QFETCH(QString, chart);
        select(7, "123");
        QPointer<ChartWindow> window =
            gases ? static_cast<ChartWindow*>(openWindow<ChromatographyChartWindow>())
                  : openWindow<OilTestChartWindow>();
        // Read before the page is changed, so it covers the window as it opens, with the first tab
        // in front.
        QCOMPARE(window->ActiveChart()->objectName(),
                 gases ? QStringLiteral("DBChart13") : QStringLiteral("DBChart1"));
        // In the rows for page 0 this changes nothing and no change signal is sent; the active
        // chart must already be right without one.
        window->PageControl1->setCurrentIndex(page);
        QCOMPARE(window->ActiveChart()->objectName(), chart);
        window->actPrint->trigger();
        QCOMPARE(m_previewed.size(), 1);
        // Compares pointers: the previewer receives the very chart on the screen, not a copy of
        // it.
        QCOMPARE(m_previewed.first(), window->Chart(chart)->chart());
        // Back on the first page, the first chart again.
        window->PageControl1->setCurrentIndex(0);
        // Triggered a second time to show that the action asks for the active chart at each use
        // and does not keep the one it printed before.
        window->actPrint->trigger();
        QCOMPARE(m_previewed.last(), window->Charts().first()->chart());
    }

    // The title follows the manager's current equipment at every activation.
    void titleRecomputedAtActivation() {
        select(7, "123");
        QPointer<ChromatographyChartWindow> window = openWindow<ChromatographyChartWindow>();
        QCOMPARE(window->DBChart3->chart()->title(), kTitle123);
        // Moves the manager's own dataset while the chart window is open, as a user would by
        // choosing another row in the grid.
        QVERIFY(m_data->IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), "126", false));
        activateAgain(window);
        // Activation is delivered through the event loop, so the title may change a little later.
        // Once the first chart has the new title, the others are expected to have it too and are
        // compared without waiting.
        QTRY_COMPARE(window->DBChart3->chart()->title(), QStringLiteral("Série: 126."));
        QCOMPARE(window->DBChart13->chart()->title(), QStringLiteral("Série: 126."));
    }

    void toolBarAndClose() {
        select(7, "123");
        QPointer<OilTestChartWindow> window = openWindow<OilTestChartWindow>();
        QStringList captions;
        for (QAction* action : window->ToolBar1->actions()) {
            // Separators have no text of their own; a bar marks their place, so the grouping of
            // the buttons is compared along with their captions.
            captions << (action->isSeparator() ? QStringLiteral("|") : action->text());
        }
        QCOMPARE(captions, QStringList({"Imprimir...", "Salvar Imagem...", "|", "Fechar"}));
        QVERIFY(window->actOk->isEnabled());
        window->actOk->trigger();
        // Read straight after the action and before the event loop runs again, because the window
        // is about to delete itself.
        QCOMPARE(window->OkCount(), 1);
        // Closing the window also deletes it, but not at once. The macro keeps events running
        // until the QPointer turns null.
        QTRY_VERIFY(window.isNull());
    }

    void emptyIntervalKeepsLegendsAndTitles() {
        select(7, "126");
        QPointer<ChromatographyChartWindow> gases = openWindow<ChromatographyChartWindow>();
        QPointer<OilTestChartWindow> physico = openWindow<OilTestChartWindow>();
        for (QueryChartView* chart : gases->Charts() + physico->Charts()) {
            QCOMPARE(chart->chart()->title(), QStringLiteral("Série: 126."));
            const QStringList names = seriesNames(chart);
            QVERIFY(!names.isEmpty());
            // A chart can carry a limit line even without results, and that line has a legend
            // entry which seriesNames leaves out.
            const bool limited =
                chart->chart()->findChild<QLineSeries*>(ChartBuilder::kLimitSeries) != nullptr;
            // One marker for each line or bar set, plus one for the limit. The page with all gases
            // has nine series and no limit line, so nine markers.
            QCOMPARE(chart->chart()->legend()->markers().size(), names.size() + (limited ? 1 : 0));
            for (const QString& name : names) {
                // The names come from the chart itself, so zero values here means an empty series
                // and not a missing one.
                QCOMPARE(drawn(chart, name).ys.size(), 0);
            }
        }
    }

    void sameDateAndSingleResultDraw() {
        select(7, "124");
        QPointer<OilTestChartWindow> window = openWindow<OilTestChartWindow>();
        // Two results of one day are drawn as two separate bars.
        QCOMPARE(drawn(window->DBChart5, "BarSeries23").ys, QList<double>({0.1, 0.2}));
        QPointer<ChromatographyChartWindow> gases = openWindow<ChromatographyChartWindow>();
        // On a line chart the same two results are two points one above the other, over a single
        // date label.
        QCOMPARE(drawn(gases->DBChart13, "Series4").ys, QList<double>({1, 2}));
        QCOMPARE(axisLabels(gases->DBChart13, "DateAxis"), QStringList({"01/03/2025"}));
        // Rendering the view makes sure that a chart whose points all share one x can still be
        // painted.
        QVERIFY(!gases->DBChart13->grab().isNull());
    }

    // Where the point `index` of a line series, or the middle of bar `index` of a bar set, is
    // drawn in the chart view's window.
    static QPoint drawnAt(QueryChartView* view, const QString& series, int index) {
        QChart* chart = view->chart();
        QPointF value;
        QAbstractSeries* owner = nullptr;
        // Series are found by object name among the children of the chart; if no line has the
        // name, it is taken to be a bar set.
        if (auto* line = chart->findChild<QLineSeries*>(series)) {
            value = line->at(index);
            owner = line;
        } else {
            // Relies on the bar series being the first one of its chart, with a limit line added
            // after it.
            auto* bars = qobject_cast<QBarSeries*>(chart->series().first());
            QBarSet* set = chart->findChild<QBarSet*>(series);
            const int position = static_cast<int>(bars->barSets().indexOf(set));
            // The width of a group is shared equally by its bar sets; count() is the number of
            // sets, not of bars.
            const double width = bars->barWidth() / bars->count();
            // A group is centred on its index. With two sets and a bar width of 0.8 each bar is
            // 0.4 wide, so the middles lie at index - 0.2 and index + 0.2; with one set the middle
            // is the index itself. Half the value as y puts the point well inside the bar.
            value = QPointF(index - bars->barWidth() / 2 + (position + 0.5) * width,
                            set->at(index) / 2);
            owner = bars;
        }
        // The position goes from values to chart coordinates, to the scene, to the viewport and at
        // last to the window.
        const QPointF scene = chart->mapToScene(chart->mapToPosition(value, owner));
        // mapFromScene answers in viewport coordinates, so the way to the window starts at the
        // viewport and not at the view, which may have a frame around it.
        return view->viewport()->mapTo(view->window(), view->mapFromScene(scene));
    }

    // Resting the mouse on a point or a bar shows its date and value; away from them the tip
    // goes. Real mouse moves through the window system, the tip from the resting mouse.
    void hoverShowsDateAndValue_data() {
        QTest::addColumn<bool>("gases");
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tip");
        // Index 1 is the second date, 10/03/2025, where the drawn value is 2.5. The tip shows the
        // scaled value, and its title names the factor.
        QTest::newRow("point of a line")
            << true << "DBChart13"
            << "Series7" << 1 << "Monóxido de Carbono - CO (/100)\n10/03/2025: 2,5";
        QTest::newRow("unscaled oxygen") << true << "DBChart1"
                                         << "Series1" << 1 << "Oxigênio (O2)\n10/03/2025: 20.000";
        QTest::newRow("bar") << false << "DBChart5"
                             << "BarSeries23" << 0 << "Acidez\n20/02/2025: 0,3";
    }

    void hoverShowsDateAndValue() {
        QFETCH(bool, gases);
        QFETCH(QString, chart);
        QFETCH(QString, series);
        QFETCH(int, index);
        QFETCH(QString, tip);
        select(7, "123");
        QPointer<ChartWindow> window =
            gases ? static_cast<ChartWindow*>(openWindow<ChromatographyChartWindow>())
                  : openWindow<OilTestChartWindow>();
        QueryChartView* view = window->Chart(chart);
        QVERIFY(view != nullptr);
        // The chart's page must be in front, because a widget on a hidden page gets no mouse
        // events and may not have its final size yet. The position is therefore computed after
        // this line.
        window->PageControl1->setCurrentWidget(view->parentWidget());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Moves are sent to the native window, so Qt finds the widget under the mouse by itself,
        // as it does for a user.
        QWindow* handle = window->windowHandle();

        QTest::mouseMove(handle, drawnAt(view, series, index));
        // The tip appears after the mouse has rested for a while, so the test has to wait for it.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
        QCOMPARE(view->HoverText(), tip);

        // The top left corner of the view, far from every point.
        QTest::mouseMove(handle, view->mapTo(window, QPoint(4, 4)));
        QTRY_VERIFY(!QToolTip::isVisible());
        // The view must forget its text as well as hide the tip, or the next rest of the mouse
        // could show the old point again.
        QCOMPARE(view->HoverText(), QString());
        delete window;
    }

    void savesPictures() {
        select(7, "123");
        QPointer<ChromatographyChartWindow> window = openWindow<ChromatographyChartWindow>();
        // SavePicture takes the chart of the page in front, here DBChart1; the size and colour
        // checks below depend on this.
        window->PageControl1->setCurrentIndex(1);
        QTemporaryDir dir;
        const QString png = dir.filePath("grafico.png");
        const QString svg = dir.filePath("grafico.svg");
        // The file extension alone decides between the pixel format and SVG.
        window->SavePicture(png);
        window->SavePicture(svg);
        const QImage image(png);
        QCOMPARE(image.size(), window->DBChart1->size());
        // Not a blank picture: the blue oxygen line is on it.
        bool blue = false;
        // Stops at the first pixel of exactly the series colour. Smoothed edges are mixed with the
        // background, so one fully covered pixel is enough.
        for (int y = 0; y < image.height() && !blue; ++y) {
            for (int x = 0; x < image.width() && !blue; ++x) {
                blue = image.pixelColor(x, y) == QColor(0, 0, 255);
            }
        }
        QVERIFY(blue);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains("<svg"));
        // Finding the series title in the file shows that the legend is in the picture and that
        // its text is stored as text.
        QVERIFY(text.contains(QStringLiteral("Nitrogênio (N2)")));
        // A folder that does not exist makes the save throw, and no file may be left behind.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 window->SavePicture(dir.filePath("no/such/folder/x.png")));
        QVERIFY(!QFile::exists(dir.filePath("no/such/folder/x.png")));
    }

    // On paper the legend takes as many rows as its entries need, every entry whole: the scale
    // factors are what the legend is read for.
    void printedLegendKeepsEveryEntry() {
        select(7, "123");
        QPointer<ChromatographyChartWindow> window = openWindow<ChromatographyChartWindow>();
        QChart* chart = window->DBChart13->chart();
        // Narrow enough that the nine entries cannot share one row; the check for more than one
        // row below makes sure that wrapping is really tested.
        const double width = 600;
        const QList<ChartPicture::LegendRow> rows = ChartPicture::LegendRows(chart, width);
        QVERIFY(rows.size() > 1);
        QStringList labels;
        for (const ChartPicture::LegendRow& row : rows) {
            QVERIFY(row.width <= width);
            for (const ChartPicture::LegendEntry& entry : row.entries) {
                labels << entry.label;
            }
        }
        QStringList titles;
        for (QAbstractSeries* series : chart->series()) {
            // The series name is the legend text of a line. This would not do for a bar chart,
            // where the texts are the labels of the bar sets.
            titles << series->name();
        }
        // Joined row by row, the entries must be all the titles, complete and in order, so none is
        // shortened or dropped at a row break.
        QCOMPARE(labels, titles);
        // A chart built for paper only, never shown, has the same legend.
        const std::unique_ptr<QChart> paper(
            ChartBuilder::Build(window->DBChart13->Data(), QString()));
        QStringList paperLabels;
        for (const ChartPicture::LegendRow& row : ChartPicture::LegendRows(paper.get(), width)) {
            for (const ChartPicture::LegendEntry& entry : row.entries) {
                paperLabels << entry.label;
            }
        }
        QCOMPARE(paperLabels, titles);

        QTemporaryDir dir;
        ChartPreview::Document(chart).SavePdf(dir.filePath("gases.pdf"));
        QProcess text;
        // An external program that has to be on the path; "-" sends the text to standard output.
        // If it cannot be started, the wait below returns false and the test fails.
        text.start("pdftotext", {dir.filePath("gases.pdf"), "-"});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& entry : {QStringLiteral("Oxigênio - O2 (/1000)"),
                                     QStringLiteral("Monóxido de Carbono - CO (/100)"),
                                     QStringLiteral("Dióxido de Carbono - CO2 (/1000)"),
                                     QStringLiteral("Hidrogênio - H2")}) {
            // Each entry is searched as a whole, factor included, so a title cut short in the
            // legend would not match.
            QVERIFY2(printed.contains(entry), qPrintable(printed));
        }
        delete window;
    }

    // Value labels read as the values they are: whole numbers without decimals, thousands grouped.
    void valueAxisReadsWholeNumbers() {
        select(7, "123");
        QPointer<ChromatographyChartWindow> window = openWindow<ChromatographyChartWindow>();
        const QStringList labels = axisLabels(window->DBChart1, "ValueAxis");
        QVERIFY2(labels.contains(QStringLiteral("50.000")), qPrintable(labels.join(" | ")));
        for (const QString& label : labels) {
            // The comma is the decimal sign in this number format and the dot groups thousands, so
            // a label without a comma is a whole number.
            QVERIFY2(!label.contains(QLatin1Char(',')), qPrintable(label));
        }
        delete window;
    }

    // The preview's page carries the chart with its title and legend, down to a PDF.
    void printsToPdf() {
        select(7, "123");
        QPointer<OilTestChartWindow> window = openWindow<OilTestChartWindow>();
        // The document is made without the preview window, so the recorder installed in
        // initTestCase plays no part here.
        const ReportDocument document = ChartPreview::Document(window->DBChart7->chart());
        QCOMPARE(document.Pages.size(), 1);
        QCOMPARE(document.Orientation, QPageLayout::Landscape);
        const PlacedElement* chart = document.Pages.first().Find("Chart");
        QVERIFY(chart != nullptr);
        // The element standing for the chart carries the title as its text, separately from what
        // is painted on the page.
        QCOMPARE(chart->text, kTitle123);
        QTemporaryDir dir;
        document.SavePdf(dir.filePath("grafico.pdf"));
        QProcess text;
        text.start("pdftotext", {dir.filePath("grafico.pdf"), "-"});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // The three searches cover the title, the legend and the date axis. They succeed only if
        // the chart reaches the PDF with its text kept as text and not as a bitmap.
        QVERIFY2(printed.contains(QStringLiteral("Fabricante: ACME")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("Densidade")));
        QVERIFY(printed.contains(QStringLiteral("10/03/2025")));
    }

    // A chart of one property draws its category's limit, dashed and titled with it, and marks
    // the bars outside it; the combined chart and the density stay as they are.
    void limitsOfTheCategory_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("chart");
        // An empty title means that no limit is expected; the test then ignores the two columns
        // that follow.
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("limit");
        // One flag per bar in date order, true where the bar is expected to be marked.
        QTest::addColumn<QList<bool>>("outside");
        QTest::newRow("rigidity inside") << "123"
                                         << "DBChart2"
                                         << "mín 30 kV" << 30.0 << QList<bool>{false, false, false};
        // The values are 35, 30 and 40 against a minimum of 35. A value equal to the limit is
        // inside, so 30 alone is marked.
        QTest::newRow("interfacial on and under the limit")
            << "123"
            << "DBChart6"
            << "mín 35 mN/m" << 35.0 << QList<bool>{false, true, false};
        // The values are 0.3, 0.01 and 0.025 against a maximum of 0.2, so the first bar is marked.
        QTest::newRow("acidity over")
            << "123"
            << "DBChart5"
            << "máx 0,20 mg KOH/g" << 0.2 << QList<bool>{true, false, false};
        // The values are 15, 10 and 20 against a maximum of 15: the 15 is allowed and the 20 is
        // not.
        QTest::newRow("water on and over the limit")
            << "123"
            << "DBChart4"
            << "máx 15 ppm" << 15.0 << QList<bool>{false, false, true};
        // The form prints NBR-6869 unless it is 0: only those bars are judged on each chart.
        QTest::newRow("NBR-6869 where printed") << "128"
                                                << "DBChart2"
                                                << "mín 30 kV" << 30.0 << QList<bool>{false, true};
        // The mirror image of the row above: each of the two bars is marked on the chart of the
        // method that counts for its result, and left unmarked on the other chart.
        QTest::newRow("NBR IEC-60156 where printed")
            << "128"
            << "DBChart3"
            << "mín 30 kV" << 30.0 << QList<bool>{true, false};
        QTest::newRow("no limit row: density") << "123"
                                               << "DBChart7"
                                               << "" << 0.0 << QList<bool>{};
        QTest::newRow("combined chart") << "123"
                                        << "DBChart1"
                                        << "" << 0.0 << QList<bool>{};
        // The category is matched with its exact letter case; if the case differs, the chart has
        // neither a limit line nor marked bars.
        QTest::newRow("category in another letter case") << "129"
                                                         << "DBChart5"
                                                         << "" << 0.0 << QList<bool>{};
    }

    void limitsOfTheCategory() {
        QFETCH(QString, serie);
        QFETCH(QString, chart);
        QFETCH(QString, title);
        QFETCH(double, limit);
        QFETCH(QList<bool>, outside);
        select(7, serie);
        QPointer<OilTestChartWindow> window = openWindow<OilTestChartWindow>();
        QChart* drawnChart = window->Chart(chart)->chart();
        // Null when the chart has no limit line, which the branch below expects for an empty
        // title.
        auto* line = drawnChart->findChild<QLineSeries*>(ChartBuilder::kLimitSeries);
        auto* bars = qobject_cast<QBarSeries*>(drawnChart->series().first());
        QVERIFY(bars != nullptr);
        if (title.isEmpty()) {
            QVERIFY(line == nullptr);
            // Without a limit there is nothing to judge by, so no bar may be marked in any set.
            for (QBarSet* set : bars->barSets()) {
                QVERIFY(set->selectedBars().isEmpty());
            }
            return;
        }
        QVERIFY(line != nullptr);
        QCOMPARE(line->name(), title);
        QCOMPARE(line->pen().style(), Qt::DashLine);
        // Two points with the same y make the horizontal line.
        QCOMPARE(line->count(), 2);
        QCOMPARE(line->at(0).y(), limit);
        QCOMPARE(line->at(1).y(), limit);
        // A chart of one property has a single bar set, so the first one holds all the bars.
        QBarSet* set = bars->barSets().first();
        QList<bool> marked;
        for (int index = 0; index < set->count(); ++index) {
            // Marking uses Qt's bar selection: a selected bar is painted in the selected colour of
            // its set while the others keep the normal one.
            marked << set->isBarSelected(index);
        }
        QCOMPARE(marked, outside);
        QCOMPARE(set->selectedColor(), QColor(220, 20, 60));
        // The line stays inside the plot, below its upper edge.
        auto* values = qobject_cast<QCategoryAxis*>(drawnChart->axes(Qt::Vertical).first());
        QVERIFY(values != nullptr);
        QVERIFY(values->max() > limit);
        // If both colours were the same, a marked bar could not be told from the others.
        QVERIFY(set->selectedColor() != set->color());
    }

    // The manager's "Gráficos" menu opens both windows on its current equipment.
    void openedFromTheManager_data() {
        QTest::addColumn<bool>("gases");
        QTest::newRow("Cromatográficos...") << true;
        QTest::newRow("Físico-Químico...") << false;
    }

    void openedFromTheManager() {
        QFETCH(bool, gases);
        // Makes client 7 the current one before the manager is created, so that the manager opens
        // on that client's equipment.
        services->Info.Activate(7, QStringLiteral("Cliente"), QString());
        QPointer<AnalysesManager> manager = new AnalysesManager;
        manager->show();
        QVERIFY(QTest::qWaitForWindowActive(manager));
        QVERIFY(manager->IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), "123", false));
        QAction* action = gases ? manager->actChartCroma : manager->actChartFisico;
        QVERIFY(action->isEnabled());
        QVERIFY(manager->pmChart->actions().contains(action));
        QString caption;
        QString title;
        // Impossible start value: if the code in the timer never reaches the chart, the comparison
        // with 3 fails.
        int points = -1;
        // Has to be scheduled before the action is triggered. The chart window opens as a modal
        // window, so trigger() does not return until it is closed, and the timer runs inside the
        // window's own event loop. A failed check in here leaves the lambda, not the test.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<ChartWindow*>(QApplication::activeModalWidget()) != nullptr);
            auto* window = qobject_cast<ChartWindow*>(QApplication::activeModalWidget());
            // Waits for the first activation, because the title read below is set at that moment.
            QTRY_VERIFY(!window->FirstActivation());
            caption = window->windowTitle();
            QueryChartView* first = window->Charts().first();
            title = first->chart()->title();
            // Counts the values of the first series, three for equipment 123.
            points = drawn(first, seriesNames(first).first()).ys.size();
            // Closes the modal window. This is what lets trigger() return and the test go on.
            window->actOk->trigger();
        });
        action->trigger();
        // Compared out here with copies of the texts, since the window is already closed by now.
        QCOMPARE(caption, gases ? QStringLiteral("Gráfico Cromatográfico")
                                : QStringLiteral("Evolução Físico-Química"));
        QCOMPARE(title, kTitle123);
        QCOMPARE(points, 3);
        // cleanup collects chart windows only, so the manager has to be deleted here.
        delete manager;
    }
};

// Creates the widget application that the windows need, then runs the tests. The moc file follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestChartWindows)
#include "tst_chartwindows.moc"

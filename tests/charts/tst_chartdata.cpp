/*
 * Checks the numbers, dates, labels, colours and scales that the charts are built from, before a
 * window is involved. Most tests follow one path: select opens the manager's datasets for a client
 * and serial, read picks the dataset a page definition names and turns it into a ChartPageData,
 * and the test compares what that object answers. The program directory with its database, and the
 * fixed clock, are made once in initTestCase and shared by every test. The scale and number format
 * tests need no database; barDates imports rows of its own and also builds a real chart.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "charts/ChartBuilder.h"
#include "charts/ChartPageData.h"
#include "charts/ChartScale.h"
#include "charts/ChartValueFormat.h"
#include "charts/ChromatographyChartPages.h"
#include "charts/EquipmentTitleLine.h"
#include "charts/OilTestChartPages.h"
#include "platform/Clock.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "support/ChartSamples.h"
#include "support/LabFile.h"
#include "support/TestSupport.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QtTest>

#include <memory>

namespace {

// The named return type matters in the data rows: a bare braced list cannot be streamed into a
// test row, and QFETCH needs the stored type to be exactly QList<double>. Integer literals such as
// 21 are converted here.
QList<double> doubles(std::initializer_list<double> values) {
    return QList<double>(values);
}

// Keeps the order of Dates(), so comparing the result checks the sorting as well as the format.
// Equal dates stay equal here, whereas PointLabels() numbers them.
QStringList dateTexts(const ChartPageData& data) {
    QStringList texts;
    for (const QDateTime& date : data.Dates()) {
        texts << ChartPageData::DateText(date);
    }
    return texts;
}

}  // namespace

// What the charts draw, computed from the analyses manager's queries on a real database.
class TestChartData : public QObject {
    Q_OBJECT

private:
    // Declared before m_data so that the datasets are destroyed first; cleanupTestCase keeps the
    // same order explicitly.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    std::unique_ptr<AnalysesManagerData> m_data;

    // Replaces the datasets of the previous selection, so a Query pointer taken before this call
    // must not be used after it. The check marks the test as failed but normally returns from this
    // helper alone, not from the calling test.
    void select(int client, const QString& serie) {
        m_data = QnTest::OpenManagerData(client, serie);
        QVERIFY(m_data != nullptr);
    }

    // Any name other than gCromato and Croma falls through to Fisico. A page that reads a new
    // dataset needs a branch here, or its series would be looked up in the wrong query.
    ChartPageData read(const ChartPageDef& page) {
        Query* dataSet = page.dataSet == QStringLiteral("gCromato") ? m_data->gCromato
                         : page.dataSet == QStringLiteral("Croma")  ? m_data->Croma
                                                                    : m_data->Fisico;
        return ChartPageData::Read(page, dataSet);
    }

private slots:
    void initTestCase() {
        QnTest::InitEngine();
        // The manager's interval is then 15/02/2025 to 31/05/2025.
        Clock::SetSource([] { return QDateTime(QDate(2025, 5, 15), QTime(10, 0)); });
        // The samples need the data module, and the data module needs the directory, so these
        // steps cannot be swapped.
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        QnTest::FillChartSamples();
    }

    // The datasets go before the directory whose database they were opened on. The empty source
    // then takes the fixed time away from the clock.
    void cleanupTestCase() {
        m_data.reset();
        m_dir.reset();
        Clock::SetSource({});
    }

    void equipmentTitle_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("title");
        // The expected text has no space between "123." and "TAG", while the later parts are
        // separated by one. The other rows show which parts vanish together with their caption
        // when the value is empty.
        QTest::newRow("every part")
            << 7 << "123"
            << "Série: 123.TAG: T1. Fabricante: ACME. Fabricação: 1998. Subestação: Sul.";
        QTest::newRow("empty tag")
            << 7 << "124"
            << "Série: 124. Fabricante: ACME. Fabricação: 1998. Subestação: Sul.";
        QTest::newRow("no tag caption")
            << 8 << "125"
            << "Série: 125. Fabricante: ACME. Fabricação: 1998. Subestação: Sul.";
        QTest::newRow("every optional value empty") << 7 << "126"
                                                    << "Série: 126.";
        QTest::newRow("empty texts, empty caption") << 9 << "127"
                                                    << "Série: 127. Fabricação: 2001.";
    }

    void equipmentTitle() {
        QFETCH(int, client);
        QFETCH(QString, serie);
        QFETCH(QString, title);
        select(client, serie);
        // The title is made from the row on which IBrwSrc stands after select; the test moves
        // nothing itself.
        QCOMPARE(EquipmentTitleLine::Of(m_data->IBrwSrc), title);
    }

    // Each page's series read their own dataset: page 0 the scaled chart query.
    void seriesValues_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QList<double>>("values");
        // 20/02, 10/03, 05/04 whatever the stored order.
        QTest::newRow("CO x100 on page 0") << 0 << "Series7" << doubles({1, 2.5, 3});
        // Despite the row name the values are divided: 21, 20 and 25 here are the 21000, 20000 and
        // 25000 that page 1 shows for the same dates.
        QTest::newRow("O2 x1000 on page 0") << 0 << "Series5" << doubles({21, 20, 25});
        QTest::newRow("N2 x1000 on page 0") << 0 << "Series6" << doubles({45, 40, 50});
        QTest::newRow("CO2 x1000 on page 0") << 0 << "Series8" << doubles({1.8, 1.5, 2});
        QTest::newRow("CH4 on page 0") << 0 << "LineSeries14" << doubles({12, 11, 13});
        // Hydrogen is drawn unscaled on this page, so the row for page 2 expects the same three
        // numbers from another series.
        QTest::newRow("H2 on page 0") << 0 << "Series4" << doubles({20, 10, 30});
        QTest::newRow("O2 on page 1") << 1 << "Series1" << doubles({21000, 20000, 25000});
        QTest::newRow("CO2 on page 1") << 1 << "Series3" << doubles({1800, 1500, 2000});
        QTest::newRow("N2 on page 1") << 1 << "Series2" << doubles({45000, 40000, 50000});
        QTest::newRow("H2 on page 2") << 2 << "LineSeries3" << doubles({20, 10, 30});
        QTest::newRow("C2H2 on page 3") << 3 << "LineSeries2" << doubles({2, 1, 16});
        QTest::newRow("C2H6 on page 4") << 4 << "LineSeries5" << doubles({6, 5, 15});
        QTest::newRow("C2H2 on page 5") << 5 << "LineSeries7" << doubles({2, 1, 16});
    }

    void seriesValues() {
        QFETCH(int, page);
        QFETCH(QString, series);
        QFETCH(QList<double>, values);
        select(7, "123");
        const ChartPageData data = read(ChromatographyChartPages::Pages().at(page));
        // Values are matched to dates by position alone, so the dates are compared first: 2.5 for
        // CO means 10/03/2025 only if that date is second.
        QCOMPARE(dateTexts(data), QStringList({"20/02/2025", "10/03/2025", "05/04/2025"}));
        QCOMPARE(data.ValuesOf(series), values);
    }

    // Page 0 holds all six properties and pages 1 to 6 one each. Every property therefore has two
    // rows with equal values under different series names, such as 50, 40, 60 for Series2 and
    // BarSeries1.
    void physicoChemicalBars_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("rigidity 6869 together") << 0 << "Series2" << doubles({50, 40, 60});
        QTest::newRow("interfacial together") << 0 << "Series5" << doubles({35, 30, 40});
        QTest::newRow("rigidity 60156 together") << 0 << "Series1" << doubles({60, 50, 70});
        QTest::newRow("water together") << 0 << "Series3" << doubles({15, 10, 20});
        QTest::newRow("acidity together") << 0 << "Series4" << doubles({0.3, 0.01, 0.025});
        QTest::newRow("density together") << 0 << "Series6" << doubles({0.87, 0.86, 0.88});
        QTest::newRow("rigidity 6869 alone") << 1 << "BarSeries1" << doubles({50, 40, 60});
        QTest::newRow("rigidity 60156 alone") << 2 << "BarSeries9" << doubles({60, 50, 70});
        QTest::newRow("water alone") << 3 << "BarSeries16" << doubles({15, 10, 20});
        QTest::newRow("acidity alone") << 4 << "BarSeries23" << doubles({0.3, 0.01, 0.025});
        QTest::newRow("interfacial alone") << 5 << "BarSeries26" << doubles({35, 30, 40});
        QTest::newRow("density alone") << 6 << "BarSeries36" << doubles({0.87, 0.86, 0.88});
    }

    void physicoChemicalBars() {
        QFETCH(int, page);
        QFETCH(QString, series);
        QFETCH(QList<double>, values);
        select(7, "123");
        const ChartPageData data = read(OilTestChartPages::Pages().at(page));
        QCOMPARE(data.PointLabels(), QStringList({"20/02/2025", "10/03/2025", "05/04/2025"}));
        QCOMPARE(data.ValuesOf(series), values);
    }

    // A bar chart labels each bar with its date; on many bars, evenly spaced bars carry their
    // dates, in the bars' order, each below its own bar.
    void barDates_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("step");  // 1: every bar has its label
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("last");
        // Bar 99 falls 99 days after 16/02/2025: 12 days to the end of February, 31 in March, 30
        // in April and 26 in May give 26/05/2025.
        QTest::newRow("100 bars") << 31 << 100 << 1 << "17/02/2025"
                                  << "26/05/2025";
        // 250 samples over 100 days put three on each of the first 50 days and two on each of the
        // others. Sorted by date, the second bar is thus the second one of 16/02, and the last bar
        // the second one of 26/05.
        QTest::newRow("250 bars") << 32 << 250 << 3 << "16/02/2025 (2)"
                                  << "26/05/2025 (2)";
    }

    void barDates() {
        QFETCH(int, client);
        QFETCH(int, bars);
        QFETCH(int, step);
        QFETCH(QString, second);
        QFETCH(QString, last);
        QnTest::LabFile file;
        file.client(client, QStringLiteral("Barras"), QStringLiteral("11.111.111/0001-11"));
        for (int i = 0; i < bars; ++i) {
            // Both rows import into the same database. Client 31 uses 31000 to 31099 and client 32
            // uses 32000 to 32249, so their sample and report numbers cannot collide.
            const int number = client * 1000 + i;
            const QString date =
                QDate(2025, 2, 16).addDays(i % 100).toString(Qt::ISODate);  // two on some days
            file.sample(QnTest::LabFile::SampleOf(number, QStringLiteral("BARRAS"), client, date,
                                                  QStringLiteral("Físico-Químico")));
            // The fields not named here keep the defaults of the record; the test looks at labels
            // and positions, not at bar heights.
            file.physicoChemical(
                {.sample = number, .report = QStringLiteral("F-%1").arg(number), .date = date});
        }
        QTemporaryDir dir;
        QCOMPARE(file.import(dir), 0);
        // The datasets are opened after the import so that they include the new rows.
        select(client, "BARRAS");
        const ChartPageData data = read(OilTestChartPages::Pages().at(3));
        QCOMPARE(data.PointCount(), bars);
        const QStringList labels = data.PointLabels();
        QCOMPARE(labels.first(), QString("16/02/2025"));
        QCOMPARE(labels.at(1), second);
        QCOMPARE(labels.last(), last);

        // The built chart is in no scene or view, so the test owns it and must delete it.
        std::unique_ptr<QChart> chart(ChartBuilder::Build(data, QStringLiteral("T")));
        QAbstractAxis* axis = chart->axes(Qt::Horizontal).first();
        QCOMPARE(axis->objectName(), QString("DateAxis"));
        if (step == 1) {
            // With a label for each bar the axis is a bar category axis, whose categories have to
            // be unique; that is what the "(2)" suffix provides.
            auto* categories = qobject_cast<QBarCategoryAxis*>(axis);
            QVERIFY(categories != nullptr);
            QCOMPARE(categories->categories(), labels);
            return;
        }
        auto* positions = qobject_cast<QCategoryAxis*>(axis);
        QVERIFY(positions != nullptr);
        QStringList expected;
        // For 250 bars and step 3 the labelled bars are 0, 3, 6 up to 249, which makes 84 labels.
        // Each label's position equals the index of its bar, because Qt centres bar n on x = n.
        for (int bar = 0; bar < bars; bar += step) {
            expected << labels.at(bar);
            QCOMPARE(positions->endValue(labels.at(bar)), double(bar));
        }
        QCOMPARE(positions->categoriesLabels(), expected);
        // Half a bar is added at both ends, so 250 bars span -0.5 to 249.5 and the outer bars are
        // not cut.
        QCOMPARE(positions->min(), -0.5);
        QCOMPARE(positions->max(), bars - 0.5);
    }

    // Reading never moves the dataset that a grid shows.
    void readingKeepsTheCurrentRow() {
        select(7, "123");
        // Row 2 of three is neither the first nor the last, so a read that rewinds the dataset or
        // runs it to its end without going back is noticed.
        m_data->Croma->SetRecNo(2);
        m_data->Fisico->SetRecNo(3);
        for (const ChartPageDef& page :
             ChromatographyChartPages::Pages() + OilTestChartPages::Pages()) {
            read(page);
        }
        QCOMPARE(m_data->Croma->RecNo(), 2);
        QCOMPARE(m_data->Fisico->RecNo(), 3);
    }

    void sameDateAndSingleResult() {
        select(7, "124");
        const ChartPageData bars = read(OilTestChartPages::Pages().at(4));
        // Each bar keeps a category of its own.
        QCOMPARE(bars.PointLabels(), QStringList({"01/03/2025", "01/03/2025 (2)"}));
        QCOMPARE(bars.ValuesOf("BarSeries23"), doubles({0.1, 0.2}));
        const ChartPageData lines = read(ChromatographyChartPages::Pages().at(2));
        QCOMPARE(lines.PointCount(), 2);
        // On a line chart the two points share one x, so the date is labelled once.
        QCOMPARE(lines.DateLabelPositions().size(), 1);
        // With a single date the axis must still have a width; the date lies strictly between its
        // ends.
        QVERIFY(lines.AxisStart() < lines.Dates().first());
        QVERIFY(lines.AxisEnd() > lines.Dates().first());

        select(8, "125");
        const ChartPageData single = read(OilTestChartPages::Pages().at(1));
        QCOMPARE(single.ValuesOf("BarSeries1"), doubles({45}));
        const ChartScale scale = single.ValueScale();
        // A single result of 45 still gives a scale that starts at or below zero, so the bar has
        // its full height.
        QVERIFY(scale.Min() <= 0 && scale.Max() >= 45);
    }

    void noResultsInTheInterval() {
        select(7, "126");
        for (const ChartPageDef& page :
             ChromatographyChartPages::Pages() + OilTestChartPages::Pages()) {
            const ChartPageData data = read(page);
            QCOMPARE(data.PointCount(), 0);
            // Strict comparisons: an axis whose ends are equal could not be drawn, even with no
            // points on it.
            QVERIFY(data.AxisStart() < data.AxisEnd());
            QVERIFY(data.ValueScale().Min() < data.ValueScale().Max());
        }
    }

    // Every label of the value axis reads differently in the page's format, also for values
    // smaller than its last decimal.
    void valueLabelsInTheBrazilianFormat_data() {
        QTest::addColumn<int>("fisicoPage");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("someLabel");
        QTest::newRow("acidity") << 4 << "123"
                                 << "0,00";
        QTest::newRow("density") << 6 << "123"
                                 << "0,0";
        QTest::newRow("rigidity") << 1 << "123"
                                  << "60";
    }

    void valueLabelsInTheBrazilianFormat() {
        QFETCH(int, fisicoPage);
        QFETCH(QString, serie);
        QFETCH(QString, someLabel);
        select(7, serie);
        const ChartPageData data = read(OilTestChartPages::Pages().at(fisicoPage));
        const QStringList labels = data.AxisTexts(data.ValueScale());
        QVERIFY2(labels.contains(someLabel), qPrintable(labels.join(" | ")));
        // The set drops repeated texts, so equal sizes mean that no two labels read alike.
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
        QVERIFY(labels.size() >= 2);
    }

    void gasAxisFormat() {
        select(7, "123");
        const ChartPageData data = read(ChromatographyChartPages::Pages().at(1));
        QCOMPARE(data.ValueText(1234.5), QStringLiteral("1.234,5"));
        // The highest nitrogen value, 50000, is itself the end of the scale; no headroom is added
        // above it.
        QCOMPARE(data.ValueScale().Max(), 50000.0);
        // The arguments are series and point, both from 0: series 0 is oxygen, point 1 the second
        // date. The text is the same one that the hover tip shows.
        QCOMPARE(data.PointText(0, 1), QStringLiteral("Oxigênio (O2)\n10/03/2025: 20.000"));
    }

    // The format's grouping, with no more decimals than the values have: 160 ppm is "160" and
    // 70 000 ppm "70.000"; the labels of one axis share their decimals.
    void valuesReadAsTheyAre_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<double>>("values");
        // The axis column is what Texts() gives for the whole list, the each column what Text()
        // gives value by value. In the halves row, 1 reads "1,0" beside 0,5 but "1" on its own.
        QTest::addColumn<QStringList>("axis");
        QTest::addColumn<QStringList>("each");
        QTest::newRow("ppm") << "#,##0.##0" << QList<double>{0, 40, 80, 120, 160}
                             << QStringList{"0", "40", "80", "120", "160"}
                             << QStringList{"0", "40", "80", "120", "160"};
        QTest::newRow("thousands")
            << "#,##0.##0" << QList<double>{0, 35000, 70000} << QStringList{"0", "35.000", "70.000"}
            << QStringList{"0", "35.000", "70.000"};
        QTest::newRow("halves") << "#,##0.##0" << QList<double>{0, 0.5, 1, 1.5}
                                << QStringList{"0,0", "0,5", "1,0", "1,5"}
                                << QStringList{"0", "0,5", "1", "1,5"};
        // The format allows three decimals, so 1234.5678 is rounded to 1.234,568.
        QTest::newRow("at most the format's decimals")
            << "#,##0.##0" << QList<double>{1234.5678} << QStringList{"1.234,568"}
            << QStringList{"1.234,568"};
        QTest::newRow("two decimals") << "0.#0" << QList<double>{0, 0.05, 0.1, 0.2}
                                      << QStringList{"0,00", "0,05", "0,10", "0,20"}
                                      << QStringList{"0", "0,05", "0,1", "0,2"};
    }

    void valuesReadAsTheyAre() {
        QFETCH(QString, format);
        QFETCH(QList<double>, values);
        QFETCH(QStringList, axis);
        QFETCH(QStringList, each);
        const ChartValueFormat writer(format);
        QCOMPARE(writer.Texts(values), axis);
        QStringList single;
        for (double value : values) {
            single << writer.Text(value);
        }
        QCOMPARE(single, each);
    }

    // Hydrogen takes the first palette colour that no other series of its chart uses.
    void automaticColourIsFree() {
        select(7, "123");
        for (const ChartPageDef& page : ChromatographyChartPages::Pages()) {
            const ChartPageData data = read(page);
            // All colours of the page are gathered first, since the check below counts each one
            // over the whole chart.
            QList<QColor> colors;
            for (int series = 0; series < page.series.size(); ++series) {
                colors << data.Color(series);
                QVERIFY(data.Color(series).isValid());
            }
            for (int series = 0; series < page.series.size(); ++series) {
                // An invalid colour in the page definition stands for an automatic one; series
                // with a colour of their own are skipped.
                if (!page.series[series].color.isValid()) {
                    QCOMPARE(colors.count(colors[series]), 1);
                    QCOMPARE(data.Color(series), ChartPageData::AutomaticPalette().first());
                }
            }
        }
    }

    void scale_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("fromZero");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        // A step of 50 covers 12 to 250 in whole steps from 0 to 250. The next row reaches the
        // same range without fromZero, because 12 is taken down to the nearest multiple of 50.
        QTest::newRow("bars from zero") << 12.0 << 250.0 << true << 0.0 << 250.0 << 50.0;
        QTest::newRow("lines keep their range") << 12.0 << 250.0 << false << 0.0 << 250.0 << 50.0;
        QTest::newRow("narrow range") << 40.0 << 50.0 << false << 40.0 << 50.0 << 2.0;
        // A range of zero width is opened evenly around the value: 1.5 below and 1.5 above 2.5.
        QTest::newRow("one value") << 2.5 << 2.5 << false << 1.0 << 4.0 << 0.5;
        QTest::newRow("nothing") << 0.0 << 0.0 << true << 0.0 << 1.0 << 0.2;
        // The ends move outwards to multiples of the step: with 2 as the step, -5 becomes -6 and 5
        // becomes 6.
        QTest::newRow("negative") << -5.0 << 5.0 << false << -6.0 << 6.0 << 2.0;
    }

    void scale() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, fromZero);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        const ChartScale scale = ChartScale::Covering(low, high, fromZero);
        QCOMPARE(scale.Min(), min);
        QCOMPARE(scale.Max(), max);
        QCOMPARE(scale.Step(), step);
        // The ticks must land on both ends of the scale, so the range has to be a whole number of
        // steps, such as 250 / 50 = 5.
        QCOMPARE(scale.Ticks().first(), min);
        QCOMPARE(scale.Ticks().last(), max);
    }
};

// Charts are graphics items and need an application object, which this macro creates. The moc file
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestChartData)
#include "tst_chartdata.moc"

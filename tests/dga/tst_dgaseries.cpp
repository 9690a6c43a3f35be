#include "dga/DgaInterpreter.h"
#include "dga/DgaSeries.h"

#include <QRandomGenerator>
#include <QtTest>

// An equipment's long history read result by result: each reading takes only the earlier results
// it uses, and reads exactly as with the whole history.
class TestDgaSeries : public QObject {
    Q_OBJECT

private:
    // Results every 10 to 60 days over about 25 years, with rising gases, some gases missing
    // now and then (acetylene for years at a time), and some results on one day.
    static QList<DgaSample> history(quint32 seed) {
        QRandomGenerator random(seed);
        QList<DgaSample> samples;
        QDate date(2000, 1, 15);
        for (int i = 0; i < 400; ++i) {
            DgaSample sample;
            sample.Date = date;
            for (int g = 0; g < DgaGasCount; ++g) {
                const auto gas = static_cast<DgaGas>(g);
                const bool missing =
                    random.bounded(10) == 0 || (gas == DgaGas::C2H2 && i > 100 && i < 250);
                if (!missing) {
                    sample.Set(gas, i * (g + 1) * 0.5 + random.bounded(40));
                }
            }
            samples.append(sample);
            date = date.addDays(random.bounded(4) == 0 ? 0 : 10 + random.bounded(50));
        }
        return samples;
    }

    static QString readingText(const DgaReading& reading) {
        return QStringLiteral("%1|%2|%3|%4|%5|%6")
            .arg(reading.IeeeStatus)
            .arg(reading.IeeeReason, reading.Duval1, reading.Pentagon1, reading.Iec60599)
            .arg(reading.AboveTypical);
    }

private slots:
    void readsAsWithTheWholeHistory_data() {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("history 1") << 1u;
        QTest::newRow("history 2") << 7u;
    }

    void readsAsWithTheWholeHistory() {
        QFETCH(quint32, seed);
        const QList<DgaSample> samples = history(seed);
        const DgaSeries series(samples);
        QCOMPARE(series.Samples().size(), samples.size());
        qsizetype largestWindow = 0;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            DgaInterpreter::Input whole;
            whole.Current = samples.at(i);
            whole.ManufactureYear = 1990;
            whole.Earlier = samples;
            whole.Earlier.removeAt(i);
            DgaInterpreter::Input windowed = whole;
            windowed.Earlier = series.EarlierThan(samples.at(i).Date);
            largestWindow = qMax(largestWindow, windowed.Earlier.size());
            QCOMPARE(readingText(DgaInterpreter::Read(windowed)),
                     readingText(DgaInterpreter::Read(whole)));
        }
        // The window is the 24 months before a result and the latest result of each gas.
        QVERIFY2(largestWindow < 50, qPrintable(QString::number(largestWindow)));
    }

    void earlierResultsOfADate() {
        DgaSample a;
        a.Date = QDate(2020, 1, 1);
        a.Set(DgaGas::H2, 1);
        DgaSample b;
        b.Date = QDate(2021, 1, 1);
        b.Set(DgaGas::CH4, 2);
        DgaSample c;
        c.Date = QDate(2023, 6, 1);
        c.Set(DgaGas::H2, 3);
        DgaSample undated;
        undated.Set(DgaGas::H2, 9);
        const DgaSeries series({c, undated, a, b});
        const auto dates = [&series](const QDate& date) {
            QList<QDate> result;
            for (const DgaSample& sample : series.EarlierThan(date)) {
                result << sample.Date;
            }
            return result;
        };
        // Before the window, only the latest result of each gas stays: b for CH4 (and for no
        // other gas), a for H2 until c has it.
        QCOMPARE(dates(QDate(2023, 6, 1)), (QList<QDate>{a.Date, b.Date}));
        QCOMPARE(dates(QDate(2023, 6, 2)), (QList<QDate>{b.Date, c.Date}));
        QCOMPARE(dates(QDate(2020, 1, 1)), QList<QDate>());
        QCOMPARE(dates(QDate()), QList<QDate>());
    }
};

QTEST_GUILESS_MAIN(TestDgaSeries)
#include "tst_dgaseries.moc"

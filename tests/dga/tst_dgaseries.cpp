#include "dga/TDgaInterpreter.h"
#include "dga/TDgaSeries.h"

#include <QRandomGenerator>
#include <QtTest>

// An equipment's long history read result by result: each reading takes only the earlier results
// it uses, and reads exactly as with the whole history.
class TestDgaSeries : public QObject {
    Q_OBJECT

private:
    // Results every 10 to 60 days over about 25 years, with rising gases, some gases missing
    // now and then (acetylene for years at a time), and some results on one day.
    static QList<TDgaSample> history(quint32 seed) {
        QRandomGenerator random(seed);
        QList<TDgaSample> samples;
        QDate date(2000, 1, 15);
        for (int i = 0; i < 400; ++i) {
            TDgaSample sample;
            sample.Date = date;
            for (int g = 0; g < DgaGasCount; ++g) {
                const auto gas = static_cast<TDgaGas>(g);
                const bool missing =
                    random.bounded(10) == 0 || (gas == TDgaGas::C2H2 && i > 100 && i < 250);
                if (!missing) {
                    sample.Set(gas, i * (g + 1) * 0.5 + random.bounded(40));
                }
            }
            samples.append(sample);
            date = date.addDays(random.bounded(4) == 0 ? 0 : 10 + random.bounded(50));
        }
        return samples;
    }

    static QString readingText(const TDgaReading& reading) {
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
        const QList<TDgaSample> samples = history(seed);
        const TDgaSeries series(samples);
        QCOMPARE(series.Samples().size(), samples.size());
        qsizetype largestWindow = 0;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            TDgaInterpreter::Input whole;
            whole.Current = samples.at(i);
            whole.ManufactureYear = 1990;
            whole.Earlier = samples;
            whole.Earlier.removeAt(i);
            TDgaInterpreter::Input windowed = whole;
            windowed.Earlier = series.EarlierThan(samples.at(i).Date);
            largestWindow = qMax(largestWindow, windowed.Earlier.size());
            QCOMPARE(readingText(TDgaInterpreter::Read(windowed)),
                     readingText(TDgaInterpreter::Read(whole)));
        }
        // The window is the 24 months before a result and the latest result of each gas.
        QVERIFY2(largestWindow < 50, qPrintable(QString::number(largestWindow)));
    }

    void earlierResultsOfADate() {
        TDgaSample a;
        a.Date = QDate(2020, 1, 1);
        a.Set(TDgaGas::H2, 1);
        TDgaSample b;
        b.Date = QDate(2021, 1, 1);
        b.Set(TDgaGas::CH4, 2);
        TDgaSample c;
        c.Date = QDate(2023, 6, 1);
        c.Set(TDgaGas::H2, 3);
        TDgaSample undated;
        undated.Set(TDgaGas::H2, 9);
        const TDgaSeries series({c, undated, a, b});
        const auto dates = [&series](const QDate& date) {
            QList<QDate> result;
            for (const TDgaSample& sample : series.EarlierThan(date)) {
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

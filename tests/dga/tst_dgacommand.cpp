#include "dga/DgaCsvCommand.h"

#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// Runs the real program on a file, without a display and without a program directory.
Run runProgram(const QString& fileName) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QN_APP_EXECUTABLE), {QStringLiteral("--dga"), fileName});
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput())
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString writeFile(const QTemporaryDir& dir, const QString& text) {
    const QString fileName = dir.filePath(QStringLiteral("amostras.csv"));
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
    }
    return fileName;
}

const QString kHeader =
    QStringLiteral("equipamento,data,fabricacao,h2,ch4,c2h6,c2h4,c2h2,co,co2,o2,n2\n");

}  // namespace

class TestDgaCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsHistoryPerEquipment();
    void columns_data();
    void rejectedValues();
    void rejectedValues_data();
    void columns();
    void malformedRowsAreReportedAndSkipped();
    void missingFile();
    void wrongHeader();
    void splitsQuotedFields();
};

void TestDgaCommand::readsHistoryPerEquipment() {
    QTemporaryDir dir;
    // Rows of two transformers interleaved and out of date order. TR-1 is sealed (O2/N2 0,02),
    // built 2010; its H2 rises 10 -> 60 between its two samples (IEEE C57.104-2019 Table 3:
    // increase limit 40, Table 1 limit 75 for 10-30 years).
    const QString file = writeFile(
        dir,
        kHeader + QStringLiteral("TR-1,2024-03-01,2010,60.0,10,10,10,0,100,1000,1000,50000\n"
                                 "\"TR-2, reserva\",2024-01-10,,5,3,2,1,0,50,500,20000,50000\n"
                                 "TR-1,2023-12-01,2010,10.0,10,10,10,0,100,1000,1000,50000\n"));
    const Run run = runProgram(file);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out.size(), 4);
    QCOMPARE(run.out[0], DgaCsvCommand::OutputHeader);
    const QStringList first = DgaCsvCommand::SplitLine(run.out[1]);
    QCOMPARE(first[0], QStringLiteral("TR-1"));
    QCOMPARE(first[1], QStringLiteral("2024-03-01"));
    QCOMPARE(first[2], QStringLiteral("2"));
    QVERIFY2(first[3].contains(QStringLiteral("H2 subiu 50 desde 01/12/2023")),
             qPrintable(first[3]));
    QVERIFY(first[3].contains(QStringLiteral("coletar amostra de confirmação")));
    QVERIFY2(run.out[1].contains(
                 QStringLiteral(",\"O2/N2 = 0,02 (O2/N2 ≤ 0,2), idade 10-30 anos (14): ")),
             qPrintable(run.out[1]));
    const QStringList second = DgaCsvCommand::SplitLine(run.out[2]);
    QCOMPARE(second[0], QStringLiteral("TR-2, reserva"));
    QCOMPARE(second[2], QStringLiteral("1"));
    QVERIFY(second[3].contains(QStringLiteral("idade desconhecida")));
    // The earliest sample of TR-1 has no history.
    const QStringList third = DgaCsvCommand::SplitLine(run.out[3]);
    QCOMPARE(third[1], QStringLiteral("2023-12-01"));
    QCOMPARE(third[2], QStringLiteral("1"));
}

void TestDgaCommand::columns_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>(
        "expected");  // duval1, duval4, pentagono1, iec60599, acima_tipicos
    // Duval Triangle 1 (IEEE C57.104-2019 Table 6): CH4 80 %, C2H4 20 %, C2H2 0 % lies on the
    // T1/T2 line and goes to T2; Triangle 4 then applies (H2 20 %, CH4 53 %, C2H6 27 %: S).
    QTest::newRow("thermal") << "T,2024-01-01,2000,30,80,40,20,0,100,1000,1000,50000"
                             << QStringList{"T2", "S", "T1", "T1", "0"};
    // D1: Triangle 4 does not apply; acetylene 40 is above the 90 % typical value of 20
    // (IEC 60599 Annex A, no communicating tap changer).
    QTest::newRow("discharge") << "D,2024-01-01,2000,30,10,4,5,40,100,1000,1000,50000"
                               << QStringList{"D1", "", "D1", "D1", "1"};
    // No hydrocarbons: no graphical diagnosis, no ratio code.
    QTest::newRow("all zero") << "Z,2024-01-01,2000,0,0,0,0,0,100,1000,1000,50000"
                              << QStringList{"", "", "", "", "0"};
}

// Values that are no concentration are errors of the file, reported with the line, never read
// as "not measured".
void TestDgaCommand::rejectedValues_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("error");
    QTest::newRow("inf, nan, 1e308 and -1 in one row")
        << "R,2024-05-01,2000,inf,0,nan,1e308,-1,100,1000,1000,50000"
        << "linha 2: valor inválido em h2: inf";
    QTest::newRow("nan") << "R,2024-05-01,2000,10,nan,10,5,0,100,1000,1000,50000"
                         << "linha 2: valor inválido em ch4: nan";
    QTest::newRow("negative") << "R,2024-05-01,2000,-5,10,10,5,0,100,1000,1000,50000"
                              << "linha 2: valor inválido em h2: -5";
    QTest::newRow("absurdly large") << "R,2024-05-01,2000,5,10,10,5,0,1e9,1000,1000,50000"
                                    << "linha 2: valor inválido em co: 1e9";
    QTest::newRow("minus infinity") << "R,2024-05-01,2000,5,10,10,5,0,100,-inf,1000,50000"
                                    << "linha 2: valor inválido em co2: -inf";
}

void TestDgaCommand::rejectedValues() {
    QFETCH(QString, row);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const Run run = runProgram(writeFile(dir, kHeader + row + QLatin1Char('\n')));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.size(), 1);
    QCOMPARE(run.err.trimmed(), error);
}

void TestDgaCommand::columns() {
    QFETCH(QString, row);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const Run run = runProgram(writeFile(dir, kHeader + row + QLatin1Char('\n')));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.size(), 2);
    const QStringList fields = DgaCsvCommand::SplitLine(run.out[1]);
    QCOMPARE(fields.size(), 9);
    QCOMPARE(fields.mid(4), expected);
}

void TestDgaCommand::malformedRowsAreReportedAndSkipped() {
    QTemporaryDir dir;
    const QString file = writeFile(
        dir, kHeader + QStringLiteral("A,2024-01-01,2000,10,10,10,10,0,100,1000,1000,50000\n"
                                      "A,2024-13-01,2000,10,10,10,10,0,100,1000,1000,50000\n"
                                      "A,2024-02-01,2000,10,abc,10,10,0,100,1000,1000,50000\n"
                                      "A,2024-03-01,2000,10,10\n"
                                      "A,2024-04-01,2000,10,10,10,10,0,100,1000,1000,50000\n"));
    const Run run = runProgram(file);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.size(), 3);
    QVERIFY(run.out[1].startsWith(QStringLiteral("A,2024-01-01,")));
    QVERIFY(run.out[2].startsWith(QStringLiteral("A,2024-04-01,")));
    const QStringList errors = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errors.size(), 3);
    QVERIFY2(errors[0].startsWith(QStringLiteral("linha 3: data inválida")), qPrintable(errors[0]));
    QVERIFY2(errors[1].startsWith(QStringLiteral("linha 4: valor inválido em ch4")),
             qPrintable(errors[1]));
    QVERIFY2(errors[2].startsWith(QStringLiteral("linha 5:")), qPrintable(errors[2]));
}

void TestDgaCommand::missingFile() {
    QTemporaryDir dir;
    const Run run = runProgram(dir.filePath(QStringLiteral("nao-existe.csv")));
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.contains(QStringLiteral("nao-existe.csv")));
}

void TestDgaCommand::wrongHeader() {
    QTemporaryDir dir;
    const Run run = runProgram(writeFile(dir, QStringLiteral("a,b,c\n1,2,3\n")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.contains(DgaCsvCommand::InputHeader));
}

void TestDgaCommand::splitsQuotedFields() {
    QCOMPARE(DgaCsvCommand::SplitLine(QStringLiteral("a,\"b, \"\"c\"\"\",,d")),
             (QStringList{"a", "b, \"c\"", "", "d"}));
    QCOMPARE(DgaCsvCommand::Quoted(QStringLiteral("diz \"x\"")),
             QStringLiteral("\"diz \"\"x\"\"\""));
}

QTEST_GUILESS_MAIN(TestDgaCommand)
#include "tst_dgacommand.moc"

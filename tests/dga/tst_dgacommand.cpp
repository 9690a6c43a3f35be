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
    void fluidColumn_data();
    void fluidColumn();
    void fluidColumnKeepsHistories();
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
    // duval1, duval4, pentagono1, iec60599, acima_tipicos, familia_fluido, duval3: a file without
    // "fluido" is mineral oil, and the zones are printed whatever the typical values.
    QTest::addColumn<QStringList>("expected");
    // Duval Triangle 1 (IEEE C57.104-2019 Table 6): CH4 80 %, C2H4 20 %, C2H2 0 % lies on the
    // T1/T2 line and goes to T2; Triangle 4 then applies (H2 20 %, CH4 53 %, C2H6 27 %: S).
    QTest::newRow("thermal") << "T,2024-01-01,2000,30,80,40,20,0,100,1000,1000,50000"
                             << QStringList{"T2", "S", "T1", "T1", "0", "mineral", ""};
    // D1: Triangle 4 does not apply; acetylene 40 is above the 90 % typical value of 20
    // (IEC 60599 Annex A, no communicating tap changer).
    QTest::newRow("discharge") << "D,2024-01-01,2000,30,10,4,5,40,100,1000,1000,50000"
                               << QStringList{"D1", "", "D1", "D1", "1", "mineral", ""};
    // No hydrocarbons: no graphical diagnosis, no ratio code.
    QTest::newRow("all zero") << "Z,2024-01-01,2000,0,0,0,0,0,100,1000,1000,50000"
                              << QStringList{"", "", "", "", "0", "mineral", ""};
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
    QCOMPARE(fields.size(), 11);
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

// The optional last column "fluido" with the fluids of the sample data (tools/sample-data): the
// latest chromatography of the vegetable-oil TP10983, the silicone TP10428 and the mineral
// TP10761, and NOVO-01, a new mineral transformer with hardly any gas.
void TestDgaCommand::fluidColumn_data() {
    QTest::addColumn<QString>("row");
    // ieee_status, ieee_motivo, duval1, duval4, pentagono1, iec60599, acima_tipicos,
    // familia_fluido, duval3
    QTest::addColumn<QStringList>("expected");
    // CH4 9,4, C2H2 0, C2H4 3,1: 75,2 %, 0 %, 24,8 % lies in T1 of Triangle 3.
    QTest::newRow("TP10983, Óleo Vegetal Isolante")
        << "TP10983,2026-10-14,2012,5.6,9.4,11.9,3.1,0,185.7,879.7,19485.1,60198,Óleo Vegetal "
           "Isolante"
        << QStringList{"",  "não se aplica a éster natural", "", "", "", "", "", "ester_natural",
                       "T1"};
    QTest::newRow("TP10428, Silicone")
        << "TP10428,2026-10-14,1985,125.4,164.3,85.5,20.5,11,994.6,8448.2,20703,36199.4,Silicone"
        << QStringList{"", "sem método publicado para silicone neste programa",
                       "", "",
                       "", "",
                       "", "silicone",
                       ""};
    QTest::newRow("synthetic ester")
        << "S-1,2026-10-14,2015,125.4,164.3,85.5,20.5,11,994.6,8448.2,20703,36199.4,MIDEL 7131"
        << QStringList{"", "sem método publicado para éster sintético neste programa",
                       "", "",
                       "", "",
                       "", "ester_sintetico",
                       ""};
    // The raw zones of mineral oil, below the typical values too (acima_tipicos 0): Triangle 1
    // T2 (CH4 71 %, C2H4 29 %), Triangle 4 S (H2 67 %, CH4 33 %), the pentagon's centroid
    // (-3,5; -11,1) in T3, and ratios of no row of the table.
    QTest::newRow("NOVO-01, empty fluid")
        << "NOVO-01,2026-10-14,2026,10,5,0,2,0,,,,,"
        << QStringList{"1", "", "T2", "S", "T3", "ND", "0", "mineral", ""};
}

void TestDgaCommand::fluidColumn() {
    QFETCH(QString, row);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString header = kHeader.trimmed() + QStringLiteral(",fluido\n");
    const Run run = runProgram(writeFile(dir, header + row + QLatin1Char('\n')));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out.size(), 2);
    QCOMPARE(run.out[0], DgaCsvCommand::OutputHeader);
    QVERIFY(run.out[0].endsWith(QStringLiteral(",acima_tipicos,familia_fluido,duval3")));
    QStringList fields = DgaCsvCommand::SplitLine(run.out[1]);
    QCOMPARE(fields.size(), 11);
    if (expected[1].isEmpty()) {
        fields[3].clear();  // mineral oil: the IEEE reason in words, checked elsewhere
    }
    QCOMPARE(fields.mid(2), expected);
}

// Rows of one equipment keep their history across fluids of other equipment, and a row of the
// wrong width in a "fluido" file is an error of its line.
void TestDgaCommand::fluidColumnKeepsHistories() {
    QTemporaryDir dir;
    const QString header = kHeader.trimmed() + QStringLiteral(",FLUIDO\n");
    const QString file = writeFile(
        dir, header + QStringLiteral(
                          "TR-1,2024-03-01,2010,60.0,10,10,10,0,100,1000,1000,50000,Óleo Mineral\n"
                          "V-1,2024-03-01,2010,60.0,10,10,10,0,100,1000,1000,50000,FR3\n"
                          "TR-1,2023-12-01,2010,10.0,10,10,10,0,100,1000,1000,50000,Óleo Mineral\n"
                          "TR-1,2024-04-01,2010,10.0,10,10,10,0,100,1000,1000,50000\n"));
    const Run run = runProgram(file);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.size(), 4);
    // H2 10 -> 60 over three months: status 2, as without the column.
    QCOMPARE(DgaCsvCommand::SplitLine(run.out[1]).value(2), QStringLiteral("2"));
    QCOMPARE(DgaCsvCommand::SplitLine(run.out[2]).value(9), QStringLiteral("ester_natural"));
    QCOMPARE(DgaCsvCommand::SplitLine(run.out[3]).value(9), QStringLiteral("mineral"));
    QVERIFY2(run.err.startsWith(QStringLiteral("linha 5: 12 colunas, esperadas 13")),
             qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestDgaCommand)
#include "tst_dgacommand.moc"

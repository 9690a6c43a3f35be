#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "browse/ChromatographyDetailWindow.h"
#include "browse/DgaDiagram.h"
#include "browse/DgaOpinionPage.h"
#include "dga/DgaCsvCommand.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "results/AnalysesManagerData.h"
#include "results/CollectionPolicy.h"
#include "results/DgaGridColumns.h"
#include "results/FleetFile.h"
#include "results/FleetList.h"
#include "support/TestSupport.h"
#include "sync/ImportCommand.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

void exec(const QString& sql) {
    services->RunSql(0, sql, true);
}

// A report of TR1, a sealed transformer built in 2000 (O2/N2 = 0,02).
void report(int sample, const QString& date, const QString& gases, int criticality) {
    exec(QStringLiteral(
             "insert into aac (aac_amostra, aaa_serie, aac_tipo, aae_cli) values (%1, 'TR1', 1, 7)")
             .arg(sample));
    exec(QStringLiteral("insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, "
                        "aan_oxigenio, aan_nitrogenio, aan_hidrogenio, aan_metano, aan_etano, "
                        "aan_etileno, aan_acetileno, aan_monoxido, aan_dioxido, aan_criticidade) "
                        "values (%1, 'R-%1', '%2', '%2', 1000, 50000, %3, %4)")
             .arg(sample)
             .arg(date, gases)
             .arg(criticality));
}

QString cell(Query* query, int row, const QString& field) {
    return query->ValueAt(row, query->FieldByName(field)->Index()).toString();
}

const QDateTime kNow(QDate(2025, 5, 15), QTime(10, 0));
// A day after the last delivery of the sample data.
const QDateTime kSampleDataNow(QDate(2026, 12, 10), QTime(10, 0));

// The manager's data on one equipment of a client, its chromatography row of `report` current.
std::unique_ptr<AnalysesManagerData> managerOn(int client, const QString& serial,
                                               const QString& report) {
    services->Info.Activate(client, QStringLiteral("Cliente"), QString());
    auto data = std::make_unique<AnalysesManagerData>();
    data->IBrwSrc->Open();
    if (!data->IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serial, false) ||
        !data->Croma->Locate(QStringLiteral("AAN_RELATORIO"), report, false)) {
        return nullptr;
    }
    return data;
}

QString current(Query* query, const QString& field) {
    return query->FieldByName(field)->AsString();
}

}  // namespace

// The manager's "IEEE" and "Duval" columns and the detail's "Segunda opinião" page on a real
// database file, in real windows.
class TestDgaGrid : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;

private Q_SLOTS:
    void initTestCase() {
        QnTest::InitEngine();
        Clock::SetSource([] { return kNow; });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        exec(QStringLiteral("insert into aab values (1, 'Transformador')"));
        exec(QStringLiteral("insert into aad values (1, 'Óleo Mineral')"));
        exec(QStringLiteral("insert into aal values ('A')"));
        exec(QStringLiteral("insert into aae values (7, 'Companhia Sete', NULL, NULL)"));
        exec(QStringLiteral(
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_fabricacao, "
            "aad_fluido, aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) "
            "values ('TR1', 1, 'TR1', 7, 2000, 1, '500', 13.8, 0.38, 1000, 'A', 'kVA')"));
        // An old entry of the laboratory's history, before the manager's interval.
        exec(QStringLiteral(
            "insert into aas (aaa_serie, aae_cli, aas_ctrl, aas_data, aas_hidrogenio, "
            "aas_oxigenio, aas_nitrogenio, aas_metano, aas_monoxido, aas_dioxido, aas_etileno, "
            "aas_etano, aas_acetileno) values ('TR1', 7, 1, '2024-06-01', 10, 1000, 50000, 10, "
            "100, "
            "1000, 10, 10, 0)"));
        // Everything within Table 1, no significant change: status 1, no disagreement.
        report(1, QStringLiteral("2025-03-01"), QStringLiteral("10, 10, 10, 10, 0, 100, 1000"), 1);
        // No hydrocarbons at all and "Acomp. 3": status 1 and no method finds a fault.
        report(2, QStringLiteral("2025-04-01"), QStringLiteral("0, 0, 0, 0, 0, 100, 1000"), 4);
        // IEEE C57.104-2019 Table 2, sealed, 10-30 years: C2H2 limit 2. "Rotina" against
        // status 3 is a disagreement.
        report(3, QStringLiteral("2025-05-01"), QStringLiteral("10, 10, 10, 10, 3, 100, 1000"), 1);
        // NOVO-01 of client 8, a new transformer with hardly any gas.
        exec(QStringLiteral("insert into aae values (8, 'Companhia Oito', NULL, NULL)"));
        exec(QStringLiteral(
            "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_fabricacao, "
            "aad_fluido, aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) "
            "values ('NOVO-01', 1, 'NOVO-01', 8, 2025, 1, '500', 13.8, 0.38, 1000, 'A', 'kVA')"));
        exec(QStringLiteral(
            "insert into aac (aac_amostra, aaa_serie, aac_tipo, aae_cli) values (80, 'NOVO-01', "
            "1, 8)"));
        exec(QStringLiteral(
            "insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, aan_hidrogenio, "
            "aan_metano, aan_etano, aan_etileno, aan_acetileno, aan_monoxido, aan_dioxido, "
            "aan_oxigenio, aan_nitrogenio, aan_criticidade) values (80, 'CR-NOVO', '2025-05-02', "
            "'2025-05-02', 10, 5, 0, 2, 0, 40, 350, 3000, 60000, 1)"));
        // The sample data shipped for people, as the laboratory's file brings it.
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(ImportCommand::Run(
                     QStringLiteral(QN_SOURCE_DIR "/tools/sample-data/amostras-exemplo.sql"),
                     outStream, errStream),
                 0);
        services->Info.Activate(7, QStringLiteral("Companhia Sete"), QString());
    }

    void cleanupTestCase() {
        Clock::SetSource({});
        m_dir.reset();
    }

    void columnsFollowCriticality() {
        AnalysesManagerData data;
        data.IBrwSrc->Open();
        Query* croma = data.Croma;
        QVERIFY(croma->Active());
        QStringList shown;
        for (Field* field : croma->Fields()) {
            if (field->Visible()) {
                shown << field->DisplayLabel();
            }
        }
        QCOMPARE(shown.mid(0, 4), (QStringList{"Criticidade", "IEEE", "Duval", "Entrada"}));
        QCOMPARE(croma->RecordCount(), 3);
        QStringList ieee;
        QStringList duval;
        QStringList flags;
        for (int row = 0; row < croma->RecordCount(); ++row) {
            ieee << cell(croma, row, DgaGridColumns::IeeeField);
            duval << cell(croma, row, DgaGridColumns::DuvalField);
            flags << cell(croma, row, DgaGridColumns::DisagreementField);
        }
        QCOMPARE(ieee, (QStringList{"1", "1 ⚠", "3 ⚠"}));
        // Duval Triangle 1 (IEEE C57.104-2019 Table 6): CH4 and C2H4 at 50 % each lie on the
        // T2/T3 line (T3), CH4 10, C2H4 10, C2H2 3 -> 43 %, 43 %, 13 % in DT; but no gas of the
        // triangle exceeds its IEC 60599 typical value, so neither names a zone.
        QCOMPARE(duval, (QStringList{"—", "", "—"}));
        QCOMPARE(flags, (QStringList{"0", "1", "1"}));
    }

    void squaresInTheGridAndThePage() {
        auto* w = new AnalysesManager;
        w->resize(1400, 800);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        DataGrid* grid = w->DBGrid2;
        Query* croma = w->Croma;
        QVERIFY(croma->Active());
        croma->SetRecNo(2);
        const int column =
            grid->Model()->ColumnOfField(croma->FieldByName(DgaGridColumns::IeeeField));
        const QList<QColor> expected{QColor(0, 128, 0), QColor(0, 128, 0), QColor(255, 0, 0)};
        for (int row : {0, 2}) {
            const QModelIndex index = grid->Model()->index(row, column);
            const QRect rect = grid->visualRect(index);
            const QImage image = grid->viewport()->grab().toImage();
            QCOMPARE(QColor(image.pixel(rect.left() + 5, rect.center().y())), expected[row]);
        }

        // The tip of a "Duval" cell names the fluid and why no zone is shown.
        const QModelIndex duvalCell = grid->Model()->index(
            0, grid->Model()->ColumnOfField(croma->FieldByName(DgaGridColumns::DuvalField)));
        QHelpEvent help(QEvent::ToolTip, grid->visualRect(duvalCell).center(),
                        grid->viewport()->mapToGlobal(grid->visualRect(duvalCell).center()));
        QApplication::sendEvent(grid->viewport(), &help);
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("Fluido: Óleo Mineral (óleo mineral)\nMétodos: IEEE C57.104-2019, "
                                "Triângulos de Duval 1, 4 e 5, Pentágono de Duval 1 e IEC "
                                "60599\nDuval: gases abaixo dos valores típicos (IEC 60599)"));

        // The detail of the last result has the page, reading that result.
        croma->SetRecNo(3);
        auto* detail = new ChromatographyDetailWindow(w);
        QCOMPARE(detail->PageControl1->tabText(1), QStringLiteral("Segunda opinião"));
        const DgaReading& reading = detail->SecondOpinion->Reading();
        QCOMPARE(reading.IeeeStatus, 3);
        QVERIFY(reading.Disagreement);
        QVERIFY(detail->SecondOpinion->Text().contains(
            QStringLiteral("C2H2 = 3 acima da Tabela 2 (percentil 95) = 2")));
        // The earlier results with hydrocarbons (the history entry and the first report) are the
        // path before the current sample.
        QCOMPARE(detail->SecondOpinion->Triangle()->Path().size(), 2);
        delete detail;
        delete w;
    }

    // The manager's columns by the equipment's fluid: the sample data's vegetable-oil and
    // silicone transformers, TP10761 (mineral, condition Normal, low gases) and NOVO-01.
    void columnsByFluid_data() {
        QTest::addColumn<int>("client");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("ieee");
        QTest::addColumn<QString>("duval");
        QTest::addColumn<QStringList>("tip");
        // CH4 9,4, C2H2 0, C2H4 3,1: 75,2 %, 0 %, 24,8 % lies in T1 of Triangle 3.
        QTest::newRow("TP10983, Óleo Vegetal Isolante")
            << 103 << "TP10983"
            << "CR-162/2026"
            << ""
            << "T1"
            << QStringList{"Fluido: Óleo Vegetal Isolante (éster natural)",
                           "Triângulo de Duval 3 (fluidos não minerais)",
                           "não se aplica a éster natural"};
        // C2H2 11 would be IEEE status 3 for mineral oil, against the laboratory's "Acomp. 3".
        QTest::newRow("TP10428, Silicone")
            << 104 << "TP10428"
            << "CR-33/2026"
            << ""
            << ""
            << QStringList{"Fluido: Silicone (silicone)",
                           "sem método publicado para silicone neste programa"};
        // CH4 5,5, C2H4 8,4, C2H2 0 is T3 of Triangle 1, all far below typical values.
        QTest::newRow("TP10761, Óleo Mineral Naftênico")
            << 101 << "TP10761"
            << "CR-109/2026"
            << "1"
            << "—"
            << QStringList{"Fluido: Óleo Mineral Naftênico (óleo mineral)",
                           "Duval: gases abaixo dos valores típicos (IEC 60599)"};
        // A mineral transformer above typical values keeps its zone as before: CH4 204,4 > 130,
        // C2H4 72,1, C2H2 14,6 -> 70,6 %, 24,9 %, 5 % is DT of Triangle 1.
        QTest::newRow("TD10724, above typical values")
            << 104 << "TD10724"
            << "CR-100/2026"
            << "3"
            << "DT"
            << QStringList{"Fluido: Óleo Mineral Naftênico (óleo mineral)",
                           "Métodos: IEEE C57.104-2019, Triângulos de Duval 1, 4 e 5"};
        QTest::newRow("NOVO-01") << 8 << "NOVO-01"
                                 << "CR-NOVO"
                                 << "1"
                                 << "—"
                                 << QStringList{"gases abaixo dos valores típicos (IEC 60599)"};
    }

    void columnsByFluid() {
        QFETCH(int, client);
        QFETCH(QString, serial);
        QFETCH(QString, report);
        QFETCH(QString, ieee);
        QFETCH(QString, duval);
        QFETCH(QStringList, tip);
        const QDateTime now = client == 8 ? kNow : kSampleDataNow;
        Clock::SetSource([now] { return now; });
        const auto data = managerOn(client, serial, report);
        Clock::SetSource([] { return kNow; });
        QVERIFY(data != nullptr);
        Query* croma = data->Croma;
        QCOMPARE(current(croma, DgaGridColumns::IeeeField), ieee);
        QCOMPARE(current(croma, DgaGridColumns::DuvalField), duval);
        QCOMPARE(current(croma, DgaGridColumns::DisagreementField), QStringLiteral("0"));
        const QString text =
            DgaGridColumns::ToolTip(*croma, DgaGridColumns::DuvalField, croma->RecNo() - 1);
        for (const QString& part : tip) {
            QVERIFY2(text.contains(part), qPrintable(text));
        }
        QCOMPARE(text.contains(QStringLiteral("valores típicos")), duval == QStringLiteral("—"));
        QCOMPARE(DgaGridColumns::ToolTip(*croma, DgaGridColumns::IeeeField, croma->RecNo() - 1),
                 text);
    }

    // The fleet of the sample data's clients 103 (vegetable oil) and 104 (silicone): no IEEE
    // status, no Triangle 1 zone, no rate against IEEE limits; the condition is the laboratory's.
    void fleetCsvByFluid() {
        const QDate day = kSampleDataNow.date();
        QTemporaryDir dir;
        for (int client : {103, 104}) {
            const QList<FleetRow> rows = FleetList::Load(client, day, CollectionPolicy());
            const QString name = dir.filePath(QStringLiteral("frota.csv"));
            FleetFile::WriteCsv(rows, name);
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QStringList lines =
                QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), rows.size() + 1);
            const QStringList header = lines.first().split(QLatin1Char(','));
            const int ieee = header.indexOf(QStringLiteral("ieee_status"));
            const int duval = header.indexOf(QStringLiteral("duval1"));
            const int rate = header.indexOf(QStringLiteral("maior_taxa"));
            const int reason = header.indexOf(QStringLiteral("motivo"));
            int checked = 0;
            for (const FleetRow& row : rows) {
                if (row.FluidFamily.isEmpty()) {
                    continue;  // the client's mineral-oil transformers
                }
                ++checked;
                const QStringList fields = DgaCsvCommand::SplitLine(FleetFile::CsvLine(row));
                QCOMPARE(fields.value(ieee), QString());
                QCOMPARE(fields.value(duval), QString());
                QCOMPARE(fields.value(rate), QString());
                QVERIFY2(!fields.value(reason).contains(QStringLiteral("IEEE")),
                         qPrintable(lines.join('\n')));
                QVERIFY(row.Gases.has_value());
                QCOMPARE(row.Assessment.GasCondition,
                         FleetCondition::LabGasLevel(row.Gases->LabCode));
                QVERIFY(!row.Disagreement);
                QCOMPARE(row.FluidFamily, client == 103 ? QStringLiteral("éster natural")
                                                        : QStringLiteral("silicone"));
            }
            QCOMPARE(checked, client == 103 ? 4 : 5);
        }
    }
};

QTEST_MAIN(TestDgaGrid)
#include "tst_dgagrid.moc"

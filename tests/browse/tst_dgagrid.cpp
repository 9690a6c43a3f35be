#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "browse/ChromatographyDetailWindow.h"
#include "browse/DgaDiagram.h"
#include "browse/DgaOpinionPage.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "results/AnalysesManagerData.h"
#include "results/DgaGridColumns.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTabWidget>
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
        // T2/T3 line and go to T3; CH4 10, C2H4 10, C2H2 3 -> 43 %, 43 %, 13 % is DT.
        QCOMPARE(duval, (QStringList{"T3", "", "DT"}));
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
        QCOMPARE(detail->SecondOpinion->Triangle1()->Path().size(), 2);
        delete detail;
        delete w;
    }
};

QTEST_MAIN(TestDgaGrid)
#include "tst_dgagrid.moc"

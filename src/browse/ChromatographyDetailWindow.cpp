/*
 * Fills a detail window from the current row of the analyses manager's chromatography dataset and
 * adds a page with the program's own reading of the gases. The constructor takes both datasets
 * from CEquip, builds the groups over them and then calls ShowSecondOpinion, which loads the
 * equipment's history before asking it for the input of the current row. Printing goes back to
 * CEquip for the datasets.
 */
#include "browse/ChromatographyDetailWindow.h"

#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "browse/AnalysesManager.h"
#include "browse/DgaOpinionPage.h"
#include "platform/Query.h"
#include "platform/ReportPreview.h"
#include "reports/ChromatographyForm.h"
#include "results/DgaHistory.h"

#include <QAction>
#include <QTabWidget>

ChromatographyDetailWindow::ChromatographyDetailWindow(QWidget* parent) : DetailWindow(parent) {
    setObjectName(QStringLiteral("CEquipDetCroma"));
    setWindowTitle(QStringLiteral("Detalhe Cromatográfico"));
    PageControl1->setTabText(0, QStringLiteral("Detalhamento Cromatográfico"));
    // Gets no SQL in this class; it is lent to ChromatographyForm::Produce when the report is
    // printed.
    CromaHisto = new Query(connections != nullptr ? connections->fbConn : nullptr, this);
    CromaHisto->setObjectName(QStringLiteral("CromaHisto"));

    actPrint = NewAction(QStringLiteral("actPrint"), QStringLiteral("Imprimir..."), 18,
                         QKeySequence(), [this] { actPrintExecute(); });
    AddToolButton(actPrint);
    actHelp = NewHelpAction(120, QKeySequence(Qt::Key_F1));

    // Without an open manager both datasets are null; the groups are built all the same and the
    // second opinion page stays unfilled.
    Query* equipment = CEquip != nullptr ? CEquip->IBrwSrc : nullptr;
    Query* croma = CEquip != nullptr ? CEquip->Croma : nullptr;
    DataSource1 = croma;
    AddEquipmentGroup(equipment);
    AddTestGroup(croma, QStringLiteral("AAN"));
    AddValuesGroup(croma,
                   {{"Hidrogênio (H2)", "AAN_HIDROGENIO"},
                    {"Oxigênio (O2)", "AAN_OXIGENIO"},
                    {"Nitrogênio (N2)", "AAN_NITROGENIO"},
                    {"Monóxido de Carbono (CO)", "AAN_MONOXIDO"},
                    {"Dióxido de Carbono (CO2)", "AAN_DIOXIDO"}},
                   {{"Metano (CH4)", "AAN_METANO"},
                    {"Etileno (C2H4)", "AAN_ETILENO"},
                    {"Etano (C2H6)", "AAN_ETANO"},
                    {"Acetileno (C2H2)", "AAN_ACETILENO"}});
    AddMemoGroup(QStringLiteral(" Parecer  "), croma, QStringLiteral("AAN_PARECER"));
    AddMemoGroup(QStringLiteral(" Recomendações "), croma, QStringLiteral("AAN_RECOMEN"));

    SecondOpinion = new DgaOpinionPage(PageControl1);
    PageControl1->addTab(SecondOpinion, QStringLiteral("Segunda opinião"));
    ShowSecondOpinion(croma);
}

void ChromatographyDetailWindow::ShowSecondOpinion(Query* croma) {
    // An empty grid opens the window with empty boxes, and an empty page.
    if (croma == nullptr || croma->IsEmpty()) {
        return;
    }
    DgaHistory history;
    // The serial comes from the result's own row, so the history loaded is that of the equipment
    // the result belongs to. Without services the code passed is 0.
    history.LoadEquipment(services != nullptr ? services->Info.Code() : 0,
                          croma->FieldByName(QStringLiteral("AAA_SERIE"))->AsString());
    SecondOpinion->Show(history.InputFor(*croma, true));
}

void ChromatographyDetailWindow::actPrintExecute() {
    // The manager may have been closed since this window was built, so CEquip is tested again.
    if (CEquip == nullptr) {
        return;
    }
    ReportPreview::Show(ChromatographyForm::Produce(CEquip->IBrwSrc, CEquip->Croma, *CromaHisto),
                        this);
}

#include "browse/OilTestDetailWindow.h"

#include "app/ProgramConnections.h"
#include "browse/AnalysesManager.h"
#include "platform/FieldEdit.h"
#include "platform/Query.h"
#include "platform/ReportPreview.h"
#include "reports/OilTestForm.h"
#include "results/AnalysesManagerData.h"

#include <QAction>
#include <QLabel>
#include <QPalette>
#include <QTabWidget>
#include <QVBoxLayout>

OilTestDetailWindow::OilTestDetailWindow(QWidget* parent) : DetailWindow(parent) {
    setObjectName(QStringLiteral("CEquipDetFisico"));
    setWindowTitle(QStringLiteral("Detalhe Físico-Químico"));
    PageControl1->setTabText(0, QStringLiteral("Detalhamento Físico-Químico"));
    Valores = new Query(connections != nullptr ? connections->fbConn : nullptr, this);
    Valores->setObjectName(QStringLiteral("Valores"));

    actPrint = NewAction(QStringLiteral("actPrint"), QStringLiteral("Imprimir..."), 18,
                         QKeySequence(Qt::CTRL | Qt::Key_P), [this] { actPrintExecute(); });
    actPrint->setToolTip(QStringLiteral("Imprimir ficha desse ensaior específico"));
    AddToolButton(actPrint);
    actHelp = NewHelpAction(140, QKeySequence(Qt::Key_F1));

    Query* equipment = CEquip != nullptr ? CEquip->IBrwSrc : nullptr;
    Query* fisico = CEquip != nullptr ? CEquip->Fisico : nullptr;
    DataSource1 = fisico;
    AddEquipmentGroup(equipment);
    AddTestGroup(fisico, QStringLiteral("AAO"));
    AddValuesGroup(fisico,
                   {{"Cor", "AAO_COR"},
                    {"Densidade a 20/4 ºC", "AAO_DENSIDADE"},
                    {"Fator de Potência a 100 ºC (%)", "AAO_FATORPOTENCIA"},
                    {"Índice de Neutralização (mgKOH/g)", "AAO_ACIDEZ"},
                    {"Rigidez Dielétrica  NBR-6869 (kV)", "AAO_RIGIDEZ1"}},
                   {{"Rigidez Dielétrica  NBR IEC-60156 (kV)", "AAO_RIGIDEZ2"},
                    {"Tensão Interfacial, a 25 ºC (mN/m)", "AAO_TENSAOINTERFACIAL"},
                    {"Teor de Água (ppm)", "AAO_TEORAGUA"},
                    {"Teor de PCB (mgkg)", "AAO_TEORPCB"}});
    lblFora = NewLabel(TabSheet1, QString(), QStringLiteral("lblFora"));
    lblFora->setWordWrap(true);
    lblFora->hide();
    QPalette palette = lblFora->palette();
    palette.setColor(QPalette::WindowText, QColor(156, 0, 6));
    lblFora->setPalette(palette);
    PageLayout()->addWidget(lblFora);
    AddMemoGroup(QStringLiteral(" Diagnóstico "), fisico, QStringLiteral("AAO_PARECER"));
    AddMemoGroup(QStringLiteral(" Recomendações "), fisico, QStringLiteral("AAO_RECOMEN"));
}

void OilTestDetailWindow::FormShow() {
    DetailWindow::FormShow();
    markLimits();
}

void OilTestDetailWindow::actPrintExecute() {
    if (CEquip == nullptr) {
        return;
    }
    ReportPreview::Show(OilTestForm::Produce(CEquip->IBrwSrc, CEquip->Fisico, *Valores), this);
}

void OilTestDetailWindow::markLimits() {
    lblFora->setVisible(false);
    Query* fisico = DataSource1;
    if (CEquip == nullptr || fisico == nullptr || !fisico->Active() || fisico->IsEmpty()) {
        return;
    }
    AnalysesManagerData* data = CEquip->Data();
    const int row = fisico->RecNo() - 1;
    const QString warning = QStringLiteral(" QLineEdit { background-color: %1; color: black; }")
                                .arg(AnalysesManager::OutsideLimitColor().name());
    for (FieldEdit* edit : Edits()) {
        if (edit->DataSet() != fisico) {
            continue;
        }
        const std::optional<OilTestCheck> check = data->FisicoCellCheck(edit->DataField(), row);
        if (check && check->outside) {
            // Added to the box's own sheet (frame, padding), which showing sets again.
            edit->setStyleSheet(edit->styleSheet() + warning);
            edit->setToolTip(data->FisicoCellToolTip(edit->DataField(), row));
        }
    }
    const QStringList outside =
        OilTestLimits::OutsideTexts(data->FisicoLimits(data->Category()).CheckRow(*fisico, row));
    if (!outside.isEmpty()) {
        lblFora->setText(QStringLiteral("Fora do especificado: ") +
                         outside.join(QStringLiteral(", ")));
        lblFora->setVisible(true);
    }
}

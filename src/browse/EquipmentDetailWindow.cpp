/*
 * Lays out one equipment row as labelled edits, each tied by field name to a single query. The
 * query is taken from CEquip while the window is constructed. What depends on the row's content or
 * on a field's label, namely the tab's caption and the label of the customer's serial, waits until
 * FormShow.
 */
#include "browse/EquipmentDetailWindow.h"

#include "browse/AnalysesManager.h"
#include "platform/FieldEdit.h"
#include "platform/Query.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

EquipmentDetailWindow::EquipmentDetailWindow(QWidget* parent) : DetailWindow(parent) {
    setObjectName(QStringLiteral("CEquipDet"));
    setWindowTitle(QStringLiteral("Informações detalhadas do Equipamento"));
    // A provisional caption: FormShow replaces it when there is a query, so it remains only
    // without one.
    PageControl1->setTabText(0, QStringLiteral("Geral"));
    // Null when there is no CEquip. The window is still laid out then, and FormShow stops before
    // it reads a field.
    DataSource1 = CEquip != nullptr ? CEquip->IBrwSrc : nullptr;
    Query* ds = DataSource1;
    // The equipment detail reaches its help topic by F1 like its sibling windows.
    actHelp = NewHelpAction(160, QKeySequence(Qt::Key_F1));

    auto* first = new QWidget(TabSheet1);
    auto* firstRow = new QGridLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    PlaceAbove(firstRow, 0, NewLabel(first, QStringLiteral("Número de Série")),
               NewEdit(first, ds, QStringLiteral("AAA_SERIE"), 16));
    // Kept in a member because FormShow replaces this text with the field's own display label.
    lbTag = NewLabel(first, QStringLiteral("Série Cliente"), QStringLiteral("lbTag"));
    PlaceAbove(firstRow, 1, lbTag, NewEdit(first, ds, QStringLiteral("AAA_TAG"), 16));
    PlaceAbove(firstRow, 2, NewLabel(first, QStringLiteral("Fabricante")),
               NewEdit(first, ds, QStringLiteral("AAA_FABRICANTE"), 16));
    PlaceAbove(firstRow, 3, NewLabel(first, QStringLiteral("Fabricação")),
               NewEdit(first, ds, QStringLiteral("AAA_FABRICACAO"), 8));
    PlaceAbove(firstRow, 4, NewLabel(first, QStringLiteral("Substação")),
               NewEdit(first, ds, QStringLiteral("AAA_SUBEST"), 22));
    PageLayout()->addWidget(first);

    auto* line = new QFrame(TabSheet1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PageLayout()->addWidget(line);

    auto* groups = new QWidget(TabSheet1);
    auto* groupRow = new QHBoxLayout(groups);
    groupRow->setContentsMargins(0, 0, 0, 0);
    PageLayout()->addWidget(groups);

    auto* fluid = new QGroupBox(QStringLiteral(" Fluido "), groups);
    auto* fluidGrid = new QGridLayout(fluid);
    PlaceBeside(fluidGrid, 0, 0, NewLabel(fluid, QStringLiteral("Tipo")),
                NewEdit(fluid, ds, QStringLiteral("AAD_DESCRI"), 26));
    PlaceBeside(fluidGrid, 1, 0, NewLabel(fluid, QStringLiteral("Volume")),
                NewEdit(fluid, ds, QStringLiteral("AAA_VOL"), 8));
    fluidGrid->addWidget(NewLabel(fluid, QStringLiteral("(Litros)")), 1, 2);
    groupRow->addWidget(fluid);

    auto* voltage = new QGroupBox(QStringLiteral(" Tensão (kV)"), groups);
    auto* voltageGrid = new QGridLayout(voltage);
    PlaceBeside(voltageGrid, 0, 0, NewLabel(voltage, QStringLiteral("Primário")),
                NewEdit(voltage, ds, QStringLiteral("AAA_TENSAOP"), 8));
    PlaceBeside(voltageGrid, 1, 0, NewLabel(voltage, QStringLiteral("Secundário")),
                NewEdit(voltage, ds, QStringLiteral("AAA_TENSAOS"), 8));
    groupRow->addWidget(voltage);

    auto* power = new QGroupBox(QStringLiteral(" Potência "), groups);
    auto* powerRow = new QHBoxLayout;
    powerRow->addWidget(NewEdit(power, ds, QStringLiteral("AAA_POTENCIA"), 8));
    powerRow->addWidget(NewEdit(power, ds, QStringLiteral("AAA_UNIDPOT"), 4));
    auto* powerBox = new QVBoxLayout(power);
    powerBox->addLayout(powerRow);
    // Takes the spare height inside the group, so the two edits stay at its top.
    powerBox->addStretch(1);
    // Aligned to the top, the group keeps its own height instead of growing to that of its taller
    // neighbours.
    groupRow->addWidget(power, 0, Qt::AlignTop);
    // Spare height goes below the groups, not between the rows.
    PageLayout()->addStretch(1);
}

// The base class runs first, so the caption set here is the one that stays.
void EquipmentDetailWindow::FormShow() {
    DetailWindow::FormShow();
    Query* ds = DataSource1;
    if (ds == nullptr) {
        return;
    }
    // Equipment type, then the equipment's own description.
    // (Without an equipment the tab keeps no lone separator.)
    QStringList caption;
    // Empty parts are dropped before joining, so the separator appears only between two texts:
    // "Transformador" and "TR-1" give "Transformador - TR-1", while "Transformador" alone stays as
    // it is. With both empty the tab's text becomes empty.
    for (const char* name : {"AAB_DESCRI", "AAA_DESCRI"}) {
        const QString part = ds->FieldByName(QString::fromLatin1(name))->AsString();
        if (!part.isEmpty()) {
            caption << part;
        }
    }
    PageControl1->setTabText(0, caption.join(QStringLiteral(" - ")));
    // The label shows how the field is titled, not the value of the row.
    lbTag->setText(ds->FieldByName(QStringLiteral("AAA_TAG"))->DisplayLabel());
}

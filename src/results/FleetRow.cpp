#include "results/FleetRow.h"

#include "results/Criticality.h"
#include "results/DgaGridColumns.h"

QString FleetRow::IeeeText() const {
    if (!Gases || Gases->IeeeStatus <= 0) {
        return QString();
    }
    QString text = QString::number(Gases->IeeeStatus);
    if (Disagreement) {
        text += DgaGridColumns::DisagreementMark;
    }
    return text;
}

QString FleetRow::GasCriticalityText() const {
    return Gases ? Criticality::ChromatographyLabel(Gases->LabCode) : QString();
}

QString FleetRow::OilCriticalityText() const {
    return Oil ? Criticality::PhysicoChemicalLabel(Oil->LabCode) : QString();
}

QString FleetRow::DuvalText() const {
    if (FluidFamily.isEmpty()) {
        return Duval;
    }
    return Duval.isEmpty() ? FluidFamily : QStringLiteral("%1 (%2)").arg(Duval, FluidFamily);
}

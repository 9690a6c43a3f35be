#include "results/TFleetRow.h"

#include "results/TCriticality.h"
#include "results/TDgaGridColumns.h"

QString TFleetRow::IeeeText() const {
    if (!Gases || Gases->IeeeStatus <= 0) {
        return QString();
    }
    QString text = QString::number(Gases->IeeeStatus);
    if (Disagreement) {
        text += TDgaGridColumns::DisagreementMark;
    }
    return text;
}

QString TFleetRow::GasCriticalityText() const {
    return Gases ? TCriticality::ChromatographyLabel(Gases->LabCode) : QString();
}

QString TFleetRow::OilCriticalityText() const {
    return Oil ? TCriticality::PhysicoChemicalLabel(Oil->LabCode) : QString();
}

/*
 * Turns a row's stored results into the texts, trend and gas changes a view shows, without reading
 * or changing anything else. A missing result gives an empty text or not a number.
 */
#include "results/FleetRow.h"

#include "results/Criticality.h"
#include "results/DgaGridColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString FleetRow::IeeeText() const {
    // A status of 0 or less means no reading, so it is left blank.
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

// The test for a named gas comes first because ShownTrendName dereferences IeeeGas on the strength
// of this answer.
bool FleetRow::GasDecides() const {
    if (!IeeeGas) {
        return false;
    }
    const QList<FleetSignal> deciding = Assessment.Deciding();
    return std::any_of(deciding.cbegin(), deciding.cend(), [](const FleetSignal& signal) {
        return signal.From == FleetSignal::Source::Ieee;
    });
}

// Returns a reference into the row, so it must not outlive it.
const QList<double>& FleetRow::ShownTrend() const {
    return GasDecides() ? IeeeGasTrend : Trend;
}

QString FleetRow::ShownTrendName() const {
    return GasDecides() ? QString::fromLatin1(DgaSample::Name(*IeeeGas))
                        : FleetKeyGases::Name(FleetKeyGases::Tdcg);
}

// Positive means a rise: 12.3 before and 15.0 now give 2.7.
double FleetRow::KeyGasChange(int gas) const {
    if (!KeyGases || !PreviousKeyGases || !KeyGases->Has(gas) || !PreviousKeyGases->Has(gas)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // To the hundredth the values are written with; adding zero makes -0 a plain 0.
    return std::round((KeyGases->Values.at(gas) - PreviousKeyGases->Values.at(gas)) * 100.0) /
               100.0 +
           0.0;
}

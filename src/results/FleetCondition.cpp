/*
 * Grades an equipment's latest gas and oil results and works out when the next sample is due.
 * Assess is the entry point: it has gasSignals and oilSignals turn each result into signals on the
 * 1-4 scale, takes the worst of each kind, and dates the next sampling from that kind's own
 * condition. The FleetAssessment it returns then words itself: Deciding and ReasonText read
 * Condition and Signals, and the situation methods read DaysToDue.
 */
#include "results/FleetCondition.h"

#include "results/Criticality.h"

#include <algorithm>

using Source = FleetSignal::Source;

QList<FleetSignal> FleetAssessment::Deciding() const {
    QList<FleetSignal> deciding;
    // Without this exit a Normal equipment would list its level 1 signals as reasons. It also
    // covers NoResults, which has no signals.
    if (Condition <= FleetCondition::Normal) {
        return deciding;
    }
    for (const FleetSignal& signal : Signals) {
        // Ties are kept: a laboratory code 4 and IEEE status 3 both grade as 4, so both give the
        // reason, in the order Assess added them, gases before oil.
        if (signal.Level == Condition) {
            deciding << signal;
        }
    }
    return deciding;
}

QString FleetAssessment::ReasonText() const {
    QStringList texts;
    for (const FleetSignal& signal : Deciding()) {
        texts << signal.Text;
    }
    return texts.join(QStringLiteral("; "));
}

namespace {
QString days(int count) {
    return count == 1 ? QStringLiteral("1 dia") : QStringLiteral("%1 dias").arg(count);
}
}  // namespace

bool FleetAssessment::DueSoon() const {
    return DaysToDue >= 0 && DaysToDue <= FleetCondition::DueSoonDays;
}

QString FleetAssessment::SituationText() const {
    // The overdue case goes first, since a negative count would also pass the DueSoonDays test
    // below. -3 reads "Atrasada 3 dias", 30 "Vence em 30 dias" and 31 "Em dia".
    if (DaysToDue < 0) {
        return QStringLiteral("Atrasada ") + days(-DaysToDue);
    }
    if (DaysToDue == 0) {
        return QStringLiteral("Vence hoje");
    }
    if (DaysToDue <= FleetCondition::DueSoonDays) {
        return QStringLiteral("Vence em ") + days(DaysToDue);
    }
    return QStringLiteral("Em dia");
}

QString FleetAssessment::SituationCode() const {
    if (DaysToDue < 0) {
        return QStringLiteral("atrasada_%1").arg(-DaysToDue);
    }
    // Today has no code of its own: 0 gives "vence_em_0".
    if (DaysToDue <= FleetCondition::DueSoonDays) {
        return QStringLiteral("vence_em_%1").arg(DaysToDue);
    }
    return QStringLiteral("em_dia");
}

QString FleetCondition::Name(int condition) {
    switch (condition) {
        case NoResults:
            return QStringLiteral("Sem resultados");
        case Attention:
            return QStringLiteral("Atenção");
        case Alert:
            return QStringLiteral("Alerta");
        case Critical:
            return QStringLiteral("Crítico");
        default:
            return QStringLiteral("Normal");
    }
}

int FleetCondition::LabGasLevel(int code) {
    return code >= Normal && code <= Critical ? code : Normal;
}

int FleetCondition::LabOilLevel(int code) {
    // The oil scale ends at Alert, and a code above it is not clamped: 4 gives Normal, not Alert.
    return code >= Normal && code <= Alert ? code : Normal;
}

// The three statuses skip Attention, so a status of 2 already weighs as much as a laboratory code
// 3.
int FleetCondition::IeeeLevel(int status) {
    switch (status) {
        case 2:
            return Alert;
        case 3:
            return Critical;
        default:
            return Normal;
    }
}

int FleetCondition::OilLimitsLevel(const QStringList& outside) {
    return outside.isEmpty() ? Normal : Alert;
}

QDate FleetCondition::AddMonths(const QDate& date, int months) {
    // QDate moves a day past the end of the target month to its last day.
    return date.addMonths(months);
}

QList<FleetSignal> FleetCondition::gasSignals(const FleetGasResult& gases) {
    QList<FleetSignal> found{
        {Source::LabGases, LabGasLevel(gases.LabCode),
         QStringLiteral("Cromatografia: %1").arg(Criticality::ChromatographyLabel(gases.LabCode))}};
    if (gases.IeeeApplies) {
        // Status 0 still adds a signal, at level 1. Its text can be read in Signals but cannot
        // reach ReasonText, because Deciding passes only levels above Normal.
        found << FleetSignal{Source::Ieee, IeeeLevel(gases.IeeeStatus),
                             gases.IeeeStatus > 0 ? QStringLiteral("IEEE %1").arg(gases.IeeeStatus)
                                                  : QStringLiteral("IEEE sem gases medidos")};
    }
    return found;
}

QList<FleetSignal> FleetCondition::oilSignals(const FleetOilResult& oil) {
    return {
        {Source::LabOil, LabOilLevel(oil.LabCode),
         QStringLiteral("Físico-químico: %1").arg(Criticality::PhysicoChemicalLabel(oil.LabCode))},
        {Source::OilLimits, OilLimitsLevel(oil.Outside),
         oil.Outside.isEmpty()
             ? QStringLiteral("Dentro do especificado")
             : QStringLiteral("Fora do especificado: ") + oil.Outside.join(QStringLiteral(", "))}};
}

int FleetCondition::worst(const QList<FleetSignal>& found) {
    // Starting at Normal means an empty list grades as 1, never as NoResults.
    int level = Normal;
    for (const FleetSignal& signal : found) {
        level = std::max(level, signal.Level);
    }
    return level;
}

FleetAssessment FleetCondition::Assess(const std::optional<FleetGasResult>& gases,
                                       const std::optional<FleetOilResult>& oil,
                                       const CollectionPolicy& policy, const QDate& day) {
    FleetAssessment assessment;
    QDate next;
    // One kind of result: its signals, its condition and when it is due again.
    const auto addKind = [&](const QList<FleetSignal>& found, const QDate& sampling,
                             CollectionPolicy::Kind kind, QDate& kindDue) {
        const int condition = worst(found);
        assessment.Signals << found;
        // A result without a valid date still counts towards the condition but sets no due date.
        if (sampling.isValid()) {
            // The interval comes from this kind's own condition, not the overall one, so critical
            // gases do not change when the oil is due.
            kindDue = AddMonths(sampling, policy.Months(kind, condition));
            next = next.isValid() ? std::min(next, kindDue) : kindDue;
        }
        return condition;
    };
    if (gases) {
        assessment.GasCondition = addKind(gasSignals(*gases), gases->Sampling,
                                          CollectionPolicy::Kind::Gases, assessment.NextGasDue);
    }
    if (oil) {
        assessment.OilCondition = addKind(oilSignals(*oil), oil->Sampling,
                                          CollectionPolicy::Kind::Oil, assessment.NextOilDue);
    }
    // A missing kind keeps its default condition of 1 and so cannot raise the maximum. NoResults
    // needs both kinds missing.
    assessment.Condition =
        gases || oil ? std::max(assessment.GasCondition, assessment.OilCondition) : NoResults;
    // Without any dated result the equipment is due at once.
    assessment.NextDue = next.isValid() ? next : day;
    // Counted from day to the due date: due on 7 May and listed on 10 May gives -3. The fallback
    // to day gives 0, which reads "Vence hoje".
    assessment.DaysToDue = static_cast<int>(day.daysTo(assessment.NextDue));
    return assessment;
}

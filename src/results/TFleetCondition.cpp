/*
 * Rates an equipment from its latest gas and oil results and works out when the next sample is
 * due. Assess turns each result into two signals, the laboratory's code and a check of the values,
 * and takes the worse as the condition of that kind. The worse of the two kinds becomes the
 * overall condition, and the earlier due date becomes the next one. The texts are derived from the
 * stored assessment, so they follow its condition and its days.
 */
#include "results/TFleetCondition.h"

#include "results/TCriticality.h"

#include <algorithm>

using Source = TFleetSignal::Source;

QList<TFleetSignal> TFleetAssessment::Deciding() const {
    QList<TFleetSignal> deciding;
    // A condition of Normal or lower has nothing to explain, so the reason text stays empty even
    // though Signals has entries.
    if (Condition <= TFleetCondition::Normal) {
        return deciding;
    }
    for (const TFleetSignal& signal : Signals) {
        // Only signals at the overall level count: with an Alert from the gases and a Critical
        // from the oil, the oil's signal alone is given as the reason.
        if (signal.Level == Condition) {
            deciding << signal;
        }
    }
    return deciding;
}

QString TFleetAssessment::ReasonText() const {
    QStringList texts;
    for (const TFleetSignal& signal : Deciding()) {
        texts << signal.Text;
    }
    return texts.join(QStringLiteral("; "));
}

namespace {
QString days(int count) {
    return count == 1 ? QStringLiteral("1 dia") : QStringLiteral("%1 dias").arg(count);
}
}  // namespace

QString TFleetAssessment::SituationText() const {
    // Negative days are overdue and lose their sign in the text: -1 gives "Atrasada 1 dia". The
    // due day itself, 0, is not overdue.
    if (DaysToDue < 0) {
        return QStringLiteral("Atrasada ") + days(-DaysToDue);
    }
    if (DaysToDue <= TFleetCondition::DueSoonDays) {
        return QStringLiteral("Vence em ") + days(DaysToDue);
    }
    return QStringLiteral("Em dia");
}

QString TFleetAssessment::SituationCode() const {
    // Tests the same bounds in the same order as SituationText; change both together or code and
    // text will disagree.
    if (DaysToDue < 0) {
        return QStringLiteral("atrasada_%1").arg(-DaysToDue);
    }
    if (DaysToDue <= TFleetCondition::DueSoonDays) {
        return QStringLiteral("vence_em_%1").arg(DaysToDue);
    }
    return QStringLiteral("em_dia");
}

QString TFleetCondition::Name(int condition) {
    switch (condition) {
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

int TFleetCondition::LabGasLevel(int code) {
    // A code outside the range, such as the 0 that stands for a null field, counts as Normal and
    // raises no alarm.
    return code >= Normal && code <= Critical ? code : Normal;
}

int TFleetCondition::LabOilLevel(int code) {
    // Unlike the gas code, the oil code ends at Alert; a higher one falls back to Normal and is
    // not cut down to Alert.
    return code >= Normal && code <= Alert ? code : Normal;
}

int TFleetCondition::IeeeLevel(int status) {
    // The IEEE scale has no step for Attention: status 1 is Normal, 2 goes straight to Alert and 3
    // to Critical. Status 0, no gases measured, is Normal too.
    switch (status) {
        case 2:
            return Alert;
        case 3:
            return Critical;
        default:
            return Normal;
    }
}

int TFleetCondition::OilLimitsLevel(const QStringList& outside) {
    return outside.isEmpty() ? Normal : Alert;
}

QDate TFleetCondition::AddMonths(const QDate& date, int months) {
    // QDate moves a day past the end of the target month to its last day.
    return date.addMonths(months);
}

QList<TFleetSignal> TFleetCondition::gasSignals(const TFleetGasResult& gases) {
    // The label gets the laboratory's code as it came, not the level derived from it.
    return {
        {Source::LabGases, LabGasLevel(gases.LabCode),
         QStringLiteral("Cromatografia: %1").arg(TCriticality::ChromatographyLabel(gases.LabCode))},
        {Source::Ieee, IeeeLevel(gases.IeeeStatus),
         gases.IeeeStatus > 0 ? QStringLiteral("IEEE %1").arg(gases.IeeeStatus)
                              : QStringLiteral("IEEE sem gases medidos")}};
}

QList<TFleetSignal> TFleetCondition::oilSignals(const TFleetOilResult& oil) {
    return {
        {Source::LabOil, LabOilLevel(oil.LabCode),
         QStringLiteral("Físico-químico: %1").arg(TCriticality::PhysicoChemicalLabel(oil.LabCode))},
        {Source::OilLimits, OilLimitsLevel(oil.Outside),
         oil.Outside.isEmpty()
             ? QStringLiteral("Dentro do especificado")
             : QStringLiteral("Fora do especificado: ") + oil.Outside.join(QStringLiteral(", "))}};
}

int TFleetCondition::worst(const QList<TFleetSignal>& found) {
    // Starting at Normal means that a kind with a result is never rated below Normal.
    int level = Normal;
    for (const TFleetSignal& signal : found) {
        level = std::max(level, signal.Level);
    }
    return level;
}

TFleetAssessment TFleetCondition::Assess(const std::optional<TFleetGasResult>& gases,
                                         const std::optional<TFleetOilResult>& oil,
                                         const TCollectionPolicy& policy, const QDate& day) {
    TFleetAssessment assessment;
    QDate next;
    // One kind of result: its signals, its condition and when it is due again.
    const auto addKind = [&](const QList<TFleetSignal>& found, const QDate& sampling,
                             TCollectionPolicy::Kind kind) {
        const int condition = worst(found);
        assessment.Signals << found;
        // A result without a date still adds its signals and condition, but no due date.
        if (sampling.isValid()) {
            // The interval follows the condition of this kind alone, so a critical gas result does
            // not bring the oil sample forward by itself.
            const QDate due = AddMonths(sampling, policy.Months(kind, condition));
            // The earlier date wins: gases due on 10 March and oil on 1 June give 10 March.
            next = next.isValid() ? std::min(next, due) : due;
        }
        return condition;
    };
    if (gases) {
        assessment.GasCondition =
            addKind(gasSignals(*gases), gases->Sampling, TCollectionPolicy::Kind::Gases);
    }
    if (oil) {
        assessment.OilCondition =
            addKind(oilSignals(*oil), oil->Sampling, TCollectionPolicy::Kind::Oil);
    }
    assessment.Condition = std::max(assessment.GasCondition, assessment.OilCondition);
    // Without any dated result the equipment is due at once.
    assessment.NextDue = next.isValid() ? next : day;
    // Counted from day to the due date, so a date five days past gives -5, and the fallback to day
    // gives 0.
    assessment.DaysToDue = static_cast<int>(day.daysTo(assessment.NextDue));
    return assessment;
}

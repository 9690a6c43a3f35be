#pragma once

#include "results/CollectionPolicy.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The latest chromatography result of an equipment as the fleet reads it.
struct FleetGasResult {
    QDate Sampling;
    QString Report;
    int LabCode = 0;     // the laboratory's criticality code as stored
    int IeeeStatus = 0;  // the program's reading: 1, 2, 3; 0 without gases
    // The IEEE guide covers mineral oil only: other fluids give no IEEE signal.
    bool IeeeApplies = true;
};

// The latest physico-chemical result of an equipment as the fleet reads it.
struct FleetOilResult {
    QDate Sampling;
    QString Report;
    int LabCode = 0;
    QStringList Outside;  // the properties outside the category's limits, as the manager words them
};

// One signal of an equipment's condition on the 1-4 scale.
struct FleetSignal {
    enum class Source { LabGases, Ieee, LabOil, OilLimits };
    Source From = Source::LabGases;
    int Level = 1;
    QString Text;  // "Cromatografia: Acomp. 2", "IEEE 3", "Físico-químico: Prog. Rec.", ...
};

// What the condition rules make of an equipment's latest results on a given day.
struct FleetAssessment {
    int Condition = 1;  // 0 without any result
    int GasCondition = 1;
    int OilCondition = 1;
    QList<FleetSignal> Signals;  // of the kinds of result the equipment has
    QDate NextDue;               // the earlier of the two kinds
    QDate NextGasDue;            // of a kind the equipment has no result of: none
    QDate NextOilDue;
    int DaysToDue = 0;  // from the day of the list; negative when overdue

    // The found that set the condition (empty when it is Normal).
    QList<FleetSignal> Deciding() const;
    // "Cromatografia: Acomp. 3; IEEE 3"; empty when Normal.
    QString ReasonText() const;
    bool Overdue() const { return DaysToDue < 0; }
    bool DueSoon() const;
    // "Em dia", "Vence hoje", "Vence em N dias", "Atrasada N dias".
    QString SituationText() const;
    // "em_dia", "vence_em_N", "atrasada_N".
    QString SituationCode() const;
};

// The rules of an equipment's condition and of its next sample: each signal on a 1-4 scale from
// the latest result of its kind, the worst of them the condition, and the next sample due the
// policy's months after the latest sampling of each kind.
class FleetCondition {
public:
    enum Level { NoResults = 0, Normal = 1, Attention = 2, Alert = 3, Critical = 4 };
    static constexpr int DueSoonDays = 30;

    // "Sem resultados", "Normal", "Atenção", "Alerta", "Crítico".
    static QString Name(int condition);

    // The laboratory's chromatography code 1-4; none or any other is 1.
    static int LabGasLevel(int code);
    // The laboratory's physico-chemical code 1-3; none or any other is 1.
    static int LabOilLevel(int code);
    // IEEE status 1 -> 1, 2 -> 3, 3 -> 4; no reading is 1.
    static int IeeeLevel(int status);
    // Any property outside its limits: 3.
    static int OilLimitsLevel(const QStringList& outside);

    // A calendar month later or earlier: a day past the end of the target month becomes its
    // last day.
    static QDate AddMonths(const QDate& date, int months);

    static FleetAssessment Assess(const std::optional<FleetGasResult>& gases,
                                  const std::optional<FleetOilResult>& oil,
                                  const CollectionPolicy& policy, const QDate& day);

private:
    static QList<FleetSignal> gasSignals(const FleetGasResult& gases);
    static QList<FleetSignal> oilSignals(const FleetOilResult& oil);
    static int worst(const QList<FleetSignal>& found);
};

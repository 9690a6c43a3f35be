#include "dga/TDgaInterpreter.h"

#include "dga/TDuvalMethod.h"
#include "dga/TDuvalZones.h"
#include "dga/TIec60599.h"
#include "dga/TIeeeStatus.h"

namespace {
constexpr int LabNormal = 1;
constexpr int LabHighest = 4;
constexpr int FirstPlausibleYear = 1800;
constexpr int LastPlausibleYear = 9999;

bool isOneOf(const QString& zone, std::initializer_list<const char*> codes) {
    for (const char* code : codes) {
        if (zone == QLatin1String(code)) {
            return true;
        }
    }
    return false;
}
}  // namespace

TDgaReading TDgaInterpreter::Read(const Input& input) {
    TDgaReading reading;
    const bool words = input.WithReasons;
    const TIeeeStatus::Result ieee = TIeeeStatus::Evaluate(
        input.Current, input.Earlier, AgeOf(input.Current.Date, input.ManufactureYear), words);
    reading.IeeeStatus = ieee.Status;
    reading.IeeeReason = ieee.Reason;
    reading.OtherFluid = IsOtherFluid(input.Fluid);
    if (reading.OtherFluid && words) {
        reading.IeeeReason =
            QStringLiteral("critérios para óleo mineral (%1); %2").arg(input.Fluid, ieee.Reason);
    }

    const auto classify = [&](const TDuvalZones::Method& method) {
        const TDuvalMethod::Reading duval = TDuvalMethod::Classify(method, input.Current, words);
        if (words) {
            reading.MethodReasons.append(duval.Reason);
        }
        return duval.Zone;
    };
    reading.Duval1 = classify(TDuvalZones::Triangle1());
    if (isOneOf(reading.Duval1, {"PD", "T1", "T2"})) {
        reading.Duval4 = classify(TDuvalZones::Triangle4());
    }
    if (isOneOf(reading.Duval1, {"T2", "T3"})) {
        reading.Duval5 = classify(TDuvalZones::Triangle5());
    }
    reading.Pentagon1 = classify(TDuvalZones::Pentagon1());

    const TIec60599::Reading iec = TIec60599::Evaluate(input.Current, words);
    reading.Iec60599 = iec.Code;
    reading.AboveTypical = iec.AboveTypical;
    if (words) {
        reading.MethodReasons.append(iec.Reason);
    }

    reading.Disagreement = Disagrees(input.LabCriticality, reading, &reading.DisagreementReason);
    return reading;
}

std::optional<int> TDgaInterpreter::AgeOf(const QDate& testDate,
                                          std::optional<int> manufactureYear) {
    if (!testDate.isValid() || !manufactureYear || *manufactureYear < FirstPlausibleYear ||
        *manufactureYear > LastPlausibleYear) {
        return std::nullopt;
    }
    return testDate.year() - *manufactureYear;
}

bool TDgaInterpreter::IsOtherFluid(const QString& fluid) {
    return !fluid.trimmed().isEmpty() &&
           !fluid.contains(QLatin1String("mineral"), Qt::CaseInsensitive);
}

bool TDgaInterpreter::AnyMethodFindsFault(const TDgaReading& reading) {
    return !reading.Duval1.isEmpty() || !isOneOf(reading.Pentagon1, {"", "S"}) ||
           !isOneOf(reading.Iec60599, {"", "ND"});
}

bool TDgaInterpreter::Disagrees(std::optional<int> labCriticality, const TDgaReading& reading,
                                QString* reason) {
    if (!labCriticality) {
        return false;
    }
    if (*labCriticality == LabNormal && reading.IeeeStatus == 3) {
        *reason = QStringLiteral("laboratório: Rotina; IEEE C57.104-2019: status 3");
        return true;
    }
    if (*labCriticality == LabHighest && reading.IeeeStatus == 1 && !AnyMethodFindsFault(reading)) {
        *reason = QStringLiteral(
            "laboratório: Acomp. 3; IEEE C57.104-2019: status 1 e nenhum método indica falha");
        return true;
    }
    return false;
}

#include "dga/DgaInterpreter.h"

#include "dga/DuvalMethod.h"
#include "dga/DuvalZones.h"
#include "dga/Iec60599Method.h"
#include "dga/IeeeStatusMethod.h"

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

DgaReading DgaInterpreter::Read(const Input& input) {
    DgaReading reading;
    const bool words = input.WithReasons;
    const IeeeStatusMethod::Result ieee = IeeeStatusMethod::Evaluate(
        input.Current, input.Earlier, AgeOf(input.Current.Date, input.ManufactureYear), words);
    reading.IeeeStatus = ieee.Status;
    reading.IeeeReason = ieee.Reason;
    reading.OtherFluid = IsOtherFluid(input.Fluid);
    if (reading.OtherFluid && words) {
        reading.IeeeReason =
            QStringLiteral("critérios para óleo mineral (%1); %2").arg(input.Fluid, ieee.Reason);
    }

    const auto classify = [&](const DuvalZones::Method& method) {
        const DuvalMethod::Reading duval = DuvalMethod::Classify(method, input.Current, words);
        if (words) {
            reading.MethodReasons.append(duval.Reason);
        }
        return duval.Zone;
    };
    reading.Duval1 = classify(DuvalZones::Triangle1());
    if (isOneOf(reading.Duval1, {"PD", "T1", "T2"})) {
        reading.Duval4 = classify(DuvalZones::Triangle4());
    }
    if (isOneOf(reading.Duval1, {"T2", "T3"})) {
        reading.Duval5 = classify(DuvalZones::Triangle5());
    }
    reading.Pentagon1 = classify(DuvalZones::Pentagon1());

    const Iec60599Method::Reading iec = Iec60599Method::Evaluate(input.Current, words);
    reading.Iec60599 = iec.Code;
    reading.AboveTypical = iec.AboveTypical;
    if (words) {
        reading.MethodReasons.append(iec.Reason);
    }

    reading.Disagreement = Disagrees(input.LabCriticality, reading, &reading.DisagreementReason);
    return reading;
}

std::optional<int> DgaInterpreter::AgeOf(const QDate& testDate,
                                         std::optional<int> manufactureYear) {
    if (!testDate.isValid() || !manufactureYear || *manufactureYear < FirstPlausibleYear ||
        *manufactureYear > LastPlausibleYear) {
        return std::nullopt;
    }
    return testDate.year() - *manufactureYear;
}

bool DgaInterpreter::IsOtherFluid(const QString& fluid) {
    return !fluid.trimmed().isEmpty() &&
           !fluid.contains(QLatin1String("mineral"), Qt::CaseInsensitive);
}

bool DgaInterpreter::AnyMethodFindsFault(const DgaReading& reading) {
    return !reading.Duval1.isEmpty() || !isOneOf(reading.Pentagon1, {"", "S"}) ||
           !isOneOf(reading.Iec60599, {"", "ND"});
}

bool DgaInterpreter::Disagrees(std::optional<int> labCriticality, const DgaReading& reading,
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

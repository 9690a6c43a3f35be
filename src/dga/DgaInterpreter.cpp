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
    reading.Fluid = input.Fluid;
    reading.Family = DgaFluid::FamilyOf(input.Fluid);
    switch (reading.Family) {
        case DgaFluid::Family::Mineral:
            readMineralOil(input, reading);
            break;
        case DgaFluid::Family::NaturalEster:
            readNaturalEster(input, reading);
            break;
        default:
            reading.NotApplied = QStringLiteral("sem método publicado para %1 neste programa")
                                     .arg(DgaFluid::Name(reading.Family));
            reading.IeeeReason = reading.NotApplied;
            break;
    }
    reading.Disagreement = Disagrees(input.LabCriticality, reading, &reading.DisagreementReason);
    return reading;
}

void DgaInterpreter::readMineralOil(const Input& input, DgaReading& reading) {
    const bool words = input.WithReasons;
    const IeeeStatusMethod::Result ieee = IeeeStatusMethod::Evaluate(
        input.Current, input.Earlier, AgeOf(input.Current.Date, input.ManufactureYear), words);
    reading.IeeeStatus = ieee.Status;
    reading.IeeeReason = ieee.Reason;
    reading.IeeeGas = ieee.Gas;
    reading.OtherFluid = IsOtherFluid(input.Fluid);
    if (reading.OtherFluid && words) {
        reading.IeeeReason =
            QStringLiteral("critérios para óleo mineral (%1); %2").arg(input.Fluid, ieee.Reason);
    }

    // A method names a fault only when some gas of its set exceeds its typical value.
    const auto gate = [&](DgaReading::Method method, const QList<DgaGas>& gases) {
        const bool within = !Iec60599Method::AnyAboveTypical(input.Current, gases);
        if (within) {
            reading.WithinTypical.append(method);
        }
        return within;
    };
    const auto classify = [&](DgaReading::Method method, const DuvalZones::Method& definition,
                              const QList<DgaGas>& gases) {
        const DuvalMethod::Reading duval = DuvalMethod::Classify(definition, input.Current, words);
        const bool within = gate(method, gases);
        if (words) {
            reading.MethodReasons.append(within && !duval.Zone.isEmpty()
                                             ? duval.Reason + withinTypicalNote()
                                             : duval.Reason);
        }
        return duval.Zone;
    };
    const auto corners = [](const DuvalZones::Method& definition) {
        return QList<DgaGas>(definition.Corners.cbegin(), definition.Corners.cend());
    };
    using Method = DgaReading::Method;
    reading.Duval1 =
        classify(Method::Triangle1, DuvalZones::Triangle1(), corners(DuvalZones::Triangle1()));
    if (isOneOf(reading.Duval1, {"PD", "T1", "T2"})) {
        reading.Duval4 =
            classify(Method::Triangle4, DuvalZones::Triangle4(), corners(DuvalZones::Triangle4()));
    }
    if (isOneOf(reading.Duval1, {"T2", "T3"})) {
        reading.Duval5 =
            classify(Method::Triangle5, DuvalZones::Triangle5(), corners(DuvalZones::Triangle5()));
    }
    const auto& axes = DuvalZones::PentagonAxes();
    reading.Pentagon1 = classify(Method::Pentagon1, DuvalZones::Pentagon1(),
                                 QList<DgaGas>(axes.cbegin(), axes.cend()));

    const Iec60599Method::Reading iec = Iec60599Method::Evaluate(input.Current, words);
    reading.Iec60599 = iec.Code;
    reading.AboveTypical = iec.AboveTypical;
    const bool within = gate(Method::Iec60599, Iec60599Method::RatioGases());
    if (words) {
        reading.MethodReasons.append(
            within && !iec.Code.isEmpty() ? iec.Reason + withinTypicalNote() : iec.Reason);
    }
}

void DgaInterpreter::readNaturalEster(const Input& input, DgaReading& reading) {
    reading.NotApplied = QStringLiteral("não se aplica a éster natural");
    reading.IeeeReason = reading.NotApplied;
    const DuvalMethod::Reading duval =
        DuvalMethod::Classify(DuvalZones::Triangle3(), input.Current, input.WithReasons);
    reading.Duval3 = duval.Zone;
    if (input.WithReasons) {
        reading.MethodReasons << duval.Reason
                              << QStringLiteral("IEC 60599: %1").arg(reading.NotApplied);
    }
}

QString DgaInterpreter::withinTypicalNote() {
    return QStringLiteral(" (%1: sem zona)").arg(DgaReading::BelowTypicalText);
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
    return !fluid.trimmed().isEmpty() && DgaFluid::FamilyOf(fluid) == DgaFluid::Family::Mineral &&
           !DgaFluid::NamesMineralOil(fluid);
}

bool DgaInterpreter::AnyMethodFindsFault(const DgaReading& reading) {
    using Method = DgaReading::Method;
    return !reading.Zone(Method::Triangle1).isEmpty() ||
           !isOneOf(reading.Zone(Method::Pentagon1), {"", "S"}) ||
           !isOneOf(reading.Zone(Method::Iec60599), {"", "ND"});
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

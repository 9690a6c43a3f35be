#include "dga/DgaReading.h"

const QString DgaReading::BelowTypicalText =
    QStringLiteral("gases abaixo dos valores típicos (IEC 60599)");
const QString DgaReading::NoZoneMark = QStringLiteral("—");

QString DgaReading::Found(Method method) const {
    switch (method) {
        case Method::Triangle1:
            return Duval1;
        case Method::Triangle3:
            return Duval3;
        case Method::Triangle4:
            return Duval4;
        case Method::Triangle5:
            return Duval5;
        case Method::Pentagon1:
            return Pentagon1;
        case Method::Iec60599:
            return Iec60599;
    }
    return QString();
}

QString DgaReading::Zone(Method method) const {
    return IsWithinTypical(method) ? QString() : Found(method);
}

QString DgaReading::ZoneText(Method method) const {
    if (Found(method).isEmpty()) {
        return QString();
    }
    return IsWithinTypical(method) ? NoZoneMark : Found(method);
}

bool DgaReading::HasTriangle() const {
    return Family == DgaFluid::Family::Mineral || Family == DgaFluid::Family::NaturalEster;
}

DgaReading::Method DgaReading::Triangle() const {
    return Family == DgaFluid::Family::NaturalEster ? Method::Triangle3 : Method::Triangle1;
}

QString DgaReading::DuvalText() const {
    return HasTriangle() ? ZoneText(Triangle()) : QString();
}

QString DgaReading::FluidText() const {
    const QString name = Fluid.trimmed().isEmpty() ? QStringLiteral("não informado") : Fluid;
    return QStringLiteral("%1 (%2)").arg(name, DgaFluid::Name(Family));
}

QString DgaReading::MethodsText() const {
    switch (Family) {
        case DgaFluid::Family::Mineral:
            return QStringLiteral(
                "IEEE C57.104-2019, Triângulos de Duval 1, 4 e 5, Pentágono de Duval 1 e "
                "IEC 60599");
        case DgaFluid::Family::NaturalEster:
            return QStringLiteral(
                       "Triângulo de Duval 3 (fluidos não minerais); IEEE C57.104-2019 "
                       "e IEC 60599: ") +
                   NotApplied;
        default:
            return NotApplied;
    }
}

QString DgaReading::Tip() const {
    QStringList lines{QStringLiteral("Fluido: %1").arg(FluidText()),
                      QStringLiteral("Métodos: %1").arg(MethodsText())};
    if (HasTriangle() && IsWithinTypical(Triangle()) && !Found(Triangle()).isEmpty()) {
        lines << QStringLiteral("Duval: %1").arg(BelowTypicalText);
    }
    if (Disagreement) {
        lines << QStringLiteral("⚠ o laboratório e o guia IEEE discordam: %1")
                     .arg(DisagreementReason);
    }
    return lines.join(QLatin1Char('\n'));
}

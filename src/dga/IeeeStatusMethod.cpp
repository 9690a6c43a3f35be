#include "dga/IeeeStatusMethod.h"

#include "dga/DgaNumber.h"

#include <algorithm>

namespace {
using Oxygen = IeeeTables::Oxygen;

constexpr double DaysPerYear = 365.25;
constexpr double DaysPerMonth = DaysPerYear / 12.0;
constexpr int RateMonthsMax = 24;
constexpr double RateMonthsMin = 4.0;
constexpr double ShortWindowMonthsMax = 10.0;

QString gasName(DgaGas gas) {
    return QString::fromLatin1(DgaSample::Name(gas));
}

QList<DgaSample> samplesBefore(const DgaSample& current, const QList<DgaSample>& earlier) {
    QList<DgaSample> before;
    if (!current.Date.isValid()) {
        return before;
    }
    for (const DgaSample& sample : earlier) {
        if (sample.Date.isValid() && sample.Date < current.Date) {
            before.append(sample);
        }
    }
    std::stable_sort(before.begin(), before.end(),
                     [](const DgaSample& a, const DgaSample& b) { return a.Date < b.Date; });
    return before;
}

QString ageNote(std::optional<int> age, IeeeTables::AgeBand band) {
    if (age && *age < 0) {
        return QStringLiteral("ano de fabricação posterior ao ensaio: idade desconhecida");
    }
    if (age) {
        return QStringLiteral("%1 (%2)").arg(IeeeTables::AgeText(band)).arg(*age);
    }
    return IeeeTables::AgeText(band);
}
}  // namespace

IeeeStatusMethod::Result IeeeStatusMethod::Evaluate(const DgaSample& current,
                                                    const QList<DgaSample>& earlier,
                                                    std::optional<int> age, bool withReason) {
    Result result;
    QString oxygenNote;
    result.Oxygen = oxygenOf(current, &oxygenNote);
    result.Age = IeeeTables::BandOf(age);
    const QList<DgaSample> before = samplesBefore(current, earlier);

    QStringList reasons;
    bool askConfirmation = false;
    for (DgaGas gas : IeeeTables::Gases()) {
        if (!current.Has(gas)) {
            continue;
        }
        const GasFinding finding =
            evaluateGas(gas, current, before, result.Oxygen, result.Age, withReason);
        if (finding.status > result.Status) {
            result.Status = finding.status;
            result.Gas = finding.status > 1 ? std::optional<DgaGas>(gas) : std::nullopt;
            reasons = finding.reasons;
            askConfirmation = finding.askConfirmation;
        } else if (finding.status == result.Status) {
            reasons += finding.reasons;
            askConfirmation = askConfirmation || finding.askConfirmation;
        }
    }
    if (!withReason) {
        return result;
    }
    if (result.Status == 0) {
        result.Reason = QStringLiteral("nenhum gás medido");
        return result;
    }
    if (result.Status == 1) {
        reasons = QStringList{QStringLiteral(
            "todos os gases dentro da Tabela 1 (percentil 90), sem variação significativa")};
    }
    if (askConfirmation) {
        reasons.append(QStringLiteral("coletar amostra de confirmação"));
    }
    result.Reason =
        QStringLiteral("%1, %2: %3")
            .arg(oxygenNote, ageNote(age, result.Age), reasons.join(QStringLiteral("; ")));
    return result;
}

IeeeTables::Oxygen IeeeStatusMethod::OxygenOf(const DgaSample& sample) {
    QString note;
    return oxygenOf(sample, &note);
}

QList<DgaSample> IeeeStatusMethod::Before(const DgaSample& current,
                                          const QList<DgaSample>& earlier) {
    return samplesBefore(current, earlier);
}

IeeeTables::Oxygen IeeeStatusMethod::oxygenOf(const DgaSample& sample, QString* note) {
    const double o2 = sample.Value(DgaGas::O2);
    const double n2 = sample.Value(DgaGas::N2);
    if (!sample.Has(DgaGas::O2) || !sample.Has(DgaGas::N2) || n2 <= 0.0) {
        // Without the ratio the lower limits of the free-breathing column are used: most
        // equipment breathes through a conservator, and those limits miss fewer faults.
        *note = QStringLiteral(
            "O2/N2 desconhecido (O2 ou N2 não medido): usada a coluna O2/N2 > 0,2, "
            "de limites mais baixos");
        return Oxygen::Above02;
    }
    const double ratio = o2 / n2;
    const Oxygen oxygen = ratio <= 0.2 ? Oxygen::AtMost02 : Oxygen::Above02;
    *note = QStringLiteral("O2/N2 = %1 (%2)")
                .arg(DgaNumber::Text(ratio), IeeeTables::OxygenText(oxygen));
    return oxygen;
}

IeeeStatusMethod::GasFinding IeeeStatusMethod::evaluateGas(DgaGas gas, const DgaSample& current,
                                                           const QList<DgaSample>& before,
                                                           Oxygen oxygen, IeeeTables::AgeBand age,
                                                           bool withReason) {
    GasFinding finding;
    const double value = current.Value(gas);
    const double table1 = IeeeTables::Table1(gas, oxygen, age);
    const double table2 = IeeeTables::Table2(gas, oxygen, age);
    QStringList changes;
    if (const auto delta = changeBeyondTable3(gas, current, before, oxygen, withReason)) {
        changes.append(*delta);
    }
    if (const auto rate = rateBeyondTable4(gas, current, before, oxygen, withReason)) {
        changes.append(*rate);
    }
    if (!withReason) {
        finding.status = value > table2      ? 3
                         : value > table1    ? (changes.isEmpty() ? 2 : 3)
                         : changes.isEmpty() ? 1
                                             : 2;
        return finding;
    }
    const QString level = QStringLiteral("%1 = %2").arg(gasName(gas), DgaNumber::Text(value));
    if (value > table2) {
        finding.status = 3;
        finding.reasons.append(QStringLiteral("%1 acima da Tabela 2 (percentil 95) = %2")
                                   .arg(level, DgaNumber::Text(table2)));
    } else if (value > table1) {
        finding.status = changes.isEmpty() ? 2 : 3;
        finding.reasons.append(QStringLiteral("%1 acima da Tabela 1 (percentil 90) = %2")
                                   .arg(level, DgaNumber::Text(table1)));
    } else if (!changes.isEmpty()) {
        finding.status = 2;
        finding.askConfirmation = true;
        finding.reasons.append(QStringLiteral("%1 dentro da Tabela 1 (percentil 90) = %2")
                                   .arg(level, DgaNumber::Text(table1)));
    }
    finding.reasons += changes;
    return finding;
}

std::optional<QString> IeeeStatusMethod::changeBeyondTable3(DgaGas gas, const DgaSample& current,
                                                            const QList<DgaSample>& before,
                                                            Oxygen oxygen, bool withReason) {
    for (auto it = before.crbegin(); it != before.crend(); ++it) {
        if (!it->Has(gas)) {
            continue;
        }
        const double increase = current.Value(gas) - it->Value(gas);
        const double limit = IeeeTables::Table3(gas, oxygen);
        if (increase > limit && !withReason) {
            return QString();
        }
        if (increase > limit) {
            return QStringLiteral("%1 subiu %2 desde %3, acima da Tabela 3 (percentil 95) = %4")
                .arg(gasName(gas), DgaNumber::Text(increase),
                     it->Date.toString(QStringLiteral("dd/MM/yyyy")), DgaNumber::Text(limit));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<IeeeStatusMethod::Rate> IeeeStatusMethod::RateOf(DgaGas gas, const DgaSample& current,
                                                               const QList<DgaSample>& before,
                                                               Oxygen oxygen) {
    if (!current.Has(gas)) {
        return std::nullopt;
    }
    const QDate oldestAllowed = current.Date.addMonths(-RateMonthsMax);
    SampleRefs window;
    for (const DgaSample& sample : before) {
        if (sample.Has(gas) && sample.Date >= oldestAllowed) {
            window.append(&sample);
        }
    }
    if (window.isEmpty()) {
        return std::nullopt;
    }
    window.append(&current);
    const double months = window.first()->Date.daysTo(current.Date) / DaysPerMonth;
    const std::optional<double> perYear = slopePerYear(window, gas);
    if (!perYear || months < RateMonthsMin) {
        return std::nullopt;
    }
    Rate rate;
    rate.PerYear = *perYear;
    rate.Samples = static_cast<int>(window.size());
    rate.Window = months < ShortWindowMonthsMax ? IeeeTables::RateWindow::From4To9Months
                                                : IeeeTables::RateWindow::From10To24Months;
    rate.Limit = IeeeTables::Table4(gas, oxygen, rate.Window);
    return rate;
}

std::optional<QString> IeeeStatusMethod::rateBeyondTable4(DgaGas gas, const DgaSample& current,
                                                          const QList<DgaSample>& before,
                                                          Oxygen oxygen, bool withReason) {
    const std::optional<Rate> rate = RateOf(gas, current, before, oxygen);
    if (!rate || rate->PerYear <= rate->Limit) {
        return std::nullopt;
    }
    if (!withReason) {
        return QString();
    }
    return QStringLiteral(
               "%1 sobe %2 por ano em %3 amostras (%4), acima da Tabela 4 (percentil 95) = %5")
        .arg(gasName(gas), DgaNumber::Text(rate->PerYear), QString::number(rate->Samples),
             IeeeTables::WindowText(rate->Window), DgaNumber::Text(rate->Limit));
}

std::optional<double> IeeeStatusMethod::RatePerYear(const QList<DgaSample>& samples, DgaGas gas) {
    SampleRefs refs;
    for (const DgaSample& sample : samples) {
        refs.append(&sample);
    }
    std::stable_sort(refs.begin(), refs.end(),
                     [](const DgaSample* a, const DgaSample* b) { return a->Date < b->Date; });
    return slopePerYear(refs, gas);
}

std::optional<double> IeeeStatusMethod::slopePerYear(const SampleRefs& samples, DgaGas gas) {
    // `samples` are in date order.
    QVarLengthArray<QPair<double, double>, 16> points;
    int dates = 0;
    QDate origin;
    QDate lastDate;
    for (const DgaSample* sample : samples) {
        if (!sample->Date.isValid() || !sample->Has(gas)) {
            continue;
        }
        if (!origin.isValid()) {
            origin = sample->Date;
        }
        if (sample->Date != lastDate) {
            ++dates;
            lastDate = sample->Date;
        }
        points.append({double(origin.daysTo(sample->Date)) / DaysPerYear, sample->Value(gas)});
    }
    if (dates < 3) {
        return std::nullopt;
    }
    double meanX = 0.0;
    double meanY = 0.0;
    for (const auto& [x, y] : points) {
        meanX += x;
        meanY += y;
    }
    meanX /= points.size();
    meanY /= points.size();
    double sxy = 0.0;
    double sxx = 0.0;
    for (const auto& [x, y] : points) {
        sxy += (x - meanX) * (y - meanY);
        sxx += (x - meanX) * (x - meanX);
    }
    return sxy / sxx;
}

/*
 * Finds the limit line for a chart of one oil test column and marks which of its points lie
 * outside it. A fixed table links each column to a tested property and a unit; OilTestLimits
 * supplies the value, the direction and the verdict for each row. A chart with several series, an
 * unlisted column or a property without a limit gets no line.
 */
#include "charts/OilTestChartLimit.h"

#include "charts/ChartPageData.h"
#include "platform/DisplayFormat.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/OilTestLimits.h"

namespace {

struct ColumnLimit {
    const char* column;
    OilTestProperty property;
    const char* unit;
};

// Both AAO_RIGIDEZ columns share one property, so For must decide row by row which of them the
// limit applies to.
constexpr ColumnLimit kColumns[] = {
    {"AAO_RIGIDEZ1", OilTestProperty::DielectricStrength, "kV"},
    {"AAO_RIGIDEZ2", OilTestProperty::DielectricStrength, "kV"},
    {"AAO_TENSAOINTERFACIAL", OilTestProperty::InterfacialTension, "mN/m"},
    {"AAO_FATORPOTENCIA", OilTestProperty::PowerFactor, "%"},
    {"AAO_ACIDEZ", OilTestProperty::Neutralisation, "mg KOH/g"},
    {"AAO_TEORAGUA", OilTestProperty::WaterContent, "ppm"},
    {"AAO_TEORPCB", OilTestProperty::PcbContent, "ppm"},
};

const ColumnLimit* columnLimit(const QString& column) {
    for (const ColumnLimit& entry : kColumns) {
        if (column == QLatin1String(entry.column)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

QString OilTestChartLimit::UnitOf(const QString& column) {
    const ColumnLimit* entry = columnLimit(column);
    return entry != nullptr ? QString::fromUtf8(entry->unit) : QString();
}

std::optional<ChartLimit> OilTestChartLimit::For(const ChartPageData& data,
                                                 const OilTestLimits& limits, const Query& fisico) {
    if (data.Page().series.size() != 1) {
        return std::nullopt;
    }
    const QString column = data.Page().series.first().column;
    const ColumnLimit* entry = columnLimit(column);
    if (entry == nullptr) {
        return std::nullopt;
    }
    const std::optional<double> value = limits.Limit(entry->property);
    if (!value) {
        return std::nullopt;
    }
    const OilTestLimitEntry& row = OilTestLimits::Entry(entry->property);
    ChartLimit limit;
    limit.value = *value;
    // Reads, for example, "mín 30 kV" when the property has a lower bound, with the number in the
    // property's own format.
    limit.title =
        QStringLiteral("%1 %2 %3")
            .arg(row.minimum ? QStringLiteral("mín") : QStringLiteral("máx"),
                 DisplayFormat::FormatFloat(row.format, *value), QString::fromUtf8(entry->unit));

    const Field* rigidez1 = fisico.FindField(QStringLiteral("AAO_RIGIDEZ1"));
    for (int sourceRow : data.SourceRows()) {
        bool outside = false;
        // A dielectric row is judged only if DielectricField, given its AAO_RIGIDEZ1 value, names
        // the charted column. Without that column in the query, every row is judged.
        const bool judged =
            entry->property != OilTestProperty::DielectricStrength || rigidez1 == nullptr ||
            OilTestLimits::DielectricField(fisico.ValueAt(sourceRow, rigidez1->Index())) == column;
        if (judged) {
            for (const OilTestCheck& check : limits.CheckRow(fisico, sourceRow)) {
                if (check.property == entry->property) {
                    outside = check.outside;
                }
            }
        }
        // Unjudged rows add false too, keeping one flag per source row in the same order.
        limit.outside << outside;
    }
    return limit;
}

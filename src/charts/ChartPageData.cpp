#include "charts/ChartPageData.h"

#include "charts/ChartValueFormat.h"
#include "platform/DisplayFormat.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kHalfDay = 12LL * 3600 * 1000;

QDateTime dateTimeOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate) {
        return QDateTime(value.toDate(), QTime(0, 0));
    }
    return value.toDateTime();
}

}  // namespace

ChartPageData ChartPageData::Read(const ChartPageDef& page, const Query* dataSet) {
    ChartPageData data;
    data.m_page = page;
    data.m_values.resize(page.series.size());
    data.resolveColors();
    if (dataSet == nullptr || !dataSet->Active()) {
        return data;
    }

    const int dateIndex = dataSet->FieldByName(page.dateColumn)->Index();
    QList<int> valueIndexes;
    for (const ChartSeriesDef& series : page.series) {
        valueIndexes << dataSet->FieldByName(series.column)->Index();
    }

    struct Row {
        QDateTime date;
        int row;
    };
    std::vector<Row> rows;
    for (int row = 0; row < dataSet->RecordCount(); ++row) {
        const QDateTime date = dateTimeOf(dataSet->ValueAt(row, dateIndex));
        // A row without a test date has no place on a date axis.
        if (date.isValid()) {
            rows.push_back({date, row});
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.date < b.date; });

    for (const Row& row : rows) {
        data.m_dates << row.date;
        data.m_rows << row.row;
        for (int series = 0; series < valueIndexes.size(); ++series) {
            // An empty value is drawn at zero, as the data-bound series always did.
            data.m_values[series] << dataSet->ValueAt(row.row, valueIndexes[series]).toDouble();
        }
    }
    return data;
}

const QList<QColor>& ChartPageData::AutomaticPalette() {
    static const QList<QColor> palette = {
        QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(255, 255, 0), QColor(0, 0, 255),
        QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 0, 0),   QColor(128, 128, 0),
    };
    return palette;
}

void ChartPageData::resolveColors() {
    for (const ChartSeriesDef& series : m_page.series) {
        m_colors << series.color;
    }
    for (QColor& color : m_colors) {
        if (color.isValid()) {
            continue;
        }
        for (const QColor& candidate : AutomaticPalette()) {
            if (!m_colors.contains(candidate)) {
                color = candidate;
                break;
            }
        }
    }
}

QList<double> ChartPageData::ValuesOf(const QString& name) const {
    for (int series = 0; series < m_page.series.size(); ++series) {
        if (m_page.series[series].name == name) {
            return m_values[series];
        }
    }
    return {};
}

QString ChartPageData::DateText(const QDateTime& date) {
    return DisplayFormat::FormatDateTime(QStringLiteral("dd/mm/yyyy"), date);
}

QStringList ChartPageData::PointLabels() const {
    QStringList labels;
    QHash<QString, int> seen;
    for (const QDateTime& date : m_dates) {
        const QString text = DateText(date);
        const int repeat = ++seen[text];
        labels << (repeat == 1 ? text : QStringLiteral("%1 (%2)").arg(text).arg(repeat));
    }
    return labels;
}

QList<QDateTime> ChartPageData::DateLabelPositions(int maxLabels) const {
    QList<QDateTime> positions;
    if (m_dates.isEmpty()) {
        return positions;
    }
    const qint64 span = m_dates.first().msecsTo(m_dates.last());
    const qint64 minimumGap = span / std::max(1, maxLabels);
    for (const QDateTime& date : m_dates) {
        if (positions.isEmpty() ||
            (positions.last() != date && positions.last().msecsTo(date) >= minimumGap)) {
            positions << date;
        }
    }
    return positions;
}

qint64 ChartPageData::axisMargin() const {
    if (m_dates.isEmpty()) {
        return kHalfDay;
    }
    return std::max(kHalfDay, m_dates.first().msecsTo(m_dates.last()) / 25);
}

QDateTime ChartPageData::AxisStart() const {
    const QDateTime first =
        m_dates.isEmpty() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : m_dates.first();
    return first.addMSecs(-axisMargin());
}

QDateTime ChartPageData::AxisEnd() const {
    const QDateTime last =
        m_dates.isEmpty() ? QDateTime(QDate::currentDate(), QTime(0, 0)) : m_dates.last();
    return last.addMSecs(axisMargin());
}

ChartScale ChartPageData::ValueScale() const {
    double low = 0;
    double high = 0;
    bool any = false;
    for (const QList<double>& values : m_values) {
        for (double value : values) {
            low = any ? std::min(low, value) : value;
            high = any ? std::max(high, value) : value;
            any = true;
        }
    }
    if (m_limit) {
        // A little room above the limit, so that its line never lies on the chart's edge.
        const double above = m_limit->value + std::abs(m_limit->value) * 0.05;
        low = any ? std::min(low, m_limit->value) : m_limit->value;
        high = any ? std::max(high, above) : above;
    }
    // Fewer, wider steps until every label reads differently in the value format.
    for (int maxTicks = 8;; --maxTicks) {
        const ChartScale scale =
            ChartScale::Covering(low, high, m_page.kind == ChartKind::Bar, maxTicks);
        QStringList labels = AxisTexts(scale);
        if (maxTicks == 1 || labels.removeDuplicates() == 0) {
            return scale;
        }
    }
}

QString ChartPageData::ValueText(double value) const {
    return ChartValueFormat(m_page.valueFormat).Text(value);
}

QStringList ChartPageData::AxisTexts(const ChartScale& scale) const {
    return ChartValueFormat(m_page.valueFormat).Texts(scale.Ticks());
}

QString ChartPageData::PointText(int series, int index) const {
    return QStringLiteral("%1\n%2: %3")
        .arg(m_page.series.at(series).title, DateText(m_dates.at(index)),
             ValueText(m_values.at(series).at(index)));
}

int ChartPageData::NearestPoint(int series, const QDateTime& when, double value) const {
    int nearest = -1;
    qint64 bestGap = 0;
    double bestDifference = 0;
    for (int index = 0; index < m_dates.size(); ++index) {
        const qint64 gap = std::abs(m_dates[index].msecsTo(when));
        const double difference = std::abs(m_values[series][index] - value);
        if (nearest < 0 || gap < bestGap || (gap == bestGap && difference < bestDifference)) {
            nearest = index;
            bestGap = gap;
            bestDifference = difference;
        }
    }
    return nearest;
}

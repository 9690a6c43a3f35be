#pragma once

#include "platform/ReportElement.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

enum class ReportBandType {
    PageHeader,    // at the top of every page
    ColumnHeader,  // below the page header on every page
    Detail,        // once per row of the report's dataset (once without a dataset)
    Summary,       // once after the last detail
};

// A horizontal strip of a report holding elements; it owns them.
class ReportBand {
public:
    // Runs before the band is placed; may change its elements or forbid printing it.
    using BeforePrintHandler = std::function<void(ReportBand& band, bool& print)>;

    ReportBand(ReportBandType type, const QString& name, double height);

    ReportBandType Type;
    QString Name;
    double Height;  // millimetres
    bool Enabled = true;
    // Grows so that texts too wide for one line wrap inside it (the lines of a listing).
    bool Stretch = false;
    BeforePrintHandler BeforePrint;

    // Adds an element; elements are processed in the order they were added.
    ReportElement* Add(ReportElementKind kind, const QString& name, const QRectF& rect);
    ReportElement* Find(const QString& name) const;
    ReportElement* ElementByName(const QString& name) const;  // throws when missing
    const std::vector<std::unique_ptr<ReportElement>>& Elements() const { return m_elements; }

private:
    std::vector<std::unique_ptr<ReportElement>> m_elements;
};

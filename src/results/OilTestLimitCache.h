#pragma once

#include "results/OilTestLimits.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class Query;

// The physico-chemical limits of the equipment categories met so far, each read once: the result
// grid asks for every painted cell, and a query per cell would make scrolling crawl.
class OilTestLimitCache {
public:
    using Loader = std::function<OilTestLimits(const QString& category)>;

    // Without a loader the limits come from the local database.
    explicit OilTestLimitCache(Loader loader = {});

    const OilTestLimits& For(const QString& category);
    // Forgets what was read (new data may have been imported).
    void Clear() { m_limits.clear(); }
    int Loaded() const { return static_cast<int>(m_limits.size()); }

    // The check of one column of a result row when that column holds a limited property; the
    // dielectric strength is checked only in the column whose value the printed form shows.
    static std::optional<OilTestCheck> CheckOfField(const OilTestLimits& limits,
                                                    const Query& fisico, const QString& field,
                                                    int row);
    // "máx 0,20 (categoria A)"
    static QString ToolTip(const OilTestCheck& check, const QString& category);

private:
    Loader m_loader;
    QHash<QString, OilTestLimits> m_limits;
};

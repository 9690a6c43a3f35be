/*
 * Looks up the limits of an equipment category on first request, keeps them in a hash and matches
 * a grid column against them. For fills the hash through the loader, and its result goes into
 * CheckOfField, whose check ToolTip turns into text.
 */
#include "results/OilTestLimitCache.h"

#include "app/ProgramConnections.h"
#include "platform/Field.h"
#include "platform/Query.h"

OilTestLimitCache::OilTestLimitCache(Loader loader) : m_loader(std::move(loader)) {
    if (!m_loader) {
        // Without a connection the category gets empty limits, and For keeps those as well until
        // Clear.
        m_loader = [](const QString& category) {
            return connections != nullptr ? OilTestLimits::Load(connections->fbConn, category)
                                          : OilTestLimits();
        };
    }
}

// The reference points into the hash, so use it before the next For or Clear, as an insert may
// move the entries.
const OilTestLimits& OilTestLimitCache::For(const QString& category) {
    auto found = m_limits.find(category);
    if (found == m_limits.end()) {
        found = m_limits.insert(category, m_loader(category));
    }
    return *found;
}

std::optional<OilTestCheck> OilTestLimitCache::CheckOfField(const OilTestLimits& limits,
                                                            const Query& fisico,
                                                            const QString& field, int row) {
    const auto valueAt = [&fisico, row](const QString& name) {
        const Field* column = fisico.FindField(name);
        return column != nullptr ? fisico.ValueAt(row, column->Index()) : QVariant();
    };
    for (const OilTestLimitEntry& entry : OilTestLimits::Table()) {
        // With AAO_RIGIDEZ1 at 0 the shown column is AAO_RIGIDEZ2, so a request for AAO_RIGIDEZ1
        // matches no entry and gets no check.
        const QString shown = entry.property == OilTestProperty::DielectricStrength
                                  ? OilTestLimits::DielectricField(valueAt(entry.field))
                                  : entry.field;
        if (shown != field) {
            continue;
        }
        const QVariant value = valueAt(field);
        return limits.Check(entry.property, value.isNull()
                                                ? std::nullopt
                                                : std::optional<double>(value.toDouble()));
    }
    return std::nullopt;
}

QString OilTestLimitCache::ToolTip(const OilTestCheck& check, const QString& category) {
    if (check.limitText.isEmpty()) {
        return QString();
    }
    return QStringLiteral("%1 (categoria %2)").arg(check.limitText, category);
}

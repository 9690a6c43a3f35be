/*
 * Defines the summary tiles and answers, for a tile's filter code, its caption, whether a row
 * belongs to it and how many rows it counts. A code is either a condition or one of two due-date
 * codes, so an overdue row counts under its condition too.
 */
#include "results/FleetTile.h"

#include "results/Criticality.h"
#include "results/FleetRow.h"

#include <algorithm>

// Built on the first call and shared afterwards; the list order is the tiles' order.
const QList<FleetTile>& FleetTile::All() {
    static const QList<FleetTile> all{
        {FleetCondition::Normal, Criticality::Color(FleetCondition::Normal)},
        {FleetCondition::Attention, Criticality::Color(FleetCondition::Attention)},
        {FleetCondition::Alert, Criticality::Color(FleetCondition::Alert)},
        {FleetCondition::Critical, Criticality::Color(FleetCondition::Critical)},
        {FleetCondition::NoResults, Criticality::NeutralColor()},
        {Overdue, QColor(Qt::red)},
        {DueSoon, QColor(255, 170, 0)},
    };
    return all;
}

QString FleetTile::Caption(int filter) {
    switch (filter) {
        case Overdue:
            return QStringLiteral("Coletas atrasadas");
        case DueSoon:
            return QStringLiteral("Vencem em 30 dias");
        default:
            return FleetCondition::Name(filter);
    }
}

bool FleetTile::Holds(const FleetRow& row, int filter) {
    switch (filter) {
        case Overdue:
            return row.Assessment.Overdue();
        case DueSoon:
            return row.Assessment.DueSoon();
        default:
            return row.Assessment.Condition == filter;
    }
}

int FleetTile::CountOf(const FleetCounts& counts, int filter) {
    switch (filter) {
        case Overdue:
            return counts.Overdue;
        case DueSoon:
            return counts.DueSoon;
        default:
            // Clamped as FleetCounts::Of clamps when counting, so a code of 7 reads index 4
            // instead of making at() throw.
            return counts.ByCondition.at(std::clamp(filter, 0, 4));
    }
}

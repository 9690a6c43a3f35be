#pragma once

#include <array>

// How often each equipment is sampled again: months after the latest sampling of a kind of
// result, by the condition (1 Normal to 4 Crítico) that result left the equipment in. Kept in the
// local database, so it travels with the data; a database without rows uses the defaults.
class CollectionPolicy {
public:
    enum class Kind { Gases = 0, Oil = 1 };
    static constexpr int Conditions = 4;
    static constexpr int MinMonths = 1;
    static constexpr int MaxMonths = 120;

    // Gases 12 / 6 / 3 / 1 months and oil 12 / 12 / 6 / 3 for conditions 1 / 2 / 3 / 4.
    CollectionPolicy();

    // `condition` 1 to 4; anything else reads as the nearest.
    int Months(Kind kind, int condition) const;
    // Months outside 1..120 are brought inside.
    void SetMonths(Kind kind, int condition, int months);

    // The policy of the local database.
    static CollectionPolicy Load();
    // Replaces the stored policy in one transaction.
    void Save() const;

    bool operator==(const CollectionPolicy&) const = default;

private:
    static int index(int condition);
    std::array<std::array<int, Conditions>, 2> m_months;
};

#pragma once

#include <QColor>
#include <QList>
#include <QString>

struct FleetCounts;
struct FleetRow;

// One tile of the fleet's counts, in the window and on paper: the equipment of one condition
// (0 Sem resultados, 1-4), those overdue or those due within 30 days.
struct FleetTile {
    static constexpr int Overdue = -2;
    static constexpr int DueSoon = -3;

    int Filter = 0;
    QColor Stripe;

    // Normal, Atenção, Alerta, Crítico, Sem resultados, Coletas atrasadas, Vencem em 30 dias.
    static const QList<FleetTile>& All();
    // A condition's name, "Coletas atrasadas", "Vencem em 30 dias".
    static QString Caption(int filter);
    static bool Holds(const FleetRow& row, int filter);
    static int CountOf(const FleetCounts& counts, int filter);
};

#pragma once

#include "dga/IeeeStatusMethod.h"
#include "results/CollectionPolicy.h"
#include "results/FleetRow.h"

#include <QDate>
#include <QList>
#include <QString>

class DgaHistory;
class DgaSample;
class OilTestLimitCache;
class Query;
class SerialFilter;

// Every equipment of a client with its condition and next sample on a given day, read from the
// local database: the fleet window and the fleet command both list these rows.
class FleetList {
public:
    // The results the trend line shows.
    static constexpr int TrendResults = 8;

    // Every equipment of the client, in the default order.
    static QList<FleetRow> Load(int client, const QDate& day, const CollectionPolicy& policy);
    // Only the client's equipment of these serials (those a delivery touched): the statements
    // read those equipment alone, so the time follows their number, not the fleet's.
    static QList<FleetRow> Load(int client, const QStringList& serials, const QDate& day,
                                const CollectionPolicy& policy);
    // Condition, worst first; then the most overdue; then the serial.
    static void SortByDefault(QList<FleetRow>& rows);

    // The client's caption of its own tag ("Série Cliente" when the client has none).
    static QString TagCaption(int client);

    // The rising gas whose yearly rate is largest relative to its IEEE limit, over the rate window
    // before `current`: "C2H2 +3,2 ppm/ano (limite 0,5)"; empty without enough samples or when no
    // gas rises.
    static QString MaxRateText(const DgaSample& current, const QList<DgaSample>& earlier);
    // What that rate was read from: "Regressão de 3 amostras, 02/07/2025 a 18/11/2026 (janela de
    // 10 a 24 meses)"; empty when there is no rate.
    static QString MaxRateBasis(const DgaSample& current, const QList<DgaSample>& earlier);
    // H2 + CH4 + C2H6 + C2H4 + C2H2 + CO, gases not measured counting as none.
    static double CombustibleGas(const DgaSample& sample);

private:
    struct LargestRate {
        DgaGas Gas;
        IeeeStatusMethod::Rate Rate;
    };
    static std::optional<LargestRate> largestRate(const DgaSample& current,
                                                  const QList<DgaSample>& earlier);
    static QString rateText(const LargestRate& largest);
    static QString rateBasis(const LargestRate& largest, const DgaSample& current,
                             const QList<DgaSample>& earlier);
    static QList<FleetRow> loadRows(int client, const SerialFilter& serials);
    static int fleetSize(int client);
    static void assess(QList<FleetRow>& rows, const QDate& day, const CollectionPolicy& policy);
    static QList<FleetRow> loadEquipment(int client, const SerialFilter& serials);
    static void addGases(int client, const SerialFilter& serials, QList<FleetRow>& rows);
    static void addOil(int client, const SerialFilter& serials, QList<FleetRow>& rows);
    static void readGases(FleetRow& row, const Query& latest, const DgaHistory& history);
    static void readOil(FleetRow& row, const Query& latest, OilTestLimitCache& limits);
};

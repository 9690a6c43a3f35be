#pragma once

#include "results/TCollectionPolicy.h"
#include "results/TFleetRow.h"

#include <QDate>
#include <QList>
#include <QString>

class TDgaHistory;
class DgaSample;
class TFisicoLimitCache;
class Query;
class TSerialFilter;

// Every equipment of a client with its condition and next sample on a given day, read from the
// local database: the fleet window and the fleet command both list these rows.
class TFleetList {
public:
    // The results the trend line shows.
    static constexpr int TrendResults = 8;

    // Every equipment of the client, in the default order.
    static QList<TFleetRow> Load(int client, const QDate& day, const TCollectionPolicy& policy);
    // Only the client's equipment of these serials (those a delivery touched): the statements
    // read those equipment alone, so the time follows their number, not the fleet's.
    static QList<TFleetRow> Load(int client, const QStringList& serials, const QDate& day,
                                 const TCollectionPolicy& policy);
    // Condition, worst first; then the most overdue; then the serial.
    static void SortByDefault(QList<TFleetRow>& rows);

    // The client's caption of its own tag ("Série Cliente" when the client has none).
    static QString TagCaption(int client);

    // The gas whose yearly rate is largest relative to its IEEE limit, over the rate window
    // before `current`: "C2H2 +3,2 ppm/ano (limite 0,5)"; empty without enough samples.
    static QString MaxRateText(const DgaSample& current, const QList<DgaSample>& earlier);
    // H2 + CH4 + C2H6 + C2H4 + C2H2 + CO, gases not measured counting as none.
    static double CombustibleGas(const DgaSample& sample);

private:
    static QList<TFleetRow> loadRows(int client, const TSerialFilter& serials);
    static int fleetSize(int client);
    static void assess(QList<TFleetRow>& rows, const QDate& day, const TCollectionPolicy& policy);
    static QList<TFleetRow> loadEquipment(int client, const TSerialFilter& serials);
    static void addGases(int client, const TSerialFilter& serials, QList<TFleetRow>& rows);
    static void addOil(int client, const TSerialFilter& serials, QList<TFleetRow>& rows);
    static void readGases(TFleetRow& row, const Query& latest, const TDgaHistory& history);
    static void readOil(TFleetRow& row, const Query& latest, TFisicoLimitCache& limits);
};

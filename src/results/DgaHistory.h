#pragma once

#include "dga/DgaInterpreter.h"
#include "dga/DgaSample.h"
#include "dga/DgaSeries.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <functional>
#include <memory>

class Query;
class SerialFilter;

// The dissolved-gas results of equipment read from the local database for the program's own
// reading: every chromatography report and every history entry the laboratory sent, one result
// per date (a report wins over a history entry of the same date), with the equipment's year of
// manufacture and fluid.
class DgaHistory {
public:
    struct Equipment {
        std::optional<int> ManufactureYear;
        QString Fluid;
        QList<DgaSample> Samples;  // in date order
        DgaSeries Series;          // the same, for the readings of many rows
    };

    // Every equipment of a client (the manager's grid).
    void LoadClient(int clientCode);
    // One equipment of a client (the detail window).
    void LoadEquipment(int clientCode, const QString& serial);
    // Some equipment of a client.
    void LoadSerials(int clientCode, const SerialFilter& serials);
    bool Loaded() const { return m_loaded; }
    // Null when the equipment has no row.
    const Equipment* Find(const QString& serial) const;

    // The reading's input for the current row of a result query (fields AAA_SERIE, AAN_DTENSAIO,
    // the nine AAN_ gases and AAN_CRITICIDADE) with this history. With reasons (the detail
    // window, which also draws them) every earlier result comes along; without (the grid, which
    // reads every row) only those the reading uses.
    DgaInterpreter::Input InputFor(const Query& result, bool withReasons) const;

    // The gases of the current row, from fields named prefix + "_HIDROGENIO" and so on; a null
    // value is a gas not measured.
    static DgaSample SampleOf(const Query& row, const QString& prefix, const QString& dateField);

private:
    using Binder = std::function<void(Query&)>;
    static std::unique_ptr<Query> open(const QString& sql, const Binder& bind);
    // The equipment matching `condition` (on aaa as c) and the serial conditions of the
    // equipment, report and history statements (on their own tables), its parameters bound by
    // `bind`.
    void load(const QString& condition, const QStringList& serialConditions, const Binder& bind);
    void addSamples(Query& query, const QString& prefix, const QString& dateField);

    QHash<QString, Equipment> m_equipment;
    bool m_loaded = false;
};

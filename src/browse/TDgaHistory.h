#pragma once

#include "dga/TDgaInterpreter.h"
#include "dga/TDgaSample.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class TQuery;

// The dissolved-gas results of equipment read from the local database for the program's own
// reading: every chromatography report and every history entry the laboratory sent, one result
// per date (a report wins over a history entry of the same date), with the equipment's year of
// manufacture and fluid.
class TDgaHistory {
public:
    struct Equipment {
        std::optional<int> ManufactureYear;
        QString Fluid;
        QList<TDgaSample> Samples;  // in date order
    };

    // Every equipment of a client (the manager's grid).
    void LoadClient(int clientCode);
    // One equipment (the detail window).
    void LoadEquipment(const QString& serial);
    bool Loaded() const { return m_loaded; }
    // Null when the equipment has no row.
    const Equipment* Find(const QString& serial) const;

    // The reading's input for the current row of a result query (fields AAA_SERIE, AAN_DTENSAIO,
    // the nine AAN_ gases and AAN_CRITICIDADE) with this history.
    TDgaInterpreter::Input InputFor(const TQuery& result, bool withReasons) const;

    // The gases of the current row, from fields named prefix + "_HIDROGENIO" and so on; a null
    // value is a gas not measured.
    static TDgaSample SampleOf(const TQuery& row, const QString& prefix, const QString& dateField);

private:
    void load(const QString& condition, const QVariant& value);
    void addSamples(const QString& sql, const QString& condition, const QVariant& value,
                    const QString& prefix, const QString& dateField);

    QHash<QString, Equipment> m_equipment;
    bool m_loaded = false;
};

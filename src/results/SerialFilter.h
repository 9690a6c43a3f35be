#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Query;

// Some equipment of a client by serial number, for the queries that read a client's equipment:
// a condition on the serial column with one parameter per serial (never the serials written into
// the statement). A filter of no serials stands for every equipment.
class SerialFilter {
public:
    // Serials per statement: the engine takes a list of parameters of this size at its index.
    static constexpr int ChunkSize = 100;

    SerialFilter() = default;  // every equipment
    explicit SerialFilter(QStringList serials);

    // The serials in statements of at most ChunkSize each; no serials give no statement.
    static QList<SerialFilter> Chunks(const QStringList& serials);

    bool Everything() const { return m_serials.isEmpty(); }
    // " and COLUMN in (:serial0, ...)", or nothing for every equipment.
    QString Condition(const QString& column) const;
    void Bind(Query& query) const;

private:
    QStringList m_serials;
};

#pragma once

#include <QString>

class Query;

// The title of an equipment's charts, from the equipment query's current row:
// "Série: 123.TAG: T1. Fabricante: ACME. Fabricação: 1998. Subestação: Sul."
class EquipmentTitleLine {
public:
    static QString Of(const Query* equipment);

private:
    static QString text(const Query* equipment, const QString& field);
};

#pragma once

#include <QString>
#include <QStringList>

class DeliveryDigest;
struct FleetRow;

// What a crew needs to act on each equipment of a delivery that got worse or better, for the
// alert mail: the client, the equipment and where it stands, the signal that decided, the key
// gases of the new result beside the previous ones, the IEEE status and the Duval zone, the
// laboratory's diagnosis and recommendation of the reports the delivery brought, and the next
// sample. The client's name, the tag's caption and the laboratory's texts are read from the local
// database.
class DeliveryAlertDetails {
public:
    // A block of lines per equipment, blocks apart by a blank line; empty when no equipment got
    // worse or better.
    static QStringList Lines(const DeliveryDigest& digest);

    // "H2 45 (antes 33), CH4 12 (antes 12), ..., TDCG 210 (antes 160)": the gases measured.
    static QString KeyGasesText(const FleetRow& row);

private:
    static QStringList block(const DeliveryDigest& digest, int entry);
    static QString clientName(int client);
    // The laboratory's diagnosis and recommendation of one report: "Parecer do laboratório
    // (CR-1/2026): ..." and "Recomendação: ...", each when there is one.
    static QStringList labTexts(const QString& table, const QString& report, const QString& kind);
};

#pragma once

#include <QListWidget>

class DeliveryDigest;

// The digest of a delivery on the last page of the online update and of the import window: one
// line per entry, "Nenhum resultado novo." when nothing arrived. A double-click asks for the
// entry's equipment (EquipmentRequested); the main window opens it.
class DigestList : public QListWidget {
    Q_OBJECT

public:
    static constexpr int ClientRole = Qt::UserRole + 1;
    static constexpr int SerialRole = Qt::UserRole + 2;

    explicit DigestList(QWidget* parent = nullptr);

    void SetDigest(const DeliveryDigest& digest);
    // Asks for the equipment of the row; nothing for a row without one.
    void OpenEquipment(int row);

Q_SIGNALS:
    void EquipmentRequested(int client, const QString& serial);
};

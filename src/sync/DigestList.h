#pragma once

#include <QListWidget>

class DeliveryDigest;

// The digest of a delivery on the last page of the online update and of the import window: one
// line per entry, "Nenhum resultado novo." when nothing arrived. A double-click opens the
// analyses manager on the entry's equipment (making its client the active one).
class DigestList : public QListWidget {
    Q_OBJECT

public:
    static constexpr int ClientRole = Qt::UserRole + 1;
    static constexpr int SerialRole = Qt::UserRole + 2;

    explicit DigestList(QWidget* parent = nullptr);

    void SetDigest(const DeliveryDigest& digest);
    // Opens the manager on the equipment of the row.
    void OpenEquipment(int row);
};

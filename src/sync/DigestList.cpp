/*
 * Fills a list widget from a delivery digest and turns a double-click on a row into a request
 * signal. Each entry's client and serial travel in the item's data roles, written while filling
 * and read back when a row is opened.
 */
#include "sync/DigestList.h"

#include "app/ErrorGuard.h"
#include "results/Criticality.h"
#include "sync/DeliveryDigest.h"

DigestList::DigestList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("lstDigest"));
    setToolTip(QStringLiteral("Duplo clique abre as análises do equipamento"));
    setWordWrap(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ErrorGuard::Run([this, item] { OpenEquipment(row(item)); });
    });
}

void DigestList::SetDigest(const DeliveryDigest& digest) {
    clear();
    // No return here: an interrupted delivery shows this line first and then its entries or the
    // nothing-new line.
    if (digest.Interrupted()) {
        addItem(DeliveryDigest::InterruptedLine);
    }
    if (digest.Entries().isEmpty()) {
        addItem(DeliveryDigest::NothingNew);
        return;
    }
    for (const DeliveryDigest::Entry& entry : digest.Entries()) {
        // Giving the list as parent appends the item at once, so rows follow the digest's order.
        auto* item = new QListWidgetItem(entry.Text, this);
        item->setData(ClientRole, entry.Client);
        item->setData(SerialRole, entry.Serial);
        if (entry.Kind == DeliveryDigest::Section::Worse) {
            QPixmap square(12, 12);
            square.fill(Criticality::Color(entry.Condition));
            item->setIcon(QIcon(square));
        }
    }
}

void DigestList::OpenEquipment(int row) {
    const QListWidgetItem* entry = item(row);
    // Rows added as plain text carry no serial, and a row out of range gives a null item; both end
    // here.
    if (entry == nullptr || entry->data(SerialRole).toString().isEmpty()) {
        return;
    }
    Q_EMIT EquipmentRequested(entry->data(ClientRole).toInt(), entry->data(SerialRole).toString());
}

/*
 * Reads the client table through services and makes its only row the active client when there is
 * exactly one. With none or several, services->Info stays untouched and the returned value tells
 * the caller why.
 */
#include "forms/ActiveClient.h"

#include "app/AppServices.h"
#include "platform/Field.h"
#include "platform/Query.h"

ClientChoice ActiveClient::ChooseSilently() {
    const std::unique_ptr<Query> clients = services->RunSql(0, ClientListSql(), false);
    switch (clients->RecordCount()) {
        case 0:
            return ClientChoice::None;
        case 1:
            // ActivateCurrent copies whichever row is current, so the query must stand on its row
            // first.
            clients->First();
            ActivateCurrent(*clients);
            return ClientChoice::Activated;
        default:
            return ClientChoice::MustChoose;
    }
}

int ActiveClient::ClientCount() {
    return services->RunSql(0, ClientListSql(), false)->RecordCount();
}

void ActiveClient::ActivateCurrent(const Query& clients) {
    services->Info.Activate(clients.FieldByName(QStringLiteral("AAE_CLI"))->AsInteger(),
                            clients.FieldByName(QStringLiteral("AAE_RAZAO"))->AsString(),
                            clients.FieldByName(QStringLiteral("AAE_CNPJ"))->AsString());
}

/*
 * Turns a table of months per kind of result and condition into rows of the local database and
 * back. Load starts from the defaults and lays the stored rows over them, so a partly filled table
 * still gives a complete policy, while Save replaces every row inside one transaction. Months and
 * SetMonths share the same index clamp.
 */
#include "results/CollectionPolicy.h"

#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace {
// The stored kind of each row: "G" dissolved gases, "O" the oil's physico-chemical tests.
QString codeOf(CollectionPolicy::Kind kind) {
    return kind == CollectionPolicy::Kind::Gases ? QStringLiteral("G") : QStringLiteral("O");
}
}  // namespace

// The outer order follows the numeric values of Kind, which index the array: Gases first, then
// Oil.
CollectionPolicy::CollectionPolicy() : m_months{{{12, 6, 3, 1}, {12, 12, 6, 3}}} {}

int CollectionPolicy::index(int condition) {
    // Conditions count from 1 and the array from 0: 3 gives 2, while 0 gives 0 and 7 gives 3.
    return std::clamp(condition, 1, Conditions) - 1;
}

int CollectionPolicy::Months(Kind kind, int condition) const {
    return m_months[static_cast<int>(kind)][index(condition)];
}

void CollectionPolicy::SetMonths(Kind kind, int condition, int months) {
    m_months[static_cast<int>(kind)][index(condition)] = std::clamp(months, MinMonths, MaxMonths);
}

CollectionPolicy CollectionPolicy::Load() {
    CollectionPolicy policy;
    const auto rows = services->RunSql(
        0, QStringLiteral("select aap_tipo, aap_condicao, aap_meses from aap"), false);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString code = rows->Fields().at(0)->AsString().trimmed();
        // Any code but "O" is tried as Gases and then compared again, so an unknown "X" fails
        // against "G" and its row is skipped.
        const Kind kind = code == codeOf(Kind::Oil) ? Kind::Oil : Kind::Gases;
        if (code != codeOf(kind)) {
            continue;
        }
        const int condition = rows->Fields().at(1)->AsInteger();
        // Checked here because SetMonths would clamp a stray condition 7 to 4 and overwrite that
        // setting.
        if (condition >= 1 && condition <= Conditions) {
            policy.SetMonths(kind, condition, rows->Fields().at(2)->AsInteger());
        }
    }
    return policy;
}

void CollectionPolicy::Save() const {
    DatabaseConnection* connection = connections->fbConn;
    connection->StartTransaction();
    // Armed before the delete: an exception in any statement below brings the old rows back.
    auto rollback = qScopeGuard([connection] { connection->Rollback(); });
    Query clear(connection);
    clear.SetSQL(QStringLiteral("delete from aap"));
    clear.ExecSQL();
    const auto insert = std::make_unique<Query>(connection);
    insert->SetSQL(QStringLiteral(
        "insert into aap (aap_tipo, aap_condicao, aap_meses) values (:tipo, :condicao, :meses)"));
    for (const Kind kind : {Kind::Gases, Kind::Oil}) {
        for (int condition = 1; condition <= Conditions; ++condition) {
            insert->SetParam(QStringLiteral("tipo"), codeOf(kind));
            insert->SetParam(QStringLiteral("condicao"), condition);
            insert->SetParam(QStringLiteral("meses"), Months(kind, condition));
            insert->ExecSQL();
        }
    }
    rollback.dismiss();
    connection->Commit();
}

/*
 * Composes a chart title from the current row of the equipment query, leaving out parts that have
 * no value. A null, closed or empty query gives an empty title.
 */
#include "charts/EquipmentTitleLine.h"

#include "platform/Field.h"
#include "platform/Query.h"

// A missing column and a null value both read as empty text, so callers need one test only.
QString EquipmentTitleLine::text(const Query* equipment, const QString& field) {
    const Field* found = equipment->FindField(field);
    return found == nullptr || found->IsNull() ? QString() : found->AsString();
}

QString EquipmentTitleLine::Of(const Query* equipment) {
    if (equipment == nullptr || !equipment->Active() || equipment->IsEmpty()) {
        return QString();
    }
    // The serial label is written even when its value is empty.
    QString title = QStringLiteral("Série: ") + text(equipment, QStringLiteral("AAA_SERIE"));
    const QString tagCaption = text(equipment, QStringLiteral("AAE_TAG_CAP"));
    const QString tag = text(equipment, QStringLiteral("AAA_TAG"));
    // The tag needs both its caption and its value.
    if (!tagCaption.isEmpty() && !tag.isEmpty()) {
        title += QStringLiteral(".") + tagCaption + QStringLiteral(": ") + tag;
    }
    const QString maker = text(equipment, QStringLiteral("AAA_FABRICANTE"));
    if (!maker.isEmpty()) {
        title += QStringLiteral(". Fabricante: ") + maker;
    }
    const QString year = text(equipment, QStringLiteral("AAA_FABRICACAO"));
    if (!year.isEmpty()) {
        title += QStringLiteral(". Fabricação: ") + year;
    }
    const QString substation = text(equipment, QStringLiteral("AAA_SUBEST"));
    if (!substation.isEmpty()) {
        title += QStringLiteral(". Subestação: ") + substation;
    }
    // Each part brings its own leading point, so only the last is added here: "Série: 123.
    // Fabricação: 1998."
    return title + QStringLiteral(".");
}

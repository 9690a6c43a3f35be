/*
 * Computes the gas reading of a chromatography row into calculated fields, then serves grid cells
 * from them. Calc runs the interpreter on the current row, and SquareColor and ToolTip later read
 * the stored values by visible row without interpreting again.
 */
#include "results/DgaGridColumns.h"

#include "platform/Field.h"
#include "platform/Query.h"
#include "results/Criticality.h"
#include "results/DgaHistory.h"

const QString DgaGridColumns::IeeeField = QStringLiteral("AAN_IEEE");
const QString DgaGridColumns::DuvalField = QStringLiteral("AAN_DUVAL");
const QString DgaGridColumns::TipField = QStringLiteral("AAN_DGA_DICA");
const QString DgaGridColumns::StatusField = QStringLiteral("AAN_IEEE_STATUS");
const QString DgaGridColumns::DisagreementField = QStringLiteral("AAN_DISCORDANCIA");
const QString DgaGridColumns::DisagreementMark = QStringLiteral(" ⚠");

void DgaGridColumns::Calc(Query& croma, const DgaHistory& history) {
    // This field tells whether the query has the columns at all; once it is there, the Duval,
    // status and disagreement fields are expected too, and only the tip may be absent.
    Field* ieee = croma.FindField(IeeeField);
    if (ieee == nullptr) {
        return;
    }
    const DgaReading reading = DgaInterpreter::Read(history.InputFor(croma, false));
    const QString status = reading.IeeeStatus > 0 ? QString::number(reading.IeeeStatus) : QString();
    // Status 2 with a disagreement shows as "2 ⚠"; without a status the mark stands alone.
    ieee->SetValue(reading.Disagreement ? status + DisagreementMark : status);
    croma.FieldByName(DuvalField)->SetValue(reading.DuvalText());
    if (Field* tip = croma.FindField(TipField)) {
        tip->SetValue(reading.Tip());
    }
    // The number is kept apart from the text, which may carry the mark; an empty value means no
    // status and so no square.
    croma.FieldByName(StatusField)
        ->SetValue(reading.IeeeStatus > 0 ? QVariant(reading.IeeeStatus) : QVariant());
    croma.FieldByName(DisagreementField)->SetValue(reading.Disagreement ? 1 : 0);
}

QColor DgaGridColumns::StatusColor(int status) {
    // Indexed by status, so entry 0 only fills the place; status 3 takes code 4, skipping the
    // orange of code 3.
    constexpr int CriticalityOfStatus[] = {0, 1, 2, 4};
    return status >= 1 && status <= 3 ? Criticality::Color(CriticalityOfStatus[status])
                                      : Criticality::NeutralColor();
}

std::optional<QColor> DgaGridColumns::SquareColor(const Query& croma, const QString& fieldName,
                                                  int row) {
    const Field* status = croma.FindField(StatusField);
    if (fieldName != IeeeField || status == nullptr) {
        return std::nullopt;
    }
    // Read by row number, since the cell asked about need not be in the query's current row.
    const QVariant value = croma.ValueAt(row, status->Index());
    if (value.isNull()) {
        return std::nullopt;
    }
    return StatusColor(value.toInt());
}

QString DgaGridColumns::ToolTip(const Query& croma, const QString& fieldName, int row) {
    const Field* tip = croma.FindField(TipField);
    if ((fieldName != IeeeField && fieldName != DuvalField) || tip == nullptr) {
        return QString();
    }
    return croma.ValueAt(row, tip->Index()).toString();
}

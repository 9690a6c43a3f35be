#include "platform/TDBMemo.h"

#include "platform/TField.h"
#include "platform/TQuery.h"

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
}

void TDBMemo::SetDataField(TQuery* dataSet, const QString& fieldName) {
    disconnect(m_resetConnection);
    disconnect(m_scrollConnection);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet != nullptr) {
        m_resetConnection = connect(dataSet, &TQuery::RowsReset, this, &TDBMemo::showValue);
        m_scrollConnection = connect(dataSet, &TQuery::CurrentChanged, this, &TDBMemo::showValue);
    }
    showValue();
}

void TDBMemo::showValue() {
    const TField* field = m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
    const bool hasRow = field != nullptr && m_dataSet->Active() && !m_dataSet->IsEmpty();
    setPlainText(hasRow ? field->AsString() : QString());
}

void TDBMemo::SetBevelKind(const QString& kind) {
    m_bevelKind = kind;
    updateLook();
}

void TDBMemo::SetBorderStyle(const QString& style) {
    m_borderStyle = style;
    updateLook();
}

bool TDBMemo::IsFlat() const {
    return m_bevelKind == QLatin1String("bkFlat") && m_borderStyle == QLatin1String("bsNone");
}

void TDBMemo::updateLook() {
    setStyleSheet(IsFlat() ? QStringLiteral("QPlainTextEdit { border: 1px solid #a0a0a0; "
                                            "border-radius: 0px; }")
                           : QString());
}

#include "platform/TReportPage.h"

namespace {
bool bearsText(TReportElementKind kind) {
    return kind != TReportElementKind::Shape && kind != TReportElementKind::Line &&
           kind != TReportElementKind::Image;
}
}  // namespace

const TPlacedElement* TReportPage::Find(const QString& name) const {
    for (const TPlacedElement& element : m_elements) {
        if (element.name == name) {
            return &element;
        }
    }
    return nullptr;
}

QList<const TPlacedElement*> TReportPage::FindAll(const QString& name) const {
    QList<const TPlacedElement*> found;
    for (const TPlacedElement& element : m_elements) {
        if (element.name == name) {
            found << &element;
        }
    }
    return found;
}

QStringList TReportPage::Texts() const {
    QStringList texts;
    for (const TPlacedElement& element : m_elements) {
        if (bearsText(element.kind)) {
            texts << element.text;
        }
    }
    return texts;
}

const TPlacedElement* TReportPage::FindText(const QString& text) const {
    for (const TPlacedElement& element : m_elements) {
        if (bearsText(element.kind) && element.text == text) {
            return &element;
        }
    }
    return nullptr;
}

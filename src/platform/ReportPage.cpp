/*
 * Searches a page's placed elements from first to last, in the order they were appended. The
 * pointers handed out lead into the page's own list, so a later Append can invalidate them.
 */
#include "platform/ReportPage.h"

namespace {
// Leaves out just three kinds, so a chart's text is found as well.
bool bearsText(ReportElementKind kind) {
    return kind != ReportElementKind::Shape && kind != ReportElementKind::Line &&
           kind != ReportElementKind::Image;
}
}  // namespace

const PlacedElement* ReportPage::Find(const QString& name) const {
    for (const PlacedElement& element : m_elements) {
        if (element.name == name) {
            return &element;
        }
    }
    return nullptr;
}

QList<const PlacedElement*> ReportPage::FindAll(const QString& name) const {
    QList<const PlacedElement*> found;
    for (const PlacedElement& element : m_elements) {
        if (element.name == name) {
            found << &element;
        }
    }
    return found;
}

QStringList ReportPage::Texts() const {
    QStringList texts;
    for (const PlacedElement& element : m_elements) {
        if (bearsText(element.kind)) {
            texts << element.text;
        }
    }
    return texts;
}

const PlacedElement* ReportPage::FindText(const QString& text) const {
    for (const PlacedElement& element : m_elements) {
        // The match is exact and case-sensitive; text held by a shape, line or image is passed
        // over.
        if (bearsText(element.kind) && element.text == text) {
            return &element;
        }
    }
    return nullptr;
}

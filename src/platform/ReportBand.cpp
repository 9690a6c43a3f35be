/*
 * Stores a band's elements and looks them up by name; the throwing lookup is built on the one that
 * returns null.
 */
#include "platform/ReportBand.h"

#include "platform/AppError.h"

ReportBand::ReportBand(ReportBandType type, const QString& name, double height)
    : Type(type), Name(name), Height(height) {}

ReportElement* ReportBand::Add(ReportElementKind kind, const QString& name, const QRectF& rect) {
    m_elements.push_back(std::make_unique<ReportElement>(kind, name, rect));
    // Each element sits in its own heap allocation, so this pointer stays good when the vector
    // grows, for as long as the band holds the element.
    return m_elements.back().get();
}

ReportElement* ReportBand::Find(const QString& name) const {
    for (const auto& element : m_elements) {
        if (element->Name == name) {
            return element.get();
        }
    }
    return nullptr;
}

ReportElement* ReportBand::ElementByName(const QString& name) const {
    ReportElement* element = Find(name);
    if (element == nullptr) {
        throw AppError(QStringLiteral("Elemento de relatório não encontrado: %1").arg(name));
    }
    return element;
}

#include "platform/TReportBand.h"

#include "platform/EAppError.h"

TReportBand::TReportBand(TReportBandType type, const QString& name, double height)
    : Type(type), Name(name), Height(height) {}

TReportElement* TReportBand::Add(TReportElementKind kind, const QString& name, const QRectF& rect) {
    m_elements.push_back(std::make_unique<TReportElement>(kind, name, rect));
    return m_elements.back().get();
}

TReportElement* TReportBand::Find(const QString& name) const {
    for (const auto& element : m_elements) {
        if (element->Name == name) {
            return element.get();
        }
    }
    return nullptr;
}

TReportElement* TReportBand::ElementByName(const QString& name) const {
    TReportElement* element = Find(name);
    if (element == nullptr) {
        throw EAppError(QStringLiteral("Elemento de relatório não encontrado: %1").arg(name));
    }
    return element;
}

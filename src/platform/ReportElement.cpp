/*
 * Picks the text an element starts with from its kind: a caption, a value from the row its dataset
 * stands on, or a system value joined to the caption.
 */
#include "platform/ReportElement.h"

#include "platform/Field.h"
#include "platform/Query.h"

namespace {
const QString kPageNumberMark = QStringLiteral("%1");
}  // namespace

ReportElement::ReportElement(ReportElementKind kind, const QString& name, const QRectF& rect)
    : Kind(kind), Name(name), Rect(rect) {}

QString ReportElement::TextToPrint(const QString& printDate, int pageNumber) const {
    switch (Kind) {
        case ReportElementKind::DataText:
        case ReportElementKind::RichText: {
            if (DataSet == nullptr || FieldName.isEmpty()) {
                return Caption;
            }
            // A field the dataset does not carry prints empty rather than failing the report.
            const Field* field = DataSet->Active() ? DataSet->FindField(FieldName) : nullptr;
            // A closed dataset, an unknown field and a dataset without rows all end here with
            // empty text.
            if (field == nullptr || DataSet->IsEmpty()) {
                return QString();
            }
            return Kind == ReportElementKind::RichText ? field->AsString() : field->DisplayText();
        }
        case ReportElementKind::PrintDate:
            return Caption + printDate;
        case ReportElementKind::PageNumber:
            // On page 3, "Página %1 de %2" becomes "Página 3 de %2", leaving the second mark for
            // the page count, and "Pág. " becomes "Pág. 3". The replacement works on a copy, so
            // Caption keeps its mark for the next page.
            return Caption.contains(kPageNumberMark)
                       ? QString(Caption).replace(kPageNumberMark, QString::number(pageNumber))
                       : Caption + QString::number(pageNumber);
        case ReportElementKind::Label:
        case ReportElementKind::Chart:
            return Caption;
        default:
            return QString();
    }
}

#include "platform/TReportElement.h"

#include "platform/TField.h"
#include "platform/TQuery.h"

namespace {
const QString kPageNumberMark = QStringLiteral("%1");
}  // namespace

TReportElement::TReportElement(TReportElementKind kind, const QString& name, const QRectF& rect)
    : Kind(kind), Name(name), Rect(rect) {}

QString TReportElement::TextToPrint(const QString& printDate, int pageNumber) const {
    switch (Kind) {
        case TReportElementKind::DataText:
        case TReportElementKind::RichText: {
            if (DataSet == nullptr || FieldName.isEmpty()) {
                return Caption;
            }
            // A field the dataset does not carry prints empty rather than failing the report.
            const TField* field = DataSet->Active() ? DataSet->FindField(FieldName) : nullptr;
            if (field == nullptr || DataSet->IsEmpty()) {
                return QString();
            }
            return Kind == TReportElementKind::RichText ? field->AsString() : field->DisplayText();
        }
        case TReportElementKind::PrintDate:
            return Caption + printDate;
        case TReportElementKind::PageNumber:
            return Caption.contains(kPageNumberMark)
                       ? QString(Caption).replace(kPageNumberMark, QString::number(pageNumber))
                       : Caption + QString::number(pageNumber);
        case TReportElementKind::Label:
        case TReportElementKind::Chart:
            return Caption;
        default:
            return QString();
    }
}

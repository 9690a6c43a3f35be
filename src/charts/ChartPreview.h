#pragma once

#include "platform/ReportDocument.h"

#include <functional>

class QChart;
class QWidget;

// The print preview of one chart (the report layer's preview, with printing and "Salvar PDF...").
class ChartPreview {
public:
    using Previewer = std::function<void(QWidget* owner, QChart* chart)>;

    // Shows the preview modally, owned by `owner`.
    static void Show(QWidget* owner, QChart* chart);
    // One landscape page holding the chart within the margins (element "Chart"). The chart must
    // outlive the document's rendering.
    static ReportDocument Document(QChart* chart);

    // Replaces the preview (tests record what would be previewed); empty restores it.
    static void SetPreviewer(Previewer previewer);
};

#pragma once

#include "platform/ReportElement.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// One element as it was placed on a page: everything the renderer draws, nothing it computes.
struct PlacedElement {
    ReportElementKind kind = ReportElementKind::Label;
    QString name;
    QString band;
    QRectF rect;  // millimetres from the top-left corner of the printable area
    QString text;
    QString richHtml;  // rich texts: the text as formatted HTML
    QString fontFamily;
    double fontSize = 9.0;
    bool bold = false;
    QColor fontColor;
    QColor background;  // invalid: transparent
    QColor outline;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    int tag = 0;
    QImage picture;
    ReportChartPainter chart;
};

// A produced page: its number and its placed elements in drawing order.
class ReportPage {
public:
    explicit ReportPage(int number) : m_number(number) {}

    int Number() const { return m_number; }
    const QList<PlacedElement>& Elements() const { return m_elements; }
    void Append(const PlacedElement& element) { m_elements.append(element); }
    // Lets the report finish texts known only once every page is placed.
    template <typename Visitor>
    void ForEachElement(Visitor visit) {
        for (PlacedElement& element : m_elements) {
            visit(element);
        }
    }

    // The first element of that name, or nullptr.
    const PlacedElement* Find(const QString& name) const;
    // Every element of that name, top to bottom.
    QList<const PlacedElement*> FindAll(const QString& name) const;
    // The texts of every text-bearing element, in drawing order.
    QStringList Texts() const;
    // The first element whose text equals `text`, or nullptr.
    const PlacedElement* FindText(const QString& text) const;

private:
    int m_number;
    QList<PlacedElement> m_elements;
};

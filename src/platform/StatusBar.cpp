#include "platform/StatusBar.h"

#include <QLabel>

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    // Items carry their own bevel; the style's item frame would double it.
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
}

QLabel* StatusBar::AddPanel(int width, Qt::Alignment alignment, bool bevel, const QString& text) {
    auto* panel = new QLabel(text, this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
    panel->setAlignment(alignment | Qt::AlignVCenter);
    // The design widths were measured for a narrower font; fixed texts must never be cut.
    panel->setFixedWidth(qMax(width, panel->fontMetrics().horizontalAdvance(text) + 10));
    panel->setMargin(1);
    if (bevel) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    addWidget(panel);
    m_panels << panel;
    return panel;
}

QString StatusBar::PanelText(int index) const {
    const QLabel* panel = Panel(index);
    return panel != nullptr ? panel->text() : QString();
}

void StatusBar::SetPanelText(int index, const QString& text) {
    if (QLabel* panel = Panel(index)) {
        panel->setText(text);
    }
}

int StatusBar::PanelWidth(int index) const {
    const QLabel* panel = Panel(index);
    return panel != nullptr ? panel->minimumWidth() : 0;
}

void StatusBar::SetPanelWidth(int index, int width) {
    if (QLabel* panel = Panel(index)) {
        panel->setFixedWidth(width);
    }
}

#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar of fixed-width text panels, left to right, like a VCL status bar with panels.
class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a panel; `bevel` draws it sunken. The label is named "Panel<n>".
    QLabel* AddPanel(int width, Qt::Alignment alignment, bool bevel, const QString& text = {});
    QLabel* Panel(int index) const { return m_panels.value(index, nullptr); }
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    int PanelWidth(int index) const;
    void SetPanelWidth(int index, int width);

private:
    QList<QLabel*> m_panels;
};

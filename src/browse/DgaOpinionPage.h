#pragma once

#include "dga/DgaInterpreter.h"
#include "dga/DgaReading.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class DgaDiagram;

// The "Segunda opinião" page of the chromatography detail: the fluid's family, every method of it
// with its result and reason, and its diagrams (Duval Triangle 1 and Pentagon 1 for mineral oil,
// Triangle 3 for natural ester) with the current sample and the equipment's earlier ones.
class DgaOpinionPage : public QWidget {
    Q_OBJECT

public:
    explicit DgaOpinionPage(QWidget* parent = nullptr);

    void Show(const DgaInterpreter::Input& input);

    const DgaReading& Reading() const { return m_reading; }
    QString Text() const;
    // The triangle of the fluid: Triangle 1, or Triangle 3 for natural ester.
    DgaDiagram* Triangle() const { return m_triangle; }
    DgaDiagram* Pentagon1() const { return m_pentagon; }

    // The lines of the page's text for a reading.
    static QStringList Lines(const DgaReading& reading, std::optional<int> labCriticality);

private:
    static void place(DgaDiagram* diagram, const DgaInterpreter::Input& input);

    QPlainTextEdit* m_text;
    DgaDiagram* m_triangle;
    DgaDiagram* m_pentagon;
    QLabel* m_triangleCaption;
    QWidget* m_triangleBox = nullptr;
    QWidget* m_pentagonBox = nullptr;
    DgaReading m_reading;
};

#include "forms/ProgressDialog.h"

#include "platform/ActionButton.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
QPointer<ProgressDialog>& progressSlot() {
    static QPointer<ProgressDialog> window;
    return window;
}
}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("Progress"));
    setWindowTitle(QStringLiteral("Progresso"));
    Label1->setText(QStringLiteral("Tarefa em Andamento"));
    Label2->setText(QStringLiteral("Aguarde o término do processamento"));
    SetPicture(175);

    actCancelWait = NewAction(QStringLiteral("actCancelWait"), QStringLiteral("Cancelar"), 301,
                              QKeySequence(), [this] { actCancelWaitExecute(); });

    GroupBox1 = new QGroupBox(QStringLiteral(" Tarefa "), Body());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    boxLayout->addWidget(ProgressBar1);

    auto* cancelButton = new ActionButton(actCancelWait, Body());
    cancelButton->setObjectName(QStringLiteral("btCancelWait"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    adjustSize();
}

void ProgressDialog::actCancelWaitExecute() {
    if (m_cancel) {
        m_cancel(this);
    }
}

int RoundHalfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    double result = lower;
    if (diff > 0.5) {
        result = lower + 1;
    } else if (diff == 0.5) {
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
    }
    return static_cast<int>(result);
}

ProgressDialog* ProgressWindow() {
    QPointer<ProgressDialog>& window = progressSlot();
    if (!window) {
        window = new ProgressDialog();
    }
    return window;
}

void SetProgress(double fraction) {
    ProgressDialog* window = ProgressWindow();
    if (!window->isVisible()) {
        window->show();
    }
    window->raise();
    window->ProgressBar1->setValue(RoundHalfEven(window->ProgressBar1->maximum() * fraction));
    window->ProgressBar1->repaint();
}

void SetTask(const QString& text, double fraction) {
    ProgressDialog* window = ProgressWindow();
    window->GroupBox1->setTitle(text);
    window->GroupBox1->repaint();
    SetProgress(fraction);
}

void SetCancel(ProgressDialog::CancelHandler handler) {
    ProgressWindow()->SetCancelHandler(std::move(handler));
}

void CloseProgress() {
    QPointer<ProgressDialog>& window = progressSlot();
    if (!window) {
        return;
    }
    window->close();
    window = nullptr;
}

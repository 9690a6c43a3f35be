#include "forms/WaitDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<WaitDialog>& waitSlot() {
    static QPointer<WaitDialog> window;
    return window;
}
}  // namespace

WaitDialog::WaitDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("IWait"));
    setWindowTitle(QStringLiteral("Quenara"));
    Label1->setText(QStringLiteral("Processando"));
    Label2->setText(QStringLiteral("Processamento em andamento. Aguarde"));
    SetPicture(175);

    GroupBox1 = new QGroupBox(Body());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label3 = new QLabel(GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    auto* boxLayout = new QVBoxLayout(GroupBox1);
    boxLayout->addWidget(Label3);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GroupBox1);
    resize(420, 210);
}

void WaitDialog::SetWaitMessage(const QString& text) {
    Label3->setText(text);
    Label3->repaint();
}

void WaitDialog::changeEvent(QEvent* event) {
    BaseDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        repaint();
    }
}

WaitDialog* WaitWindow() {
    return waitSlot().data();
}

void ShowWait(const QString& message) {
    QPointer<WaitDialog>& window = waitSlot();
    if (!window) {
        window = new WaitDialog();
    }
    window->SetWaitMessage(message);
    if (!window->isVisible()) {
        window->show();
        // Let the window system map it, so that it paints before the busy work starts.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (window) {
        window->repaint();
    }
}

void HideWait() {
    QPointer<WaitDialog>& window = waitSlot();
    if (!window) {
        return;
    }
    // Hidden now, so that a message box shown next does not appear beside it.
    window->hide();
    window->deleteLater();
    window = nullptr;
}

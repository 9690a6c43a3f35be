#include "sync/SyncErrorLogWindow.h"

#include "platform/ActionButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

SyncErrorLogWindow::SyncErrorLogWindow(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("IWebLog"));
    setWindowTitle(QStringLiteral("Erros de Sincronização"));
    Label1->setText(QStringLiteral("Erros de Sincronização"));
    Label2->setText(QStringLiteral("Erros obtidos no processo de sincronização via Web"));
    SetPicture(116);

    Memo1 = new QPlainTextEdit(Body());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    actOk->setEnabled(true);
    auto* okButton = new ActionButton(actOk, Body());
    okButton->setObjectName(QStringLiteral("btOk"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(640, 420);
}

void SyncErrorLogWindow::SetEntries(const QStringList& entries) {
    Memo1->setPlainText(entries.join(QLatin1Char('\n')));
}

void SyncErrorLogWindow::FormShow() {
    BaseDialog::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
}

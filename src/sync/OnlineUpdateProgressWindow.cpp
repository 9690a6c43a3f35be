/*
 * Builds the widgets of the progress window and offers a few helpers for the nodes of its tree. It
 * contains no logic of the run: the wizard adds the nodes, writes the labels and moves the bars
 * through the public members. A node's state is its icon, and the icon's number is stored beside
 * it in the item because a QIcon cannot be asked for it.
 */
#include "sync/OnlineUpdateProgressWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Lies above Qt::UserRole, where Qt leaves the item data roles to the application.
constexpr int kImageRole = Qt::UserRole + 1;
}

OnlineUpdateProgressWindow::OnlineUpdateProgressWindow(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("IWebUpdtProgress"));
    setWindowTitle(QStringLiteral("Atualização"));
    Label1->setText(QStringLiteral("Progresso"));
    Label2->setText(QStringLiteral("Progresso de atualização das rotinas"));
    SetPicture(116);
    setModal(false);

    TreeView1 = new QTreeWidget(Body());
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);  // no lines, no buttons
    // The user cannot fold or unfold nodes; the wizard does so from code, which this setting does
    // not prevent.
    TreeView1->setItemsExpandable(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setIndentation(16);

    lbTask = new QLabel(Body());
    lbTask->setObjectName(QStringLiteral("lbTask"));
    pgb = new QProgressBar(Body());
    pgb->setObjectName(QStringLiteral("pgb"));
    pgb->setTextVisible(false);
    pgb->setValue(0);
    lbSTask = new QLabel(Body());
    lbSTask->setObjectName(QStringLiteral("lbSTask"));
    pgbSub = new QProgressBar(Body());
    pgbSub->setObjectName(QStringLiteral("pgbSub"));
    pgbSub->setTextVisible(false);
    pgbSub->setValue(0);
    btOk = new QPushButton(QStringLiteral("Ok"), Body());
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(lbTask);
    layout->addWidget(pgb);
    layout->addWidget(lbSTask);
    layout->addWidget(pgbSub);
    layout->addLayout(buttons);
    resize(420, 460);
}

void OnlineUpdateProgressWindow::SetNodeImage(QTreeWidgetItem* node, int imageNumber) {
    node->setIcon(0, ImageIcon(imageNumber));
    node->setData(0, kImageRole, imageNumber);
}

int OnlineUpdateProgressWindow::NodeImage(const QTreeWidgetItem* node) {
    // A node that was never given an image yields 0, which is also the value of
    // kTransfersDoneImage.
    return node->data(0, kImageRole).toInt();
}

QTreeWidgetItem* OnlineUpdateProgressWindow::LastNode() const {
    QTreeWidgetItem* last = nullptr;
    // The iterator visits a parent before its children and includes collapsed ones, so the last
    // item seen may be a sub-task rather than a top-level task.
    for (QTreeWidgetItemIterator it(TreeView1); *it != nullptr; ++it) {
        last = *it;
    }
    return last;
}

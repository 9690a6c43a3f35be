#pragma once

#include "forms/BaseDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The progress window of the online update: a tree of the tasks and sub-tasks with their state
// icons, the current task and sub-task and the processing's progress bar. Shown without a modal
// run beside the wizard, which drives it.
class OnlineUpdateProgressWindow : public BaseDialog {
    Q_OBJECT

public:
    // Icons of the tree's nodes.
    static constexpr int kRunningImage = 309;
    static constexpr int kFinishedImage = 208;
    static constexpr int kTransfersDoneImage = 0;
    static constexpr int kRunEndedImage = 143;

    explicit OnlineUpdateProgressWindow(QWidget* parent = nullptr);

    // Gives a node the icon of an image number and remembers the number (for tests).
    static void SetNodeImage(QTreeWidgetItem* node, int imageNumber);
    static int NodeImage(const QTreeWidgetItem* node);
    // The last node of the tree in display order, or null.
    QTreeWidgetItem* LastNode() const;

    QTreeWidget* TreeView1;
    QLabel* lbTask;
    QProgressBar* pgb;
    QLabel* lbSTask;
    QProgressBar* pgbSub;
    QPushButton* btOk;
};

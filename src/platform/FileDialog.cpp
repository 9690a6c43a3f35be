/*
 * Runs modal open and save dialogs and returns the chosen path, or an empty string when the user
 * cancels. The two public calls only set the accept and file modes; the shared helper then fits
 * the proxy model, sizes the dialog and reads the answer.
 */
#include "platform/FileDialog.h"

#include "platform/FileListTexts.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace {
constexpr int kWidth = 780;
constexpr int kHeight = 460;
constexpr int kColumnMargins = 24;
}  // namespace

QString FileDialog::OpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter) {
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, nullptr);
}

QString FileDialog::SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter, QString* selectedFilter) {
    QFileDialog dialog(parent, caption, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return run(dialog, selectedFilter);
}

// Room for whole Brazilian dates in the detailed list and for the places beside it.
void FileDialog::widenForTheList(QFileDialog& dialog) {
    // Grows the dialog but does not shrink it: a width of 900 stays, while 600 becomes 780.
    dialog.resize(std::max(dialog.width(), kWidth), std::max(dialog.height(), kHeight));
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Measured in the list's own font, so the column follows the font size.
        const int date = list->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00"));
        list->header()->resizeSection(FileListTexts::Modified, date + kColumnMargins);
    }
}

QString FileDialog::run(QFileDialog& dialog, QString* selectedFilter) {
    dialog.setObjectName(QStringLiteral("FileDialog"));
    // Has to come before the proxy model and the search for the tree view, since a native dialog
    // has no Qt list to change.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileListTexts(&dialog));
    widenForTheList(dialog);
    // The pointer works both ways: a non-empty filter is preselected, and the final choice is
    // written back only on acceptance.
    if (selectedFilter != nullptr && !selectedFilter->isEmpty()) {
        dialog.selectNameFilter(*selectedFilter);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    if (selectedFilter != nullptr) {
        *selectedFilter = dialog.selectedNameFilter();
    }
    return dialog.selectedFiles().constFirst();
}

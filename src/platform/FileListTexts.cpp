/*
 * Rewrites the display text of the size, type and date columns over a file system model, and
 * leaves other roles, columns and source models to the base proxy.
 */
#include "platform/FileListTexts.h"

#include <QFileSystemModel>
#include <QLocale>

QVariant FileListTexts::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole || !index.isValid()) {
        return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    // A default-constructed QLocale follows QLocale::setDefault, so sizes use the program's locale
    // instead of the system's.
    const QLocale locale;
    switch (index.column()) {
        case Size:
            return files->isDir(source) ? QString() : locale.formattedDataSize(files->size(source));
        case Type:
            return files->isDir(source) ? QStringLiteral("Pasta")
                                        : QIdentityProxyModel::data(index, role);
        case Modified:
            return locale.toString(files->lastModified(source), QStringLiteral("dd/MM/yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
    }
}

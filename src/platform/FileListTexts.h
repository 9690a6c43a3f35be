#pragma once

#include <QIdentityProxyModel>

// The columns of a file dialog's list as a Brazilian user reads them: folders are "Pasta", sizes
// and dates in the program's locale. Qt's own file list takes these from the system's locale and
// from texts its Portuguese translation lacks.
class FileListTexts : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;

    enum Column { Name, Size, Type, Modified };
};

#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The program's file dialogs: always Qt's own, so that they speak Portuguese on every desktop,
// with the file list's columns in the program's locale.
class FileDialog {
public:
    static QString OpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                const QString& filter);
    // `selectedFilter`, when given, receives the filter the user chose.
    static QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                const QString& filter, QString* selectedFilter = nullptr);

private:
    static QString run(QFileDialog& dialog, QString* selectedFilter);
    static void widenForTheList(QFileDialog& dialog);
};

#pragma once

#include "platform/MaskEdit.h"

class QToolButton;

// A file-name edit with a browse button inside its right end that opens the file dialog.
class FilenameEdit : public MaskEdit {
    Q_OBJECT
    Q_PROPERTY(bool ButtonFlat READ ButtonFlat WRITE SetButtonFlat)

public:
    explicit FilenameEdit(QWidget* parent = nullptr);

    QString FileName() const { return text(); }
    void SetFileName(const QString& fileName) { setText(fileName); }
    // "Description (*.ext);;..." as the file dialog takes it.
    void SetFilter(const QString& filter) { m_filter = filter; }
    void SetDialogTitle(const QString& title) { m_dialogTitle = title; }

    bool ButtonFlat() const;
    void SetButtonFlat(bool flat);
    QToolButton* Button() const { return m_button; }

    // Opens the file dialog; a chosen file replaces the text.
    void Browse();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeButton();

    QToolButton* m_button;
    QString m_filter;
    QString m_dialogTitle;
};

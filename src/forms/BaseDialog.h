#pragma once

#include "forms/BaseWindow.h"

class QFrame;
class QLabel;
class QWidget;

// The base of the dialogs: a white header with a picture, a bold title and a grey description.
// Derived dialogs set the picture and both texts and lay out their own controls in Body().
class BaseDialog : public BaseWindow {
    Q_OBJECT

public:
    explicit BaseDialog(QWidget* parent = nullptr);

    // Sets the header picture from an image number (none for a negative number).
    void SetPicture(int imageNumber);
    void SetPicture(const QPixmap& picture);

    // The area below the header; derived dialogs give it a layout of their own.
    QWidget* Body() const { return m_body; }

    QFrame* Panel1;
    QLabel* Image1;
    QWidget* pnTitleText;
    QLabel* Label1;
    QLabel* Label2;

private:
    QWidget* m_body;
};

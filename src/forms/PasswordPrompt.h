#pragma once

#include "forms/BaseDialog.h"

class QGroupBox;
class QLineEdit;

// The password prompt of the database clearing: every typed letter turns to upper case and shows
// as "*"; "Ok" is enabled only while the entry holds something besides blanks.
class PasswordPrompt : public BaseDialog {
    Q_OBJECT

public:
    explicit PasswordPrompt(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;

protected:
    void Edit1Change();
};

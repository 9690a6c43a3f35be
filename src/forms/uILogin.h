#pragma once

#include "forms/uIWizard.h"

class QGroupBox;
class QLineEdit;

// The password prompt of the database clearing: every typed letter turns to upper case and shows
// as "*"; "Ok" is enabled only while the entry holds something besides blanks.
class TILogin : public TIWizard {
    Q_OBJECT

public:
    explicit TILogin(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;

protected:
    void Edit1Change();
};

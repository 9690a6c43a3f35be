#pragma once

#include "forms/BaseDialog.h"

class QPlainTextEdit;

// The sync error log window: the errors collected during an online update, maximised.
class SyncErrorLogWindow : public BaseDialog {
    Q_OBJECT

public:
    explicit SyncErrorLogWindow(QWidget* parent = nullptr);

    // Replaces the text by the entries, one after the other.
    void SetEntries(const QStringList& entries);

    QPlainTextEdit* Memo1;

protected:
    void FormShow() override;
};

#pragma once

#include "browse/BrowseWindow.h"

// The client list: activates the client the program works for. Opened by the program itself
// (MustActivate) it cannot be closed before a client with a company name is active.
class ClientList : public BrowseWindow {
    Q_OBJECT

public:
    explicit ClientList(QWidget* parent = nullptr);

    bool MustActivate() const { return m_mustActivate; }
    void SetMustActivate(bool flag) { m_mustActivate = flag; }

    void RefreshActionStates() override;

    QAction* actActive;

protected:
    void actActiveExecute();
    void actViewExecute();
    void FormClose(CloseAction& action) override;

private:
    bool m_mustActivate = false;
};

#pragma once

#include <QDialog>
#include <QKeySequence>

#include <functional>

class QAction;
class QObject;

// What a window does when it is asked to close.
enum class CloseAction { None, Hide, Free };

// The base of every window: font, centring, key handling, free-on-close, the "Ok"/"Cancelar"
// actions and the flat look of masked edits and data-aware memos.
//
// Keys: Enter moves the focus to the next control unless the focused control takes Enter itself
// (a focused button, a default button, a control that accepts the key); Ctrl+Enter runs actOk
// when it is enabled; Esc runs actCancel.
//
// Free on close: a window frees itself when it closes. Openers create windows with `new` and
// never on the stack. A modal run (exec(), ShowModal()) keeps the window alive until control
// returns to the event loop that called it, so the opener reads its state right after the run:
//
//     QPointer<PasswordPrompt> login = new PasswordPrompt;
//     login->ShowModal();
//     const int confirmed = login ? login->OkCount() : 0;  // read now, never after a later turn
//
// A window shown without a modal run (show()) is deleted at the next turn of the event loop after
// it closes; keep such windows in a QPointer.
class BaseWindow : public QDialog {
    Q_OBJECT

public:
    explicit BaseWindow(QWidget* parent = nullptr);
    ~BaseWindow() override;

    // Times actOk ran; non-zero means the user confirmed.
    int OkCount() const { return m_okCount; }

    // Modal run; returns OkCount(). See the class comment for the window's lifetime.
    int ShowModal();
    int exec() override;

    // Gives masked edits (MaskEdit and its descendants) and data-aware memos (FieldMemo) the flat
    // look, setting each bevel/border property by name only when the component has it, then
    // walks every object the component owns, in order.
    static void ApplyFlatStyle(QObject* component);

    // The window cannot be resized: its size is fixed or its layout neither grows nor shrinks.
    bool HasFixedSize() const;
    void setVisible(bool visible) override;

    // The icon of an image number (none without the data module).
    static QIcon ImageIcon(int imageNumber);

    // The action list of the window ("alDef") and its two actions.
    QObject* alDef;
    QAction* actOk;
    QAction* actCancel;

protected:
    // Creates an action in alDef, available through its short-cut while the window is active;
    // its handler runs inside the general error guard.
    QAction* NewAction(const QString& name, const QString& caption, int imageNumber,
                       const QKeySequence& shortcut, const std::function<void()>& handler);
    // Registers an action made elsewhere in alDef and binds its handler the same way.
    void AddAction(QAction* action, const std::function<void()>& handler);

    // Handlers; derived windows call the inherited one first where they add their own.
    virtual void FormShow();
    virtual void FormClose(CloseAction& action);
    virtual void actOkExecute();
    virtual void actCancelExecute();
    void cancelUnlessPopupOpen();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

    // Places the window in the centre of its screen, wholly inside it.
    void centreOnScreen();

private:
    bool hasDefaultButton() const;

    int m_okCount = 0;
    bool m_shownOnce = false;
    CloseAction m_closeAction = CloseAction::Free;
};

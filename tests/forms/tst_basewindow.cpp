/*
 * Checks what the base window gives its descendants: the meaning of Enter, Ctrl+Enter and Esc,
 * closing through two actions, the flat look of edits, and the shared wait and progress windows. A
 * window is made with new and frees itself some time after it closes, so the tests follow it
 * through a QPointer and delete only those they never close. The wait and progress windows are
 * reached through free functions that keep one window for all callers, so each test closes what it
 * opened before the next one begins.
 */
#include "forms/BaseDialog.h"
#include "forms/BaseWindow.h"
#include "forms/ProgressDialog.h"
#include "forms/WaitDialog.h"
#include "platform/FieldMemo.h"
#include "platform/MaskEdit.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A window with two edits and a button, as a derived window lays them out.
class KeyForm : public BaseWindow {
public:
    KeyForm() {
        // By default Qt's tab order is the order of creation, so Enter in the first edit leads to
        // the second.
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("first"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("second"));
        button = new QPushButton(QStringLiteral("Botão"), this);
        // Counts real clicks, which tells whether Enter reached the button or only moved the
        // focus.
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
    }
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    int clicks = 0;
};

// A masked edit that lacks some of the flat-look properties.
class BareMaskEdit : public MaskEdit {
public:
    using MaskEdit::MaskEdit;
};

// Focus and short-cuts work only in the active window, so the helper waits until the window is
// active before any key is sent.
void showActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

int topLevelCount(const char* className) {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // inherits() also matches derived classes. Hidden windows are passed over because a closed
        // one may still be waiting for its deletion.
        if (widget->inherits(className) && !widget->testAttribute(Qt::WA_WState_Hidden)) {
            ++count;
        }
    }
    return count;
}
}  // namespace

class TestBaseWindow : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void escAndCtrlEnterCloseThroughTheActions();
    void escClosesAnOpenPopupOnly();
    void escTakenByAPopupFirstLeavesTheWindowOpen();
    void okCountIsReadableAfterModalRun();
    void flatStyleFollowsOwnership();
    void wizardKeepsItsDesignTexts();
    void waitWindowIsSingle();
    void progressRoundsHalfToEven_data();
    void progressRoundsHalfToEven();
    void progressCancel();
};

// An empty focus name means that the focus is not checked in that row.
void TestBaseWindow::keys_data() {
    QTest::addColumn<bool>("defaultButton");
    QTest::addColumn<bool>("focusButton");
    QTest::addColumn<QString>("expectedFocus");
    QTest::addColumn<int>("expectedClicks");
    QTest::newRow("enter moves to next control") << false << false << "second" << 0;
    QTest::newRow("default button takes enter") << true << false << "first" << 1;
    QTest::newRow("focused button takes enter") << false << true << "" << 1;
}

void TestBaseWindow::keys() {
    QFETCH(bool, defaultButton);
    QFETCH(bool, focusButton);
    QFETCH(QString, expectedFocus);
    QFETCH(int, expectedClicks);
    QPointer<KeyForm> form = new KeyForm;
    form->button->setDefault(defaultButton);
    showActive(form);
    // The cast gives both branches of the conditional the same pointer type.
    QWidget* start = focusButton ? static_cast<QWidget*>(form->button) : form->first;
    start->setFocus();
    // Focus may arrive a little later, and the key is sent to whichever widget has it.
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(form->clicks, expectedClicks);
    if (!expectedFocus.isEmpty()) {
        QCOMPARE(QApplication::focusWidget()->objectName(), expectedFocus);
    }
    // Plain Enter may move the focus or press the button, but it neither closes the window nor
    // counts as an Ok.
    QVERIFY(form->isVisible());
    QCOMPARE(form->OkCount(), 0);
    // This window was never closed, so it does not free itself.
    delete form;
}

void TestBaseWindow::escAndCtrlEnterCloseThroughTheActions() {
    {
        QPointer<KeyForm> form = new KeyForm;
        showActive(form);
        form->first->setFocus();
        // actOk disabled: Ctrl+Enter does nothing.
        QTest::keyClick(form->first, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form->OkCount(), 0);
        QVERIFY(form->isVisible());
        // With the action disabled the key must not fall back to what plain Enter does and move on
        // to the second edit.
        QCOMPARE(form->focusWidget(), form->first);
        form->actOk->setEnabled(true);
        QTest::keyClick(form->first, Qt::Key_Return, Qt::ControlModifier);
        // The window is already closed, but its deletion waits for the event loop, so count and
        // result can still be read.
        QCOMPARE(form->OkCount(), 1);
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(!form->isVisible());
        // QTRY_VERIFY runs the event loop, which lets the deferred deletion happen.
        QTRY_VERIFY(form.isNull());  // freed on close
    }
    {
        QPointer<KeyForm> form = new KeyForm;
        showActive(form);
        form->second->setFocus();
        QTest::keyClick(form->second, Qt::Key_Escape);
        // Esc leaves through the other action: the result is Rejected and the Ok count stays at 0.
        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(form->OkCount(), 0);
        QVERIFY(!form->isVisible());
        QTRY_VERIFY(form.isNull());
    }
}

// Esc with a drop-down list or a menu of the window open closes the pop-up, not the window.
void TestBaseWindow::escClosesAnOpenPopupOnly() {
    QPointer<KeyForm> form = new KeyForm;
    showActive(form);
    auto* menu = new QMenu(form);
    menu->addAction(QStringLiteral("Item"));
    menu->popup(form->mapToGlobal(QPoint(10, 10)));
    // The menu has to be the active pop-up before the action runs, or the first trigger would
    // close the window.
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    form->actCancel->trigger();  // what the Esc short-cut does on a real display
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(form->isVisible());
    // With no pop-up left the same action closes the window.
    form->actCancel->trigger();
    QVERIFY(!form->isVisible());
    QTRY_VERIFY(form.isNull());
}

// On a real display the pop-up may close on the Esc press before the window's short-cut runs:
// the short-cut still leaves the window open, until the key is released.
void TestBaseWindow::escTakenByAPopupFirstLeavesTheWindowOpen() {
    QPointer<KeyForm> form = new KeyForm;
    showActive(form);
    auto* menu = new QMenu(form);
    menu->addAction(QStringLiteral("Item"));
    menu->popup(form->mapToGlobal(QPoint(10, 10)));
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The press goes to the menu, which holds the keyboard while it is open, and closes it before
    // the action is triggered.
    QApplication::sendEvent(menu, &press);
    QTRY_VERIFY(!menu->isVisible());
    form->actCancel->trigger();
    QVERIFY(form->isVisible());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // The release reaches the window itself and ends the key stroke that closed the menu; from
    // then on the action counts as a new request.
    QApplication::sendEvent(form, &release);
    form->actCancel->trigger();
    QVERIFY(!form->isVisible());
    QTRY_VERIFY(form.isNull());
}

void TestBaseWindow::okCountIsReadableAfterModalRun() {
    QPointer<KeyForm> form = new KeyForm;
    // Ok starts disabled, and a disabled action ignores trigger().
    form->actOk->setEnabled(true);
    // The timer is set before the modal run blocks and fires inside its event loop. With the form
    // as context it is dropped if the form goes first.
    QTimer::singleShot(0, form, [form] { form->actOk->trigger(); });
    // Returns the number of Oks, not a dialog result code.
    const int okCount = form->ShowModal();
    QVERIFY(!form.isNull());  // still there for the opener to read
    QCOMPARE(okCount, 1);
    QCOMPARE(form->OkCount(), 1);
    QTRY_VERIFY(form.isNull());  // freed at the next turn of the event loop
}

void TestBaseWindow::flatStyleFollowsOwnership() {
    QPointer<BaseWindow> form = new BaseWindow;
    auto* pages = new QTabWidget(form);
    // Made without a parent; addTab makes it a descendant of the tab widget and so of the form.
    auto* page = new QWidget;
    pages->addTab(page, QStringLiteral("Página"));
    auto* panel = new QWidget(page);
    // Sits three levels below the form's own children, so the style has to reach the whole tree of
    // owned widgets.
    auto* memo = new FieldMemo(panel);
    auto* masked = new MaskEdit(panel);
    auto* bare = new BareMaskEdit(form);
    // An ordinary line edit with an input mask is still no MaskEdit, and it has to keep its look.
    auto* plain = new QLineEdit(panel);
    plain->setInputMask(QStringLiteral("00.000;_"));
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(pages);
    layout->addWidget(bare);
    // The style is applied when the window is shown, not when the edit is created.
    QVERIFY(!memo->IsFlat());
    form->show();
    QVERIFY(memo->IsFlat());
    QVERIFY(masked->IsFlat());
    QCOMPARE(masked->BevelInner(), QStringLiteral("bvSpace"));
    QCOMPARE(masked->BevelOuter(), QStringLiteral("bvRaised"));
    QVERIFY(bare->IsFlat());
    QVERIFY(!memo->styleSheet().isEmpty());
    QVERIFY(plain->styleSheet().isEmpty());
    // Properties a component lacks are skipped, never added.
    QVERIFY(!bare->dynamicPropertyNames().contains("ButtonFlat"));
    QVERIFY(!plain->dynamicPropertyNames().contains("BorderStyle"));
    delete form;
}

// The dialog is never shown: the texts, sizes and the disabled Ok are already there after
// construction.
void TestBaseWindow::wizardKeepsItsDesignTexts() {
    QPointer<BaseDialog> wizard = new BaseDialog;
    QCOMPARE(wizard->windowTitle(), QStringLiteral("Assistente"));
    QCOMPARE(wizard->Label1->text(), QStringLiteral("Título do Assistente"));
    QCOMPARE(wizard->Label2->text(),
             QStringLiteral("Breve descrição sobre o objetivo do assistente"));
    QVERIFY(wizard->Label1->font().bold());
    QCOMPARE(wizard->Label1->font().pixelSize(), 17);
    QCOMPARE(wizard->Panel1->height(), 85);
    QCOMPARE(wizard->Image1->width(), 64);
    QCOMPARE(wizard->actOk->text(), QStringLiteral("Ok"));
    QVERIFY(!wizard->actOk->isEnabled());
    QCOMPARE(wizard->actCancel->text(), QStringLiteral("Cancelar"));
    delete wizard;
}

void TestBaseWindow::waitWindowIsSingle() {
    HideWait();  // nothing to hide: no failure
    ShowWait(QStringLiteral("Primeira"));
    // Held weakly, so that the test can tell hidden from deleted further down.
    QPointer<WaitDialog> first = WaitWindow();
    ShowWait(QStringLiteral("Segunda"));
    // The second call changes the text of the window that is already up and opens no other.
    QCOMPARE(WaitWindow(), first.data());
    QCOMPARE(topLevelCount("WaitDialog"), 1);
    QVERIFY(first->isVisible());
    QCOMPARE(first->Label3->text(), QStringLiteral("Segunda"));
    HideWait();
    // The shared window is forgotten at once, while the object itself is deleted later by the
    // event loop.
    QVERIFY(WaitWindow() == nullptr);
    QVERIFY(!first->isVisible());
    QTRY_VERIFY(first.isNull());
    HideWait();
}

void TestBaseWindow::progressRoundsHalfToEven_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("position");
    QTest::newRow("half of 100") << 100 << 0.5 << 50;
    QTest::newRow("all of 100") << 100 << 1.0 << 100;
    QTest::newRow("nothing") << 100 << 0.0 << 0;
    QTest::newRow("2.5 goes down to even") << 4 << 0.625 << 2;
    QTest::newRow("1.5 goes up to even") << 2 << 0.75 << 2;
    QTest::newRow("0.5 goes down to 0") << 1 << 0.5 << 0;
    QTest::newRow("above half goes up") << 100 << 0.126 << 13;
}

void TestBaseWindow::progressRoundsHalfToEven() {
    QFETCH(int, maximum);
    QFETCH(double, fraction);
    QFETCH(int, position);
    ProgressDialog* window = ProgressWindow();
    // Must come before SetProgress, which scales the fraction to the maximum of the bar.
    window->ProgressBar1->setMaximum(maximum);
    SetProgress(fraction);
    QVERIFY(window->isVisible());
    QCOMPARE(window->ProgressBar1->value(), position);
    QCOMPARE(ProgressWindow(), window);
    QPointer<ProgressDialog> guard = window;
    CloseProgress();
    // Waiting for the deletion makes the next row start with a new dialog and not with this row's
    // maximum.
    QTRY_VERIFY(guard.isNull());
    CloseProgress();  // tolerated without a dialog
}

void TestBaseWindow::progressCancel() {
    SetTask(QStringLiteral("Exportando"), 0.5);
    ProgressDialog* window = ProgressWindow();
    QCOMPARE(window->GroupBox1->title(), QStringLiteral("Exportando"));
    // No handler: nothing changes.
    window->actCancelWait->trigger();
    QVERIFY(window->isVisible());
    // 0.5 gives 50 because a new dialog counts to 100.
    QCOMPARE(window->ProgressBar1->value(), 50);
    QObject* sender = nullptr;
    // The handler is given the dialog itself as the sender of the request.
    SetCancel([&sender](QObject* from) { sender = from; });
    window->actCancelWait->trigger();
    QCOMPARE(sender, window);
    QVERIFY(window->isVisible());  // the handler's owner decides about closing
    CloseProgress();
}

QTEST_MAIN(TestBaseWindow)
#include "tst_basewindow.moc"

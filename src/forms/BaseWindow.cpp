#include "forms/BaseWindow.h"

#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "platform/Fonts.h"
#include "platform/IconRegistry.h"
#include "platform/PopupEscape.h"
#include "platform/ScreenFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaProperty>
#include <QPushButton>
#include <QTimer>

namespace {
// How long a window manager is given to place a window it has just mapped, in milliseconds.
constexpr int kPlacedByWindowManager = 150;

// The published properties of the flat look, in the order they are set.
const std::pair<const char*, const char*> kFlatProperties[] = {
    {"BevelKind", "bkFlat"},
    {"BevelInner", "bvSpace"},
    {"BevelOuter", "bvRaised"},
    {"BorderStyle", "bsNone"},
};

bool isFlatCandidate(const QObject* component) {
    return component->inherits("MaskEdit") || component->inherits("FieldMemo");
}

void setPropertyIfPresent(QObject* component, const char* name, const QVariant& value) {
    if (component->metaObject()->indexOfProperty(name) >= 0) {
        component->setProperty(name, value);
    }
}
}  // namespace

BaseWindow::BaseWindow(QWidget* parent)
    : QDialog(parent), alDef(new QObject(this)), actOk(nullptr), actCancel(nullptr) {
    setObjectName(QStringLiteral("IDefForm"));
    alDef->setObjectName(QStringLiteral("alDef"));
    setWindowTitle(QStringLiteral("Formulário Padrão"));
    setFont(Fonts::Design(QStringLiteral("Segoe UI"), 14));
    setAttribute(Qt::WA_DeleteOnClose);
    setResult(QDialog::Rejected);  // modal result "none" until Ok or Cancel

    actOk = NewAction(QStringLiteral("actOk"), QStringLiteral("Ok"), 166, QKeySequence(),
                      [this] { actOkExecute(); });
    actOk->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return),
         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))});
    actOk->setEnabled(false);
    PopupEscape::Install();
    actCancel = NewAction(QStringLiteral("actCancel"), QStringLiteral("Cancelar"), 301,
                          QKeySequence(Qt::Key_Escape), [this] { cancelUnlessPopupOpen(); });
}

// Esc on an open drop-down list, calendar or menu closes that pop-up only, never the window
// behind it, whichever of the two sees the key first.
void BaseWindow::cancelUnlessPopupOpen() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (PopupEscape::EscapeBelongsToPopup()) {
        return;
    }
    actCancelExecute();
}

BaseWindow::~BaseWindow() = default;

QIcon BaseWindow::ImageIcon(int imageNumber) {
    return connections != nullptr && connections->Icons != nullptr
               ? connections->Icons->Icon(imageNumber)
               : QIcon();
}

QAction* BaseWindow::NewAction(const QString& name, const QString& caption, int imageNumber,
                               const QKeySequence& shortcut, const std::function<void()>& handler) {
    auto* action = new QAction(caption, alDef);
    action->setObjectName(name);
    // Kept with the action so that what it shows can be traced back to its image number.
    action->setProperty("ImageIndex", imageNumber);
    if (imageNumber >= 0) {
        action->setIcon(ImageIcon(imageNumber));
    }
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    AddAction(action, handler);
    return action;
}

void BaseWindow::AddAction(QAction* action, const std::function<void()>& handler) {
    if (action->parent() != alDef) {
        action->setParent(alDef);
    }
    addAction(action);  // short-cuts work while this window is active
    if (handler) {
        connect(action, &QAction::triggered, this, [handler] { ErrorGuard::Run(handler); });
    }
}

int BaseWindow::ShowModal() {
    exec();
    return m_okCount;
}

int BaseWindow::exec() {
    // QDialog::exec() deletes a free-on-close dialog before returning; the opener still has to
    // read the window's state, so the deletion waits for the next turn of the event loop.
    const bool freeOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_closeAction = CloseAction::Free;
    const int result = QDialog::exec();
    if (freeOnClose && m_closeAction == CloseAction::Free) {
        deleteLater();
    } else if (freeOnClose) {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    return result;
}

void BaseWindow::ApplyFlatStyle(QObject* component) {
    if (component == nullptr) {
        return;
    }
    if (isFlatCandidate(component)) {
        for (const auto& [name, value] : kFlatProperties) {
            setPropertyIfPresent(component, name, QString::fromLatin1(value));
        }
        setPropertyIfPresent(component, "ButtonFlat", true);
    }
    const QObjectList owned = component->children();
    for (QObject* child : owned) {
        ApplyFlatStyle(child);
    }
}

void BaseWindow::FormShow() {
    ApplyFlatStyle(this);
}

void BaseWindow::FormClose(CloseAction& action) {
    action = CloseAction::Free;
}

void BaseWindow::actOkExecute() {
    ++m_okCount;
    accept();
}

void BaseWindow::actCancelExecute() {
    reject();
}

void BaseWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;  // restored by the window system, not shown by the program
    }
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Buttons take Enter only when they have the focus or were made default on purpose;
        // otherwise Enter belongs to the move-to-next-control rule.
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (!button->isDefault()) {
                button->setAutoDefault(false);
            }
        }
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            centreOnScreen();
            // A window manager may place a window of its own accord once it is mapped: brought
            // back whole inside the screen when it did so past an edge.
            QTimer::singleShot(kPlacedByWindowManager, this, [this] {
                ScreenFit::KeepInside(this);
                repaint();
            });
        }
    }
    ErrorGuard::Run([this] { FormShow(); });
}

void BaseWindow::centreOnScreen() {
    ScreenFit::Centre(this);
}

bool BaseWindow::HasFixedSize() const {
    if (minimumSize() == maximumSize()) {
        return true;
    }
    const QLayout* top = layout();
    return top != nullptr && top->totalMinimumSize() == top->totalMaximumSize();
}

void BaseWindow::setVisible(bool visible) {
    if (visible && !m_shownOnce && !isVisible()) {
        ensurePolished();
        ScreenFit::WidenForTitle(*this);
        if (layout() != nullptr) {
            layout()->activate();
        }
        // A window that cannot grow offers no maximise button.
        if (HasFixedSize()) {
            setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) &
                           ~Qt::WindowMaximizeButtonHint);
        }
    }
    QDialog::setVisible(visible);
}

bool BaseWindow::hasDefaultButton() const {
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [](const QPushButton* button) {
        return button->isDefault() && button->isVisible();
    });
}

void BaseWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (modifiers == Qt::NoModifier) {
            if (hasDefaultButton()) {
                QDialog::keyPressEvent(event);  // the default button takes Enter
                return;
            }
            auto* button = qobject_cast<QAbstractButton*>(focusWidget());
            if (button != nullptr && button->isEnabled()) {
                event->accept();
                button->click();
                return;
            }
            event->accept();
            focusNextChild();
            return;
        }
        // Ctrl+Enter reaches here only while actOk is disabled: nothing happens.
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        event->accept();  // only actCancel closes a window by Esc
        return;
    }
    QDialog::keyPressEvent(event);
}

void BaseWindow::done(int result) {
    CloseAction action = CloseAction::Free;
    if (!ErrorGuard::Run([this, &action] { FormClose(action); })) {
        return;
    }
    if (action == CloseAction::None) {
        return;
    }
    m_closeAction = action;
    if (action == CloseAction::Hide && testAttribute(Qt::WA_DeleteOnClose)) {
        // Hidden, not freed: keep the window for a later show.
        setAttribute(Qt::WA_DeleteOnClose, false);
        QDialog::done(result);
        setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    QDialog::done(result);
}

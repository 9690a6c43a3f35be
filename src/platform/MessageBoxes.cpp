/*
 * Turns a box request into a yes-or-no answer, either through an installed handler or through a
 * modal Qt box. The handler is looked up on each call, so setting or clearing it takes effect from
 * the next box on.
 */
#include "platform/MessageBoxes.h"

#include "platform/ScreenFit.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace {
// A function-local static is built at its first use, so setting a handler does not depend on the
// order in which other static objects are initialised.
MessageBoxes::Handler& handlerSlot() {
    static MessageBoxes::Handler handler;
    return handler;
}

// A Yes/No question that neither Esc nor the close button can dismiss.
class YesNoBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->ignore();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // clickedButton() stays null until a button is pressed, so only a close that no button
        // caused is refused.
        if (clickedButton() == nullptr) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QMessageBox::Icon toQtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Critical:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

bool MessageBoxes::Show(const BoxRequest& request) {
    if (handlerSlot()) {
        return handlerSlot()(request);
    }
    return ShowReal(request);
}

void MessageBoxes::SetHandler(Handler handler) {
    handlerSlot() = std::move(handler);
}

bool MessageBoxes::ShowReal(const BoxRequest& request) {
    if (request.buttons == BoxButtons::YesNo) {
        YesNoBox box(toQtIcon(request.icon), request.title, request.text);
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        // Only the button that Enter chooses depends on the request; the result below is true for
        // Yes alone.
        box.setDefaultButton(request.defaultButton == BoxDefault::No ? no : yes);
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
        ScreenFit::WidenForTitle(box);
        box.exec();
        return box.clickedButton() == yes;
    }
    QMessageBox box(toQtIcon(request.icon), request.title, request.text);
    box.setStandardButtons(QMessageBox::Ok);
    QPushButton* openFolder = nullptr;
    if (request.buttons == BoxButtons::OkOpenFolder) {
        openFolder = box.addButton(QStringLiteral("Abrir pasta"), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Ok);
    }
    ScreenFit::WidenForTitle(box);
    box.exec();
    // With a plain Ok box openFolder is null and the answer is true however the box was closed.
    // With the folder button present, Ok or Esc gives false and only that button gives true.
    return openFolder == nullptr || box.clickedButton() == openFolder;
}

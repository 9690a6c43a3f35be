#include "platform/MessageBoxes.h"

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

// Room for the whole title as the window manager draws it (bold, after the application's
// name is appended, with the buttons of the title bar beside it), so it is never cut.
constexpr int kTitleBarButtons = 110;
constexpr int kWidestBox = 640;

int titleWidth(const QMessageBox& box) {
    QString shown = box.windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && shown != application) {
        shown += QStringLiteral(" — ") + application;
    }
    QFont bold = box.font();
    bold.setBold(true);
    return std::min(QFontMetrics(bold).horizontalAdvance(shown) + kTitleBarButtons, kWidestBox);
}

void widenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    grid->addItem(new QSpacerItem(titleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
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
        box.setDefaultButton(request.defaultButton == BoxDefault::No ? no : yes);
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
        widenForTitle(box);
        box.exec();
        return box.clickedButton() == yes;
    }
    QMessageBox box(toQtIcon(request.icon), request.title, request.text);
    box.setStandardButtons(QMessageBox::Ok);
    widenForTitle(box);
    box.exec();
    return true;
}

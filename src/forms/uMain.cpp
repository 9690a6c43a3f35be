#include "forms/uMain.h"

#include "app/TErrorGuard.h"

TMain::TMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(TErrorGuard::ApplicationTitle());
}

#include "app/TApplication.h"

#include "app/TErrorGuard.h"
#include "platform/QtPortuguese.h"

#include <QLocale>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("leitor-ensaios"));
    setApplicationDisplayName(TErrorGuard::ApplicationTitle());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TErrorGuard::ShowError(TErrorGuard::CurrentExceptionMessage());
        return false;
    }
}

void TApplication::InstallTranslations() {
    QtPortuguese::Install();
}

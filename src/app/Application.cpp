/*
 * Sets the program's identity, locale and icon while the application object is built, and turns an
 * exception that escapes an event handler into an error box.
 */
#include "app/Application.h"

#include "app/ErrorGuard.h"
#include "platform/QtPortuguese.h"

#include <QIcon>
#include <QLocale>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("leitor-ensaios"));
    setApplicationDisplayName(ErrorGuard::ApplicationTitle());
    // Affects QLocale objects default-constructed from here on, so it has to come before code that
    // formats with them.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The desktop entry's icon, also where no desktop entry names the window (./run).
    setWindowIcon(QIcon(QStringLiteral(":/leitor-ensaios.svg")));
    setDesktopFileName(QStringLiteral("leitor-ensaios"));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorGuard::ShowError(ErrorGuard::CurrentExceptionMessage());
        return false;
    }
}

void Application::InstallTranslations() {
    QtPortuguese::Install();
}

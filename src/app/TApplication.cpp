#include "app/TApplication.h"

#include "app/TErrorGuard.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& name : {QStringLiteral("qtbase_pt_BR"), QStringLiteral("qt_pt_BR")}) {
        auto* translator = new QTranslator(this);
        if (translator->load(name, path)) {
            installTranslator(translator);
        } else {
            delete translator;
        }
    }
}

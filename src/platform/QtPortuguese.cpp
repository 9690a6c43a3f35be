/*
 * Makes Brazilian Portuguese the default locale and installs whichever of the two Qt translation
 * catalogues can be loaded.
 */
#include "platform/QtPortuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void QtPortuguese::Install() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCoreApplication* app = QCoreApplication::instance();
    const QString path = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& name : {QStringLiteral("qtbase_pt_BR"), QStringLiteral("qt_pt_BR")}) {
        // The application is the parent because installTranslator() does not take ownership.
        auto* translator = new QTranslator(app);
        if (translator->load(name, path)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
}

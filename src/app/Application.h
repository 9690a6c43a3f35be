#pragma once

#include <QApplication>

// The application object. No exception may cross the event loop: whatever an event handler lets
// through is shown by the general error handling and the program goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Loads Qt's own Portuguese texts ("Sim", "Não", print dialogs).
    void InstallTranslations();
};

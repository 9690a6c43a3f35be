#pragma once

#include "forms/BaseWindow.h"

#include <QPointer>

class FleetWindow;
class QLabel;
class QMenuBar;
class QTimer;
class QToolBar;
class StatusBar;

// The main window: menu, tool bar, background picture and a status bar with the clock and the
// active client. Every function of the program opens from here as a modal window.
//
// Unlike the other windows it does not free itself on close: the program's entry point owns it
// for the whole run, and closing it ends the event loop.
class MainWindow : public BaseWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Chooses the active client from the local client table: none, the only one silently, or
    // the client list that insists on an activation.
    void ChooseActiveClient();
    // Panel 3 shows the active client's name, sized to the text + 30.
    void FormActivate();
    // Panel 1 shows the date and time.
    void Timer1Timer();
    // True once the active client was chosen after the first show.
    bool FirstShowDone() const { return m_firstShowDone; }

    QMenuBar* MainMenu1;
    QToolBar* ToolBar1;
    QLabel* imgBack;
    StatusBar* StatusBar1;
    QTimer* Timer1;
    bool NotYetActivated = true;

    QAction* actEquip;
    QAction* actFleet;
    QAction* actPolicy;
    QAction* actOpenFleetAtStart;  // checked: the fleet window opens at start
    QAction* actSync;
    QAction* actCli;
    QAction* actImport;
    QAction* actClearDB;
    QAction* actBackup;
    QAction* actRestore;
    QAction* actAbout;
    QAction* actHelp;
    QAction* actConn;
    QAction* actMail;
    QAction* actEscape;  // Esc: asks, then closes like actCancel

    // Opens the analyses manager on an equipment of a client, making the client the active one.
    static void OpenEquipment(int client, const QString& serial);

    // "dd/mm/yyyy hh:nn:ss", the clock of panel 1.
    static QString ClockText(const QDateTime& moment);

protected:
    void FormShow() override;
    void actCancelExecute() override;
    void actEscapeExecute();
    // After an import or an online update: opens the client list when no client is active or
    // the delivery added clients to the clientsBefore that were there.
    void ChooseClientAfterDelivery(int clientsBefore);
    void changeEvent(QEvent* event) override;

    void actRestoreExecute();
    void actEquipExecute();
    void actFleetExecute();
    void refreshFleetAfterDelivery();
    void actPolicyExecute();
    void actSyncExecute();
    void actImportExecute();
    void actConnExecute();
    void actMailExecute();
    void actCliExecute();
    void actAboutExecute();
    void actHelpExecute();
    void actClearDBExecute();
    void clearDatabase();

private:
    void createActions();
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void showDatabaseState(const QString& text);
    void loadBackground();
    void firstShow();

    bool m_firstShowScheduled = false;
    bool m_firstShowDone = false;
    // The fleet window, open beside the others; read again after each delivery.
    QPointer<FleetWindow> m_fleet;
};

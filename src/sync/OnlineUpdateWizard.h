#pragma once

#include "forms/BaseDialog.h"
#include "sync/DeliveryDigest.h"
#include "sync/DeliverySummary.h"
#include "sync/OnlineUpdateData.h"
#include "sync/ProcessingReporter.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class DigestList;
class QListWidget;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class OnlineUpdateProgressWindow;
class MaskEdit;

// The online update wizard: authenticates the client on the laboratory's server (code,
// C.N.P.J., password or a first password), then downloads and processes the new results while a
// progress window shows the tasks. Opened by the main window with the remote connection open;
// its destruction closes that connection.
class OnlineUpdateWizard : public BaseDialog, private ProcessingReporter {
    Q_OBJECT

public:
    explicit OnlineUpdateWizard(QWidget* parent = nullptr);
    ~OnlineUpdateWizard() override;

    OnlineUpdateData& Data() { return m_data; }
    bool EditsArmed() const { return m_editsArmed; }
    OnlineUpdateProgressWindow* ProgressWindow() const;
    // How long the progress window stays after the run, showing its end (milliseconds).
    int ProgressCloseDelay = 3000;

    QTabWidget* PageControl1;
    QWidget* tsLogin;
    QWidget* tsPassword;
    QWidget* tsUpdate;
    MaskEdit* edCnpj;
    QLineEdit* edCodigo;
    QLabel* Label5;
    QLineEdit* edPass;
    QLabel* Label6;
    QLineEdit* edPassConf;
    QPushButton* BitBtn3;
    QLabel* lbTask;
    QProgressBar* pgTask;
    QLabel* lbSummary;        // what the delivery brought, once the run ended
    QListWidget* lstSamples;  // what each sample brought, once the run ended
    DigestList* lstDigest;    // the delivery's digest, once the run ended
    QPushButton* btCancel;
    QAction* actNext;
    QAction* actSendPass;
    QAction* actHelp;

Q_SIGNALS:
    // A line of the digest asks for its equipment.
    void EquipmentRequested(int client, const QString& serial);

public:
    // Runs the handlers of the page now shown.
    void PageControl1Change();
    void AuthChange();
    void edPassChange();
    void actNextExecute();
    void actSendPassExecute();
    void actHelpExecute();
    // Shows the digest of the delivery on the last page (hidden when empty).
    void SetDigest(const DeliveryDigest& digest);

    // Starts a main task (with its remote log line) and a sub-task in the progress window.
    void AddTask(const QString& text);
    void AddSubTask(const QString& text);

protected:
    void FormShow() override;
    void FormClose(CloseAction& action) override;

private:
    QWidget* buildLoginPage();
    QWidget* buildPasswordPage();
    QWidget* buildUpdatePage();
    void showPage(QWidget* page);
    void prepareLoginPage();
    void preparePasswordPage();
    void prepareUpdatePage();
    void leaveLoginPage();
    void leavePasswordPage();
    int typedCode() const;
    void showPlainBox(const QString& text) const;
    void endProgressWindow();
    void showSummary();

    // The progress of the run.
    void TaskStarted(const QString& text) override;
    void SubTaskStarted(const QString& text) override;
    ProgressSink TaskProgress() override;
    void ResetTaskProgress() override;
    void TransfersDone() override;
    void PrepareProcessing(StagingProcessor& sync) override;
    void ShowErrors(const QStringList& errors) override;

    OnlineUpdateData m_data;
    DeliverySummary m_summary;
    DeliveryDigest m_digest;
    bool m_editsArmed = false;
    bool m_firstShown = false;
    bool m_running = false;
    QPointer<OnlineUpdateProgressWindow> m_progress;
    QTreeWidgetItem* m_taskNode = nullptr;
    QTreeWidgetItem* m_subTaskNode = nullptr;
};

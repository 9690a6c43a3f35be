#pragma once

#include "forms/BaseDialog.h"
#include "sync/TDeliveryDigest.h"
#include "sync/TDeliverySummary.h"
#include "sync/TSyncReporter.h"
#include "sync/uWebUpdtData.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class TDigestList;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class TIWebUpdtProgress;
class MaskEdit;

// The online update wizard: authenticates the client on the laboratory's server (code,
// C.N.P.J., password or a first password), then downloads and processes the new results while a
// progress window shows the tasks. Opened by the main window with the remote connection open;
// its destruction closes that connection.
class TIWebUpdt : public BaseDialog, private TSyncReporter {
    Q_OBJECT

public:
    explicit TIWebUpdt(QWidget* parent = nullptr);
    ~TIWebUpdt() override;

    TWebUpdtData& Data() { return m_data; }
    bool EditsArmed() const { return m_editsArmed; }
    TIWebUpdtProgress* ProgressWindow() const;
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
    QLabel* lbSummary;       // what the delivery brought, once the run ended
    TDigestList* lstDigest;  // the delivery's digest, once the run ended
    QPushButton* btCancel;
    QAction* actNext;
    QAction* actSendPass;
    QAction* actHelp;

    // Runs the handlers of the page now shown.
    void PageControl1Change();
    void AuthChange();
    void edPassChange();
    void actNextExecute();
    void actSendPassExecute();
    void actHelpExecute();
    // Shows the digest of the delivery on the last page (hidden when empty).
    void SetDigest(const TDeliveryDigest& digest);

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
    TProgressSink TaskProgress() override;
    void ResetTaskProgress() override;
    void TransfersDone() override;
    void PrepareProcessing(TSync& sync) override;
    void ShowErrors(const QStringList& errors) override;

    TWebUpdtData m_data;
    TDeliverySummary m_summary;
    TDeliveryDigest m_digest;
    bool m_editsArmed = false;
    bool m_firstShown = false;
    bool m_running = false;
    QPointer<TIWebUpdtProgress> m_progress;
    QTreeWidgetItem* m_taskNode = nullptr;
    QTreeWidgetItem* m_subTaskNode = nullptr;
};

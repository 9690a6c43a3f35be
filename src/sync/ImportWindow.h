#pragma once

#include "forms/BaseDialog.h"

#include <QElapsedTimer>

class QGroupBox;
class QLabel;
class DigestList;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class FilenameEdit;
class FileImport;

// The import window: executes a laboratory file of SQL lines into the staging tables and runs
// the staging processing (FileImport does the work; the window shows its progress, its log and
// the summary). The window stays open after an import.
class ImportWindow : public BaseDialog {
    Q_OBJECT

public:
    explicit ImportWindow(QWidget* parent = nullptr);
    ~ImportWindow() override;

    // Counters of the last import.
    int LineCount() const { return m_lineCount; }
    int ProcessedCount() const { return m_processedCount; }
    bool Running() const { return m_running; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QGroupBox* GroupBox1;
    FilenameEdit* FilenameEdit1;
    QGroupBox* GroupBox2;
    QProgressBar* ProgressBar1;
    QGroupBox* GroupBox3;
    QLabel* Label3;
    QGroupBox* GroupBox4;  // the delivery's digest, after an import
    DigestList* lstDigest;
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;
    QAction* actimport;
    QAction* actStop;  // stops the running import
    QPushButton* btCancel;
    QPushButton* btStop;
    QAction* actHelp;

Q_SIGNALS:
    // A line of the digest asks for its equipment.
    void EquipmentRequested(int client, const QString& serial);

protected:
    void FilenameEdit1Change();
    void Memo1Change();
    void actimportExecute();
    void actStopExecute();
    void actHelpExecute();
    void SyncStepChanged(const QString& text);
    void FormClose(CloseAction& action) override;

private:
    void setCommandsEnabled(bool enabled);
    void runImport(FileImport& import);
    void showEnd(const FileImport& import, const QString& failure);
    int logLineCount() const;
    void showProgress(int position, int maximum);
    bool displayDue();
    void showPendingProgress();

    int m_lineCount = 0;
    int m_processedCount = 0;
    bool m_running = false;
    FileImport* m_runningImport = nullptr;
    // What the import reported last; shown at most about 20 times a second.
    int m_position = 0;
    int m_maximum = 1;
    QString m_stepText;
    QElapsedTimer m_sinceShown;
};

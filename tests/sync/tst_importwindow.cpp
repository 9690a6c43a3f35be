/*
 * Drives the import window through its own widgets and actions, on a new program directory and
 * data module for every test. The import tests write a file of SQL lines or damaged bytes, put its
 * name in the file-name edit, trigger the import action and then read the window, the recorded
 * message boxes and the local tables. The import runs to its end inside the trigger call, so
 * results can be checked as soon as runImport returns, and whatever must happen during a run hangs
 * on a signal of the log or the progress bar. Other tests cover the design texts and the two ways
 * of showing help.
 */
#include <QTemporaryDir>
#include <QTimer>
#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "forms/MainWindow.h"
#include "platform/Field.h"
#include "platform/FilenameEdit.h"
#include "platform/Help.h"
#include "platform/HelpWindow.h"
#include "platform/Query.h"
#include "platform/StopSignals.h"
#include "support/LabFile.h"
#include "support/TestSupport.h"
#include "sync/DeliveryDigest.h"
#include "sync/DigestList.h"
#include "sync/ImportWindow.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>

namespace {
// Builds the exact text of the closing message box. The rejected line appears only above zero:
// summary(3, 3, 1) ends in "Linhas processadas: 3" and then "Linhas rejeitadas: 1", while
// summary(2, 2) stops after the processed count.
QString summary(int lines, int processed, int rejected = 0, bool completed = true) {
    return (completed ? QStringLiteral("Processamento concluído.")
                      : QStringLiteral("Processamento não concluído.")) +
           QStringLiteral("\r\nTotal de linhas: %1.\r\nLinhas processadas: %2")
               .arg(lines)
               .arg(processed) +
           (rejected > 0 ? QStringLiteral("\r\nLinhas rejeitadas: %1").arg(rejected) : QString());
}
}  // namespace

using QnTest::LabFile;

// Tests share no state through the members, since init and cleanup replace both around each one. A
// slot ending in _data supplies the rows for the slot of the same name without that ending.
class TestImportWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void designTexts();
    void importNeedsAFileName();
    void digestAfterTheImport();
    void damagedFileAfterADeliveryProcessesNothingAgain();
    void import_data();
    void import();
    void missingFile();
    void processingFailureReenablesTheCommands();
    void helpOpensContext241();
    void helpWindowOpensAtTheSection();
    void logShowsTheLastImportOnly();
    void progressAdvancesThroughALongFile();
    void stopSignalEndsTheImportBetweenLines();
    void cancelStopsTheImportBetweenLinesAndSaysWhatWasKept();

private:
    QString writeFile(const QByteArray& content);
    void runImport(const QString& fileName);

    // Holds the directory the window and its database work in, so it has to outlive m_window.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // A QPointer turns null when the window is destroyed, so the delete in cleanup does no harm if
    // the window has already gone.
    QPointer<ImportWindow> m_window;
};

void TestImportWindow::initTestCase() {
    QnTest::InitEngine();
}

void TestImportWindow::init() {
    m_dir = std::make_unique<QnTest::ProgramDir>();
    // A failure leaves init at once, so no window is built without its data module.
    QVERIFY(m_dir->createDataModule());
    m_window = new ImportWindow;
    // The handler is connected as a plain function with no receiver object, so a digest row can
    // open the equipment manager without a main window instance.
    connect(m_window, &ImportWindow::EquipmentRequested, &MainWindow::OpenEquipment);
    m_window->show();
}

void TestImportWindow::cleanup() {
    // The window goes before the directory, because it may still use the files and the database
    // there.
    delete m_window;
    // helpOpensContext241 installs an opener that refers to one of its local variables. Left in
    // place, it would write to a variable that no longer exists when a later test asks for help.
    Help::SetOpener({});
    m_dir.reset();
}

// Writes the content under one fixed name, so a second call in the same test replaces the first
// file. The local QFile closes on return, which puts the bytes on disk before the caller imports
// them.
QString TestImportWindow::writeFile(const QByteArray& content) {
    const QString name = m_dir->file(QStringLiteral("import.txt"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        // An empty name keeps the import action disabled, so a file that could not be written
        // shows up as a failed check in runImport.
        return QString();
    }
    file.write(content);
    return name;
}

// Imports a file the way a user does, through the edit and the action. The trigger returns after
// the import has ended, which is why callers need no waiting.
void TestImportWindow::runImport(const QString& fileName) {
    m_window->FilenameEdit1->setText(fileName);
    // The text alone enables the action, so this holds for the name of a missing file too.
    QVERIFY(m_window->actimport->isEnabled());
    m_window->actimport->trigger();
}

void TestImportWindow::designTexts() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Atualização"));
    QCOMPARE(m_window->Label1->text(), QStringLiteral("Importação de Análises"));
    QCOMPARE(m_window->Label2->text(),
             QStringLiteral("Importa de ensaios registrados em arquivos texto."));
    QCOMPARE(m_window->PageControl1->tabText(0), QStringLiteral("Progresso da Importação"));
    QCOMPARE(m_window->PageControl1->tabText(1), QStringLiteral("Log"));
    QCOMPARE(m_window->PageControl1->currentIndex(), 0);
    // The spaces at both ends belong to the title.
    QCOMPARE(m_window->GroupBox3->title(), QStringLiteral(" Executando Processo "));
    // The file-name edit is a masked edit: it gets the flat look and its flat button.
    QVERIFY(m_window->FilenameEdit1->IsFlat());
    QVERIFY(m_window->FilenameEdit1->ButtonFlat());
}

void TestImportWindow::importNeedsAFileName() {
    QVERIFY(!m_window->actimport->isEnabled());
    // No file named "x" is needed: the action follows the text of the edit, and a missing file is
    // reported only when the import runs.
    m_window->FilenameEdit1->setText(QStringLiteral("x"));
    QVERIFY(m_window->actimport->isEnabled());
    m_window->FilenameEdit1->clear();
    QVERIFY(!m_window->actimport->isEnabled());
}

// After an import the window lists what changed; a double-click opens the manager there.
void TestImportWindow::digestAfterTheImport() {
    // Holds the delivery file and removes it at the end of the test, so it must last until the
    // import is over.
    QTemporaryDir files;
    LabFile::Sample sample;
    sample.number = 7001;
    sample.serial = QStringLiteral("TP7001");
    sample.client = 101;
    // Only the sample, the report number and the criticality are set. The gas values stay at the
    // defaults of LabFile::Gases, and the disagreement expected below rests on them.
    LabFile::Gases arcing;
    arcing.sample = 7001;
    arcing.report = QStringLiteral("CR-70/2021");
    arcing.criticality = 4;
    // Has to stand before the import starts, because the summary box comes up inside runImport.
    QnTest::BoxRecorder boxes;
    runImport(LabFile()
                  .client(101, QStringLiteral("Companhia Energética do Vale do Paraíba"),
                          QStringLiteral("12.345.678/0001-99"))
                  .sample(sample)
                  .chromatography(arcing)
                  .write(files));
    // isHidden looks at the group's own state, so the result does not depend on which tab page is
    // in front.
    QVERIFY(!m_window->GroupBox4->isHidden());
    // The list takes what a taller window gains.
    const int listHeight = m_window->lstDigest->height();
    // Of the 200 added pixels the list must gain at least 180, which leaves 20 for the rest of the
    // layout: a list of 100 has to reach 280. The check retries because the layout may settle only
    // when events are handled.
    m_window->resize(m_window->width(), m_window->height() + 200);
    QTRY_VERIFY2(
        m_window->lstDigest->height() >= listHeight + 180,
        qPrintable(QStringLiteral("%1 -> %2").arg(listHeight).arg(m_window->lstDigest->height())));
    // The gases lie below their typical values: no method names a fault, so the laboratory's
    // Acomp. 3 and the IEEE guide's status 1 disagree.
    QCOMPARE(m_window->lstDigest->count(), 3);
    // One report on one sample gives three lines, in a fixed order: new results, equipment that
    // got worse, new disagreements.
    QCOMPARE(m_window->lstDigest->item(0)->text(),
             QStringLiteral("Novos resultados: TP7001: CR-70/2021"));
    QCOMPARE(m_window->lstDigest->item(1)->text(),
             QStringLiteral("Pioraram: TP7001: Normal → Crítico (Cromatografia: Acomp. 3)"));
    QCOMPARE(
        m_window->lstDigest->item(2)->text(),
        QStringLiteral("Discordâncias novas: TP7001: CR-70/2021 (laboratório Acomp. 3, IEEE 1)"));
    QString shown;
    // Queued before the call below, this runs from the event loop while the manager is open, reads
    // the serial it stands on and closes it. If no manager opened, shown stays empty and the
    // comparison fails without touching a null pointer.
    QTimer::singleShot(0, [&shown] {
        if (CEquip != nullptr) {
            shown = CEquip->IBrwSrc->FieldByName(QStringLiteral("AAA_SERIE"))->AsString();
            CEquip->close();
        }
    });
    // Row 1 is the "Pioraram" line. The call has to come back with the manager already closed, as
    // shown is compared right after it.
    m_window->lstDigest->OpenEquipment(1);
    QCOMPARE(shown, QStringLiteral("TP7001"));
    // Opening the equipment also leaves its client, 101, as the current one.
    QCOMPARE(services->Info.Code(), 101);
}

// The window's connection lives on from one delivery to the next; the rows a delivery staged do
// not: a damaged file imported after a good one stores nothing and changes nothing.
void TestImportWindow::damagedFileAfterADeliveryProcessesNothingAgain() {
    QTemporaryDir files;
    LabFile::Sample sample =
        LabFile::SampleOf(24005, QStringLiteral("RG-7781"), 101, QStringLiteral("2026-03-15"),
                          QStringLiteral("Cromatografia"));
    QnTest::BoxRecorder boxes;
    runImport(LabFile()
                  .client(101, QStringLiteral("Companhia Energética do Vale do Paraíba"),
                          QStringLiteral("12.345.678/0001-99"))
                  .sample(sample)
                  .chromatography(LabFile::ArcingGases(24005, QStringLiteral("CR-9/2026"),
                                                       QStringLiteral("2026-03-17")))
                  .write(files));
    QCOMPARE(m_window->lstDigest->item(0)->text(),
             QStringLiteral("Novos resultados: RG-7781: CR-9/2026"));
    // The marker 999 differs from what the delivery stored, so processing those rows a second time
    // would show as a changed value.
    services->RunSql(0, QStringLiteral("update aan set aan_metano = 999"), true);
    QByteArray damaged(3000, '\0');
    QRandomGenerator random(33);
    // The fill works in 32-bit units, so 3000 bytes take 750 numbers. The fixed seed gives the
    // same damaged file on every run.
    random.fillRange(reinterpret_cast<quint32*>(damaged.data()), damaged.size() / 4);
    const QString damagedFile = writeFile(damaged);
    // The second round shows that the first damaged import left nothing behind to be processed
    // either.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Emptied so that the first recorded text belongs to this attempt.
        boxes.boxes.clear();
        runImport(damagedFile);
        QCOMPARE(m_window->lstDigest->count(), 1);
        // With nothing stored the digest is not empty: it holds the one line that says so.
        QCOMPARE(m_window->lstDigest->item(0)->text(), DeliveryDigest::NothingNew);
        auto methane = services->RunSql(0, QStringLiteral("select aan_metano from aan"), false);
        QCOMPARE(methane->Fields().at(0)->AsFloat(), 999.0);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("Linhas rejeitadas: ")),
                 qPrintable(boxes.texts().first()));
    }
}

// Each row gives the file's bytes, the number of lines, how many are rejected and the first client
// name expected afterwards. An empty client means the table is not looked at.
void TestImportWindow::import_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("client");
    // An empty file has no lines, yet the import counts as completed and shows its summary with
    // zeros.
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << QString();
    QTest::newRow("every line fails")
        << QByteArray(
               "insert into nowhere values (1)\r\nbogus statement\r\n"
               "insert into tbclientes (codigo) values ('not a number')\r\n")
        << 3 << 3 << QString();
    // The byte E3 is "ã" in the Latin code pages and is not valid UTF-8 here, so the row also
    // shows how the file's text is decoded. Two line breaks end two lines, and the last one opens
    // no third.
    QTest::newRow("good lines, final line break makes no extra line")
        << QByteArray(
               "delete from tbclientes;\ninsert into tbclientes (codigo, empresa, cnpj) "
               "values (15, 'Usina S\xe3o Jo\xe3o', '12.345.678/0001-99');\n")
        << 2 << 0 << QStringLiteral("Usina São João");
    // CR alone ends the first line and CR/LF the second, and the third has no break: 3 lines, 1 of
    // them rejected. The good lines around "bad" are still stored.
    QTest::newRow("mixed, line breaks of every kind")
        << QByteArray(
               "insert into tbclientes (codigo, empresa) values (16, 'A');\rbad\r\n"
               "insert into tbclientes (codigo, empresa) values (17, 'B');")
        << 3 << 1 << QStringLiteral("A");
}

void TestImportWindow::import() {
    QFETCH(QByteArray, content);
    QFETCH(int, lines);
    QFETCH(int, errors);
    QFETCH(QString, client);
    QnTest::BoxRecorder boxes;
    runImport(writeFile(content));
    QCOMPARE(m_window->LineCount(), lines);
    // Rejected lines count as processed too, so a file where every line fails still reaches 3 of
    // 3.
    QCOMPARE(m_window->ProcessedCount(), lines);
    QCOMPARE(boxes.texts(), QStringList({summary(lines, lines, errors)}));
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Informação"));
    const QString log = m_window->Memo1->toPlainText();
    QCOMPARE(log.count(QStringLiteral("ERRO: ")), errors);
    // The caption is compared with the number of text lines in the log. Splitting an empty text
    // gives one piece, so the empty log needs its own 0.
    const int logLines = log.isEmpty() ? 0 : log.split(QLatin1Char('\n')).size();
    QCOMPARE(
        m_window->PageControl1->tabText(1),
        errors == 0 ? QStringLiteral("Log") : QStringLiteral("Log - Mensagens: %1").arg(logLines));
    // The bar goes back to 0 at the end and does not stay full.
    QCOMPARE(m_window->ProgressBar1->value(), 0);
    // The pane of the running step shows the end, and the window is closed with "Fechar".
    QCOMPARE(m_window->Label3->text(), QStringLiteral("Processamento concluído."));
    QCOMPARE(m_window->btCancel->text(), QStringLiteral("Fechar"));
    QVERIFY(m_window->actimport->isEnabled());
    QVERIFY(m_window->FilenameEdit1->isEnabled());
    QVERIFY(m_window->isVisible());
    if (!client.isEmpty()) {
        // Only the first row is read, which is why the mixed file expects "A" although "B" is
        // stored as well.
        auto clients = services->RunSql(0, QStringLiteral("select aae_razao from aae"), false);
        QCOMPARE(clients->Fields().at(0)->AsString(), client);
    }
}

void TestImportWindow::missingFile() {
    QnTest::BoxRecorder boxes;
    runImport(m_dir->file(QStringLiteral("nao-existe.txt")));
    // The reason comes in a box of its own, without an icon, followed by the summary with zero
    // counts and "não concluído".
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes.at(0).text,
             QStringLiteral("Não foi possível importar arquivo. Arquivo não encontrado: ") +
                 m_dir->file(QStringLiteral("nao-existe.txt")));
    QCOMPARE(boxes.boxes.at(0).icon, BoxIcon::None);
    QCOMPARE(boxes.boxes.at(1).text, summary(0, 0, 0, false));
    QVERIFY(m_window->actimport->isEnabled());
    QVERIFY(m_window->FilenameEdit1->isEnabled());
}

void TestImportWindow::processingFailureReenablesTheCommands() {
    // A first import logs one failed line.
    QnTest::BoxRecorder boxes;
    // Leaves an entry in the log that must be gone after the next import.
    runImport(writeFile("bad line\n"));
    QCOMPARE(m_window->Memo1->toPlainText().count(QStringLiteral("ERRO: ")), 1);
    // Without the technicians' table the processing fails after the lines ran.
    services->RunSql(0, QStringLiteral("drop table aat"), true);
    // Drops the box of the first import, so the count of one below is for the failing run alone.
    boxes.boxes.clear();
    runImport(writeFile("insert into tbclientes (codigo, empresa) values (20, 'C');\nbad\n"));
    // One box tells how it ended and why; the log keeps the reason; the pane shows the end.
    QCOMPARE(boxes.boxes.size(), 1);
    // Both lines ran and one was rejected, hence 2, 2 and 1, but the run is not completed. Only
    // the beginning is compared, as the reason that follows is not fixed.
    QVERIFY2(boxes.boxes.at(0).text.startsWith(summary(2, 2, 1, false) +
                                               QStringLiteral("\r\n\r\nO processamento parou: ")),
             qPrintable(boxes.boxes.at(0).text));
    QCOMPARE(boxes.boxes.at(0).icon, BoxIcon::Critical);
    QCOMPARE(m_window->Label3->text(), QStringLiteral("Processamento não concluído."));
    QCOMPARE(m_window->btCancel->text(), QStringLiteral("Fechar"));
    QVERIFY(m_window->actimport->isEnabled());
    QVERIFY(m_window->actCancel->isEnabled());
    QVERIFY(m_window->FilenameEdit1->isEnabled());
    // The running state must be cleared on the failure path as well, or the window would still
    // count as busy.
    QVERIFY(!m_window->Running());
    // The log holds the entries of the last import only (its rejected line and why the
    // processing stopped); the caption counts them.
    QCOMPARE(m_window->Memo1->toPlainText().count(QStringLiteral("ERRO: ")), 2);
    QVERIFY(
        m_window->Memo1->toPlainText().contains(QStringLiteral("ERRO: O processamento parou: ")));
    QVERIFY(m_window->PageControl1->tabText(1).startsWith(QStringLiteral("Log - Mensagens: ")));
    // The lines that ran are not left staged for a later delivery.
    QCOMPARE(
        services
            ->RunSql(0, QStringLiteral("select count(*) from tbclientes where codigo = 20"), false)
            ->Fields()
            .at(0)
            ->AsInteger(),
        0);
}

void TestImportWindow::helpOpensContext241() {
    // QFile::copy creates no directories, so the target has to exist first.
    QDir(m_dir->path()).mkpath(QStringLiteral("help"));
    QFile::copy(QStringLiteral(QN_SOURCE_DIR "/help/index.html"), m_dir->file("help/index.html"));
    QUrl opened;
    // Takes the address in place of a web browser and returns true, so the test can look at it and
    // nothing is opened.
    Help::SetOpener([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
    m_window->actHelp->trigger();
    QCOMPARE(opened.fragment(), QStringLiteral("ctx-241"));
    QCOMPARE(opened.toLocalFile(), m_dir->file("help/index.html"));
    // The help file has a topic for every context number the windows use.
    QFile help(m_dir->file("help/index.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray html = help.readAll();
    // Each number must appear as an id in the shipped page, or F1 in that window would lead to no
    // section.
    for (int context : {100, 120, 140, 160, 221, 241}) {
        QVERIFY2(html.contains(QStringLiteral("id=\"ctx-%1\"").arg(context).toLatin1()),
                 qPrintable(QString::number(context)));
    }
}

// Without a web browser: the program's own help window, at the window's section, with back,
// forward and the contents.
void TestImportWindow::helpWindowOpensAtTheSection() {
    QDir(m_dir->path()).mkpath(QStringLiteral("help"));
    QFile help(m_dir->file(QStringLiteral("help/index.html")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    // A small page of its own keeps the scroll checks independent of the real help text.
    QByteArray html =
        "<html><head><title>Ajuda de teste</title></head><body>"
        "<h1 id=\"conteudo\">Conteúdo</h1>";
    for (const int context : {100, 241}) {
        html += "<h2 id=\"ctx-" + QByteArray::number(context) + "\">Tópico " +
                QByteArray::number(context) + "</h2>";
        // Eighty paragraphs after each heading make the page far taller than the view. Section 100
        // then lies below the top and section 241 well below that, so the three scroll positions
        // can be told apart.
        html += QByteArray("<p>Texto do tópico.</p>").repeated(80);
    }
    help.write(html + "</body></html>");
    help.close();

    // The key press reaches the help shortcut only in an active window, so the test waits for
    // activation first.
    QApplication::setActiveWindow(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(m_window, Qt::Key_F1);
    HelpWindow* window = HelpWindow::Instance();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Browser->source().fragment(), QStringLiteral("ctx-241"));
    QCOMPARE(window->Browser->source().toLocalFile(), m_dir->file("help/index.html"));
    QScrollBar* scroll = window->Browser->verticalScrollBar();
    // Kept to check that going back restores the place on the page and not just the address.
    const int at241 = scroll->value();
    QVERIFY(at241 > 0);

    Help::ShowContext(100);
    QCOMPARE(HelpWindow::Instance(), window);  // one window serves every request
    // Section 100 comes before 241 on the page, so its position lies strictly between the top and
    // at241.
    QVERIFY(scroll->value() > 0 && scroll->value() < at241);
    QVERIFY(window->btBack->isEnabled());
    window->btBack->click();
    QCOMPARE(window->Browser->source().fragment(), QStringLiteral("ctx-241"));
    QCOMPARE(scroll->value(), at241);
    QVERIFY(window->btForward->isEnabled());
    // The contents heading is the first thing on the page, so the scroll position returns to 0.
    window->btContents->click();
    QCOMPARE(scroll->value(), 0);
    window->close();
}

// Each import starts with an empty log: a clean import after one with errors shows "Log".
void TestImportWindow::logShowsTheLastImportOnly() {
    QnTest::BoxRecorder boxes;
    runImport(writeFile("bad line\nanother bad line\n"));
    QCOMPARE(m_window->PageControl1->tabText(1), QStringLiteral("Log - Mensagens: 2"));
    // A single good statement logs nothing, so text in the memo could only come from the first
    // file.
    runImport(writeFile("insert into tbclientes (codigo, empresa) values (20, 'C');\n"));
    QCOMPARE(m_window->Memo1->toPlainText(), QString());
    QCOMPARE(m_window->PageControl1->tabText(1), QStringLiteral("Log"));
}

// The bar moves during a long file, through the lines and then through the samples.
void TestImportWindow::progressAdvancesThroughALongFile() {
    const QString file = m_dir->file(QStringLiteral("longo.sql"));
    // Writes 3000 samples and returns the number of lines, which is what ProcessedCount has to
    // reach.
    const int lines = QnTest::WriteLaboratoryFile(file, 3000);
    QVERIFY(lines > 0);
    QList<QPair<int, int>> shown;  // (position, maximum) as the bar showed them
    // The maximum is stored with each value because it changes between the two phases, and a
    // position means nothing without it.
    connect(m_window->ProgressBar1, &QProgressBar::valueChanged, this,
            [&](int value) { shown << qMakePair(value, m_window->ProgressBar1->maximum()); });
    QnTest::BoxRecorder boxes;
    runImport(file);
    QCOMPARE(m_window->ProcessedCount(), lines);
    // True if the bar stood strictly inside the range: (1500, 3000) counts, while (0, 3000) and
    // (3000, 3000) do not, as those show only the start or the end.
    auto showedPartOf = [&](int maximum) {
        return std::any_of(shown.begin(), shown.end(), [maximum](const QPair<int, int>& step) {
            return step.second == maximum && step.first > 0 && step.first < maximum;
        });
    };
    // 3000 is the number of samples, so this maximum picks out the sample phase.
    QVERIFY2(showedPartOf(3000), "the bar did not move while the samples were processed");
    QCOMPARE(m_window->ProgressBar1->value(), 0);
}

// A stop signal during the lines: the import stops between two lines, commits nothing half,
// and the window shows no summary (the program is ending).
void TestImportWindow::stopSignalEndsTheImportBetweenLines() {
    const QString file = m_dir->file(QStringLiteral("longo.sql"));
    const int lines = QnTest::WriteLaboratoryFile(file, 2000, true);
    // Has to exist before the signal is raised, since SIGINT by default would end the test
    // program.
    StopSignals stopSignals;
    QSignalSpy stopping(&stopSignals, &StopSignals::Stopping);
    QnTest::BoxRecorder boxes;
    // The rejected ninth line is logged as it runs: the signal arrives in the middle of the lines.
    connect(m_window->Memo1, &QPlainTextEdit::textChanged, this, [this] {
        // The log's text can also change when it is cleared at the start, so the signal waits for
        // a real entry.
        if (m_window->Memo1->toPlainText().contains(QStringLiteral("ERRO: "))) {
            std::raise(SIGINT);
        }
    });
    runImport(file);
    // The notice may need the event loop to arrive, so the check retries for a while.
    QTRY_COMPARE(stopping.count(), 1);
    // The request is held for the whole process. Left set, it could stop the imports of the tests
    // that follow.
    StopSignals::Clear();
    QCOMPARE(stopping.first().first().toInt(), SIGINT);
    QVERIFY(m_window->ProcessedCount() < lines);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!m_window->Running());
    auto samples = services->RunSql(0, QStringLiteral("select count(*) from aac"), false);
    // Neither the final table nor the staging table keeps a row, although some lines had already
    // run when the signal came.
    QCOMPARE(samples->Fields().at(0)->AsInteger(), 0);
    auto staged =
        services->RunSql(0, QStringLiteral("select count(*) from tb_entrada_amostra"), false);
    QCOMPARE(staged->Fields().at(0)->AsInteger(), 0);
}

// "Cancelar" during the lines stops the import as a stop signal does, and the summary says where
// it stopped and that nothing was kept.
void TestImportWindow::cancelStopsTheImportBetweenLinesAndSaysWhatWasKept() {
    const QString file = m_dir->file(QStringLiteral("longo.sql"));
    const int lines = QnTest::WriteLaboratoryFile(file, 2000, true);
    QnTest::BoxRecorder boxes;
    QVERIFY(m_window->btStop->isHidden());
    bool stopOfferedWhileRunning = false;
    bool closeHiddenWhileRunning = false;
    // Cancels from inside the run, at the first log entry. The button states are read before the
    // trigger, as stopping may change them, and the flag keeps later log changes from reading them
    // or cancelling again.
    connect(m_window->Memo1, &QPlainTextEdit::textChanged, this, [&] {
        if (!stopOfferedWhileRunning &&
            m_window->Memo1->toPlainText().contains(QStringLiteral("ERRO: "))) {
            stopOfferedWhileRunning =
                !m_window->btStop->isHidden() && m_window->actStop->isEnabled();
            closeHiddenWhileRunning = m_window->btCancel->isHidden();
            m_window->actStop->trigger();
        }
    });
    runImport(file);
    QVERIFY(stopOfferedWhileRunning);
    QVERIFY(closeHiddenWhileRunning);
    QVERIFY(m_window->ProcessedCount() < lines);
    QCOMPARE(boxes.texts().size(), 1);
    const QString summary = boxes.texts().first();
    // The line number in the text depends on where the stop took hold, so only the parts around it
    // are compared.
    QVERIFY2(summary.contains(QStringLiteral("Importação cancelada na linha ")) &&
                 summary.contains(QStringLiteral("as linhas não confirmadas foram desfeitas e "
                                                 "nenhuma amostra foi processada.")) &&
                 summary.contains(QStringLiteral("Processamento não concluído.")),
             qPrintable(summary));
    QVERIFY(!m_window->Running());
    // The buttons swap back: stop is offered only during a run, and close only outside one.
    QVERIFY(m_window->btStop->isHidden());
    QVERIFY(!m_window->btCancel->isHidden());
    auto samples = services->RunSql(0, QStringLiteral("select count(*) from aac"), false);
    QCOMPARE(samples->Fields().at(0)->AsInteger(), 0);
    auto staged =
        services->RunSql(0, QStringLiteral("select count(*) from tb_entrada_amostra"), false);
    QCOMPARE(staged->Fields().at(0)->AsInteger(), 0);
}

// The test class is declared in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"

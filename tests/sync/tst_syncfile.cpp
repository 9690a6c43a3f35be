/*
 * Drives the import window through its own widgets and checks what a user would see: message
 * boxes, the log and its tab caption, the state of the commands, and the rows left in the
 * database. Each test gets a fresh program directory, data module and window from init(), and
 * cleanup() takes them down in reverse order. The import tests write a text file into that
 * directory, put its name in the file-name edit and trigger the action. They read the results
 * right after trigger() returns, so they depend on the import finishing inside that call.
 */
#include "app/uAPI.h"
#include "platform/TField.h"
#include "platform/TFilenameEdit.h"
#include "platform/THelp.h"
#include "platform/TQuery.h"
#include "support/TestSupport.h"
#include "sync/uSyncFile.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {
// Compared as a whole, so accents and CR LF breaks count too. A line that fails still counts as
// processed: three bad lines are expected to give 3 and 3.
QString summary(int lines, int processed) {
    return QStringLiteral(
               "Processamento concluído.\r\nTotal de linhas: %1.\r\nLinhas processadas: %2")
        .arg(lines)
        .arg(processed);
}
}  // namespace

class TestSyncFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void designTexts();
    void importNeedsAFileName();
    void import_data();
    void import();
    void missingFile();
    void processingFailureReenablesTheCommands();
    void helpOpensContext241();

private:
    QString writeFile(const QByteArray& content);
    void runImport(const QString& fileName);

    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // Turns null if the window is destroyed elsewhere, which keeps the delete in cleanup()
    // harmless.
    QPointer<TSyncFile> m_window;
};

void TestSyncFile::initTestCase() {
    QnTest::InitEngine();
}

void TestSyncFile::init() {
    m_dir = std::make_unique<QnTest::ProgramDir>();
    // On failure QVERIFY returns from init(), so no window is built without a data module.
    QVERIFY(m_dir->createDataModule());
    m_window = new TSyncFile;
    m_window->show();
}

void TestSyncFile::cleanup() {
    delete m_window;
    // The opener set by helpOpensContext241() refers to a local variable of that test, so it must
    // not outlive it.
    THelp::SetOpener({});
    m_dir.reset();
}

// The name is the same each time and opening for writing truncates, so a second import in one test
// replaces the first file. The content is flushed when the QFile goes out of scope, before the
// caller uses the name. An empty name signals failure; runImport() then stops at its check,
// because the action is disabled without a name.
QString TestSyncFile::writeFile(const QByteArray& content) {
    const QString name = m_dir->file(QStringLiteral("import.txt"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return QString();
    }
    file.write(content);
    return name;
}

void TestSyncFile::runImport(const QString& fileName) {
    m_window->FilenameEdit1->setText(fileName);
    // Triggering a disabled action does nothing, so this check gives the real cause. A failure
    // leaves only this helper; the calling test goes on to its next line.
    QVERIFY(m_window->actimport->isEnabled());
    m_window->actimport->trigger();
}

void TestSyncFile::designTexts() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Atualização"));
    QCOMPARE(m_window->Label1->text(), QStringLiteral("Importação de Análises"));
    QCOMPARE(m_window->Label2->text(),
             QStringLiteral("Importa de ensios registrados em arquivos texto."));
    QCOMPARE(m_window->PageControl1->tabText(0), QStringLiteral("Progresso da Importação"));
    QCOMPARE(m_window->PageControl1->tabText(1), QStringLiteral("Log"));
    QCOMPARE(m_window->PageControl1->currentIndex(), 0);
    QCOMPARE(m_window->GroupBox3->title(), QStringLiteral(" Excutando Processo "));
    // The file-name edit is a masked edit: it gets the flat look and its flat button.
    QVERIFY(m_window->FilenameEdit1->IsFlat());
    QVERIFY(m_window->FilenameEdit1->ButtonFlat());
}

void TestSyncFile::importNeedsAFileName() {
    QVERIFY(!m_window->actimport->isEnabled());
    // Any text enables the command. Whether the file exists matters only once the import runs, as
    // missingFile() shows.
    m_window->FilenameEdit1->setText(QStringLiteral("x"));
    QVERIFY(m_window->actimport->isEnabled());
    m_window->FilenameEdit1->clear();
    QVERIFY(!m_window->actimport->isEnabled());
}

// The expected client is the first name found in aae after the import; an empty one skips the
// database check.
void TestSyncFile::import_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("client");
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << QString();
    QTest::newRow("every line fails")
        << QByteArray(
               "insert into nowhere values (1)\r\nbogus statement\r\n"
               "insert into tbclientes (codigo) values ('not a number')\r\n")
        << 3 << 3 << QString();
    // The byte E3 is "ã" in Latin-1 and would be malformed as UTF-8 here, so the expected name
    // holds only if the file is read with a single-byte encoding.
    QTest::newRow("good lines, final line break makes no extra line")
        << QByteArray(
               "delete from tbclientes;\ninsert into tbclientes (codigo, empresa, cnpj) "
               "values (15, 'Usina S\xe3o Jo\xe3o', '12.345.678/0001-99');\n")
        << 2 << 0 << QStringLiteral("Usina São João");
    // A lone CR, a CR LF and no break at the end: three lines, of which only "bad" fails.
    QTest::newRow("mixed, line breaks of every kind")
        << QByteArray(
               "insert into tbclientes (codigo, empresa) values (16, 'A');\rbad\r\n"
               "insert into tbclientes (codigo, empresa) values (17, 'B');")
        << 3 << 1 << QStringLiteral("A");
}

void TestSyncFile::import() {
    QFETCH(QByteArray, content);
    QFETCH(int, lines);
    QFETCH(int, errors);
    QFETCH(QString, client);
    QnTest::BoxRecorder boxes;
    runImport(writeFile(content));
    QCOMPARE(m_window->LineCount(), lines);
    QCOMPARE(m_window->ProcessedCount(), lines);
    // Exactly one box is expected, so failed lines may appear in the log but must not raise boxes
    // of their own.
    QCOMPARE(boxes.texts(), QStringList({summary(lines, lines)}));
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Informação"));
    const QString log = m_window->Memo1->toPlainText();
    QCOMPARE(log.count(QStringLiteral("ERRO: ")), errors);
    // Splitting an empty string still gives one element, hence the separate case for an empty log.
    // The caption counts log lines, not errors, so the two are worked out separately.
    const int logLines = log.isEmpty() ? 0 : log.split(QLatin1Char('\n')).size();
    QCOMPARE(
        m_window->PageControl1->tabText(1),
        errors == 0 ? QStringLiteral("Log") : QStringLiteral("Log - Mensagens: %1").arg(logLines));
    QCOMPARE(m_window->ProgressBar1->value(), 0);
    // The processing ran and reported its steps.
    QVERIFY(!m_window->Label3->text().isEmpty());
    QVERIFY(m_window->actimport->isEnabled());
    QVERIFY(m_window->FilenameEdit1->isEnabled());
    QVERIFY(m_window->isVisible());
    if (!client.isEmpty()) {
        // The file inserts into tbclientes but the name is looked up in aae, so this also proves
        // that the processing after the lines carried the client over.
        auto clients = Api->RunSql(0, QStringLiteral("select aae_razao from aae"), false);
        QCOMPARE(clients->Fields().at(0)->AsString(), client);
    }
}

void TestSyncFile::missingFile() {
    QnTest::BoxRecorder boxes;
    runImport(m_dir->file(QStringLiteral("nao-existe.txt")));
    // A file that can't be opened does not end the run: the error box comes first, then the usual
    // summary with zeros.
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes.at(0).text,
             QStringLiteral("Não foi possível importar arquivo. Erro I/O: 2"));
    QCOMPARE(boxes.boxes.at(0).icon, BoxIcon::None);
    QCOMPARE(boxes.boxes.at(1).text, summary(0, 0));
    QVERIFY(m_window->actimport->isEnabled());
    QVERIFY(m_window->FilenameEdit1->isEnabled());
}

void TestSyncFile::processingFailureReenablesTheCommands() {
    // A first import logs one failed line.
    QnTest::BoxRecorder boxes;
    runImport(writeFile("bad line\n"));
    QCOMPARE(m_window->Memo1->toPlainText().count(QStringLiteral("ERRO: ")), 1);
    // Without the technicians' table the processing fails after the lines ran.
    Api->RunSql(0, QStringLiteral("drop table aat"), true);
    // Drops the summary of the first import, so that the two boxes counted below belong to the
    // second.
    boxes.boxes.clear();
    runImport(writeFile("insert into tbclientes (codigo, empresa) values (20, 'C');\nbad\n"));
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes.at(0).text, summary(2, 2));
    QCOMPARE(boxes.boxes.at(1).icon, BoxIcon::Critical);  // the general error handling
    QVERIFY(m_window->actimport->isEnabled());
    QVERIFY(m_window->actCancel->isEnabled());
    QVERIFY(m_window->FilenameEdit1->isEnabled());
    QVERIFY(!m_window->Running());
    // The log keeps the entries of both imports; the caption counts them.
    QCOMPARE(m_window->Memo1->toPlainText().count(QStringLiteral("ERRO: ")), 2);
    QVERIFY(m_window->PageControl1->tabText(1).startsWith(QStringLiteral("Log - Mensagens: ")));
    // The lines that ran stay in the database.
    QCOMPARE(
        Api->RunSql(0, QStringLiteral("select count(*) from tbclientes where codigo = 20"), false)
            ->Fields()
            .at(0)
            ->AsInteger(),
        1);
}

void TestSyncFile::helpOpensContext241() {
    // QFile::copy does not create directories, so the target must exist first.
    QDir(m_dir->path()).mkpath(QStringLiteral("help"));
    QFile::copy(QStringLiteral(QN_SOURCE_DIR "/help/index.html"), m_dir->file("help/index.html"));
    QUrl opened;
    // Catches the address instead of opening it, and reports success to the caller.
    THelp::SetOpener([&opened](const QUrl& url) {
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
    for (int context : {100, 120, 140, 160, 221, 241}) {
        // The context number is passed as the failure message, since the loop would otherwise not
        // tell which topic is missing.
        QVERIFY2(html.contains(QStringLiteral("id=\"ctx-%1\"").arg(context).toLatin1()),
                 qPrintable(QString::number(context)));
    }
}

QTEST_MAIN(TestSyncFile)
#include "tst_syncfile.moc"

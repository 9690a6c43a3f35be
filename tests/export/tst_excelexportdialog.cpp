#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "export/ExcelColumn.h"
#include "export/ExcelColumnEnumerator.h"
#include "export/ExcelColumnList.h"
#include "export/ExcelExport.h"
#include "export/ExcelExportDialog.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "support/TestSupport.h"
#include "sync/FileImport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

QStringList texts(const QListWidget* view) {
    QStringList result;
    for (int row = 0; row < view->count(); ++row) {
        result << view->item(row)->text();
    }
    return result;
}

// Reads one column of every top-level row from top to bottom, so a single comparison checks both
// content and order. Column 0 holds the heading given to the field.
QStringList columnTexts(const QTreeWidget* view, int column = 0) {
    QStringList result;
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        result << view->topLevelItem(row)->text(column);
    }
    return result;
}

// Walks the rows instead of asking for the selected items, so the result is in row order whatever
// order the rows were selected in.
QStringList selectedTexts(const QTreeWidget* view) {
    QStringList result;
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        if (view->topLevelItem(row)->isSelected()) {
            result << view->topLevelItem(row)->text(0);
        }
    }
    return result;
}

// Replaces the selection through the selection model, which works for the list and the tree alike.
// Select adds to what is there, hence the clearing first; Rows extends each index to the whole
// row, which matters in the tree with its five columns.
void selectRows(QAbstractItemView* view, std::initializer_list<int> rows) {
    view->clearSelection();
    for (int row : rows) {
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

}  // namespace

// The export list editor in-process on a real database: the views, the commands, dragging,
// editing in place, the export of the selected lists, the list file written on closing, and the
// analyses manager's commands that open it.
class TestExcelExportDialog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    std::unique_ptr<AnalysesManagerData> m_data;
    QTemporaryDir m_exports;
    // Every path passed to the file opener, files and folders alike, in the order of the calls;
    // init() empties it.
    QStringList m_opened;
    bool m_programOpens = true;  // what the desktop answers when a file is handed to it
    // Turns null when the window destroys itself, as it does after "Cancelar", so the later delete
    // in cleanup() does nothing instead of freeing it twice.
    QPointer<ExcelExportDialog> m_editor;

    QString listFile() const { return m_dir->file("Data/Equipamentos.xml"); }

    // The list name goes in before the query because SetQuery already reads the list file, as
    // unreadableListFile() shows. The pointer is simply overwritten, so an earlier window must be
    // gone before this is called again.
    ExcelExportDialog* openEditor() {
        m_editor = new ExcelExportDialog;
        m_editor->SetListName("Equipamentos");
        m_editor->SetQuery(m_data->IBrwSrc);
        m_editor->show();
        return m_editor;
    }

    // Destroying the window writes the lists back.
    void closeEditor() { delete m_editor; }

    // The dialog keeps the list's address in the item's user data as a void pointer. The cast back
    // is unchecked and the row must exist.
    ExcelColumnList* listAt(int row) const {
        return static_cast<ExcelColumnList*>(
            m_editor->lsFTrg->item(row)->data(Qt::UserRole).value<void*>());
    }

    // A list holding the first `count` fields of the query.
    void newListWith(int count) {
        // With a list still selected, actSend would add the fields to that list; clearing the
        // selection makes it create a new one.
        m_editor->lsFTrg->clearSelection();
        m_editor->lsFSrc->clearSelection();
        for (int row = 0; row < count; ++row) {
            m_editor->lsFSrc->item(row)->setSelected(true);
        }
        m_editor->actSend->trigger();
    }

private slots:
    void initTestCase() {
        QnTest::InitEngine();
        // Freezes the time at 10:00 on 15 May 2025, which exportSelectedLists() expects to find in
        // the file name as "2025-05-15 10-00-00".
        Clock::SetSource([] { return QDateTime(QDate(2025, 5, 15), QTime(10, 0)); });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        // listFile() lies in this folder, and unreadableListFile() writes there directly.
        QDir(m_dir->path()).mkpath("Data");
        FileImport import;
        QVERIFY(import.Execute(QStringLiteral(QN_TEST_FIXTURES_DIR "/infra/export.sql")));
        // Messages in the import log fail the setup here and are printed, so the tests don't run
        // on incomplete data.
        QVERIFY2(import.Log().isEmpty(), qPrintable(import.Log().join('\n')));
        services->Info.Activate(7, QStringLiteral("Companhia Elétrica Sete"), QString());
        m_data = std::make_unique<AnalysesManagerData>();
        // Stays open for all the tests; the result queries are opened only where they are needed.
        m_data->IBrwSrc->Open();
        ExcelExport::SetExportFolder(m_exports.path());
        // Stands in for the desktop: it records the path and answers whether something opened it.
        // Folders always succeed, so m_programOpens set to false imitates a missing spreadsheet
        // program without also breaking "Abrir pasta".
        ExcelExport::SetFileOpener([this](const QString& fileName) {
            m_opened << fileName;
            return m_programOpens || QFileInfo(fileName).isDir();
        });
    }

    void cleanupTestCase() {
        // The opener captures this object, so it is taken out before the object goes away.
        ExcelExport::SetFileOpener({});
        ExcelExport::SetExportFolder(QString());
        m_data.reset();
    }

    void init() {
        // The previous test's window wrote its lists when it was destroyed; without this the next
        // editor would start with them.
        QFile::remove(listFile());
        m_opened.clear();
    }

    // Runs after a failed check too, so no window is carried into the next test. Deleting a null
    // pointer is harmless when the test has already closed it.
    void cleanup() { delete m_editor; }

    void freshEditorShowsFieldsOnly() {
        openEditor();
        QCOMPARE(m_editor->windowTitle(), QString("Exportar para Excel"));
        QCOMPARE(m_editor->Label1->text(), QString("Seleção de Campos"));
        QCOMPARE(m_editor->Label2->text(),
                 QString("Marque os campos que serão exportados para o MS-Excel(R)"));
        // Fields by their labels, codes by what they are; never a bare column name.
        const QStringList offered = texts(m_editor->lsFSrc);
        QCOMPARE(offered.size(), m_data->IBrwSrc->FieldCount());
        QCOMPARE(offered.first(), QString("Série"));
        QVERIFY(offered.contains("Código do Tipo de Equipamento"));
        QVERIFY(offered.contains("Código do Fluido"));
        // Matches text made only of capitals, digits and underscores. "AAA_SERIE" would match and
        // fail the test, while "Série" does not because of its lower-case letters.
        const QRegularExpression columnName(QStringLiteral("^[A-Z0-9_]+$"));
        for (const QString& text : offered) {
            QVERIFY2(!columnName.match(text).hasMatch(), qPrintable(text));
        }
        QCOMPARE(m_editor->lsFTrg->count(), 0);
        // With no list and no field selected, only "send all" has something to work on, as it
        // needs no selection.
        QVERIFY(!m_editor->actExport->isEnabled());
        QVERIFY(!m_editor->actDelList->isEnabled());
        QVERIFY(!m_editor->actSend->isEnabled());
        QVERIFY(m_editor->actSendAll->isEnabled());
        QTreeWidgetItem* header = m_editor->lsFTrgItems->headerItem();
        // The extra parentheses keep the commas of the braced lists from being taken as separate
        // macro arguments.
        QCOMPARE((QStringList{header->text(0), header->text(1), header->text(2), header->text(3),
                              header->text(4)}),
                 (QStringList{"Título do Campo", "Campo", "Tipo", "Tamanho", "Formato"}));
        // No heading is cut.
        QHeaderView* headings = m_editor->lsFTrgItems->header();
        // Covers the first four headings; the fifth, "Formato", is not measured.
        for (int column = 0; column < 4; ++column) {
            QVERIFY2(headings->sectionSize(column) >= headings->sectionSizeHint(column),
                     qPrintable(header->text(column)));
        }
    }

    // Sending without a list makes "Lista Excel 0"; a field already there is not added again.
    void sendFields() {
        openEditor();
        selectRows(m_editor->lsFSrc, {0, 2});
        m_editor->actSend->trigger();
        QCOMPARE(texts(m_editor->lsFTrg), QStringList{"Lista Excel 0"});
        QVERIFY(m_editor->lsFTrg->item(0)->isSelected());
        // The list is tied to its query by this id, the same text managerCommands() expects as the
        // query's object name.
        QCOMPARE(listAt(0)->Id(), QString("IBrwSrc"));
        QCOMPARE(columnTexts(m_editor->lsFTrgItems), (QStringList{"Série", "Fabricante"}));
        QTreeWidgetItem* first = m_editor->lsFTrgItems->topLevelItem(0);
        QCOMPARE((QStringList{first->text(1), first->text(2), first->text(3), first->text(4)}),
                 (QStringList{"Série", "Texto", "25", "@"}));
        // The same two fields are still selected and the new list is now the target, so the count
        // has to stay at 2.
        m_editor->actSend->trigger();
        QCOMPARE(listAt(0)->Count(), 2);
        m_editor->actSendAll->trigger();
        QCOMPARE(listAt(0)->Count(), m_data->IBrwSrc->FieldCount());
        // "Send all" keeps the columns already there and appends the missing ones in query order.
        // Fields 0 and 2 were present, so field 1 is the first one added and comes third.
        QCOMPARE(
            columnTexts(m_editor->lsFTrgItems).mid(0, 3),
            (QStringList{"Série", "Fabricante", m_data->IBrwSrc->Fields().at(1)->DisplayLabel()}));
        QVERIFY(m_editor->actExport->isEnabled());
    }

    // Fields dropped on the empty area of the lists make a new list; dropped on the columns view
    // they go into the active list.
    void dropFields() {
        openEditor();
        newListWith(1);
        selectRows(m_editor->lsFSrc, {3});
        QWidget* lists = m_editor->lsFTrg->viewport();
        // A point three pixels in from the bottom right corner; the next check makes sure that no
        // item lies under it.
        const QPoint empty(lists->width() - 3, lists->height() - 3);
        QVERIFY(m_editor->lsFTrg->itemAt(empty) == nullptr);
        QVERIFY(m_editor->AcceptsDrop(m_editor->lsFSrc, lists));
        // Calls the drop handler directly, after asking whether the drop is accepted, so no real
        // drag has to be run.
        m_editor->DropOn(m_editor->lsFSrc, lists, empty);
        QCOMPARE(texts(m_editor->lsFTrg), (QStringList{"Lista Excel 0", "Lista Excel 1"}));
        QVERIFY(m_editor->lsFTrg->item(1)->isSelected());
        QCOMPARE(listAt(1)->Count(), 1);
        QCOMPARE(listAt(1)->At(0)->BoundField(), m_data->IBrwSrc->Fields().at(3));

        // Onto the columns view: into the active list (the first selected, "Lista Excel 0").
        selectRows(m_editor->lsFSrc, {4});
        // List 0 started with one column and gains field 4, making 2. The list made by the
        // previous drop is selected as well, but it comes second and is not the active one.
        m_editor->DropOn(m_editor->lsFSrc, m_editor->lsFTrgItems->viewport(), QPoint(5, 5));
        QCOMPARE(listAt(0)->Count(), 2);
        // With no list selected the columns view takes no fields.
        m_editor->lsFTrg->clearSelection();
        QVERIFY(!m_editor->AcceptsDrop(m_editor->lsFSrc, m_editor->lsFTrgItems->viewport()));
    }

    void deleteLists() {
        QnTest::BoxRecorder boxes;
        openEditor();
        for (int i = 0; i < 3; ++i) {
            newListWith(1);
        }
        QTest::keyClick(m_editor->lsFTrg, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_editor->lsFTrg->selectedItems().size(), 3);
        // Refuses the first question, so all three lists must survive; the same command is then
        // repeated with a yes.
        boxes.answers << false;
        m_editor->actDelList->trigger();
        QCOMPARE(boxes.texts(), QStringList{"Serão removidas \"3\" listas. Continuar?"});
        QCOMPARE(boxes.boxes.first().title, QString("Confirmação"));
        QCOMPARE(m_editor->lsFTrg->count(), 3);
        boxes.answers << true;
        m_editor->actDelList->trigger();
        QCOMPARE(m_editor->lsFTrg->count(), 0);
        QCOMPARE(m_editor->Lists.Count(), 0);
        QCOMPARE(m_editor->lsFTrgItems->topLevelItemCount(), 0);
        QVERIFY(!m_editor->actExport->isEnabled());

        // With every list gone the numbering starts again, so this one is called "Lista Excel 0".
        newListWith(1);
        // Drops the boxes recorded so far, leaving only the question of the next deletion to
        // compare.
        boxes.boxes.clear();
        // Dropping a list on the delete button asks the same kind of question as the command, but
        // for a single list it names the caption instead of the number.
        m_editor->DropOn(m_editor->lsFTrg, m_editor->btDelList, QPoint(1, 1));
        QCOMPARE(boxes.texts(), QStringList{"A lista \"Lista Excel 0\" será excluída. Continuar?"});
        QCOMPARE(m_editor->lsFTrg->count(), 0);
    }

    // Two non-adjacent columns dropped on a third land in front of it, in their order, selected.
    void reorderColumns() {
        openEditor();
        newListWith(5);
        const QStringList before = columnTexts(m_editor->lsFTrgItems);
        QCOMPARE(before.size(), 5);
        QTreeWidget* view = m_editor->lsFTrgItems;
        selectRows(view, {1, 3});
        // The rectangle is in viewport coordinates, the same ones the drop position is given in.
        const QPoint onFirst = view->visualItemRect(view->topLevelItem(0)).center();
        m_editor->DropOn(view, view->viewport(), onFirst);
        // Rows 1 and 3 leave 0, 2, 4 behind and go in front of row 0, giving 1, 3, 0, 2, 4.
        QCOMPARE(columnTexts(view),
                 (QStringList{before[1], before[3], before[0], before[2], before[4]}));
        QCOMPARE(selectedTexts(view), (QStringList{before[1], before[3]}));
        // The list behind the view must follow the move: the first column's index is 0 again and
        // it carries the title of the former row 1.
        QCOMPARE(listAt(0)->At(0)->ColumnIndex(), 0);
        QCOMPARE(listAt(0)->At(0)->Title(), before[1]);

        // Dropped on empty space: to the top.
        selectRows(view, {4});
        m_editor->DropOn(view, view->viewport(), QPoint(5, view->viewport()->height() - 3));
        QCOMPARE(columnTexts(view).first(), before[4]);
        // Dropped on one of themselves: nothing moves.
        const QStringList now = columnTexts(view);
        selectRows(view, {1, 2});
        m_editor->DropOn(view, view->viewport(),
                         view->visualItemRect(view->topLevelItem(2)).center());
        QCOMPARE(columnTexts(view), now);
    }

    void deleteColumns() {
        openEditor();
        newListWith(4);
        const QStringList before = columnTexts(m_editor->lsFTrgItems);
        selectRows(m_editor->lsFTrgItems, {0, 2});
        QVERIFY(m_editor->actDelColumn->isEnabled());
        m_editor->actDelColumn->trigger();
        // Rows 0 and 2 go by their positions before the deletion. If removing row 0 shifted the
        // other index, before[3] would be lost instead of before[2].
        QCOMPARE(columnTexts(m_editor->lsFTrgItems), (QStringList{before[1], before[3]}));
        QCOMPARE(listAt(0)->Count(), 2);
        // The deleted columns were the whole selection, so the command has nothing left to act on.
        QVERIFY(!m_editor->actDelColumn->isEnabled());
    }

    // F2 edits list captions and column headings in place, never field names.
    void editInPlace() {
        openEditor();
        newListWith(2);
        // Focus and the F2 key depend on the window being the active one.
        QApplication::setActiveWindow(m_editor);
        QListWidget* lists = m_editor->lsFTrg;
        lists->setFocus();
        lists->setCurrentItem(lists->item(0));
        QTest::keyClick(lists, Qt::Key_F2);
        // The view creates a line edit as its child only while an item is being edited, so it is
        // looked up again after each F2.
        auto* edit = lists->findChild<QLineEdit*>();
        QVERIFY(edit != nullptr);
        edit->setText("Relação técnica");
        QTest::keyClick(edit, Qt::Key_Return);
        // The delegate commits after the Return key has been handled, through the event loop, so
        // the check has to wait for it.
        QTRY_COMPARE(listAt(0)->Caption(), QString("Relação técnica"));

        // A caption the sheet cannot take is refused as typed, with the rule.
        QnTest::BoxRecorder boxes;
        QTest::keyClick(lists, Qt::Key_F2);
        edit = lists->findChild<QLineEdit*>();
        QVERIFY(edit != nullptr);
        edit->setText("Laudos 2025/1");
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(boxes.texts(),
                     QStringList{"O nome da planilha \"Laudos 2025/1\" contém um dos caracteres "
                                 "[ ] : * ? / \\."});
        // Both the list and its item keep the last valid caption; the refused text must not remain
        // in the view.
        QCOMPARE(listAt(0)->Caption(), QString("Relação técnica"));
        QCOMPARE(lists->item(0)->text(), QString("Relação técnica"));

        QTreeWidget* columns = m_editor->lsFTrgItems;
        columns->setFocus();
        columns->setCurrentItem(columns->topLevelItem(1));
        QTest::keyClick(columns, Qt::Key_F2);
        auto* title = columns->findChild<QLineEdit*>();
        QVERIFY(title != nullptr);
        title->setText("Fabricante do equipamento");
        QTest::keyClick(title, Qt::Key_Return);
        QTRY_COMPARE(listAt(0)->At(1)->Title(), QString("Fabricante do equipamento"));

        m_editor->lsFSrc->setFocus();
        m_editor->lsFSrc->setCurrentItem(m_editor->lsFSrc->item(0));
        QTest::keyClick(m_editor->lsFSrc, Qt::Key_F2);
        // No line edit appears, so field names cannot be edited here.
        QVERIFY(m_editor->lsFSrc->findChild<QLineEdit*>() == nullptr);
    }

    // Every selected list with columns becomes one file, and the user is told where it was
    // written and whether a spreadsheet program opened it, with "Abrir pasta"; a refused sheet
    // name is reported with its list's caption and the others are still exported.
    void exportSelectedLists_data() {
        // openFolder is the answer to the first message box, and said is the text expected after
        // the sentence naming the file.
        QTest::addColumn<bool>("programOpens");
        QTest::addColumn<bool>("openFolder");
        QTest::addColumn<QString>("said");
        QTest::newRow("opened, folder asked for") << true << true << "";
        QTest::newRow("no spreadsheet program")
            << false << false << "\nNenhum programa de planilhas instalado pôde abri-la.";
    }

    void exportSelectedLists() {
        QFETCH(bool, programOpens);
        QFETCH(bool, openFolder);
        QFETCH(QString, said);
        m_programOpens = programOpens;
        QnTest::BoxRecorder boxes;
        // The first answer goes to the box about the written file, the second to the error box of
        // the refused list.
        boxes.answers = {openFolder, true};
        openEditor();
        newListWith(2);
        // Passing no item creates a list without columns, so the next one lands in row 2.
        m_editor->ListOfItem(nullptr);  // an empty list
        newListWith(3);
        // The caption is set on the list directly, past the check made when editing in place, so
        // the slash is only met during the export.
        listAt(2)->SetCaption("Série/2025");
        QTest::keyClick(m_editor->lsFTrg, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m_editor->lsFTrg->selectedItems().size(), 3);
        m_editor->actExport->trigger();
        // Put back before any check, because a failing check leaves the function at once and later
        // tests would inherit the value.
        m_programOpens = true;
        QVERIFY(!m_opened.isEmpty());
        // The file is handed to the opener before the folder, so the first path is the exported
        // file. A folder path may follow, and only when it was asked for.
        const QString written = m_opened.first();
        QVERIFY(QFileInfo(written).fileName().startsWith("Lista Excel 0 2025-05-15 10-00-00"));
        QCOMPARE(m_opened.mid(1),
                 openFolder ? QStringList{QFileInfo(written).absolutePath()} : QStringList());
        // Two boxes for three lists: the empty one yields neither a file nor a message.
        QCOMPARE(
            boxes.texts(),
            (QStringList{"Planilha gravada em " + QDir::toNativeSeparators(written) + "." + said,
                         "Erro ao gerar planilha a planilha \"Série/2025\". Mensagem: \"O nome da "
                         "planilha \"Série/2025\" contém um dos caracteres [ ] : * ? / \\.\""}));
        QCOMPARE(boxes.boxes.at(0).buttons, BoxButtons::OkOpenFolder);
        QCOMPARE(boxes.boxes.at(0).title, QString("Informação"));
        QCOMPARE(boxes.boxes.at(1).title, QString("Não Conformidade"));
        // The export must leave no running export or stop request behind in the window.
        QVERIFY(m_editor->ActiveExport == nullptr);
        QVERIFY(!m_editor->StopRequested);
    }

    // The spreadsheet's general format of a long text reads "Geral" in the list of columns.
    void memoColumnFormatReadsGeral() {
        m_data->xlsCroma->Open();
        // Closes the query even when a check leaves the function early, since m_data is shared
        // with the other tests.
        const auto close = qScopeGuard([this] { m_data->xlsCroma->Close(); });
        // Set up by hand because openEditor() is bound to the equipment list and query.
        m_editor = new ExcelExportDialog;
        m_editor->SetListName("Cromatografia");
        m_editor->SetQuery(m_data->xlsCroma);
        m_editor->show();
        const int parecer = texts(m_editor->lsFSrc).indexOf("Parecer");
        // indexOf() gives -1 for a missing label, which would make the item lookup below return
        // null.
        QVERIFY(parecer >= 0);
        m_editor->lsFSrc->item(parecer)->setSelected(true);
        m_editor->actSend->trigger();
        QCOMPARE(m_editor->lsFTrgItems->topLevelItemCount(), 1);
        QCOMPARE(m_editor->lsFTrgItems->topLevelItem(0)->text(4), QString("Geral"));
    }

    // Lists live in memory while the window is open and go to the file when it is destroyed,
    // also when it was closed with "Cancelar"; with no lists left the file goes away.
    void listsSavedOnClosing() {
        openEditor();
        newListWith(2);
        // A second guarded pointer to the same window, which shows when it has really been
        // destroyed.
        QPointer<ExcelExportDialog> window = m_editor;
        m_editor->actCancel->trigger();
        // Cancelling closes the window, but its destruction comes later through the event loop, so
        // the file can only be checked after this wait.
        QTRY_VERIFY(window.isNull());
        QVERIFY(QFile::exists(listFile()));

        openEditor();
        QCOMPARE(texts(m_editor->lsFTrg), QStringList{"Lista Excel 0"});
        QCOMPARE(listAt(0)->Count(), 2);
        // No answer is queued, and the deletion below is still expected to go through: the
        // recorder confirms by default.
        QnTest::BoxRecorder boxes;
        m_editor->lsFTrg->item(0)->setSelected(true);
        m_editor->actDelList->trigger();
        // Destroys the window at once, so the file can be checked without waiting.
        closeEditor();
        QVERIFY(!QFile::exists(listFile()));
    }

    // A file that cannot be read stops the opening and is left as it was.
    void unreadableListFile() {
        QFile file(listFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The markup is well formed, so the refusal has to come from its content, not from its
        // syntax.
        file.write(
            "<lists><list caption=\"A\"><column><fieldname>AAA_SERIE</fieldname>"
            "<font><size>grande</size></font></column></list></lists>");
        file.close();
        const QByteArray before = [&] {
            QFile f(listFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // openEditor() is not used because the exception has to be caught around SetQuery alone.
        m_editor = new ExcelExportDialog;
        m_editor->SetListName("Equipamentos");
        QVERIFY_THROWS_EXCEPTION(AppError, m_editor->SetQuery(m_data->IBrwSrc));
        // Destroying a window normally writes its lists or removes the file when there are none.
        // After a failed opening it must do neither, hence the byte-for-byte comparison.
        closeEditor();
        QFile after(listFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // The manager's three commands open the editor on their list name and query; the result
    // queries are open only while the editor is.
    void managerCommands_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("query");
        QTest::newRow("equipment") << "actXlsEquip"
                                   << "Equipamentos"
                                   << "IBrwSrc";
        QTest::newRow("chromatography") << "actXlsCroma"
                                        << "Croma"
                                        << "xlsCroma";
        QTest::newRow("physico-chemical") << "actXlsFisico"
                                          << "Fisico"
                                          << "xlsFisico";
    }
    void managerCommands() {
        QFETCH(QString, action);
        auto* manager = new AnalysesManager;
        // Deletes the manager on every way out, including a failed check.
        const auto drop = qScopeGuard([manager] { delete manager; });
        manager->show();
        auto* command = manager->findChild<QAction*>(action);
        QVERIFY(command != nullptr);
        QVERIFY(command->isEnabled());
        QString listName;
        QString queryName;
        bool openWhileShown = false;
        bool maximised = false;
        QTimer poll;
        poll.setInterval(5);
        // The command does not return until the modal editor closes, so the timer has to look at
        // the window from inside that wait. The captured locals stay valid because the trigger
        // returns before they go out of scope.
        connect(&poll, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<ExcelExportDialog*>(QApplication::activeModalWidget());
            if (editor == nullptr) {
                return;
            }
            // Stopped before cancelling, so the values are read once only.
            poll.stop();
            listName = editor->ListName;
            queryName = editor->SourceQuery->objectName();
            openWhileShown = editor->SourceQuery->Active();
            maximised = editor->isMaximized();
            // Ends the modal wait; without it command->trigger() would never return.
            editor->actCancel->trigger();
        });
        poll.start();
        command->trigger();
        // Compares with the value in the named column of the current data row.
        QTEST(listName, "listName");
        QTEST(queryName, "query");
        QVERIFY(openWhileShown);
        QVERIFY(maximised);
        // Checked in all three cases, the equipment one included: no result query may stay open
        // once the editor has closed.
        QVERIFY(!manager->xlsCroma->Active());
        QVERIFY(!manager->xlsFisico->Active());
    }
};

// Supplies main(). Since the test class is declared in a .cpp, its moc output has to be included
// below as well.
QTEST_MAIN(TestExcelExportDialog)
#include "tst_excelexportdialog.moc"

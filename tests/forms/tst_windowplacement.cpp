/*
 * Tests where windows open and which texts Qt's dialogs show. Two table tests feed plain
 * rectangles to the placement arithmetic; the others open real windows, message boxes and a file
 * dialog and read them back. Qt Test calls a slot once per row filled by its _data partner, and
 * QFETCH picks the columns by name. A modal dialog blocks its caller, so those tests queue a
 * zero-delay timer first: its lambda runs inside the dialog's event loop, copies what it needs
 * into locals and closes the dialog.
 */
#include "forms/BaseWindow.h"
#include "platform/FileDialog.h"
#include "platform/FileListTexts.h"
#include "platform/MessageBoxes.h"
#include "platform/QtPortuguese.h"
#include "platform/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Windows and message boxes open whole inside the screen, fixed-size windows offer no maximise
// button and message boxes are wide enough for their whole title. Qt's own dialogs speak
// Portuguese.
class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void centredFrame_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // The margins 4, 30, 4, 4 add 8 to the width and 34 to the height, so a 392x166 client
        // makes a 400x200 frame. Centring gives (1600 - 400) / 2 = 600 and (1000 - 200) / 2 = 400.
        QTest::newRow("fits") << QSize(392, 166) << QRect(0, 0, 1600, 1000)
                              << QRect(600, 400, 400, 200);
        // The frame would be 700 + 34 = 734 high, so it is cut to the 600 available and starts at
        // the top. The width of 760 still fits and is centred: (1024 - 760) / 2 = 132.
        QTest::newRow("taller than the screen")
            << QSize(752, 700) << QRect(0, 0, 1024, 600) << QRect(132, 0, 760, 600);
        // The screen's own origin counts: 100 + (400 - 200) / 2 = 200 and 50 + (300 - 100) / 2 =
        // 150. Leaving the origin out would give 100, 100.
        QTest::newRow("offset screen")
            << QSize(192, 66) << QRect(100, 50, 400, 300) << QRect(200, 150, 200, 100);
    }

    void centredFrame() {
        QFETCH(QSize, client);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const QRect frame = ScreenFit::CentredFrame(client, QMargins(4, 30, 4, 4), available);
        QCOMPARE(frame, expected);
        QVERIFY(available.contains(frame));
    }

    // The rows assume the 800x600 screen at the origin that frameInside() passes. A frame that
    // fits keeps its size and is only moved, and no further than needed; one that is too large is
    // cut to the screen.
    void frameInside_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside stays") << QRect(10, 10, 100, 100) << QRect(10, 10, 100, 100);
        QTest::newRow("title bar above the screen")
            << QRect(0, -30, 200, 100) << QRect(0, 0, 200, 100);
        // The frame moves up until its bottom edge meets the screen's: 600 - 300 = 300.
        QTest::newRow("bottom below the screen")
            << QRect(100, 500, 300, 300) << QRect(100, 300, 300, 300);
        QTest::newRow("right of the screen") << QRect(900, 0, 300, 100) << QRect(500, 0, 300, 100);
        QTest::newRow("larger than the screen")
            << QRect(-5, -5, 1000, 700) << QRect(0, 0, 800, 600);
    }

    void frameInside() {
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        QCOMPARE(ScreenFit::FrameInside(frame, QRect(0, 0, 800, 600)), expected);
    }

    void windowOpensInsideTheScreen_data() {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("fixed size") << true;
        QTest::newRow("resizable") << false;
    }

    void windowOpensInsideTheScreen() {
        QFETCH(bool, fixed);
        // The window has no parent and QPointer does not own it, so the test deletes it itself at
        // the end.
        QPointer<BaseWindow> form = new BaseWindow;
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(new QLabel(QStringLiteral("Texto"), form));
        if (fixed) {
            // With this constraint the layout holds the window at its size hint, so the oversized
            // resize below does not last in the fixed row.
            layout->setSizeConstraint(QLayout::SetFixedSize);
        }
        const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
        // Twice the screen in both directions, so the resizable row passes only if showing the
        // window also shrinks it.
        form->resize(screen.width() * 2, screen.height() * 2);
        form->show();
        // Showing is asynchronous on some platforms, so flags and geometry are read only once the
        // window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->HasFixedSize(), fixed);
        // A fixed-size window chooses its title-bar buttons itself, without maximise; any other
        // window leaves them to the window manager.
        const Qt::WindowFlags flags = form->windowFlags();
        QCOMPARE(flags.testFlag(Qt::CustomizeWindowHint), fixed);
        QVERIFY(!(fixed && flags.testFlag(Qt::WindowMaximizeButtonHint)));
        // Once CustomizeWindowHint is set, Qt adds no default title-bar buttons, so a fixed-size
        // window has to ask for its close button explicitly.
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY2(QApplication::primaryScreen()->availableGeometry().contains(
                     QRect(form->pos(), form->size())),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(form->x())
                                .arg(form->y())
                                .arg(form->width())
                                .arg(form->height())));
        delete form.data();
    }

    // Message boxes and small fixed-size dialogs are wide enough for their whole title.
    void windowShowsItsWholeTitle_data() {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("message box") << true;
        QTest::newRow("fixed-size dialog") << false;
    }

    // Both branches fill width and needed through measure(), and the checks at the end are shared.
    // The two start at 0, so a measurement that never ran fails the needed > 0 check.
    void windowShowsItsWholeTitle() {
        QFETCH(bool, messageBox);
        const QString title = QStringLiteral("Configurar Envio de Email");
        int width = 0;
        int needed = 0;
        // Estimates the title's width in the window's own font made bold. The display name set in
        // initTestCase() is counted because Qt can append it to window titles, depending on the
        // platform.
        const auto measure = [&](QWidget* window) {
            QFont bold = window->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(title + QStringLiteral(" — ") +
                                                          QApplication::applicationDisplayName());
            width = window->width();
        };
        if (messageBox) {
            // Must be queued before Show(), which returns only once the box is closed. The locals
            // captured by reference are still alive then, because the box's event loop runs inside
            // this function.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box != nullptr);
                measure(box);
                // Closes the box so that Show() returns and the comparison below can run.
                box->accept();
            });
            MessageBoxes::Show(
                {title, QStringLiteral("Ok."), BoxIcon::Information, BoxButtons::Ok});
        } else {
            QPointer<BaseWindow> form = new BaseWindow;
            form->setWindowTitle(title);
            auto* layout = new QVBoxLayout(form);
            layout->addWidget(new QLabel(QStringLiteral("Porta"), form));
            layout->setSizeConstraint(QLayout::SetFixedSize);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            measure(form);
            delete form.data();
        }
        QVERIFY(needed > 0);
        QVERIFY2(width > needed, qPrintable(QStringLiteral("%1 <= %2").arg(width).arg(needed)));
    }

    // The file dialog's texts and its list's columns: no "Folder", no English date.
    void fileDialogSpeaksPortuguese() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Laudos")));
        QFile file(dir.filePath(QStringLiteral("ensaios.sql")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("delete from tb_entrada_amostra;\n");
        file.close();
        // The first close() flushed the text, so no later write can replace the modification time
        // set here. Setting it needs an open file, and Append opens one without truncating the
        // content.
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(QDateTime(QDate(2025, 5, 15), QTime(10, 30)),
                                 QFileDevice::FileModificationTime));
        file.close();

        QString nameLabel;
        QString folderType;
        QString fileDate;
        // Runs while OpenFileName() is blocked in the dialog. If no QFileDialog is the active
        // modal widget, the three strings stay empty and the comparisons at the end fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            nameLabel = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
            auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel());
            // Reads a cell through the proxy model, because that is the text the list displays;
            // the source model is only used to find the file's row by its path.
            const auto shown = [&](const QString& name, int column) {
                const QModelIndex source = files->index(dir.filePath(name), column);
                return dialog->proxyModel()->mapFromSource(source).data().toString();
            };
            // QFileSystemModel gathers file details on a background thread, so the cells can be
            // empty at first. Column 3 is the model's modification date; once it has text, the
            // cells can be read.
            QTest::qWaitFor([&] { return !shown(QStringLiteral("ensaios.sql"), 3).isEmpty(); });
            folderType = shown(QStringLiteral("Laudos"), FileListTexts::Type);
            fileDate = shown(QStringLiteral("ensaios.sql"), FileListTexts::Modified);
            dialog->reject();
        });
        const QString chosen = FileDialog::OpenFileName(
            nullptr, QStringLiteral("Abrir"), dir.path(), QStringLiteral("Arquivos SQL (*.sql)"));
        // The dialog was rejected, so no file name may come back.
        QVERIFY(chosen.isEmpty());
        QCOMPARE(nameLabel, QStringLiteral("&Nome do arquivo:"));
        QCOMPARE(folderType, QStringLiteral("Pasta"));
        QCOMPARE(fileDate, QStringLiteral("15/05/2025 10:30"));
    }

    // Message boxes answer "Sim"/"Não"; a box telling where a file went offers "Abrir pasta".
    void messageBoxButtonsSpeakPortuguese_data() {
        // The enum travels as an int, a type QFETCH can already store, and is cast back when the
        // box is shown.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("yes/no") << int(BoxButtons::YesNo) << QStringList({"&Sim", "&Não"});
        QTest::newRow("open folder")
            << int(BoxButtons::OkOpenFolder) << QStringList({"Abrir pasta", "OK"});
    }

    void messageBoxButtonsSpeakPortuguese() {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            // The texts are copied while the box is open, since its buttons may not outlive it.
            for (QAbstractButton* button : box->buttons()) {
                shown << button->text();
            }
            // Any button would do to end the modal loop, as the answer is not checked.
            box->buttons().constFirst()->click();
        });
        MessageBoxes::Show({QStringLiteral("Informação"), QStringLiteral("Planilha gravada."),
                            BoxIcon::Information, static_cast<BoxButtons>(buttons)});
        // Button order varies with the platform, so both lists are sorted and only their contents
        // count: "&Sim", "&Não" becomes "&Não", "&Sim" on both sides.
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
    }

    // Qt Test runs this once before the other slots. The display name enters the title
    // measurement, and the Portuguese texts have to be installed before a dialog is built.
    void initTestCase() {
        QApplication::setApplicationDisplayName(QStringLiteral("Leitor de Ensaios Quenara"));
        QtPortuguese::Install();
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"

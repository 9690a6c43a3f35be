/*
 * Tests AppServices, the lazily opened connections, the message boxes and ErrorGuard inside this
 * process. Tests that need data build their own ProgramDir and call createDataModule, which must
 * succeed before the globals services and connections are used; each directory is local to its
 * test, so no rows carry over. BoxRecorder stands in for the screen and keeps the boxes for
 * checking, except in the confirm test, which drives a real QMessageBox.
 */
#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/Helpers.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "support/TestSupport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The application services and the data module on a real program directory.
class TestServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QnTest::InitEngine(); }

    // The rows pin down the conversion: points are dropped as thousands separators and commas
    // become points, so "1.234,56" turns into "1234,56" and then "1234.56". Text that is empty or
    // holds any other character, such as a sign, a blank or an exponent, gives "0". "..." passes
    // that check and loses all its points, hence the empty result.
    void numberToSql_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::newRow("brazilian") << "1.234,56"
                                   << "1234.56";
        QTest::newRow("integer") << "12"
                                 << "12";
        QTest::newRow("minus") << "-5"
                               << "0";
        QTest::newRow("blank") << " 5"
                               << "0";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("leading comma") << ",5"
                                       << ".5";
        QTest::newRow("two commas") << "1,2,3"
                                    << "1.2.3";
        QTest::newRow("points only") << "..."
                                     << "";
        QTest::newRow("exponent") << "1E5"
                                  << "0";
    }

    void numberToSql() {
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QCOMPARE(AppServices::NumberToSql(text), sql);
    }

    void nullIfEmpty() {
        QCOMPARE(AppServices::NullIfEmpty(""), QString("null"));
        QCOMPARE(AppServices::NullIfEmpty("abc"), QString("abc"));
    }

    // The next code is the highest one plus one, or 1 for an empty table; gaps are not filled.
    // With 3 and 7 stored the result is 8, and the filter "aad_fluido < 5" leaves only 3, so it
    // gives 4.
    void nextCode() {
        QnTest::ProgramDir dir;
        QVERIFY(dir.createDataModule());
        QCOMPARE(services->NextCode("aad", "aad_fluido"), QString("1"));
        services->RunSql(0, "insert into aad values (3, 'Óleo mineral')", true);
        services->RunSql(0, "insert into aad values (7, 'Silicone')", true);
        QCOMPARE(services->NextCode("aad", "aad_fluido"), QString("8"));
        QCOMPARE(services->NextCode("aad", "aad_fluido", "aad_fluido < 5"), QString("4"));
    }

    // Creating the data module opens nothing. The first statement on connection 0 opens the
    // Firebird database alone, so local work does not need the remote server.
    void connectionsOpenOnFirstQuery() {
        QnTest::ProgramDir dir;
        QVERIFY(dir.createDataModule());
        QVERIFY(!connections->fbConn->Connected());
        QVERIFY(!connections->myConn->Connected());
        services->RunSql(0, "select * from aae", false);
        QVERIFY(connections->fbConn->Connected());
        QVERIFY(!connections->myConn->Connected());
    }

    void userSignature() {
        QnTest::ProgramDir dir;
        QVERIFY(dir.createDataModule());
        const QString address = LocalAddress();
        // With no client active and no database open, the signature is the host name and address.
        QCOMPARE(services->UserSignature(), HostNameOf(address) + "@" + address);
        services->RunSql(0, "select * from aae", false);
        services->Info.Activate(1234, "Cliente", "");
        // Now it joins the client code and the database user, with nothing between them, before
        // the address.
        QCOMPARE(services->UserSignature(), "1234SYSDBA@" + address);
        connections->fbConn->SetUser("o'neil");
        // The quoted form goes into SQL as a literal, so the apostrophe in o'neil is doubled.
        QCOMPARE(services->QuotedUserSignature(), "'1234o''neil@" + address + "'");
    }

    void missingDatabaseFileGivesTheDatabaseMessage() {
        QnTest::ProgramDir dir;
        QVERIFY(dir.createDataModule());
        // The file can be removed after the data module is made because the connection has not
        // been opened yet; the error comes with the first statement.
        QFile::remove(dir.file("Data/qn.fdb"));
        try {
            services->RunSql(0, "select * from aae", false);
            QFAIL("opened a missing database");
        } catch (const DatabaseError& error) {
            QVERIFY2(!error.Message().isEmpty(), "no message");
        }
    }

    void notAFirebirdFileGivesTheDatabaseMessage() {
        QnTest::ProgramDir dir;
        QVERIFY(dir.createDataModule());
        QFile file(dir.file("Data/qn.fdb"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file exists and has a plausible size, but no database header, so opening it fails in
        // the engine and not for want of a file.
        file.write(QByteArray(8192, 'x'));
        file.close();
        QnTest::BoxRecorder boxes;
        // Run returns false when the callable threw, after showing the error in one box.
        QVERIFY(!ErrorGuard::Run([] { services->RunSql(0, "select * from aae", false); }));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QString("Leitor de Ensaios Quenara"));
        QCOMPARE(boxes.boxes.first().icon, BoxIcon::Critical);
        QVERIFY(!boxes.boxes.first().text.isEmpty());
    }

    void missingConfigurationEndsTheStart() {
        // A directory without its configuration: createDataModule must return false after a single
        // box, and not throw.
        QnTest::ProgramDir dir(false);
        QnTest::BoxRecorder boxes;
        QVERIFY(!dir.createDataModule());
        QCOMPARE(boxes.texts(), QStringList({"Arquivo de configuração remota não localizado."}));
        QCOMPARE(boxes.boxes.first().title, QString("Não Conformidade"));
    }

    void configurationReachesTheComponents() {
        QnTest::ProgramDir dir;
        QVERIFY(dir.createDataModule());
        QCOMPARE(connections->myConn->Protocol(), QString("postgresql-9"));
        QCOMPARE(connections->myConn->Port(), 5432);
        QCOMPARE(connections->myConn->Database(), QString("quenara"));
        // The database path is resolved inside the program directory, not left relative to the
        // current one.
        QCOMPARE(connections->fbConn->Database(), dir.file("Data/qn.fdb"));
        QCOMPARE(connections->fbConn->User(), QString("SYSDBA"));
        QCOMPARE(connections->SMTP.HeloName, QString("Sistema Quenara Telvix"));
        QCOMPARE(connections->SMTP.Port, 25);
    }

    void boxesHaveTheirTitles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        // The icon travels as an int because the column is declared so; the test casts the
        // recorded icon the same way.
        QTest::newRow("confirm") << 0 << "Confirmação" << int(BoxIcon::Warning);
        QTest::newRow("error") << 1 << "Não Conformidade" << int(BoxIcon::Critical);
        QTest::newRow("inform") << 2 << "Informação" << int(BoxIcon::Information);
        QTest::newRow("warn") << 3 << "Atenção" << int(BoxIcon::Warning);
    }

    void boxesHaveTheirTitles() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QnTest::BoxRecorder boxes;
        AppServices api;
        switch (kind) {
            case 0:
                api.Out.Confirm("t");
                break;
            case 1:
                api.Out.Error("t");
                break;
            case 2:
                api.Out.Inform("t");
                break;
            default:
                api.Out.Warn("t");
                break;
        }
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, title);
        QCOMPARE(int(boxes.boxes.first().icon), icon);
        // Only the confirmation offers a choice; the other three kinds just have Ok.
        QCOMPARE(boxes.boxes.first().buttons, kind == 0 ? BoxButtons::YesNo : BoxButtons::Ok);
    }

    // The real question box: Esc and the close button do not answer it; Yes and No do.
    void confirmAnswersOnlyYesOrNo_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void confirmAnswersOnlyYesOrNo() {
        QFETCH(bool, yes);
        bool escapeIgnored = false;
        // The timer is armed before Confirm, which blocks in the box's own event loop; the
        // callback runs inside that loop and finds the box as the active modal widget.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QTest::keyClick(box, Qt::Key_Escape);
            box->close();
            // Read after both Esc and close, and before the click that ends the box, so true means
            // neither dismissed it.
            escapeIgnored = box->isVisible();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        AppServices api;
        QCOMPARE(api.Out.Confirm("Confirmar?"), yes);
        QVERIFY(escapeIgnored);
    }

    // Both AppError and a plain standard exception are caught and shown with their own text. The
    // third call does not throw: it returns true and adds no box, so exactly two texts remain, in
    // order.
    void guardShowsAndGoesOn() {
        QnTest::BoxRecorder boxes;
        bool after = false;
        QVERIFY(!ErrorGuard::Run([] { throw AppError("falhou"); }));
        QVERIFY(!ErrorGuard::Run([] { throw std::runtime_error("std"); }));
        QVERIFY(ErrorGuard::Run([&] { after = true; }));
        QVERIFY(after);
        QCOMPARE(boxes.texts(), QStringList({"falhou", "std"}));
    }
};

// The real question box needs a widget application, so this test cannot use the guiless main.
QTEST_MAIN(TestServices)
#include "tst_services.moc"

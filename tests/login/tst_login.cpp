// The login window through its real controls: the refusals, the keypad, Enter,
// odd accounts and a file without the accounts table.
#include "TestSupport.h"
#include "data/Module1.h"
#include "login/FirstAccountDialog.h"
#include "login/GirisFrm.h"
#include "platform/Seams.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

// Drives the login window only through its child controls, looked up by object name, so these
// tests depend on names such as txtSifre, cmbKullanici and cmdGiris staying as they are.
class TestLogin : public QObject {
    Q_OBJECT
    int ended = 0;

    static QLineEdit *password(GirisFrm &w) { return w.findChild<QLineEdit *>(QStringLiteral("txtSifre")); }
    static QComboBox *names(GirisFrm &w) { return w.findChild<QComboBox *>(QStringLiteral("cmbKullanici")); }
    // Clicks a push button found by object name; the name is the failure message when no such
    // child exists.
    static void click(GirisFrm &w, const char *name)
    {
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    // Runs once before all tests: the end handler installed here only counts, so a path that would
    // end the program lets the test go on and check that it was reached.
    void initTestCase()
    {
        initTestEnvironment();
        Program::setEndHandler([this] { ++ended; });
    }
    // Runs before every test; the user name and role are globals that a successful login fills, so
    // clearing them lets a test prove that no login happened.
    void init()
    {
        ended = 0;
        Module1::CurrentUserName.clear();
        Module1::CurrentUserRole.clear();
    }

    // The fixture already holds an account named admin, so two added accounts give three names;
    // the list is sorted (admin, ali, zeynep) and the first entry is selected after load.
    void listsUsersSortedAndLogsIn()
    {
        TestDatabase fx;
        fx.addUser(QStringLiteral("zeynep"), QStringLiteral("1234"), QStringLiteral("Kullanıcı"));
        fx.addUser(QStringLiteral("ali"), QStringLiteral("5678"), QStringLiteral("süperadmin"));
        GirisFrm w;
        w.load();
        QCOMPARE(w.windowTitle(), QStringLiteral("OTURUM AÇ"));
        QCOMPARE(names(w)->count(), 3);
        QCOMPARE(names(w)->itemText(0), QStringLiteral("admin"));
        QCOMPARE(names(w)->itemText(1), QStringLiteral("ali"));
        QCOMPARE(names(w)->currentIndex(), 0);
        names(w)->setCurrentIndex(1);
        // Made after load so that only the messages raised by the login attempt are recorded.
        FakeMessages boxes;
        // Blanks around the password are not part of it; the role is kept exactly.
        QTest::keyClicks(password(w), QStringLiteral("  5678 "));
        click(w, "cmdGiris");
        QVERIFY(boxes.boxes.isEmpty());
        // A successful login accepts the dialog and copies the chosen account's name and role into
        // the globals.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Module1::CurrentUserName, QStringLiteral("ali"));
        QCOMPARE(Module1::CurrentUserRole, QStringLiteral("süperadmin"));
    }

    // Empty and blank-only passwords are refused with a warning; a wrong password is refused with
    // a critical message that empties the box but keeps the chosen user.
    void refusals()
    {
        TestDatabase fx;
        GirisFrm w;
        w.load();
        FakeMessages boxes;
        click(w, "cmdGiris");
        QCOMPARE(boxes.lastText(), QStringLiteral("Lütfen kullanıcı seçin ve şifre girin."));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Exclamation);
        // Three blanks trim to nothing, so this is refused like the empty box and raises the
        // second message.
        QTest::keyClicks(password(w), QStringLiteral("   "));
        click(w, "cmdGiris");
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Exclamation);

        password(w)->setText(QStringLiteral("yanlis"));
        // One Enter in the password box runs the check once and types nothing.
        w.show();
        // The window is shown and the box focused so the key press reaches it; the count going
        // from 2 to 3 shows that one press ran the check once.
        password(w)->setFocus();
        QTest::keyClick(password(w), Qt::Key_Return);
        QCOMPARE(boxes.boxes.size(), 3);
        QCOMPARE(boxes.lastText(), QStringLiteral("Hatalı şifre!"));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QCOMPARE(password(w)->text(), QString());
        QCOMPARE(names(w)->currentText(), QStringLiteral("admin"));
        QVERIFY(Module1::CurrentUserName.isEmpty());
        // The password compares exactly, letter case included.
        password(w)->setText(QStringLiteral("ADMIN1"));
        // Refused because the stored password is lower case; the exact lower-case text on the next
        // try logs in.
        click(w, "cmdGiris");
        QCOMPARE(boxes.lastText(), QStringLiteral("Hatalı şifre!"));
        password(w)->setText(QStringLiteral("admin1"));
        click(w, "cmdGiris");
        QCOMPARE(Module1::CurrentUserName, QStringLiteral("admin"));
    }

    // Keypad buttons are named letter_0 to letter_9 but do not type their index: letter_1 types 1,
    // letter_2 to letter_8 type 3 to 9, letter_0 types 2 and letter_9 types 0, as the last loop's
    // result 1345678920 traces.
    void keypad()
    {
        TestDatabase fx;
        GirisFrm w;
        w.load();
        // Keypad presses append after what was typed, so ab followed by 1, 2 and 0 gives ab120.
        QTest::keyClicks(password(w), QStringLiteral("ab"));
        for (int index : {1, 0, 9})  // keys "1", "2", "0"
            click(w, qPrintable(QStringLiteral("letter_%1").arg(index)));
        QCOMPARE(password(w)->text(), QStringLiteral("ab120"));
        // back removes the last character; Button4 empties the whole box.
        click(w, "back");
        QCOMPARE(password(w)->text(), QStringLiteral("ab12"));
        click(w, "Button4");
        QCOMPARE(password(w)->text(), QString());
        click(w, "back");  // on an empty box only the focus moves
        click(w, "Button4");
        QCOMPARE(password(w)->text(), QString());
        for (int index : {1, 2, 3, 4, 5, 6, 7, 8, 0, 9})
            click(w, qPrintable(QStringLiteral("letter_%1").arg(index)));
        QCOMPARE(password(w)->text(), QStringLiteral("1345678920"));
    }

    // The account without a role is refused even with the right password, with a critical message
    // mentioning the role and no user set; an apostrophe in both name and password still lets the
    // second account log in.
    void oddAccountsAreRefusedInOrder()
    {
        TestDatabase fx;
        fx.addUser(QStringLiteral("O'Brien"), QStringLiteral("pa'ss"), QStringLiteral("Kullanıcı"));
        fx.addUser(QStringLiteral("rolsuz"), QStringLiteral("1"), QString());
        GirisFrm w;
        w.load();
        FakeMessages boxes;
        names(w)->setCurrentIndex(names(w)->findText(QStringLiteral("rolsuz")));
        password(w)->setText(QStringLiteral("1"));
        click(w, "cmdGiris");
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QVERIFY(boxes.lastText().contains(QStringLiteral("rol")));
        QVERIFY(Module1::CurrentUserName.isEmpty());

        names(w)->setCurrentIndex(names(w)->findText(QStringLiteral("O'Brien")));
        password(w)->setText(QStringLiteral("pa'ss"));
        click(w, "cmdGiris");
        QCOMPARE(Module1::CurrentUserName, QStringLiteral("O'Brien"));
    }

    // With the accounts table gone, load reports a critical error and leaves the user list empty;
    // a login attempt then asks for a user, since none can be chosen, and the program is not
    // ended.
    void missingAccountsTable()
    {
        TestDatabase fx;
        fx.db().Execute(QStringLiteral("DROP TABLE Kullanicilar"));
        FakeMessages boxes;
        GirisFrm w;
        w.load();
        QCOMPARE(names(w)->count(), 0);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        password(w)->setText(QStringLiteral("admin1"));
        click(w, "cmdGiris");
        QCOMPARE(boxes.lastText(), QStringLiteral("Lütfen kullanıcı seçin ve şifre girin."));
        QCOMPARE(ended, 0);
    }

    // The exit button and Escape each end the program once, so the counter goes to 1 and then 2;
    // Escape needs the window shown to be delivered.
    void exitButtonAndEscEndTheProgram()
    {
        TestDatabase fx;
        GirisFrm w;
        w.load();
        click(w, "cmdIptal");
        QCOMPARE(ended, 1);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(ended, 2);
        QVERIFY(Module1::CurrentUserName.isEmpty());
    }

    void bannerOpensTheHomePage()
    {
        TestDatabase fx;
        GirisFrm w;
        w.load();
        QStringList opened;
        // Replaces the opener with a recorder so nothing is really opened; it is removed before
        // the checks, so a failing comparison cannot leave it in place for later tests.
        Desktop::setOpener([&](const QString &url) { opened << url; return true; });
        QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("aicAlphaImage3")), Qt::LeftButton);
        Desktop::setOpener(nullptr);
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.first().startsWith(QStringLiteral("http")));
    }

    // Every password box shows "*" for each character, as shown on screen.
    void passwordBoxesShowStars_data()
    {
        // Each row names the window class to build and the object name of its password box.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::newRow("login") << "GirisFrm" << "txtSifre";
        QTest::newRow("first account") << "FirstAccountDialog" << "txtYeniSifre";
        QTest::newRow("first account, repeated") << "FirstAccountDialog" << "txtYeniSifreTekrar";
    }
    void passwordBoxesShowStars()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        TestDatabase fx;
        std::unique_ptr<QDialog> w;
        // Only the login window needs load before it is shown; the other dialog is used as
        // constructed, and both are owned through the QDialog base.
        if (window == QLatin1String("GirisFrm")) {
            auto *login = new GirisFrm;
            login->load();
            w.reset(login);
        } else {
            w = std::make_unique<FirstAccountDialog>();
        }
        w->show();
        auto *edit = w->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // The box keeps the real characters while its display shows one star for each, three for
        // ab1.
        QTest::keyClicks(edit, QStringLiteral("ab1"));
        QCOMPARE(edit->text(), QStringLiteral("ab1"));
        QCOMPARE(edit->displayText(), QStringLiteral("***"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"

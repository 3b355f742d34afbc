// The super admin panel through its real controls: the gate (blanks, case, stored values that
// are not hashes, no super-admin row), what the keyboard reaches in each mode, adding, deleting
// and the password change with their messages and their effect on the login, failures, the
// exits, and the two openers of the main window.
#include "TestSupport.h"

#include "admin/SuperAdminFrm.h"
#include "data/Module1.h"
#include "login/GirisFrm.h"
#include "platform/Seams.h"
#include "register/AnaFormfrm.h"
#include "reports/SilinenCeklerFrm.h"
#include "ui/FocusLineEdit.h"
#include "ui/GridModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

const QString AdminPassword = QStringLiteral("admin1");  // the fixture's first account

struct Panel {
    SuperAdminFrm frm;
    // Loading in the constructor means every test starts from a form in gate mode, before any of
    // its controls is looked up.
    Panel() { frm.load(); }
    template <class T = QWidget>
    T *get(const char *name) const
    {
        // findChild searches all descendants by object name. A miss calls qFatal, which stops the
        // whole test run instead of failing one check, so a renamed control shows up at once.
        T *w = frm.findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit *box(const char *name) const { return get<QLineEdit>(name); }
    // A simulated left click goes through the button's own click handling rather than calling its
    // slot, so the connected handler runs as it would for a user.
    void click(const char *name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    void type(const char *name, const QString &text)
    {
        // Clearing first makes the call replace the box's text; keyClicks on its own would add to
        // what is already there.
        box(name)->clear();
        // Key clicks carry ASCII only; other letters go in as one insertion.
        bool ascii = true;
        // For example, "ayşe" holds ş, above 127, so the whole string is inserted at once, while
        // "O'Neil" is typed key by key.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(box(name), text);
        else
            box(name)->insert(text);
    }
    // A wrong password leaves the form in gate mode and shows a message, so callers check isOpen()
    // afterwards rather than assuming the panel opened.
    void open(const QString &password = AdminPassword)
    {
        type("txtSifre", password);
        click("cmdGiris");
    }
    QTableView *list() const { return get<QTableView>("ListView1"); }
    // The cast assumes the list's model is a GridModel. Before the gate opens that model has no
    // columns, as gateModeOnOpening checks.
    GridModel *users() const { return static_cast<GridModel *>(list()->model()); }
    // Each row becomes "name/role" from columns 0 and 1, in the model's order, so one comparison
    // checks both the content and the order, e.g. "admin/SüperAdmin".
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < users()->rowCount(); ++r)
            out << users()->text(r, 0) + QStringLiteral("/") + users()->text(r, 1);
        return out;
    }
    // The name comparison is exact and case-sensitive. A name that matches no row leaves the
    // selection as it was.
    void select(const QString &name)
    {
        for (int r = 0; r < users()->rowCount(); ++r)
            if (users()->text(r, 0) == name)
                list()->selectRow(r);
    }
};

// The controls behind the gate.
const char *const BehindGate[] = {"ListView1",        "txtYeniKadi",       "txtYeniSifre",
                                  "cmdKullaniciEkle", "cmdKullaniciSil",   "lblSifreDegistir",
                                  "txtYeniAdminSifre", "cmdSifreDegistir", "Button1"};

// Whether the login window lets this name in with this password (its boxes go to the test's
// recording fake).
bool logsIn(const QString &name, const QString &password)
{
    // A fresh login window per call reads the accounts as they are at that moment, so it sees the
    // names and passwords the panel has just added, deleted or changed.
    GirisFrm login;
    login.load();
    auto *names = login.findChild<QComboBox *>(QStringLiteral("cmbKullanici"));
    // findText gives -1 for a name that is not listed, which leaves no current item; the check
    // below then reports that name as not logging in.
    names->setCurrentIndex(names->findText(name));
    if (names->currentText() != name)
        return false;
    login.findChild<QLineEdit *>(QStringLiteral("txtSifre"))->setText(password);
    QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("cmdGiris")), Qt::LeftButton);
    // Both conditions must hold: the dialog was accepted, and the login recorded this very name as
    // the current user.
    return login.result() == QDialog::Accepted && Module1::CurrentUserName == name;
}

// The name is passed as a bound parameter. A missing row gives a null QString, whose
// startsWith("$argon2id$") is false, so the hash checks fail for a row that is absent.
QString storedPassword(Connection &db, const QString &name)
{
    Recordset rs(QStringLiteral("SELECT Sifre FROM Kullanicilar WHERE KullaniciAdi = ?"), db, {DbValue::text(name)});
    return rs.isEOF() ? QString() : rs.field(0).toText();
}

} // namespace

// The controls Tab stops at, in its order from `first`: those in the focus chain that are
// shown, enabled and take the focus by Tab, as Qt chooses the next one.
QStringList tabStops(QWidget *first)
{
    // The focus chain is circular, so walking nextInFocusChain from any widget comes back to it.
    // The filter then drops hidden, disabled and click-only controls.
    QStringList order;
    QWidget *w = first;
    // A do-while tests `first` itself as well, and stops the walk once the chain returns to it.
    do {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first);
    return order;
}

// Each slot runs between init and cleanup with its own database and message recorder. `ended`
// counts calls of the program's end handler within the current test.
class TestSuperAdmin : public QObject {
    Q_OBJECT
    int ended = 0;
    // A new database per test keeps the accounts, password changes and dropped tables of one test
    // out of the next.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_boxes;

    // Only the last recorded message is compared. Tests that must rule out extra messages compare
    // boxes.size() first. A failing check returns from this helper only, but the test is still
    // marked failed.
    void expectBox(const QString &text, MsgIcon icon)
    {
        QVERIFY2(!m_boxes->boxes.isEmpty(), qPrintable(text));
        QCOMPARE(m_boxes->lastText(), text);
        QCOMPARE(m_boxes->lastIcon(), icon);
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        // The end handler is installed once for the whole run, and the lambda captures this test
        // object. init resets the count, so each test sees only its own exits.
        Program::setEndHandler([this] { ++ended; });
    }
    void init()
    {
        ended = 0;
        m_db = std::make_unique<TestDatabase>();
        m_boxes = std::make_unique<FakeMessages>();
    }
    void cleanup()
    {
        // Modal interception is reset before the fakes are destroyed, so no handler set by one
        // test is left waiting when the next one starts.
        resetModal();
        m_boxes.reset();
        m_db.reset();
        // The login stores the current user's name and role in these globals; clearing them keeps
        // logsIn's name check from passing on a value left over from a previous test.
        Module1::CurrentUserName.clear();
        Module1::CurrentUserRole.clear();
    }

    void gateModeOnOpening()
    {
        Panel p;
        p.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.frm));
        QCOMPARE(p.frm.windowTitle(), QStringLiteral("Süper Admin Paneli"));
        QVERIFY(!p.frm.isOpen());
        // The gate-mode size is given in twips and converted for the form's own screen.
        QCOMPARE(p.frm.size(), QSize(twipsToPixels(4010, &p.frm), twipsToPixels(2070, &p.frm)));
        // A minimum size equal to the maximum means the window cannot be resized.
        QCOMPARE(p.frm.minimumSize(), p.frm.maximumSize());
        for (const char *name : {"Label1", "txtSifre", "cmdGiris"})
            QVERIFY2(p.get(name)->isVisible(), name);
        QCOMPARE(p.get<QLabel>("Label1")->text(), QStringLiteral("Süper Admin Şifresi:"));
        QCOMPARE(p.get<QPushButton>("cmdGiris")->text(), QStringLiteral("Süper Admin Giriş"));
        QCOMPARE(p.get<QPushButton>("cmdGiris")->toolTip(), QStringLiteral("BULUT SİSTEMİNE GİRİŞ YAPAR"));
        QVERIFY(p.get<QPushButton>("cmdGiris")->isDefault());
        for (const char *name : BehindGate)
            QVERIFY2(!p.get(name)->isVisible(), name);
        // The account list is not filled until the gate opens.
        QCOMPARE(p.users()->columnCount(), 0);
        QVERIFY(m_boxes->boxes.isEmpty());

        // The password boxes show '*'; only the gate's box has no length limit and no yellow.
        for (const char *name : {"txtSifre", "txtYeniSifre", "txtYeniAdminSifre"}) {
            QLineEdit *box = p.box(name);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            // The mask character comes from the style hint, so this checks what is actually drawn,
            // not only the echo mode.
            QCOMPARE(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int('*'));
        }
        QCOMPARE(p.box("txtYeniKadi")->echoMode(), QLineEdit::Normal);
        // A fresh QLineEdit carries Qt's default limit (32767), so equality means the gate box
        // sets no limit of its own.
        QCOMPARE(p.box("txtSifre")->maxLength(), QLineEdit().maxLength());
        QCOMPARE(p.box("txtSifre")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(p.box("txtSifre")->font().pointSizeF(), 14.25);
        QVERIFY(p.box("txtSifre")->font().bold());
    }

    // The rows separate trimming from case. Blanks around the password are ignored, while a blank
    // inside it, or any change of case, is refused.
    void gate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("exact") << "admin1" << true;
        QTest::newRow("blanks around") << "   admin1  " << true;
        QTest::newRow("other case") << "ADMIN1" << false;
        // The capital dotted İ would turn into "i" under Turkish lower-casing. A refusal here
        // shows the gate does not fold case at all.
        QTest::newRow("Turkish capital") << "Admİn1" << false;
        QTest::newRow("shorter") << "admin" << false;
        QTest::newRow("blank inside") << "adm in1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void gate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        // One ordinary account besides the fixture's admin, so the opened list must show both
        // roles in order.
        m_db->addUser(QStringLiteral("zeki"), QStringLiteral("z"), QStringLiteral("Kullanıcı"));
        Panel p;
        // The corner is taken before opening, so the check at 213 shows the form grows without
        // moving its top-left point.
        const QPoint corner = p.frm.pos();
        p.open(typed);
        QCOMPARE(p.frm.isOpen(), opens);
        // The box keeps the text exactly as typed, blanks included, whether or not the gate
        // opened.
        QCOMPARE(p.box("txtSifre")->text(), typed);  // the box keeps what was typed
        if (opens) {
            QVERIFY(m_boxes->boxes.isEmpty());
            // In open mode the form takes the larger size, 8410 by 7515 twips.
            QCOMPARE(p.frm.size(), QSize(twipsToPixels(8410, &p.frm), twipsToPixels(7515, &p.frm)));
            QCOMPARE(p.frm.pos(), corner);
            QCOMPARE(p.rows(), (QStringList{"admin/SüperAdmin", "zeki/Kullanıcı"}));
            QCOMPARE(p.users()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Kullanıcı Adı"));
            QCOMPARE(p.users()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Rol"));
            QCOMPARE(p.list()->columnWidth(0), twipsToPixels(2000, &p.frm));
            QCOMPARE(p.list()->columnWidth(1), twipsToPixels(2500, &p.frm));
        } else {
            // A refused password gives exactly one message, and the list stays without columns.
            QCOMPARE(m_boxes->boxes.size(), 1);
            expectBox(QStringLiteral("Hatalı şifre!"), MsgIcon::Critical);
            QCOMPARE(p.users()->columnCount(), 0);
        }
    }

    // Without a super-admin row nothing opens the gate, an empty box included.
    void noSuperAdminRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("its password") << "admin1";
        QTest::newRow("empty") << "";
    }
    void noSuperAdminRow()
    {
        QFETCH(QString, typed);
        // This demotes every row, the admin's included. The gate then reports the missing account
        // instead of a wrong password, even for the right password or an empty box.
        m_db->db().Execute(QStringLiteral("UPDATE Kullanicilar SET Rol = 'Kullanıcı'"));
        Panel p;
        p.open(typed);
        expectBox(QStringLiteral("Süper admin hesabı bulunamadı!"), MsgIcon::Critical);
        QVERIFY(!p.frm.isOpen());
    }

    // A stored value that is not a hash of the typed password opens nothing, a stored empty
    // value and a null included.
    void storedValueNotAHash_data()
    {
        // A null QString marks rows that store SQL NULL. "" is empty but not null, so the two rows
        // reach the database differently at 258.
        QTest::addColumn<QString>("stored");  // null: a null Sifre
        QTest::addColumn<QString>("typed");
        QTest::newRow("plain text") << "admin1" << "admin1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("null") << QString() << "";
        QTest::newRow("broken hash") << "$argon2id$v=19$m=65536,t=2,p=1$xx" << "admin1";
    }
    void storedValueNotAHash()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        // The UPDATE has no WHERE clause, so every row's Sifre is replaced, the super admin's
        // included.
        m_db->db().Execute(QStringLiteral("UPDATE Kullanicilar SET Sifre = ?"),
                           {stored.isNull() ? DbValue::null() : DbValue::text(stored)});
        Panel p;
        p.open(typed);
        expectBox(QStringLiteral("Hatalı şifre!"), MsgIcon::Critical);
        QVERIFY(!p.frm.isOpen());
    }

    // Enter in the password box runs the check, once.
    void enterRunsTheGate()
    {
        Panel p;
        p.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.frm));
        // The box is typed into inside a shown window so that Return goes through the form's real
        // key handling.
        QTest::keyClicks(p.box("txtSifre"), QStringLiteral("yanlis"));
        QTest::keyClick(p.box("txtSifre"), Qt::Key_Return);
        // One message for the wrong password. If Return ran the check through both the box and the
        // default button, two would be recorded.
        QCOMPARE(m_boxes->boxes.size(), 1);
        p.box("txtSifre")->setText(AdminPassword);
        // The right password opens the panel and records nothing more.
        QTest::keyClick(p.box("txtSifre"), Qt::Key_Return);
        QVERIFY(p.frm.isOpen());
        QCOMPARE(m_boxes->boxes.size(), 1);
    }

    // In gate mode Tab goes round the password box and its button only; nothing behind the
    // gate can take the focus. Once open, the tab order is the designed one.
    void keyboardInBothModes()
    {
        Panel p;
        p.frm.show();
        // Keyboard focus is delivered only inside the active window, so the panel is activated
        // before any Tab is sent.
        QApplication::setActiveWindow(&p.frm);
        QVERIFY(QTest::qWaitForWindowActive(&p.frm));
        QTRY_COMPARE(QApplication::focusWidget(), p.get("txtSifre"));
        QSet<QString> reached;
        // Twelve presses each way are more than the panel's number of controls, so any reachable
        // control behind the gate would appear in the set.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QSet<QString>{"txtSifre", "cmdGiris"}));
        // The static walk of the focus chain confirms the same stops as the key presses.
        QCOMPARE(tabStops(p.get("txtSifre")), (QStringList{"txtSifre", "cmdGiris"}));
        for (const char *name : BehindGate)
            QVERIFY2(!p.get(name)->isVisible(), name);
        // Keys typed into the gate reach no control behind it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        // Keys typed into the gate can land only in the gate's own controls. These boxes staying
        // empty shows none of them took input.
        for (const char *name : {"txtYeniKadi", "txtYeniSifre", "txtYeniAdminSifre"})
            QVERIFY(p.box(name)->text().isEmpty());

        p.box("txtSifre")->setText(AdminPassword);
        p.click("cmdGiris");
        QVERIFY(p.frm.isOpen());
        for (const char *name : BehindGate)
            QVERIFY2(p.get(name)->isVisible(), name);
        for (const char *name : {"Label1", "txtSifre", "cmdGiris"})
            QVERIFY2(!p.get(name)->isVisible(), name);
        // Once the panel is open, the gate's controls are hidden and so drop out. The two extra
        // buttons, Button2 and Button1, follow the password change.
        QCOMPARE(tabStops(p.list()), (QStringList{"ListView1", "txtYeniKadi", "txtYeniSifre", "cmdKullaniciEkle",
                                     "cmdKullaniciSil", "txtYeniAdminSifre", "cmdSifreDegistir", "Button2",
                                     "Button1"}));
    }

    // Once the gate is open, Tab and Shift+Tab pressed in the account list go on by the tab
    // order to the boxes and buttons below it (not from cell to cell); the arrow keys still
    // move in the list.
    void tabLeavesTheList()
    {
        m_db->addUser(QStringLiteral("ayse"), QStringLiteral("1"), QStringLiteral("Kullanıcı"));
        Panel p;
        p.open();
        QVERIFY(p.frm.isOpen());
        // Tab pressed in the list moves on to the new-name box rather than to another cell.
        QWidget *next = focusAfterKey(p.list(), Qt::Key_Tab);
        QVERIFY(next);
        QCOMPARE(next->objectName(), QStringLiteral("txtYeniKadi"));
        QStringList reached;
        // From txtYeniKadi, eight more presses pass every remaining stop and wrap back to the
        // list, so the order forms a closed ring.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{"txtYeniSifre", "cmdKullaniciEkle", "cmdKullaniciSil", "txtYeniAdminSifre",
                                       "cmdSifreDegistir", "Button2", "Button1", "ListView1"}));
        // Shift+Tab from the list goes back to the last stop of the ring, Button1.
        QWidget *previous = focusAfterKey(p.list(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(previous);
        QCOMPARE(previous->objectName(), QStringLiteral("Button1"));

        p.list()->setFocus();
        QTRY_VERIFY(p.list()->hasFocus());
        // Row 0 is admin and row 1 is ayse. Down moves to row 1 while the focus stays in the list,
        // so the arrow keys are not taken over by the tab handling.
        p.list()->setCurrentIndex(p.users()->index(0, 0));
        QTest::keyClick(p.list(), Qt::Key_Down);
        QCOMPARE(p.list()->currentIndex().row(), 1);
        QVERIFY(p.list()->hasFocus());
    }

    // "Kapat -ESC-" and Esc end the program in either mode; the close box only closes.
    void exits_data()
    {
        QTest::addColumn<bool>("open");
        // An int column is enough to choose among the three exits.
        QTest::addColumn<int>("way");  // 0 Esc, 1 the button, 2 the close box
        QTest::newRow("Esc at the gate") << false << 0;
        QTest::newRow("Esc when open") << true << 0;
        QTest::newRow("button when open") << true << 1;
        QTest::newRow("close box at the gate") << false << 2;
        QTest::newRow("close box when open") << true << 2;
    }
    void exits()
    {
        QFETCH(bool, open);
        QFETCH(int, way);
        Panel p;
        p.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.frm));
        if (open)
            p.open();
        QCOMPARE(p.frm.isOpen(), open);
        // When no widget holds the focus, Esc goes to the form itself.
        if (way == 0)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &p.frm, Qt::Key_Escape);
        else if (way == 1)
            p.click("Button2");
        else
            p.frm.close();
        // Esc and "Kapat -ESC-" each call the end handler once; the close box calls it never and
        // only hides the form.
        QCOMPARE(ended, way == 2 ? 0 : 1);
        if (way == 2)
            QVERIFY(!p.frm.isVisible());
        QVERIFY(m_boxes->boxes.isEmpty());
    }

    void addUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: added
        QTest::addColumn<int>("icon");
        // Icons are stored as ints in the data table and turned back into MsgIcon at 418.
        const int excl = int(MsgIcon::Exclamation), crit = int(MsgIcon::Critical);
        QTest::newRow("only a name") << "ayşe" << "" << "Kullanıcı adı ve şifre girin." << excl;
        QTest::newRow("only a password") << "" << "1234" << "Kullanıcı adı ve şifre girin." << excl;
        QTest::newRow("blanks only") << "   " << "  " << "Kullanıcı adı ve şifre girin." << excl;
        QTest::newRow("same name") << "zeki" << "1" << "Bu kullanıcı adı zaten var!" << crit;
        // Duplicates are found regardless of case, by Turkish rules: "ZEKİ" lower-cases to "zeki".
        QTest::newRow("other case") << "ZEKİ" << "1" << "Bu kullanıcı adı zaten var!" << crit;
        QTest::newRow("dotless I") << "ılgaz" << "1" << "Bu kullanıcı adı zaten var!" << crit;
        QTest::newRow("blanks around a taken name") << "  admin " << "1" << "Bu kullanıcı adı zaten var!" << crit;
        QTest::newRow("I is not İ") << "ZEKI" << "1" << "" << 0;
        // The apostrophes in both the name and the password must be stored and read back intact.
        QTest::newRow("apostrophes") << "O'Neil" << "a'b" << "" << 0;
        // The blanks around the name are dropped before it is stored. The password is typed with
        // blanks around it and inside it.
        QTest::newRow("blanks around") << "  ayşe  " << "  12 34 " << "" << 0;
    }
    void addUser()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, icon);
        // Together with the fixture's admin these make three rows, the count that every refused
        // case checks at 423.
        m_db->addUser(QStringLiteral("zeki"), QStringLiteral("z"), QStringLiteral("Kullanıcı"));
        m_db->addUser(QStringLiteral("ILGAZ"), QStringLiteral("i"), QStringLiteral("Kullanıcı"));
        Panel p;
        p.open();
        const QStringList before = p.rows();
        p.type("txtYeniKadi", name);
        p.type("txtYeniSifre", password);
        p.click("cmdKullaniciEkle");
        // Every case, refused or accepted, produces exactly one message.
        QCOMPARE(m_boxes->boxes.size(), 1);
        if (!message.isEmpty()) {
            expectBox(message, MsgIcon(icon));
            QCOMPARE(p.rows(), before);
            // After a refusal both boxes keep the text exactly as it was typed, untrimmed.
            QCOMPARE(p.box("txtYeniKadi")->text(), name);
            QCOMPARE(p.box("txtYeniSifre")->text(), password);
            Recordset rs(QStringLiteral("SELECT COUNT(*) FROM Kullanicilar"), m_db->db());
            QCOMPARE(rs.field(0).toLong(), 3);
            return;
        }
        expectBox(QStringLiteral("Kullanıcı eklendi."), MsgIcon::Information);
        QVERIFY(p.box("txtYeniKadi")->text().isEmpty());
        QVERIFY(p.box("txtYeniSifre")->text().isEmpty());
        // The stored name is the trimmed one, e.g. "  ayşe  " becomes "ayşe".
        const QString stored = name.trimmed();
        QVERIFY(p.rows().contains(stored + QStringLiteral("/Kullanıcı")));
        QCOMPARE(p.rows().size(), before.size() + 1);
        // The password is stored as an argon2id hash, never as the typed text.
        QVERIFY(storedPassword(m_db->db(), stored).startsWith(QStringLiteral("$argon2id$")));
        // The new user logs in with the password as typed (blanks around it count as at the
        // login: not at all), with the role "Kullanıcı".
        QVERIFY(logsIn(stored, password));
        QCOMPARE(Module1::CurrentUserRole, QStringLiteral("Kullanıcı"));
        // For example, "12 34x" must fail, so the login checks the whole password and not only a
        // prefix of it.
        QVERIFY(!logsIn(stored, password.trimmed() + QStringLiteral("x")));
    }

    // The new name stands in its place: super admins first, each group by name.
    void listOrderAfterAdd()
    {
        m_db->addUser(QStringLiteral("zeki"), QStringLiteral("z"), QStringLiteral("Kullanıcı"));
        m_db->addUser(QStringLiteral("berk"), QStringLiteral("b"), QStringLiteral("SüperAdmin"));
        m_db->addUser(QStringLiteral("ahmet"), QStringLiteral("a"), QStringLiteral("Kullanıcı"));
        Panel p;
        p.open();
        p.type("txtYeniKadi", QStringLiteral("çiğdem"));
        p.type("txtYeniSifre", QStringLiteral("c"));
        p.click("cmdKullaniciEkle");
        // "çiğdem" falls between "ahmet" and "zeki". By raw code point ç would come after z, so
        // the expected order needs locale-aware sorting.
        QCOMPARE(p.rows(), (QStringList{"admin/SüperAdmin", "berk/SüperAdmin", "ahmet/Kullanıcı", "çiğdem/Kullanıcı",
                                        "zeki/Kullanıcı"}));
    }

    // The three limited boxes take 15 characters; the gate's box takes more.
    void lengthLimits()
    {
        Panel p;
        p.frm.show();
        // Twenty characters: five more than the limited boxes accept.
        const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
        // Before the gate opens, its box takes all twenty characters.
        QTest::keyClicks(p.box("txtSifre"), twenty);
        QCOMPARE(p.box("txtSifre")->text(), twenty);
        p.open();
        for (const char *name : {"txtYeniKadi", "txtYeniSifre", "txtYeniAdminSifre"}) {
            QTest::keyClicks(p.box(name), twenty);
            // keyClicks respects maxLength, so only the first 15 characters remain.
            QCOMPARE(p.box(name)->text(), twenty.left(15));
        }
    }

    void deleteUser()
    {
        m_db->addUser(QStringLiteral("zeki"), QStringLiteral("z"), QStringLiteral("Kullanıcı"));
        m_db->addUser(QStringLiteral("O'Neil"), QStringLiteral("o"), QStringLiteral("SüperAdmin"));
        m_db->addUser(QStringLiteral("Admin2"), QStringLiteral("x"), QStringLiteral("Kullanıcı"));
        Panel p;
        p.open();

        // Nothing is selected yet, so the panel asks for a selection.
        p.click("cmdKullaniciSil");
        expectBox(QStringLiteral("Silmek için bir kullanıcı seçin."), MsgIcon::Exclamation);

        // "admin" is refused before any question.
        m_boxes->clear();
        // With the super admin's row selected, exactly one message is shown: the refusal, and no
        // question.
        p.select(QStringLiteral("admin"));
        p.click("cmdKullaniciSil");
        QCOMPARE(m_boxes->boxes.size(), 1);
        expectBox(QStringLiteral("Süper admin hesabı silinemez!"), MsgIcon::Critical);

        // No keeps the account.
        m_boxes->clear();
        // The recorder answers the next question No. After the question the account is still
        // listed.
        m_boxes->answers = {MsgAnswer::No};
        p.select(QStringLiteral("zeki"));
        p.click("cmdKullaniciSil");
        QCOMPARE(m_boxes->boxes.size(), 1);
        QCOMPARE(m_boxes->lastText(), QStringLiteral("\"zeki\" silinsin mi?"));
        QCOMPARE(m_boxes->boxes.last().buttons, MsgButtons::YesNo);
        QVERIFY(p.rows().contains(QStringLiteral("zeki/Kullanıcı")));

        // Yes deletes it; another super admin's row, and a name with an apostrophe, may go too.
        for (const QString &name : {QStringLiteral("zeki"), QStringLiteral("O'Neil")}) {
            m_boxes->clear();
            p.select(name);
            p.click("cmdKullaniciSil");
            // Two messages are recorded: the question quoting the name, then the confirmation.
            QCOMPARE(m_boxes->boxes.size(), 2);
            QCOMPARE(m_boxes->boxes.first().text, QStringLiteral("\"") + name + QStringLiteral("\" silinsin mi?"));
            expectBox(QStringLiteral("Kullanıcı silindi."), MsgIcon::Information);
        }
        // Admin2 differs from admin only in case and is kept; only the row named exactly "admin"
        // is protected.
        QCOMPARE(p.rows(), (QStringList{"admin/SüperAdmin", "Admin2/Kullanıcı"}));
        QVERIFY(!logsIn(QStringLiteral("zeki"), QStringLiteral("z")));
    }

    // Every super-admin row gets the new password; the old one opens neither the gate nor the login.
    void changePassword()
    {
        // A second super admin, to check that the change reaches every super-admin row.
        m_db->addUser(QStringLiteral("berk"), QStringLiteral("b"), QStringLiteral("SüperAdmin"));
        m_db->addUser(QStringLiteral("zeki"), QStringLiteral("z"), QStringLiteral("Kullanıcı"));
        {
            Panel p;
            p.open();
            p.click("cmdSifreDegistir");
            expectBox(QStringLiteral("Yeni şifre girin."), MsgIcon::Exclamation);
            // Blanks alone count as an empty password, and after both refusals the old password
            // still logs in.
            p.type("txtYeniAdminSifre", QStringLiteral("   "));
            p.click("cmdSifreDegistir");
            expectBox(QStringLiteral("Yeni şifre girin."), MsgIcon::Exclamation);
            QVERIFY(logsIn(QStringLiteral("admin"), AdminPassword));

            m_boxes->clear();
            // The new password has blanks around it and an apostrophe inside. It is stored
            // trimmed, as "yeni'Şifre" at 534.
            p.type("txtYeniAdminSifre", QStringLiteral(" yeni'Şifre "));
            p.click("cmdSifreDegistir");
            QCOMPARE(m_boxes->boxes.size(), 1);
            expectBox(QStringLiteral("Şifre değiştirildi."), MsgIcon::Information);
            QVERIFY(p.box("txtYeniAdminSifre")->text().isEmpty());
            QVERIFY(p.frm.isOpen());
        }
        const QString newPassword = QStringLiteral("yeni'Şifre");
        // Both super-admin rows hold a new argon2id hash, take the new password and refuse the old
        // one.
        for (const QString &name : {QStringLiteral("admin"), QStringLiteral("berk")}) {
            QVERIFY(storedPassword(m_db->db(), name).startsWith(QStringLiteral("$argon2id$")));
            QVERIFY(logsIn(name, newPassword));
            QVERIFY(!logsIn(name, AdminPassword));
        }
        QVERIFY(logsIn(QStringLiteral("zeki"), QStringLiteral("z")));
        // The ordinary account keeps its password, while berk's own earlier password no longer
        // works.
        QVERIFY(!logsIn(QStringLiteral("berk"), QStringLiteral("b")));

        m_boxes->clear();
        Panel again;
        // A new panel reads the changed data: the old password is refused and the new one opens
        // the gate.
        again.open(AdminPassword);
        expectBox(QStringLiteral("Hatalı şifre!"), MsgIcon::Critical);
        again.open(newPassword);
        QVERIFY(again.frm.isOpen());
    }

    // With no super-admin row left, the change sets nothing and says so.
    void changeWithoutSuperAdminRow()
    {
        // The panel is opened first and the rows are demoted afterwards, so this shows the change
        // looks up the super admins at the time of the click.
        Panel p;
        p.open();
        // With no super-admin row left, the typed new password stays in its box.
        m_db->db().Execute(QStringLiteral("UPDATE Kullanicilar SET Rol = 'Kullanıcı'"));
        p.type("txtYeniAdminSifre", QStringLiteral("yeni"));
        p.click("cmdSifreDegistir");
        expectBox(QStringLiteral("Süper admin hesabı bulunamadı!"), MsgIcon::Critical);
        QCOMPARE(p.box("txtYeniAdminSifre")->text(), QStringLiteral("yeni"));
    }

    // A failing read or statement: a critical message with its description; the panel keeps
    // its mode and the typed texts.
    void failures()
    {
        m_db->addUser(QStringLiteral("zeki"), QStringLiteral("z"), QStringLiteral("Kullanıcı"));
        // Two panels on one database, one in each mode, so that the gate and every open-mode
        // action meet the same missing table.
        Panel gate;
        Panel open;
        open.open();
        open.type("txtYeniKadi", QStringLiteral("yeni"));
        open.type("txtYeniSifre", QStringLiteral("1"));
        open.type("txtYeniAdminSifre", QStringLiteral("2"));
        // Dropping the table makes every following read and statement fail.
        m_db->db().Execute(QStringLiteral("DROP TABLE Kullanicilar"));

        // Each failure message is its own prefix followed by the database's description, which
        // names the missing table.
        auto expectFailure = [&](const QString &prefix) {
            QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
            QVERIFY2(m_boxes->lastText().startsWith(prefix), qPrintable(m_boxes->lastText()));
            QVERIFY(m_boxes->lastText().contains(QStringLiteral("Kullanicilar")));
        };
        m_boxes->clear();
        gate.open();
        QCOMPARE(m_boxes->boxes.size(), 1);
        expectFailure(QStringLiteral("Şifre kontrol hatası: "));
        QVERIFY(!gate.frm.isOpen());

        m_boxes->clear();
        open.click("cmdKullaniciEkle");
        QCOMPARE(m_boxes->boxes.size(), 1);
        expectFailure(QStringLiteral("Kullanıcı eklenemedi: "));

        m_boxes->clear();
        open.click("cmdSifreDegistir");
        QCOMPARE(m_boxes->boxes.size(), 1);
        expectFailure(QStringLiteral("Şifre değiştirilemedi: "));

        m_boxes->clear();
        open.select(QStringLiteral("zeki"));
        open.click("cmdKullaniciSil");
        // The deletion still asks first, and fails only when it runs.
        QCOMPARE(m_boxes->boxes.size(), 2);  // the question, then the failure
        expectFailure(QStringLiteral("Kullanıcı silinemedi: "));

        // After every failure the panel stays open, its typed texts are kept and the program is
        // not ended.
        QVERIFY(open.frm.isOpen());
        QCOMPARE(open.box("txtYeniKadi")->text(), QStringLiteral("yeni"));
        QCOMPARE(open.box("txtYeniSifre")->text(), QStringLiteral("1"));
        QCOMPARE(open.box("txtYeniAdminSifre")->text(), QStringLiteral("2"));
        QCOMPARE(ended, 0);
    }

    // "Silinen Çekler" opens the deleted-cheques report over the panel, maximized and modal.
    void deletedChequesButton()
    {
        Panel p;
        p.open();
        QString shown;
        // The handler records the dialog's object name and notes when it is not maximized, so one
        // comparison at 623 checks both.
        onNextModal([&](QDialog *d) {
            shown = d->objectName();
            if (!(d->windowState() & Qt::WindowMaximized))
                shown += QStringLiteral(" not maximized");
            return int(QDialog::Rejected);
        });
        p.click("Button1");
        QCOMPARE(shown, QStringLiteral("SilinenCeklerFrm"));
        QVERIFY(p.frm.isOpen());
        QCOMPARE(ended, 0);
    }

    // The main window's button opens the panel for the super admin only; the menu item opens
    // it for every user. Each opening is a fresh panel in gate mode.
    void openers_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("buttonEnabled");
        QTest::newRow("super admin") << "SüperAdmin" << true;
        QTest::newRow("user") << "Kullanıcı" << false;
        // The button's check compares the role exactly, so a different case leaves it disabled.
        QTest::newRow("role in other case") << "süperadmin" << false;
    }
    void openers()
    {
        QFETCH(QString, role);
        QFETCH(bool, buttonEnabled);
        // The role under test goes to veli, the account the main window logs in with.
        m_db->addUser(QStringLiteral("veli"), QStringLiteral("9"), role);
        AnaFormfrm main;
        QVERIFY(loadMainWindow(main, QStringLiteral("veli"), QStringLiteral("9")));
        auto *button = main.findChild<QPushButton *>(QStringLiteral("cmdSuperAdmin"));
        auto *item = main.findChild<QAction *>(QStringLiteral("superadminmnu"));
        QCOMPARE(button->isEnabled(), buttonEnabled);

        int panels = 0;
        // Only a fresh panel in gate mode with the expected title counts. The handler then opens
        // it, and takes the count back if opening fails.
        auto expectPanel = [&](QDialog *d) {
            auto *panel = qobject_cast<SuperAdminFrm *>(d);
            if (panel && !panel->isOpen() && panel->windowTitle() == QStringLiteral("Süper Admin Paneli")) {
                ++panels;
                // Open it, so that the next opening shows it starts at the gate again.
                panel->findChild<QLineEdit *>(QStringLiteral("txtSifre"))->setText(AdminPassword);
                QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("cmdGiris")), Qt::LeftButton);
                // The count stands only if the admin password opened this panel.
                if (!panel->isOpen())
                    --panels;
            }
            return int(QDialog::Rejected);
        };
        onNextModal(expectPanel);
        item->trigger();
        QCOMPARE(panels, 1);
        onNextModal(expectPanel);
        item->trigger();
        QCOMPARE(panels, 2);
        onNextModal(expectPanel);
        // Clicking a disabled button does nothing, so for ordinary users the count stays at 2.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(panels, buttonEnabled ? 3 : 2);
        // The handler set for a disabled button is never used, so it is cleared here.
        resetModal();
        QCOMPARE(ended, 0);
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn; the moc include is
// needed because this Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestSuperAdmin)
#include "tst_superadmin.moc"

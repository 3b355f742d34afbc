// The per-user report: the role rule, the user list, the user condition as a bound parameter,
// its eleven columns and filters, a normal user without cheques, a failing statement, its export
// with the 255-character cut, KAPAT and its width file, and its opener.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/KullaniciRaporFrm.h"
#include "reports/ReportOpeners.h"
#include "ui/GridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace ReportTest;

namespace {

const QDate kToday(2025, 11, 12);
const QString kSuper = QStringLiteral("SüperAdmin");

enum UserColumn { UserId = 0, UserUser, UserType, UserStatus, UserIssued, UserDue, UserNo, UserAmount, UserFirm, UserBank,
                  UserNote };

} // namespace

class TestKullaniciRapor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingState();
    void roleRule_data();
    void roleRule();
    void superAdminChoosesUser();
    void userNamesInTheEnginesOrder();
    void nameWithApostrophe();
    void superAdminWithoutNames();
    void normalUserSeesOwnCheques();
    void normalUserWithoutCheques();
    void userFilter_data();
    void userFilter();
    void typeStatusOrderAndRange();
    void elevenColumnTexts();
    void failingStatements();
    void exportSheet();
    void exportCutsLongTexts();
    void cutsKeepCharactersWhole_data();
    void cutsKeepCharactersWhole();
    void exportFailure();
    void kapatClosesAndKeepsWidths();
    void openerStartsFromDefaults();

private:
    struct Window {
        KullaniciRaporFrm frm;
        QDateEdit *bas() { return frm.findChild<QDateEdit *>(QStringLiteral("dtpBas")); }
        QDateEdit *bit() { return frm.findChild<QDateEdit *>(QStringLiteral("dtpBit")); }
        QComboBox *combo(const char *name) { return frm.findChild<QComboBox *>(QString::fromLatin1(name)); }
        QComboBox *users() { return combo("cmbKullanici"); }
        QPushButton *button(const char *name) { return frm.findChild<QPushButton *>(QString::fromLatin1(name)); }
        void run() { QTest::mouseClick(button("cmdRaporAl"), Qt::LeftButton); }
        // Sets the index from findText, so a text the combo does not hold gives index -1 and
        // leaves the combo with no current item.
        void choose(const char *name, const QString &text) { combo(name)->setCurrentIndex(combo(name)->findText(text)); }
        QStringList column(int c) const { return columnTexts(frm, c); }
    };
    long long cheque(const QString &number, const QString &user, const QDate &issued = QDate(2025, 11, 1),
                     const QString &type = QStringLiteral("Alınan Çek"),
                     const QString &status = QStringLiteral("Beklemede"), const QString &amount = QStringLiteral("100"));
    void logIn(const QString &name, const QString &role)
    {
        Module1::CurrentUserName = name;
        Module1::CurrentUserRole = role;
    }
    void exportTo(Window &w, ExportSandbox &sandbox, Book &book);

    std::unique_ptr<ReportFixture> m_fx;
};

void TestKullaniciRapor::initTestCase()
{
    initTestEnvironment();
}

// Each test except userFilter starts from a fresh fixture whose clock reads kToday 09:15, logged
// in as the super admin; the report's default range is therefore 13.10.2025 to 12.11.2025.
void TestKullaniciRapor::init()
{
    // A table of a rule's cases needs no database.
    if (QTest::currentTestFunction() == QByteArrayView("userFilter"))
        return;
    m_fx = std::make_unique<ReportFixture>(QDateTime(kToday, QTime(9, 15)));
    logIn(QStringLiteral("admin"), kSuper);
}

void TestKullaniciRapor::cleanup()
{
    // Resetting a null pointer is harmless, so cleanup also works after userFilter, which never
    // built a fixture; the login is blanked so no role leaks into the next test.
    m_fx.reset();
    logIn(QString(), QString());
}

long long TestKullaniciRapor::cheque(const QString &number, const QString &user, const QDate &issued,
                                     const QString &type, const QString &status, const QString &amount)
{
    TestDatabase::Cheque c;
    c.number = number;
    // A null QString stores an empty DbValue instead of text, giving a cheque with no user name;
    // an empty but non-null string would still be stored as text.
    c.user = user.isNull() ? DbValue() : DbValue::text(user);
    c.issued = issued;
    c.type = type;
    c.status = status;
    c.amount = amount;
    // The other fields (due date, firm, bank, note) keep whatever TestDatabase::Cheque holds by
    // default.
    return m_fx->db.addCheque(c);
}

// Clears the recorded boxes first so the count of one below refers to this click only; takeFirst
// also removes the opened file, so a later export in the same test starts from an empty list.
void TestKullaniciRapor::exportTo(Window &w, ExportSandbox &sandbox, Book &book)
{
    m_fx->boxes.clear();
    QTest::mouseClick(w.button("cmdExcel"), Qt::LeftButton);
    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Information);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
    QCOMPARE(sandbox.opened.size(), 1);
    QVERIFY(readBook(sandbox.opened.takeFirst(), book));
}

void TestKullaniciRapor::openingState()
{
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.objectName(), QStringLiteral("KullaniciRaporFrm"));
    QCOMPARE(w.frm.windowTitle(), QStringLiteral("Kullanıcı Bazlı Çek Raporu"));
    // The default range is the thirty days before today through today: 12.11.2025 minus 30 is
    // 13.10.2025.
    QCOMPARE(w.bas()->date(), kToday.addDays(-30));
    QCOMPARE(w.bit()->date(), kToday);
    QCOMPARE(entries(w.combo("cmbCekTipi")), (QStringList{"Tümü", "Alınan Çek", "Verilen Çek"}));
    QCOMPARE(entries(w.combo("cmbDurum")), (QStringList{"Tümü", "Beklemede", "Tahsil Edildi", "İade Edildi",
                                                        "Karşılıksız", "Tahsilde", "Ödendi"}));
    for (const char *name : {"cmbCekTipi", "cmbDurum", "cmbKullanici"}) {
        QVERIFY(!w.combo(name)->isEditable());
        QCOMPARE(w.combo(name)->font().pointSizeF(), 12.0);
    }
    QCOMPARE(w.combo("cmbCekTipi")->currentIndex(), 0);
    QCOMPARE(w.combo("cmbDurum")->currentIndex(), 0);
    // The status list stands above the type list.
    QVERIFY(w.combo("cmbDurum")->y() < w.combo("cmbCekTipi")->y());
    for (const auto &[name, caption] : {std::pair{"Label1", "Başlangıç Tarihi:"}, std::pair{"Label2", "Bitiş Tarihi:"},
                                        std::pair{"Label3", "Çek Durumu:"}, std::pair{"Label4", "Çek Tipi:"},
                                        std::pair{"lblKullanici", "Kullanıcı:"}, std::pair{"Label19", "TOPLAM"}})
        QCOMPARE(w.frm.findChild<QLabel *>(QString::fromLatin1(name))->text(), QString::fromUtf8(caption));
    QVERIFY(!w.users()->isHidden());
    QCOMPARE(w.button("cmdRaporAl")->text(), QStringLiteral("RAPOR AL"));
    QVERIFY(w.button("cmdRaporAl")->isDefault());
    QCOMPARE(w.button("cmdExcel")->text(), QStringLiteral("Excel'e Aktar"));
    QCOMPARE(w.button("cmdKapat")->text(), QStringLiteral("KAPAT"));
    QVERIFY(!w.button("cmdKapat")->isHidden());

    const QStringList titles{"ID", "Kullanıcı", "Çek Tipi", "Durum", "İşlem Tarihi", "Vade Tarihi",
                             "Çek No", "Tutar", "Firma", "Banka", "Açıklama"};
    QCOMPARE(w.frm.listModel()->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(w.frm.list()->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // All left-aligned, "Tutar" too.
        QVERIFY(Qt::Alignment(w.frm.list()->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
                & Qt::AlignLeft);
    }
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

void TestKullaniciRapor::roleRule_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("super");
    // Only the exact spelling passes: lower case, upper case with a dotted İ, a plain u and one
    // trailing blank all fail, and so does a null role.
    QTest::newRow("SüperAdmin") << kSuper << true;
    QTest::newRow("lower case") << "süperadmin" << false;
    QTest::newRow("upper case") << "SÜPERADMİN" << false;
    QTest::newRow("without ü") << "SuperAdmin" << false;
    QTest::newRow("trailing blank") << "SüperAdmin " << false;
    QTest::newRow("user") << "Kullanıcı" << false;
    QTest::newRow("none") << QString() << false;
}

// The rule, and what it does to the window: only the exact role offers the choice of user.
void TestKullaniciRapor::roleRule()
{
    QFETCH(QString, role);
    QFETCH(bool, super);
    QCOMPARE(KullaniciRaporFrm::IsSuperAdmin(role), super);

    // Two users each own one cheque inside the default range, so the listed cheque number shows
    // whose cheques the opening load chose.
    cheque(QStringLiteral("ali-1"), QStringLiteral("ali"));
    cheque(QStringLiteral("veli-1"), QStringLiteral("veli"));
    logIn(QStringLiteral("veli"), role);
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.users()->isHidden(), !super);
    QCOMPARE(w.frm.findChild<QLabel *>(QStringLiteral("lblKullanici"))->isHidden(), !super);
    QCOMPARE(w.users()->isEnabled(), super);
    // The super admin, though logged in as veli, gets the first name in the list, ali; any other
    // role gets the cheques stamped with its own name.
    QCOMPARE(w.column(UserNo), super ? QStringList{"ali-1"} : QStringList{"veli-1"});
}

// The super admin: both names in order, the first chosen and listed; another choice lists that
// user's cheques after "RAPOR AL" only.
void TestKullaniciRapor::superAdminChoosesUser()
{
    // The cheque dates test the range bounds: ali-eski lies 31 days back and drops out, ali-2 at
    // exactly 30 days back is kept, so the start is inclusive, and the second ali-2 dated tomorrow
    // drops out.
    cheque(QStringLiteral("veli-1"), QStringLiteral("veli"), QDate(2025, 11, 2), QStringLiteral("Alınan Çek"),
           QStringLiteral("Beklemede"), QStringLiteral("250"));
    cheque(QStringLiteral("ali-1"), QStringLiteral("ali"), QDate(2025, 11, 1), QStringLiteral("Alınan Çek"),
           QStringLiteral("Beklemede"), QStringLiteral("1000.5"));
    cheque(QStringLiteral("ali-eski"), QStringLiteral("ali"), kToday.addDays(-31));
    cheque(QStringLiteral("ali-2"), QStringLiteral("ali"), kToday.addDays(-30), QStringLiteral("Verilen Çek"),
           QStringLiteral("Ödendi"), QStringLiteral("20"));
    cheque(QStringLiteral("ali-2"), QStringLiteral("ali"), kToday.addDays(1));
    // A cheque without a user is never offered as a name and never shown under a chosen user.
    cheque(QStringLiteral("adsız"), QString());
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(entries(w.users()), (QStringList{"ali", "veli"}));
    QCOMPARE(w.users()->currentText(), QStringLiteral("ali"));
    QCOMPARE(w.column(UserNo), (QStringList{"ali-1", "ali-2"}));
    // Only ali's in-range cheques count: 1000.5 plus 20 gives 1020.5, written with a dot for
    // thousands and a comma for decimals.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("1.020,50"));

    w.choose("cmbKullanici", QStringLiteral("veli"));
    // Changing the combo alone does not refresh the list; it still holds ali's cheques until RAPOR
    // AL is clicked.
    QCOMPARE(w.column(UserNo), (QStringList{"ali-1", "ali-2"}));
    w.run();
    QCOMPARE(w.column(UserNo), QStringList{"veli-1"});
    QCOMPARE(w.column(UserUser), QStringList{"veli"});
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("250,00"));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// Names distinct and ordered as the engine compares them elsewhere: Turkish letters in their
// places, letter case not told apart.
void TestKullaniciRapor::userNamesInTheEnginesOrder()
{
    // Nine names go in, but ali/Ali and Zeynep/zeynep differ only in case, so seven distinct names
    // are expected.
    for (const char *name : {"Zeynep", "ali", "İsmail", "Çağla", "Ali", "ılgaz", "zeynep", "Ömer", "Osman"})
        cheque(QStringLiteral("x"), QString::fromUtf8(name));
    Window w;
    QVERIFY(w.frm.load());
    const QStringList names = entries(w.users());
    const QStringList expected{"ali", "Çağla", "ılgaz", "İsmail", "Osman", "Ömer", "Zeynep"};
    QCOMPARE(names.size(), expected.size());
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(TurkishCompare(names[i], expected[i]) == 0, qPrintable(names.join(u';')));
}

// A name holding an apostrophe goes in as a bound value: it reports normally.
void TestKullaniciRapor::nameWithApostrophe()
{
    cheque(QStringLiteral("tırnak"), QStringLiteral("O'Neil"));
    cheque(QStringLiteral("başka"), QStringLiteral("ali"));
    {
        Window w;
        QVERIFY(w.frm.load());
        // The apostrophe is part of the value bound to the user condition's placeholder, so it
        // reaches the query unchanged and matches only this cheque.
        w.choose("cmbKullanici", QStringLiteral("O'Neil"));
        w.run();
        QCOMPARE(w.column(UserNo), QStringList{"tırnak"});
    }
    // The same name as a normal user's own name goes through the same bound condition at load.
    logIn(QStringLiteral("O'Neil"), QStringLiteral("Kullanıcı"));
    Window own;
    QVERIFY(own.frm.load());
    QCOMPARE(own.column(UserNo), QStringList{"tırnak"});
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// No cheque carries a name: the list is empty, and without a user condition the range shows all.
void TestKullaniciRapor::superAdminWithoutNames()
{
    ExportSandbox sandbox;
    cheque(QStringLiteral("1"), QString(), QDate(2025, 11, 1));
    cheque(QStringLiteral("2"), QString(), QDate(2025, 11, 3));
    Window w;
    QVERIFY(w.frm.load());
    // With no named cheque the user list is empty, so no user condition applies and both cheques
    // in range are listed.
    QCOMPARE(w.users()->count(), 0);
    // Newest first: the cheque of 3 November comes before that of 1 November.
    QCOMPARE(w.column(UserNo), (QStringList{"2", "1"}));
    Book book;
    exportTo(w, sandbox, book);
    // The criteria cell still carries its caption, followed by an empty name.
    QCOMPARE(book.text("E1"), QStringLiteral("Kullanıcı: "));
}

// A normal user: only the cheques stamped with their own name; the export names them.
void TestKullaniciRapor::normalUserSeesOwnCheques()
{
    ExportSandbox sandbox;
    cheque(QStringLiteral("ali-1"), QStringLiteral("ali"));
    cheque(QStringLiteral("veli-1"), QStringLiteral("veli"), QDate(2025, 11, 2));
    cheque(QStringLiteral("veli-2"), QStringLiteral("veli"), QDate(2025, 11, 3));
    logIn(QStringLiteral("veli"), QStringLiteral("Kullanıcı"));
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(UserNo), (QStringList{"veli-2", "veli-1"}));
    // The hidden list cannot turn the report to another user.
    w.users()->setCurrentIndex(w.users()->findText(QStringLiteral("ali")));
    w.run();
    QCOMPARE(w.column(UserNo), (QStringList{"veli-2", "veli-1"}));
    // Set back before the export, so the E1 check below is made with the combo pointing at veli.
    w.users()->setCurrentIndex(w.users()->findText(QStringLiteral("veli")));
    Book book;
    exportTo(w, sandbox, book);
    QCOMPARE(book.text("E1"), QStringLiteral("Kullanıcı: veli"));
}

// A normal user who has entered no cheque: the load completes, the list is empty, and the
// export's E1 holds that user's own name.
void TestKullaniciRapor::normalUserWithoutCheques()
{
    ExportSandbox sandbox;
    cheque(QStringLiteral("ali-1"), QStringLiteral("ali"));
    logIn(QStringLiteral("yeni"), QStringLiteral("Kullanıcı"));
    Window w;
    QVERIFY(w.frm.load());
    QVERIFY(m_fx->boxes.boxes.isEmpty());
    // ali's cheque is not shown to yeni, and the load completes without any message.
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
    QVERIFY(w.users()->isHidden());
    Book book;
    exportTo(w, sandbox, book);
    QCOMPARE(book.text("E1"), QStringLiteral("Kullanıcı: yeni"));
    // Only the criteria row and the title row are written when the list is empty.
    QCOMPARE(book.maxRow(), 2);
}

void TestKullaniciRapor::userFilter_data()
{
    QTest::addColumn<bool>("withUser");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("where");
    // Dates are written as #month/day/year#; the user condition is always a placeholder, while
    // type and status are quoted literals added only when not "Tümü"; the order is date range,
    // user, type, status.
    QTest::newRow("user and type") << true << "Verilen Çek" << "Tümü"
                                   << "c.IslemTarihi BETWEEN #10/13/2025# AND #11/12/2025# AND c.KullaniciAdi = ? "
                                      "AND c.CekTipi = 'Verilen Çek'";
    QTest::newRow("all") << false << "Tümü" << "Tümü" << "c.IslemTarihi BETWEEN #10/13/2025# AND #11/12/2025#";
    QTest::newRow("status only") << false << "Tümü" << "İade Edildi"
                                 << "c.IslemTarihi BETWEEN #10/13/2025# AND #11/12/2025# AND c.Durum = 'İade Edildi'";
    QTest::newRow("all three") << true << "Alınan Çek" << "Karşılıksız"
                               << "c.IslemTarihi BETWEEN #10/13/2025# AND #11/12/2025# AND c.KullaniciAdi = ? AND "
                                  "c.CekTipi = 'Alınan Çek' AND c.Durum = 'Karşılıksız'";
}

void TestKullaniciRapor::userFilter()
{
    QFETCH(bool, withUser);
    QFETCH(QString, type);
    QFETCH(QString, status);
    // Built directly from the static function, without a window or database.
    QTEST(KullaniciRaporFrm::UserFilter(QDate(2025, 10, 13), QDate(2025, 11, 12), withUser, type, status), "where");
}

// Type and status narrow the list; newest first; a start after the end lists nothing.
void TestKullaniciRapor::typeStatusOrderAndRange()
{
    const QString received = QStringLiteral("Alınan Çek"), issued = QStringLiteral("Verilen Çek");
    // Three of ali's cheques differ in type, status and date, so each combination of filters below
    // leaves a different subset, always newest first.
    cheque(QStringLiteral("v-ödendi"), QStringLiteral("ali"), QDate(2025, 10, 20), issued, QStringLiteral("Ödendi"));
    cheque(QStringLiteral("v-bekliyor"), QStringLiteral("ali"), QDate(2025, 11, 5), issued, QStringLiteral("Beklemede"));
    cheque(QStringLiteral("a-bekliyor"), QStringLiteral("ali"), QDate(2025, 11, 8), received, QStringLiteral("Beklemede"));
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(UserNo), (QStringList{"a-bekliyor", "v-bekliyor", "v-ödendi"}));
    w.choose("cmbCekTipi", issued);
    w.run();
    QCOMPARE(w.column(UserNo), (QStringList{"v-bekliyor", "v-ödendi"}));
    w.choose("cmbDurum", QStringLiteral("Ödendi"));
    w.run();
    QCOMPARE(w.column(UserNo), QStringList{"v-ödendi"});
    // Back to every type, the status alone keeps both waiting cheques, one of each type.
    w.choose("cmbCekTipi", QStringLiteral("Tümü"));
    w.choose("cmbDurum", QStringLiteral("Beklemede"));
    w.run();
    QCOMPARE(w.column(UserNo), (QStringList{"a-bekliyor", "v-bekliyor"}));

    // The start is set after the end; the report then lists nothing and shows a zero total without
    // any message.
    w.bas()->setDate(kToday);
    w.bit()->setDate(kToday.addDays(-30));
    w.run();
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// The eleven texts of a row; empty dates, firm and bank; a note cut to 30 without "...".
void TestKullaniciRapor::elevenColumnTexts()
{
    TestDatabase::Cheque c;
    c.type = QStringLiteral("Verilen Çek");
    c.status = QStringLiteral("Tahsilde");
    c.issued = QDate(2025, 11, 1);
    c.due = QDate(2025, 12, 24);
    c.number = QStringLiteral("K-7");
    // 1234567.8 must come back as 1.234.567,80.
    c.amount = QStringLiteral("1234567.8");
    c.firm = DbValue::longValue(m_fx->db.addFirm(QStringLiteral("Öz Ticaret")));
    c.bank = DbValue::longValue(m_fx->db.addBank(QStringLiteral("Ziraat")));
    // A 31-character note must be shown as its first 30 characters with nothing appended.
    c.note = DbValue::text(QStringLiteral("1234567890123456789012345678901"));
    c.user = DbValue::text(QStringLiteral("ali"));
    const long long id = m_fx->db.addCheque(c);
    c.number = QStringLiteral("yalın");
    // The second cheque keeps every other field but has no firm, bank or note, so those columns
    // must show empty text.
    c.firm = c.bank = c.note = DbValue();
    const long long bare = m_fx->db.addCheque(c);
    // The due date is then set to NULL directly in the table so the Vade Tarihi column must also
    // come out empty.
    m_fx->db.db().Execute(QStringLiteral("UPDATE Cekler SET VadeTarihi = NULL WHERE ID = ?"), {DbValue::longValue(bare)});

    Window w;
    QVERIFY(w.frm.load());
    // Both rows share one issue date; the test expects the first cheque in row 0 and the bare one
    // in row 1.
    QCOMPARE(w.frm.listModel()->rowCount(), 2);
    QStringList first, second;
    for (int col = 0; col < 11; ++col) {
        first << w.frm.listModel()->text(0, col);
        second << w.frm.listModel()->text(1, col);
    }
    QCOMPARE(first, (QStringList{QString::number(id), "ali", "Verilen Çek", "Tahsilde", "01.11.2025", "24.12.2025",
                                 "K-7", "1.234.567,80", "Öz Ticaret", "Ziraat", "123456789012345678901234567890"}));
    QCOMPARE(second, (QStringList{QString::number(bare), "ali", "Verilen Çek", "Tahsilde", "01.11.2025", "", "yalın",
                                  "1.234.567,80", "", "", ""}));
}

// A failing statement: a critical message with its description, the window stays usable.
void TestKullaniciRapor::failingStatements()
{
    cheque(QStringLiteral("1"), QStringLiteral("ali"), QDate(2025, 11, 1), QStringLiteral("Alınan Çek"),
           QStringLiteral("Beklemede"), QStringLiteral("15"));
    {
        Window w;
        QVERIFY(w.frm.load());
        // Renaming the bank table makes the report statement fail; the message starts with the
        // caption and carries the error's description.
        m_fx->db.db().Execute(QStringLiteral("ALTER TABLE Bankalar RENAME TO Bankalar2"));
        w.run();
        verifyOneCritical(m_fx->boxes, QStringLiteral("Kullanıcı raporu hatası: "));
        // The total from the successful opening load stays in place after the failed run.
        QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("15,00"));
        // With the table restored, the same window runs again without a message and lists the
        // cheque, so the failure did not disable it.
        m_fx->db.db().Execute(QStringLiteral("ALTER TABLE Bankalar2 RENAME TO Bankalar"));
        m_fx->boxes.clear();
        w.run();
        QVERIFY(m_fx->boxes.boxes.isEmpty());
        QCOMPARE(w.column(UserNo), QStringList{"1"});
    }
    // Without the cheque table the load still completes, with the messages, and the window opens.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Cekler"));
    m_fx->boxes.clear();
    Window w;
    QVERIFY(w.frm.load());
    // Both statements of the load fail against the dropped cheque table, and each gives its own
    // message, yet load still returns true.
    QCOMPARE(m_fx->boxes.boxes.size(), 2);  // the user list, then the list
    for (const RecordedBox &box : m_fx->boxes.boxes) {
        QCOMPARE(box.icon, MsgIcon::Critical);
        QVERIFY(box.text.startsWith(QStringLiteral("Kullanıcı raporu hatası: ")));
    }
    QCOMPARE(w.users()->count(), 0);
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
}

// Row 1: the five criteria as the controls stand, no total, no style; row 2: the titles of
// columns 2 to 11 in bold; the rows without the ID.
void TestKullaniciRapor::exportSheet()
{
    ExportSandbox sandbox;
    const long long id = cheque(QStringLiteral("A-1"), QStringLiteral("ali"), QDate(2025, 11, 1),
                                QStringLiteral("Verilen Çek"), QStringLiteral("Ödendi"), QStringLiteral("2500.5"));
    Window w;
    QVERIFY(w.frm.load());
    // The controls are changed after the load but RAPOR AL is not clicked: the criteria row
    // reports the controls as they stand, while the data rows still come from the opening load.
    w.choose("cmbCekTipi", QStringLiteral("Alınan Çek"));
    w.choose("cmbDurum", QStringLiteral("Karşılıksız"));
    w.bas()->setDate(QDate(2025, 10, 1));
    Book book;
    exportTo(w, sandbox, book);
    // Exactly five criteria cells, with no total cell in row 1.
    QCOMPARE(book.cellsInRow(1), (QStringList{"A1", "B1", "C1", "D1", "E1"}));
    QCOMPARE(book.text("A1"), QStringLiteral("Baş Tarih: 01.10.2025"));
    QCOMPARE(book.text("B1"), QStringLiteral("Bit Tarih: 12.11.2025"));
    QCOMPARE(book.text("C1"), QStringLiteral("Çek Tipi: Alınan Çek"));
    QCOMPARE(book.text("D1"), QStringLiteral("Durum: Karşılıksız"));
    QCOMPARE(book.text("E1"), QStringLiteral("Kullanıcı: ali"));
    for (const QString &address : book.cellsInRow(1)) {
        QVERIFY(!book.cell(address).value("bold").toBool());
        QVERIFY(book.cell(address).value("color").isNull());
        QVERIFY(book.cell(address).value("name").toString() != QStringLiteral("Arial"));
    }
    verifyTitleRow(book, {"Kullanıcı", "Çek Tipi", "Durum", "İşlem Tarihi", "Vade Tarihi", "Çek No", "Tutar",
                          "Firma", "Banka", "Açıklama"});
    // One criteria row, one title row and one data row.
    QCOMPARE(book.maxRow(), 3);
    QCOMPARE(rowTexts(book, 3),
             (QStringList{"ali", "Verilen Çek", "Ödendi", "01.11.2025", "05.04.2025", "A-1", "2.500,50"}));
    // No cell anywhere may hold the cheque's ID, which confirms that the ID column is left out.
    for (const QString &address : book.cells().keys())
        QVERIFY2(book.text(address) != QString::number(id), qPrintable(address));
}

// Data texts longer than 255 characters go as their first 255 and "..."; 255 go whole.
void TestKullaniciRapor::exportCutsLongTexts()
{
    ExportSandbox sandbox;
    // 200 plus 56 characters gives 256, one over the limit.
    const QString longName = QStringLiteral("Ş").repeated(200) + QStringLiteral("x").repeated(56);  // 256
    const QString exactName = QStringLiteral("ğ").repeated(255);
    TestDatabase::Cheque c;
    c.issued = QDate(2025, 11, 2);
    c.number = QStringLiteral("uzun");
    c.firm = DbValue::longValue(m_fx->db.addFirm(longName));
    c.bank = DbValue::longValue(m_fx->db.addBank(exactName));
    c.user = DbValue::text(QStringLiteral("ali"));
    m_fx->db.addCheque(c);
    Window w;
    QVERIFY(w.frm.load());
    // Only the export cuts; the list keeps the full name.
    QCOMPARE(w.column(UserFirm), QStringList{longName});  // the list shows it whole
    Book book;
    exportTo(w, sandbox, book);
    QCOMPARE(book.text("H2"), QStringLiteral("Firma"));
    QCOMPARE(book.text("H3"), longName.left(255) + QStringLiteral("..."));
    // 255 kept characters plus three dots gives 258.
    QCOMPARE(book.text("H3").size(), 258);
    // A text of exactly 255 characters is written unchanged.
    QCOMPARE(book.text("I3"), exactName);
}

// A character the reader sees as one (an emoji of two UTF-16 units, a flag, a letter with a
// combining accent) as the 30th of a note and as the 255th of a name stays whole: the list and
// the sheet keep it, and the sheet holds what the list shows.
void TestKullaniciRapor::cutsKeepCharactersWhole_data()
{
    QTest::addColumn<QString>("character");
    // This single emoji takes two UTF-16 units, the flag takes four, and the decomposed letter
    // takes two, yet each counts as one character in the counts below.
    QTest::newRow("emoji") << QStringLiteral("\U0001F600");
    QTest::newRow("flag") << QStringLiteral("\U0001F1F9\U0001F1F7");
    QTest::newRow("decomposed a with circumflex") << QStringLiteral("a\u0302");
}

void TestKullaniciRapor::cutsKeepCharactersWhole()
{
    QFETCH(QString, character);
    ExportSandbox sandbox;
    // Twenty-nine letters plus the tested character make the 30 characters the note keeps, so the
    // cut must fall right after that character.
    const QString noteHead = QStringLiteral("ç").repeated(29) + character;  // 30 characters
    // Likewise 254 plus one gives the 255 characters kept from the firm name before the "..." is
    // added.
    const QString nameHead = QStringLiteral("Ş").repeated(254) + character;  // 255 characters
    TestDatabase::Cheque c;
    c.issued = QDate(2025, 11, 2);
    c.number = QStringLiteral("uzun");
    c.note = DbValue::text(noteHead + QStringLiteral("sonrası"));
    c.firm = DbValue::longValue(m_fx->db.addFirm(nameHead + QStringLiteral("xy")));
    c.user = DbValue::text(QStringLiteral("ali"));
    m_fx->db.addCheque(c);
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(UserNote), QStringList{noteHead});
    QCOMPARE(w.column(UserFirm), QStringList{nameHead + QStringLiteral("xy")});
    Book book;
    exportTo(w, sandbox, book);
    QCOMPARE(book.text("J2"), QStringLiteral("Açıklama"));
    QCOMPARE(book.text("J3"), noteHead);
    // The sheet's note equals the list's note, so both cut at the same place.
    QCOMPARE(book.text("J3"), w.column(UserNote).constFirst());
    QCOMPARE(book.text("H3"), nameHead + QStringLiteral("..."));
    // Dropping the three dots from the sheet's firm text must leave a prefix of the full name the
    // list shows.
    QVERIFY(w.column(UserFirm).constFirst().startsWith(book.text("H3").chopped(3)));
}

void TestKullaniciRapor::exportFailure()
{
    Window w;
    QVERIFY(w.frm.load());
    verifyFailedExport(w.button("cmdExcel"), m_fx->boxes, QStringLiteral("Excel aktarımı hatası: "));
}

// KAPAT is shown: Esc clicks it, and so does the mouse; the window closes and its unload step
// saves the widths into KullaniciRaporform_sutun_genislikleri.txt, which the next opening restores.
void TestKullaniciRapor::kapatClosesAndKeepsWidths()
{
    const QString file = QStringLiteral("KullaniciRaporform_sutun_genislikleri.txt");
    // The helper's own failed checks only return from the helper, so the test stops here if it
    // failed.
    verifyEscKeepsWidths<KullaniciRaporFrm>(m_fx->db.folder(), file);
    if (QTest::currentTestFailed())
        return;
    // Eleven lines and what follows the last line end.
    QCOMPARE(readFile(QDir(m_fx->db.folder()).filePath(file)).split('\n').size(), 12);
    {
        Window w;
        QVERIFY(w.frm.load());
        w.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
        // Column 10 is the note column; its new width must survive a close by mouse and a fresh
        // load.
        w.frm.list()->setColumnWidth(10, 120);
        QTest::mouseClick(w.button("cmdKapat"), Qt::LeftButton);
        QVERIFY(!w.frm.isVisible());
    }
    Window again;
    QVERIFY(again.frm.load());
    QCOMPARE(again.frm.list()->columnWidth(10), 120);
}

// Each opening is a fresh window from its defaults, with the user list read anew: a user whose
// first cheque comes while the window is open is offered at the next opening.
void TestKullaniciRapor::openerStartsFromDefaults()
{
    cheque(QStringLiteral("ali-1"), QStringLiteral("ali"));
    // The first pass expects ali alone; after it, veli's cheque is added, so the second opening
    // must offer both names while the window from the first pass never saw veli.
    for (const QStringList &users : {QStringList{"ali"}, QStringList{"ali", "veli"}}) {
        openThroughOpener<KullaniciRaporFrm>(
            OpenKullaniciRapor,
            [&](KullaniciRaporFrm *frm) {
                auto *type = frm->findChild<QComboBox *>(QStringLiteral("cmbCekTipi"));
                auto *from = frm->findChild<QDateEdit *>(QStringLiteral("dtpBas"));
                QVERIFY(frm->windowState() & Qt::WindowMaximized);
                QCOMPARE(type->currentIndex(), 0);
                QCOMPARE(from->date(), kToday.addDays(-30));
                QCOMPARE(entries(frm->findChild<QComboBox *>(QStringLiteral("cmbKullanici"))), users);
                // veli's cheque of 1 September lies outside the default range, so only ali-1 is
                // listed in both passes.
                QCOMPARE(columnTexts(*frm, UserNo), QStringList{"ali-1"});
                // Index 2 is Verilen Çek and the start moves to three days back; ali-1 is a
                // received cheque of 1 November, so the run lists nothing, and the next pass
                // checks that these changes did not carry over.
                type->setCurrentIndex(2);
                from->setDate(kToday.addDays(-3));
                QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
                QCOMPARE(frm->listModel()->rowCount(), 0);
            },
            1);
        // A failed check inside the callback only returns from the lambda, so the test stops here
        // before adding more data.
        if (QTest::currentTestFailed())
            return;
        cheque(QStringLiteral("veli-1"), QStringLiteral("veli"), QDate(2025, 9, 1));
    }
}

QTEST_MAIN(TestKullaniciRapor)
#include "tst_kullanicirapor.moc"

// The firm and the endorser reports, one window in two configurations, each case run for both
// where they share it: the opening state, the filter's pieces and their order, the runs over a
// transaction-date range with a party, type and status, the party list that cannot be read, the
// failure paths, the export's first row and messages, the endorser's TEMİZLE, the close paths
// with their width files and the openers.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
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

// The fixture's clock is set to this day in init, and the windows open on the 30 days ending here.
// 2025-11-12 minus 30 days is 2025-10-13, which is why the expectations show "#10/13/2025#" and
// "13.10.2025".
const QDate kToday(2025, 11, 12);
const QDate kMonthAgo = kToday.addDays(-30);

// What the two windows name differently.
struct Kind {
    // Chooses which window class Window builds, and which expectations branch for the firm or the
    // endorser window.
    bool firm;
    // list is the party combo's object name and prompt its first entry. exportLabel prefixes the
    // E1 cell, widthFile is a file name inside the database folder, and errorPrefix starts each
    // critical message.
    QString window, caption, list, prompt, exportLabel, widthFile, errorPrefix;
    // Column of the list that holds the party name; it is read by columnTexts and widened in
    // closePaths.
    int partyColumn;
};

// Any name other than "firm" gives the endorser kind, so the data tags "firm" and "endorser" from
// kinds() map straight through currentDataTag.
Kind kindOf(const QString &name)
{
    if (name == QLatin1String("firm"))
        return {true, "FirmaRaporFrm", "Firma Bazlı Detaylı Çek Raporu", "cmbFirmaSec", "Tüm Firmalar", "FİRMA: ",
                "Firmaform_sutun_genislikleri.txt", "Firma raporu hatası: ", ColFirm};
    return {false, "CiroEdenRaporFrm", "Ciro Eden Bazlı Detaylı Çek Raporu", "cmbCiroEdenSec", "Tüm Ciro Edenler",
            "Ciro Eden: ", "CiroEdenform_sutun_genislikleri.txt", "Ciro eden raporu hatası: ", ColEndorser};
}

} // namespace

class TestPartyReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingState_data() { kinds(); }
    void openingState();
    void partiesInDictionaryOrder_data() { kinds(); }
    void partiesInDictionaryOrder();
    void partyFilter_data();
    void partyFilter();
    void runs_data();
    void runs();
    void partyListUnreadable_data() { kinds(); }
    void partyListUnreadable();
    void failedStatement_data() { kinds(); }
    void failedStatement();
    void exportBeforeAnyRun_data() { kinds(); }
    void exportBeforeAnyRun();
    void exportShowsControlsAsTheyStand_data() { kinds(); }
    void exportShowsControlsAsTheyStand();
    void exportFailure_data() { kinds(); }
    void exportFailure();
    void resetListsTheWholeRegister();
    void exportAfterReset();
    void failedReset();
    void closePaths_data();
    void closePaths();
    void openerShowsFreshMaximizedWindow_data() { kinds(); }
    void openerShowsFreshMaximizedWindow();

private:
    // Shared data function whose row tags equal their values; the tests read the tag through
    // currentDataTag instead of QFETCH.
    static void kinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("firm") << "firm";
        QTest::newRow("endorser") << "endorser";
    }

    // Owns one report window built for a Kind and looks its controls up by object name on every
    // call. findChild gives null for a missing name, and label() dereferences the result without a
    // check.
    struct Window {
        explicit Window(const Kind &k)
            : kind(k)
        {
            if (k.firm)
                frm = std::make_unique<FirmaRaporFrm>();
            else
                frm = std::make_unique<CiroEdenRaporFrm>();
        }
        Kind kind;
        // Held through the PartyReportWindow base, so load, totalLabel, list and listModel are
        // reached the same way for both kinds.
        std::unique_ptr<PartyReportWindow> frm;
        QDateEdit *bas() { return frm->findChild<QDateEdit *>(QStringLiteral("dtpIslemBas")); }
        QDateEdit *bit() { return frm->findChild<QDateEdit *>(QStringLiteral("dtpIslemBit")); }
        QComboBox *type() { return frm->findChild<QComboBox *>(QStringLiteral("cmbCekTipi")); }
        QComboBox *status() { return frm->findChild<QComboBox *>(QStringLiteral("cmbDurum")); }
        QComboBox *parties() { return frm->findChild<QComboBox *>(kind.list); }
        QPushButton *button(const char *name) { return frm->findChild<QPushButton *>(QString::fromLatin1(name)); }
        QString label(const char *name) { return frm->findChild<QLabel *>(QString::fromLatin1(name))->text(); }
        // findText gives -1 for a text that is not in the list, which clears the selection instead
        // of failing, so every text passed here must exist.
        static void choose(QComboBox *combo, const QString &text) { combo->setCurrentIndex(combo->findText(text)); }
        void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
        void run() { click("cmdRaporAl"); }
        // Cheque numbers in the list's display order; most runs are compared through this.
        QStringList numbers() const { return columnTexts(*frm, ColNumber); }
    };
    // Firms and endorsers, and eight cheques around the opening range (the last 30 days):
    // on its first day, the day before it, today, tomorrow, without a transaction date, without
    // a firm or an endorser, within it, and long before it.
    void addFixture();
    // Inserts one cheque and returns its ID. Party names are looked up in m_firm and m_endorser,
    // and the type and status default to a received, pending cheque.
    long long cheque(const QString &number, const QDate &issued, const QString &firm, const QString &endorser,
                     const QString &amount, const QString &type = QStringLiteral("Alınan Çek"),
                     const QString &status = QStringLiteral("Beklemede"));
    QString widthFilePath(const Kind &k) const { return QDir(m_fx->db.folder()).filePath(k.widthFile); }

    // Rebuilt in init, so each test function and each data row starts on a fresh database and an
    // empty message recorder.
    std::unique_ptr<ReportFixture> m_fx;
    // Name-to-ID maps filled by addFixture; cheque resolves party names through them.
    QMap<QString, long long> m_firm, m_endorser;
};

void TestPartyReports::initTestCase()
{
    initTestEnvironment();
}

void TestPartyReports::init()
{
    // The window's opening dates derive from this moment, giving kMonthAgo through kToday.
    m_fx = std::make_unique<ReportFixture>(QDateTime(kToday, QTime(16, 40)));
    // IDs from the previous test's database mean nothing in the new one.
    m_firm.clear();
    m_endorser.clear();
}

void TestPartyReports::cleanup()
{
    m_fx.reset();
}

long long TestPartyReports::cheque(const QString &number, const QDate &issued, const QString &firm,
                                   const QString &endorser, const QString &amount, const QString &type,
                                   const QString &status)
{
    TestDatabase::Cheque c;
    c.number = number;
    c.issued = issued;
    // A name missing from the map, such as the empty string used by "tarafsız", gives a null
    // DbValue, which is a cheque without a firm. The next line does the same for the endorser.
    c.firm = m_firm.contains(firm) ? DbValue::longValue(m_firm.value(firm)) : DbValue();
    c.endorser = m_endorser.contains(endorser) ? DbValue::longValue(m_endorser.value(endorser)) : DbValue();
    c.amount = amount;
    c.type = type;
    c.status = status;
    // Every cheque gets the same due date, so only the transaction dates tell the cheques apart in
    // the range filters.
    c.due = kToday.addDays(10);
    return m_fx->db.addCheque(c);
}

void TestPartyReports::addFixture()
{
    // Inserted out of alphabetical order, so the sorted party list in openingState can only come
    // from the window.
    for (const char *name : {"Zeytin Ltd", "Alfa AŞ", "Çınar"})
        m_firm[QString::fromUtf8(name)] = m_fx->db.addFirm(QString::fromUtf8(name));
    for (const char *name : {"Veli", "Ayşe", "Şule"})
        m_endorser[QString::fromUtf8(name)] = m_fx->db.addEndorser(QString::fromUtf8(name));
    // Sum over the four cheques inside the range: 100 + 250.5 + 1000 + 40 = 1390.50. Adding the
    // other four (3 + 1 + 10 + 5) gives the 1409.50 of the whole register.
    cheque("çınar-eski", QDate(2025, 1, 1), "Çınar", "Şule", "3");
    // Falls exactly on the first day of the range, which proves the start is included.
    cheque("sınırda", kMonthAgo, "Alfa AŞ", "Ayşe", "100");
    // The null date keeps this cheque out of every range filter; after TEMİZLE it is listed last.
    cheque("tarihsiz", QDate(), "Alfa AŞ", "Ayşe", "1");
    cheque("dışarıda", kMonthAgo.addDays(-1), "Alfa AŞ", "Ayşe", "10");
    // The only cheque of the given type with status "Ödendi" dated today.
    cheque("bugün", kToday, "Zeytin Ltd", "Veli", "250.5", "Verilen Çek", "Ödendi");
    cheque("yarın", kToday.addDays(1), "Zeytin Ltd", "Veli", "5");
    // Empty names give a cheque with no party; it still appears in unfiltered runs with an empty
    // party cell.
    cheque("tarafsız", QDate(2025, 11, 1), "", "", "1000");
    // Alfa AŞ's cheque but Şule's endorsement, so the firm and endorser filters select different
    // sets.
    cheque("orta", QDate(2025, 10, 20), "Alfa AŞ", "Şule", "40", "Verilen Çek", "Tahsilde");
}

void TestPartyReports::openingState()
{
    const Kind k = kindOf(QTest::currentDataTag());
    addFixture();
    Window w(k);
    // load reports success as a bool; a false result ends the test here.
    QVERIFY(w.frm->load());
    QCOMPARE(w.frm->objectName(), k.window);
    QCOMPARE(w.frm->windowTitle(), k.caption);
    QCOMPARE(w.bas()->date(), kMonthAgo);
    QCOMPARE(w.bit()->date(), kToday);
    QCOMPARE(entries(w.type()), (QStringList{"Tümü", "Alınan Çek", "Verilen Çek"}));
    QCOMPARE(entries(w.status()), (QStringList{"Tümü", "Beklemede", "Tahsil Edildi", "İade Edildi", "Karşılıksız",
                                               "Tahsilde", "Ödendi"}));
    // The prompt first (item data 0), then the parties in Turkish order with their IDs.
    if (k.firm) {
        QCOMPARE(entries(w.parties()), (QStringList{"Tüm Firmalar", "Alfa AŞ", "Çınar", "Zeytin Ltd"}));
        // The prompt's item data is 0, and the IDs follow the sorted names, not the insertion
        // order.
        QCOMPARE(itemIds(w.parties()), (QList<qlonglong>{0, m_firm["Alfa AŞ"], m_firm["Çınar"], m_firm["Zeytin Ltd"]}));
    } else {
        QCOMPARE(entries(w.parties()), (QStringList{"Tüm Ciro Edenler", "Ayşe", "Şule", "Veli"}));
        QCOMPARE(itemIds(w.parties()),
                 (QList<qlonglong>{0, m_endorser["Ayşe"], m_endorser["Şule"], m_endorser["Veli"]}));
    }
    // Each filter opens on its first entry ("Tümü" or the prompt) and accepts no typed text.
    for (QComboBox *list : {w.type(), w.status(), w.parties()}) {
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(!list->isEditable());
    }
    QCOMPARE(w.label("Label1"), k.firm ? QStringLiteral("Başlangıç") : QStringLiteral("Başlangıç Tarihi:"));
    QCOMPARE(w.label("Label2"), k.firm ? QStringLiteral("Bitiş") : QStringLiteral("Bitiş Tarihi:"));
    QCOMPARE(w.label("Label3"), QStringLiteral("Çek Tipi"));
    QCOMPARE(w.label("Label4"), QStringLiteral("Çek Durumu"));
    QCOMPARE(w.label("Label5"), k.firm ? QStringLiteral("Firma") : QStringLiteral("Ciro Eden"));
    // The boolean argument is true only for the endorser window.
    compareEmptyOpening(*w.frm, QStringLiteral("cmdKapat"), !k.firm, 26.25);
    // A QCOMPARE that fails inside a helper returns only from that helper, so the test stops here
    // before using buttons that may be missing.
    if (QTest::currentTestFailed())
        return;
    // Only the endorser window has TEMİZLE; for the firm window the lookup must give null.
    QCOMPARE(w.button("cmdTemizle") != nullptr, !k.firm);
    if (!k.firm) {
        QCOMPARE(w.button("cmdTemizle")->text(), QStringLiteral("TEMİZLE"));
        QVERIFY(!w.button("cmdTemizle")->isHidden());
    }
    // Loading a readable database shows no message box.
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// An accented name goes with its base letter in the party list, not after z.
void TestPartyReports::partiesInDictionaryOrder()
{
    const Kind k = kindOf(QTest::currentDataTag());
    // The ternary is used only for its side effect of adding a firm or an endorser.
    for (const char *name : {"Hukuk", "Hâkim", "Hakan", "Kuzey", "Kâzım", "Kadir"})
        k.firm ? m_fx->db.addFirm(QString::fromUtf8(name)) : m_fx->db.addEndorser(QString::fromUtf8(name));
    Window w(k);
    QVERIFY(w.frm->load());
    // mid(1) drops the prompt. "Hâkim" sorts between "Hakan" and "Hukuk", so the â is ordered as
    // a, not after z.
    QCOMPARE(entries(w.parties()).mid(1), (QStringList{"Hakan", "Hâkim", "Hukuk", "Kadir", "Kâzım", "Kuzey"}));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

void TestPartyReports::partyFilter_data()
{
    QTest::addColumn<QString>("piece");
    // A party of 0 is turned into an empty optional in partyFilter.
    QTest::addColumn<qlonglong>("party");  // 0: the prompt
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("filter");
    // The piece is appended verbatim with the ID after it, then the type and status clauses. Dates
    // are written as #MM/DD/YYYY#, and a "Tümü" type or status adds no clause.
    QTest::newRow("firm, then type") << " AND c.FirmaID = " << 7LL << "Alınan Çek" << "Tümü"
                                     << "c.IslemTarihi BETWEEN #10/13/2025# AND #11/12/2025# AND c.FirmaID = 7 "
                                        "AND c.CekTipi = 'Alınan Çek'";
    QTest::newRow("endorser, then status") << " AND c.CiroEdenID = " << 12LL << "Tümü" << "İade Edildi"
                                           << "c.IslemTarihi BETWEEN #10/13/2025# AND #11/12/2025# AND "
                                              "c.CiroEdenID = 12 AND c.Durum = 'İade Edildi'";
    // With no party ID, the given piece is left out entirely.
    QTest::newRow("every party") << " AND c.CiroEdenID = " << 0LL << "Verilen Çek" << "Ödendi"
                                 << "c.IslemTarihi BETWEEN #10/13/2025# AND #11/12/2025# AND c.CekTipi = "
                                    "'Verilen Çek' AND c.Durum = 'Ödendi'";
}

void TestPartyReports::partyFilter()
{
    QFETCH(QString, piece);
    QFETCH(qlonglong, party);
    QFETCH(QString, type);
    QFETCH(QString, status);
    const std::optional<long long> id = party ? std::optional<long long>(party) : std::nullopt;
    // Compares the returned string with the "filter" column of the current row.
    QTEST(PartyReportWindow::PartyFilter(kMonthAgo, kToday, piece, id, type, status), "filter");
}

void TestPartyReports::runs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("party");  // empty: the prompt
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("parties");
    QTest::addColumn<QString>("total");
    // Unchanged filters: the last 30 days, both days included, newest first, cheques without a
    // party too; nothing without a transaction date.
    const QStringList fourNumbers{"bugün", "tarafsız", "orta", "sınırda"};
    QTest::newRow("firm, as opened") << "firm" << "" << "Tümü" << "Tümü" << kMonthAgo << kToday << fourNumbers
                                     << QStringList{"Zeytin Ltd", "", "Alfa AŞ", "Alfa AŞ"} << "1.390,50";
    QTest::newRow("endorser, as opened") << "endorser" << "" << "Tümü" << "Tümü" << kMonthAgo << kToday
                                         << fourNumbers << QStringList{"Veli", "", "Şule", "Ayşe"} << "1.390,50";
    // Alfa AŞ inside the range: orta 40 + sınırda 100 = 140,00. dışarıda is one day early, and
    // tarihsiz has no date.
    QTest::newRow("one firm") << "firm" << "Alfa AŞ" << "Tümü" << "Tümü" << kMonthAgo << kToday
                              << QStringList{"orta", "sınırda"} << QStringList{"Alfa AŞ", "Alfa AŞ"} << "140,00";
    // Ayşe's cheques in the range come down to sınırda alone, since orta's endorser is Şule.
    QTest::newRow("one endorser") << "endorser" << "Ayşe" << "Tümü" << "Tümü" << kMonthAgo << kToday
                                  << QStringList{"sınırda"} << QStringList{"Ayşe"} << "100,00";
    // Çınar's only cheque is dated 2025-01-01, so the run lists nothing and the total is 0,00.
    QTest::newRow("firm without cheques in the range") << "firm" << "Çınar" << "Tümü" << "Tümü" << kMonthAgo
                                                       << kToday << QStringList{} << QStringList{} << "0,00";
    QTest::newRow("endorser, type and status") << "endorser" << "Şule" << "Verilen Çek" << "Tahsilde" << kMonthAgo
                                               << kToday << QStringList{"orta"} << QStringList{"Şule"} << "40,00";
    // Zeytin Ltd's cheque in the range (bugün) is of the other type, and yarın lies past the end.
    QTest::newRow("firm, type that it has not") << "firm" << "Zeytin Ltd" << "Alınan Çek" << "Tümü" << kMonthAgo
                                                << kToday << QStringList{} << QStringList{} << "0,00";
    // A start after the end selects nothing and, as the check in runs shows, raises no message.
    QTest::newRow("start after end") << "endorser" << "" << "Tümü" << "Tümü" << kToday << kMonthAgo << QStringList{}
                                     << QStringList{} << "0,00";
    // From 2025-01-01 to five days ahead, Alfa AŞ gains dışarıda: 40 + 100 + 10 = 150,00. tarihsiz
    // still has no date to match.
    QTest::newRow("wider range") << "firm" << "Alfa AŞ" << "Tümü" << "Tümü" << QDate(2025, 1, 1) << kToday.addDays(5)
                                 << QStringList{"orta", "sınırda", "dışarıda"}
                                 << QStringList{"Alfa AŞ", "Alfa AŞ", "Alfa AŞ"} << "150,00";
}

void TestPartyReports::runs()
{
    QFETCH(QString, kind);
    QFETCH(QString, party);
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const Kind k = kindOf(kind);
    addFixture();
    Window w(k);
    QVERIFY(w.frm->load());
    // An empty party in the data leaves the prompt selected, which means every party.
    if (!party.isEmpty())
        Window::choose(w.parties(), party);
    Window::choose(w.type(), type);
    Window::choose(w.status(), status);
    w.bas()->setDate(from);
    w.bit()->setDate(to);
    w.run();
    // If a message appeared, its text becomes the failure message.
    QVERIFY2(m_fx->boxes.boxes.isEmpty(), qPrintable(m_fx->boxes.lastText()));
    QTEST(w.numbers(), "numbers");
    QTEST(columnTexts(*w.frm, k.partyColumn), "parties");
    // The total uses a dot for thousands and a comma for decimals, e.g. 1.390,50.
    QTEST(w.frm->totalLabel()->text(), "total");
}

// The party list cannot be read: a message with the description; the window goes on with the
// prompt alone and, once the table is back, reports over every party.
void TestPartyReports::partyListUnreadable()
{
    const Kind k = kindOf(QTest::currentDataTag());
    addFixture();
    const QString table = k.firm ? QStringLiteral("Firmalar") : QStringLiteral("CiroEdenler");
    // Renaming the party table makes only the party query fail during load.
    m_fx->db.db().Execute(QStringLiteral("ALTER TABLE %1 RENAME TO Uzakta").arg(table));
    Window w(k);
    QVERIFY(w.frm->load());
    // Exactly one critical box with the window's prefix; the next line also requires the table's
    // name in its text.
    verifyOneCritical(m_fx->boxes, k.errorPrefix);
    QVERIFY(m_fx->boxes.lastText().contains(table));
    QCOMPARE(entries(w.parties()), QStringList{k.prompt});
    QCOMPARE(w.parties()->currentIndex(), 0);

    // Restoring the table does not refill the combo, so the run below uses the prompt and lists
    // every party.
    m_fx->db.db().Execute(QStringLiteral("ALTER TABLE Uzakta RENAME TO %1").arg(table));
    // Forgets the load's message, so the check after the run sees only what the run shows.
    m_fx->boxes.clear();
    w.run();
    QVERIFY(m_fx->boxes.boxes.isEmpty());
    QCOMPARE(w.numbers(), (QStringList{"bugün", "tarafsız", "orta", "sınırda"}));
}

void TestPartyReports::failedStatement()
{
    const Kind k = kindOf(QTest::currentDataTag());
    addFixture();
    Window w(k);
    QVERIFY(w.frm->load());
    // The first run succeeds and sets the total to 1.390,50.
    w.run();
    // The second run fails once this table is gone, and the total must stay as the first run left
    // it.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Bankalar"));
    w.run();
    verifyOneCritical(m_fx->boxes, k.errorPrefix);
    QCOMPARE(w.frm->totalLabel()->text(), QStringLiteral("1.390,50"));
}

// Before any run: six cells, only F1 styled (Arial 20, not bold, red), the titles, no data row.
void TestPartyReports::exportBeforeAnyRun()
{
    const Kind k = kindOf(QTest::currentDataTag());
    // Records the exported files instead of opening them; opened holds their paths.
    ExportSandbox sandbox;
    addFixture();
    Window w(k);
    QVERIFY(w.frm->load());
    w.click("cmdExcelAktar");

    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Information);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("VERİLER Excel'e AKTARILDI."));
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    QCOMPARE(book.cellsInRow(1), (QStringList{"A1", "B1", "C1", "D1", "E1", "F1"}));
    // E1 joins the window's export label with the party prompt, and F1 shows 0,00 because no run
    // has filled the list.
    QCOMPARE(rowTexts(book, 1), (QStringList{"Başlangıç Tarihi: 13.10.2025", "Bitiş Tarihi: 12.11.2025",
                                             "Çek Tipi: Tümü", "Çek Durumu: Tümü", k.exportLabel + k.prompt,
                                             "TOPLAM: 0,00"}));
    const QJsonObject f1 = book.cell("F1");
    QCOMPARE(f1.value("name").toString(), QStringLiteral("Arial"));
    QCOMPARE(f1.value("size").toDouble(), 20.0);
    QVERIFY(!f1.value("bold").toBool());
    // Only the last six hex digits are compared, so any alpha prefix in the stored colour is
    // ignored.
    QCOMPARE(f1.value("color").toString().right(6), QStringLiteral("CF0A0A"));
    for (const char *plain : {"A1", "B1", "C1", "D1", "E1"}) {
        QVERIFY(!book.cell(plain).value("bold").toBool());
        QVERIFY(book.cell(plain).value("color").isNull());
        QVERIFY(book.cell(plain).value("name").toString() != QStringLiteral("Arial"));
    }
    verifyTitleRow(book, exportedChequeTitles());
    // Row 1 holds the filters and row 2 the titles, so no data row follows.
    QCOMPARE(book.maxRow(), 2);
}

// Filters changed after a run: row 1 shows them as they stand, the rows and F1 are the run's.
void TestPartyReports::exportShowsControlsAsTheyStand()
{
    const Kind k = kindOf(QTest::currentDataTag());
    ExportSandbox sandbox;
    addFixture();
    Window w(k);
    QVERIFY(w.frm->load());
    Window::choose(w.parties(), k.firm ? QStringLiteral("Alfa AŞ") : QStringLiteral("Şule"));
    w.run();
    // The run's total, kept before the filters change without a new run.
    const QString total = w.frm->totalLabel()->text();
    Window::choose(w.parties(), k.firm ? QStringLiteral("Zeytin Ltd") : QStringLiteral("Veli"));
    Window::choose(w.type(), QStringLiteral("Verilen Çek"));
    Window::choose(w.status(), QStringLiteral("Karşılıksız"));
    w.bas()->setDate(QDate(2025, 2, 1));
    w.click("cmdExcelAktar");

    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // Row 1 shows the changed controls, but the TOPLAM cell keeps the earlier run's total.
    QCOMPARE(rowTexts(book, 1), (QStringList{"Başlangıç Tarihi: 01.02.2025", "Bitiş Tarihi: 12.11.2025",
                                             "Çek Tipi: Verilen Çek", "Çek Durumu: Karşılıksız",
                                             k.exportLabel + (k.firm ? "Zeytin Ltd" : "Veli"), "TOPLAM: " + total}));
    QCOMPARE(total, k.firm ? QStringLiteral("140,00") : QStringLiteral("40,00"));
    // Row 3 is the first data row; orta is the newest cheque of both Alfa AŞ and Şule inside the
    // range.
    QCOMPARE(book.text("F3"), QStringLiteral("orta"));
    // The party name lands in column H on the firm sheet and in column M on the endorser sheet.
    QCOMPARE(book.text(k.firm ? "H3" : "M3"), k.firm ? QStringLiteral("Alfa AŞ") : QStringLiteral("Şule"));
    // An empty string means the sheet matches the list row for row.
    QCOMPARE(sheetDiffersFromList(book, *w.frm), QString());
}

void TestPartyReports::exportFailure()
{
    const Kind k = kindOf(QTest::currentDataTag());
    Window w(k);
    QVERIFY(w.frm->load());
    // Needs no fixture: the helper makes the export fail and checks for a message starting with
    // this prefix.
    verifyFailedExport(w.button("cmdExcelAktar"), m_fx->boxes, QStringLiteral("Excel AKTARIM HATASI: "));
}

// TEMİZLE puts the opening filters back and lists every cheque: older than the range, after
// today and without a transaction date (last) included.
void TestPartyReports::resetListsTheWholeRegister()
{
    addFixture();
    // Only the endorser window has TEMİZLE.
    Window w(kindOf("endorser"));
    QVERIFY(w.frm->load());
    Window::choose(w.parties(), QStringLiteral("Veli"));
    Window::choose(w.type(), QStringLiteral("Verilen Çek"));
    Window::choose(w.status(), QStringLiteral("Ödendi"));
    w.bas()->setDate(kToday);
    w.bit()->setDate(kToday);
    w.run();
    // Veli, the given type, "Ödendi" and today's date together leave bugün alone.
    QCOMPARE(w.numbers(), QStringList{"bugün"});

    w.click("cmdTemizle");
    QVERIFY(m_fx->boxes.boxes.isEmpty());
    // Every cheque, newest first: yarın (11-13) down to çınar-eski (2025-01-01), with the undated
    // tarihsiz last.
    QCOMPARE(w.numbers(), (QStringList{"yarın", "bugün", "tarafsız", "orta", "sınırda", "dışarıda", "çınar-eski",
                                       "tarihsiz"}));
    // 1390.50 from the range plus çınar-eski 3, tarihsiz 1, dışarıda 10 and yarın 5 gives 1409,50.
    QCOMPARE(w.frm->totalLabel()->text(), QStringLiteral("1.409,50"));
    QCOMPARE(w.bas()->date(), kMonthAgo);
    QCOMPARE(w.bit()->date(), kToday);
    for (QComboBox *list : {w.type(), w.status(), w.parties()})
        QCOMPARE(list->currentIndex(), 0);

    // The next RAPOR AL applies the filters again.
    w.run();
    // The reset dates now apply again, so the list is back to the four cheques of the range.
    QCOMPARE(w.numbers(), (QStringList{"bugün", "tarafsız", "orta", "sınırda"}));
}

// Right after TEMİZLE: row 1 holds the reset filters, the rows and F1 cover every cheque.
void TestPartyReports::exportAfterReset()
{
    ExportSandbox sandbox;
    addFixture();
    Window w(kindOf("endorser"));
    QVERIFY(w.frm->load());
    Window::choose(w.parties(), QStringLiteral("Ayşe"));
    // These changes are never run; TEMİZLE below discards them.
    Window::choose(w.status(), QStringLiteral("Tahsilde"));
    w.click("cmdTemizle");
    w.click("cmdExcelAktar");
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    QCOMPARE(rowTexts(book, 1), (QStringList{"Başlangıç Tarihi: 13.10.2025", "Bitiş Tarihi: 12.11.2025",
                                             "Çek Tipi: Tümü", "Çek Durumu: Tümü", "Ciro Eden: Tüm Ciro Edenler",
                                             "TOPLAM: 1.409,50"}));
    // Row 1 holds the filters, row 2 the titles, and rows 3 to 10 the eight cheques.
    QCOMPARE(book.maxRow(), 10);
    // The undated cheque is the last row, and the next line expects its C cell to be empty.
    QCOMPARE(book.text("F10"), QStringLiteral("tarihsiz"));
    QCOMPARE(book.text("C10"), QString());
    QCOMPARE(sheetDiffersFromList(book, *w.frm), QString());
}

// A failing TEMİZLE leaves the filters reset and the total of the last run.
void TestPartyReports::failedReset()
{
    addFixture();
    Window w(kindOf("endorser"));
    QVERIFY(w.frm->load());
    Window::choose(w.parties(), QStringLiteral("Ayşe"));
    w.run();
    // Makes the listing behind TEMİZLE fail.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Bankalar"));
    w.click("cmdTemizle");
    verifyOneCritical(m_fx->boxes, QStringLiteral("Ciro eden raporu hatası: "));
    // The filters were already reset when the listing failed, while the total stays at the Ayşe
    // run's 100,00 (sınırda).
    QCOMPARE(w.parties()->currentIndex(), 0);
    QCOMPARE(w.frm->totalLabel()->text(), QStringLiteral("100,00"));
}

void TestPartyReports::closePaths_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    // Whether the window must end hidden with its width file written.
    QTest::addColumn<bool>("closes");
    QTest::newRow("firm, close box") << "firm" << "close box" << true;
    QTest::newRow("firm, Esc") << "firm" << "Esc" << false;  // no KAPAT shown
    QTest::newRow("endorser, close box") << "endorser" << "close box" << true;
    QTest::newRow("endorser, KAPAT") << "endorser" << "KAPAT" << true;
    QTest::newRow("endorser, Esc") << "endorser" << "Esc" << true;
}

// Closing saves the widths into the window's own file; the next opening restores them.
void TestPartyReports::closePaths()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    QFETCH(bool, closes);
    const Kind k = kindOf(kind);
    {
        Window w(k);
        QVERIFY(w.frm->load());
        // Shown and exposed, so the close box, button and key act on a real window.
        w.frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
        // Widens the party column; the reopened window must show this width.
        w.frm->list()->setColumnWidth(k.partyColumn, 230);
        if (how == QLatin1String("close box"))
            w.frm->close();
        else if (how == QLatin1String("KAPAT"))
            w.click("cmdKapat");
        else
            QTest::keyClick(w.frm.get(), Qt::Key_Escape);
        QCOMPARE(w.frm->isVisible(), !closes);
        // The width file is written only when the window really closes.
        QCOMPARE(QFile::exists(widthFilePath(k)), closes);
    }
    const Kind other = kindOf(k.firm ? "endorser" : "firm");
    // Neither window writes the other's file.
    QVERIFY(!QFile::exists(widthFilePath(other)));
    if (!closes)
        return;
    // A fresh window reads the saved widths during load.
    Window again(k);
    QVERIFY(again.frm->load());
    QCOMPARE(again.frm->list()->columnWidth(k.partyColumn), 230);
}

// Each opening: a fresh window, loaded, maximized, modal; the second opening starts over.
void TestPartyReports::openerShowsFreshMaximizedWindow()
{
    const Kind k = kindOf(QTest::currentDataTag());
    addFixture();
    QStringList seen;
    // The callback runs once per opening, as the two entries in seen show.
    openThroughOpener<PartyReportWindow>(k.firm ? OpenFirmaRapor : OpenCiroEdenRapor, [&](PartyReportWindow *frm) {
        auto *parties = frm->findChild<QComboBox *>(k.list);
        auto *from = frm->findChild<QDateEdit *>(QStringLiteral("dtpIslemBas"));
        QCOMPARE(frm->objectName(), k.window);
        // Records whether the window is maximized, the party index, the start date, the row count
        // and the total.
        seen << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(int(bool(frm->windowState() & Qt::WindowMaximized)))
                    .arg(parties->currentIndex())
                    .arg(from->date().toString(Qt::ISODate))
                    .arg(frm->listModel()->rowCount())
                    .arg(frm->totalLabel()->text());
        // Changes the filters and runs, so a reused window would carry these values into the
        // second opening.
        parties->setCurrentIndex(1);
        from->setDate(QDate(2020, 1, 1));
        QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
    });
    // Both openings show the defaults with an empty list: the opener loads the window but does not
    // run the report.
    QCOMPARE(seen, (QStringList{"1 0 2025-10-13 0 0,00", "1 0 2025-10-13 0 0,00"}));
}

QTEST_MAIN(TestPartyReports)
#include "tst_partyreports.moc"

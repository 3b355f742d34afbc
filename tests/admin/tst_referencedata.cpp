// The reference-data windows (banks, firms, endorsers, bank provinces), driven through their
// real controls on fixture databases, and the prompt-entry fill of drop-down lists.
#include "TestSupport.h"
#include "admin/ReferenceDataOpeners.h"
#include "admin/ReferenceDataWindows.h"
#include "data/Module1.h"
#include "ui/PromptCombo.h"
#include "ui/TypingLimit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The four reference-data windows under test; every data function adds its rows once per kind, in
// the order of AllKinds.
enum class Kind { Bank, Firm, Endorser, Province };

// What each window must show and say.
struct Expected {
    // Tag that starts each data row's name, so a failing row shows which window it ran on.
    const char *tag;
    // Object names and texts of the window's controls, and the table whose rows it manages with
    // the column a cheque uses to refer to an entry; closeName differs by window (cmdIptal for
    // banks, cmdKapat for the rest).
    QString windowName, caption, designedCaption, labelName, labelText, box, deleteCaption, closeName;
    QString table, usageColumn, columnTitle;
    // True for provinces only: they have no ID column, so the list shows one column and entries
    // are found, used and deleted by name.
    bool byName;
    // The message texts, in the order the window says them: empty name, already present, added,
    // insert failure prefix, nothing to delete, nothing selected, confirmation suffix and title,
    // in use, deleted.
    QString emptyName, present, added, insertPrefix, listEmpty, noSelection, confirmSuffix, confirmTitle, inUse, deleted;
};

// Returns a reference to a function-local static, so the Expected stays valid for the whole run
// and data rows can hold its strings.
const Expected &expected(Kind kind)
{
    // Only the bank window gives its confirmation a title ("Onay") and tells "nothing to delete"
    // apart from "nothing selected"; the other three share one text for both.
    static const Expected bank{"banka", "BankaEkleFrm", "Banka Yönetimi", "BANKA EKLE", "Label5", "BANKA ADI",
                               "txtBankaAdi", "Banka Sil", "cmdIptal", "Bankalar", "BankaID", "Banka Adı", false,
                               "Lütfen banka adını girin.", "Bu banka zaten kayıtlı!", "Banka başarıyla eklendi.",
                               "Banka eklenirken hata: ", "Silinecek banka yok.", "Lütfen silmek için bir banka seçin.",
                               " bankasını silmek istediğinizden emin misiniz?", "Onay",
                               "Bu banka, bazı çeklerde kullanıldığı için silinemez.", "Banka silindi."};
    // Firm and endorser share one window class and one designed caption; they differ in caption,
    // label, table, key column and column title.
    static const Expected firm{"firma", "KisiKurumYonetimFrm", "Firma Yönetimi",
                               "Firma Yönetimi veya Ciro Eden Yönetimi", "lblBaslik", "Yeni Firma Adı:", "txtAd", "Sil",
                               "cmdKapat", "Firmalar", "FirmaID", "Firma Adı", false, "Lütfen adını girin.",
                               "Bu kayıt zaten mevcut!", "Kayıt eklendi.", "Ekleme hatası: ",
                               "Silmek için bir kayıt seçin.", "Silmek için bir kayıt seçin.", " silinsin mi?", "",
                               "Bu kayıt, bazı çeklerde kullanıldığı için silinemez.", "Kayıt silindi."};
    static const Expected endorser{"ciroeden", "KisiKurumYonetimFrm", "Ciro Eden Yönetimi",
                                   "Firma Yönetimi veya Ciro Eden Yönetimi", "lblBaslik", "Yeni Ciro Eden Adı:", "txtAd",
                                   "Sil", "cmdKapat", "CiroEdenler", "CiroEdenID", "Ciro Eden Adı", false,
                                   "Lütfen adını girin.", "Bu kayıt zaten mevcut!", "Kayıt eklendi.", "Ekleme hatası: ",
                                   "Silmek için bir kayıt seçin.", "Silmek için bir kayıt seçin.", " silinsin mi?", "",
                                   "Bu kayıt, bazı çeklerde kullanıldığı için silinemez.", "Kayıt silindi."};
    static const Expected province{"il", "BankaIlYonetimFrm", "Banka İl Yönetimi", "Banka İl Yönetimi", "Label1",
                                   "BANKA İL", "txtIlAdi", "Sil", "cmdKapat", "BankaIller", "BankaIl", "İl", true,
                                   "Lütfen il adını girin.", "Bu il zaten kayıtlı.", "İl eklendi.",
                                   "İl eklenirken hata: ", "Silmek için bir il seçin.", "Silmek için bir il seçin.",
                                   " silinsin mi?", "", "Bu il, bazı çeklerde kullanıldığı için silinemez.",
                                   "İl silindi."};
    switch (kind) {
    case Kind::Bank: return bank;
    case Kind::Firm: return firm;
    case Kind::Endorser: return endorser;
    // Province breaks out to the shared return below, so any value not matched above also gets the
    // province entry.
    case Kind::Province: break;
    }
    return province;
}

const Kind AllKinds[] = {Kind::Bank, Kind::Firm, Kind::Endorser, Kind::Province};

// Data row name, for example "banka: button" for the bank window's button case.
QByteArray rowName(Kind kind, const char *caseName)
{
    return QByteArray(expected(kind).tag) + ": " + caseName;
}

QString confirmation(Kind kind, const QString &name)
{
    // The text of the delete question: for a bank named O'Neil it is "\"O'Neil\" bankasını silmek
    // istediğinizden emin misiniz?" followed by CR LF and "Bu işlem geri alınamaz!".
    return QLatin1Char('"') + name + QLatin1Char('"') + expected(kind).confirmSuffix + QStringLiteral("\r\nBu işlem geri alınamaz!");
}

} // namespace

// Registers both enums with the meta-type system, which QTest::addColumn and QFETCH need to carry
// them in data rows.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(MsgAnswer)

class TestReferenceData : public QObject {
    Q_OBJECT

private:
    // The fixture database lives for the whole run; it is made once in initTestCase and emptied
    // before each case.
    std::unique_ptr<TestDatabase> db;
    // Recorder of the message boxes, replaced in every init so each case counts its boxes from
    // zero.
    std::unique_ptr<FakeMessages> boxes;
    // The window of the current case, owned here so it outlives the calls that drive it and is
    // destroyed in cleanup.
    std::unique_ptr<ReferenceDataWindow> window;

    // Adds a row straight to the table; the ID (0 for a province).
    long long seed(Kind kind, const QString &name)
    {
        switch (kind) {
        case Kind::Bank: return db->addBank(name);
        case Kind::Firm: return db->addFirm(name);
        case Kind::Endorser: return db->addEndorser(name);
        // Provinces have no ID, so 0 is returned after the row is added.
        case Kind::Province: db->addProvince(name); return 0;
        }
        return 0;
    }

    // A cheque that refers to the entry (by ID, or a province by name) and to nothing else.
    void chequeUsing(Kind kind, long long id, const QString &province)
    {
        TestDatabase::Cheque c;
        // The default province name is one no case seeds, so for a bank, firm or endorser the
        // cheque refers to that entry's ID alone.
        c.province = QStringLiteral("Hiçbiri");
        switch (kind) {
        case Kind::Bank: c.bank = DbValue::longValue(id); break;
        case Kind::Firm: c.firm = DbValue::longValue(id); break;
        case Kind::Endorser: c.endorser = DbValue::longValue(id); break;
        case Kind::Province: c.province = province; break;
        }
        db->addCheque(c);
    }

    // The names in the table as stored, in the order of insertion.
    QStringList storedNames(Kind kind)
    {
        QStringList names;
        // ORDER BY rowid gives the order of insertion, the order the seed calls ran in.
        Recordset rs(QStringLiteral("SELECT Adi FROM ") + expected(kind).table + QStringLiteral(" ORDER BY rowid"), db->db());
        for (; !rs.isEOF(); rs.MoveNext())
            names << rs.field(0).toText();
        return names;
    }

    // The ID of the row with exactly this name; 0 for a province, which has none.
    long long storedId(Kind kind, const QString &exactName)
    {
        // Provinces have no ID column, so there is nothing to look up.
        if (expected(kind).byName)
            return 0;
        // Rows are scanned and compared in C++ with exact, case-sensitive equality, so "Ankara"
        // and "ANKARA" get their own IDs; -1 means no row has this exact name.
        Recordset rs(QStringLiteral("SELECT ID, Adi FROM ") + expected(kind).table, db->db());
        for (; !rs.isEOF(); rs.MoveNext())
            if (rs.field(1).toText() == exactName)
                return rs.field(0).toLong();
        return -1;
    }

    // Builds the window for the kind, runs its load step and shows it; nullptr when load refuses,
    // and the window is kept in the member either way.
    ReferenceDataWindow *open(Kind kind)
    {
        switch (kind) {
        case Kind::Bank: window = std::make_unique<BankaEkleFrm>(); break;
        case Kind::Firm:
        case Kind::Endorser: {
            auto w = std::make_unique<KisiKurumYonetimFrm>();
            // Tur must be set before load, which refuses any value but these two exact strings.
            w->Tur = kind == Kind::Firm ? QStringLiteral("Firma") : QStringLiteral("CiroEden");
            window = std::move(w);
            break;
        }
        case Kind::Province: window = std::make_unique<BankaIlYonetimFrm>(); break;
        }
        if (!window->load())
            return nullptr;
        window->show();
        return window.get();
    }

    // Controls are found by object name; each lookup returns nullptr if the window has no such
    // child.
    QLineEdit *nameBox(Kind kind) { return window->findChild<QLineEdit *>(expected(kind).box); }
    QAbstractItemView *list() { return window->findChild<QAbstractItemView *>(QStringLiteral("ListView1")); }
    QPushButton *button(const QString &name) { return window->findChild<QPushButton *>(name); }

    // Reads the last column, which holds the name in both layouts: column 1 behind the hidden ID
    // for banks, firms and endorsers, the only column for provinces.
    QStringList listedNames()
    {
        QAbstractItemModel *m = list()->model();
        QStringList names;
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, m->columnCount() - 1).data().toString();
        return names;
    }

    void type(Kind kind, const QString &text)
    {
        QLineEdit *box = nameBox(kind);
        // Clears first so each call leaves exactly the given text in the box, blanks included.
        box->clear();
        // keyClicks takes ASCII only; the Turkish letters go as key events with their text.
        for (const QChar ch : text) {
            // For a non-ASCII letter the key code is its upper-case code point and the text is the
            // letter itself; 'ş' goes as key U+015E with text "ş".
            if (ch.unicode() < 0x80)
                QTest::keyClick(box, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
        }
    }

    void submit(Kind kind, bool viaEnter)
    {
        // Enter in the name box reaches cmdEkle as the default button; the callers check that it
        // adds only once.
        if (viaEnter)
            QTest::keyClick(nameBox(kind), Qt::Key_Return);
        else
            QTest::mouseClick(button(QStringLiteral("cmdEkle")), Qt::LeftButton);
    }

    void selectRow(int row)
    {
        QAbstractItemView *view = list();
        const QModelIndex index = view->model()->index(row, view->model()->columnCount() - 1);
        // Clicks the middle of the row's name cell in the viewport, as a user would, so the view's
        // own selection handling runs.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    int selectedRow()
    {
        const QModelIndexList rows = list()->selectionModel()->selectedRows();
        // -1 unless exactly one row is selected, so both no selection and a multiple selection
        // read as -1.
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    // A missing table, as a real fault: renamed away, and back again.
    void hideTable(const QString &table)
    {
        // Renaming rather than dropping keeps the rows, so restoreTable can bring the same data
        // back while statements on the real name fail meanwhile.
        db->db().Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME TO ") + table + QStringLiteral("_gizli"));
    }
    void restoreTable(const QString &table)
    {
        // Looks for the hidden name in sqlite_master, so restoring a table that was never hidden
        // does nothing.
        Recordset rs(QStringLiteral("SELECT name FROM sqlite_master WHERE name = ?"), db->db(),
                     {DbValue::text(table + QStringLiteral("_gizli"))});
        const bool hidden = !rs.isEOF();
        // The lookup is closed before the ALTER TABLE runs on the same connection.
        rs.Close();
        if (hidden)
            db->db().Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral("_gizli RENAME TO ") + table);
    }

private slots:
    // One fixture file for all cases (making one costs a key derivation and a password hash);
    // each case starts from empty tables.
    void initTestCase()
    {
        // The test environment is set up before the database is built on it.
        initTestEnvironment();
        db = std::make_unique<TestDatabase>();
    }
    void cleanupTestCase() { db.reset(); }

    void init()
    {
        Connection &c = Module1::Db();
        // A failing-statement case may leave the connection read-only; the DELETE below needs it
        // writable again.
        c.Execute(QStringLiteral("PRAGMA query_only = 0"));
        for (const char *table : {"Bankalar", "Firmalar", "CiroEdenler", "BankaIller", "Cekler"}) {
            // A table left hidden by an earlier case is renamed back first, or the DELETE on its
            // real name would fail.
            restoreTable(QString::fromLatin1(table));
            c.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        }
        boxes = std::make_unique<FakeMessages>();
    }

    void cleanup()
    {
        // The window goes first, before the recorder and the modal hooks are reset.
        window.reset();
        boxes.reset();
        resetModal();
    }

    void addsTrimmedNameInItsPlace_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("viaEnter");
        for (Kind k : AllKinds) {
            // Each kind gets a plain name by button, outer blanks by Enter, and apostrophes, which
            // must reach the table unchanged, by either way.
            QTest::newRow(rowName(k, "button")) << k << "Garanti" << "Garanti" << false;
            QTest::newRow(rowName(k, "one Enter, outer blanks")) << k << "  Yapı Kredi  " << "Yapı Kredi" << true;
            QTest::newRow(rowName(k, "apostrophe")) << k << "Ali'nin Yeri" << "Ali'nin Yeri" << false;
            QTest::newRow(rowName(k, "apostrophes, Enter")) << k << "O'Neil 'Ş'" << "O'Neil 'Ş'" << true;
        }
    }
    void addsTrimmedNameInItsPlace()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, viaEnter);
        const Expected &e = expected(kind);
        // Two rows seeded first, so the new name must land between them in the sorted list: for
        // "Garanti" the list reads Akbank, Garanti, Ziraat while storage keeps insertion order.
        seed(kind, QStringLiteral("Ziraat"));
        seed(kind, QStringLiteral("Akbank"));
        QVERIFY(open(kind));

        type(kind, typed);
        QCOMPARE(nameBox(kind)->text(), typed);
        submit(kind, viaEnter);

        QCOMPARE(boxes->boxes.size(), 1);  // one add, even by Enter
        QCOMPARE(boxes->lastText(), e.added);
        QCOMPARE(boxes->lastIcon(), MsgIcon::Information);
        // A successful add empties the name box.
        QCOMPARE(nameBox(kind)->text(), QString());
        QCOMPARE(storedNames(kind), QStringList({"Ziraat", "Akbank", stored}));
        QCOMPARE(listedNames(), QStringList({"Akbank", stored, "Ziraat"}));
        // For a bank, firm or endorser the hidden first column of the new row holds the ID the
        // database gave it.
        if (!e.byName)
            QCOMPARE(list()->model()->index(1, 0).data().toString(), QString::number(storedId(kind, stored)));

        // Typed again, the stored name is found as present.
        boxes->clear();
        // The raw text is typed again, blanks and all, so a padded name is only found present if
        // it is trimmed before the duplicate test; the box then keeps what was typed.
        type(kind, typed);
        submit(kind, viaEnter);
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->lastText(), e.present);
        QCOMPARE(boxes->lastIcon(), MsgIcon::Information);
        QCOMPARE(nameBox(kind)->text(), typed);
        QCOMPARE(storedNames(kind).size(), 3);
    }

    void refusesEmptyName_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("viaEnter");
        for (Kind k : AllKinds) {
            // An empty box and one of blanks only are both refused, by button and by Enter alike.
            QTest::newRow(rowName(k, "empty, button")) << k << "" << false;
            QTest::newRow(rowName(k, "empty, Enter")) << k << "" << true;
            QTest::newRow(rowName(k, "blanks, button")) << k << "   " << false;
            QTest::newRow(rowName(k, "blanks, Enter")) << k << "  " << true;
        }
    }
    void refusesEmptyName()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(bool, viaEnter);
        QVERIFY(open(kind));
        type(kind, typed);
        submit(kind, viaEnter);
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->lastText(), expected(kind).emptyName);
        // An empty name is met with an exclamation box, and nothing reaches the table or the list.
        QCOMPARE(boxes->lastIcon(), MsgIcon::Exclamation);
        QCOMPARE(storedNames(kind), QStringList());
        QCOMPARE(listedNames(), QStringList());
    }

    // The duplicate test compares as Jet does: without regard to letter case, the Turkish way.
    void duplicateInOtherCase_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("present");
        for (Kind k : AllKinds) {
            QTest::newRow(rowName(k, "İSTANBUL / istanbul")) << k << "İSTANBUL" << "istanbul" << true;
            QTest::newRow(rowName(k, "Isparta / ısparta")) << k << "Isparta" << "ısparta" << true;
            QTest::newRow(rowName(k, "Çorum / çORUM")) << k << "Çorum" << "çORUM" << true;
            QTest::newRow(rowName(k, "Ali'nin / ALİ'NİN")) << k << "Ali'nin" << "ALİ'NİN" << true;
            QTest::newRow(rowName(k, "ISPARTA / isparta differ")) << k << "ISPARTA" << "isparta" << false;
        }
    }
    void duplicateInOtherCase()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, present);
        seed(kind, stored);
        QVERIFY(open(kind));
        type(kind, typed);
        submit(kind, false);
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->lastText(), present ? expected(kind).present : expected(kind).added);
        // A name that differs is stored as typed, after the seeded one.
        QCOMPARE(storedNames(kind), present ? QStringList{stored} : QStringList({stored, typed}));
    }

    void listsByNameTheTurkishWay_data()
    {
        QTest::addColumn<Kind>("kind");
        for (Kind k : AllKinds)
            QTest::newRow(expected(k).tag) << k;
    }
    void listsByNameTheTurkishWay()
    {
        QFETCH(Kind, kind);
        const Expected &e = expected(kind);
        // An accented letter goes with its base letter; ç ı ö are letters of their own.
        for (const char *name : {"Zeytin", "çam", "İncir", "Hukuk", "Ceviz", "ılgın", "Hâkim", "Dut", "armut", "Ördek",
                                 "Osman", "Hakan"})
            seed(kind, QString::fromUtf8(name));
        QVERIFY(open(kind));

        // Case is ignored in the order too: lower-case armut comes first and ılgın before İncir;
        // Hâkim sorts as Hakim, after Hakan.
        QCOMPARE(listedNames(), QStringList({"armut", "Ceviz", "çam", "Dut", "Hakan", "Hâkim", "Hukuk", "ılgın", "İncir",
                                             "Osman", "Ördek", "Zeytin"}));
        QAbstractItemModel *m = list()->model();
        // The name column's title is checked on the last column, the one shown.
        QCOMPARE(m->headerData(m->columnCount() - 1, Qt::Horizontal).toString(), e.columnTitle);
        if (e.byName) {
            QCOMPARE(m->columnCount(), 1);
        } else {
            QCOMPARE(m->columnCount(), 2);
            QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
            auto *table = qobject_cast<QTableView *>(list());
            QVERIFY(table);
            QVERIFY(table->isColumnHidden(0));  // the ID is there for the key, not for the eye
            // Each row's hidden ID must be the ID of the row with that exact name, so IDs and
            // names stay paired after sorting.
            for (int r = 0; r < m->rowCount(); ++r)
                QCOMPARE(m->index(r, 0).data().toString(), QString::number(storedId(kind, m->index(r, 1).data().toString())));
        }
        QCOMPARE(boxes->boxes.size(), 0);
    }

    void deletesOnYesOnly_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<MsgAnswer>("answer");
        for (Kind k : AllKinds) {
            QTest::newRow(rowName(k, "Yes")) << k << MsgAnswer::Yes;
            QTest::newRow(rowName(k, "No")) << k << MsgAnswer::No;
        }
    }
    void deletesOnYesOnly()
    {
        QFETCH(Kind, kind);
        QFETCH(MsgAnswer, answer);
        const Expected &e = expected(kind);
        seed(kind, QStringLiteral("Akbank"));
        seed(kind, QStringLiteral("O'Neil"));
        seed(kind, QStringLiteral("Ziraat"));
        // Something else is in use, so the usage test must look at the selected entry's key.
        chequeUsing(kind, storedId(kind, QStringLiteral("Akbank")), QStringLiteral("Akbank"));
        QVERIFY(open(kind));
        // Row 1 is O'Neil in the sorted list Akbank, O'Neil, Ziraat; its apostrophe also goes
        // through the delete and the quoted question.
        selectRow(1);
        QCOMPARE(selectedRow(), 1);

        // The one answer queued is given to the delete question.
        boxes->answers = {answer};
        QTest::mouseClick(button(QStringLiteral("cmdSil")), Qt::LeftButton);

        QVERIFY(!boxes->boxes.isEmpty());
        // Whatever follows, the first box must be the Yes/No question quoting the selected name.
        const RecordedBox question = boxes->boxes.first();
        QCOMPARE(question.text, confirmation(kind, QStringLiteral("O'Neil")));
        QCOMPARE(question.icon, MsgIcon::Question);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        // Empty for every kind but the bank window.
        QCOMPARE(question.title, e.confirmTitle);
        if (answer == MsgAnswer::Yes) {
            QCOMPARE(boxes->boxes.size(), 2);
            QCOMPARE(boxes->lastText(), e.deleted);
            QCOMPARE(boxes->lastIcon(), MsgIcon::Information);
            QCOMPARE(storedNames(kind), QStringList({"Akbank", "Ziraat"}));
            QCOMPARE(listedNames(), QStringList({"Akbank", "Ziraat"}));
        } else {
            QCOMPARE(boxes->boxes.size(), 1);
            QCOMPARE(storedNames(kind), QStringList({"Akbank", "O'Neil", "Ziraat"}));
            QCOMPARE(listedNames(), QStringList({"Akbank", "O'Neil", "Ziraat"}));
            // After No, nothing is deleted and the selection stays on the same row.
            QCOMPARE(selectedRow(), 1);
        }
    }

    // The question comes first; a Yes to an entry that a cheque uses is refused next.
    void refusesDeleteOfEntryInUse_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("chequeProvince");
        for (Kind k : AllKinds)
            QTest::newRow(expected(k).tag) << k << (k == Kind::Province ? "izmir" : "");
    }
    void refusesDeleteOfEntryInUse()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, chequeProvince);
        seed(kind, QStringLiteral("Akbank"));
        const long long id = seed(kind, QStringLiteral("İzmir"));
        chequeUsing(kind, id, chequeProvince);
        QVERIFY(open(kind));
        selectRow(1);

        boxes->answers = {MsgAnswer::Yes};
        QTest::mouseClick(button(QStringLiteral("cmdSil")), Qt::LeftButton);

        // Two boxes: the question, then the critical refusal; the entry stays and so does the
        // selection.
        QCOMPARE(boxes->boxes.size(), 2);
        QCOMPARE(boxes->boxes.first().text, confirmation(kind, QStringLiteral("İzmir")));
        QCOMPARE(boxes->lastText(), expected(kind).inUse);
        QCOMPARE(boxes->lastIcon(), MsgIcon::Critical);
        QCOMPARE(storedNames(kind), QStringList({"Akbank", "İzmir"}));
        QCOMPARE(listedNames(), QStringList({"Akbank", "İzmir"}));
        QCOMPARE(selectedRow(), 1);
    }

    // A bank, firm or endorser goes by its ID; a province by its name, every row of it.
    void deletesByKey_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("left");
        for (Kind k : AllKinds)
            QTest::newRow(expected(k).tag) << k << (k == Kind::Province ? QStringList() : QStringList{"ANKARA"});
    }
    void deletesByKey()
    {
        QFETCH(Kind, kind);
        QFETCH(QStringList, left);
        seed(kind, QStringLiteral("Ankara"));
        seed(kind, QStringLiteral("ANKARA"));
        QVERIFY(open(kind));
        // The row is found by name in the list because the sort decides where "Ankara" lands among
        // the two.
        const int row = listedNames().indexOf(QStringLiteral("Ankara"));
        QVERIFY(row >= 0);
        selectRow(row);
        QTest::mouseClick(button(QStringLiteral("cmdSil")), Qt::LeftButton);
        QCOMPARE(boxes->lastText(), expected(kind).deleted);
        QCOMPARE(storedNames(kind), left);
        QCOMPARE(listedNames(), left);
    }

    void refusesDeleteWithoutChoice_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("emptyList");
        for (Kind k : AllKinds) {
            QTest::newRow(rowName(k, "empty list")) << k << true;
            QTest::newRow(rowName(k, "no row selected")) << k << false;
        }
    }
    void refusesDeleteWithoutChoice()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, emptyList);
        if (!emptyList)
            seed(kind, QStringLiteral("Akbank"));
        QVERIFY(open(kind));
        // A freshly loaded window has no row selected.
        QCOMPARE(selectedRow(), -1);
        QTest::mouseClick(button(QStringLiteral("cmdSil")), Qt::LeftButton);
        QCOMPARE(boxes->boxes.size(), 1);
        // For firms, endorsers and provinces the two texts are the same string.
        QCOMPARE(boxes->lastText(), emptyList ? expected(kind).listEmpty : expected(kind).noSelection);
        QCOMPARE(boxes->lastIcon(), MsgIcon::Exclamation);
        QCOMPARE(storedNames(kind).size(), emptyList ? 0 : 1);
    }

    // A statement that fails says so in a critical box; the window stays open and, once the
    // fault is gone, adds the next name.
    void failingStatementLeavesWindowUsable_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("prefix");
        for (Kind k : AllKinds) {
            // Five faults, one per statement: the list query at load, the duplicate test and the
            // insert when adding, the usage test and the delete when deleting.
            QTest::newRow(rowName(k, "list query")) << k << "list" << "Listeleme hatası: ";
            QTest::newRow(rowName(k, "duplicate test")) << k << "duplicate" << "Kayıt kontrol hatası: ";
            QTest::newRow(rowName(k, "insert")) << k << "insert" << expected(k).insertPrefix;
            QTest::newRow(rowName(k, "usage test")) << k << "usage" << "Kullanım kontrol hatası: ";
            QTest::newRow(rowName(k, "delete")) << k << "delete" << "Silme hatası: ";
        }
    }
    void failingStatementLeavesWindowUsable()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, fault);
        QFETCH(QString, prefix);
        const Expected &e = expected(kind);
        const QString readOnly = QStringLiteral("PRAGMA query_only = 1");
        seed(kind, QStringLiteral("Akbank"));

        // Hidden before open, so load's list query fails; load must still succeed and the window
        // must show.
        if (fault == QLatin1String("list"))
            hideTable(e.table);
        QVERIFY(open(kind));
        QVERIFY(window->isVisible());

        if (fault == QLatin1String("duplicate") || fault == QLatin1String("insert")) {
            // The duplicate fault hides the table after load; the insert fault makes the
            // connection read-only, so the duplicate SELECT works and only the INSERT fails.
            if (fault == QLatin1String("duplicate"))
                hideTable(e.table);
            else
                db->db().Execute(readOnly);
            type(kind, QStringLiteral("Yeni"));
            submit(kind, false);
            // A failed add keeps the typed name in the box and leaves the list as it was.
            QCOMPARE(nameBox(kind)->text(), QStringLiteral("Yeni"));
            QCOMPARE(listedNames(), QStringList{"Akbank"});
        } else if (fault == QLatin1String("usage") || fault == QLatin1String("delete")) {
            // The usage fault hides the cheque table, so only the usage test fails; read-only lets
            // both selects run and fails the DELETE itself.
            if (fault == QLatin1String("usage"))
                hideTable(QStringLiteral("Cekler"));
            else
                db->db().Execute(readOnly);
            selectRow(0);
            boxes->answers = {MsgAnswer::Yes};
            QTest::mouseClick(button(QStringLiteral("cmdSil")), Qt::LeftButton);
            // The question is still asked first, and the Yes goes on into the failing statement.
            QCOMPARE(boxes->boxes.first().icon, MsgIcon::Question);
            QCOMPARE(storedNames(kind), QStringList{"Akbank"});
            QCOMPARE(listedNames(), QStringList{"Akbank"});
        }
        QCOMPARE(boxes->lastIcon(), MsgIcon::Critical);
        QVERIFY2(boxes->lastText().startsWith(prefix), qPrintable(boxes->lastText()));
        QVERIFY(boxes->lastText().size() > prefix.size());  // the error's description follows
        QVERIFY(window->isVisible());

        // Mend the fault; the same window goes on working.
        restoreTable(e.table);
        db->db().Execute(QStringLiteral("PRAGMA query_only = 0"));
        boxes->clear();
        type(kind, QStringLiteral("Yeni"));
        submit(kind, false);
        QCOMPARE(boxes->lastText(), e.added);
        QVERIFY(listedNames().contains(QStringLiteral("Yeni")));
    }

    void refusesUnknownTur_data()
    {
        QTest::addColumn<QString>("tur");
        // Tur must match "Firma" or "CiroEden" exactly: other case, a trailing blank, a table name
        // or another window's kind are all refused.
        QTest::newRow("empty") << "";
        QTest::newRow("lower case") << "firma";
        QTest::newRow("upper case") << "CIROEDEN";
        QTest::newRow("table name") << "Firmalar";
        QTest::newRow("blank after") << "Firma ";
        QTest::newRow("another window") << "Banka";
    }
    void refusesUnknownTur()
    {
        QFETCH(QString, tur);
        KisiKurumYonetimFrm frm;
        frm.Tur = tur;
        // load fails on an unknown Tur and says so in a critical box.
        QVERIFY(!frm.load());
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->lastText(), QStringLiteral("Geçersiz yönetim türü!"));
        QCOMPARE(boxes->lastIcon(), MsgIcon::Critical);

        // Through the opener the window is never shown.
        boxes->clear();
        bool shown = false;
        // Records whether the opener ever ran the window modally; returning Rejected would close
        // it at once.
        onNextModal([&](QDialog *) { shown = true; return int(QDialog::Rejected); });
        OpenKisiKurumYonetimi(nullptr, tur);
        QVERIFY(!shown);
        QCOMPARE(boxes->lastText(), QStringLiteral("Geçersiz yönetim türü!"));
    }

    void openersShowLoadedWindow_data()
    {
        QTest::addColumn<Kind>("kind");
        for (Kind k : AllKinds)
            QTest::newRow(expected(k).tag) << k;
    }
    void openersShowLoadedWindow()
    {
        QFETCH(Kind, kind);
        const Expected &e = expected(kind);
        seed(kind, QStringLiteral("Garanti"));
        // The province window opens the connection itself when it finds it closed.
        if (kind == Kind::Province)
            Module1::DbConnection->Close();

        int shown = 0;
        onNextModal([&](QDialog *d) {
            ++shown;
            // QCOMPARE and QVERIFY return from the function they sit in; the inner void lambda
            // takes those returns, so the hook still reaches its int return and closes the dialog.
            [&] {
                QCOMPARE(d->objectName(), e.windowName);
                QCOMPARE(d->windowTitle(), e.caption);
                auto *label = d->findChild<QLabel *>(e.labelName);
                QVERIFY(label);
                QCOMPARE(label->text(), e.labelText);
                QVERIFY(d->findChild<QLineEdit *>(e.box));
                // The name box holds at most 50 characters.
                QCOMPARE(TypingLimit::of(d->findChild<QLineEdit *>(e.box))->limit(), 50);
                QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("cmdEkle"))->text(), QStringLiteral("Ekle"));
                // cmdEkle is the default button, which is why Enter in the name box adds.
                QVERIFY(d->findChild<QPushButton *>(QStringLiteral("cmdEkle"))->isDefault());
                QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("cmdSil"))->text(), e.deleteCaption);
                QCOMPARE(d->findChild<QPushButton *>(e.closeName)->text(), QStringLiteral("Kapat -ESC-"));
                auto *view = d->findChild<QAbstractItemView *>(QStringLiteral("ListView1"));
                QVERIFY(view);
                QCOMPARE(view->model()->rowCount(), 1);
                QCOMPARE(view->model()->index(0, view->model()->columnCount() - 1).data().toString(),
                         QStringLiteral("Garanti"));
                if (auto *kk = qobject_cast<KisiKurumYonetimFrm *>(d))
                    QCOMPARE(kk->Tur, kind == Kind::Firm ? QStringLiteral("Firma") : QStringLiteral("CiroEden"));
            }();
            // Rejected ends the modal run so the opener returns.
            return int(QDialog::Rejected);
        });
        switch (kind) {
        case Kind::Bank: OpenBankaEkle(nullptr); break;
        case Kind::Firm: OpenFirmaYonetimi(nullptr); break;
        case Kind::Endorser: OpenCiroEdenYonetimi(nullptr); break;
        case Kind::Province: OpenBankaIlYonetimi(nullptr); break;
        }
        QCOMPARE(shown, 1);
        QCOMPARE(boxes->boxes.size(), 0);

        // Before its load step the window has its designed caption.
        std::unique_ptr<QDialog> fresh;
        if (kind == Kind::Bank)
            fresh = std::make_unique<BankaEkleFrm>();
        else if (kind == Kind::Province)
            fresh = std::make_unique<BankaIlYonetimFrm>();
        else
            fresh = std::make_unique<KisiKurumYonetimFrm>();
        QCOMPARE(fresh->windowTitle(), e.designedCaption);
    }

    void nameBoxTakesFiftyCharacters_data()
    {
        QTest::addColumn<Kind>("kind");
        for (Kind k : AllKinds)
            QTest::newRow(expected(k).tag) << k;
    }
    void nameBoxTakesFiftyCharacters()
    {
        QFETCH(Kind, kind);
        QVERIFY(open(kind));
        // One character over the limit: 51 typed, 50 kept.
        type(kind, QString(51, QLatin1Char('a')));
        QCOMPARE(nameBox(kind)->text(), QString(50, QLatin1Char('a')));
    }

    void closesWithoutAsking_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("byEsc");
        for (Kind k : AllKinds) {
            QTest::newRow(rowName(k, "close button")) << k << false;
            QTest::newRow(rowName(k, "Esc")) << k << true;
        }
    }
    void closesWithoutAsking()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, byEsc);
        QVERIFY(open(kind));
        // Text typed but never added must not be stored, and neither way of closing may ask
        // anything.
        type(kind, QStringLiteral("Yazılan"));
        if (byEsc)
            QTest::keyClick(nameBox(kind), Qt::Key_Escape);
        else
            QTest::mouseClick(button(expected(kind).closeName), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // Both Esc and the close button end the window as Rejected.
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QCOMPARE(boxes->boxes.size(), 0);
        QCOMPARE(storedNames(kind), QStringList());
    }

    void promptComboCarriesIds()
    {
        const long long z = db->addFirm(QStringLiteral("Zeytin"));
        const long long a = db->addFirm(QStringLiteral("armut"));
        const long long c = db->addFirm(QStringLiteral("Çam"));
        QComboBox combo;
        // A leftover item, so the fill must replace what the combo held.
        combo.addItem(QStringLiteral("eski"));
        // The fill runs twice; the second must give the same four items, not eight.
        for (int pass = 0; pass < 2; ++pass) {  // a second fill replaces the first
            PromptCombo::fill(&combo, QStringLiteral("Seçiniz veya yeni ekleyiniz"),
                              QStringLiteral("SELECT * FROM Firmalar ORDER BY Adi"), db->db());
            // The prompt plus one item per firm, with the prompt selected.
            QCOMPARE(combo.count(), 4);
            QCOMPARE(combo.currentIndex(), 0);
            const QStringList texts{combo.itemText(0), combo.itemText(1), combo.itemText(2), combo.itemText(3)};
            // The expected order puts armut before Çam before Zeytin, so the query's ORDER BY Adi
            // is taken as sorting without regard to case, the Turkish way.
            QCOMPARE(texts, QStringList({"Seçiniz veya yeni ekleyiniz", "armut", "Çam", "Zeytin"}));
            QCOMPARE(combo.itemData(0).toLongLong(), 0);
            // The prompt carries a valid 0, not an empty value, so its data reads as an ID of 0.
            QVERIFY(combo.itemData(0).isValid());
            // Each firm's item carries the ID it was stored with.
            QCOMPARE(combo.itemData(1).toLongLong(), a);
            QCOMPARE(combo.itemData(2).toLongLong(), c);
            QCOMPARE(combo.itemData(3).toLongLong(), z);
        }
    }

    void promptComboNames_data()
    {
        QTest::addColumn<QStringList>("provinces");
        QTest::addColumn<int>("selected");
        // With no rows the prompt is still added, but nothing is selected.
        QTest::newRow("no rows: nothing selected") << QStringList() << -1;
        QTest::newRow("rows: prompt selected") << QStringList({"İzmir", "Adana"}) << 0;
    }
    void promptComboNames()
    {
        QFETCH(QStringList, provinces);
        QFETCH(int, selected);
        for (const QString &p : provinces)
            db->addProvince(p);
        QComboBox combo;
        combo.addItem(QStringLiteral("eski"));
        combo.setCurrentIndex(0);
        PromptCombo::fillNames(&combo, QStringLiteral("İl Seçiniz"), QStringLiteral("SELECT * FROM BankaIller ORDER BY Adi"),
                               db->db());
        QCOMPARE(combo.count(), provinces.size() + 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("İl Seçiniz"));
        QCOMPARE(combo.currentIndex(), selected);
        if (!provinces.isEmpty()) {
            // Adana comes before İzmir though it was added second, so the names are sorted.
            QCOMPARE(combo.itemText(1), QStringLiteral("Adana"));
            QCOMPARE(combo.itemText(2), QStringLiteral("İzmir"));
            // fillNames gives its items no data, unlike fill, which carries IDs.
            QVERIFY(!combo.itemData(1).isValid());
        }
    }
};

QTEST_MAIN(TestReferenceData)
#include "tst_referencedata.moc"

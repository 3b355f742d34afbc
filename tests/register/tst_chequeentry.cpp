// The cheque entry window and the deletion into the archive, through the real controls.
#include "TestSupport.h"
#include "data/Module1.h"
#include "platform/Seams.h"
#include "register/AnaFormfrm.h"
#include "register/CekEklefrm.h"
#include "ui/GridModel.h"
#include "ui/TypingLimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Drives the cheque entry dialog and the main window's edit and delete buttons with real clicks
// and key presses, then checks the database rows they leave behind. Each test gets a new
// TestDatabase from init and loses it in cleanup. The clock is fixed once for the whole run, so
// every default "today" in the forms is known in advance.
class TestChequeEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;

    // Looks up a named descendant of the given type. qFatal stops the whole run when a control is
    // missing or has another type, so a renamed widget fails loudly instead of causing a null
    // dereference later.
    template <typename T> static T *child(QWidget *w, const char *name)
    {
        auto *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // Clicks through QTest with a real mouse event, so the button's clicked signal and its slot
    // run as they would for a user.
    static void click(QWidget *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }
    // findText returns -1 for a text the box lacks, and setCurrentIndex(-1) then leaves the box
    // with no selection. A misspelt text therefore empties the box instead of failing here.
    static void pick(QWidget *w, const char *name, const QString &text)
    {
        auto *c = child<QComboBox>(w, name);
        c->setCurrentIndex(c->findText(text));
    }
    // Types the amount key by key, so the box's input handling and typing limit see each key. The
    // focus-out event is sent directly so that whatever the box does on leaving also runs on a
    // window that is never shown.
    static void typeAmount(QWidget *w, const QString &keys)
    {
        auto *box = child<QLineEdit>(w, "txtTutar");
        box->clear();
        QTest::keyClicks(box, keys);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    // A form that passes every check.
    static void fillValid(QWidget *w)
    {
        child<QLineEdit>(w, "txtCekNo")->setText(QStringLiteral("A-100"));
        // Typed with a comma as the decimal sign; insertRoundTrip shows it stored as 2000.5.
        typeAmount(w, QStringLiteral("2000,50"));
        // These texts match the rows init adds. If a text is missing, pick leaves the box
        // unselected, and the validation tests would then fail at an unexpected check.
        pick(w, "cmbFirma", QStringLiteral("Acme"));
        pick(w, "cmbBanka", QStringLiteral("Ziraat"));
        pick(w, "cmbBankaIl", QStringLiteral("Ankara"));
        pick(w, "cmbCiroEden", QStringLiteral("Ahmet"));
    }
    // Reads every row of the query as strings. NULL becomes "<null>" so it stays distinct from
    // empty text, which lets whole rows, including the archive row, be compared in one QCOMPARE.
    QList<QStringList> rows(const QString &sql)
    {
        QList<QStringList> out;
        for (Recordset rs(sql, fx->db()); !rs.isEOF(); rs.MoveNext()) {
            QStringList r;
            for (int i = 0; i < rs.fieldCount(); ++i)
                r << (rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).toText());
            out << r;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        // The fixed day is what loadStep, insertRoundTrip and the archive's deletion date expect;
        // "due" in checksInOrder sets the due date one day before it.
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(11, 0)));
    }
    void init()
    {
        // A new database for each test, so rows inserted or tables dropped by one test never reach
        // the next.
        fx = std::make_unique<TestDatabase>();
        fx->addFirm(QStringLiteral("Acme"));
        fx->addBank(QStringLiteral("Ziraat"));
        fx->addEndorser(QStringLiteral("Ahmet"));
        fx->addProvince(QStringLiteral("Ankara"));
        // The second province holds an apostrophe and dotted and dotless Turkish letters, so a
        // save has to quote and encode it correctly to store it.
        fx->addProvince(QStringLiteral("Kırıkkale'nin İli"));
        Module1::CurrentUserName = QStringLiteral("admin");
    }
    void cleanup()
    {
        // Modal handling is reset before the database goes, so each test starts from exactly the
        // state init builds.
        resetModal();
        fx.reset();
    }

    void loadStep()
    {
        CekEklefrm w;
        // load fills the combo boxes and applies the defaults; the widgets hold none of these
        // values before it runs.
        w.load();
        QCOMPARE(w.windowTitle(), QStringLiteral("ÇEK GİRİŞ"));
        QCOMPARE(child<QComboBox>(&w, "cmbCekTipi")->currentText(), QStringLiteral("Alınan Çek"));
        QCOMPARE(child<QComboBox>(&w, "cmbDurum")->count(), 6);
        QCOMPARE(child<QComboBox>(&w, "cmbFirma")->currentText(), QStringLiteral("Seçiniz veya yeni ekleyiniz"));
        QCOMPARE(child<QComboBox>(&w, "cmbBanka")->currentText(), QStringLiteral("Banka Seçiniz"));
        QCOMPARE(child<QComboBox>(&w, "cmbBankaIl")->currentText(), QStringLiteral("İl Seçiniz"));
        QCOMPARE(child<QComboBox>(&w, "cmbCiroEden")->currentText(), QStringLiteral("Seçiniz"));
        QCOMPARE(child<QDateEdit>(&w, "dtpVadeTarihi")->date(), QDate(2025, 3, 5));
        // Each of the four text boxes carries a typing limit of 15; TypingLimit::of fetches the
        // limit object attached to a box.
        for (const char *box : {"txtCekNo", "txtTutar", "txtBankaSube", "txtIBAN"})
            QCOMPARE(TypingLimit::of(child<QLineEdit>(&w, box))->limit(), 15);
        QVERIFY(!child<QPushButton>(&w, "cmdEkle")->isHidden());
        // In add mode only "Ekle" is shown; setEditMode, used by the later tests, swaps the two
        // buttons.
        QVERIFY(child<QPushButton>(&w, "cmdGuncelle")->isHidden());
    }

    void checksInOrder_data()
    {
        // "breaks" names the first check to fail; checksInOrder also breaks every check after it,
        // so only the message of this one may appear.
        QTest::addColumn<QString>("breaks");
        QTest::addColumn<QString>("message");
        QTest::newRow("1 type") << "type" << "ÇEK TİPİ SEÇİNİZ.";
        QTest::newRow("2 status") << "status" << "DURUM SEÇİNİZ.";
        QTest::newRow("3 number") << "number" << "ÇEK NMARASI GİRİNİZ.";
        QTest::newRow("4 amount empty") << "amount" << "TUTAR GİRİNİZ.";
        QTest::newRow("5 amount zero") << "zero" << "GEÇERLİ BİR  TUTAR GİRİNİZ. (örneğin: 2.000,00).";
        QTest::newRow("6 firm") << "firm" << "FİRMA SEÇİNİZ VEYA YENİ EKLEYİNİZ.";
        QTest::newRow("7 bank") << "bank" << "BANKA SEÇİNİZ.";
        QTest::newRow("8 province prompt") << "province" << "Banka ilini seçiniz.";
        // Both ways of leaving the province unset, the prompt entry chosen or nothing selected at
        // all, give the same message.
        QTest::newRow("8 no province") << "noprovince" << "Banka ilini seçiniz.";
        QTest::newRow("9 endorser") << "endorser" << "Ciro eden seçiniz.";
        QTest::newRow("10 due before issue") << "due" << "Vade tarihi işlem tarihinden önce olamaz.";
        // A number of spaces only passes, and so do equal issue and due dates, since fillValid
        // leaves both on the fixed day; this row alone saves a cheque.
        QTest::newRow("blank number and equal dates pass") << "blanks" << "Çek başarıyla eklendi.";
    }
    void checksInOrder()
    {
        QFETCH(QString, breaks);
        QFETCH(QString, message);
        CekEklefrm w;
        w.load();
        fillValid(&w);
        // Everything after the broken check is broken too, to show that the order holds.
        const QStringList order{"type", "status", "number", "amount", "zero", "firm", "bank", "province", "noprovince", "endorser", "due"};
        // indexOf gives -1 for "blanks", and the from >= 0 test then skips the loop. Example:
        // "firm" gives from 5, so firm, bank, endorser and due are all broken, yet only the firm
        // message may appear.
        const int from = int(order.indexOf(breaks));
        for (int i = from; from >= 0 && i < order.size(); ++i) {
            const QString b = order[i];
            if (b == "type") child<QComboBox>(&w, "cmbCekTipi")->setCurrentIndex(-1);
            if (b == "status") child<QComboBox>(&w, "cmbDurum")->setCurrentIndex(-1);
            if (b == "number") child<QLineEdit>(&w, "txtCekNo")->clear();
            // Amount, zero, province and noprovince are each two forms of a single check, so only
            // the one under test applies. Otherwise typing zero would turn the cleared amount into
            // 0,00, and noprovince would overwrite the prompt that province chose.
            if (b == "amount" && i == from) child<QLineEdit>(&w, "txtTutar")->clear();
            if (b == "zero" && i == from) typeAmount(&w, QString());  // leaving it empty completes to 0,00
            if (b == "firm") child<QComboBox>(&w, "cmbFirma")->setCurrentIndex(0);
            if (b == "bank") child<QComboBox>(&w, "cmbBanka")->setCurrentIndex(0);
            if (b == "province" && i == from) child<QComboBox>(&w, "cmbBankaIl")->setCurrentIndex(0);
            if (b == "noprovince" && i == from) child<QComboBox>(&w, "cmbBankaIl")->setCurrentIndex(-1);
            if (b == "endorser") child<QComboBox>(&w, "cmbCiroEden")->setCurrentIndex(0);
            if (b == "due") child<QDateEdit>(&w, "dtpVadeTarihi")->setDate(QDate(2025, 3, 4));
        }
        // The spaces are set after the loop, which does nothing for this row.
        if (breaks == "blanks")
            child<QLineEdit>(&w, "txtCekNo")->setText(QStringLiteral("   "));
        // Confirms that the focus-out completion ran before the click, so the zero check sees 0,00
        // and not an empty box.
        if (breaks == "zero")
            QCOMPARE(child<QLineEdit>(&w, "txtTutar")->text(), QStringLiteral("0,00"));
        // Captures message boxes instead of showing them. Each click must give exactly one box, an
        // Exclamation for a refusal or an Information for the save, and a row appears only when
        // the save succeeds.
        FakeMessages boxes;
        click(&w, "cmdEkle");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(boxes.lastIcon(), breaks == "blanks" ? MsgIcon::Information : MsgIcon::Exclamation);
        QCOMPARE(rows(QStringLiteral("SELECT CekNo FROM Cekler")).size(), breaks == "blanks" ? 1 : 0);
    }

    void insertRoundTrip()
    {
        // An apostrophe in the user name checks that KullaniciAdi, taken from CurrentUserName, is
        // quoted like the other values.
        fx->addUser(QStringLiteral("Ali'nin"), QStringLiteral("1"), QStringLiteral("Kullanıcı"));
        Module1::CurrentUserName = QStringLiteral("Ali'nin");
        CekEklefrm w;
        w.load();
        fillValid(&w);
        pick(&w, "cmbCekTipi", QStringLiteral("Verilen Çek"));
        pick(&w, "cmbDurum", QStringLiteral("Karşılıksız"));
        child<QLineEdit>(&w, "txtCekNo")->setText(QStringLiteral("Ç'Nö-1"));
        pick(&w, "cmbBankaIl", QStringLiteral("Kırıkkale'nin İli"));
        child<QLineEdit>(&w, "txtBankaSube")->setText(QStringLiteral("Kızılay'ın"));
        child<QLineEdit>(&w, "txtIBAN")->setText(QStringLiteral("TR'12 ğüşöç"));
        // The prefix has 12 characters, so the note is exactly 1000 characters long, mostly a
        // non-ASCII letter.
        const QString note = QStringLiteral("O'nun notu; ") + QString(988, QChar(u'ş'));
        child<QPlainTextEdit>(&w, "txtAciklama")->setPlainText(note);
        child<QDateEdit>(&w, "dtpIslemTarihi")->setDate(QDate(2025, 3, 1));
        child<QDateEdit>(&w, "dtpVadeTarihi")->setDate(QDate(2025, 4, 5));
        FakeMessages boxes;
        click(&w, "cmdEkle");
        QCOMPARE(boxes.lastText(), QStringLiteral("Çek başarıyla eklendi."));
        QCOMPARE(w.result(), int(QDialog::Rejected));  // stays open for the next cheque
        const auto stored = rows(QStringLiteral("SELECT CekTipi, Durum, IslemTarihi, CekNo, Tutar, FirmaID, BankaID, BankaIl, "
                                                "BankaSube, IBAN, CiroEdenID, VadeTarihi, Aciklama, KullaniciAdi FROM Cekler"));
        QCOMPARE(stored.size(), 1);
        // Dates are stored as year-month-day text, the amount as 2000.5, and the firm, bank and
        // endorser as ID 1, the first row that init adds to each table.
        QCOMPARE(stored[0], (QStringList{"Verilen Çek", "Karşılıksız", "2025-03-01", "Ç'Nö-1", "2000.5", "1", "1",
                                         "Kırıkkale'nin İli", "Kızılay'ın", "TR'12 ğüşöç", "1", "2025-04-05", note, "Ali'nin"}));
        // Cleared for the next one: first entries, today, empty boxes, the prompts.
        QCOMPARE(child<QComboBox>(&w, "cmbCekTipi")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(&w, "txtTutar")->text(), QString());
        QCOMPARE(child<QComboBox>(&w, "cmbBankaIl")->currentText(), QStringLiteral("İl Seçiniz"));
        // The issue date goes back to the fixed day even though the test had set an earlier one.
        QCOMPARE(child<QDateEdit>(&w, "dtpIslemTarihi")->date(), QDate(2025, 3, 5));
        QCOMPARE(child<QPlainTextEdit>(&w, "txtAciklama")->toPlainText(), QString());
        // Enter clicks "Ekle".
        fillValid(&w);
        // Shown first so the Return key passes through the dialog as it would for a user.
        w.show();
        QTest::keyClick(child<QLineEdit>(&w, "txtCekNo"), Qt::Key_Return);
        QCOMPARE(boxes.lastText(), QStringLiteral("Çek başarıyla eklendi."));
        // Two rows: the clicked save and the one made with Enter.
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM Cekler")).size(), 2);
    }

    void failedInsertKeepsTheInput()
    {
        CekEklefrm w;
        w.load();
        fillValid(&w);
        // Dropping the table makes the next insert fail inside the dialog's save.
        fx->db().Execute(QStringLiteral("DROP TABLE Cekler"));
        FakeMessages boxes;
        click(&w, "cmdEkle");
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Veri eklenirken hata oluştu:\r\n")));
        QVERIFY(boxes.lastText().contains(QStringLiteral("Cekler")));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        // The input survives the failed save, so the user can try again without retyping it.
        QCOMPARE(child<QLineEdit>(&w, "txtCekNo")->text(), QStringLiteral("A-100"));
    }

    // Through the main window: three cheques in one opening, then an edit by another user.
    void addThreeThenEdit()
    {
        AnaFormfrm main;
        // loadMainWindow logs in with the given name and password before the main window is used.
        QVERIFY(loadMainWindow(main, QStringLiteral("admin"), QStringLiteral("admin1")));
        FakeMessages boxes;
        // The handler runs when the next modal dialog opens. It receives the dialog, and its
        // return value ends that dialog.
        onNextModal([&](QDialog *d) {
            for (const char *no : {"N1", "N2", "N3"}) {
                fillValid(d);
                child<QLineEdit>(d, "txtCekNo")->setText(QString::fromLatin1(no));
                click(d, "cmdEkle");
            }
            // The main grid is refilled only when the window closes.
            if (main.gridModel()->rowCount() != 0)
                qWarning("grid refilled too early");
            // "Button2" closes the entry dialog; only after this does the main window refill its
            // grid.
            click(d, "Button2");
            return d->result();
        });
        QTest::mouseClick(child<QPushButton>(&main, "jcbutton1"), Qt::LeftButton);
        QCOMPARE(main.gridModel()->rowCount(), 3);
        // Three cheques of 2000,50 each make 6001,50, shown grouped with a point and a decimal
        // comma.
        QCOMPARE(child<QLabel>(&main, "lblToplamTutar")->text(), QStringLiteral("6.001,50"));

        // Edit the row of N2 as another user: every column but KullaniciAdi is rewritten.
        Module1::CurrentUserName = QStringLiteral("veli");
        int row = 0;
        // Column 4 of the grid holds the cheque number and column 0 the ID. The loop expects N2 to
        // be present.
        while (main.gridModel()->text(row, 4) != QStringLiteral("N2"))
            ++row;
        main.grid()->selectRow(row);
        const QString id = main.gridModel()->text(row, 0);
        // The bank is added after the main window loaded, so the edit dialog must read banks when
        // it opens to offer it. As the second bank it gets ID 2.
        fx->addBank(QStringLiteral("Akbank"));
        onNextModal([&](QDialog *d) {
            // A negative return ends the dialog early with its own code instead of editing, so the
            // checks after the click fail.
            if (child<QPushButton>(d, "cmdGuncelle")->isHidden() || !child<QPushButton>(d, "cmdEkle")->isHidden())
                return -1;
            // The loaded amount 2000.5 shows as "2.000,5": grouped, but not padded to two decimals
            // as typed input is.
            if (child<QLineEdit>(d, "txtTutar")->text() != QStringLiteral("2.000,5"))
                return -2;
            if (child<QComboBox>(d, "cmbBanka")->currentText() != QStringLiteral("Ziraat"))
                return -3;
            pick(d, "cmbBanka", QStringLiteral("Akbank"));
            pick(d, "cmbDurum", QStringLiteral("Tahsilde"));
            child<QLineEdit>(d, "txtCekNo")->setText(QStringLiteral("N2-yeni"));
            // Enter clicks "Güncelle" in edit mode; saving without entering the amount keeps 2000.5.
            d->show();
            QTest::keyClick(child<QLineEdit>(d, "txtCekNo"), Qt::Key_Return);
            return d->result();
        });
        boxes.clear();
        QTest::mouseClick(child<QPushButton>(&main, "cmdDuzenle"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Çek başarıyla güncellendi."));
        const auto stored = rows(QStringLiteral("SELECT CekNo, Durum, BankaID, Tutar, KullaniciAdi FROM Cekler WHERE ID = ") + id);
        QCOMPARE(stored.first(), (QStringList{"N2-yeni", "Tahsilde", "2", "2000.5", "admin"}));
        // The update rewrites the existing row, so the grid still holds three.
        QCOMPARE(main.gridModel()->rowCount(), 3);
    }

    // The boxes' limits are for typing: a stored value wider than its box shows whole, and an
    // update that changes nothing stores every value again unchanged.
    void wideValuesSaveUnchanged_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("shownAmount");
        // 16 digits appear as 20 characters once grouped, wider than the 15 that typing allows.
        QTest::newRow("wide amount") << "1234567890123.45" << "A-100" << "Kızılay" << "TR12" << "1.234.567.890.123,45";
        QTest::newRow("20-character number") << "100" << "ÇEK-2025-0000000001" << "Kızılay" << "TR12" << "100";
        QTest::newRow("long branch and IBAN") << "100" << "A-100" << "Kızılay Atatürk Bulvarı Şubesi"
                                              << "TR33 0006 1005 1978 6457 8413 26" << "100";
        // 15 characters, 16 UTF-16 units: a limit counting units split the last one.
        QTest::newRow("two-unit character at the end") << "100" << QString::fromUtf8("ÇEK-0000000001😀") << "Kızılay"
                                                       << "TR12" << "100";
    }
    void wideValuesSaveUnchanged()
    {
        QFETCH(QString, amount);
        QFETCH(QString, number);
        QFETCH(QString, branch);
        QFETCH(QString, iban);
        QFETCH(QString, shownAmount);
        // The row is written through the fixture, which bypasses the form's typing limits, so it
        // can hold values longer than the boxes accept.
        TestDatabase::Cheque c;
        c.amount = amount;
        c.number = number;
        c.branch = branch;
        c.iban = iban;
        // ID 1 refers to the firm, bank and endorser that init adds.
        c.firm = c.bank = c.endorser = DbValue::longValue(1);
        c.note = DbValue::text(QStringLiteral("Ali'nin çeki"));
        const QString id = QString::number(fx->addCheque(c));
        const QString all = QStringLiteral("SELECT * FROM Cekler WHERE ID = ") + id;
        // A snapshot of every column, taken so the row after the unchanged update can be compared
        // whole.
        const auto before = rows(all);

        CekEklefrm w;
        w.load();
        w.setEditMode();
        w.CekYukle(id.toInt());
        QCOMPARE(child<QLineEdit>(&w, "txtCekNo")->text(), number);
        QCOMPARE(child<QLineEdit>(&w, "txtTutar")->text(), shownAmount);
        QCOMPARE(child<QLineEdit>(&w, "txtBankaSube")->text(), branch);
        QCOMPARE(child<QLineEdit>(&w, "txtIBAN")->text(), iban);
        FakeMessages boxes;
        click(&w, "cmdGuncelle");
        QCOMPARE(boxes.lastText(), QStringLiteral("Çek başarıyla güncellendi."));
        // Equal rows show that no value was cut to the box limit or reformatted on the way through
        // the form.
        QCOMPARE(rows(all), before);
    }

    // What the user types or pastes is held to 15 characters: an edit that would pass them is
    // refused whole, never cut; a character as the reader sees it counts once; a longer text the
    // program wrote may be shortened or edited in place, not lengthened.
    void typingLimit_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("edit");  // "type:", "paste:" or "retype:" (over the last character)
        QTest::addColumn<QString>("result");
        // Fourteen characters leave room for exactly one more before the limit of 15; twenty
        // starts five over it.
        const QString fourteen = QStringLiteral("ABCDEFGHIJKLMN");
        const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        QTest::newRow("typed up to the limit") << "txtCekNo" << fourteen << "type:O" << fourteen + "O";
        QTest::newRow("typed past the limit") << "txtCekNo" << fourteen + "O" << "type:P" << fourteen + "O";
        QTest::newRow("two-unit character fits") << "txtIBAN" << fourteen << QString::fromUtf8("type:😀")
                                                 << fourteen + QString::fromUtf8("😀");
        QTest::newRow("two-unit character past the limit") << "txtIBAN" << fourteen + "O" << QString::fromUtf8("type:😀")
                                                           << fourteen + "O";
        // A flag and a letter with a combining accent are one character each, as the reader sees them.
        const QString flag = QStringLiteral("\U0001F1F9\U0001F1F7");
        // Two regional indicator code points form one flag, so the flag is the 15th character and
        // fits.
        QTest::newRow("flag fits") << "txtCekNo" << fourteen << "paste:" + flag << fourteen + flag;
        QTest::newRow("flag past the limit") << "txtCekNo" << fourteen + "O" << "paste:" + flag << fourteen + "O";
        // The combining accent joins the last "a", so the count stays at 15 and the key is
        // accepted.
        QTest::newRow("accent on the last character") << "txtBankaSube" << fourteen + "a" << QStringLiteral("type:\u0302")
                                                      << fourteen + QStringLiteral("a\u0302");
        // 7 characters plus 7 pasted characters make 14, within the limit.
        QTest::newRow("paste that fits") << "txtBankaSube" << "Kızılay" << "paste: Şubesi" << "Kızılay Şubesi";
        // 5 characters plus 19 pasted would make 24, so the whole paste is dropped rather than its
        // first ten characters kept.
        QTest::newRow("paste refused, not cut") << "txtIBAN" << "TR33 " << "paste:0006 1005 1978 6457" << "TR33 ";
        QTest::newRow("loaded text shortened") << "txtCekNo" << twenty << "type:\b" << twenty.left(19);
        // Replacing the last of 20 characters keeps the length at 20, which a loaded text may
        // keep; adding one more would make 21.
        QTest::newRow("loaded text edited in place") << "txtCekNo" << twenty << "retype:X" << twenty.left(19) + "X";
        QTest::newRow("loaded text not lengthened") << "txtCekNo" << twenty << "type:X" << twenty;
        // The amount counts as it shows, grouped; a paste follows the typing rules.
        QTest::newRow("amount paste refused, not cut") << "txtTutar" << "12" << "paste:1234567890123,45" << "12";
        QTest::newRow("grouped amount paste refused") << "txtTutar" << "" << "paste:1.234.567.890.123,45" << "";
        // The letters and space are dropped and the third decimal cut, leaving "1.234.567,89", 12
        // characters.
        QTest::newRow("amount paste that fits") << "txtTutar" << "" << "paste:TL 1234567,891" << "1.234.567,89";
        // The box already shows 14 characters and is left unchanged by the paste.
        QTest::newRow("amount paste that adds a point") << "txtTutar" << "999.999.999,99" << "paste:9" << "999.999.999,99";
    }
    void typingLimit()
    {
        QFETCH(QString, box);
        QFETCH(QString, start);
        QFETCH(QString, edit);
        QFETCH(QString, result);
        CekEklefrm w;
        w.load();
        auto *e = child<QLineEdit>(&w, box.toLatin1().constData());
        // setText writes the text as the program would, so a start longer than the limit is
        // allowed.
        e->setText(start);
        // Moves the cursor to the end without selecting, so each edit acts at the end of the text.
        e->end(false);
        // Everything after the first colon is the text to enter.
        const QString text = edit.mid(edit.indexOf(QLatin1Char(':')) + 1);
        if (edit.startsWith(QLatin1String("paste:"))) {
            // Going through the clipboard and paste() exercises the box's paste path, not its key
            // handling.
            QGuiApplication::clipboard()->setText(text);
            e->paste();
        } else if (text == QLatin1String("\b")) {
            QTest::keyClick(e, Qt::Key_Backspace);
        } else {
            if (edit.startsWith(QLatin1String("retype:")))
                e->cursorBackward(true, 1);
            // One key press that types the whole text, as a keyboard types a two-unit character.
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, text, Qt::NoModifier);
        }
        QCOMPARE(e->text(), result);
    }

    void editNeedsASelection()
    {
        AnaFormfrm main;
        QVERIFY(loadMainWindow(main, QStringLiteral("admin"), QStringLiteral("admin1")));
        FakeMessages boxes;
        // Nothing is selected in the grid, so both buttons must refuse before opening any dialog.
        QTest::mouseClick(child<QPushButton>(&main, "cmdDuzenle"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Düzenlemek için önce bir çek seçin."));
        QTest::mouseClick(child<QPushButton>(&main, "cmdSil"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("SİLMEK İÇİN ÖNCE BİR ÇEK SEÇİN."));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Exclamation);
    }

    void editOfAMissingCheque()
    {
        CekEklefrm w;
        w.load();
        w.setEditMode();
        // The database has no cheques, so no row has this ID and the load leaves the boxes empty.
        w.CekYukle(4711);
        QCOMPARE(child<QLineEdit>(&w, "txtCekNo")->text(), QString());
        fillValid(&w);
        FakeMessages boxes;
        click(&w, "cmdGuncelle");
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Güncelleme hatası: ")));
        QVERIFY(boxes.lastText().contains(QStringLiteral("bulunamadı")));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The failed update adds no row either, so the missing ID never turns into an insert.
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM Cekler")).size(), 0);
    }

    void deleteIntoTheArchive()
    {
        TestDatabase::Cheque c;
        // The stored user differs from the one who deletes, to show that the archive records the
        // deleting user.
        c.user = DbValue::text(QStringLiteral("ali"));
        c.note = DbValue::text(QStringLiteral("not"));
        c.amount = QStringLiteral("10");
        const long long first = fx->addCheque(c);
        c.amount = QStringLiteral("5");
        // Same number, different amount, so the archive row and the remaining total tell the two
        // apart.
        fx->addCheque(c);  // the same cheque number
        fx->addUser(QStringLiteral("O'Neil"), QStringLiteral("1"), QStringLiteral("Kullanıcı"));
        AnaFormfrm main;
        QVERIFY(loadMainWindow(main, QStringLiteral("O'Neil"), QStringLiteral("1")));
        // The grid's order of the two rows is not assumed; the row whose column 0 equals the first
        // ID is chosen.
        int row = main.gridModel()->text(0, 0) == QString::number(first) ? 0 : 1;
        main.grid()->selectRow(row);
        main.SearchCheques(QStringLiteral("A-100"));  // a search in force is dropped afterwards
        // The search refills the grid, so the first cheque is selected again.
        main.grid()->selectRow(main.gridModel()->text(0, 0) == QString::number(first) ? 0 : 1);

        FakeMessages boxes;
        // The queued No answers the confirmation of the first click, which must therefore delete
        // nothing.
        boxes.answers = {MsgAnswer::No};
        QTest::mouseClick(child<QPushButton>(&main, "cmdSil"), Qt::LeftButton);
        QCOMPARE(boxes.boxes.last().buttons, MsgButtons::YesNo);
        QCOMPARE(boxes.lastText(), QStringLiteral("SEÇİLİ ÇEKİ SİLMEK İSTEDİĞİNİZDEN EMİN MİSİNİZ?"));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Question);
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM Cekler")).size(), 2);

        // The second click deletes: one row is left and one is archived.
        QTest::mouseClick(child<QPushButton>(&main, "cmdSil"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("ÇEK BAŞARIYLA SİLİNDİ ve ARŞİVLENDİ."));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM Cekler")).size(), 1);
        const auto archived = rows(QStringLiteral("SELECT * FROM SilinenCekler"));
        QCOMPARE(archived.size(), 1);
        // The columns follow the archive's layout as created in failedArchiveChangesNothing.
        // FirmaID, BankaID and CiroEdenID are NULL in the default cheque; KullaniciAdi is the
        // deleting user; the last column is the deletion day.
        QCOMPARE(archived[0], (QStringList{QString::number(first), "Alınan Çek", "Beklemede", "2025-03-05", "A-100", "10",
                                           "<null>", "<null>", "Ankara", "Kızılay", "TR12", "<null>", "2025-04-05", "not",
                                           "O'Neil", "2025-03-05"}));
        QCOMPARE(main.gridModel()->rowCount(), 1);
        // Only the cheque of 5 remains, which also shows the search was dropped.
        QCOMPARE(child<QLabel>(&main, "lblToplamTutar")->text(), QStringLiteral("5,00"));
    }

    void failedArchiveChangesNothing()
    {
        fx->addCheque({});
        AnaFormfrm main;
        QVERIFY(loadMainWindow(main, QStringLiteral("admin"), QStringLiteral("admin1")));
        main.grid()->selectRow(0);
        // Without the archive table the copy fails, and the cheque must stay where it was.
        fx->db().Execute(QStringLiteral("DROP TABLE SilinenCekler"));
        FakeMessages boxes;
        QTest::mouseClick(child<QPushButton>(&main, "cmdSil"), Qt::LeftButton);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QVERIFY(boxes.lastText().contains(QStringLiteral("SilinenCekler")));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM Cekler")).size(), 1);

        // A delete that fails after the copy leaves the archive as it was too.
        fx->db().Execute(QStringLiteral("CREATE TABLE SilinenCekler (OrijinalID LONG, CekTipi TEXT(255), Durum TEXT(255), "
                                        "IslemTarihi DATETIME, CekNo TEXT(50), Tutar CURRENCY, FirmaID LONG, BankaID LONG, "
                                        "BankaIl TEXT(50), BankaSube TEXT(255), IBAN TEXT(50), CiroEdenID LONG, "
                                        "VadeTarihi DATETIME, Aciklama MEMO, KullaniciAdi TEXT(255), SilinmeTarihi DATETIME)"));
        // The trigger aborts every delete on Cekler, so the failure comes after the copy; the copy
        // has to be undone with it.
        fx->db().Execute(QStringLiteral("CREATE TRIGGER nodelete BEFORE DELETE ON Cekler BEGIN SELECT RAISE(ABORT, 'silme engellendi'); END"));
        QTest::mouseClick(child<QPushButton>(&main, "cmdSil"), Qt::LeftButton);
        QVERIFY(boxes.lastText().contains(QStringLiteral("silme engellendi")));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM Cekler")).size(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT OrijinalID FROM SilinenCekler")).size(), 0);
    }

    void deleteOfAVanishedCheque()
    {
        const long long id = fx->addCheque({});
        AnaFormfrm main;
        QVERIFY(loadMainWindow(main, QStringLiteral("admin"), QStringLiteral("admin1")));
        main.grid()->selectRow(0);
        // The row goes behind the grid's back while it is still selected, as if another user had
        // deleted it.
        fx->db().Execute(QStringLiteral("DELETE FROM Cekler WHERE ID = ") + QString::number(id));
        FakeMessages boxes;
        QTest::mouseClick(child<QPushButton>(&main, "cmdSil"), Qt::LeftButton);
        QVERIFY(boxes.lastText() != QStringLiteral("ÇEK BAŞARIYLA SİLİNDİ ve ARŞİVLENDİ."));
        QVERIFY(boxes.lastText().contains(QStringLiteral("bulunamadı")));
        QCOMPARE(rows(QStringLiteral("SELECT OrijinalID FROM SilinenCekler")).size(), 0);
        // The grid is refilled even after the failure and now shows no rows.
        QCOMPARE(main.gridModel()->rowCount(), 0);
    }
};

// Builds main with a QApplication, which the widgets and the clipboard need, and runs every
// private slot. The moc include below is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(TestChequeEntry)
#include "tst_chequeentry.moc"

// The main window's cheque list through its real controls: what each column shows,
// search, filter, reset, count and total, and the failure paths.
#include "TestSupport.h"
#include "data/Module1.h"
#include "platform/Seams.h"
#include "register/AnaFormfrm.h"
#include "ui/GridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <sqlcipher/sqlite3.h>

class TestChequeList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    std::unique_ptr<AnaFormfrm> w;
    long long acme = 0, ziraat = 0, ahmet = 0;

    QString count() { return w->findChild<QLabel *>(QStringLiteral("csayi"))->text(); }
    QString total() { return w->findChild<QLabel *>(QStringLiteral("lblToplamTutar"))->text(); }
    QLineEdit *box() { return w->findChild<QLineEdit *>(QStringLiteral("arabultxt")); }
    void click(const char *name) { QTest::mouseClick(w->findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton); }
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 0; r < w->gridModel()->rowCount(); ++r)
            out << w->gridModel()->text(r, c);
        return out;
    }
    void open()
    {
        w = std::make_unique<AnaFormfrm>();
        QVERIFY(loadMainWindow(*w, QStringLiteral("admin"), QStringLiteral("admin1")));
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    }

    void init()
    {
        fx = std::make_unique<TestDatabase>();
        acme = fx->addFirm(QStringLiteral("Acme O'Neil Ltd"));
        ziraat = fx->addBank(QStringLiteral("Ziraat"));
        ahmet = fx->addEndorser(QStringLiteral("Ahmet"));
        TestDatabase::Cheque a;
        a.number = QStringLiteral("A-1");
        a.amount = QStringLiteral("12000.50");
        a.firm = DbValue::longValue(acme);
        a.bank = DbValue::longValue(ziraat);
        a.endorser = DbValue::longValue(ahmet);
        a.province = QStringLiteral("İSTANBUL");
        a.note = DbValue::text(QStringLiteral("Ali'nin çeki, otuz karakterden uzun bir açıklama"));
        a.issued = QDate(2025, 3, 5);
        fx->addCheque(a);
        TestDatabase::Cheque b;
        b.number = QStringLiteral("B-2");
        b.amount = QStringLiteral("0.5");
        b.type = QStringLiteral("Verilen Çek");
        b.status = QStringLiteral("Ödendi");
        b.province = QStringLiteral("ISPARTA");
        b.firm = DbValue::longValue(999);  // names no row
        b.issued = QDate(2025, 3, 4);
        b.note = DbValue::text(QStringLiteral("%50_indirim"));
        fx->addCheque(b);
        TestDatabase::Cheque c;
        c.number = QStringLiteral("C-3");
        c.amount = QStringLiteral("100");
        c.province = QStringLiteral("Ankara");
        c.firm = DbValue::longValue(acme);
        c.issued = QDate(2025, 3, 6);
        c.user = DbValue();
        c.due = QDate();
        fx->addCheque(c);
    }
    void cleanup()
    {
        w.reset();
        fx.reset();
    }

    void columnsShowTheValues()
    {
        open();
        QCOMPARE(count(), QStringLiteral("3"));
        QCOMPARE(total(), QStringLiteral("12.101,00"));
        // Newest transaction date first.
        QCOMPARE(column(4), (QStringList{"C-3", "A-1", "B-2"}));
        QCOMPARE(column(3), (QStringList{"06.03.2025", "05.03.2025", "04.03.2025"}));
        QCOMPARE(column(5), (QStringList{"100,00", "12.000,50", "0,50"}));
        QCOMPARE(column(6), (QStringList{"Acme O'Neil Ltd", "Acme O'Neil Ltd", ""}));
        QCOMPARE(column(7), (QStringList{"", "Ziraat", ""}));
        QCOMPARE(column(11), (QStringList{"", "Ahmet", ""}));
        QCOMPARE(column(12), (QStringList{"", "05.04.2025", "05.04.2025"}));
        QCOMPARE(column(13).at(1), QStringLiteral("Ali'nin çeki, otuz karakterden...") );
        QCOMPARE(column(14), (QStringList{"", "admin", "admin"}));
        QCOMPARE(w->gridModel()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("TUTAR"));
        QVERIFY(w->gridModel()->data(w->gridModel()->index(0, 5), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QVERIFY(w->gridModel()->data(w->gridModel()->index(0, 4), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    }

    void emptyTable()
    {
        fx->db().Execute(QStringLiteral("DELETE FROM Cekler"));
        open();
        QCOMPARE(count(), QStringLiteral("0"));
        QCOMPARE(total(), QStringLiteral("0,00"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("sum");
        QTest::newRow("blanks only") << "   " << QStringList{"C-3", "A-1", "B-2"} << "12.101,00";
        QTest::newRow("firm name with its total") << "acme" << QStringList{"C-3", "A-1"} << "12.100,50";
        QTest::newRow("apostrophe") << "o'neil" << QStringList{"C-3", "A-1"} << "12.100,50";
        QTest::newRow("apostrophe in note") << "ali'nin" << QStringList{"A-1"} << "12.000,50";
        QTest::newRow("i finds İ") << "istanbul" << QStringList{"A-1"} << "12.000,50";
        QTest::newRow("ı finds I") << "ısparta" << QStringList{"B-2"} << "0,50";
        QTest::newRow("endorser") << " ahm " << QStringList{"A-1"} << "12.000,50";
        QTest::newRow("wildcard keeps meaning") << "b_2" << QStringList{"B-2"} << "0,50";
        QTest::newRow("percent") << "%50" << QStringList{"B-2"} << "0,50";
        QTest::newRow("bank name is not searched") << "ziraat" << QStringList{} << "0,00";
        QTest::newRow("quotes and semicolons") << "\"; DROP TABLE Cekler; --" << QStringList{} << "0,00";
        QTest::newRow("long text") << QString(1000, QLatin1Char('x')) << QStringList{} << "0,00";
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        QFETCH(QString, sum);
        open();
        FakeMessages boxes;
        box()->setText(text);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(column(4), numbers);
        QCOMPARE(count(), QString::number(numbers.size()));
        QCOMPARE(total(), sum);
        // Emptying the box lists every cheque again.
        box()->clear();
        QCOMPARE(count(), QStringLiteral("3"));
    }

    // A keystroke over the full list the grid holds finds its rows without a statement over
    // the cheques; after "RAPOR AL" the grid holds less, and the statement runs. Both ways give
    // the same rows in the same order (equal dates included), count and total.
    void searchOverTheListMatchesTheStatement()
    {
        for (const char *number : {"D-4", "E-5", "F-6", "G-7"}) {
            TestDatabase::Cheque same;
            same.number = QString::fromLatin1(number);
            same.amount = QStringLiteral("1.25");
            same.branch = QStringLiteral("KARŞIYAKA");
            same.note = DbValue::text(QStringLiteral("İade; %20 kâr"));
            fx->addCheque(same);  // every one on 05.03.2025, as A-1
        }
        open();
        int chequeStatements = 0;
        sqlite3_trace_v2(Module1::Db().handle(), SQLITE_TRACE_STMT,
                         [](unsigned, void *counter, void *, void *sql) {
                             if (QByteArray(static_cast<const char *>(sql)).contains("Cekler"))
                                 ++*static_cast<int *>(counter);
                             return 0;
                         },
                         &chequeStatements);
        auto shown = [&] { return QStringList{column(0).join(QLatin1Char(',')), count(), total()}; };
        for (const char *text : {"kar", "KAR", "a", "ı", "i", "%2", "_-", "o'n", "çek", "'", "yok", "  -  "}) {
            const QString t = QString::fromUtf8(text);
            box()->clear();
            chequeStatements = 0;
            box()->setText(t);
            const QStringList fromList = shown();
            QVERIFY2(chequeStatements == 0, text);

            box()->clear();
            click("cmdRaporAl");
            chequeStatements = 0;
            box()->setText(t);
            QVERIFY2(chequeStatements == 2, text);  // the list and its total
            QCOMPARE(shown(), fromList);
        }
        sqlite3_trace_v2(Module1::Db().handle(), 0, nullptr, nullptr);
    }

    // The list the grid holds is trusted only while the file is as it was when read: a change
    // through this connection or another one makes the next keystroke read the file again.
    void searchSeesChangesMadeSinceTheList()
    {
        open();
        box()->setText(QStringLiteral("acme"));
        QCOMPARE(column(4), (QStringList{"C-3", "A-1"}));

        Connection other;
        other.ConnectionString = Module1::Db().ConnectionString;
        other.Open();
        other.Execute(QStringLiteral("UPDATE Firmalar SET Adi = 'Acme Yeni' WHERE ID = ?"), {DbValue::longValue(acme)});
        box()->setText(QStringLiteral("acme y"));
        QCOMPARE(column(4), (QStringList{"C-3", "A-1"}));
        QCOMPARE(column(6).first(), QStringLiteral("Acme Yeni"));

        box()->clear();
        Module1::Db().Execute(QStringLiteral("UPDATE Cekler SET Aciklama = 'acme notu', Tutar = ? WHERE CekNo = 'B-2'"),
                              {DbValue::currency(Currency::fromUnits(7))});
        box()->setText(QStringLiteral("acme"));
        QCOMPARE(column(4), (QStringList{"C-3", "A-1", "B-2"}));
        QCOMPARE(total(), QStringLiteral("12.107,50"));

        box()->clear();
        other.Execute(QStringLiteral("INSERT INTO Cekler (CekTipi, Durum, IslemTarihi, CekNo, Tutar) VALUES "
                                     "('Alınan Çek', 'Beklemede', '2025-03-07', 'ACME-9', ?)"),
                      {DbValue::currency(Currency::fromUnits(1))});
        box()->setText(QStringLiteral("acme"));
        QCOMPARE(column(4), (QStringList{"ACME-9", "C-3", "A-1", "B-2"}));
        QCOMPARE(count(), QStringLiteral("4"));
    }

    void filterAndReset()
    {
        open();
        auto *from = w->findChild<QDateEdit *>(QStringLiteral("dtpBasTarih"));
        auto *to = w->findChild<QDateEdit *>(QStringLiteral("dtpBitTarih"));
        auto *type = w->findChild<QComboBox *>(QStringLiteral("cmbRaporCekTipi"));
        auto *status = w->findChild<QComboBox *>(QStringLiteral("cmbRaporDurum"));
        click("cmdRaporAl");  // both dates today, both lists "Tümü"
        QCOMPARE(column(4), QStringList{"A-1"});
        from->setDate(QDate(2025, 3, 4));
        to->setDate(QDate(2025, 3, 6));  // both days included
        click("cmdRaporAl");
        QCOMPARE(count(), QStringLiteral("3"));
        type->setCurrentText(QStringLiteral("Verilen Çek"));
        click("cmdRaporAl");
        QCOMPARE(column(4), QStringList{"B-2"});
        status->setCurrentText(QStringLiteral("Beklemede"));
        click("cmdRaporAl");
        QCOMPARE(count(), QStringLiteral("0"));
        QCOMPARE(total(), QStringLiteral("0,00"));
        type->setCurrentIndex(0);
        click("cmdRaporAl");
        QCOMPARE(column(4), (QStringList{"C-3", "A-1"}));
        QCOMPARE(total(), QStringLiteral("12.100,50"));
        // Typing drops the date, type and status condition.
        box()->setText(QStringLiteral("-"));
        QCOMPARE(count(), QStringLiteral("3"));
        // Enter runs the filter with the controls as they stand; the search text stays.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QCOMPARE(count(), QStringLiteral("2"));
        QCOMPARE(box()->text(), QStringLiteral("-"));
        click("cmdRaporTemizle");
        QCOMPARE(count(), QStringLiteral("3"));
        QCOMPARE(from->date(), QDate(2025, 3, 5));
        QCOMPARE(to->date(), QDate(2025, 3, 5));
        QCOMPARE(status->currentIndex(), 0);
        QCOMPARE(box()->text(), QStringLiteral("-"));
        // Start after end lists nothing and still computes.
        from->setDate(QDate(2025, 3, 6));
        to->setDate(QDate(2025, 3, 4));
        click("cmdRaporAl");
        QCOMPARE(count(), QStringLiteral("0"));
    }

    // A list that failed shows neither the last list's rows and figures nor any other, and a
    // search after it finds none of those rows: it is not answered from rows the grid held.
    void failingFillShowsNoStaleFigures()
    {
        open();
        QCOMPARE(column(4).size(), 3);
        FakeMessages boxes;
        fx->db().Execute(QStringLiteral("DROP TABLE CiroEdenler"));
        box()->setText(QStringLiteral("a"));
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Listeleme hatası: ")));
        QVERIFY(boxes.lastText().contains(QStringLiteral("CiroEdenler")));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QCOMPARE(column(4), QStringList());
        QCOMPARE(count(), QString());
        QCOMPARE(total(), QStringLiteral("Toplam Tutar: Hesaplanamadı"));
        box()->clear();
        QTest::keyClicks(box(), QStringLiteral("-"));
        QCOMPARE(column(4), QStringList());
        QCOMPARE(count(), QString());
        QCOMPARE(total(), QStringLiteral("Toplam Tutar: Hesaplanamadı"));
    }

    void failingTotalSaysSo()
    {
        // Two amounts whose sum overflows the engine's exact integer sum.
        TestDatabase::Cheque big;
        big.amount = QStringLiteral("900000000000000");
        big.number = QStringLiteral("BÜYÜK");
        fx->addCheque(big);
        fx->addCheque(big);
        open();
        QCOMPARE(count(), QStringLiteral("5"));
        QCOMPARE(total(), QStringLiteral("Toplam Tutar: Hesaplanamadı"));
        // A search among the rows read says the same of the two, and sums one exactly.
        box()->setText(QStringLiteral("büyük"));
        QCOMPARE(count(), QStringLiteral("2"));
        QCOMPARE(total(), QStringLiteral("Toplam Tutar: Hesaplanamadı"));
        box()->setText(QStringLiteral("A-1"));
        QCOMPARE(count(), QStringLiteral("1"));
        QVERIFY(total() != QStringLiteral("Toplam Tutar: Hesaplanamadı"));
    }

    // +900.000.000.000.000 twice, then -900.000.000.000.000: the engine's own SUM fails on the
    // partial sum, the total lies within the currency's range. Both ways to the total: the
    // statement (the full list, a filter) and the search among the rows read.
    void partialSumsPastTheRange()
    {
        for (const char *amount : {"900000000000000", "900000000000000", "-900000000000000"}) {
            TestDatabase::Cheque big;
            big.number = QStringLiteral("BÜYÜK");
            big.amount = QString::fromLatin1(amount);
            big.issued = QDate(2025, 3, 1);
            fx->addCheque(big);
        }
        open();
        QCOMPARE(count(), QStringLiteral("6"));
        QCOMPARE(total(), QStringLiteral("900.000.000.012.101,00"));
        box()->setText(QStringLiteral("büyük"));
        QCOMPARE(count(), QStringLiteral("3"));
        QCOMPARE(total(), QStringLiteral("900.000.000.000.000,00"));
        w->findChild<QDateEdit *>(QStringLiteral("dtpBasTarih"))->setDate(QDate(2025, 3, 1));
        w->findChild<QDateEdit *>(QStringLiteral("dtpBitTarih"))->setDate(QDate(2025, 3, 1));
        click("cmdRaporAl");
        QCOMPARE(column(5), (QStringList{"900.000.000.000.000,00", "900.000.000.000.000,00", "-900.000.000.000.000,00"}));
        QCOMPARE(total(), QStringLiteral("900.000.000.000.000,00"));
    }

    // An amount another program stored as a real past the currency's range (1e15 + 0.5 lira) is
    // never shown wrapped round (as -922.337.203.685.477,58): the list takes its failure path.
    void amountPastTheRangeFailsTheList()
    {
        TestDatabase::Cheque odd;
        odd.number = QStringLiteral("TUHAF");
        const long long id = fx->addCheque(odd);
        fx->db().Execute(QStringLiteral("UPDATE Cekler SET Tutar = 1e15 + 0.5 WHERE ID = ?"), {DbValue::longValue(id)});
        FakeMessages boxes;
        open();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QCOMPARE(boxes.lastText(),
                 QStringLiteral("Listeleme hatası: Tutar para biriminin sınırı dışında: 1000000000000000.5"));
        // No row of a list that failed part-way stands for it; no wrapped figure anywhere.
        QCOMPARE(column(4), QStringList());
        QCOMPARE(count(), QString());
        QCOMPARE(total(), QStringLiteral("Toplam Tutar: Hesaplanamadı"));
    }
};

QTEST_MAIN(TestChequeList)
#include "tst_chequelist.moc"

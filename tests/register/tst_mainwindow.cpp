// The main window's load step, its keys, menus and exit paths.
#include "TestSupport.h"
#include "data/BackupFolderSetting.h"
#include "data/Module1.h"
#include "platform/Seams.h"
#include "ui/GridModel.h"
#include "register/AnaFormfrm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each private slot runs as one test case, with init() before each. ended counts calls to the
// program's end handler, and home serves as the home folder for the whole run, so backups land in
// a folder that is removed with the test object.
class TestMainWindow : public QObject {
    Q_OBJECT
    int ended = 0;
    // Created with the test object and deleted with it. initTestCase points HOME at it before any
    // window loads, which is why checkWidthsAndBackup looks for backups under it.
    QTemporaryDir home;

    // Widths saved first, then the backup with the connection released.
    void checkWidthsAndBackup(const QString &folder)
    {
        // The widths file sits in the fixture's folder. Exactly 15 CRLF line ends are expected, so
        // a file written with bare LF endings would count 0 and fail.
        QFile widths(folder + QStringLiteral("/Anaform_sutun_genislikleri.txt"));
        QVERIFY(widths.open(QIODevice::ReadOnly));
        QCOMPARE(widths.readAll().count("\r\n"), 15);
        // The connection must already be released when the exit path finishes, so that the backup
        // can copy the database file.
        QVERIFY(!Module1::DbConnection);
        // Only files that match the backup name pattern in HOME's Malvoran_Yedek folder count.
        const QFileInfoList backups = QDir(home.filePath(QStringLiteral("Malvoran_Yedek")))
                                          .entryInfoList({QStringLiteral("Malvoran_Yedek_*.mdb")});
        QVERIFY(!backups.isEmpty());
        // The last entry in QDir's default name order must be no older than the widths file, which
        // shows the widths were saved first.
        QVERIFY(backups.last().lastModified() >= widths.fileTime(QFileDevice::FileModificationTime));
        // Backups are removed so that a later row or test cannot pass on a backup left from an
        // earlier one.
        for (const QFileInfo &b : backups)
            QFile::remove(b.filePath());
    }

private slots:
    void initTestCase()
    {
        // Shared setup from TestSupport.h runs once, before the handler, HOME and clock are set.
        initTestEnvironment();
        // The end handler becomes a counter, so a program end is recorded instead of stopping the
        // test process. It captures this, which lives for the whole run.
        Program::setEndHandler([this] { ++ended; });
        // Set before any window is created, so every load and exit in the run uses the temporary
        // home.
        qputenv("HOME", home.path().toUtf8());
        // The clock is fixed at 5 March 2025, 14:05:09. The date pickers, the clock labels and the
        // backup times all read it.
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(14, 5, 9)));
    }
    void init()
    {
        // Each test starts with no end recorded and no logged-in user, so a login from the
        // previous test cannot carry over.
        ended = 0;
        Module1::CurrentUserName.clear();
        Module1::CurrentUserRole.clear();
    }

    void loginClosedWithoutAUserEndsTheProgram()
    {
        TestDatabase fx;
        AnaFormfrm w;
        // An empty user and password stand for a login window closed without a user. The load
        // returns false, and the end handler runs exactly once.
        QVERIFY(!loadMainWindow(w, QString(), QString()));
        QCOMPARE(ended, 1);
    }

    void loadStep()
    {
        TestDatabase fx;
        // Two cheques: one with default fields, and one issued on 1 January 2020, far before the
        // pickers' 5 March 2025. Both must still be listed.
        fx.addCheque({});
        TestDatabase::Cheque old;
        old.issued = QDate(2020, 1, 1);
        fx.addCheque(old);
        AnaFormfrm w;
        // Most tests log in as admin with this password.
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        QCOMPARE(ended, 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("TAVROL YAZILIM - MALVORAN SİSTEMİ DORVANE!"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblKullaniciAdi"))->text(), QStringLiteral("admin"));
        // For admin the super-admin button is both shown and enabled. roleComparesExactly checks
        // the other role, which leaves it shown but disabled.
        auto *sa = w.findChild<QPushButton *>(QStringLiteral("cmdSuperAdmin"));
        QVERIFY(!sa->isHidden());
        QVERIFY(sa->isEnabled());
        // Returns a combo's texts together with its selected index, so that one QCOMPARE checks
        // the entries, their order and the default choice.
        auto items = [&](const char *name) {
            auto *c = w.findChild<QComboBox *>(QString::fromLatin1(name));
            QStringList out;
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
            return std::make_pair(out, c->currentIndex());
        };
        QCOMPARE(items("cmbRaporCekTipi"), std::make_pair(QStringList{"Tümü", "Alınan Çek", "Verilen Çek"}, 0));
        QCOMPARE(items("cmbRaporDurum"),
                 std::make_pair(QStringList{"Tümü", "Beklemede", "Tahsil Edildi", "İade Edildi", "Karşılıksız", "Tahsilde", "Ödendi"}, 0));
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("dtpBasTarih"))->date(), QDate(2025, 3, 5));
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("dtpBitTarih"))->date(), QDate(2025, 3, 5));
        // Today's dates in the filter do not restrict the first list.
        QCOMPARE(w.grid()->model()->rowCount(), 2);
        // csayi holds the row count as plain text, 2 for the two cheques.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("csayi"))->text(), QStringLiteral("2"));
    }

    // The total under the list shows its whole text, minus sign included, up to the currency's
    // range: at the designed Tahoma 20 when it fits its frame, smaller when not.
    void totalShowsWholeValue_data()
    {
        // amount is the stored value with a dot decimal. total is the label text, with dots
        // between thousands and a comma before the cents.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("designedSize");
        QTest::newRow("zero") << "0" << "0,00" << true;
        // For example, -12345678.90 becomes -12.345.678,90, which is too wide for 20 pt, so only
        // the fit is checked.
        QTest::newRow("twelve million") << "-12345678.90" << "-12.345.678,90" << false;
        QTest::newRow("widest") << "-922337203685477.58" << "-922.337.203.685.477,58" << false;
    }
    void totalShowsWholeValue()
    {
        QFETCH(QString, amount);
        QFETCH(QString, total);
        QFETCH(bool, designedSize);
        TestDatabase fx;
        TestDatabase::Cheque c;
        c.amount = amount;
        fx.addCheque(c);
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        // The window is shown and exposed so that the label has its real size before the fit
        // check.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *label = w.findChild<QLabel *>(QStringLiteral("lblToplamTutar"));
        QCOMPARE(label->text(), total);
        // labelCutsText returns empty when the whole text fits. QTRY allows time for the size to
        // settle after the window appears.
        QTRY_COMPARE(labelCutsText(label), QString());
        // Only the zero row must keep the designed 20 pt. The wider rows may shrink.
        if (designedSize)
            QCOMPARE(label->font().pointSizeF(), 20.0);
    }

    // A register whose cheques' page is damaged: the list fails at the load, and neither the
    // designed placeholder nor any figure stands for its count and total. The message says where
    // the backups are.
    void damagedListShowsNoFigures()
    {
        TestDatabase fx;
        fx.addCheque({});
        const auto number = [&](const QString &sql) {
            Recordset rs(sql, fx.db());
            return rs.field(0).toLong();
        };
        // The table's first page number comes from SQLite's schema. Pages are numbered from 1, so
        // page n starts at (n-1)*pageSize. With root 2 and 4096-byte pages, the write lands at
        // 4096 + 1024 = 5120.
        const qint64 root = number(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Cekler'"));
        const qint64 pageSize = number(QStringLiteral("PRAGMA page_size"));
        // The connection is released before the file is written directly, and the inner scope
        // closes the QFile before the database is reopened.
        Module1::DbConnection.reset();
        {
            QFile file(Module1::DatabasePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek((root - 1) * pageSize + pageSize / 4));
            // Overwrites 64 bytes a quarter of the way into the table's first page.
            QCOMPARE(file.write(QByteArray(64, '\x5a')), 64);
        }
        // Opening must still succeed, so the failure shows up when the list is read rather than
        // when the connection opens.
        QVERIFY(Module1::OpenConnection());
        FakeMessages boxes;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        // At least one message box appears. The last one carries the listing prefix and the backup
        // folder for the fixture's folder.
        QVERIFY(!boxes.boxes.isEmpty());
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Listeleme hatası: ")), qPrintable(boxes.lastText()));
        QVERIFY2(boxes.lastText().contains(BackupFolderSetting::BackupFolder(fx.folder())), qPrintable(boxes.lastText()));
        // The total shows the "could not be computed" text and the count label stays empty:
        // neither the placeholder nor a number appears.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblToplamTutar"))->text(), QStringLiteral("Toplam Tutar: Hesaplanamadı"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("csayi"))->text(), QString());
    }

    // The register's first page found damaged during the run: one click on "Çek Ekle" fails the
    // entry window's four lists and the main list after it, and says so once; the grid then
    // holds no rows, and a later action (a search keystroke) says it again, once.
    void damagedDuringTheRunSaysSoOncePerAction()
    {
        TestDatabase fx;
        fx.addCheque({});
        FakeMessages boxes;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        QCOMPARE(w.gridModel()->rowCount(), 1);
        QCOMPARE(boxes.boxes.size(), 0);
        // The page size is read through the live connection, which stays open while the file is
        // damaged underneath it.
        const qint64 pageSize = [&] {
            Recordset rs(QStringLiteral("PRAGMA page_size"), Module1::Db());
            return rs.field(0).toLong();
        }();
        // Over the bytes the engine compares at each read to learn whether the file changed.
        QVERIFY(damagePage(Module1::DatabasePath(), 1, pageSize, 16));

        // The entry window that the button opens is rejected at once, so the click returns and its
        // list loads have already run.
        onNextModal([](QDialog *) { return int(QDialog::Rejected); });
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("jcbutton1")), Qt::LeftButton);
        // Five lists fail during this one click, yet exactly one box appears.
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Listeleme hatası: ")), qPrintable(boxes.lastText()));
        QCOMPARE(w.gridModel()->rowCount(), 0);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("csayi"))->text(), QString());
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblToplamTutar"))->text(), QStringLiteral("Toplam Tutar: Hesaplanamadı"));

        // A single keystroke in the search field lists again. That makes one more box, two in all,
        // and the grid stays empty.
        QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("arabultxt")), QStringLiteral("a"));
        QCOMPARE(boxes.boxes.size(), 2);
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Listeleme hatası: ")), qPrintable(boxes.lastText()));
        QCOMPARE(w.gridModel()->rowCount(), 0);
    }

    // Another version of the register put under its name (a sync tool's): a change the program
    // made against the old one is refused, and the list then shows the register as it is.
    void listShowsTheRegisterTakenUnderItsName()
    {
        TestDatabase fx;
        // Two cheques numbered with Turkish dotted capitals, so the texts are compared exactly,
        // without case folding.
        for (const char *number : {"BİR", "İKİ"}) {
            TestDatabase::Cheque c;
            c.number = QString::fromUtf8(number);
            fx.addCheque(c);
        }
        FakeMessages boxes;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        // The cheque numbers the grid shows, wherever their column stands.
        const auto numbers = [&w] {
            const QStringList known{"BİR", "İKİ", "ÖTEKİ", "YENİ"};
            QStringList shown;
            for (int r = 0; r < w.gridModel()->rowCount(); ++r)
                for (int c = 0; c < w.gridModel()->columnCount(); ++c)
                    if (known.contains(w.gridModel()->text(r, c)))
                        shown << w.gridModel()->text(r, c);
            shown.sort();
            return shown;
        };
        QCOMPARE(numbers(), (QStringList{"BİR", "İKİ"}));
        // Swapping in the other version must succeed before the write is tried. The expected list
        // below shows that version holds ÖTEKİ where İKİ was.
        QVERIFY(putUnderName(Module1::DatabasePath(), otherVersion(Module1::DatabasePath())));

        // The update aimed at the old register must throw DbError, so YENİ never appears in the
        // list.
        QVERIFY_THROWS_EXCEPTION(DbError, Module1::Db().Execute(QStringLiteral("UPDATE Cekler SET CekNo = 'YENİ' WHERE ID = 1")));
        // The list refreshes without any user action, and QTRY waits for the new contents. No
        // message box may appear.
        QTRY_COMPARE(numbers(), (QStringList{"BİR", "ÖTEKİ"}));
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Tab in the list goes on to the next control of the window (the start date below it), and
    // Shift+Tab there comes back to the list.
    void tabLeavesTheList()
    {
        TestDatabase fx;
        fx.addCheque({});
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        // focusAfterKey returns the widget that has focus after the key. isOrIsInside also accepts
        // a child of the date edit that takes the focus.
        QWidget *next = focusAfterKey(w.grid(), Qt::Key_Tab);
        QVERIFY(next);
        QVERIFY2(isOrIsInside(next, QStringLiteral("dtpBasTarih")), qPrintable(next->objectName()));
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        // QTRY allows time for the focus to move back to the grid after Shift+Tab.
        QTRY_VERIFY(w.grid()->hasFocus());
    }

    void roleComparesExactly()
    {
        TestDatabase fx;
        // A user whose role is the text süperadmin gets the button shown but disabled, unlike
        // admin in loadStep.
        fx.addUser(QStringLiteral("veli"), QStringLiteral("9"), QStringLiteral("süperadmin"));
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("veli"), QStringLiteral("9")));
        auto *sa = w.findChild<QPushButton *>(QStringLiteral("cmdSuperAdmin"));
        QVERIFY(!sa->isHidden());
        QVERIFY(!sa->isEnabled());
    }

    void clockShowsTimeAndDate()
    {
        TestDatabase fx;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        auto *saat = w.findChild<QLabel *>(QStringLiteral("saat"));
        auto *tarih = w.findChild<QLabel *>(QStringLiteral("tarih"));
        // Right after loading, the date label shows its placeholder. Within 3 seconds it shows the
        // fixed date as day, month and weekday; 5 March 2025 is a Wednesday.
        QCOMPARE(tarih->text(), QStringLiteral("Yükleniyor"));
        QTRY_COMPARE_WITH_TIMEOUT(tarih->text(), QStringLiteral("5 Mart Çarşamba"), 3000);
        // The time is checked once the date has updated, with seconds, taken from the fixed clock.
        QCOMPARE(saat->text(), QStringLiteral("14:05:09"));
    }

    void menuBar()
    {
        TestDatabase fx;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        QStringList bar;
        // Top-level entries in the order shown; seven are expected.
        for (QAction *a : w.menuBar()->actions())
            bar << a->text();
        QCOMPARE(bar, (QStringList{"Çek İşlemleri", "Tanımlamalar", "Raporlamalar", "Süper Admin", "Yedekleme", "İletişim", "Kapat"}));
        auto *reports = w.findChild<QMenu *>(QStringLiteral("raporlamalarmenu"));
        // The reports menu, found by object name, holds eight actions, and the fifth is the
        // upcoming-due report.
        QCOMPARE(reports->actions().size(), 8);
        QCOMPARE(reports->actions().at(4)->text(), QStringLiteral("Vadesi Yaklaşan Çekler Raporu"));
    }

    // Each wired button and menu item opens its window modally.
    void openers_data()
    {
        // control is the object name of a push button or an action. window is the object name
        // expected on the dialog it opens.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("window");
        QTest::newRow("Çek Ekle") << "jcbutton1" << "CekEklefrm";
        QTest::newRow("Çek Ekle menu") << "cekeklemnu" << "CekEklefrm";
        QTest::newRow("Banka") << "cmdBankaEkle" << "BankaEkleFrm";
        QTest::newRow("Banka menu") << "bankamnu" << "BankaEkleFrm";
        QTest::newRow("Firma") << "cmdFirmaYonetimi" << "KisiKurumYonetimFrm";
        QTest::newRow("Firma menu") << "firmamnu" << "KisiKurumYonetimFrm";
        QTest::newRow("Ciro eden") << "cmdCiroEdenYonetimi" << "KisiKurumYonetimFrm";
        QTest::newRow("Ciro eden menu") << "ciroedenmenu" << "KisiKurumYonetimFrm";
        QTest::newRow("Banka il") << "cmdBankaIlYonetimi" << "BankaIlYonetimFrm";
        QTest::newRow("Banka il menu") << "bankailmnu" << "BankaIlYonetimFrm";
        QTest::newRow("Vade raporu menu") << "vadetarihimnu" << "VadeRaporFrm";
        QTest::newRow("Banka raporu menu") << "bankaraporumnu" << "BankaRaporFrm";
        QTest::newRow("Firma raporu menu") << "firmarasporumnu" << "FirmaRaporFrm";
        QTest::newRow("Ciro eden raporu menu") << "ciroedenmnu" << "CiroEdenRaporFrm";
        QTest::newRow("Vadesi yaklaşan menu") << "vadesiyaklasanmnu" << "VadesiYaklasanRaporFrm";
        QTest::newRow("Vadesi geçmiş menu") << "vadesigecmismnu" << "VadesiGecmisRaporFrm";
        QTest::newRow("Yedekleme") << "Button3" << "YedeklemeFrm";
        QTest::newRow("Yedekleme menu") << "yedeklemeayarmnu" << "YedeklemeFrm";
        QTest::newRow("İletişim") << "Button1" << "Form77";
        QTest::newRow("İletişim menu") << "iletisimmenu" << "Form77";
    }
    void openers()
    {
        QFETCH(QString, control);
        QFETCH(QString, window);
        TestDatabase fx;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        QString opened;
        // The next modal dialog is recorded and rejected. If nothing opens, opened stays empty and
        // the comparison fails.
        onNextModal([&](QDialog *d) { opened = d->objectName(); return int(QDialog::Rejected); });
        // A name is first looked up as a push button and clicked; otherwise it is looked up as an
        // action and triggered.
        if (auto *b = w.findChild<QPushButton *>(control))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            w.findChild<QAction *>(control)->trigger();
        QCOMPARE(opened, window);
    }

    void exitPaths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("menu") << "menu";
        QTest::newRow("esc") << "esc";
    }
    void exitPaths()
    {
        QFETCH(QString, how);
        TestDatabase fx;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        // The window is shown and exposed so that the Esc key press reaches the grid.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (how == QLatin1String("button"))
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
        else if (how == QLatin1String("menu"))
            w.findChild<QAction *>(QStringLiteral("kapatmenu"))->trigger();
        else
            QTest::keyClick(w.grid(), Qt::Key_Escape);
        // Each path ends the program exactly once, and then the widths file and the backup are
        // checked.
        QCOMPARE(ended, 1);
        checkWidthsAndBackup(fx.folder());
    }

    void widthsComeBackAtTheNextStart()
    {
        TestDatabase fx;
        {
            AnaFormfrm w;
            QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
            // Column 2 is set to 77 and the exit button saves the widths. The inner scope destroys
            // this window before the second one loads.
            w.grid()->setColumnWidth(2, 77);
            w.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        }
        // The user name is cleared as init() does, so the second load starts like a new run.
        Module1::CurrentUserName.clear();
        AnaFormfrm again;
        QVERIFY(loadMainWindow(again, QStringLiteral("admin"), QStringLiteral("admin1")));
        QCOMPARE(again.grid()->columnWidth(2), 77);
    }

    void closeBoxClosesWithoutEndingAtOnce()
    {
        TestDatabase fx;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        w.show();
        // The close box closes the window without calling the end handler, yet the widths and the
        // backup are still written.
        QVERIFY(w.close());
        QCOMPARE(ended, 0);
        checkWidthsAndBackup(fx.folder());
    }
};

// QTEST_MAIN provides main(), which creates the application object and runs every private slot.
// The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

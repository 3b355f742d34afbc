// "Excel'e Aktar" of the main window, read back cell by cell with an independent reader.
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "data/Module1.h"
#include "platform/Seams.h"
#include "register/AnaFormfrm.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

class TestMainExport : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QStringList opened;

    QStringList exportNow(AnaFormfrm &w, FakeMessages &boxes)
    {
        opened.clear();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdExcelAktar")), Qt::LeftButton);
        Q_UNUSED(boxes);
        return opened;
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
        qputenv("TMPDIR", tmp.path().toUtf8());
        Desktop::setOpener([this](const QString &path) { opened << path; return true; });
    }

    void sheetLayout()
    {
        TestDatabase fx;
        TestDatabase::Cheque c;
        c.amount = QStringLiteral("1234.56");
        c.firm = DbValue::longValue(fx.addFirm(QStringLiteral("Acme")));
        c.note = DbValue::text(QStringLiteral("Çok uzun bir açıklama metni, otuz karakteri geçer"));
        const long long id = fx.addCheque(c);
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        FakeMessages boxes;
        QCOMPARE(exportNow(w, boxes).size(), 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Information);

        Book book;
        QVERIFY(readBook(opened.first(), book));
        QCOMPARE(book.text("A3"), QStringLiteral("Başlangıç Tarihi:"));
        QVERIFY(book.cell("B3").value("isDate").toBool());
        QCOMPARE(book.text("B3"), QStringLiteral("2025-03-05"));
        QCOMPARE(book.text("A4"), QStringLiteral("Bitiş Tarihi:"));
        QVERIFY(book.cell("B4").value("isDate").toBool());
        QCOMPARE(book.text("A5"), QStringLiteral("Çek Tipi:"));
        QCOMPARE(book.text("B5"), QStringLiteral("Tümü"));
        QCOMPARE(book.text("A6"), QStringLiteral("Durum:"));
        QCOMPARE(book.text("B6"), QStringLiteral("Tümü"));
        QCOMPARE(book.text("A7"), QStringLiteral("TOPLAM"));
        QCOMPARE(book.text("B7"), QStringLiteral("1.234,56"));
        QVERIFY(!book.has("A1") && !book.has("A8"));
        const QStringList titles{"ID", "ÇEK TİPİ", "DURUM", "İŞLEM TARİHİ", "ÇEK NO", "TUTAR", "FİRMA", "BANKA",
                                 "BANKA İL", "BANKA ŞUBE", "IBAN", "CİRO EDEN", "VADE TARİHİ", "AÇIKLAMA", "Kullanıcı"};
        for (int i = 0; i < titles.size(); ++i) {
            const QString address = QString(QChar('A' + i)) + QStringLiteral("9");
            QCOMPARE(book.text(address), titles[i]);
            QVERIFY(book.cell(address).value("bold").toBool());
        }
        QCOMPARE(book.text("A10"), QString::number(id));
        QVERIFY(!book.cell("A10").value("bold").toBool());
        QCOMPARE(book.text("D10"), QStringLiteral("05.03.2025"));
        QCOMPARE(book.text("F10"), QStringLiteral("1.234,56"));
        QCOMPARE(book.text("G10"), QStringLiteral("Acme"));
        QCOMPARE(book.text("N10"), QStringLiteral("Çok uzun bir açıklama metni, o..."));
        QCOMPARE(book.maxRow(), 10);
        QCOMPARE(w.grid()->model()->rowCount(), 1);  // the window is unchanged

        // A second export is a second workbook; an empty list keeps criteria and titles.
        w.findChild<QLineEdit *>(QStringLiteral("arabultxt"))->setText(QStringLiteral("yok"));
        const QString first = opened.first();
        QCOMPARE(exportNow(w, boxes).size(), 1);
        QVERIFY(opened.first() != first);
        QVERIFY(QFile::exists(first));
        QVERIFY(readBook(opened.first(), book));
        QCOMPARE(book.text("B7"), QStringLiteral("0,00"));
        QCOMPARE(book.text("O9"), QStringLiteral("Kullanıcı"));
        QCOMPARE(book.maxRow(), 9);
    }

    void noProgramToOpenIt()
    {
        TestDatabase fx;
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        const int before = int(QDir(tmp.path()).entryList({QStringLiteral("*.xlsx")}).size());
        Desktop::setOpener([this](const QString &path) { opened << path; return false; });
        FakeMessages boxes;
        QCOMPARE(exportNow(w, boxes).size(), 1);
        Desktop::setOpener([this](const QString &path) { opened << path; return true; });
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Excel aktarımı hatası: ")));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        // The workbook was written in full: it stays for the user, who is told where.
        QVERIFY2(boxes.lastText().endsWith(QStringLiteral(": ") + QDir::toNativeSeparators(opened.first())),
                 qPrintable(boxes.lastText()));
        QVERIFY(QFile::exists(opened.first()));
        QCOMPARE(int(QDir(tmp.path()).entryList({QStringLiteral("*.xlsx")}).size()), before + 1);
    }

    // The workbook counts as handed over only when xdg-open says that a program took it;
    // otherwise the export's failure path names why and where the workbook stays. xdg-open
    // inherits none of the secrets.
    void desktopOpenerExitStatus_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QString>("failure");  // empty: success
        QTest::newRow("a program took it") << QByteArray("exit 0") << QString();
        QTest::newRow("no program for it") << QByteArray("exit 3") << QStringLiteral("(çıkış kodu 3)");
        QTest::newRow("opening failed") << QByteArray("exit 4") << QStringLiteral("(çıkış kodu 4)");
        QTest::newRow("killed") << QByteArray("kill -KILL $$") << QStringLiteral("beklenmedik biçimde sona erdi");
    }
    void desktopOpenerExitStatus()
    {
        QFETCH(QByteArray, ending);
        QFETCH(QString, failure);
        FakeXdgOpen opener("printf '%s' \"$1\" > \"$0.args\"\nenv > \"$0.env\"\n" + ending + "\n");
        QVERIFY(opener.isValid());
        const auto restore = qScopeGuard([&] { Desktop::setOpener([this](const QString &p) { opened << p; return true; }); });
        qputenv("MALVORAN_DB_PASSWORD", Module1::DatabasePassword().toUtf8());
        qputenv("MALVORAN_ADMIN_PASSWORD", "admin1");
        TestDatabase fx;
        fx.addCheque(TestDatabase::Cheque());
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        Desktop::setOpener(nullptr);
        FakeMessages boxes;

        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdExcelAktar")), Qt::LeftButton);

        const QString handed = QString::fromUtf8(readFile(opener.file(QStringLiteral(".args"))));
        QVERIFY2(handed.startsWith(tmp.path()) && handed.endsWith(QStringLiteral(".xlsx")), qPrintable(handed));
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(QFile::exists(handed));
        if (failure.isEmpty()) {
            QCOMPARE(boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
        } else {
            QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Excel aktarımı hatası: "))
                         && boxes.lastText().contains(failure)
                         && boxes.lastText().endsWith(QStringLiteral(": ") + QDir::toNativeSeparators(handed)),
                     qPrintable(boxes.lastText()));
            QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        }
        const QByteArray inherited = readFile(opener.file(QStringLiteral(".env")));
        QVERIFY(inherited.contains("PATH="));
        QVERIFY(!inherited.contains("MALVORAN_DB_PASSWORD"));
        QVERIFY(!inherited.contains("MALVORAN_ADMIN_PASSWORD"));
    }

    // An xdg-open that gives up only after 6 s (its program found nothing to do): the window
    // keeps painting while it waits, starts no second export and does not close; then the
    // failure, not success, is shown, naming the workbook, which stays.
    void lateOpenerFailure()
    {
        FakeXdgOpen opener("printf '%s\\n' \"$1\" >> \"$0.args\"\nsleep 6\nexit 3\n");
        QVERIFY(opener.isValid());
        const auto restore = qScopeGuard([&] { Desktop::setOpener([this](const QString &p) { opened << p; return true; }); });
        TestDatabase fx;
        fx.addCheque(TestDatabase::Cheque());
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *button = w.findChild<QPushButton *>(QStringLiteral("cmdExcelAktar"));

        // While the export waits: a timer asks for repaints and counts them; at its third tick
        // it presses the export button again and tries to close the window.
        bool exporting = false, closedWhileWaiting = false;
        int ticks = 0, paints = 0;
        QTimer ticker;
        ticker.setInterval(100);
        connect(&ticker, &QTimer::timeout, &w, [&] {
            if (!exporting)
                return;
            ++ticks;
            w.update();
            if (ticks == 3) {
                QTest::mouseClick(button, Qt::LeftButton);
                closedWhileWaiting = w.close();
            }
        });
        EventCounter paintCounter(&w, QEvent::Paint, [&] { return exporting && ticks >= 3; });
        Desktop::setOpener(nullptr);
        FakeMessages boxes;
        ticker.start();
        exporting = true;
        QTest::mouseClick(button, Qt::LeftButton);
        exporting = false;
        paints = paintCounter.count;

        const QStringList handed = QString::fromUtf8(readFile(opener.file(QStringLiteral(".args")))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(handed.size(), 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Excel aktarımı hatası: "))
                     && boxes.lastText().contains(QStringLiteral("(çıkış kodu 3)"))
                     && boxes.lastText().endsWith(QStringLiteral(": ") + QDir::toNativeSeparators(handed.first())),
                 qPrintable(boxes.lastText()));
        QVERIFY(QFile::exists(handed.first()));
        QVERIFY2(ticks > 3, qPrintable(QString::number(ticks)));
        QVERIFY(paints > 0);
        QVERIFY(!closedWhileWaiting);
        QVERIFY(w.isVisible());
        QVERIFY(w.isEnabled() && button->isEnabled());
    }

    void exportsBeyondTheOldRowLimit()
    {
        TestDatabase fx;
        fx.db().BeginTrans();
        for (int i = 0; i < 32800; ++i) {
            TestDatabase::Cheque c;
            c.number = QStringLiteral("N%1").arg(i);
            fx.addCheque(c);
        }
        fx.db().CommitTrans();
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        FakeMessages boxes;
        QCOMPARE(exportNow(w, boxes).size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
        Book book;
        QVERIFY(readBook(opened.first(), book, {32809}));
        QCOMPARE(book.maxRow(), 32809);
        QVERIFY(book.text("E32809").startsWith(QStringLiteral("N")));
    }
};

QTEST_MAIN(TestMainExport)
#include "tst_mainexport.moc"

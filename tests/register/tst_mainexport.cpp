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
        Desktop::setOpener([](const QString &) { return false; });
        FakeMessages boxes;
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdExcelAktar")), Qt::LeftButton);
        Desktop::setOpener([this](const QString &path) { opened << path; return true; });
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Excel aktarımı hatası: ")));
        QVERIFY(boxes.lastText().size() > 30);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QCOMPARE(int(QDir(tmp.path()).entryList({QStringLiteral("*.xlsx")}).size()), before);
    }

    // The workbook counts as handed over only when xdg-open says that a program took it;
    // otherwise the export's failure path names why. xdg-open inherits none of the secrets.
    void desktopOpenerExitStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("a program took it") << 0;
        QTest::newRow("no program for it") << 3;
        QTest::newRow("opening failed") << 4;
    }
    void desktopOpenerExitStatus()
    {
        QFETCH(int, status);
        QTemporaryDir bin;
        const QString opener = bin.filePath(QStringLiteral("xdg-open"));
        QVERIFY(writeFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args\"\nenv > \"$0.env\"\nexit "
                                      + QByteArray::number(status) + "\n"));
        QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            Desktop::setOpener([this](const QString &p) { opened << p; return true; });
        });
        qputenv("MALVORAN_DB_PASSWORD", Module1::DatabasePassword().toUtf8());
        qputenv("MALVORAN_ADMIN_PASSWORD", "admin1");
        TestDatabase fx;
        fx.addCheque(TestDatabase::Cheque());
        AnaFormfrm w;
        QVERIFY(loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")));
        Desktop::setOpener(nullptr);
        FakeMessages boxes;

        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdExcelAktar")), Qt::LeftButton);

        const QString handed = QString::fromUtf8(readFile(opener + QStringLiteral(".args")));
        QVERIFY2(handed.startsWith(tmp.path()) && handed.endsWith(QStringLiteral(".xlsx")), qPrintable(handed));
        QCOMPARE(boxes.boxes.size(), 1);
        if (status == 0) {
            QCOMPARE(boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
            QVERIFY(QFile::exists(handed));
        } else {
            QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Excel aktarımı hatası: "))
                         && boxes.lastText().contains(QStringLiteral("çıkış kodu %1").arg(status)),
                     qPrintable(boxes.lastText()));
            QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
            QVERIFY(!QFile::exists(handed));
        }
        const QByteArray inherited = readFile(opener + QStringLiteral(".env"));
        QVERIFY(inherited.contains("PATH="));
        QVERIFY(!inherited.contains("MALVORAN_DB_PASSWORD"));
        QVERIFY(!inherited.contains("MALVORAN_ADMIN_PASSWORD"));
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

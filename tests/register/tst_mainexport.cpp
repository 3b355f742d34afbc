// "Excel'e Aktar" of the main window, read back cell by cell with an independent reader.
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "data/BackupFolderSetting.h"
#include "data/Module1.h"
#include "platform/Seams.h"
#include "register/AnaFormfrm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <cstdio>
#include <memory>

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

    // Exports are "opened" by recording their workbooks.
    void recordOpenings()
    {
        Desktop::setOpener([this](const QString &path) { opened << path; return true; });
    }

    // A main window shown over `fx`, given one cheque, whose exports go to the program's own
    // opener; null when it did not come up.
    static std::unique_ptr<AnaFormfrm> shownWithOwnOpener(TestDatabase &fx)
    {
        fx.addCheque(TestDatabase::Cheque());
        auto w = std::make_unique<AnaFormfrm>();
        if (!loadMainWindow(*w, QStringLiteral("admin"), QStringLiteral("admin1")))
            return nullptr;
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        Desktop::setOpener(nullptr);
        return w;
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
        qputenv("TMPDIR", tmp.path().toUtf8());
        recordOpenings();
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
        recordOpenings();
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
        const auto restore = qScopeGuard([&] { recordOpenings(); });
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

    // An xdg-open that gives up only after 6 s (its program found nothing to do). For the few
    // seconds the export waits, the window keeps painting, starts no second export and does not
    // close; then the export says it handed the workbook over, and the close asked meanwhile is
    // carried out: the window goes, with its exit backup. The opener's error exit is told when
    // it comes, as what it is, naming the workbook, which stays: not as a failed export.
    void lateOpenerFailure()
    {
        FakeXdgOpen opener("printf '%s\\n' \"$1\" >> \"$0.args\"\nsleep 6\nexit 3\n");
        QVERIFY(opener.isValid());
        const auto restore = qScopeGuard([&] {
            QVERIFY(opener.endRuns());
            recordOpenings();
        });
        TestDatabase fx;
        QTemporaryDir backups;
        QVERIFY(BackupFolderSetting::SaveBackupFolder(fx.folder(), backups.path()));
        const std::unique_ptr<AnaFormfrm> shown = shownWithOwnOpener(fx);
        QVERIFY(shown);
        AnaFormfrm &w = *shown;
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
        FakeMessages boxes;
        ticker.start();
        exporting = true;
        QTest::mouseClick(button, Qt::LeftButton);
        exporting = false;
        paints = paintCounter.count;

        QCOMPARE(opener.runs().size(), 1);
        QVERIFY(processRuns(opener.runs().first()));
        QVERIFY(w.isVisible());
        QVERIFY(w.isEnabled() && button->isEnabled());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Information);
        QCOMPARE(boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
        QVERIFY2(ticks > 3, qPrintable(QString::number(ticks)));
        QVERIFY(paints > 0);
        QVERIFY(!closedWhileWaiting);
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(QDir(backups.path()).entryList({QStringLiteral("Malvoran_Yedek_*.mdb")}, QDir::Files).size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 2, 30000);
        const QString handed = QString::fromUtf8(readFile(opener.file(QStringLiteral(".args")))).trimmed();
        QCOMPARE(boxes.lastIcon(), MsgIcon::Exclamation);
        QCOMPARE(boxes.lastText(), QStringLiteral("Çalışma kitabını gösterecek program bir hatayla sona erdi. xdg-open: "
                                                  "açacak bir program bulunamadı (çıkış kodu 3). Çalışma kitabı "
                                                  "kaydedildi: ")
                                       + QDir::toNativeSeparators(handed));
        QVERIFY(QFile::exists(handed));
        QCOMPARE(opener.runs().size(), 1);
    }

    // An xdg-open that runs the spreadsheet program in its place and so runs on as long as the
    // user keeps it open: the export says it handed the workbook over and the window takes the
    // next click, a second export of the same second, whose workbook is a file of its own.
    // Closing the window leaves both openers running.
    void openerRunsOnLikeASpreadsheet()
    {
        FakeXdgOpen opener("printf '%s\\n' \"$1\" >> \"$0.args\"\nexec sleep 120\n");
        QVERIFY(opener.isValid());
        const auto restore = qScopeGuard([&] {
            QVERIFY(opener.endRuns());
            recordOpenings();
        });
        TestDatabase fx;
        std::unique_ptr<AnaFormfrm> w = shownWithOwnOpener(fx);
        QVERIFY(w);
        auto *button = w->findChild<QPushButton *>(QStringLiteral("cmdExcelAktar"));
        FakeMessages boxes;

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opener.runs().size(), 1);
        QVERIFY(processRuns(opener.runs().first()));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
        QVERIFY(w->isEnabled() && button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opener.runs().size(), 2);
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.lastText(), QStringLiteral("Veriler Excel'e aktarıldı."));
        const QStringList handed = QString::fromUtf8(readFile(opener.file(QStringLiteral(".args")))).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(handed.size(), 2);
        QVERIFY(handed[0] != handed[1]);
        for (const QString &path : handed) {
            QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("Cek_Listesi_2025-03-05_09-30-00")), qPrintable(path));
            Book book;
            QVERIFY(readBook(path, book));
            QCOMPARE(book.text("A7"), QStringLiteral("TOPLAM"));
        }

        QVERIFY(w->close());
        w.reset();
        for (const pid_t pid : opener.runs())
            QVERIFY(processRuns(pid));
        QCOMPARE(boxes.boxes.size(), 2);
    }

    // The program ended by the main window's close box while the opener runs on: the exit
    // backup is made, the process ends, and the opener (with the program it runs) goes on. So
    // also when the close box (Alt+F4) was pressed during the export's wait for the opener.
    void programEndsWhileOpenerRunsOn_data()
    {
        QTest::addColumn<QString>("closed");
        QTest::newRow("after the export") << QStringLiteral("after");
        QTest::newRow("during the wait") << QStringLiteral("during");
    }
    void programEndsWhileOpenerRunsOn()
    {
        QFETCH(QString, closed);
        FakeXdgOpen opener("exec sleep 300\n");
        QVERIFY(opener.isValid());
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QString folder;
        {
            TestDatabase fx;
            fx.addCheque(TestDatabase::Cheque());
            folder = fx.folder();
            Module1::DbConnection.reset();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            QProcess program;
            program.setProcessEnvironment(env);
            program.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--export-then-close"), folder + QLatin1Char('\n') + closed});
            const bool ended = program.waitForFinished(120000);
            const auto leftRunning = qScopeGuard([&] {
                if (!ended)
                    program.kill();
                QVERIFY(opener.endRuns());
            });
            QVERIFY2(ended, "the program did not end while the opener ran");
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
            QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("Veriler Excel'e aktarıldı.\n"));
            QCOMPARE(opener.runs().size(), 1);
            QVERIFY(processRuns(opener.runs().first()));
            const QStringList backups = QDir(home.filePath(QStringLiteral("Malvoran_Yedek")))
                                            .entryList({QStringLiteral("Malvoran_Yedek_*.mdb")}, QDir::Files);
            QCOMPARE(backups.size(), 1);
        }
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

// Run as its own process by a test ("folder\nafter" or "folder\nduring"): the program as its
// user runs it on the given program folder. The main window exports once, says each message on
// a line of its own, and is closed by its close box, after the export or while the export waits
// for the opener; the process then ends as the program does, out of its event loop.
static int exportThenClose(const QString &request)
{
    const QStringList parts = request.split(QLatin1Char('\n'));
    if (parts.size() != 2)
        return 3;
    initTestEnvironment();
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
    Module1::SetProgramFolder(parts[0]);
    FakeMessages boxes;
    AnaFormfrm w;
    if (!loadMainWindow(w, QStringLiteral("admin"), QStringLiteral("admin1")))
        return 2;
    w.show();
    const bool duringTheWait = parts[1] == QLatin1String("during");
    QTimer::singleShot(0, &w, [&] {
        if (duringTheWait)
            QTimer::singleShot(500, &w, [&] { w.close(); });
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("cmdExcelAktar")), Qt::LeftButton);
        for (const RecordedBox &box : boxes.boxes)
            std::printf("%s\n", box.text.toUtf8().constData());
        std::fflush(stdout);
        if (!duringTheWait)
            w.close();
    });
    return QApplication::exec();
}

int main(int argc, char *argv[])
{
    return testMainWithChild<TestMainExport>(argc, argv, "--export-then-close", exportThenClose);
}
#include "tst_mainexport.moc"

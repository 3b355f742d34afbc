// The contact window: its pictures, the QR code read back by an independent decoder
// (zbarimg), and "Anasayfa" opening the home page through the desktop each time.
#include "TestSupport.h"
#include "admin/Form77.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTest>
#include <QTimer>
#include <csignal>

class TestContact : public QObject {
    Q_OBJECT
    QStringList opened;

    // Shows a fresh window through its opener and runs `drive` on it; whether it was
    // still open afterwards.
    static bool open(const std::function<void(QDialog *)> &drive)
    {
        return driveModal([] { OpenForm77(nullptr); }, drive);
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        Desktop::setOpener([this](const QString &address) {
            opened << address;
            return true;
        });
    }
    void init()
    {
        opened.clear();
        qunsetenv("MALVORAN_HOME_PAGE");
    }
    void cleanup() { resetModal(); }
    void cleanupTestCase()
    {
        Desktop::setOpener(nullptr);
        qunsetenv("MALVORAN_HOME_PAGE");
    }

    // What is shown where the QR code stands, as an independent decoder reads it from the
    // window's picture: the home page as the browser is handed it, in plain ASCII with the host
    // or mail domain in punycode and the rest percent-encoded, so that no reader has to guess
    // the encoding of its bytes. The code sits whole in its picture with its quiet zone, in
    // modules of at least 2 pixels that a camera reads; an address too long for that is said
    // to be so, and stays readable whole in the tool tip. "Anasayfa" hands the browser the
    // same address.
    void qrCodeHoldsTheHomePage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("handed");
        QTest::addColumn<bool>("coded");
        QTest::newRow("short") << "https://tavrol.example.com/" << "https://tavrol.example.com/" << true;
        QTest::newRow("Turkish host and path") << "https://örnek.com.tr/İletişim"
                                               << "https://xn--rnek-4qa.com.tr/%C4%B0leti%C5%9Fim" << true;
        QTest::newRow("path, query and Turkish letters")
            << "https://www.tavrol-yazilim.example.com.tr/urunler/malvoran/iletisim?kaynak=program&dil=tr&ad=Çağrı"
            << "https://www.tavrol-yazilim.example.com.tr/urunler/malvoran/iletisim?kaynak=program&dil=tr&ad="
               "%C3%87a%C4%9Fr%C4%B1"
            << true;
        QTest::newRow("no scheme") << "www.örnek.com.tr/İletişim" << "http://www.xn--rnek-4qa.com.tr/%C4%B0leti%C5%9Fim"
                                   << true;
        QTest::newRow("mail address") << "mailto:destek@örnek.com.tr" << "mailto:destek@xn--rnek-4qa.com.tr" << true;
        for (const int length : {200, 260})
            QTest::addRow("%d characters", length) << addressOf(length) << addressOf(length) << true;
        for (const int length : {300, 1000, 2000, 3000})
            QTest::addRow("%d characters", length) << addressOf(length) << addressOf(length) << false;
    }
    void qrCodeHoldsTheHomePage()
    {
        QFETCH(QString, address);
        QFETCH(QString, handed);
        QFETCH(bool, coded);
        qputenv("MALVORAN_HOME_PAGE", address.toUtf8());
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("qr.png"));
        QString message, tipText;
        bool messageWhole = false, tipOnScreen = false;
        open([&](QDialog *d) {
            auto *qr = d->findChild<QLabel *>(QStringLiteral("aicAlphaImage1"));
            QVERIFY(qr);
            QVERIFY(d->grab(qr->geometry()).save(png));
            message = qr->text();
            messageWhole = qr->heightForWidth(qr->width()) <= qr->height();
            // The pointer where the tip is asked for: a tip that opens under it would close.
            QCursor::setPos(qr->mapToGlobal(QPoint(4, 4)));
            QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), qr->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(qr, &help);
            QLabel *tip = nullptr;
            QTRY_VERIFY((tip = shownToolTip()));
            tipText = QTextDocumentFragment::fromHtml(tip->text()).toPlainText();
            tipOnScreen = qr->screen()->geometry().contains(tip->geometry());
            QToolTip::hideText();
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("MyButton1")), Qt::LeftButton);
            d->close();
        });

        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
        QVERIFY2(zbar.waitForStarted(), "zbarimg is missing: scripts/install-deps.sh installs zbar-tools");
        QVERIFY(zbar.waitForFinished(60000));
        const QByteArray read = zbar.readAllStandardOutput().trimmed();
        if (coded) {
            QCOMPARE(zbar.exitCode(), 0);
            QCOMPARE(QString::fromLatin1(read), handed);
            QVERIFY(message.isEmpty());
            verifyCodeReadable(QImage(png));
            if (QTest::currentTestFailed())
                return;
        } else {
            QVERIFY(read.isEmpty());
            QCOMPARE(message, QStringLiteral("Adres, QR kodu için çok uzun."));
            QVERIFY(messageWhole);
        }
        QCOMPARE(opened, QStringList{handed});
        QCOMPARE(tipText.remove(QChar::LineSeparator).remove(QLatin1Char('\n')), address);
        QVERIFY(tipOnScreen);
    }

    // The caption, the size, and the board, emblem and QR code in their places.
    void layout()
    {
        open([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Bize Ulaşın."));
            QCOMPARE(d->size(), QSize(12270, 6015) * d->logicalDpiX() / 1440);
            const QRect whole(QPoint(0, 0), d->size());
            auto *board = d->findChild<QLabel *>(QStringLiteral("aicAlphaImage3"));
            QVERIFY(board && board->geometry().contains(whole));
            for (const char *name : {"aicAlphaImage3", "aicAlphaImage2", "aicAlphaImage1"}) {
                auto *picture = d->findChild<QLabel *>(QString::fromLatin1(name));
                QVERIFY2(picture && !picture->pixmap().isNull(), name);
                QVERIFY2(picture == board || whole.contains(picture->geometry()), name);
            }
            auto *button = d->findChild<QPushButton *>(QStringLiteral("MyButton1"));
            QCOMPARE(button->text(), QStringLiteral("Anasayfa"));
            QVERIFY(whole.contains(button->geometry()));
            d->close();
        });
    }

    // Each press opens the home page; only the close box closes the window (Esc does not).
    void homePageButton()
    {
        const QString address = QStringLiteral("https://tavrol.example.com/anasayfa");
        qputenv("MALVORAN_HOME_PAGE", address.toUtf8());
        bool openAfterPresses = false, openAfterEsc = false;
        const bool stillOpen = open([&](QDialog *d) {
            auto *button = d->findChild<QPushButton *>(QStringLiteral("MyButton1"));
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(button, Qt::LeftButton);
            openAfterPresses = d->isVisible();
            QTest::keyClick(button, Qt::Key_Escape);
            openAfterEsc = d->isVisible();
            d->close();
        });
        QCOMPARE(opened, QStringList(3, address));
        QVERIFY(openAfterPresses);
        QVERIFY(openAfterEsc);
        QVERIFY(!stillOpen);
    }

    // The home page is not waited on. With an xdg-open that runs on (a browser run in its place)
    // the window paints and answers at once, long before the opener has got anywhere; one that
    // gives up leaves no unreaped child behind. Its result is not used: no message either way.
    void homePageNotWaitedOn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("never returns") << QByteArray("echo $$ > \"$0.pid\"\nsleep 4\ntouch \"$0.late\"\nexec sleep 600\n");
        QTest::newRow("gives up at once") << QByteArray("echo $$ > \"$0.pid\"\nexit 3\n");
    }
    void homePageNotWaitedOn()
    {
        QFETCH(QByteArray, body);
        FakeXdgOpen opener(body);
        QVERIFY(opener.isValid());
        const QString pidFile = opener.file(QStringLiteral(".pid"));
        Desktop::setOpener(nullptr);
        const auto restore = qScopeGuard([&] {
            Desktop::setOpener([this](const QString &address) {
                opened << address;
                return true;
            });
            const pid_t pid = pid_t(readFile(pidFile).trimmed().toLongLong());
            if (pid > 0 && processState(pid) != 'Z' && processState(pid) != 0)
                ::kill(pid, SIGKILL);
        });
        FakeMessages boxes;
        bool lateBeforeAnswer = true, usable = false;
        open([&](QDialog *d) {
            int ticks = 0;
            QTimer ticker;
            ticker.setInterval(20);
            connect(&ticker, &QTimer::timeout, d, [&] {
                ++ticks;
                d->update();
            });
            ticker.start();
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("MyButton1")), Qt::LeftButton);
            ticks = 0;
            EventCounter paints(d, QEvent::Paint);
            QTRY_VERIFY(QFile::exists(pidFile) && ticks >= 5 && paints.count > 0);
            lateBeforeAnswer = QFile::exists(opener.file(QStringLiteral(".late")));
            usable = d->isVisible() && d->isEnabled();
            d->close();
        });
        QVERIFY(!lateBeforeAnswer);
        QVERIFY(usable);
        QVERIFY(boxes.boxes.isEmpty());
        if (QTest::currentDataTag() == QByteArrayLiteral("gives up at once")) {
            const pid_t pid = pid_t(readFile(pidFile).trimmed().toLongLong());
            QTRY_VERIFY(processState(pid) == 'Z' || processState(pid) == 0);
            QTRY_COMPARE(zombieChildren(), QList<pid_t>());
        }
    }

private:
    // An address of `length` characters, plain ASCII as a browser is handed it.
    static QString addressOf(int length)
    {
        QString address = QStringLiteral("https://www.tavrol.example.com/urunler?kaynak=");
        for (int i = 0; address.size() < length; ++i)
            address += QLatin1Char("abcdefghijklmnopqrstuvwxyz0123456789"[i % 36]);
        return address;
    }

    // A QR code's picture as shown: black on white; the top edge of the top-left finder
    // pattern is 7 modules wide, each module at least 2 pixels; around the code at least 4
    // modules of white, inside the picture.
    static void verifyCodeReadable(const QImage &picture)
    {
        const QImage shown = picture.convertToFormat(QImage::Format_Grayscale8);
        QRect ink;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int grey = qGray(shown.pixel(x, y));
                if (grey < 128)
                    ink |= QRect(x, y, 1, 1);
                else
                    QVERIFY2(grey > 200, "the code's picture is black on white");
            }
        QVERIFY(!ink.isEmpty());
        int edge = 0;
        while (ink.left() + edge < shown.width() && qGray(shown.pixel(ink.left() + edge, ink.top())) < 128)
            ++edge;
        QCOMPARE(edge % 7, 0);
        const int module = edge / 7;
        QVERIFY2(module >= 2, qPrintable(QStringLiteral("modules of %1 pixel(s)").arg(module)));
        QCOMPARE(ink.width(), ink.height());
        QCOMPARE(ink.width() % module, 0);
        const QRect quiet = ink.marginsAdded(QMargins(4, 4, 4, 4) * module);
        QVERIFY2(shown.rect().contains(quiet), qPrintable(QStringLiteral("code %1 px, picture %2 px, modules %3 px")
                                                              .arg(ink.width()).arg(shown.width()).arg(module)));
    }

    // The tool tip on show, or nullptr.
    static QLabel *shownToolTip()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                return qobject_cast<QLabel *>(w);
        return nullptr;
    }

    // This process's children that have ended and were never reaped.
    static QList<pid_t> zombieChildren()
    {
        QList<pid_t> zombies;
        const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
        for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(name));
            const qsizetype close = stat.lastIndexOf(')');
            const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
            if (fields.size() > 1 && fields[0] == "Z" && fields[1] == self)
                zombies << pid_t(name.toLongLong());
        }
        return zombies;
    }
};

QTEST_MAIN(TestContact)
#include "tst_contact.moc"

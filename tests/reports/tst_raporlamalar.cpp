// The report launcher: its eight buttons in their places, each opening a fresh report window
// modally over the launcher; and the main window's button and menu items that open them.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "register/AnaFormfrm.h"
#include "reports/KasaRaporFrm.h"
#include "reports/KullaniciRaporFrm.h"
#include "reports/ReportOpeners.h"
#include "reports/VadeRaporFrm.h"
#include "reports/raporlamalarfrm.h"
#include "ui/GridModel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace ReportTest;

namespace {

// Init sets the clock to this day, so the reports' default ranges count back from it.
const QDate kToday(2025, 11, 12);

// A button's expected name, text and top-left corner in twips; the width and height are the same
// for all eight.
struct ButtonPlace {
    const char *name;
    const char *caption;
    int leftTwips, topTwips;
};
// Row by row, left to right.
const ButtonPlace kButtons[] = {
    {"cmdVadeRapor", "Vade Tarihi Raporu", 120, 240},
    {"cmdBankaRaporu", "Banka Raporu", 2160, 240},
    {"cmdFirmaRaporu", "Firma Raporu", 120, 1200},
    {"cmdCiroEdenRaporu", "Ciro Eden Raporu", 2160, 1200},
    {"cmdVadesiYaklasan", "Vadesi Yaklaşan Çekler Raporu", 120, 2160},
    {"cmdVadesiGecmis", "Vadesi Geçmiş Çekler Raporu", 2160, 2160},
    {"cmdKasaRaporu", "Kasa Raporu", 120, 3120},
    {"cmdKullaniciRapor", "Kullanıcı Raporları", 2160, 3120},
};

// Gives null when no button has that name.
QPushButton *buttonOf(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

class TestRaporlamalar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void buttonsOpenTheirReports_data();
    void buttonsOpenTheirReports();
    void reportOpenedTwiceStartsFromDefaults();
    void mainWindowOpensLauncherAndReports();

private:
    // Temporary folder used as HOME, so the main window's exit backup stays out of the real home
    // folder.
    QTemporaryDir m_home;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_boxes;
};

void TestRaporlamalar::initTestCase()
{
    initTestEnvironment();
    // The main window's exit would back up into the home folder and end the program.
    qputenv("HOME", m_home.path().toUtf8());
    Program::setEndHandler([] {});
}

void TestRaporlamalar::init()
{
    Clock::setNow(QDateTime(kToday, QTime(9, 15)));
    m_db = std::make_unique<TestDatabase>();
    m_boxes = std::make_unique<FakeMessages>();
    // The user and role are set before each test and cleared in cleanup, so no test inherits
    // another's login.
    Module1::CurrentUserName = QStringLiteral("admin");
    Module1::CurrentUserRole = QStringLiteral("SüperAdmin");
}

void TestRaporlamalar::cleanup()
{
    // Drops any modal handler a failed test left queued.
    resetModal();
    m_boxes.reset();
    m_db.reset();
    Clock::setNow(QDateTime());
    Module1::CurrentUserName.clear();
    Module1::CurrentUserRole.clear();
}

// The caption, the fixed border, the frame and the eight buttons in two columns and four rows.
void TestRaporlamalar::layout()
{
    raporlamalarfrm w;
    QCOMPARE(w.objectName(), QStringLiteral("raporlamalarfrm"));
    QCOMPARE(w.windowTitle(), QStringLiteral("RAPORLAMALAR"));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes make the border fixed.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    auto *frame = w.findChild<QFrame *>(QStringLiteral("Frame1"));
    QVERIFY(frame);
    const QList<QPushButton *> buttons = w.findChildren<QPushButton *>();
    // Exactly eight push buttons, so none beyond the listed ones exists.
    QCOMPARE(buttons.size(), 8);
    for (const ButtonPlace &place : kButtons) {
        QPushButton *b = buttonOf(&w, place.name);
        QVERIFY2(b, place.name);
        QCOMPARE(b->parentWidget(), frame);
        QCOMPARE(b->text(), QString::fromUtf8(place.caption));
        // Each button is 1995 × 885 twips, converted for the launcher's screen.
        QCOMPARE(b->geometry(), QRect(twipsToPixels(place.leftTwips, &w), twipsToPixels(place.topTwips, &w),
                                      twipsToPixels(1995, &w), twipsToPixels(885, &w)));
        // Every button stands whole inside the window.
        QVERIFY(w.rect().contains(b->mapTo(&w, b->rect().bottomRight())));
    }
}

void TestRaporlamalar::buttonsOpenTheirReports_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("due date") << "cmdVadeRapor" << "VadeRaporFrm" << "Vade Tarihi Raporu";
    QTest::newRow("bank") << "cmdBankaRaporu" << "BankaRaporFrm" << "Banka Bazlı Çek Raporu";
    QTest::newRow("firm") << "cmdFirmaRaporu" << "FirmaRaporFrm" << "Firma Bazlı Detaylı Çek Raporu";
    QTest::newRow("endorser") << "cmdCiroEdenRaporu" << "CiroEdenRaporFrm" << "Ciro Eden Bazlı Detaylı Çek Raporu";
    QTest::newRow("coming due") << "cmdVadesiYaklasan" << "VadesiYaklasanRaporFrm" << "Vadesi Yaklaşan Çekler Raporu";
    QTest::newRow("overdue") << "cmdVadesiGecmis" << "VadesiGecmisRaporFrm" << "Vadesi Geçmiş Çekler Raporu";
    QTest::newRow("cash book") << "cmdKasaRaporu" << "KasaRaporFrm" << "Detaylı Kasa Raporu";
    QTest::newRow("per user") << "cmdKullaniciRapor" << "KullaniciRaporFrm" << "Kullanıcı Bazlı Çek Raporu";
}

// Each button: a fresh report window, loaded, maximized and modal over the launcher, which is
// still there when it closes.
void TestRaporlamalar::buttonsOpenTheirReports()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    raporlamalarfrm launcher;
    // Two clicks, to show that each click creates a new window.
    for (int click = 0; click < 2; ++click) {
        QDialog *opened = nullptr;
        // Takes over the next modal dialog instead of running its loop; the returned value stands
        // in for exec's result.
        onNextModal([&](QDialog *d) {
            opened = d;
            // Keeps a failing check inside this lambda, so d->close() still runs; the test then
            // checks currentTestFailed after the click.
            [&] {
                QCOMPARE(d->objectName(), window);
                QCOMPARE(d->windowTitle(), caption);
                QCOMPARE(d->parentWidget(), &launcher);
                QVERIFY(d->windowState() & Qt::WindowMaximized);
            }();
            d->close();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(launcher.findChild<QPushButton *>(button), Qt::LeftButton);
        // Proves that the click did show a modal window.
        QVERIFY(opened);
        if (QTest::currentTestFailed())
            return;
        // Released when its handler ends: the launcher holds no report window.
        QVERIFY(launcher.findChildren<QDialog *>().isEmpty());
    }
    QVERIFY(m_boxes->boxes.isEmpty());
}

// A report opened twice from the launcher starts from its defaults the second time: the per-user
// report's range and type, the coming-due report's 7 days.
void TestRaporlamalar::reportOpenedTwiceStartsFromDefaults()
{
    raporlamalarfrm launcher;
    for (int click = 0; click < 2; ++click) {
        onNextModal([&](QDialog *d) {
            // The per-user report names its start date dtpBas; it opens with 30 days back and the
            // first type.
            auto *from = d->findChild<QDateEdit *>(QStringLiteral("dtpBas"));
            auto *type = d->findChild<QComboBox *>(QStringLiteral("cmbCekTipi"));
            [&] {
                QCOMPARE(from->date(), kToday.addDays(-30));
                QCOMPARE(type->currentIndex(), 0);
            }();
            // Changes the filters and runs, so a reused window would open on 2020-01-01 the second
            // time.
            from->setDate(QDate(2020, 1, 1));
            type->setCurrentIndex(2);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
            d->close();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(buttonOf(&launcher, "cmdKullaniciRapor"), Qt::LeftButton);
        if (QTest::currentTestFailed())
            return;
    }
    for (int click = 0; click < 2; ++click) {
        onNextModal([&](QDialog *d) {
            auto *days = d->findChild<QLineEdit *>(QStringLiteral("txtGunSayisi"));
            [&] {
                // If the field is missing, the check fails and the guard below skips the edits.
                QVERIFY(days);
                QCOMPARE(days->text(), QStringLiteral("7"));
            }();
            if (days) {
                days->setText(QStringLiteral("30"));
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
            }
            d->close();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(buttonOf(&launcher, "cmdVadesiYaklasan"), Qt::LeftButton);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(m_boxes->boxes.isEmpty());
}

// "Raporlamalar" opens the launcher modally over the main window; the menu items "Kasa Raporu"
// and "Kullanıcı Raporları" open their reports directly.
void TestRaporlamalar::mainWindowOpensLauncherAndReports()
{
    AnaFormfrm main;
    // Logs in with these credentials before the main window's buttons are used.
    QVERIFY(loadMainWindow(main, QStringLiteral("admin"), QStringLiteral("admin1")));
    bool launcherShown = false, reportShown = false;
    onNextModal([&](QDialog *d) {
        launcherShown = true;
        [&] {
            QCOMPARE(d->objectName(), QStringLiteral("raporlamalarfrm"));
            QCOMPARE(d->parentWidget(), &main);
        }();
        // A report from the launcher, then the launcher is closed with its close box.
        onNextModal([&](QDialog *report) {
            // True only for a cash book report whose parent is the launcher.
            reportShown = qobject_cast<KasaRaporFrm *>(report) && report->parentWidget() == d;
            report->close();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(buttonOf(d, "cmdKasaRaporu"), Qt::LeftButton);
        d->close();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(buttonOf(&main, "cmdRaporla"), Qt::LeftButton);
    QVERIFY(launcherShown);
    QVERIFY(reportShown);

    // Menu items found by action object name, each paired with the window it must open.
    for (const auto &[item, window] : {std::pair{"kasaraporumnu", "KasaRaporFrm"},
                                       std::pair{"kullanicirapormnu", "KullaniciRaporFrm"}}) {
        QString opened;
        onNextModal([&](QDialog *d) {
            opened = d->objectName();
            d->close();
            return int(QDialog::Rejected);
        });
        // findChild gives null for a missing action, so the name must exist before trigger() is
        // called.
        main.findChild<QAction *>(QString::fromLatin1(item))->trigger();
        QCOMPARE(opened, QString::fromLatin1(window));
    }
}

QTEST_MAIN(TestRaporlamalar)
#include "tst_raporlamalar.moc"

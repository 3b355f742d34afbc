// What main() sets up before its first window: the regional settings (Turkish where the
// system has none) and the designed type face from fonts-wine.
#include "TestSupport.h"
#include "data/SqlTexts.h"
#include "platform/StartUp.h"

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestEnvironment(); }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void regionalLocale_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C or POSIX: Turkish") << QLocale::c() << "tr_TR";
        QTest::newRow("Turkish") << QLocale(QLocale::Turkish, QLocale::Turkey) << "tr_TR";
        QTest::newRow("English (US) is kept") << QLocale(QLocale::English, QLocale::UnitedStates) << "en_US";
        QTest::newRow("German is kept") << QLocale(QLocale::German, QLocale::Germany) << "de_DE";
    }
    void regionalLocale()
    {
        QFETCH(QLocale, system);
        QFETCH(QString, expected);
        QCOMPARE(StartUp::RegionalLocale(system).name(), expected);
    }

    // The suite runs under LC_ALL=C.UTF-8, Debian's default: the amounts and month names
    // the windows show come out Turkish, not in the C locale's English.
    void systemWithoutSettingsFormatsTurkish()
    {
        if (QLocale::system().language() != QLocale::C)
            QSKIP("the system has regional settings of its own");
        QLocale::setDefault(QLocale::c());
        StartUp::UseRegionalSettings();
        QCOMPARE(QLocale().name(), QStringLiteral("tr_TR"));
        QCOMPARE(SqlTexts::AmountDisplayFormat(Currency{12345000}), QStringLiteral("1.234,50"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("d MMMM dddd")),
                 QStringLiteral("14 Aralık Pazartesi"));
    }

    void registersTahomaWhenPresent()
    {
        const QString folder = QString::fromLatin1(StartUp::WineFontFolder);
        if (!QFile::exists(folder + QStringLiteral("/tahoma.ttf")) || !QFile::exists(folder + QStringLiteral("/tahomabd.ttf")))
            QSKIP("fonts-wine is not installed");
        QCOMPARE(StartUp::RegisterDesignFonts(), QStringList{QStringLiteral("Tahoma")});
        for (bool bold : {false, true}) {
            QFont font(QStringLiteral("Tahoma"), 10, bold ? QFont::Bold : QFont::Normal);
            const QFontInfo info(font);
            QCOMPARE(info.family(), QStringLiteral("Tahoma"));
            QCOMPARE(info.bold(), bold);
        }
    }

    void missingFontFilesLeaveTheFallback()
    {
        QTemporaryDir empty;
        QFile broken(empty.filePath(QStringLiteral("tahoma.ttf")));  // not a font at all
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a font");
        broken.close();
        QVERIFY(StartUp::RegisterDesignFonts(empty.path()).isEmpty());
        QVERIFY(StartUp::RegisterDesignFonts(empty.filePath(QStringLiteral("missing"))).isEmpty());
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"

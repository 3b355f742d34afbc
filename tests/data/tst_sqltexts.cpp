// The shared display formats of the cheque lists.
#include "TestSupport.h"
#include "data/SqlTexts.h"
#include "platform/StartUp.h"

#include <QTest>

class TestSqlTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestEnvironment(); }

    void dateDisplayFormat_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        QTest::newRow("day and month padded") << QDate(2025, 3, 5) << "05.03.2025";
        QTest::newRow("last day of a year") << QDate(2024, 12, 31) << "31.12.2024";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "29.02.2024";
        QTest::newRow("year one") << QDate(1, 1, 1) << "01.01.0001";
        QTest::newRow("three-digit year") << QDate(999, 7, 4) << "04.07.0999";
        QTest::newRow("last four-digit year") << QDate(9999, 12, 31) << "31.12.9999";
        QTest::newRow("five-digit year") << QDate(10000, 1, 2) << "02.01.10000";
        QTest::newRow("invalid") << QDate() << "";
    }
    void dateDisplayFormat()
    {
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QCOMPARE(SqlTexts::DateDisplayFormat(date), shown);
        QCOMPARE(SqlTexts::DateDisplayFormat(date.isValid() ? DbValue::date(date) : DbValue()), shown);
    }

    // A date "in the system's short date": the locale's own order and separators, never a
    // two-digit year, and day and month in two digits under Turkish settings.
    void shortDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey), us(QLocale::English, QLocale::UnitedStates),
            german(QLocale::German, QLocale::Germany);
        QTest::newRow("tr_TR: day and month padded") << turkish << QDate(2025, 10, 5) << "05.10.2025";
        QTest::newRow("tr_TR: both padded") << turkish << QDate(2025, 3, 5) << "05.03.2025";
        QTest::newRow("tr_TR: two-digit day and month") << turkish << QDate(2026, 11, 14) << "14.11.2026";
        QTest::newRow("en_US: its order, a four-digit year") << us << QDate(2026, 11, 14) << "11/14/2026";
        QTest::newRow("en_US: its unpadded day and month") << us << QDate(2025, 10, 5) << "10/5/2025";
        QTest::newRow("de_DE: four-digit year") << german << QDate(2025, 10, 5) << "05.10.2025";
        QTest::newRow("C or POSIX falls back to Turkish") << StartUp::RegionalLocale(QLocale::c()) << QDate(2025, 10, 5)
                                                           << "05.10.2025";
        QTest::newRow("C itself: a four-digit year") << QLocale::c() << QDate(2025, 10, 5) << "5 Oct 2025";
    }
    void shortDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QCOMPARE(SqlTexts::ShortDateText(date, locale), shown);
        QLocale::setDefault(locale);
        QCOMPARE(SqlTexts::ShortDateText(date), shown);  // the default locale's
        initTestEnvironment();
    }

    // Every locale Qt knows: the year always has four digits.
    void shortDateNeverHasATwoDigitYear()
    {
        const QDate date(2031, 1, 2);
        for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString shown = SqlTexts::ShortDateText(date, locale);
            const QString year = locale.toString(2031).remove(locale.groupSeparator());
            QVERIFY2(shown.contains(year), qPrintable(locale.name() + QStringLiteral(": ") + shown));
        }
    }
};

QTEST_MAIN(TestSqlTexts)
#include "tst_sqltexts.moc"

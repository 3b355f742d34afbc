// The shared display formats of the cheque lists.
#include "TestSupport.h"
#include "data/SqlTexts.h"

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
};

QTEST_MAIN(TestSqlTexts)
#include "tst_sqltexts.moc"

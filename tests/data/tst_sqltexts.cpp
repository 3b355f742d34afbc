// The shared display formats of the cheque lists.
#include "TestSupport.h"
#include "data/SqlTexts.h"
#include "data/TextCut.h"
#include "platform/StartUp.h"

#include <QTest>
#include <cstdint>

// Qt's data-driven tests: each _data slot fills a table, and the slot with the same name minus the
// suffix runs once per row, fetching each column by the name given to addColumn.
class TestSqlTexts : public QObject {
    Q_OBJECT
    // Characters that the reader sees as one but that take more than one UTF-16 unit.
    static QList<std::pair<const char *, QString>> readersCharacters()
    {
        // This list is shared by noteExcerpt_data and textCut_data, so a new entry adds rows to
        // both. Each name is passed through the %s of addRow, so it must stay a plain C string.
        return {
            {"emoji", QStringLiteral("\U0001F600")},
            {"flag", QStringLiteral("\U0001F1F9\U0001F1F7")},
            {"emoji with a skin tone", QStringLiteral("\U0001F44D\U0001F3FD")},
            {"joined family", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
            {"keycap", QStringLiteral("1\uFE0F\u20E3")},
            {"decomposed a with circumflex", QStringLiteral("a\u0302")},
        };
    }

private slots:
    // Runs once, before the first test. shortDate calls it again after each row changes the
    // default locale.
    void initTestCase() { initTestEnvironment(); }

    void dateDisplayFormat_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        // The expected form is dd.MM.yyyy with the day and month zero-padded, so 5 March 2025
        // gives "05.03.2025".
        QTest::newRow("day and month padded") << QDate(2025, 3, 5) << "05.03.2025";
        QTest::newRow("last day of a year") << QDate(2024, 12, 31) << "31.12.2024";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "29.02.2024";
        // The year is padded to four digits, so year 1 shows as "0001". A year past four digits is
        // shown in full, as the five-digit row below shows.
        QTest::newRow("year one") << QDate(1, 1, 1) << "01.01.0001";
        QTest::newRow("three-digit year") << QDate(999, 7, 4) << "04.07.0999";
        QTest::newRow("last four-digit year") << QDate(9999, 12, 31) << "31.12.9999";
        QTest::newRow("five-digit year") << QDate(10000, 1, 2) << "02.01.10000";
        // An invalid date shows as empty text. The test slot turns it into a default DbValue, so
        // both overloads must give "".
        QTest::newRow("invalid") << QDate() << "";
    }
    void dateDisplayFormat()
    {
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QCOMPARE(SqlTexts::DateDisplayFormat(date), shown);
        // The same expectation is checked through the DbValue overload. A valid date is wrapped
        // with DbValue::date; an invalid one becomes an empty DbValue.
        QCOMPARE(SqlTexts::DateDisplayFormat(date.isValid() ? DbValue::date(date) : DbValue()), shown);
    }

    // A date "in the system's short date": the locale's own order and separators, never a
    // two-digit year, and day and month in two digits under Turkish settings.
    void shortDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        // The locales are built here rather than read from the machine, so every row expects the
        // same text on any system.
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey), us(QLocale::English, QLocale::UnitedStates),
            german(QLocale::German, QLocale::Germany);
        QTest::newRow("tr_TR: day and month padded") << turkish << QDate(2025, 10, 5) << "05.10.2025";
        QTest::newRow("tr_TR: both padded") << turkish << QDate(2025, 3, 5) << "05.03.2025";
        QTest::newRow("tr_TR: two-digit day and month") << turkish << QDate(2026, 11, 14) << "14.11.2026";
        QTest::newRow("en_US: its order, a four-digit year") << us << QDate(2026, 11, 14) << "11/14/2026";
        QTest::newRow("en_US: its unpadded day and month") << us << QDate(2025, 10, 5) << "10/5/2025";
        QTest::newRow("de_DE: four-digit year") << german << QDate(2025, 10, 5) << "05.10.2025";
        // StartUp::RegionalLocale applied to the C locale is expected to give the Turkish form.
        // The next row shows that the bare C locale gives "5 Oct 2025" instead.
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
        // The second comparison goes through the one-argument overload, which must follow
        // QLocale's default. That default is process-wide, so it is reset below before the next
        // row.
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
            // The year is written with the locale's own digits, and any grouping separator (as in
            // "2.031") is removed. This lets locales with other digit scripts match their own
            // rendering of 2031.
            const QString year = locale.toString(2031).remove(locale.groupSeparator());
            QVERIFY2(shown.contains(year), qPrintable(locale.name() + QStringLiteral(": ") + shown));
        }
    }

    // "#,##0.00", rounded half away from zero, up to both ends of the currency's range.
    void amountDisplayFormat_data()
    {
        // Amounts are whole ten-thousandths, so 120005000 is 12000.5000 and shows as "12.000,50".
        QTest::addColumn<qint64>("tenThousandths");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "0,00";
        QTest::newRow("twelve thousand and a half") << qint64(120005000) << "12.000,50";
        QTest::newRow("half a hundredth rounds up") << qint64(50) << "0,01";
        QTest::newRow("under half rounds down") << qint64(49) << "0,00";
        QTest::newRow("negative half rounds away") << qint64(-50) << "-0,01";
        // -49 is -0.0049, which rounds to zero and must show no minus sign.
        QTest::newRow("negative rounding to zero has no sign") << qint64(-49) << "0,00";
        // INT64_MAX is 922337203685477.5807, which rounds up to ,58. Less 57 it ends in .5750 and
        // still rounds up; less 58 it ends in .5749 and rounds down.
        QTest::newRow("highest") << qint64(INT64_MAX) << "922.337.203.685.477,58";
        QTest::newRow("highest less 49, rounds up") << qint64(INT64_MAX - 49) << "922.337.203.685.477,58";
        QTest::newRow("highest less 57, rounds up") << qint64(INT64_MAX - 57) << "922.337.203.685.477,58";
        QTest::newRow("highest less 58, rounds down") << qint64(INT64_MAX - 58) << "922.337.203.685.477,57";
        // INT64_MIN is -922337203685477.5808, whose magnitude has no positive qint64 counterpart.
        // Plus 58 it ends in .5750 and rounds away from zero to ,58; plus 59 it rounds to ,57.
        QTest::newRow("lowest") << qint64(INT64_MIN) << "-922.337.203.685.477,58";
        QTest::newRow("lowest plus 1") << qint64(INT64_MIN + 1) << "-922.337.203.685.477,58";
        QTest::newRow("lowest plus 58, rounds up") << qint64(INT64_MIN + 58) << "-922.337.203.685.477,58";
        QTest::newRow("lowest plus 59, rounds down") << qint64(INT64_MIN + 59) << "-922.337.203.685.477,57";
    }
    void amountDisplayFormat()
    {
        QFETCH(qint64, tenThousandths);
        QFETCH(QString, shown);
        // Within range, Currency and CurrencyTotal must format identically.
        QCOMPARE(SqlTexts::AmountDisplayFormat(Currency{tenThousandths}), shown);
        QCOMPARE(SqlTexts::AmountDisplayFormat(CurrencyTotal(tenThousandths)), shown);
    }

    // A total past the currency's range (a running balance on its way to a total within it)
    // shows its whole figure in the same form.
    void totalDisplayFormat_data()
    {
        // The values are given as text because they exceed 64 bits; the test slot parses them into
        // CurrencyTotal::Wide.
        QTest::addColumn<QString>("tenThousandths");  // its digits
        QTest::addColumn<QString>("shown");
        QTest::newRow("twice nine hundred trillion") << "18000000000000000000" << "1.800.000.000.000.000,00";
        // 3689348814741910.3250 is exactly half a hundredth past ,32, and away from zero it
        // becomes ,33.
        QTest::newRow("negative, rounded away") << "-36893488147419103250" << "-3.689.348.814.741.910,33";
        // 30000000000000000000000.4999 rounds up to ,50.
        QTest::newRow("lira past 64 bits") << "300000000000000000000004999" << "30.000.000.000.000.000.000.000,50";
    }
    void totalDisplayFormat()
    {
        QFETCH(QString, tenThousandths);
        QFETCH(QString, shown);
        CurrencyTotal::Wide value = 0;
        // A leading minus is skipped and the digits are accumulated in base 10. The sign is
        // applied afterwards, so "-36893488147419103250" is built as a positive value, then
        // negated.
        for (const QChar digit : QStringView(tenThousandths).mid(tenThousandths.startsWith(u'-') ? 1 : 0))
            value = value * 10 + digit.digitValue();
        if (tenThousandths.startsWith(u'-'))
            value = -value;
        // Confirms each row really lies outside the Currency range, so the wide formatting path is
        // the one exercised.
        QVERIFY(!CurrencyTotal(value).fits());
        QCOMPARE(SqlTexts::AmountDisplayFormat(CurrencyTotal(value)), shown);
    }

    // The first 30 characters as the reader sees them: an emoji of two UTF-16 units, a flag, a
    // skin tone, a joined family, a keycap or a letter with a combining accent counts once and
    // stays whole as the 30th.
    void noteExcerpt_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("withEllipsis");
        QTest::addColumn<QString>("shortForm");
        const QString emoji = QStringLiteral("\U0001F600");
        const QString a29(29, QLatin1Char('a'));
        const QString a30(30, QLatin1Char('a'));
        QTest::newRow("30 characters whole") << a30 << a30 << a30;
        // With the ellipsis, the first 30 characters are followed by "..."; the short form is
        // those 30 characters alone.
        QTest::newRow("31 characters cut") << a30 + "b" << a30 + "..." << a30;
        // 29 ş, then İ, then ğ makes 31 single-unit characters, so the cut falls right after İ.
        QTest::newRow("Turkish letters") << QStringLiteral("ş").repeated(29) + "İğ" << QStringLiteral("ş").repeated(29) + "İ..."
                                         << QStringLiteral("ş").repeated(29) + "İ";
        // Each multi-unit character stays whole when it is 30th. When it is 31st, it is dropped
        // entirely rather than split.
        for (const auto &[name, character] : readersCharacters()) {
            const QString head = a29 + character;
            QTest::addRow("%s as the 30th, last", name) << head << head << head;
            QTest::addRow("%s as the 30th, more after", name) << head + "b" << head + "..." << head;
            QTest::addRow("%s as the 31st", name) << a30 + character << a30 + "..." << a30;
        }
        QTest::newRow("30 emoji whole") << emoji.repeated(30) << emoji.repeated(30) << emoji.repeated(30);
        QTest::newRow("31 emoji cut") << emoji.repeated(31) << emoji.repeated(30) + "..." << emoji.repeated(30);
        const QString flags = QStringLiteral("\U0001F1F9\U0001F1F7\U0001F1E9\U0001F1EA");  // two flags, side by side
        // flags.repeated(15) is 30 flags, and flags.left(4) is one more flag (four UTF-16 units),
        // so the note holds 31 flags.
        QTest::newRow("31 flags cut") << flags.repeated(15) + flags.left(4) << flags.repeated(15) + "..." << flags.repeated(15);
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void noteExcerpt()
    {
        QFETCH(QString, note);
        QFETCH(QString, withEllipsis);
        QFETCH(QString, shortForm);
        QCOMPARE(SqlTexts::NoteExcerpt(DbValue::text(note), true), withEllipsis);
        QCOMPARE(SqlTexts::NoteExcerpt(DbValue::text(note), false), shortForm);
        // A DbValue holding no text gives an empty excerpt.
        QCOMPARE(SqlTexts::NoteExcerpt(DbValue(), true), QString());
    }

    // Characters as the typing limits and the export count them; a broken pair's unit counts
    // as one.
    void textCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("firstTwo");
        const QString emoji = QStringLiteral("\U0001F600");
        // The high and low surrogate units, used apart to build broken pairs.
        const QChar high(0xD83D), low(0xDE00);
        QTest::newRow("plain") << "abc" << 3 << "ab";
        QTest::newRow("Turkish") << "İşç" << 3 << "İş";
        QTest::newRow("emojis") << emoji + emoji + emoji << 3 << emoji + emoji;
        for (const auto &[name, character] : readersCharacters()) {
            QTest::addRow("%s second", name) << "a" + character + "b" << 3 << "a" + character;
            QTest::addRow("%s first", name) << character + "bc" << 3 << character + "b";
        }
        // CR followed by LF counts as one character, so the first two characters include the whole
        // line end.
        QTest::newRow("line end of CR and LF") << "a\r\nb" << 3 << "a\r\n";
        QTest::newRow("two flags side by side")
            << QStringLiteral("\U0001F1F9\U0001F1F7\U0001F1E9\U0001F1EAx") << 3 << QStringLiteral("\U0001F1F9\U0001F1F7\U0001F1E9\U0001F1EA");
        // y, â, r, e, space, â and b make seven characters, each â being a plus a combining
        // circumflex.
        QTest::newRow("accents between plain letters") << QStringLiteral("ya\u0302re a\u0302b") << 7 << "ya\u0302";
        QTest::newRow("lone high unit") << QString(high) + "bc" << 3 << QString(high) + "b";
        QTest::newRow("lone low unit") << QString(low) + "bc" << 3 << QString(low) + "b";
        // A trailing lone high unit counts as one character and is the third one, so it falls
        // outside the first two.
        QTest::newRow("high unit at the end") << "ab" + QString(high) << 3 << "ab";
        QTest::newRow("shorter") << "a" << 1 << "a";
    }
    void textCut()
    {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QFETCH(QString, firstTwo);
        QCOMPARE(TextCut::characters(text), characters);
        QCOMPARE(TextCut::firstCharacters(text, 2), firstTwo);
        // The marker is appended only when the text has more characters than the limit; otherwise
        // shortened returns the text unchanged.
        QCOMPARE(TextCut::shortened(text, 2, QStringLiteral("...")),
                 characters > 2 ? firstTwo + QStringLiteral("...") : text);
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs every private slot in
// order. The .moc include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestSqlTexts)
#include "tst_sqltexts.moc"

// The amount box: typing key by key into a real line edit, texts written by the program,
// completion on losing the focus, and the number the entry window reads and stores.
#include "TestSupport.h"
#include "data/TLFormatlama.h"
#include "ui/AmountBox.h"
#include "ui/FocusLineEdit.h"
#include "ui/TypingLimit.h"

#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using namespace TLFormatlama;

namespace {

// The entry window's amount box as it builds it.
std::unique_ptr<FocusLineEdit> makeAmountBox()
{
    auto box = std::make_unique<FocusLineEdit>();
    box->setObjectName(QStringLiteral("txtTutar"));
    // The limit of 15 counts the shown text with its grouping points and comma; limitOfFifteen
    // checks that the grouped text never passes it.
    TypingLimit::install(box.get(), 15);
    AmountBox::attach(box.get());
    return box;
}

// Locales whose separators differ from the box's in every way they can; Qt knows them all
// by name, installed on the system or not.
QStringList amountLocales()
{
    // Each parse test runs every one of its texts under each of these six locales, so a reading
    // that leans on the system's separators fails in at least one row.
    return {QStringLiteral("tr_TR"), QStringLiteral("en_US"), QStringLiteral("fr_FR"), QStringLiteral("ru_RU"),
            QStringLiteral("sv_SE"), QStringLiteral("de_CH")};
}

// Sends a FocusOut straight to the box, so completion runs without a second widget taking the
// focus; the default Tab reason is one that completes (see focusLossThatCompletes).
void loseFocus(QLineEdit *box, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(box, &out);
}

// A box that raises its change event on every write, as a text box does.
class RecordingBox : public TextCaretBox {
public:
    // value holds the text; writes counts setText calls; caret stays -1 until setCaret is called,
    // so the test can tell that the caret was put.
    QString value;
    int writes = 0;
    int caret = -1;
    QString text() const override { return value; }
    void setText(const QString &text) override
    {
        value = text;
        ++writes;
        // Formats again from inside the write, as a text box's change event would;
        // formatWritesOncePerCall expects the write count to stay at one, so the busy flag must
        // stop this nested call from writing.
        FormatTLInput(*this);
    }
    void setCaret(int position) override { caret = position; }
};

} // namespace

class TestAmountText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { initTestEnvironment(); }

    // keys are typed one click each, states is the text after each key, completed is the text
    // after focus loss, accessNumber is the "." form and tenThousandths the stored amount times
    // 10000.
    void typing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("completed");
        QTest::addColumn<QString>("accessNumber");
        QTest::addColumn<qint64>("tenThousandths");
        QTest::addColumn<bool>("valid");

        // Worked: 1.000.000,00 becomes access number 1000000.00, and 1000000 × 10000 =
        // 10000000000.
        QTest::newRow("a million") << "1000000"
                                   << QStringList{"1", "10", "100", "1.000", "10.000", "100.000", "1.000.000"}
                                   << "1.000.000,00" << "1000000.00" << qint64(10000000000) << true;
        // The seventh key, "7", leaves the text at "1.234,56": a third decimal is refused. The
        // amount 1234.56 × 10000 = 12345600.
        QTest::newRow("third decimal dropped") << "1234,567"
                                               << QStringList{"1", "12", "123", "1.234", "1.234,", "1.234,5", "1.234,56", "1.234,56"}
                                               << "1.234,56" << "1234.56" << qint64(12345600) << true;
        // Leading zeros are kept and grouped like other digits, so "0012" shows "0.012". Its
        // access number "0012.00" still reads as 12, which gives 120000.
        QTest::newRow("leading zeros kept") << "0012" << QStringList{"0", "00", "001", "0.012"}
                                            << "0.012,00" << "0012.00" << qint64(120000) << true;
        QTest::newRow("comma first") << ",7" << QStringList{",", ",7"} << "0,70" << "0.70" << qint64(7000) << true;
        QTest::newRow("comma last") << "12," << QStringList{"1", "12", "12,"} << "12,00" << "12.00" << qint64(120000) << true;
        // With no keys the loop runs zero times; completion still writes "0,00", but ParseAmount
        // is not positive, so the row is not valid.
        QTest::newRow("left empty") << "" << QStringList{} << "0,00" << "0.00" << qint64(0) << false;
        QTest::newRow("second comma cancelled") << "1,2,3" << QStringList{"1", "1,", "1,2", "1,2", "1,23"}
                                                << "1,23" << "1.23" << qint64(12300) << true;
        // The point, letter, blank and minus each leave the text as it was; only the digit "2"
        // gets through.
        QTest::newRow("points letters blanks minus cancelled") << "1.a -2" << QStringList{"1", "1", "1", "1", "1", "12"}
                                                              << "12,00" << "12.00" << qint64(120000) << true;
        // A text of zeros completes like any other but reads as 0, so it is not a valid amount.
        QTest::newRow("only zeros") << "0,0" << QStringList{"0", "0,", "0,0"} << "0,00" << "0.00" << qint64(0) << false;
    }

    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, states);
        QFETCH(QString, completed);
        QFETCH(QString, accessNumber);
        QFETCH(qint64, tenThousandths);
        QFETCH(bool, valid);

        auto box = makeAmountBox();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // Each key needs its expected state; a row with a wrong count fails here instead of
        // reading past the end of states.
        QCOMPARE(keys.size(), states.size());
        for (int i = 0; i < keys.size(); ++i) {
            // toLatin1 turns the key into a char, so keyClick sends it as a typed character; every
            // key in the data is ASCII.
            QTest::keyClick(box.get(), keys.at(i).toLatin1());
            QCOMPARE(box->text(), states.at(i));
            QCOMPARE(box->cursorPosition(), int(box->text().size()));
        }
        loseFocus(box.get());
        QCOMPARE(box->text(), completed);
        QCOMPARE(box->cursorPosition(), int(completed.size()));
        // This is the same path the entry window takes to store: shown text, then the "." form,
        // then an integer count of ten-thousandths, so no double is involved.
        QCOMPARE(ConvertToAccessNumber(box->text()), accessNumber);
        const auto amount = AccessNumberToCurrency(accessNumber);
        QVERIFY(amount.has_value());
        QCOMPARE(amount->tenThousandths, tenThousandths);
        QCOMPARE(ParseAmount(box->text()) > 0, valid);
    }

    // Deleting or typing inside the amount regroups it and puts the caret at the end.
    void editingInside_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");

        // The caret at 5 sits after the "4", so Backspace leaves "1.23.567"; regrouping makes it
        // "123.567".
        QTest::newRow("backspace the 4") << "1.234.567" << 5 << int(Qt::Key_Backspace) << "123.567";
        QTest::newRow("delete the 4") << "1.234.567" << 4 << int(Qt::Key_Delete) << "123.567";
        // Backspace removes only the point at index 1, which leaves "1234"; regrouping puts the
        // point back, so a point cannot be deleted on its own.
        QTest::newRow("backspace a point") << "1.234" << 2 << int(Qt::Key_Backspace) << "1.234";
        QTest::newRow("digit at the front") << "1.234" << 0 << int(Qt::Key_9) << "91.234";
        // A comma after "1.2" makes "12" the integer part; of the digits that follow it, only two
        // are kept.
        QTest::newRow("comma inside") << "1.234.567" << 3 << int(Qt::Key_Comma) << "12,34";
        // With the comma gone, "1250" is regrouped to "1.250".
        QTest::newRow("backspace the comma") << "12,50" << 3 << int(Qt::Key_Backspace) << "1.250";
    }

    void editingInside()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(QString, result);

        auto box = makeAmountBox();
        // Writing a text also formats it; the starting texts are already in shape, so they come
        // back unchanged.
        box->setText(start);
        QCOMPARE(box->text(), start);
        box->setCursorPosition(caret);
        // The key is stored as an int column and cast back to Qt::Key here.
        QTest::keyClick(box.get(), Qt::Key(key));
        QCOMPARE(box->text(), result);
        QCOMPARE(box->cursorPosition(), int(result.size()));
    }

    void commaOverSelectedCommaCancelled()
    {
        auto box = makeAmountBox();
        QTest::keyClicks(box.get(), "1,23");
        QCOMPARE(box->text(), QStringLiteral("1,23"));
        box->selectAll();
        // With all text selected, the comma would replace "1,23" with ","; the expected text shows
        // that the key is refused instead.
        QTest::keyClick(box.get(), ',');
        QCOMPARE(box->text(), QStringLiteral("1,23"));
        // Selects the one character at index 1.
        box->setSelection(1, 1);  // the comma alone
        QTest::keyClick(box.get(), ',');
        QCOMPARE(box->text(), QStringLiteral("1,23"));
        // A digit still replaces the selection.
        box->selectAll();
        QTest::keyClick(box.get(), '5');
        QCOMPARE(box->text(), QStringLiteral("5"));
    }

    // Enter types nothing, yet it must still click the window's default button.
    void enterClicksDefaultButton()
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        // The box sits in a real dialog, because only a dialog's default button answers Return.
        auto *box = new FocusLineEdit(&dialog);
        TypingLimit::install(box, 15);
        AmountBox::attach(box);
        auto *button = new QPushButton(QStringLiteral("Ekle"), &dialog);
        // As the default button, it is clicked by Return or Enter pressed anywhere in the dialog
        // that does not consume the key.
        button->setDefault(true);
        layout->addWidget(box);
        layout->addWidget(button);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy clicked(button, &QPushButton::clicked);

        QTest::keyClicks(box, "12,");
        // Return neither types nor completes: the text stays "12," while the button is clicked
        // once.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(box->text(), QStringLiteral("12,"));
        // The keypad Enter carries KeypadModifier and must reach the button the same way.
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(box->text(), QStringLiteral("12,"));
    }

    void limitOfFifteen_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");

        QTest::newRow("thirteenth digit at the end") << "" << 0 << "1234567890123" << "123.456.789.012";
        QTest::newRow("decimal after a full integer part") << "" << 0 << "99999999999,5" << "99.999.999.999,";
        // The raw text would fit, the grouped one not: the key is refused rather than a
        // decimal cut off the end.
        QTest::newRow("digit inside that adds a point") << "999.999.999,99" << 0 << "9" << "999.999.999,99";
    }

    void limitOfFifteen()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, result);

        auto box = makeAmountBox();
        box->setText(start);
        box->setCursorPosition(caret);
        QTest::keyClicks(box.get(), keys);
        QCOMPARE(box->text(), result);
        // Checked on every row, whatever the expected text.
        QVERIFY(box->text().size() <= 15);
    }

    // Texts that reach the box other than by typing: pasted, loaded or written by the program.
    void writtenTexts_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("completed");

        // Letters and blanks are dropped, and the remaining digits 1234 are grouped.
        QTest::newRow("letters and blanks") << "12a 3 b4" << "1.234" << "1.234,00";
        QTest::newRow("two commas") << "1,2,3" << "1,23" << "1,23";
        // Pasted points are ignored and regrouping is done afresh; "456" after the comma is cut to
        // two decimals.
        QTest::newRow("pasted grouped text") << "1.2.3,456" << "123,45" << "123,45";
        QTest::newRow("a digit deleted") << "1.23.567" << "123.567" << "123.567,00";
        QTest::newRow("blanks only") << "   " << "" << "0,00";
        QTest::newRow("letters only") << "abc" << "" << "0,00";
        QTest::newRow("commas first") << ",,5" << ",5" << "0,50";
        // Only the ASCII digits 0 to 9 are kept, so the non-ASCII digit is dropped and "13"
        // remains.
        QTest::newRow("foreign digits") << QString::fromUtf8("1٢3") << "13" << "13,00";
        // The minus sign is dropped: the box holds no negative amounts.
        QTest::newRow("minus sign") << "-2.000,50" << "2.000,50" << "2.000,50";
        // A loaded text keeps its single decimal until completion pads it to "2.000,50".
        QTest::newRow("loaded for editing") << "2000,5" << "2.000,5" << "2.000,50";
        QTest::newRow("emptied") << "" << "" << "0,00";
    }

    void writtenTexts()
    {
        QFETCH(QString, written);
        QFETCH(QString, shown);
        QFETCH(QString, completed);

        auto box = makeAmountBox();
        box->setText(QStringLiteral("7"));  // so that an empty write is a change too
        box->setText(written);
        QCOMPARE(box->text(), shown);
        QCOMPARE(box->cursorPosition(), int(shown.size()));
        loseFocus(box.get());
        QCOMPARE(box->text(), completed);
        // A second focus loss must leave a completed text as it is.
        loseFocus(box.get());
        QCOMPARE(box->text(), completed);
        // A completed text is unchanged by both completing and formatting.
        QCOMPARE(CompletedAmountText(completed), completed);
        QCOMPARE(FormattedAmountText(completed), completed);
    }

    void completion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("completed");

        QTest::newRow("empty") << "" << "0,00";
        QTest::newRow("commas only") << ",," << "0,00";
        // Completion cuts off at the second comma and pads what is left, so "1,2" gives "1,20". A
        // write, by contrast, keeps the "3" (see writtenTexts).
        QTest::newRow("three commas") << "1,2,3" << "1,20";
        QTest::newRow("long decimals") << "1234,5678" << "1.234,56";
        QTest::newRow("ungrouped") << "1234567" << "1.234.567,00";
        // A comma with nothing after it is padded to two zeros, and the leading zeros are grouped,
        // not removed.
        QTest::newRow("comma and nothing") << "0012," << "0.012,00";
    }

    void completion()
    {
        QFETCH(QString, text);
        QFETCH(QString, completed);
        QCOMPARE(CompletedAmountText(text), completed);
        // Completing a second time changes nothing.
        QCOMPARE(CompletedAmountText(completed), completed);
    }

    // A context menu or another window taking the focus leaves the partial text alone.
    void focusLossThatCompletes_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("result");

        QTest::newRow("tab") << int(Qt::TabFocusReason) << "12,00";
        QTest::newRow("mouse") << int(Qt::MouseFocusReason) << "12,00";
        QTest::newRow("other") << int(Qt::OtherFocusReason) << "12,00";
        // A popup or a window change leaves "12," partial, so the user comes back to the text as
        // they left it.
        QTest::newRow("context menu") << int(Qt::PopupFocusReason) << "12,";
        QTest::newRow("window deactivated") << int(Qt::ActiveWindowFocusReason) << "12,";
    }

    void focusLossThatCompletes()
    {
        QFETCH(int, reason);
        QFETCH(QString, result);

        auto box = makeAmountBox();
        QTest::keyClicks(box.get(), "12,");
        loseFocus(box.get(), Qt::FocusReason(reason));
        QCOMPARE(box->text(), result);
    }

    // Every write raises the change again; the busy flag keeps that to one write per format,
    // and the text is written and the caret put at the end even when already in shape.
    void formatWritesOncePerCall_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");

        QTest::newRow("changes") << "1234,567" << "1.234,56";
        QTest::newRow("already in shape") << "1.234" << "1.234";
    }

    void formatWritesOncePerCall()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);

        // The formatter works through the TextCaretBox interface, so RecordingBox lets the test
        // count writes and see the caret without a widget.
        RecordingBox box;
        box.value = text;
        FormatTLInput(box);
        QCOMPARE(box.value, result);
        QCOMPARE(box.writes, 1);
        QCOMPARE(box.caret, int(result.size()));
        // The busy flag must be cleared once the call returns.
        QVERIFY(!FormatBusy);

        box.writes = 0;
        box.caret = -1;
        // Completion writes the completed text once; that write raises FormatTLInput, which writes
        // once more.
        CompleteTLInput(box);
        QCOMPARE(box.value, CompletedAmountText(result));
        QCOMPARE(box.writes, 2);  // the completion's write and the format it raised
        QCOMPARE(box.caret, int(box.value.size()));
    }

    // Only the sign of ParseAmount is used: positive exactly when the amount holds a digit
    // other than 0, whether the locale reads "." as the decimal point or the group separator.
    void parseAmountSign_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("positive");

        // Each text is paired with whether it holds a nonzero digit; "-5" is still expected not
        // positive.
        const QList<std::pair<QString, bool>> texts = {
            {"2.000,50", true}, {"1.000.000,00", true}, {"0,70", true}, {"0,01", true},
            {"0.012,00", true}, {"1,23", true}, {"12,", true}, {",7", true}, {"2.000,5", true},
            {"123.456.789.012", true}, {"0,00", false}, {"0.000,00", false}, {",", false},
            {"", false}, {"   ", false}, {"abc", false}, {"-5", false}};
        for (const QString &locale : amountLocales())
            for (const auto &[text, positive] : texts)
                QTest::addRow("%s %s", qPrintable(locale), qPrintable(text)) << locale << text << positive;
    }

    void parseAmountSign()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, positive);

        // The current default locale is copied and restored before QCOMPARE, because a failed
        // comparison returns at once and would otherwise leave the locale set for later rows.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const double value = ParseAmount(text);
        QLocale::setDefault(before);
        QCOMPARE(value > 0, positive);
        // NaN compared with 0 is false, which would pass any row that expects false, so NaN is
        // ruled out on its own.
        QVERIFY(!std::isnan(value));
    }

    // The amount reads as the box wrote it, whatever the system's separators are (a blank,
    // a no-break blank or "," grouping; "," or "." as the decimal point).
    void parseAmountValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");

        // "1 234,5" reads as 0 even where the locale groups with a blank; only the box's own
        // separators count. Number words and an exponent read as 0 too.
        const QList<std::pair<QString, double>> texts = {
            {"2.000,50", 2000.5}, {"0.012,00", 12.0}, {"  12,5 ", 12.5}, {",7", 0.7}, {"12,", 12.0},
            {"1.234.567.890.123,45", 1234567890123.45}, {"", 0.0}, {"12a", 0.0}, {"1 234,5", 0.0},
            {"inf", 0.0}, {"nan", 0.0}, {"1e5", 0.0}};
        for (const QString &locale : amountLocales())
            for (const auto &[text, value] : texts)
                QTest::addRow("%s '%s'", qPrintable(locale), qPrintable(text)) << locale << text << value;
    }

    void parseAmountValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, value);

        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const double read = ParseAmount(text);
        QLocale::setDefault(before);
        // QCOMPARE on doubles is a fuzzy comparison, so a large value such as 1234567890123.45
        // need not match bit for bit.
        QCOMPARE(read, value);
    }

    void accessNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessNumber");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("tenThousandths");

        // Points are removed and the comma becomes ".", with no padding added: "2.000,50" becomes
        // "2000.50", and 2000.50 × 10000 = 20005000.
        QTest::newRow("complete") << "2.000,50" << "2000.50" << true << qint64(20005000);
        QTest::newRow("below one") << "0,70" << "0.70" << true << qint64(7000);
        QTest::newRow("leading zeros are twelve") << "0.012,00" << "0012.00" << true << qint64(120000);
        // A partial text still converts and reads: "1234." gives 1234 × 10000 = 12340000.
        QTest::newRow("partial comma last") << "1.234," << "1234." << true << qint64(12340000);
        QTest::newRow("partial comma first") << ",7" << ".7" << true << qint64(7000);
        QTest::newRow("edit mode short decimals") << "2.000,5" << "2000.5" << true << qint64(20005000);
        // 99999999999.99 has no exact double; the amount must not pass through one.
        QTest::newRow("largest with decimals") << "99.999.999.999,99" << "99999999999.99" << true << qint64(999999999999900);
        // 999999999999 × 10000 = 9999999999990000, which fits in a qint64.
        QTest::newRow("largest typed") << "999.999.999.999,00" << "999999999999.00" << true << qint64(9999999999990000);
        // A "." alone or an empty string has no digit, so it is not readable.
        QTest::newRow("comma alone") << "," << "." << false << qint64(0);
        QTest::newRow("empty") << "" << "" << false << qint64(0);
    }

    void accessNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, accessNumber);
        QFETCH(bool, readable);
        QFETCH(qint64, tenThousandths);

        QCOMPARE(ConvertToAccessNumber(text), accessNumber);
        const auto amount = AccessNumberToCurrency(accessNumber);
        QCOMPARE(amount.has_value(), readable);
        // The count is only compared when a value was read.
        if (readable)
            QCOMPARE(amount->tenThousandths, tenThousandths);
    }

    // A stored amount goes into the box as plain text; saving without entering the box
    // stores the same amount again.
    void editText_data()
    {
        QTest::addColumn<qint64>("tenThousandths");
        QTest::addColumn<QString>("editText");
        QTest::addColumn<QString>("shown");

        // 20005000 / 10000 = 2000.5; the edit text drops the trailing decimal zero and is not
        // grouped.
        QTest::newRow("short decimals") << qint64(20005000) << "2000,5" << "2.000,5";
        QTest::newRow("whole") << qint64(20000000) << "2000" << "2.000";
        QTest::newRow("two decimals") << qint64(12345600) << "1234,56" << "1.234,56";
        // 700 / 10000 = 0.07, so the integer part is written as "0".
        QTest::newRow("below one") << qint64(700) << "0,07" << "0,07";
        QTest::newRow("zero") << qint64(0) << "0" << "0";
        QTest::newRow("large") << qint64(9999999999990000) << "999999999999" << "999.999.999.999";
    }

    void editText()
    {
        QFETCH(qint64, tenThousandths);
        QFETCH(QString, editText);
        QFETCH(QString, shown);

        // The stored amount is built straight from its count of ten-thousandths.
        const Currency stored{tenThousandths};
        QCOMPARE(AmountEditText(stored), editText);

        auto box = makeAmountBox();
        box->setText(AmountEditText(stored));
        QCOMPARE(box->text(), shown);
        // The stored amount goes through the same path as a save without any typing.
        const auto saved = AccessNumberToCurrency(ConvertToAccessNumber(box->text()));
        QVERIFY(saved.has_value());
        QVERIFY(*saved == stored);
    }
};

QTEST_MAIN(TestAmountText)
#include "tst_amounttext.moc"

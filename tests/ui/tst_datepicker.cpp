// The date boxes of every window that has them: the calendar that their drop-down arrow opens
// names months and weekdays in Turkish and starts its weeks on Monday under any regional
// settings, and the box shows dd.MM.yyyy.
#include "TestSupport.h"
#include "register/AnaFormfrm.h"
#include "register/CekEklefrm.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
#include "reports/KasaRaporFrm.h"
#include "reports/KullaniciRaporFrm.h"
#include "reports/VadeRaporFrm.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

namespace {

// Builds the window that a data row names and hands ownership to the caller. The map's at() throws
// std::out_of_range for a name that is not listed, so a misspelt row stops the test instead of
// testing nothing.
std::unique_ptr<QWidget> makeWindow(const QString &name)
{
    // The map is rebuilt on each call, but each entry is a lambda, so only the window that was
    // asked for is ever constructed.
    const std::map<QString, std::function<QWidget *()>> windows = {
        {QStringLiteral("AnaFormfrm"), [] { return new AnaFormfrm; }},
        {QStringLiteral("CekEklefrm"), [] { return new CekEklefrm; }},
        {QStringLiteral("VadeRaporFrm"), [] { return new VadeRaporFrm; }},
        {QStringLiteral("FirmaRaporFrm"), [] { return new FirmaRaporFrm; }},
        {QStringLiteral("CiroEdenRaporFrm"), [] { return new CiroEdenRaporFrm; }},
        {QStringLiteral("KasaRaporFrm"), [] { return new KasaRaporFrm; }},
        {QStringLiteral("KullaniciRaporFrm"), [] { return new KullaniciRaporFrm; }},
    };
    return std::unique_ptr<QWidget>(windows.at(name)());
}

// The weekday names along the top of the calendar's month view, left to right.
QStringList weekdayHeader(const QCalendarWidget *calendar)
{
    // Finds the month grid by the object name Qt gives it inside QCalendarWidget. If there is
    // none, a single marker entry is returned, so the weekday comparison fails and shows that
    // entry instead of dereferencing null.
    const auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (!view)
        return {QStringLiteral("(no month view)")};
    const QAbstractItemModel *model = view->model();
    QStringList names;
    // Row 0 of the grid's model holds the weekday header. Cells with no text are skipped, so only
    // named columns are compared, in their left-to-right order.
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString text = model->data(model->index(0, column)).toString();
        if (!text.isEmpty())
            names << text;
    }
    return names;
}

} // namespace

// Each test row builds one real window and opens the calendar of every date box in it. It needs a
// database for those windows and a default locale that is put back between rows.
class TestDatePicker : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private slots:
    void initTestCase() { initTestEnvironment(); }
    // A new TestDatabase is made before every test function and dropped in cleanup, so no window
    // sees another row's data.
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup()
    {
        db.reset();
        // Puts the default back to Turkish, so the en_US or de_DE that the last row set does not
        // carry into the next row.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    void calendarIsTurkish_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QLocale>("settings");
        const QLocale us(QLocale::English, QLocale::UnitedStates), german(QLocale::German, QLocale::Germany);
        // There are seven windows, each with two foreign settings, which gives 14 rows.
        for (const char *window : {"AnaFormfrm", "CekEklefrm", "VadeRaporFrm", "FirmaRaporFrm", "CiroEdenRaporFrm",
                                   "KasaRaporFrm", "KullaniciRaporFrm"}) {
            QTest::addRow("%s, en_US", window) << window << us;
            QTest::addRow("%s, de_DE", window) << window << german;
        }
    }
    void calendarIsTurkish()
    {
        QFETCH(QString, window);
        QFETCH(QLocale, settings);
        // The default locale is set before the window is built, so its date boxes are created
        // under the foreign settings.
        QLocale::setDefault(settings);
        const std::unique_ptr<QWidget> w = makeWindow(window);
        w->show();
        // The window must be exposed before a synthetic mouse click can reach its widgets.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        const QList<QDateEdit *> pickers = w->findChildren<QDateEdit *>();
        // Every window in the list must have at least one date box. An empty list would pass the
        // loop without checking anything.
        QVERIFY(!pickers.isEmpty());
        for (QDateEdit *picker : pickers) {
            // The date 14 December 2025 fixes what is expected: the box text 14.12.2025 and the
            // month name Aralık.
            picker->setDate(QDate(2025, 12, 14));
            QCOMPARE(picker->findChild<QLineEdit *>()->text(), QStringLiteral("14.12.2025"));

            // The drop-down arrow at the box's right end opens the calendar.
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 4, picker->height() / 2));
            // The calendar appears as the application's active popup. On failure, the box's object
            // name tells which picker opened nothing.
            QWidget *popup = QApplication::activePopupWidget();
            QVERIFY2(popup, qPrintable(picker->objectName()));
            const auto *calendar = popup->findChild<QCalendarWidget *>();
            QVERIFY(calendar);
            // The month button is looked up by Qt's internal object name. Its menu lists the
            // months, January first.
            const auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
            QVERIFY(month);
            const QString shownMonth = month->text();
            const QStringList shownWeekdays = weekdayHeader(calendar);
            const QString firstMonthInMenu = month->menu() && !month->menu()->actions().isEmpty()
                ? month->menu()->actions().first()->text()
                : QString();
            // The popup is closed before the comparisons. A failing QCOMPARE returns from the
            // test, and it must not leave a popup open over the next picker.
            popup->close();

            QCOMPARE(shownMonth, QStringLiteral("Aralık"));
            QCOMPARE(firstMonthInMenu, QStringLiteral("Ocak"));
            // Monday-first order under every setting: the first header is Pzt, the last is Paz.
            QCOMPARE(shownWeekdays, (QStringList{"Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"}));
        }
    }
};

// QTEST_MAIN creates the application object that the windows need and runs every slot.
QTEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"

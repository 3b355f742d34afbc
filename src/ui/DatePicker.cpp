#include "ui/DatePicker.h"

#include <QCalendarWidget>
#include <QChildEvent>
#include <QDateEdit>
#include <QLocale>

namespace {

// The calendar is made when it first opens (making one takes several milliseconds, which every
// window would pay at its start), so it is set up then: just before its pop-up first shows.
// It takes the box's language by itself, but its first weekday comes from the default locale.
class TurkishCalendar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (auto *calendar = child->findChild<QCalendarWidget *>()) {
                calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
                calendar->setFirstDayOfWeek(Qt::Monday);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QDateEdit *NewDatePicker(QWidget *parent, const QString &name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->installEventFilter(new TurkishCalendar(picker));
    return picker;
}

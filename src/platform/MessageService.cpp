/*
 * Routes the Msg helpers' boxes through one replaceable MessageService: instance gives the
 * installed service or, by default, a QMessageBox-based one. Each helper goes through a local show
 * that first records which user action is showing the box. UserActions watches presses
 * application-wide and starts a new action only on a press while no box is open. listFailure
 * therefore shows its box only when the current action has shown none yet.
 */
#include "platform/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Default service, used while none is installed; exec blocks until the box closes.
class BoxMessageService : public MessageService {
public:
    MsgAnswer show(QWidget *parent, const QString &text, MsgIcon icon, MsgButtons buttons,
                   const QString &title) override
    {
        QMessageBox box(parent);
        // Boxes carry no title of their own; the application's name stands in.
        box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
        }
        if (buttons == MsgButtons::YesNo) {
            QPushButton *yes = box.addButton(QStringLiteral("&Evet"), QMessageBox::YesRole);
            QPushButton *no = box.addButton(QStringLiteral("&Hayır"), QMessageBox::NoRole);
            // Yes answers Enter and No answers Escape; any close that is not a click on Yes,
            // closing the window included, answers No.
            box.setDefaultButton(yes);
            box.setEscapeButton(no);
            box.exec();
            return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
        }
        // Every other button set gets a single accept button and answers Ok.
        box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
        box.exec();
        return MsgAnswer::Ok;
    }
};

BoxMessageService g_boxes;
// Null means no service is installed; install(nullptr) goes back to the boxes.
MessageService *g_current = nullptr;

// The user's actions, told apart by their presses: one made while a box is open answers it and
// belongs to the action that showed the box.
class UserActions : public QObject {
public:
    UserActions()
    {
        // The filter goes on only if the application exists when the first box or install makes
        // this object; made earlier, it never counts a press.
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            // Presses while a box is open, such as the one closing it, stay in the action that
            // opened it.
            if (boxesOpen == 0)
                ++current;
            break;
        default:
            break;
        }
        // Events are only watched, never consumed.
        return false;
    }

    quint64 current = 1;
    // Starting below current makes the first action count as one that has shown no box.
    quint64 lastWithABox = 0;
    // A depth, since a box's event loop can let another box open.
    int boxesOpen = 0;
};

// Made with the first box: before it, no action has shown one.
UserActions &userActions()
{
    // Allocated once and never freed, so the filter stays for the program's life.
    static UserActions *actions = new UserActions;
    return *actions;
}

MsgAnswer show(QWidget *parent, const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title = {})
{
    UserActions &actions = userActions();
    // Marked before the box opens, so the same action's later calls see it even while the box is
    // still showing.
    actions.lastWithABox = actions.current;
    ++actions.boxesOpen;
    const MsgAnswer answer = MessageService::instance().show(parent, text, icon, buttons, title);
    --actions.boxesOpen;
    return answer;
}

} // namespace

MessageService &MessageService::instance()
{
    return g_current ? *g_current : g_boxes;
}

void MessageService::install(MessageService *service)
{
    g_current = service;
    // A service put in place has shown no box yet.
    ++userActions().current;
}

namespace Msg {
void information(QWidget *parent, const QString &text)
{
    show(parent, text, MsgIcon::Information, MsgButtons::Ok);
}
void exclamation(QWidget *parent, const QString &text)
{
    show(parent, text, MsgIcon::Exclamation, MsgButtons::Ok);
}
void critical(QWidget *parent, const QString &text)
{
    show(parent, text, MsgIcon::Critical, MsgButtons::Ok);
}
bool question(QWidget *parent, const QString &text, const QString &title)
{
    return show(parent, text, MsgIcon::Question, MsgButtons::YesNo, title) == MsgAnswer::Yes;
}
void listFailure(QWidget *parent, const QString &reason)
{
    const UserActions &actions = userActions();
    // Only the first failure of an action shows, and only if no other box came in it; critical
    // then marks the action too.
    if (actions.lastWithABox != actions.current)
        critical(parent, QStringLiteral("Listeleme hatası: ") + reason);
}
} // namespace Msg

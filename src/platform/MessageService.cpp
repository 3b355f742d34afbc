#include "platform/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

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
            box.setDefaultButton(yes);
            box.setEscapeButton(no);
            box.exec();
            return box.clickedButton() == yes ? MsgAnswer::Yes : MsgAnswer::No;
        }
        box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
        box.exec();
        return MsgAnswer::Ok;
    }
};

BoxMessageService g_boxes;
MessageService *g_current = nullptr;

} // namespace

MessageService &MessageService::instance()
{
    return g_current ? *g_current : g_boxes;
}

void MessageService::install(MessageService *service)
{
    g_current = service;
}

namespace Msg {
void information(QWidget *parent, const QString &text)
{
    MessageService::instance().show(parent, text, MsgIcon::Information, MsgButtons::Ok, {});
}
void exclamation(QWidget *parent, const QString &text)
{
    MessageService::instance().show(parent, text, MsgIcon::Exclamation, MsgButtons::Ok, {});
}
void critical(QWidget *parent, const QString &text)
{
    MessageService::instance().show(parent, text, MsgIcon::Critical, MsgButtons::Ok, {});
}
bool question(QWidget *parent, const QString &text, const QString &title)
{
    return MessageService::instance().show(parent, text, MsgIcon::Question, MsgButtons::YesNo, title)
        == MsgAnswer::Yes;
}
} // namespace Msg

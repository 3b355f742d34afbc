#pragma once
// Every message box of the program goes through here, so tests can record and
// answer them instead of waiting on a real modal box.

#include <QString>

class QWidget;

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(QWidget *parent, const QString &text, MsgIcon icon, MsgButtons buttons,
                           const QString &title) = 0;

    // The installed service; the real QMessageBox one unless a test installed another.
    static MessageService &instance();
    // Takes no ownership; nullptr restores the real one. It starts a new user action (see
    // Msg::listFailure): no box has been shown through the new service yet.
    static void install(MessageService *service);
};

namespace Msg {
void information(QWidget *parent, const QString &text);
void exclamation(QWidget *parent, const QString &text);
void critical(QWidget *parent, const QString &text);
// Yes/No question; true on Yes.
bool question(QWidget *parent, const QString &text, const QString &title = QString());
// "Listeleme hatası: " and the reason, as a critical box: only where no box has been shown yet in
// the user's present action (a press of a key or a mouse button, but one that answers a box,
// starts a new one). A damaged register fails every list a click fills (the entry window's four
// lists, the main list after it): one box tells it.
void listFailure(QWidget *parent, const QString &reason);
} // namespace Msg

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
    // Takes no ownership; nullptr restores the real one.
    static void install(MessageService *service);
};

namespace Msg {
void information(QWidget *parent, const QString &text);
void exclamation(QWidget *parent, const QString &text);
void critical(QWidget *parent, const QString &text);
// Yes/No question; true on Yes.
bool question(QWidget *parent, const QString &text, const QString &title = QString());
} // namespace Msg

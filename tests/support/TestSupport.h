#pragma once
// What the tests share: a recording message-box fake, a modal runner that lets a test
// drive the window it opened, a fixed clock and fixture databases in temporary folders.

#include "platform/Database.h"
#include "platform/MessageService.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

struct RecordedBox {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
};

class FakeMessages : public MessageService {
public:
    FakeMessages() { install(this); }
    ~FakeMessages() override { install(nullptr); }

    MsgAnswer show(QWidget *, const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override;

    // Answers for the next Yes/No questions, in order; Yes when the script is empty.
    QList<MsgAnswer> answers;
    QList<RecordedBox> boxes;

    QString lastText() const { return boxes.isEmpty() ? QString() : boxes.last().text; }
    MsgIcon lastIcon() const { return boxes.isEmpty() ? MsgIcon::None : boxes.last().icon; }
    void clear() { boxes.clear(); }
};

// A program folder in a temporary directory with a fresh database file holding the
// seven tables and an "admin" account (password "admin1"), opened as Module1::DbConnection.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    QString folder() const { return m_dir.path(); }
    Connection &db();
    // Adds a user with the given password and role.
    void addUser(const QString &name, const QString &password, const QString &role);
    long long addFirm(const QString &name);
    long long addBank(const QString &name);
    long long addEndorser(const QString &name);
    void addProvince(const QString &name);
    struct Cheque {
        QString type = QStringLiteral("Alınan Çek");
        QString status = QStringLiteral("Beklemede");
        QDate issued = QDate(2025, 3, 5);
        QString number = QStringLiteral("A-100");
        QString amount = QStringLiteral("100.00");  // plain, '.' decimal
        DbValue firm, bank, endorser;
        QString province = QStringLiteral("Ankara");
        QString branch = QStringLiteral("Kızılay");
        QString iban = QStringLiteral("TR12");
        QDate due = QDate(2025, 4, 5);
        DbValue note;
        DbValue user = DbValue::text(QStringLiteral("admin"));
    };
    long long addCheque(const Cheque &c);

private:
    QTemporaryDir m_dir;
};

// Sets the Turkish locale, the environment for new files, and a fixed clock; call from initTestCase.
void initTestEnvironment();

// Runs fn on the next modal dialog instead of exec(); fn returns the dialog's result.
void onNextModal(std::function<int(QDialog *)> fn);
void resetModal();
// Runs `opener`, which opens one modal dialog: the dialog is shown and `drive` runs on it
// in place of exec(). Whether the dialog was still open when `drive` returned.
bool driveModal(const std::function<void()> &opener, const std::function<void(QDialog *)> &drive);

class QLabel;
class QWidget;
// Why a label does not show its whole text: empty when its text, at the label's font, fits its
// contents rectangle in width and height; else the sizes that do not fit.
QString labelCutsText(const QLabel *label);
// Shows `from`'s window, makes it the active window and gives `from` the focus, then presses
// `key` (with `modifiers`) on the focused widget. Returns the widget that has the focus then,
// or null when the window could not be made active.
QWidget *focusAfterKey(QWidget *from, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Whether `widget` is the control named `name` or lies inside it (a date box focuses its line edit).
bool isOrIsInside(const QWidget *widget, const QString &name);

class AnaFormfrm;
// Runs the main window's load step, logging in through the real login window.
// An empty password closes the login window without a user.
bool loadMainWindow(AnaFormfrm &window, const QString &user, const QString &password);

// Small file helpers for the file-format tests.
bool writeFile(const QString &path, const QByteArray &data);
QByteArray readFile(const QString &path);
// Whether this process can still create files in a folder it made read-only (root can).
bool canWriteInto(const QString &folder);

#include <QApplication>
#include <QTest>

// The main of a test file whose tests start the test program itself as a second process:
// started as `program <mode> <argument>`, it runs child(argument) and ends; otherwise the tests.
template <typename Test>
int testMainWithChild(int argc, char *argv[], const char *mode, int (*child)(const QString &argument))
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], mode) == 0)
        return child(QString::fromLocal8Bit(argv[2]));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

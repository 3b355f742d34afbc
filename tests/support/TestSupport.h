#pragma once
// What the tests share: a recording message-box fake, a modal runner that lets a test
// drive the window it opened, a fixed clock and fixture databases in temporary folders.

#include "platform/Database.h"
#include "platform/MessageService.h"

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sys/types.h>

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
    // Closes the program's connection and overwrites bytes of the first page of `table` in the
    // file: the register opens, and a read of that table meets the damage.
    bool damageTable(const QString &table);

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
class QProcess;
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

// Overwrites bytes of one page of an encrypted file at `offset` into it: it no longer reads as it
// was written.
bool damagePage(const QString &path, qint64 page, qint64 pageSize, qint64 offset);
// Gives the register's name at `path` to a new file of `bytes`, by a rename, as a sync tool does.
bool putUnderName(const QString &path, const QByteArray &bytes);
// Another version of the register at `path` (the bytes of a copy whose second cheque another
// computer changed to "ÖTEKİ"); the register itself is left as it is.
QByteArray otherVersion(const QString &path);

// Small file helpers for the file-format tests.
bool writeFile(const QString &path, const QByteArray &data);
QByteArray readFile(const QString &path);
// Sets the file's modification time `seconds` back from now, as if nothing had written it since.
bool lastWrittenAgo(const QString &path, int seconds);
// Whether this process can still create files in a folder it made read-only (root can).
bool canWriteInto(const QString &folder);
// While it lives the process's runtime folder (XDG_RUNTIME_DIR) is `folder`, or there is none
// where it is empty (as under cron; su keeps the first user's).
class RuntimeFolder {
public:
    explicit RuntimeFolder(const QString &folder);
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    QByteArray m_before;
    bool m_set = false;
};

// The name of the lock file that stands in for `folder` where placings into it cannot lock the
// folder itself (its device and inode in it).
QString standInLockName(const QString &folder);

// What a test puts under a file's name where a file is looked for: a folder, a FIFO (a read of
// it waits for a writer), a link to /dev/zero (a read of it never ends), a socket, or a sparse
// file of 6 GB (a read of it fills the memory). Whether it was made.
enum class NotAFile { Folder, Fifo, LinkToZero, Socket, SparseFile };
bool makeNotAFile(const QString &path, NotAFile what);

// While it lives, the calling thread is held to file permissions as an ordinary user is, root
// included (whose capabilities otherwise let it write into read-only folders).
class PermissionsHeld {
public:
    PermissionsHeld();
    ~PermissionsHeld();
    PermissionsHeld(const PermissionsHeld &) = delete;
    PermissionsHeld &operator=(const PermissionsHeld &) = delete;

private:
    quint32 m_effective[2] = {};
    bool m_dropped = false;
};

// No file of this process may grow past `bytes` while it lives: a write beyond fails with
// EFBIG ("File too large"), on any file system, for any user.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const { return m_set; }

private:
    quint64 m_before[2] = {};
    bool m_set = false;
};

// Holds a file as its maker holds it while it makes it (an exclusive flock), as another
// running instance would; held() is false when somebody else holds it already.
class MakerLock {
public:
    explicit MakerLock(const QString &path);
    ~MakerLock();
    MakerLock(const MakerLock &) = delete;
    MakerLock &operator=(const MakerLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Another process that holds `path`'s lock (a flock, exclusive as a save takes it or shared as
// a read does, through flock(1)) until this goes, as a stopped instance or a hung share would;
// holds() once it has it.
class LockHolder {
public:
    enum class Kind { Exclusive, Shared };
    explicit LockHolder(const QString &path, Kind kind = Kind::Exclusive);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;
    bool holds() const { return m_holds; }

private:
    std::unique_ptr<QProcess> m_process;
    bool m_holds = false;
};

// A file system of `kilobytes` mounted at a folder of its own while it lives, in a mount
// namespace of this process where it can make one. Only root can mount: path() is then
// empty and why() says why.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    QString path() const { return m_mounted ? m_dir.path() : QString(); }
    QString why() const { return m_why; }
    // Fills it up: a file grows until the system refuses. Whether it refused with ENOSPC.
    bool fill();
    // Mounts it again read-only: what is in it stays readable, and every write fails with EROFS.
    bool makeReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

// While it lives the C library words its messages (strerror) as under the C locale, Debian's
// default: in English, whatever locale the test runs under.
class SystemMessagesInC {
public:
    SystemMessagesInC();
    ~SystemMessagesInC();
    SystemMessagesInC(const SystemMessagesInC &) = delete;
    SystemMessagesInC &operator=(const SystemMessagesInC &) = delete;

private:
    QByteArray m_before;
};

// Counts the events of one type that reach `watched`, while `counting` (when given) says so.
class EventCounter : public QObject {
public:
    EventCounter(QObject *watched, QEvent::Type type, std::function<bool()> counting = {});
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEvent::Type m_type;
    std::function<bool()> m_counting;
};

// A fake xdg-open, first on PATH while this lives: a shell script running `body`, which gets the
// file or address as "$1" and may keep files beside itself under "$0".<suffix>. The desktop seam
// must be cleared (Desktop::setOpener(nullptr)) for the program's own opener code to run it.
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(const QByteArray &body);
    ~FakeXdgOpen();
    bool isValid() const { return m_valid; }
    // The file "$0<suffix>" of the script.
    QString file(const QString &suffix) const { return m_script + suffix; }
    // The process of each run of the script so far, in the order they started.
    QList<pid_t> runs() const;
    // Ends the runs still running and waits (running the event loop) until each is gone,
    // reaped by its parent; whether all are.
    bool endRuns() const;

private:
    QTemporaryDir m_bin;
    QString m_script;
    QByteArray m_path;
    bool m_valid = false;
};

// The state letter of a process ('R', 'S', 'Z', ...), 0 when there is none.
char processState(pid_t pid);
// Whether the process runs: it exists and has not ended.
inline bool processRuns(pid_t pid)
{
    const char state = processState(pid);
    return state != 0 && state != 'Z';
}

#include <QApplication>
#include <QTest>

// The main of a test file whose tests start the test program itself as a second process:
// started as `program <mode> <argument>`, it runs that mode's child(argument) and ends;
// otherwise the tests.
struct ChildMode {
    const char *mode;
    int (*child)(const QString &argument);
};
template <typename Test>
int testMainWithChildren(int argc, char *argv[], std::initializer_list<ChildMode> modes)
{
    QApplication app(argc, argv);
    for (const ChildMode &m : modes)
        if (argc == 3 && qstrcmp(argv[1], m.mode) == 0)
            return m.child(QString::fromLocal8Bit(argv[2]));
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
template <typename Test>
int testMainWithChild(int argc, char *argv[], const char *mode, int (*child)(const QString &argument))
{
    return testMainWithChildren<Test>(argc, argv, {{mode, child}});
}

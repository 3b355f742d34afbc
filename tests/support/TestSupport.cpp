/*
 * Shared scaffolding for the tests. FakeMessages records each message box and answers Yes/No
 * questions from a script. A one-shot modal runner passes the next dialog to a test callback
 * instead of exec(). TestDatabase builds a fresh register in a temporary folder and inserts
 * fixture rows through the program's global connection. Scoped helpers change process-wide state
 * while they live and put it back in their destructors: environment variables, thread
 * capabilities, the file-size limit, a private tmpfs mount, the message locale, and flocks held
 * here or by a child process. The remaining functions are file, process and widget probes.
 */
#include "TestSupport.h"

#include "data/Module1.h"
#include "data/PasswordHash.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <linux/capability.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <cstring>

MsgAnswer FakeMessages::show(QWidget *, const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
{
    // Every call is recorded, whatever its buttons, so a test can check the text, icon and title
    // afterwards.
    boxes.append({text, icon, buttons, title});
    // Only Yes/No questions consume the script, one answer each, in order. Once the script runs
    // out they get Yes, and every other button set gets Ok.
    if (buttons == MsgButtons::YesNo)
        return answers.isEmpty() ? MsgAnswer::Yes : answers.takeFirst();
    return MsgAnswer::Ok;
}

void initTestEnvironment()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    qputenv("MALVORAN_ADMIN_PASSWORD", "admin1");
}

namespace {
// The pending callback lives here rather than in the runner lambda, so resetModal can drop it and
// the lambda needs no captures.
std::function<int(QDialog *)> g_next;
}

void onNextModal(std::function<int(QDialog *)> fn)
{
    g_next = std::move(fn);
    // The runner takes the callback and uninstalls itself before calling it. A dialog opened from
    // inside fn therefore takes the ordinary path instead of reaching the same callback again.
    // With no callback left, the dialog is rejected.
    Modal::setRunner([](QDialog *d) {
        auto fn = std::move(g_next);
        g_next = nullptr;
        Modal::setRunner(nullptr);
        if (!fn)
            return int(QDialog::Rejected);
        return fn(d);
    });
}

void resetModal()
{
    g_next = nullptr;
    Modal::setRunner(nullptr);
}

bool driveModal(const std::function<void()> &opener, const std::function<void(QDialog *)> &drive)
{
    bool stillOpen = false;
    // stillOpen and drive are captured by reference. The runner fires inside opener(), so both are
    // read before driveModal returns. If no dialog opens, stillOpen stays false.
    onNextModal([&](QDialog *d) {
        d->show();
        drive(d);
        // Accepting or rejecting hides the dialog, so visibility after drive tells whether drive
        // closed it.
        stillOpen = d->isVisible();
        return d->result();
    });
    opener();
    return stillOpen;
}

TestDatabase::TestDatabase()
{
    // Drops any connection left by an earlier fixture, so OpenConnection opens the file in the new
    // folder.
    Module1::DbConnection.reset();
    Module1::SetProgramFolder(m_dir.path());
    // Supplies the first-run password without a dialog.
    Module1::SetFirstPasswordSource([] { return QStringLiteral("admin1"); });
    // FakeMessages installs itself on construction and uninstalls on destruction, so it covers
    // only OpenConnection's call.
    FakeMessages quiet;  // the creation's success box
    Module1::OpenConnection();
}

TestDatabase::~TestDatabase()
{
    // The body runs before the m_dir member is destroyed, so the connection is closed before the
    // temporary folder is removed.
    Module1::DbConnection.reset();
    Module1::SetProgramFolder(QString());
}

Connection &TestDatabase::db()
{
    return *Module1::DbConnection;
}

void TestDatabase::addUser(const QString &name, const QString &password, const QString &role)
{
    // The password is stored as PasswordHash::hash. A null role string becomes SQL NULL, while an
    // empty one stays empty text.
    db().Execute(QStringLiteral("INSERT INTO Kullanicilar (KullaniciAdi, Sifre, Rol) VALUES (?, ?, ?)"),
                 {DbValue::text(name), DbValue::text(PasswordHash::hash(password)),
                  role.isNull() ? DbValue::null() : DbValue::text(role)});
}

// Reads the rowid of this connection's latest INSERT. Each add* calls it straight after its own
// INSERT, so no other insert can come between them.
static long long lastId(Connection &c)
{
    Recordset rs(QStringLiteral("SELECT last_insert_rowid() AS n"), c);
    return rs.field(0).toLong();
}

long long TestDatabase::addFirm(const QString &name)
{
    db().Execute(QStringLiteral("INSERT INTO Firmalar (Adi) VALUES (?)"), {DbValue::text(name)});
    return lastId(db());
}

long long TestDatabase::addBank(const QString &name)
{
    db().Execute(QStringLiteral("INSERT INTO Bankalar (Adi) VALUES (?)"), {DbValue::text(name)});
    return lastId(db());
}

long long TestDatabase::addEndorser(const QString &name)
{
    db().Execute(QStringLiteral("INSERT INTO CiroEdenler (Adi) VALUES (?)"), {DbValue::text(name)});
    return lastId(db());
}

void TestDatabase::addProvince(const QString &name)
{
    db().Execute(QStringLiteral("INSERT INTO BankaIller (Adi) VALUES (?)"), {DbValue::text(name)});
}

// Root page 0 means no such table. The inner block ends both Recordsets before the connection is
// reset.
bool TestDatabase::damageTable(const QString &table)
{
    qint64 root = 0, pageSize = 0;
    {
        Recordset rs(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), db(), {DbValue::text(table)});
        root = rs.isEOF() ? 0 : rs.field(0).toLong();
        Recordset size(QStringLiteral("PRAGMA page_size"), db());
        pageSize = size.field(0).toLong();
    }
    Module1::DbConnection.reset();
    // Page 1 holds the schema, so only root pages above 1 are damaged. Example: root 3, page size
    // 4096 gives offset 1024, and the write lands at (3-1)*4096+1024 = 9216.
    return root > 1 && damagePage(Module1::DatabasePath(), root, pageSize, pageSize / 4);
}

bool damagePage(const QString &path, qint64 page, qint64 pageSize, qint64 offset)
{
    QFile file(path);
    // Page numbers are 1-based. The file must reach the end of that page, and all 64 bytes must be
    // written for the call to succeed.
    return file.open(QIODevice::ReadWrite) && file.size() >= page * pageSize
        && file.seek((page - 1) * pageSize + offset) && file.write(QByteArray(64, '\x5a')) == 64;
}

bool putUnderName(const QString &path, const QByteArray &bytes)
{
    // The bytes are written under a side name first. rename(2) then replaces whatever is at path
    // in one step, so a reader sees either the old file or the new one whole.
    const QString incoming = path + QStringLiteral(".gelen");
    return writeFile(incoming, bytes)
        && ::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()) == 0;
}

QByteArray otherVersion(const QString &path)
{
    // A failed copy gives an empty array.
    const QString copy = path + QStringLiteral(".surum");
    if (!writeFile(copy, readFile(path)))
        return {};
    {
        // The inner scope ends this second Connection before the copy is read back. The program's
        // own connection is left untouched.
        Connection other;
        other.ConnectionString = Module1::JetConnectionString(copy);
        other.Open();
        other.Execute(QStringLiteral("UPDATE Cekler SET CekNo = 'ÖTEKİ', Tutar = 999, Aciklama = 'öteki bilgisayar' "
                                     "WHERE ID = 2"));
    }
    const QByteArray bytes = readFile(copy);
    QFile::remove(copy);
    return bytes;
}

long long TestDatabase::addCheque(const Cheque &c)
{
    Currency amount;
    // qFatal ends the whole run on a malformed fixture amount instead of inserting a wrong value.
    if (!Currency::parse(c.amount, amount))
        qFatal("bad fixture amount");
    // firm, bank, endorser, note and user are passed through unchanged as DbValue. The other
    // fields are converted from Cheque's plain types.
    db().Execute(QStringLiteral("INSERT INTO Cekler (CekTipi, Durum, IslemTarihi, CekNo, Tutar, FirmaID, BankaID, "
                                "BankaIl, BankaSube, IBAN, CiroEdenID, VadeTarihi, Aciklama, KullaniciAdi) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {DbValue::text(c.type), DbValue::text(c.status), DbValue::date(c.issued), DbValue::text(c.number),
                  DbValue::currency(amount), c.firm, c.bank, DbValue::text(c.province), DbValue::text(c.branch),
                  DbValue::text(c.iban), c.endorser, DbValue::date(c.due), c.note, c.user});
    return lastId(db());
}

#include "register/AnaFormfrm.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

bool loadMainWindow(AnaFormfrm &window, const QString &user, const QString &password)
{
    // The login dialog is driven through its object names. An unknown user makes findText return
    // -1, which leaves no user selected. An empty password rejects without touching the dialog.
    onNextModal([&](QDialog *d) {
        if (password.isEmpty())
            return int(QDialog::Rejected);
        auto *names = d->findChild<QComboBox *>(QStringLiteral("cmbKullanici"));
        names->setCurrentIndex(names->findText(user));
        d->findChild<QLineEdit *>(QStringLiteral("txtSifre"))->setText(password);
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cmdGiris")), Qt::LeftButton);
        // The click runs the dialog's own login handler, and the result it leaves becomes the
        // runner's return value.
        return d->result();
    });
    return window.load();
}

#include <QDir>
#include <QFile>

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // Truncate stops a shorter write from leaving an old tail. Success requires every byte
    // written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool makeNotAFile(const QString &path, NotAFile what)
{
    const QByteArray name = QFile::encodeName(path);
    switch (what) {
    case NotAFile::Folder:
        // mkdir fails when anything already exists at path.
        return QDir().mkdir(path);
    case NotAFile::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case NotAFile::LinkToZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case NotAFile::Socket: {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // sun_path needs a terminating NUL, which the zeroed address supplies. That is why a name
        // exactly the buffer's size is refused.
        if (size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The socket's name stays once it is closed.
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    case NotAFile::SparseFile: {
        QFile file(path);
        // resize extends the length to 6 GiB without writing any bytes.
        return file.open(QIODevice::WriteOnly) && file.resize(6LL * 1024 * 1024 * 1024);
    }
    }
    // Reached only for a value outside the enum.
    return false;
}

// Both the value and whether it was set are kept, because an unset variable and an empty one
// differ.
RuntimeFolder::RuntimeFolder(const QString &folder) : m_before(qgetenv("XDG_RUNTIME_DIR")), m_set(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
{
    if (folder.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

RuntimeFolder::~RuntimeFolder()
{
    if (m_set)
        qputenv("XDG_RUNTIME_DIR", m_before);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

bool lastWrittenAgo(const QString &path, int seconds)
{
    QFile file(path);
    // The file has to open for writing, so it must exist. Example: 3600 puts its modification time
    // one hour before the current UTC time.
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime);
}

QString standInLockName(const QString &folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return {};
    // The device and inode are written in hex. Example: device 0x803 and inode 0x1a2b give a name
    // ending in -803-1a2b.lock. A failed stat gives an empty name.
    return QStringLiteral("malvoran-klasor-%1-%2.lock").arg(quint64(st.st_dev), 0, 16).arg(quint64(st.st_ino), 0, 16);
}

bool canWriteInto(const QString &folder)
{
    // Creates and then removes a file named probe. Only the open has to succeed.
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

namespace {
// The capabilities that let root pass over file permissions.
constexpr int OverridingCapabilities[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// With header version 3 and pid 0, the call covers the calling thread and fills two 32-bit words:
// capabilities 0–31 go in data[0] and 32–63 in data[1].
bool threadCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setThreadCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}
} // namespace

PermissionsHeld::PermissionsHeld()
{
    __user_cap_data_struct data[2] = {};
    if (!threadCapabilities(data))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // Example: CAP_DAC_OVERRIDE is 1, so bit 1 of word 0 is cleared. Only the effective set
    // changes, and the permitted set is kept so the destructor can raise the bits again.
    for (const int cap : OverridingCapabilities)
        data[cap / 32].effective &= ~(1u << (cap % 32));
    m_dropped = setThreadCapabilities(data);
}

PermissionsHeld::~PermissionsHeld()
{
    __user_cap_data_struct data[2] = {};
    // Nothing is restored unless the drop succeeded. The current sets are read again so only the
    // effective words are put back.
    if (!m_dropped || !threadCapabilities(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    setThreadCapabilities(data);
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit before{};
    if (getrlimit(RLIMIT_FSIZE, &before) != 0)
        return;
    m_before[0] = before.rlim_cur;
    m_before[1] = before.rlim_max;
    // SIGXFSZ ends the process by default.
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    rlimit small = before;
    // Only the soft limit shrinks; the hard limit stays. Example: with 1000, a write that would
    // carry a file past 1000 bytes fails.
    small.rlim_cur = rlim_t(bytes);
    m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_set) {
        const rlimit before{rlim_t(m_before[0]), rlim_t(m_before[1])};
        setrlimit(RLIMIT_FSIZE, &before);
    }
    // The signal goes back to its default action, whatever it was before.
    std::signal(SIGXFSZ, SIG_DFL);
}

SmallFileSystem::SmallFileSystem(int kilobytes)
{
    // A mount namespace of this process's own: the mount never shows outside it and goes with
    // the process even when a test dies before unmounting.
    static const bool ownNamespace = ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    Q_UNUSED(ownNamespace);
    // Example: 64 gives "size=64k".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + 'k';
    const QByteArray where = QFile::encodeName(m_dir.path());
    m_mounted = m_dir.isValid() && ::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0;
    if (!m_mounted)
        m_why = QStringLiteral("cannot mount a small file system: ") + QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH unmounts even while files inside are open. The QTemporaryDir then removes the
    // emptied mount point.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill()
{
    const QByteArray name = QFile::encodeName(QDir(path()).filePath(QStringLiteral("dolgu")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until write returns 0 or -1. When less than one block is left, that
    // write is short and the next one fails, leaving errno to tell why.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallFileSystem::makeReadOnly()
{
    // MS_REMOUNT changes the flags in place, so the tmpfs keeps its contents.
    return m_mounted
        && ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

SystemMessagesInC::SystemMessagesInC()
    : m_before(std::setlocale(LC_MESSAGES, nullptr))
{
    std::setlocale(LC_MESSAGES, "C");
}

SystemMessagesInC::~SystemMessagesInC()
{
    std::setlocale(LC_MESSAGES, m_before.constData());
}

MakerLock::MakerLock(const QString &path)
{
    // The file must already exist; a read-only descriptor is enough for flock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // LOCK_NB fails at once when another holder has the lock. The descriptor is kept only on
    // success, and closing it releases the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        m_fd = fd;
    else
        ::close(fd);
}

MakerLock::~MakerLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FakeXdgOpen::FakeXdgOpen(const QByteArray &body)
    : m_script(m_bin.filePath(QStringLiteral("xdg-open")))
    , m_path(qgetenv("PATH"))
{
    // The script appends its own pid to "$0.runs" before running body. PATH gets the script's
    // folder in front even when making the script failed.
    m_valid = m_bin.isValid() && writeFile(m_script, "#!/bin/sh\necho $$ >> \"$0.runs\"\n" + body)
        && QFile::setPermissions(m_script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
}

FakeXdgOpen::~FakeXdgOpen()
{
    qputenv("PATH", m_path);
}

QList<pid_t> FakeXdgOpen::runs() const
{
    QList<pid_t> pids;
    // One pid per line; the empty piece after the trailing newline is skipped.
    for (const QByteArray &line : readFile(file(QStringLiteral(".runs"))).split('\n'))
        if (!line.isEmpty())
            pids << pid_t(line.toLongLong());
    return pids;
}

namespace {
// The fields of /proc/<pid>/stat after the command's name (state, parent, ...); none when there
// is no such process.
QList<QByteArray> statFields(pid_t pid)
{
    // The command name sits in parentheses and may contain spaces or ')', so the split is at the
    // last ')'. The fields start two bytes later. Example: "123 (sh) S 1 ..." gives ["S", "1",
    // ...].
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || close + 2 >= stat.size() ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}
} // namespace

bool FakeXdgOpen::endRuns() const
{
    const QList<pid_t> pids = runs();
    // SIGKILL goes only to runs that have not ended.
    for (const pid_t pid : pids)
        if (processRuns(pid))
            ::kill(pid, SIGKILL);
    // A run of this process's own is gone once reaped; one whose parent has ended belongs to
    // whoever adopted it.
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    // Waits up to 30 s while running the event loop. A run counts as gone when its stat file is
    // missing, or when it is a zombie whose parent is not this process. A zombie of this process
    // still counts until it is reaped.
    return QTest::qWaitFor(
        [&] {
            return std::none_of(pids.begin(), pids.end(), [&](pid_t pid) {
                const QList<QByteArray> fields = statFields(pid);
                return fields.size() > 1 && (fields[0] != "Z" || fields[1] == self);
            });
        },
        30000);
}

char processState(pid_t pid)
{
    const QList<QByteArray> fields = statFields(pid);
    // The first letter of the state field, the first field after the name.
    return fields.isEmpty() || fields[0].isEmpty() ? 0 : fields[0].at(0);
}

EventCounter::EventCounter(QObject *watched, QEvent::Type type, std::function<bool()> counting)
    : m_type(type)
    , m_counting(std::move(counting))
{
    watched->installEventFilter(this);
}

bool EventCounter::eventFilter(QObject *, QEvent *event)
{
    // counting is asked at the time of each event. Returning false lets every event still reach
    // the watched object.
    if (event->type() == m_type && (!m_counting || m_counting()))
        ++count;
    return false;
}

QString labelCutsText(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    // The text's width is measured as one line at the label's font.
    const QSize text(metrics.horizontalAdvance(label->text()), metrics.height());
    const QSize room = label->contentsRect().size();
    if (text.width() <= room.width() && text.height() <= room.height())
        return {};
    // Example: "lblAd: "Tutar" needs 52 x 17 at 9 pt, has 40 x 17".
    return QStringLiteral("%1: \"%2\" needs %3 x %4 at %5 pt, has %6 x %7")
        .arg(label->objectName(), label->text())
        .arg(text.width())
        .arg(text.height())
        .arg(label->font().pointSizeF())
        .arg(room.width())
        .arg(room.height());
}

QWidget *focusAfterKey(QWidget *from, int key, Qt::KeyboardModifiers modifiers)
{
    // Activation and focus arrive asynchronously from the window system, hence the waits before
    // the key is sent.
    QWidget *window = from->window();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    from->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([from] { return from->hasFocus(); }))
        return nullptr;
    // The key goes to the widget that actually has focus, which may be a child of from.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    return QApplication::focusWidget();
}

bool isOrIsInside(const QWidget *widget, const QString &name)
{
    // Checks the widget itself first, then each ancestor. A null widget gives false.
    for (; widget; widget = widget->parentWidget())
        if (widget->objectName() == name)
            return true;
    return false;
}

LockHolder::LockHolder(const QString &path, Kind kind) : m_process(std::make_unique<QProcess>())
{
    // flock(1) takes the lock, prints "held", then execs sleep, which keeps the lock on the
    // inherited descriptor for 600 s or until killed. -s asks for a shared lock and -x for an
    // exclusive one.
    m_process->start(QStringLiteral("flock"), {kind == Kind::Shared ? QStringLiteral("-s") : QStringLiteral("-x"), path,
                                               QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 600")});
    // Reads until a whole line arrives or the child has ended. m_holds is true only for exactly
    // "held\n".
    while (m_process->state() != QProcess::NotRunning && !m_process->canReadLine())
        m_process->waitForReadyRead(10000);
    m_holds = m_process->readLine() == "held\n";
}

LockHolder::~LockHolder()
{
    // Killing sleep ends the last holder of the lock. waitForFinished then reaps it.
    m_process->kill();
    m_process->waitForFinished(10000);
}

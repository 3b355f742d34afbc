#pragma once
// The temporary files a file is made under before it takes its own name (a new database, a
// backup copy): "<final name>.<16 hex digits>.yeni" beside its place. Their maker holds an
// advisory lock on each while it makes it; one that nobody holds was left by a maker that died,
// and the program's next run removes it. Another running instance's file, still held, is never
// touched. Where the file system has no locks (a network share without its lock service) the
// files are made unlocked, named so ("<final name>.<16 hex digits>.kilitsiz.yeni"): a run that is
// not killed still removes its own, and a file that nothing has written for an hour
// (UnwrittenSeconds) is taken for one whose maker died. Neither such a file nor, where locks
// cannot be tried, any other is removed sooner, wherever the cleaner runs: its maker may still be
// writing it, on a machine whose locks do not reach the cleaner's.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace TemporaryFiles {

// A file being made for `finalPath`: created empty (and new) under a temporary name beside it,
// and held until this object goes or release() is called. The maker puts it in place (place())
// or removes it itself, while holding it.
class Making {
public:
    explicit Making(const QString &finalPath);
    ~Making();
    Making(const Making &) = delete;
    Making &operator=(const Making &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }
    // The descriptor that holds the lock; closing it ends the hold.
    int handle() const { return m_fd; }
    // Whether what was written through handle() is on the file system for good: fsync, then the
    // close of a duplicate descriptor (the lock stays held), both checked. A cloud mount that
    // fails to upload the file says so only there. False with the reason in `error`; a file
    // not finished must not take its final name.
    bool finish(QString *error);
    // Removes the file while still holding it (with `companions`, names made by appending each
    // to its own), then releases it. A file that took its final name meanwhile is not touched.
    void discard(const QStringList &companions = {});
    void release();

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

// What became of a file being put in place.
enum class Placing {
    Placed,
    NameTaken,
    // Placings into the folder take turns there (a file system without links), and the turn
    // could not be had: another placing held it for the whole wait, or its lock could not be
    // taken. The file keeps its name.
    TurnNotHad,
    Failed,
};

// Whose placings a name may meet: any instance's (the names a file's own rules give every
// instance), or this process's alone (a name with its process number in it), which needs no
// turn in the folder.
enum class Names { Shared, OwnProcess };

// How long a wait for a lock that another process holds lasts at most: a stopped instance, or a
// share that hangs, never holds the program longer.
constexpr int LockWaitMilliseconds = 3000;

// Gives the file `from` the name `to` in one step that never replaces, truncates or copies over
// a file: where `to` is taken, by a file that came a moment ago too, both stay as they are and
// the result is NameTaken. Where the file system cannot rename without replacing, the file
// gets `to` as a second name and loses `from`. Where it has no second names either (FUSE mounts:
// exFAT, rclone, sshfs), `to` is looked up and a free one taken by a plain rename, both under a
// lock on the folder: placings of this program there take turns, and only another program
// writing that very name in the instant between the two could be replaced. Where the folder
// cannot be locked (it cannot be opened, or its file system has no locks) a lock file stands in
// for it, in a folder no other user can write (the user's runtime folder, else a folder of the
// user's own, mode 0700, in the temporary folder). A kill at any point leaves the file whole
// under one of its names. The folder is synced once the name is given. On failure `error`, when
// given, gets the reason; where the folder's turn could not be had, it names the folder or the
// lock file that stands in for it (TurnNotHad). A name of this process's own (Names::OwnProcess)
// is looked up and given without the turn.
Placing place(const QString &from, const QString &to, QString *error = nullptr, Names names = Names::Shared);

// Gives the finished file `from` the name `to` over whatever file holds it now, in one step
// that never truncates or copies over that file: for a file rewritten whole on every save (the
// settings, the column widths), whose old text stays until the new one is complete. The folder
// is synced once the name is given. False with the reason in `error`; `from` then stays.
bool replace(const QString &from, const QString &to, QString *error = nullptr);

// Puts the folder's entries (a name just given) on the file system for good; a file system
// that cannot sync a folder passes. False with the reason in `error`.
bool syncFolder(const QString &folder, QString *error = nullptr);

#ifdef Q_OS_UNIX
// What a wait for a lock came to.
enum class Lock {
    Taken,
    // Another process held it for the whole wait (errno EWOULDBLOCK).
    HeldByAnother,
    // The file system has no locks (ENOLCK, EOPNOTSUPP ...): the file can only be used unlocked.
    NoLocks,
    // Any other failure (errno says which).
    Failed,
};
// Waits at most `milliseconds` for the flock `operation` (LOCK_EX or LOCK_SH) on `fd`, through
// interruptions. errno tells the cause of anything but Taken.
Lock waitForLock(int fd, int operation, int milliseconds = LockWaitMilliseconds);
#endif

// How long a temporary that cannot be known to be held (one made without a lock, or any on a
// file system without locks) must have gone unwritten before it is taken for a dead maker's.
constexpr int UnwrittenSeconds = 3600;

// Removes the files of `folder` that Making made for final names matching `finalName` (a
// pattern of the whole file name) and whose maker has gone: their lock can be taken (and, for
// one made without a lock, nothing has written it for UnwrittenSeconds); on a file system
// without locks, nothing has written them for UnwrittenSeconds. Each goes
// with its companions, the files named by it and one of `companions` appended (e.g.
// "-journal"); a companion whose own file is gone goes too.
void removeStale(const QString &folder, const QString &finalName, const QStringList &companions = {});

} // namespace TemporaryFiles

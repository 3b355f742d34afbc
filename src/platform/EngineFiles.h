#pragma once
// Inside the platform folder only: the file layer under the engine.
//
// The engine keeps only the system's last error number, which later calls overwrite: a journal
// that could not be made for a full disk was reported with the "no such file" of the engine's
// read-only retry. A thin layer over the system's own engine file layer notes, for the first call
// that fails, its error number, taken right after the call, and the file it was for;
// DescribeEngineFailure() tells that one. Cleared before each engine call that may touch the files.

#include <QByteArray>

struct sqlite3;

struct FileFailure {
    bool set = false;
    int error = 0;
    QByteArray path;
};

// The name of the noting layer, registered over the system's default on first use.
const char *NotingVfsName();
// Forgets the noted failure of this thread.
void ClearFileFailure();
// The first failure noted on this thread since it was last cleared.
FileFailure NotedFileFailure();

// The descriptor of a connection's main file as this layer opened it, -1 when there is none.
int MainFileDescriptor(sqlite3 *db);
// Whether the name a connection opened its main file by still names that file.
bool MainFileStillNamed(sqlite3 *db);
// Takes (or, with lock false, gives up) the shared lock of a connection's main file through its
// file layer, as a read transaction would: for a file whose first page does not read. The
// engine's result code.
int LockMainFileShared(sqlite3 *db, bool lock);
// Whether the main file no longer holds what it held when the connection's change took its lock, while
// the connection still holds its lock: another program wrote it without the engine's locks, or
// put another file in its place on a file system whose open files follow their name (an rclone
// mount). False where nothing was noted, or the engine has begun to write the file itself.
bool MainFileChangedUnderLock(sqlite3 *db);
// Whether the main file of `other` holds, now, what the main file of `db` held when its last
// change took its lock (true where nothing was noted).
bool MainFileAsTaken(sqlite3 *db, sqlite3 *other);

#pragma once
// Faults of the file systems the program meets on shares and cloud mounts, brought into a test
// program: locks the file system does not give, a size reported short of what a file holds (an
// rclone mount while it uploads), a sync or a close that fails (a cloud mount says there whether
// it took the bytes), a file renumbered under its name, a mount that takes a file only written
// from its start to its end. In a test program that uses it, every flock, fcntl, stat, lstat,
// statx, fstat, fsync, close and write (write, writev, pwrite, pwritev, their 64-bit names too)
// of the program's code, Qt's and the database engine's passes through here; while no FileFaults
// lives, straight on to the kernel.

#include <QString>

class FileFaults {
public:
    struct Faults {
        // Every lock fails with it, flock and fcntl's record locks alike (F_SETLK, F_SETLKW,
        // F_GETLK and their F_OFD_ forms, which the database engine takes), only of files whose
        // path holds `lockIn`, where that is given; 0: none does. An NFS share without its lock
        // service fails both with ENOLCK.
        int lockError = 0;
        QString lockIn;
        // A file system that takes a file only written from its start to its end (an rclone
        // mount without its write cache): of files whose path holds `sequentialIn`, a write
        // through a descriptor at an offset below the end of what that descriptor has already
        // written (a pwrite back, or a write after a seek back) fails with `sequentialError`
        // (EIO, ESPIPE, ...), writing nothing. 0 or an empty `sequentialIn`: no write fails.
        QString sequentialIn;
        int sequentialError = 0;
        // The file (that very one, under any name) that statx and fstat give `reportedSize` for.
        QString sizeOf;
        qint64 reportedSize = 0;
        // fsync and close of a descriptor open on a file whose name ends with `nameEnd` fail
        // with these (0: they pass); a close that fails has closed the descriptor all the same,
        // as the kernel's does.
        QString nameEnd;
        int syncError = 0;
        int closeError = 0;
        // The file (that very one, under any name) whose inode number stat, lstat, fstat and statx
        // all report as another one, as a cloud mount renumbers a file it has just taken.
        QString renumbered;
        // Each flock of such a descriptor finds the name given to a copy of the file first, as
        // when other saves by rename come one after another without end.
        bool replacedAtLock = false;
    };
    explicit FileFaults(const Faults &faults);
    ~FileFaults();
    FileFaults(const FileFaults &) = delete;
    FileFaults &operator=(const FileFaults &) = delete;
    // How many calls were answered with a fault.
    int injected() const;
};

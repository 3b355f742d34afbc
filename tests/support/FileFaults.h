#pragma once
// Faults of the file systems the program meets on shares and cloud mounts, brought into a test
// program: locks the file system does not give, a size reported short of what a file holds (an
// rclone mount while it uploads), a sync or a close that fails (a cloud mount says there whether
// it took the bytes), a file renumbered under its name. In a test program that uses it, every flock,
// stat, lstat, statx, fstat, fsync and close
// (the program's code and Qt's) passes through here; while no FileFaults lives, straight on to
// the kernel.

#include <QString>

class FileFaults {
public:
    struct Faults {
        // Every flock fails with it (only of files whose path holds `lockIn`, where that is
        // given); 0: none does.
        int lockError = 0;
        QString lockIn;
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

#pragma once
// Stands in for a file system that fails in ways a local disk never does: one without locks
// (flock gives ENOLCK or EOPNOTSUPP, a network share without its lock service), one whose sync
// fails, and a cloud mount that takes every byte but reports a failed upload only when the file
// is closed (close closes the descriptor, then gives EIO). Only descriptors of files whose path
// holds `pathPart` are touched. In a test program that uses it, flock, fsync, fdatasync and close
// pass through here (the program's code, Qt and the standard library call them); while no
// SystemFaults lives, straight on to the kernel.

#include <QMetaType>
#include <QString>

class SystemFaults {
public:
    struct Faults {
        int flockError = 0;
        int fsyncError = 0;
        int closeError = 0;
    };
    SystemFaults(const QString &pathPart, Faults faults);
    ~SystemFaults();
    SystemFaults(const SystemFaults &) = delete;
    SystemFaults &operator=(const SystemFaults &) = delete;
    // How many calls failed as asked.
    int failed() const;
};
Q_DECLARE_METATYPE(SystemFaults::Faults)

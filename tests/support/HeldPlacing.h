#pragma once
// Holds the system call that gives a file its name (rename, renameat2: the program's code, Qt
// and the standard library all go through one of them) for one name, so that a test can act in
// the instant before a file takes that name, as another process might; and stands in for a
// file system that cannot rename without replacing, or that has no hard links either. In a test
// program that uses it, every such call (and link, linkat) passes through here; while no
// HeldPlacing lives, straight on to the kernel.

#include <QMetaType>
#include <QString>
#include <functional>

class HeldPlacing {
public:
    // What the file system offers while the hold lives, whatever the names.
    enum class FileSystem {
        Local,
        // A call that asks not to replace fails with EINVAL (ntfs-3g).
        WithoutNoReplace,
        // That, and link/linkat fail with EPERM (exFAT through exfat-fuse) ...
        WithoutLinks,
        // ... or with EIO (an rclone mount).
        WithoutLinksEio,
    };
    static bool withoutLinks(FileSystem fileSystem)
    {
        return fileSystem == FileSystem::WithoutLinks || fileSystem == FileSystem::WithoutLinksEio;
    }
    // `meanwhile` (when given) runs before the first call onto `target` goes through.
    HeldPlacing(const QString &target, std::function<void()> meanwhile, FileSystem fileSystem = FileSystem::Local);
    ~HeldPlacing();
    HeldPlacing(const HeldPlacing &) = delete;
    HeldPlacing &operator=(const HeldPlacing &) = delete;
    // How many calls onto the target were held.
    int held() const;
    // `then` (once) runs before a plain rename onto the target goes through: where the file
    // system has no links, the last step of a placing, taken under the folder's lock.
    void beforePlainRename(std::function<void()> then);
};
Q_DECLARE_METATYPE(HeldPlacing::FileSystem)

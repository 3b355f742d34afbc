#pragma once
// Holds the system call that gives a file its name (rename, renameat2; the program's and Qt's
// alike go through one of them), so that a test can act in the instant before a file is put in
// place, as another process might, and can stand in for a file system that cannot rename
// without replacing. Only a call onto the one name given is held.

#include <QString>
#include <functional>

class HeldPlacing {
public:
    // `meanwhile` (when given) runs before the first call onto `target` goes through. With
    // `withoutNoReplace`, every call that asks not to replace fails with EINVAL while this
    // lives, whatever its names, as on such a file system.
    HeldPlacing(const QString &target, std::function<void()> meanwhile, bool withoutNoReplace = false);
    ~HeldPlacing();
    HeldPlacing(const HeldPlacing &) = delete;
    HeldPlacing &operator=(const HeldPlacing &) = delete;
    // How many calls onto the target were held.
    int held() const;
};

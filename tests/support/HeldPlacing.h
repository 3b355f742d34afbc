#pragma once
// Holds the system call that gives a file its name (rename, renameat2: the program's code, Qt
// and the standard library all go through one of them) for one name, so that a test can act in
// the instant before a file takes that name, as another process might; and stands in for a
// file system that cannot rename without replacing. In a test program that uses it, every such
// call passes through here; while no HeldPlacing lives, straight on to the kernel.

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

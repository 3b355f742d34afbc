#include "HeldPlacing.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <utility>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Hold {
    QByteArray target;
    std::function<void()> meanwhile;
    bool withoutNoReplace = false;
    int held = 0;
};
Hold *g_hold = nullptr;

// The call as the kernel answers it, through the hold when it names the target.
int placeThroughHold(const char *from, const char *to, unsigned int flags)
{
    if (!g_hold)
        return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
    if (to && g_hold->target == to) {
        ++g_hold->held;
        if (auto meanwhile = std::exchange(g_hold->meanwhile, nullptr))
            meanwhile();
    }
    if (g_hold->withoutNoReplace && (flags & RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
}

} // namespace

// These take the C library's place in the test program, and so in the libraries it loads: the
// program's own code and Qt's call them.
extern "C" int rename(const char *from, const char *to)
{
    return placeThroughHold(from, to, 0);
}

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    if (fromDir != AT_FDCWD || toDir != AT_FDCWD)
        return int(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
    return placeThroughHold(from, to, flags);
}

HeldPlacing::HeldPlacing(const QString &target, std::function<void()> meanwhile, bool withoutNoReplace)
{
    g_hold = new Hold{QFile::encodeName(target), std::move(meanwhile), withoutNoReplace};
}

HeldPlacing::~HeldPlacing()
{
    delete std::exchange(g_hold, nullptr);
}

int HeldPlacing::held() const
{
    return g_hold ? g_hold->held : 0;
}

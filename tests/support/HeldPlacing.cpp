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
    std::function<void()> beforePlainRename;
    HeldPlacing::FileSystem fileSystem = HeldPlacing::FileSystem::Local;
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
        if (flags == 0)
            if (auto then = std::exchange(g_hold->beforePlainRename, nullptr))
                then();
    }
    if (g_hold->fileSystem != HeldPlacing::FileSystem::Local && (flags & RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
}

// The error a hard link gets on the file system held, 0 where it has them.
int linkRefused()
{
    if (!g_hold)
        return 0;
    switch (g_hold->fileSystem) {
    case HeldPlacing::FileSystem::WithoutLinks: return EPERM;
    case HeldPlacing::FileSystem::WithoutLinksEio: return EIO;
    default: return 0;
    }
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

extern "C" int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    if (const int refused = linkRefused()) {
        errno = refused;
        return -1;
    }
    return int(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

extern "C" int link(const char *from, const char *to)
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

HeldPlacing::HeldPlacing(const QString &target, std::function<void()> meanwhile, FileSystem fileSystem)
{
    g_hold = new Hold{QFile::encodeName(target), std::move(meanwhile), nullptr, fileSystem};
}

HeldPlacing::~HeldPlacing()
{
    delete std::exchange(g_hold, nullptr);
}

void HeldPlacing::beforePlainRename(std::function<void()> then)
{
    g_hold->beforePlainRename = std::move(then);
}

int HeldPlacing::held() const
{
    return g_hold ? g_hold->held : 0;
}

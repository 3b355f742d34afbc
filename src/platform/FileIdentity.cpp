/*
 * Tells whether a name still leads to an open file, by comparing device and inode numbers, and
 * whether two open files hold the same bytes, by reading both at explicit offsets.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace FileIdentity {

bool stillNamed(int fd, const char *path, Links links)
{
    struct stat open {}, named {};
    if (::fstat(fd, &open) != 0)
        return false;
    if ((links == Links::Follow ? ::stat(path, &named) : ::lstat(path, &named)) != 0)
        return false;
    // Device and inode together identify the file; a failed lookup on either side counts as not
    // named.
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool sameBytes(int a, int b)
{
    struct stat sa {}, sb {};
    // Files of different sizes are told apart before anything is read.
    if (a < 0 || b < 0 || ::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    constexpr size_t chunk = size_t(1) << 20;
    const std::unique_ptr<char[]> ba(new char[chunk]), bb(new char[chunk]);
    for (off_t at = 0; at < sa.st_size;) {
        const ssize_t na = ::pread(a, ba.get(), chunk, at);
        // A read that ends before the reported size, or fails, counts as different.
        if (na <= 0)
            return false;
        // b is read until it has given as many bytes as a did, since pread may return fewer.
        for (ssize_t got = 0; got < na;) {
            const ssize_t nb = ::pread(b, bb.get() + got, size_t(na - got), at + got);
            if (nb <= 0)
                return false;
            got += nb;
        }
        if (std::memcmp(ba.get(), bb.get(), size_t(na)) != 0)
            return false;
        at += na;
    }
    return true;
}

} // namespace FileIdentity

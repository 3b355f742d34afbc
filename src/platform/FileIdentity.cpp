#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace FileIdentity {

bool stillNamed(int fd, const char *path, Links links)
{
    struct stat open {}, named {};
    if (::fstat(fd, &open) != 0)
        return false;
    if ((links == Links::Follow ? ::stat(path, &named) : ::lstat(path, &named)) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace FileIdentity

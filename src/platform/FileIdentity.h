#pragma once
// Whether a name still names a file the program holds open. A file is named by its device and
// inode number; the open file and the name are compared as they are now, since a name may have
// been given to another file (a rename over it, a sync tool, a cloud mount) after the opening.

namespace FileIdentity {

// Whether a link at the name's end is followed to the file it leads to, or is itself the entry.
enum class Links { Follow, NoFollow };

// Whether `path` names, now, the file open at `fd`. False when either cannot be looked up (no
// file under the name, a descriptor not open).
bool stillNamed(int fd, const char *path, Links links);

// Whether the files open at `a` and `b` hold the same bytes, read at their offsets without moving
// them (a file's descriptor may be another reader's).
bool sameBytes(int a, int b);

} // namespace FileIdentity

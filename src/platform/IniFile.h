#pragma once
// Standard ini files (sections, key=value, no escaping), read and written the way
// Windows' private-profile functions do, so a file written here reads the same there
// and the other way round.
//
// Names of sections and keys compare case-insensitively; blanks around names and
// values are ignored; a value enclosed in matching single or double quotes loses
// them; a line without '=' is no key (so ";" comment lines are never matched).
// Only the first section of a name, and within it the first key of a name, counts.
// Text is in the system's 8-bit encoding (the ANSI code page on Windows).

#include <QString>

namespace IniFile {

// The value of `key` in `section` of the file at `path`; `defaultValue` when the file (or the
// target of a link at `path`), the section or the key is missing, or the file cannot be read. A
// key present with an empty value gives "". The file is read to its end, whatever size the file
// system reports, up to 1 MiB: a settings file is never near that. Only a regular file is read:
// anything else under the name (a folder, a FIFO, a device such as /dev/zero, a socket), or a file
// larger than that, gives `defaultValue` at once, without waiting on it or reading it whole.
// Reading, as saving, first removes what saves of the file left beside it when killed; a read
// waits for a save of the file that is running, in another instance too, a few seconds at most
// (TemporaryFiles::LockWaitMilliseconds): then it reads what the file holds. `error`, when given,
// gets why a file that is there gave `defaultValue` unread, naming what it is; else it is empty.
QString readString(const QString &path, const QString &section, const QString &key,
                   const QString &defaultValue, QString *error = nullptr);

// Sets `key` in `section` to `value`, creating the file, the section or the key as needed and
// keeping every other line of the file as it was, but for the blank lines (and NULs) it ends in.
// The new text replaces the file only once every byte of it is on the disk. Saves of the file take
// turns, those of other instances too: each holds the file from its read to its last write, and
// one that finds the file held for longer than a few seconds (another program keeps it locked) is
// refused. A symbolic link at `path` stays: the file it names changes, and a link whose target is
// gone refuses the save, naming both. As a read, a save goes only through a regular file of at
// most 1 MiB: anything else under the name is refused at once, naming what it is, and left as it
// is. False when nothing was written, the file then as it was: the file exists but cannot be read
// to its end, cannot be written (a full disk, no permission, a file system that fails to store the
// new text at its sync or close; in a folder that takes no new file, a change reaching over more
// than one page of the file, which a kill could tear), is no settings file, or a name or the value
// holds a line break (ini syntax has no way to write one); `error`, when given, then gets the
// reason, the system's own where it has one. In place, only a close that fails after the last
// write leaves the file with the new text while saying false.
bool writeString(const QString &path, const QString &section, const QString &key, const QString &value,
                 QString *error = nullptr);

} // namespace IniFile

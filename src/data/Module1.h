#pragma once
// The program's one database connection, its file, and the logged-in user.

#include "platform/Database.h"

#include <QString>
#include <functional>
#include <memory>

namespace Module1 {

// Absent (null) at start, then an object that is open or closed.
extern std::unique_ptr<Connection> DbConnection;

extern QString CurrentUserName;
extern QString CurrentUserRole;

// The program's folder: the executable's folder unless set (tests use their own).
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

QString DatabasePath();
// The database password: MALVORAN_DB_PASSWORD from the environment, else the build's value.
QString DatabasePassword();
// The first account's password that MALVORAN_ADMIN_PASSWORD gave, or "".
QString EnvironmentFirstPassword();
// Takes MALVORAN_DB_PASSWORD and MALVORAN_ADMIN_PASSWORD out of the environment, keeping
// their values for the run, so that no program this one starts inherits them and the process's
// own environment block (/proc/<pid>/environ) no longer shows them: their texts are wiped where
// they lie. Runs at every opening of the connection and whenever either value is asked for.
void TakeSecretsFromEnvironment();
QString JetConnectionString(const QString &path);

// Gives the password of the first account of a new file; "" when the user gave none.
using FirstPasswordSource = std::function<QString()>;
// Where OpenConnection gets that password when it must create the file (the login window
// sets its dialog here). Unset, it is EnvironmentFirstPassword.
void SetFirstPasswordSource(FirstPasswordSource source);

// Opens DbConnection, creating the file when it is missing. Before it opens the file it removes
// what creations killed part-way left beside it (never a file another instance is building).
// On failure shows
// "VERİTABANI BAĞLANTISI KURULAMADI: " and ends the program; returns whether it is open.
// A name that holds no ordinary file (a folder, a FIFO, a device, a link whose target cannot
// be reached) is refused so, saying what it holds, before any password is asked, and left as
// it is. A file that holds none of the program's tables (empty, damaged, another program's) is
// refused with that message and left as it was. Opening a file that holds them all, made
// before the user-name column compared the Turkish way or before accented letters sorted
// with their base letters, upgrades it when the engine finds it whole; a damaged one is refused
// as it is, the message naming the backup folder; so is one that cannot be written to. Every
// message that says the file is damaged names that folder, and once the engine has found damage
// nothing more is written to the file in the run. An empty folder that cannot take a new file is
// refused before the first account's password is asked. No other file is ever written to by the
// opening.
bool OpenConnection();
// Makes the file with every table and the account "admin" (SüperAdmin), whose password
// firstPassword gives; the login compares passwords without their outer blanks, so the
// account keeps the password without them, and one that is empty then is refused. The file
// is built under a temporary name and takes its own only when complete: a creation that is
// interrupted leaves no file rather than one nobody can log in to. Without a password no
// file is made. True when the name then holds a file: this one, or whatever took the name
// meanwhile (another instance's file); false when none was made and the user was told why. A
// failure to create or open the file throws DbError.
bool CreateDatabase(const FirstPasswordSource &firstPassword);
// Gives Cekler.KullaniciAdi the Turkish collation in a file made before the column had it,
// keeping every row; false when the file could not be changed now (it works as it is).
// Neither upgrade writes to a file the engine does not find whole: the connection is closed
// and DbError says the file is damaged, naming the backup folder.
bool UpgradeUserNameColumn(Connection &conn);
// The file's version (PRAGMA user_version) from which its indexes hold accented letters
// with their base letters; a new file is made with it.
constexpr int CollationOrderVersion = 1;
// Rebuilds the indexes of the Turkish collation in a file of an earlier version, once;
// false when the file could not be changed now (it works as it is).
bool UpgradeCollationOrder(Connection &conn);
// The open connection (opening it when needed).
Connection &Db();

QString NullToText(const DbValue &value);

} // namespace Module1

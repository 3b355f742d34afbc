#pragma once
// The program's one database connection, its file, and the logged-in user.

#include "platform/Database.h"

#include <QString>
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
QString JetConnectionString(const QString &path);

// Opens DbConnection, creating the file when it is missing. On failure shows
// "VERİTABANI BAĞLANTISI KURULAMADI: " and ends the program; returns whether it is open.
bool OpenConnection();
void CreateDatabase();
// The open connection (opening it when needed).
Connection &Db();

QString NullToText(const DbValue &value);

// The password of the first account of a new file: MALVORAN_ADMIN_PASSWORD, else asked.
// Empty when the user gave none.
QString AskFirstAccountPassword();

} // namespace Module1

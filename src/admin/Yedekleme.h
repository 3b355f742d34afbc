#pragma once
// The database backup made when the user leaves the program through the main window, into
// the folder of the backup-folder setting (data/BackupFolderSetting).
//
// The backup is silent: it shows nothing, never throws, and a failure only appends one
// line to yedek_hata.txt in the program's folder; the caller always goes on ending the
// program.

#include <QDateTime>
#include <QString>

namespace Yedekleme {

// "Malvoran_Yedek_" + yyyymmdd_hhnnss (24-hour clock) + ".mdb"; a later copy of the same
// second (2, 3, ...) has "_2", "_3" ... before ".mdb". With a process number, the names that
// process alone gives: "_p" and the number after the time ("Malvoran_Yedek_20250305_140709_p4711.mdb",
// then "..._p4711_2.mdb"), never one of the names every instance gives.
QString BackupFileName(const QDateTime &when, int copy = 1, qint64 process = 0);

// Creates the folder's last level when it is missing; its parent must exist. "" when the
// folder is there afterwards, else the error's description.
QString CreateFolder(const QString &folder);

// Closes and releases Module1::DbConnection, then copies Malvoran.mdb of the program's
// folder to the backup folder under BackupFileName(Clock::now()), holding the file's shared
// lock for the length of the copy so that it is a committed state even while another
// client writes (a lock that cannot be had in time is a failure like any other). The backup folder is
// created when it is missing and its parent exists. The copy is made under a temporary
// name and put in place only when complete, so a failed copy leaves no partial file. It never
// replaces a file: where an exit within the same second made a backup already, or any file
// has the name, the copy takes the next of BackupFileName's names. Where placings into the folder
// take turns (a file system without links) and the folder's turn cannot be had within the wait
// (another placing holds it), the copy takes the first free one of this process's own names
// instead: it is still made. Temporary copies that backups killed part-way left in the backup
// folder are removed first; one that another instance is still making is left alone.
void BackupDatabase(const QString &programFolder) noexcept;

} // namespace Yedekleme

#pragma once
// The backup-folder setting: section "Genel", key "YedekKlasor" of Ayarlar.ini in the program's
// folder. Read by the backup, its settings window and every message that names the folder.

#include <QString>

namespace BackupFolderSetting {

// The folder used when the setting is missing or empty: "C:\Malvoran_Yedek\" on
// Windows, the folder Malvoran_Yedek in the user's home folder elsewhere. It ends in the
// native separator.
QString DefaultBackupFolder();

// The saved backup folder, whole; DefaultBackupFolder() when Ayarlar.ini, its section
// or its key is missing; "" when the key is present with an empty value.
QString ReadBackupFolder(const QString &programFolder);

// Where backups go: the saved folder, DefaultBackupFolder() when it is empty, ending in the
// native separator.
QString BackupFolder(const QString &programFolder);

// Saves the backup folder as given; creates Ayarlar.ini, the section or the key as
// needed and keeps the file's other settings. Returns whether the file was written; when it
// was not, the file is as it was and `error`, when given, gets the reason.
bool SaveBackupFolder(const QString &programFolder, const QString &folder, QString *error = nullptr);

} // namespace BackupFolderSetting

/*
 * Reads and saves the backup folder kept in Ayarlar.ini in the program folder through IniFile;
 * BackupFolder builds on ReadBackupFolder and makes the result usable as a path prefix.
 */
#include "data/BackupFolderSetting.h"

#include "platform/IniFile.h"

#include <QDir>

namespace {

const QString SettingsFile = QStringLiteral("Ayarlar.ini");
const QString SettingsSection = QStringLiteral("Genel");
const QString FolderKey = QStringLiteral("YedekKlasor");

bool endsInSeparator(const QString &folder)
{
    // Both separators count, so "D:/Yedek/" typed with slashes on Windows gets no extra backslash.
    return folder.endsWith(QDir::separator()) || folder.endsWith(QLatin1Char('/'));
}

} // namespace

namespace BackupFolderSetting {

QString DefaultBackupFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Malvoran_Yedek\\");
#else
    return QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Malvoran_Yedek/"));
#endif
}

QString ReadBackupFolder(const QString &programFolder)
{
    return IniFile::readString(QDir(programFolder).filePath(SettingsFile), SettingsSection, FolderKey,
                               DefaultBackupFolder());
}

QString BackupFolder(const QString &programFolder)
{
    QString folder = ReadBackupFolder(programFolder);
    // The read's default covers a missing key; this covers a key present with an empty value.
    if (folder.isEmpty())
        folder = DefaultBackupFolder();
    if (!endsInSeparator(folder))
        folder += QDir::separator();
    return folder;
}

bool SaveBackupFolder(const QString &programFolder, const QString &folder, QString *error)
{
    return IniFile::writeString(QDir(programFolder).filePath(SettingsFile), SettingsSection, FolderKey, folder, error);
}

} // namespace BackupFolderSetting

#include "platform/StartUp.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

namespace StartUp {

QLocale RegionalLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return system;
}

void UseRegionalSettings()
{
    QLocale::setDefault(RegionalLocale());
}

QStringList RegisterDesignFonts(const QString &folder)
{
    QStringList families;
    const QDir dir(folder);
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families << family;
    }
    return families;
}

void Prepare()
{
    UseRegionalSettings();
    RegisterDesignFonts();
}

} // namespace StartUp

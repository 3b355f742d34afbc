#include "platform/StartUp.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>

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

namespace {

// Debian's tahomabd.ttf holds, for most letters, the regular outlines set on the bold advances:
// drawn, "bold" text looks thin and letter-spaced. A bold file counts only when its letters
// really are heavier than the regular ones; without it Qt emboldens the regular face.
bool drawsBolder(const QString &regularFile, const QString &boldFile)
{
    const QRawFont regular(regularFile, 100), bold(boldFile, 100);
    if (!regular.isValid() || !bold.isValid())
        return bold.isValid();
    for (const char *letter : {"n", "o", "H"}) {
        const QList<quint32> r = regular.glyphIndexesForString(QLatin1String(letter)),
                             b = bold.glyphIndexesForString(QLatin1String(letter));
        if (r.isEmpty() || b.isEmpty())
            continue;
        if (bold.pathForGlyph(b.first()).boundingRect().width() > regular.pathForGlyph(r.first()).boundingRect().width() * 1.05)
            return true;
    }
    return false;
}

} // namespace

QStringList RegisterDesignFonts(const QString &folder)
{
    const QDir dir(folder);
    const QString regular = dir.filePath(QStringLiteral("tahoma.ttf"));
    const QString bold = dir.filePath(QStringLiteral("tahomabd.ttf"));
    QStringList files;
    if (QFile::exists(regular))
        files << regular;
    if (QFile::exists(bold) && (!QFile::exists(regular) || drawsBolder(regular, bold)))
        files << bold;
    QStringList registered;
    for (const QString &path : files)
        if (QFontDatabase::addApplicationFont(path) >= 0)
            registered << path;
    return registered;
}

void Prepare()
{
    UseRegionalSettings();
    RegisterDesignFonts();
}

} // namespace StartUp

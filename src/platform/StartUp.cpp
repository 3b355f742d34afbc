#include "platform/StartUp.h"

#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QRawFont>
#include <QTranslator>
#include <QtMath>
#include <clocale>
#include <cstring>
#include <exception>
#include <new>
#include <fontconfig/fontconfig.h>
#include <memory>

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

void KeepCNumbers()
{
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (!numeric || std::strcmp(numeric, "C") != 0)
        std::setlocale(LC_NUMERIC, "C");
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

quint16 readU16(const QByteArray &data, qsizetype at)
{
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

void writeU16(QByteArray &data, qsizetype at, int value)
{
    data[at] = char((value >> 8) & 0xff);
    data[at + 1] = char(value & 0xff);
}

// The offset of a table's record in the table directory of a TrueType file, or -1.
qsizetype tableRecord(const QByteArray &data, const char *tag)
{
    if (data.size() < 12)
        return -1;
    const int tables = readU16(data, 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (record + 16 > data.size())
            return -1;
        if (data.mid(record, 4) == QByteArray(tag))
            return record;
    }
    return -1;
}

// The offset of a table of a TrueType file, or -1.
qsizetype tableOffset(const QByteArray &data, const char *tag)
{
    const qsizetype record = tableRecord(data, tag);
    if (record < 0)
        return -1;
    const qsizetype at = (qsizetype(readU16(data, record + 8)) << 16) | readU16(data, record + 10);
    return at < data.size() ? at : -1;
}

} // namespace

bool MendDottedCapitalI(QByteArray &fontData)
{
    const QRawFont font(fontData, 100);
    if (!font.isValid())
        return false;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(0x0130)));
    const qsizetype hhea = tableOffset(fontData, "hhea"), hmtx = tableOffset(fontData, "hmtx");
    if (glyphs.isEmpty() || glyphs.first() == 0 || hhea < 0 || hmtx < 0 || hhea + 36 > fontData.size())
        return false;
    const quint32 glyph = glyphs.first();
    const qsizetype entry = hmtx + 4 * qsizetype(glyph);
    if (glyph >= readU16(fontData, hhea + 34) || entry + 4 > fontData.size())
        return false;
    const int advance = readU16(fontData, entry);
    const int leftBearing = qint16(readU16(fontData, entry + 2));
    // The outline's right edge in font units.
    const QRawFont units(fontData, font.unitsPerEm());
    const int right = qRound(units.pathForGlyph(glyph).boundingRect().right());
    // fonts-wine's İ is a plain bar left on the serifed I's advance, which leaves a gap after
    // every İ of the Turkish captions; give it the bar's own width, its bearing on each side.
    if (leftBearing < 0 || right <= leftBearing || advance - right <= 2 * leftBearing)
        return false;
    const int mended = right + leftBearing;
    fontData[entry] = char(mended >> 8);
    fontData[entry + 1] = char(mended & 0xff);
    return true;
}

bool MendCapitalAccents(QByteArray &fontData)
{
    const qsizetype head = tableOffset(fontData, "head"), hhea = tableOffset(fontData, "hhea"),
                    os2 = tableOffset(fontData, "OS/2");
    if (head < 0 || hhea < 0 || os2 < 0 || head + 54 > fontData.size() || hhea + 36 > fontData.size()
        || os2 + 78 > fontData.size())
        return false;
    const int unitsPerEm = readU16(fontData, head + 18);
    const QRawFont font(fontData, unitsPerEm);  // sized in font units
    if (!font.isValid())
        return false;
    const auto reach = [&](const char *letters, bool up) {
        qreal furthest = 0;
        for (const quint32 glyph : font.glyphIndexesForString(QString::fromUtf8(letters)))
            if (glyph != 0) {
                const QRectF outline = font.pathForGlyph(glyph).boundingRect();
                furthest = qMax(furthest, up ? -outline.top() : outline.bottom());
            }
        return furthest;
    };
    const qreal accentTop = reach(AccentedCapitals, true);
    constexpr quint16 useTypoMetrics = 0x80;  // fsSelection bit 7
    const quint16 selection = readU16(fontData, os2 + 62);
    const int lineAscent = (selection & useTypoMetrics) ? qint16(readU16(fontData, os2 + 68)) : readU16(fontData, os2 + 74);
    const int hheaAscent = qint16(readU16(fontData, hhea + 4));
    if (accentTop <= qMin(lineAscent, hheaAscent))
        return false;
    // The Windows metrics, raised only as far as the ink needs: above the tallest accent,
    // Qt's emboldening (which stands in for a bold file) adds a twenty-fourth of the size and
    // grid fitting lifts an accent by about as much again at the windows' sizes; below, the
    // deepest descender. A line taller than that pushes the text of a label sized by the
    // design down onto the box under it.
    const int ascent = qMax<int>(readU16(fontData, os2 + 74), qCeil(accentTop + unitsPerEm / 12.0));
    const int descent = qMax<int>(readU16(fontData, os2 + 76), qCeil(reach(DeepLetters, false)));
    writeU16(fontData, os2 + 62, selection & ~useTypoMetrics);
    writeU16(fontData, os2 + 74, ascent);
    writeU16(fontData, os2 + 76, descent);
    writeU16(fontData, hhea + 4, ascent);
    writeU16(fontData, hhea + 6, -descent);
    // FreeType takes a size that has an embedded bitmap strike's line metrics from the strike,
    // made for the old ascent; Qt draws the outlines anyway, so the strikes are hidden.
    for (const char *tag : {"EBLC", "EBDT", "EBSC"}) {
        const qsizetype record = tableRecord(fontData, tag);
        if (record >= 0)
            fontData[record] = 'e';
    }
    return true;
}

bool HintFully(const QString &family)
{
    // A rule of the application's own, after the system's: fontconfig gives it the last word
    // for this family and leaves every other face as the system sets it.
    const QByteArray rule = "<?xml version=\"1.0\"?><fontconfig><match target=\"pattern\">"
                            "<test name=\"family\"><string>"
        + family.toHtmlEscaped().toUtf8()
        + "</string></test><edit name=\"hintstyle\" mode=\"assign_replace\"><const>hintfull</const></edit>"
          "</match></fontconfig>";
    return FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(rule.constData()),
                                          FcFalse);
}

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
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray data = file.readAll();
        MendDottedCapitalI(data);
        MendCapitalAccents(data);
        if (QFontDatabase::addApplicationFontFromData(data) >= 0)
            registered << path;
    }
    if (!registered.isEmpty())
        HintFully(QStringLiteral("Tahoma"));
    return registered;
}

bool LoadQtTranslation(const QString &folder)
{
    static QPointer<QTranslator> installed;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_tr"), folder))
        return false;
    delete installed;  // leaves the list of translators it was in
    installed = translator.release();
    return QCoreApplication::installTranslator(installed);
}

void Prepare()
{
    KeepCNumbers();
    UseRegionalSettings();
    // What sets no face of its own (message boxes, Qt's dialogs, plain labels) is drawn in the
    // design face too, at the platform's size: fontconfig's default face cuts the same accents.
    if (!RegisterDesignFonts().isEmpty()) {
        QFont font = QGuiApplication::font();
        font.setFamily(QStringLiteral("Tahoma"));
        QGuiApplication::setFont(font);
    }
    LoadQtTranslation();
}

int Run(const std::function<int()> &program)
{
    QString failure;
    try {
        return program();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("bellek yetersiz");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("bilinmeyen bir hata");
    }
    Msg::critical(nullptr, QStringLiteral("PROGRAM BEKLENMEYEN BİR HATA NEDENİYLE KAPANIYOR: ") + failure);
    return 1;
}

} // namespace StartUp

#include "ui/ColumnWidths.h"

#include "data/NumberText.h"
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTableView>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;

QString widthFilePath(const QString &programFolder, const QString &fileName)
{
    return QDir(programFolder).filePath(fileName);
}

// The width as a single-precision number in the system's format, without thousands
// separators; a whole number is its digits alone.
QByteArray formatTwips(float twips)
{
    if (std::isfinite(twips) && twips == std::floor(twips))
        return QByteArray::number(static_cast<qint64>(twips));
    QString text = QString::number(double(twips), 'g', 7);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text.toLocal8Bit();
}

// The width a line gives, when it gives one the grid can take.
bool widthFromLine(const QString &line, double *twips)
{
    if (!NumberText::IsNumeric(line))
        return false;
    const double value = NumberText::Val(line);
    if (!std::isfinite(value) || value < 0 || value > ColumnWidths::MaxTwips)
        return false;
    *twips = value;
    return true;
}

// One line up to its end (CR LF, LF or CR), without the end; false at the end of the file.
bool readLine(QFile &file, QByteArray *line)
{
    line->clear();
    char c = 0;
    if (!file.getChar(&c))
        return false;
    do {
        if (c == '\n')
            return true;
        if (c == '\r') {
            char next = 0;
            if (file.peek(&next, 1) == 1 && next == '\n')
                file.getChar(&next);
            return true;
        }
        line->append(c);
    } while (file.getChar(&c));
    return true;
}

} // namespace

namespace ColumnWidths {

float PixelsToTwips(int pixels, int dpi)
{
    return static_cast<float>(pixels * TwipsPerInch / dpi);
}

int TwipsToPixels(double twips, int dpi)
{
    return static_cast<int>(std::lround(twips * dpi / TwipsPerInch));
}

void SaveColumnWidths(QTableView *grid, const QString &programFolder, const QString &fileName)
{
    if (!grid)
        return;
    const QHeaderView *header = grid->horizontalHeader();
    const int dpi = grid->logicalDpiX();
    QByteArray text;
    for (int i = 0; i < header->count(); ++i)
        text += ' ' + formatTwips(PixelsToTwips(header->sectionSize(i), dpi)) + " \r\n";

    // Made whole under a temporary name and only then put over the old file, so that a full disk
    // or a failed upload leaves the old widths (or no file), never an empty or cut one. What a save
    // killed part-way left goes first.
    const QString path = widthFilePath(programFolder, fileName);
    TemporaryFiles::removeStale(programFolder, QRegularExpression::escape(fileName));
    TemporaryFiles::Making making(path);
    if (!making.isOpen())
        return;
    QFile out;
    if (out.open(making.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        && out.write(text) == text.size() && making.finish(nullptr) && TemporaryFiles::replace(making.path(), path))
        return;
    making.discard();
}

void LoadColumnWidths(QTableView *grid, const QString &programFolder, const QString &fileName)
{
    if (!grid)
        return;
    const QString path = widthFilePath(programFolder, fileName);
    if (!QFileInfo::exists(path))
        return;  // first run: the grid keeps its designed widths
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QHeaderView *header = grid->horizontalHeader();
    const int dpi = grid->logicalDpiX();
    QByteArray line;
    for (int i = 0; i < header->count() && readLine(file, &line); ++i) {
        double twips = 0;
        if (widthFromLine(QString::fromLocal8Bit(line), &twips))
            header->resizeSection(i, TwipsToPixels(twips, dpi));
    }
}

} // namespace ColumnWidths

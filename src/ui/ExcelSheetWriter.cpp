#include "ui/ExcelSheetWriter.h"

#include "data/SqlTexts.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "platform/StartUp.h"
#include "platform/SystemReason.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStringEncoder>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

ExportError::ExportError(const QString &description)
    : std::runtime_error(description.toStdString()), m_description(description)
{
}

namespace {

const QString kSheetName = QStringLiteral("Sayfa1");

// A caller's base name may end up in a file name: keep it to one plain name.
QString safeBaseName(const QString &baseName)
{
    QString name = baseName.trimmed();
    for (QChar &ch : name) {
        if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("Excel_Aktarimi") : name;
}

// Qt's date format letters to a spreadsheet number format (M is the month in Qt, m there;
// Qt's quoted literals become the sheet's quoted literals).
QString toSheetDateFormat(const QString &qtFormat)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < qtFormat.size(); ++i) {
        const QChar ch = qtFormat.at(i);
        if (ch == QLatin1Char('\'')) {
            if (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == QLatin1Char('\'')) {
                out += quoted ? QStringLiteral("'") : QStringLiteral("\"'\"");
                ++i;
                continue;
            }
            quoted = !quoted;
            out += QLatin1Char('"');
            continue;
        }
        if (quoted) {
            out += ch == QLatin1Char('"') ? QStringLiteral("\\\"") : QString(ch);
        } else if (ch == QLatin1Char('M')) {
            out += QLatin1Char('m');
        } else if (ch == QLatin1Char('d') || ch == QLatin1Char('y')) {
            out += ch;
        } else if (ch.isLetter()) {
            out += QLatin1Char('\\') + QString(ch);  // any other letter is shown as itself
        } else {
            out += ch;
        }
    }
    return out.isEmpty() ? QStringLiteral("dd.mm.yyyy") : out;
}

// The library takes 0xRRGGBB and reads 0 as "no colour", so black has its own value.
lxw_color_t toLibraryColor(int vbColor)
{
    const int r = vbColor & 0xFF;
    const int g = (vbColor >> 8) & 0xFF;
    const int b = (vbColor >> 16) & 0xFF;
    const lxw_color_t rgb = lxw_color_t((r << 16) | (g << 8) | b);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// Excel holds dates from 1 January 1900 to 31 December 9999.
bool sheetCanHoldDate(const QDate &date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

QString shortDateText(const QDate &date)
{
    return SqlTexts::ShortDateText(date);
}

} // namespace

ExcelSheetWriter::~ExcelSheetWriter()
{
    Abandon();
}

void ExcelSheetWriter::OpenSheet(const QString &baseName)
{
    Abandon();
    m_lastFile.clear();
    // The library prints the sheet's numbers with the C library's locale, whoever set it.
    StartUp::KeepCNumbers();

    const QString tempDir = QDir::tempPath();
    if (tempDir.isEmpty() || !QFileInfo(tempDir).isDir())
        throw ExportError(QStringLiteral("Geçici klasör bulunamadı: %1").arg(qEnvironmentVariable("TMPDIR", tempDir)));

    // Reserving the name by creating the file keeps two exports of the same second apart
    // and tells at once whether the folder takes new files.
    const QString stem = safeBaseName(baseName) + QLatin1Char('_')
        + Clock::now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QDir dir(tempDir);
    for (int n = 1; m_path.isEmpty(); ++n) {
        const QString name = stem + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QStringLiteral(".xlsx");
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            m_path = path;
        } else if (!QFileInfo::exists(path) || n >= 10000) {
            throw ExportError(QStringLiteral("Geçici klasöre dosya yazılamıyor (%1): %2")
                                  .arg(QDir::toNativeSeparators(tempDir), SystemReason::of(file)));
        }
    }

    m_tmpDir = QFile::encodeName(tempDir);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to disk as they are finished
    options.tmpdir = m_tmpDir.data();
    options.use_zip64 = LXW_FALSE;
    m_workbook = workbook_new_opt(QFile::encodeName(m_path).constData(), &options);
    if (!m_workbook)
        throw ExportError(QStringLiteral("Çalışma kitabı başlatılamadı: bellek yetersiz."));
    m_sheet = workbook_add_worksheet(m_workbook, kSheetName.toUtf8().constData());
    if (!m_sheet)
        throw ExportError(QStringLiteral("Çalışma sayfası oluşturulamadı: geçici klasörde (%1) çalışma dosyası açılamadı.")
                              .arg(QDir::toNativeSeparators(tempDir)));

    m_currentRow = 0;
    m_rowCells.clear();
    m_rowWidth = 0;
    m_formats.clear();
    m_widths.clear();
    m_dateFormat = toSheetDateFormat(SqlTexts::ShortDateFormat());
}

namespace {

int longestLine(const QString &text)
{
    int longest = 0, line = 0;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n')) {
            longest = std::max(longest, line);
            line = 0;
        } else {
            ++line;
        }
    }
    return std::max(longest, line);
}

// The same count over UTF-8: a character of four bytes is two UTF-16 units.
int longestLine(QByteArrayView utf8)
{
    int longest = 0, line = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\n') {
            longest = std::max(longest, line);
            line = 0;
        } else if ((b & 0xC0) != 0x80) {
            line += b >= 0xF0 ? 2 : 1;
        }
    }
    return std::max(longest, line);
}

} // namespace

void ExcelSheetWriter::keepText(Cell &cell, const QString &text)
{
    // Encoded once, into the row's buffer: a sheet may take millions of cells.
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype at = m_rowText.size();
    m_rowText.resize(at + encoder.requiredSpace(text.size()) + 1);
    char *end = encoder.appendToBuffer(m_rowText.data() + at, text);
    *end = '\0';
    m_rowText.resize(end + 1 - m_rowText.constData());
    cell.textAt = std::uint32_t(at);
    cell.textSize = std::uint32_t(end - (m_rowText.constData() + at));
    cell.longestLine = longestLine(text);
}

void ExcelSheetWriter::SetCell(int row, int column, const QString &text)
{
    Cell &cell = cellAt(row, column);
    cell.isDate = false;
    cell.date = QDate();
    keepText(cell, text);
}

void ExcelSheetWriter::SetCell(int row, int column, QByteArrayView utf8Text)
{
    Cell &cell = cellAt(row, column);
    cell.isDate = false;
    cell.date = QDate();
    cell.textAt = std::uint32_t(m_rowText.size());
    cell.textSize = std::uint32_t(utf8Text.size());
    m_rowText.append(utf8Text.data(), utf8Text.size());
    m_rowText.append('\0');
    cell.longestLine = longestLine(utf8Text);
}

void ExcelSheetWriter::SetCell(int row, int column, const QDate &date)
{
    Cell &cell = cellAt(row, column);
    cell.isDate = sheetCanHoldDate(date);
    cell.date = cell.isDate ? date : QDate();
    keepText(cell, cell.isDate || !date.isValid() ? QString() : shortDateText(date));
}

void ExcelSheetWriter::StyleCell(int row, int column, const CellFont &font)
{
    if (font.size && (*font.size < 1 || *font.size > 409))
        throw ExportError(QStringLiteral("Geçersiz yazı boyutu: %1.").arg(*font.size));
    if (font.color && (*font.color < 0 || *font.color > 0xFFFFFF))
        throw ExportError(QStringLiteral("Geçersiz renk değeri: %1.").arg(*font.color));
    Cell &cell = cellAt(row, column);
    if (font.name)
        cell.font.name = font.name;
    if (font.size)
        cell.font.size = font.size;
    if (font.bold)
        cell.font.bold = font.bold;
    if (font.color)
        cell.font.color = font.color;
}

void ExcelSheetWriter::StyleCell(int row, int column, std::optional<QString> fontName, std::optional<int> size,
                                 std::optional<bool> bold, std::optional<int> color)
{
    StyleCell(row, column, CellFont{std::move(fontName), size, bold, color});
}

namespace {

// Closes `window` once nothing modal stands over it: a close asked while the export waited is
// carried out after the export's handler has finished, not under its message box.
void closeWhenFree(const QPointer<QWidget> &window, int delayMs = 0)
{
    if (!window)
        return;
    QTimer::singleShot(delayMs, window, [window] {
        const QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != window)
            closeWhenFree(window, 50);
        else
            window->close();
    });
}

// The export's window for the few seconds the desktop has to answer: it keeps painting, but it
// takes no input (no second export can start) and does not close meanwhile, since the export
// that waits is one of its own functions. A close asked meanwhile (Alt+F4, the close box) is
// carried out once the wait is over.
class WindowWaiting : public QObject {
public:
    explicit WindowWaiting(QWidget *window)
        : m_window(window ? window->window() : nullptr)
    {
        if (m_window) {
            m_wasEnabled = m_window->isEnabled();
            m_window->setEnabled(false);
            m_window->installEventFilter(this);
        }
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~WindowWaiting() override
    {
        QApplication::restoreOverrideCursor();
        if (m_window) {
            m_window->removeEventFilter(this);
            m_window->setEnabled(m_wasEnabled);
            if (m_closeAsked)
                closeWhenFree(m_window);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            m_closeAsked = true;
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_wasEnabled = true;
    bool m_closeAsked = false;
};

// What the user is told when nothing opened a finished workbook.
QString notOpenedDescription(const QString &why, const QString &path)
{
    const QString told = why.isEmpty() ? QStringLiteral("Çalışma kitabını açacak bir tablolama programı bulunamadı.")
                                       : QStringLiteral("Çalışma kitabı açılamadı. ") + why;
    return told + QStringLiteral(" Çalışma kitabı kaydedildi, elle açabilirsiniz: ") + QDir::toNativeSeparators(path);
}

} // namespace

void ExcelSheetWriter::HandOver(QWidget *window)
{
    requireOpen();
    flushRow();
    applyWidths();

    const lxw_error closed = workbook_close(m_workbook);  // frees the workbook whatever it returns
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
    const QString path = m_path;
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path);
        m_path.clear();
        throw ExportError(libraryError(QStringLiteral("Çalışma kitabı kaydedilemedi"), closed));
    }
    // From here the workbook is whole: it is the user's, whatever the desktop makes of it.
    m_lastFile = path;
    m_path.clear();
    release();
    // Once handed over, the workbook was on screen: a program that ends with an error later (the
    // spreadsheet program that xdg-open ran in its place crashed, say) is no failed export. It
    // comes long after this writer and perhaps its window are gone.
    const QPointer<QWidget> parent = window ? window->window() : nullptr;
    const auto tellLateFailure = [parent, path](const QString &why) {
        Msg::exclamation(parent, QStringLiteral("Çalışma kitabını gösterecek program bir hatayla sona erdi. ") + why
                                     + QStringLiteral(" Çalışma kitabı kaydedildi: ") + QDir::toNativeSeparators(path));
    };
    QString why;
    bool opened = false;
    {
        WindowWaiting waiting(window);
        opened = Desktop::open(path, &why, tellLateFailure);
    }
    if (!opened)
        throw ExportError(notOpenedDescription(why, path));
}

void ExcelSheetWriter::Abandon()
{
    if (m_workbook) {
        // The library does not close the worksheet's row file when a workbook is dropped unwritten.
        if (m_sheet && m_sheet->optimize_tmpfile) {
            std::fclose(m_sheet->optimize_tmpfile);
            m_sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(m_workbook);
        m_workbook = nullptr;
        m_sheet = nullptr;
    }
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        m_path.clear();
    }
    release();
}

void ExcelSheetWriter::requireOpen() const
{
    if (!m_workbook || !m_sheet)
        throw ExportError(QStringLiteral("Açık bir çalışma sayfası yok."));
}

void ExcelSheetWriter::checkAddress(int row, int column) const
{
    const QLocale locale;
    if (row > MaxRow)
        throw ExportError(QStringLiteral("Satır %1 yazılamıyor: bir çalışma sayfası en çok %2 satır alır.")
                              .arg(locale.toString(row), locale.toString(MaxRow)));
    if (column > MaxColumn)
        throw ExportError(QStringLiteral("Sütun %1 yazılamıyor: bir çalışma sayfası en çok %2 sütun alır.")
                              .arg(locale.toString(column), locale.toString(MaxColumn)));
    if (row < 1 || column < 1)
        throw ExportError(QStringLiteral("Geçersiz hücre adresi: satır %1, sütun %2.").arg(row).arg(column));
}

ExcelSheetWriter::Cell &ExcelSheetWriter::cellAt(int row, int column)
{
    requireOpen();
    checkAddress(row, column);
    if (row < m_currentRow)
        throw ExportError(QStringLiteral("Satır %1, satır %2 yazıldıktan sonra yazılamaz: satırlar sırayla yazılır.")
                              .arg(row)
                              .arg(m_currentRow));
    if (row > m_currentRow) {
        flushRow();
        m_currentRow = row;
    }
    if (size_t(column) > m_rowCells.size())
        m_rowCells.resize(size_t(column));
    m_rowWidth = std::max(m_rowWidth, column);
    Cell &cell = m_rowCells[size_t(column - 1)];
    cell.isSet = true;
    return cell;
}

void ExcelSheetWriter::flushRow()
{
    const lxw_row_t row = lxw_row_t(m_currentRow - 1);
    for (int column = 1; column <= m_rowWidth; ++column) {
        Cell &cell = m_rowCells[size_t(column - 1)];
        if (!cell.isSet)
            continue;
        const lxw_col_t col = lxw_col_t(column - 1);
        lxw_format *format = formatFor(cell);
        lxw_error error = LXW_NO_ERROR;
        if (cell.isDate) {
            lxw_datetime when{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
            error = worksheet_write_datetime(m_sheet, row, col, &when, format);
        } else if (cell.textSize > 0) {
            error = worksheet_write_string(m_sheet, row, col, m_rowText.constData() + cell.textAt, format);
        } else if (format) {
            error = worksheet_write_blank(m_sheet, row, col, format);
        }
        if (error != LXW_NO_ERROR)
            throw ExportError(libraryError(QStringLiteral("Satır %1, sütun %2 yazılamadı").arg(m_currentRow).arg(column),
                                           error));
        noteWidth(column, cell);
        cell = Cell();
    }
    m_rowWidth = 0;
    m_rowText.resize(0);
}

lxw_format *ExcelSheetWriter::formatFor(const Cell &cell)
{
    const CellFont &font = cell.font;
    if (!cell.isDate && !font.name && !font.size && !font.bold && !font.color)
        return nullptr;
    const QString unset = QStringLiteral("-");
    const QString key = QStringList{cell.isDate ? QStringLiteral("D") : unset,
                                    font.name ? QLatin1Char('"') + *font.name : unset,
                                    font.size ? QString::number(*font.size) : unset,
                                    font.bold ? QString::number(int(*font.bold)) : unset,
                                    font.color ? QString::number(*font.color) : unset}
                            .join(QLatin1Char('|'));
    const auto found = m_formats.find(key);
    if (found != m_formats.end())
        return found->second;

    lxw_format *format = workbook_add_format(m_workbook);
    if (!format)
        throw ExportError(QStringLiteral("Hücre biçimi oluşturulamadı: bellek yetersiz."));
    if (font.name)
        format_set_font_name(format, font.name->toUtf8().constData());
    if (font.size)
        format_set_font_size(format, double(*font.size));
    if (font.bold && *font.bold)
        format_set_bold(format);
    if (font.color)
        format_set_font_color(format, toLibraryColor(*font.color));
    if (cell.isDate)
        format_set_num_format(format, m_dateFormat.toUtf8().constData());
    m_formats.emplace(key, format);
    return format;
}

void ExcelSheetWriter::noteWidth(int column, const Cell &cell)
{
    const int chars = cell.isDate ? int(shortDateText(cell.date).size()) : cell.longestLine;
    if (chars == 0)
        return;
    double width = chars;
    if (cell.font.size)
        width *= *cell.font.size / 11.0;  // the sheet's default font is 11 points
    if (cell.font.bold && *cell.font.bold)
        width *= 1.1;
    if (size_t(column) > m_widths.size())
        m_widths.resize(size_t(column), 0.0);
    m_widths[size_t(column - 1)] = std::max(m_widths[size_t(column - 1)], width);
}

// Our own fit, as the library cannot measure text: about one default character per letter,
// a little more for capitals and padding, and never past the sheet's widest column.
void ExcelSheetWriter::applyWidths()
{
    for (size_t i = 0; i < m_widths.size(); ++i) {
        if (m_widths[i] <= 0.0)
            continue;
        const double width = std::min(255.0, m_widths[i] * 1.1 + 1.5);
        const lxw_error error = worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr);
        if (error != LXW_NO_ERROR)
            throw ExportError(libraryError(QStringLiteral("Sütun genişliği ayarlanamadı"), error));
    }
}

void ExcelSheetWriter::release()
{
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_currentRow = 0;
    m_rowCells.clear();
    m_rowWidth = 0;
    m_rowText.clear();
    m_formats.clear();
    m_widths.clear();
    m_widths.shrink_to_fit();
    m_tmpDir.clear();
}

QString ExcelSheetWriter::libraryError(const QString &what, int error)
{
    QString reason;
    switch (lxw_error(error)) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        reason = QStringLiteral("bellek yetersiz");
        break;
    case LXW_ERROR_CREATING_XLSX_FILE:
        reason = QStringLiteral("dosya oluşturulamadı (yazma izni yok ya da disk dolu)");
        break;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        reason = QStringLiteral("geçici çalışma dosyası kullanılamadı (yazma izni yok ya da disk dolu)");
        break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        reason = QStringLiteral("dosya sıkıştırılırken hata oluştu (disk dolu olabilir)");
        break;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        reason = QStringLiteral("metin, bir hücrenin alabileceği %1 karakterden uzun").arg(QLocale().toString(32767));
        break;
    default:
        reason = QStringLiteral("kitaplık hatası %1 (%2)").arg(error).arg(QString::fromUtf8(lxw_strerror(lxw_error(error))));
        break;
    }
    return what + QStringLiteral(": ") + reason + QLatin1Char('.');
}

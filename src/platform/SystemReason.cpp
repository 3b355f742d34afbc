#include "platform/SystemReason.h"

#include <QFileDevice>
#include <cerrno>

namespace {

struct Reason {
    int error;
    const char *turkish;
};

// A full disk and a refused permission read as Qt's Turkish translation words them; a folder
// is a "klasör", as everywhere in the program.
const Reason Reasons[] = {
    {ENOSPC, "Aygıtta boş yer kalmadı"},
    {EACCES, "İzin reddedildi"},
    {EPERM, "İşleme izin verilmedi"},
    {EROFS, "Salt okunur dosya sistemi"},
    {EIO, "Giriş/çıkış hatası"},
    {ENOENT, "Böyle bir dosya ya da klasör yok"},
    {ENAMETOOLONG, "Dosya adı çok uzun"},
    {EDQUOT, "Disk kotası aşıldı"},
    {EFBIG, "Dosya çok büyük"},
    {EISDIR, "Bir klasör, dosya değil"},
    {ENOTDIR, "Bir klasör değil"},
    {ELOOP, "Çok fazla sembolik bağlantı düzeyi"},
};

} // namespace

namespace SystemReason {

QString text(int error)
{
    for (const Reason &r : Reasons)
        if (r.error == error)
            return QString::fromUtf8(r.turkish);
    return qt_error_string(error);
}

QString of(const QFileDevice &file)
{
    const QString shown = file.errorString();
    for (const Reason &r : Reasons)
        if (shown == qt_error_string(r.error))
            return QString::fromUtf8(r.turkish);
    return shown;
}

QString of(const std::error_code &error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return text(error.value());
    return QString::fromLocal8Bit(error.message());
}

} // namespace SystemReason

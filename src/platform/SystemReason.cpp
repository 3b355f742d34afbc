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
    // A lock wait that ran out: flock's only use of it here.
    {EWOULDBLOCK, "Dosyayı başka bir program kilitli tutuyor"},
    {ENOLCK, "Dosya sistemi kilit vermiyor (kullanılabilir kilit yok)"},
    {EOPNOTSUPP, "İşlem bu dosya sisteminde desteklenmiyor"},
    {ENOSYS, "İşlev bu sistemde yok"},
    // What a mount that writes only from start to end (rclone without its cache) answers once an
    // earlier write of the file failed: the upload broke off, usually for a full remote.
    {ESPIPE, "Dosyanın yazımı yarıda kesildi ve kaldığı yerden sürdürülemiyor (uzak depo dolmuş ya da bağlantı kopmuş olabilir)"},
    {EBUSY, "Aygıt ya da kaynak meşgul"},
    {ETIMEDOUT, "Bağlantı zaman aşımına uğradı"},
    {ENOTCONN, "Aktarım uç noktası bağlı değil (bağlama noktası kopmuş)"},
    {ESTALE, "Eskimiş dosya tanıtıcısı"},
    {EEXIST, "Dosya zaten var"},
    {ENOTEMPTY, "Klasör boş değil"},
    {EXDEV, "Dosya başka bir aygıta taşınamaz"},
    {EMFILE, "Çok fazla açık dosya"},
    {ENFILE, "Sistemde çok fazla açık dosya"},
    {ENXIO, "Böyle bir aygıt ya da adres yok"},
    {ENODEV, "Böyle bir aygıt yok"},
    {EINVAL, "Geçersiz değişken"},
    {EBADF, "Geçersiz dosya tanıtıcısı"},
    {ENOMEM, "Bellek yetersiz"},
    {EINTR, "Sistem çağrısı kesildi"},
    {ETXTBSY, "Metin dosyası meşgul"},
    {EMLINK, "Çok fazla bağlantı"},
    {EOVERFLOW, "Değer, veri türü için çok büyük"},
    {ECANCELED, "İşlem iptal edildi"},
    {ECONNREFUSED, "Bağlantı reddedildi"},
    {ECONNRESET, "Bağlantı karşı taraftan sıfırlandı"},
    {ECONNABORTED, "Bağlantı koptu"},
    {ENETDOWN, "Ağ çalışmıyor"},
    {ENETUNREACH, "Ağa ulaşılamıyor"},
    {EHOSTDOWN, "Sunucu kapalı"},
    {EHOSTUNREACH, "Sunucuya ulaşılamıyor"},
    {EREMOTEIO, "Uzak giriş/çıkış hatası"},
    {EPIPE, "Kanal kırıldı"},
};

} // namespace

namespace SystemReason {

QString text(int error)
{
    for (const Reason &r : Reasons)
        if (r.error == error)
            return QString::fromUtf8(r.turkish);
    // A rare one: its number, so that it can be looked up, and the system's own words.
    return QStringLiteral("Sistem hatası %1 (%2)").arg(error).arg(qt_error_string(error));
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

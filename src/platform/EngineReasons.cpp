/*
 * Turns an engine result code into one Turkish sentence for users. DescribeEngineFailure picks a
 * meaning by the code's primary part and names the file from the failure the noting file layer
 * recorded on this thread, or else the caller's file. It then appends the engine's own text as a
 * detail and, where a file call failed with an error number, the system's reason. Texts under
 * SQLITE_ERROR and SQLITE_CONSTRAINT are matched against a table of patterns; I/O codes are told
 * by the file step that failed.
 */
#include "platform/EngineReasons.h"

#include "platform/EngineFiles.h"
#include "platform/SystemReason.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QRegularExpression>

namespace {

// What the engine's text says, in Turkish, for the texts that reach users; "" for any other.
QString engineTextInTurkish(const QString &engine)
{
    // Each pattern is anchored at both ends, and its capture groups fill the Turkish text's
    // markers; the first entry that matches is used.
    static const struct {
        const char *pattern;
        const char *turkish;
    } known[] = {
        {"^no such table: (.*)$", "Böyle bir tablo yok: %1"},
        {"^no such column: (.*)$", "Böyle bir sütun yok: %1"},
        {"^no such function: (.*)$", "Böyle bir işlev yok: %1"},
        {"^table (.*) already exists$", "Bu adda bir tablo zaten var: %1"},
        {"^(?:index|trigger|view) (.*) already exists$", "Bu adda bir nesne zaten var: %1"},
        {"^near (.*): syntax error$", "SQL ifadesinde sözdizimi hatası, şunun yakınında: %1"},
        {"^incomplete input$", "SQL ifadesi eksik"},
        {"^table (\\S+) has no column named (.*)$", "%1 tablosunda %2 adlı sütun yok"},
        {"^ambiguous column name: (.*)$", "Sütun adı birden çok tabloda var: %1"},
        {"^cannot commit - no transaction is active$", "Açık bir işlem yok, onaylanamadı"},
        {"^cannot rollback - no transaction is active$", "Açık bir işlem yok, geri alınamadı"},
        {"^cannot start a transaction within a transaction$", "Bir işlem zaten açık"},
        {"^(?:.*) constraint failed(?:: (.*))?$", "Kayıt bir kısıtlamaya uymuyor: %1"},
        {"^datatype mismatch$", "Veri türü uyuşmuyor"},
    };
    for (const auto &k : known) {
        // The expression is built anew for each entry on each call, which runs only when a failure
        // is described.
        const QRegularExpression re(QString::fromUtf8(k.pattern));
        const auto m = re.match(engine);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromUtf8(k.turkish);
        // Fills the markers in group order: "table t has no column named c" gives "t tablosunda c
        // adlı sütun yok".
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            text = text.arg(m.captured(i));
        // An empty last capture, as in "no such column: ", would leave a dangling separator;
        // "Böyle bir sütun yok: " becomes "Böyle bir sütun yok".
        if (text.endsWith(QLatin1String(": ")))
            text.chop(2);
        return text;
    }
    // An empty result makes the caller fall back: the engine's own text for SQLITE_ERROR, a
    // general constraint sentence for SQLITE_CONSTRAINT.
    return {};
}

// What an I/O failure of the engine did, by its extended code: "" when it does not say.
QString failedFileStep(int extended)
{
    // The phrase follows the subject, so SQLITE_IOERR_WRITE on the journal reads "Disk hatası:
    // veritabanının günlük dosyası yazılamadı"; an unlisted code gives "" and the general disk
    // error sentence.
    switch (extended) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ: return QStringLiteral("okunamadı");
    case SQLITE_IOERR_WRITE: return QStringLiteral("yazılamadı");
    case SQLITE_IOERR_FSYNC: return QStringLiteral("diske işlenemedi");
    case SQLITE_IOERR_DIR_FSYNC: return QStringLiteral("klasörü diske işlenemedi");
    case SQLITE_IOERR_TRUNCATE: return QStringLiteral("kısaltılamadı");
    case SQLITE_IOERR_FSTAT: return QStringLiteral("bilgileri okunamadı");
    case SQLITE_IOERR_UNLOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_CHECKRESERVEDLOCK: return QStringLiteral("kilitlenemedi ya da kilidi açılamadı");
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DELETE_NOENT: return QStringLiteral("silinemedi");
    case SQLITE_IOERR_ACCESS: return QStringLiteral("denetlenemedi");
    case SQLITE_IOERR_CLOSE:
    case SQLITE_IOERR_DIR_CLOSE: return QStringLiteral("kapatılamadı");
    case SQLITE_IOERR_NOMEM: return QStringLiteral("için bellek yetmedi");
    case SQLITE_IOERR_SEEK: return QStringLiteral("içinde konumlanılamadı");
    case SQLITE_IOERR_MMAP: return QStringLiteral("belleğe eşlenemedi");
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMLOCK:
    case SQLITE_IOERR_SHMMAP: return QStringLiteral("ortak belleği kullanılamadı");
    default: return {};
    }
}

} // namespace

QString DescribeEngineFailure(sqlite3 *db, int rc, const QString &file)
{
    // The low byte of any result code is its primary code, so SQLITE_IOERR_WRITE counts as
    // SQLITE_IOERR.
    const int primary = rc & 0xFF;
    int extended = db ? sqlite3_extended_errcode(db) : rc;
    // The connection's extended code may come from a later call; it is used only while its primary
    // part agrees with rc.
    if ((extended & 0xFF) != primary)
        extended = rc;
    // Without a connection there is only the engine's generic text for the code.
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const FileFailure failed = NotedFileFailure();
    // Only these codes come from file calls, so a failure noted by the file layer names the file
    // only for them and never labels, for example, a syntax error.
    const bool fileStep = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL
        || primary == SQLITE_PERM || primary == SQLITE_READONLY;
    const bool failedFile = fileStep && failed.set && !failed.path.isEmpty();
    // The noted path is decoded from the file system's encoding; otherwise the caller's file,
    // which may be empty.
    const QString path = failedFile ? QFile::decodeName(failed.path) : file;
    // The entry that failed: the register, or the journal the engine keeps beside it.
    const QString subject = path.endsWith(QLatin1String("-journal")) ? QStringLiteral("Veritabanının günlük dosyası")
                                                                    : QStringLiteral("Veritabanı dosyası");
    QString meaning;
    switch (primary) {
    case SQLITE_NOTADB: meaning = QStringLiteral("Veritabanı dosyası okunamıyor: dosya bozuk ya da şifresi farklı"); break;
    case SQLITE_CORRUPT: meaning = QStringLiteral("Veritabanı dosyası bozuk"); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: meaning = QStringLiteral("Veritabanı dosyası kilitli"); break;
    case SQLITE_CANTOPEN: meaning = subject + QStringLiteral(" açılamıyor"); break;
    case SQLITE_READONLY:
        // This extended code means the file was moved or replaced while the connection had it
        // open.
        meaning = extended == SQLITE_READONLY_DBMOVED
            ? QStringLiteral("Veritabanı dosyası program açıkken taşındı ya da değiştirildi; ona yazılamıyor")
            : QStringLiteral("Veritabanı dosyasına yazılamıyor");
        break;
    case SQLITE_PERM: meaning = QStringLiteral("Veritabanı dosyasına erişim izni yok"); break;
    case SQLITE_FULL: meaning = QStringLiteral("Disk dolu"); break;
    case SQLITE_IOERR: {
        const QString step = failedFileStep(extended);
        meaning = step.isEmpty() ? subject + QStringLiteral(" kullanılırken disk hatası oluştu")
                                 : QStringLiteral("Disk hatası: ") + subject.toLower() + QLatin1Char(' ') + step;
        break;
    }
    // The meaning comes from the pattern table, and stays empty for texts it does not know.
    case SQLITE_ERROR: meaning = engineTextInTurkish(engine); break;
    case SQLITE_INTERNAL: meaning = QStringLiteral("Veritabanı motorunda iç hata"); break;
    case SQLITE_ABORT: meaning = QStringLiteral("İşlem iptal edildi"); break;
    case SQLITE_NOMEM: meaning = QStringLiteral("Bellek yetersiz"); break;
    case SQLITE_INTERRUPT: meaning = QStringLiteral("İşlem yarıda kesildi"); break;
    case SQLITE_PROTOCOL: meaning = QStringLiteral("Veritabanı dosyası kilitlenemedi"); break;
    case SQLITE_SCHEMA: meaning = QStringLiteral("Veritabanının yapısı değişti; işlem yeniden denenmeli"); break;
    case SQLITE_TOOBIG: meaning = QStringLiteral("Metin ya da veri çok büyük"); break;
    case SQLITE_CONSTRAINT: meaning = engineTextInTurkish(engine); break;
    case SQLITE_MISMATCH: meaning = QStringLiteral("Veri türü uyuşmuyor"); break;
    case SQLITE_MISUSE: meaning = QStringLiteral("Veritabanı motoru yanlış kullanıldı"); break;
    case SQLITE_NOLFS: meaning = QStringLiteral("Dosya sistemi büyük dosyaları desteklemiyor"); break;
    case SQLITE_AUTH: meaning = QStringLiteral("İşleme izin verilmedi"); break;
    case SQLITE_RANGE: meaning = QStringLiteral("Parametre sırası geçersiz"); break;
    default: break;
    }
    // The texts of the program's own functions (Turkish already) stand alone.
    if (meaning.isEmpty() && primary == SQLITE_ERROR)
        return path.isEmpty() ? engine : engine + QStringLiteral(": ") + path;
    // A constraint the table did not match still gets a sentence of its own; every other unknown
    // code gets the general one.
    if (meaning.isEmpty())
        meaning = primary == SQLITE_CONSTRAINT ? QStringLiteral("Kayıt bir kısıtlamaya uymuyor")
                                               : QStringLiteral("Veritabanı işlemi başarısız oldu");
    QString text = meaning;
    if (!path.isEmpty())
        text += QStringLiteral(": ") + path;
    // The engine's text is always added as a detail, after the path when there is one.
    text += QStringLiteral(" (ayrıntı: %1)").arg(engine);
    // The system's reason is added only when the path came from the noted file call and that call
    // left an error number.
    if (failedFile && failed.error != 0)
        text += QStringLiteral(": ") + SystemReason::text(failed.error);
    return text;
}

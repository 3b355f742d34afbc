#include "data/Module1.h"

#include "data/PasswordHash.h"
#include "data/ValueSets.h"
#include "login/FirstAccountDialog.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace Module1 {

std::unique_ptr<Connection> DbConnection;
QString CurrentUserName;
QString CurrentUserRole;

namespace {
QString g_programFolder;
}

QString ProgramFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void SetProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString DatabasePath()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Malvoran.mdb"));
}

QString DatabasePassword()
{
    const QByteArray env = qgetenv("MALVORAN_DB_PASSWORD");
    return env.isEmpty() ? QStringLiteral(MALVORAN_DB_PASSWORD_DEFAULT) : QString::fromUtf8(env);
}

QString JetConnectionString(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + path
        + QStringLiteral(";") + QStringLiteral("Jet OLEDB:Database Password=") + DatabasePassword()
        + QStringLiteral(";") + QStringLiteral("Persist Security Info=False;");
}

QString AskFirstAccountPassword()
{
    const QByteArray env = qgetenv("MALVORAN_ADMIN_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    FirstAccountDialog dialog;
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return {};
    return dialog.password();
}

bool OpenConnection()
{
    try {
        const QString path = DatabasePath();
        if (!QFileInfo::exists(path)) {
            CreateDatabase();
            if (!QFileInfo::exists(path))
                return false;  // the first account was refused and the program has ended
        }
        if (!DbConnection)
            DbConnection = std::make_unique<Connection>();
        if (DbConnection->state() != Connection::adStateClosed)
            return true;
        DbConnection->ConnectionString = JetConnectionString(path);
        DbConnection->Open();
        return true;
    } catch (const DbError &e) {
        Msg::critical(nullptr, QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ") + e.description());
        Program::endNow();
        return false;
    }
}

void CreateDatabase()
{
    const QString path = DatabasePath();
    // No built-in password: the first account's password is asked for before the file
    // exists, so that a file is never left without an account to log in with.
    const QString password = AskFirstAccountPassword();
    if (password.isEmpty()) {
        Msg::exclamation(nullptr, QStringLiteral("İlk hesabın şifresi girilmedi; veritabanı oluşturulmadı."));
        Program::endNow();
        return;
    }
    // The new file carries the database password from the start (a failure to create or
    // key it goes to OpenConnection's handler).
    Connection conn;
    conn.ConnectionString = JetConnectionString(path);
    conn.Open(true);

    try {
        conn.Execute(QStringLiteral("CREATE TABLE Firmalar (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255));"));
        conn.Execute(QStringLiteral("CREATE TABLE Bankalar (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255));"));
        conn.Execute(QStringLiteral("CREATE TABLE CiroEdenler (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255));"));
        conn.Execute(QStringLiteral("CREATE TABLE Cekler (") + QStringLiteral("ID AUTOINCREMENT PRIMARY KEY, ")
                     + QStringLiteral("CekTipi TEXT(255), ") + QStringLiteral("Durum TEXT(255), ")
                     + QStringLiteral("IslemTarihi DATETIME, ") + QStringLiteral("CekNo TEXT(50), ")
                     + QStringLiteral("Tutar CURRENCY, ") + QStringLiteral("FirmaID LONG, ")
                     + QStringLiteral("BankaID LONG, ") + QStringLiteral("BankaIl TEXT(50), ")
                     + QStringLiteral("BankaSube TEXT(255), ") + QStringLiteral("IBAN TEXT(50), ")
                     + QStringLiteral("CiroEdenID LONG, ") + QStringLiteral("VadeTarihi DATETIME, ")
                     + QStringLiteral("Aciklama MEMO);"));
        // What a file needs beyond those four so that users can log in and cheques be archived.
        conn.Execute(QStringLiteral("ALTER TABLE Cekler ADD COLUMN KullaniciAdi TEXT(255)"));
        conn.Execute(QStringLiteral("CREATE TABLE BankaIller (Adi TEXT(50))"));
        conn.Execute(QStringLiteral("CREATE TABLE Kullanicilar (KullaniciAdi TEXT(255), Sifre TEXT(255), Rol TEXT(255))"));
        conn.Execute(QStringLiteral("CREATE TABLE SilinenCekler (OrijinalID LONG, CekTipi TEXT(255), Durum TEXT(255), "
                                    "IslemTarihi DATETIME, CekNo TEXT(50), Tutar CURRENCY, FirmaID LONG, BankaID LONG, "
                                    "BankaIl TEXT(50), BankaSube TEXT(255), IBAN TEXT(50), CiroEdenID LONG, "
                                    "VadeTarihi DATETIME, Aciklama MEMO, KullaniciAdi TEXT(255), SilinmeTarihi DATETIME)"));
    } catch (const DbError &e) {
        conn.Close();
        Msg::critical(nullptr, QStringLiteral("TABLO OLUŞTURMA HATASI: ") + e.description());
        return;
    }

    try {
        const QString hash = PasswordHash::hash(password);
        if (hash.isEmpty())
            throw DbError(QStringLiteral("Şifre özeti hesaplanamadı"));
        conn.Execute(QStringLiteral("INSERT INTO Kullanicilar (KullaniciAdi, Sifre, Rol) VALUES (?, ?, ?)"),
                     {DbValue::text(QStringLiteral("admin")), DbValue::text(hash),
                      DbValue::text(ValueSets::RoleSuperAdmin)});
    } catch (const DbError &e) {
        conn.Close();
        Msg::critical(nullptr, QStringLiteral("TABLO OLUŞTURMA HATASI: ") + e.description());
        return;
    }
    conn.Close();
    Msg::information(nullptr, QStringLiteral("VERİTABANI VE TABLOLAR BAŞARIYLA OLUŞTURULDU."));
}

Connection &Db()
{
    if (!DbConnection || DbConnection->state() == Connection::adStateClosed)
        OpenConnection();
    if (!DbConnection)
        DbConnection = std::make_unique<Connection>();
    return *DbConnection;
}

QString NullToText(const DbValue &value)
{
    const QLocale locale;
    switch (value.kind()) {
    case DbValue::Kind::Null: return {};
    case DbValue::Kind::Date: return locale.toString(value.toDate(), QStringLiteral("dd.MM.yyyy"));
    case DbValue::Kind::Currency: {
        QString s = value.toCurrency().toPlainText();
        return s.replace(QLatin1Char('.'), locale.decimalPoint());
    }
    case DbValue::Kind::Double: return locale.toString(value.toDouble(), 'g', 15).remove(locale.groupSeparator());
    default: return value.toText();
    }
}

} // namespace Module1

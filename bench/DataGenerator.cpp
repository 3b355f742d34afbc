#include "DataGenerator.h"

#include "data/Module1.h"
#include "data/PasswordHash.h"
#include "data/ValueSets.h"
#include "platform/MessageService.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// splitmix64: fast, and the same sequence on every machine.
struct Rng {
    std::uint64_t s;
    std::uint64_t next()
    {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <size_t N>
    const char *pick(const std::array<const char *, N> &a) { return a[size_t(below(int(N)))]; }
};

const std::array<const char *, 81> kProvinces = {
    "Adana", "Adıyaman", "Afyonkarahisar", "Ağrı", "Amasya", "Ankara", "Antalya", "Artvin", "Aydın",
    "Balıkesir", "Bilecik", "Bingöl", "Bitlis", "Bolu", "Burdur", "Bursa", "Çanakkale", "Çankırı",
    "Çorum", "Denizli", "Diyarbakır", "Edirne", "Elazığ", "Erzincan", "Erzurum", "Eskişehir",
    "Gaziantep", "Giresun", "Gümüşhane", "Hakkari", "Hatay", "Isparta", "Mersin", "İstanbul", "İzmir",
    "Kars", "Kastamonu", "Kayseri", "Kırklareli", "Kırşehir", "Kocaeli", "Konya", "Kütahya", "Malatya",
    "Manisa", "Kahramanmaraş", "Mardin", "Muğla", "Muş", "Nevşehir", "Niğde", "Ordu", "Rize", "Sakarya",
    "Samsun", "Siirt", "Sinop", "Sivas", "Tekirdağ", "Tokat", "Trabzon", "Tunceli", "Şanlıurfa", "Uşak",
    "Van", "Yozgat", "Zonguldak", "Aksaray", "Bayburt", "Karaman", "Kırıkkale", "Batman", "Şırnak",
    "Bartın", "Ardahan", "Iğdır", "Yalova", "Karabük", "Kilis", "Osmaniye", "Düzce"};

const std::array<const char *, 30> kBanks = {
    "Türkiye İş Bankası", "T.C. Ziraat Bankası", "Türkiye Halk Bankası", "Türkiye Vakıflar Bankası",
    "Yapı ve Kredi Bankası", "Akbank", "Garanti BBVA", "QNB Finansbank", "Denizbank",
    "Türk Ekonomi Bankası", "ING Bank", "HSBC Türkiye", "Şekerbank", "Fibabanka", "Alternatifbank",
    "Anadolubank", "Odeabank", "Burgan Bank", "ICBC Turkey", "Kuveyt Türk Katılım Bankası",
    "Türkiye Finans Katılım", "Albaraka Türk", "Vakıf Katılım", "Ziraat Katılım", "Emlak Katılım",
    "Turkish Bank", "Citibank", "Aktif Yatırım Bankası", "Türk Eximbank", "Nurol Yatırım Bankası"};

const std::array<const char *, 20> kFirmHeads = {
    "Yıldız", "Özgür", "Güneş", "Karadeniz", "Ege", "Akdeniz", "Anadolu", "Doğan", "Çınar", "Şahin",
    "Işık", "Öztürk", "Kaya", "Aydın", "Çelik", "Ergün", "Gökçe", "Ilgaz", "İpek", "Uğur"};
const std::array<const char *, 16> kFirmTrades = {
    "İnşaat", "Tekstil", "Gıda", "Otomotiv", "Mobilya", "Nakliyat", "Kırtasiye", "Elektrik",
    "Yapı Market", "Tarım Ürünleri", "Kuyumculuk", "Ambalaj", "Plastik", "Çelik Döküm", "Ecza Deposu",
    "Züccaciye"};
const std::array<const char *, 4> kFirmForms = {"Ltd. Şti.", "A.Ş.", "Tic. Ltd. Şti.", "San. ve Tic. A.Ş."};

const std::array<const char *, 20> kGivenNames = {
    "Ayşe", "Mehmet", "Fatma", "Mustafa", "Emine", "Ahmet", "Hatice", "Ali", "Zeynep", "Hüseyin",
    "Elif", "İbrahim", "Şule", "Çağla", "Oğuz", "Gülşen", "Ümit", "Işıl", "Ömer", "Büşra"};
const std::array<const char *, 20> kSurnames = {
    "Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Yıldırım", "Öztürk", "Aydın", "Özdemir",
    "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin", "Kara", "Koç", "Kurt", "Özkan", "Şimşek"};

const std::array<const char *, 28> kBranches = {
    "Merkez", "Kızılay", "Çankaya", "Kadıköy", "Beşiktaş", "Şişli", "Üsküdar", "Karşıyaka", "Bornova",
    "Osmangazi", "Nilüfer", "Selçuklu", "Meram", "Seyhan", "Çukurova", "Muratpaşa", "Atakum",
    "Ortahisar", "Odunpazarı", "Yenişehir", "Organize Sanayi", "Sanayi Sitesi", "Çarşı", "Gar",
    "Üniversite", "Cumhuriyet", "Atatürk Bulvarı", "İstasyon"};

const std::array<const char *, 56> kNoteWords = {
    "ödeme", "vade", "fatura", "karşılığı", "mal", "teslimi", "sipariş", "avans", "kira", "Ocak",
    "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım",
    "Aralık", "ayı", "taksit", "müşteri", "çeki", "ciro", "edildi", "iade", "bekleniyor", "tahsilat",
    "için", "banka", "şubesine", "verildi", "yüklü", "hesaba", "aktarılacak", "ıslak", "imzalı",
    "İzmir", "şubesi", "güvence", "teminat", "senet", "yerine", "kısmi", "yapıldı", "görüşüldü",
    "Çarşamba", "günü", "öğleden", "sonra", "ĞÜŞİÖÇ", "no'lu", "%5", "iskonto"};

const std::array<const char *, 6> kChequePrefixes = {"A", "B", "Ç", "Ş", "TR", "Ü"};
const std::array<const char *, 4> kUsers = {"admin", "ayşe", "mehmet", "şükrü"};

std::string utf8(const QString &s)
{
    return s.toStdString();
}

void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "generator: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(2);
    }
}

void execSql(sqlite3 *db, const char *sql)
{
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
}

// Inserts each name through one prepared statement.
void insertNames(sqlite3 *db, const char *sql, const std::vector<std::string> &names)
{
    sqlite3_stmt *st = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
    for (const std::string &n : names) {
        sqlite3_bind_text(st, 1, n.data(), int(n.size()), SQLITE_STATIC);
        check(db, sqlite3_step(st), sql);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

class QuietMessages : public MessageService {
public:
    MsgAnswer show(QWidget *, const QString &text, MsgIcon icon, MsgButtons, const QString &) override
    {
        if (icon != MsgIcon::Information)
            std::fprintf(stderr, "generator: %s\n", text.toUtf8().constData());
        return MsgAnswer::Yes;
    }
};

void generate(const QString &folder, long long count)
{
    QuietMessages quiet;
    MessageService::install(&quiet);
    Module1::DbConnection.reset();
    Module1::SetProgramFolder(folder);
    Module1::CreateDatabase([] { return QStringLiteral("admin1"); });
    MessageService::install(nullptr);
    if (!QFileInfo::exists(Module1::DatabasePath())) {
        std::fprintf(stderr, "generator: the database could not be created\n");
        std::exit(2);
    }

    Connection conn;
    conn.ConnectionString = Module1::JetConnectionString(Module1::DatabasePath());
    conn.Open();
    sqlite3 *db = conn.handle();
    Rng rng{0x5EEDull + std::uint64_t(count)};

    execSql(db, "BEGIN");
    // A few more accounts for the login list.
    for (const char *u : {"ayşe", "mehmet", "şükrü", "Işıl", "İlker"})
        conn.Execute(QStringLiteral("INSERT INTO Kullanicilar (KullaniciAdi, Sifre, Rol) VALUES (?, ?, ?)"),
                     {DbValue::text(QString::fromUtf8(u)), DbValue::text(PasswordHash::hash(QStringLiteral("parola1"))),
                      DbValue::text(ValueSets::RoleUser)});

    std::vector<std::string> provinces(kProvinces.begin(), kProvinces.end());
    insertNames(db, "INSERT INTO BankaIller (Adi) VALUES (?)", provinces);
    std::vector<std::string> banks(kBanks.begin(), kBanks.end());
    insertNames(db, "INSERT INTO Bankalar (Adi) VALUES (?)", banks);
    std::set<std::string> firmSet;
    std::vector<std::string> firms;
    while (firms.size() < 300) {
        std::string f = std::string(rng.pick(kFirmHeads)) + " " + rng.pick(kFirmTrades) + " " + rng.pick(kFirmForms);
        if (firmSet.insert(f).second)
            firms.push_back(f);
    }
    insertNames(db, "INSERT INTO Firmalar (Adi) VALUES (?)", firms);
    std::set<std::string> endorserSet;
    std::vector<std::string> endorsers;
    while (endorsers.size() < 60) {
        std::string e = std::string(rng.pick(kGivenNames)) + " " + rng.pick(kSurnames);
        if (endorserSet.insert(e).second)
            endorsers.push_back(e);
    }
    insertNames(db, "INSERT INTO CiroEdenler (Adi) VALUES (?)", endorsers);

    const std::string types[2] = {utf8(ValueSets::ChequeTypes().at(0)), utf8(ValueSets::ChequeTypes().at(1))};
    // Received cheques are never "Ödendi", given ones never "Tahsilde" or "Tahsil Edildi".
    std::vector<std::string> receivedStatuses, givenStatuses;
    for (const QString &s : ValueSets::ChequeStatusEntryOrder()) {
        if (s != QStringLiteral("Ödendi"))
            receivedStatuses.push_back(utf8(s));
        if (!s.startsWith(QStringLiteral("Tahsil")))
            givenStatuses.push_back(utf8(s));
    }

    sqlite3_stmt *st = nullptr;
    const char *insert =
        "INSERT INTO Cekler (CekTipi, Durum, IslemTarihi, CekNo, Tutar, FirmaID, BankaID, BankaIl, BankaSube, "
        "IBAN, CiroEdenID, VadeTarihi, Aciklama, KullaniciAdi) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    check(db, sqlite3_prepare_v2(db, insert, -1, &st, nullptr), insert);

    const QDate first(2019, 1, 1);
    const int days = int(first.daysTo(QDate(2025, 12, 31))) + 1;
    char issued[16], due[16], number[32], iban[40];
    std::string note;
    for (long long i = 0; i < count; ++i) {
        const int type = rng.chance(60) ? 0 : 1;
        const auto &statuses = type == 0 ? receivedStatuses : givenStatuses;
        const std::string &status = statuses[size_t(rng.below(int(statuses.size())))];
        const QDate d = first.addDays(rng.below(days));
        const QDate v = d.addDays(rng.below(181));
        std::snprintf(issued, sizeof issued, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        std::snprintf(due, sizeof due, "%04d-%02d-%02d", v.year(), v.month(), v.day());
        std::snprintf(number, sizeof number, "%s-%07d", rng.pick(kChequePrefixes), rng.below(10000000));
        std::snprintf(iban, sizeof iban, "TR%02d%04d%08d%08d", rng.below(100), rng.below(10000), rng.below(100000000),
                      rng.below(100000000));
        // 100.00 to 500,000.00, in kuruş steps.
        const std::int64_t amount = (10000 + std::int64_t(rng.below(50000000 - 10000))) * 100;

        int b = 0;
        sqlite3_bind_text(st, ++b, types[type].data(), int(types[type].size()), SQLITE_STATIC);
        sqlite3_bind_text(st, ++b, status.data(), int(status.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, ++b, issued, 10, SQLITE_STATIC);
        sqlite3_bind_text(st, ++b, number, -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, ++b, amount);
        if (rng.chance(3))
            sqlite3_bind_null(st, ++b);
        else
            sqlite3_bind_int64(st, ++b, 1 + rng.below(int(firms.size())));
        sqlite3_bind_int64(st, ++b, 1 + rng.below(int(banks.size())));
        const char *province = rng.pick(kProvinces);
        sqlite3_bind_text(st, ++b, province, -1, SQLITE_STATIC);
        const char *branch = rng.pick(kBranches);
        sqlite3_bind_text(st, ++b, branch, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, ++b, iban, -1, SQLITE_STATIC);
        if (rng.chance(40))
            sqlite3_bind_null(st, ++b);
        else
            sqlite3_bind_int64(st, ++b, 1 + rng.below(int(endorsers.size())));
        sqlite3_bind_text(st, ++b, due, 10, SQLITE_STATIC);
        // Notes: none, a few words, a sentence or two, now and then a long paragraph.
        const int kind = rng.below(100);
        if (kind < 15) {
            sqlite3_bind_null(st, ++b);
        } else {
            const int words = kind < 60 ? 1 + rng.below(4) : kind < 97 ? 5 + rng.below(20) : 40 + rng.below(120);
            note.clear();
            for (int w = 0; w < words; ++w) {
                if (w)
                    note += ' ';
                note += rng.pick(kNoteWords);
            }
            sqlite3_bind_text(st, ++b, note.data(), int(note.size()), SQLITE_STATIC);
        }
        const char *user = rng.pick(kUsers);
        sqlite3_bind_text(st, ++b, user, -1, SQLITE_STATIC);
        check(db, sqlite3_step(st), "insert cheque");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    execSql(db, "COMMIT");
    conn.Close();
    Module1::SetProgramFolder(QString());
}

} // namespace

QString BenchData::EnsureDatabase(const QString &root, long long count)
{
    const QString name = QStringLiteral("cheques-v%1-%2").arg(Version).arg(count);
    const QDir rootDir(root);
    const QString folder = rootDir.absoluteFilePath(name);
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Malvoran.mdb"))))
        return folder;
    // Made aside and renamed when whole, so an interrupted run leaves no half file to reuse.
    const QString partial = folder + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    if (!QDir().mkpath(partial)) {
        std::fprintf(stderr, "generator: cannot make %s\n", partial.toUtf8().constData());
        std::exit(2);
    }
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "generating %lld cheques in %s ...\n", count, folder.toUtf8().constData());
    generate(partial, count);
    QDir(folder).removeRecursively();
    if (!QDir().rename(partial, folder)) {
        std::fprintf(stderr, "generator: cannot rename %s\n", partial.toUtf8().constData());
        std::exit(2);
    }
    std::fprintf(stderr, "generated in %.1f s (%.1f MB)\n", double(t.elapsed()) / 1000.0,
                 double(QFileInfo(QDir(folder).filePath(QStringLiteral("Malvoran.mdb"))).size()) / 1e6);
    return folder;
}

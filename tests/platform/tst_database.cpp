// The database layer: the Jet rewrite, Turkish text comparison, exact currency,
// parameters, typed values and readable errors, on real encrypted files.
#include "FileFaults.h"
#include "TestSupport.h"
#include "data/Module1.h"
#include "platform/Database.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

// While set, making a file whose name ends in "-journal" fails with ENOSPC, as on a disk that
// fills up just when the engine makes its journal. The test program takes the C library's place
// for open64, which the engine calls; every other opening goes straight on to the kernel.
static bool g_journalDiskFull = false;

// Takes the C library's place for open64 in this test program; it reads the optional mode argument
// as open does and fails only the creation of a journal while g_journalDiskFull is set.
extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    // The mode argument is passed only when a file may be made, so it is read only for O_CREAT or
    // a temporary file; reading it otherwise would take a value the caller never passed.
    if (flags & (O_CREAT | __O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    // Only creating a name ending in -journal fails; opening an existing journal, or any other
    // file, passes through. errno is set by hand because no kernel call is made.
    if (g_journalDiskFull && (flags & O_CREAT) && QByteArray(path).endsWith("-journal")) {
        errno = ENOSPC;
        return -1;
    }
    // The kernel is called directly with openat relative to the working directory, since the name
    // open64 now leads here; on failure the syscall wrapper returns -1 and sets errno.
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

// Exercises the database layer on real files made in one temporary directory; most tests open a
// file of their own so that tables and rows from one test cannot reach another.
class TestDatabaseLayer : public QObject {
    Q_OBJECT
private:
    // Lives for the whole run, so files left by one test stay until the end; tests that reuse a
    // file name either create their table with IF NOT EXISTS or remove the file.
    QTemporaryDir dir;
    // Builds a connection string holding the file's full path and a password, then opens it; a
    // failure to open reaches the caller as a DbError, which keyIsRequired relies on.
    std::unique_ptr<Connection> open(const QString &name, const QString &password = QStringLiteral("k3y"))
    {
        auto c = std::make_unique<Connection>();
        c->ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(name)
            + QStringLiteral(";Jet OLEDB:Database Password=") + password + QStringLiteral(";Persist Security Info=False;");
        c->Open(true);
        return c;
    }

private slots:
    void initTestCase() { initTestEnvironment(); }

    // Each row pairs a statement in the input dialect with the exact text the rewrite must give.
    void rewrite_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        // Date literals are month first: #03/05/2024# becomes '2024-03-05', the fifth of March.
        QTest::newRow("date literal") << "SELECT * FROM Cekler WHERE IslemTarihi BETWEEN #03/05/2024# AND #12/31/2024#"
                                      << "SELECT * FROM Cekler WHERE IslemTarihi BETWEEN '2024-03-05' AND '2024-12-31'";
        // Text between single quotes is left alone, hash signs included.
        QTest::newRow("hash inside quotes stays") << "SELECT '#03/05/2024#' AS x" << "SELECT '#03/05/2024#' AS x";
        // TOP n is removed and LIMIT n added at the end; a trailing semicolon is dropped so the
        // LIMIT stays inside the statement.
        QTest::newRow("top") << "SELECT TOP 1 ID FROM Cekler WHERE FirmaID = 3" << "SELECT ID FROM Cekler WHERE FirmaID = 3 LIMIT 1";
        QTest::newRow("top with semicolon") << "SELECT TOP 1 ID FROM Cekler;" << "SELECT ID FROM Cekler LIMIT 1";
        // AUTOINCREMENT PRIMARY KEY becomes INTEGER PRIMARY KEY AUTOINCREMENT, TEXT(255) and MEMO
        // become text compared the Turkish way, while CURRENCY, DATETIME and LONG are kept as
        // written.
        QTest::newRow("ddl") << "CREATE TABLE F (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255), N MEMO, T CURRENCY, D DATETIME, L LONG);"
                             << "CREATE TABLE F (ID INTEGER PRIMARY KEY AUTOINCREMENT, Adi TEXT COLLATE TRNOCASE, N TEXT COLLATE TRNOCASE, T CURRENCY, D DATETIME, L LONG);";
        QTest::newRow("added column") << "ALTER TABLE Cekler ADD COLUMN KullaniciAdi TEXT(255)"
                                      << "ALTER TABLE Cekler ADD COLUMN KullaniciAdi TEXT COLLATE TRNOCASE";
        // Only the parentheses that nest joins go; those around an ON condition and inside a
        // quoted pattern stay.
        QTest::newRow("joins") << "SELECT c.* FROM (((Cekler c LEFT JOIN Firmalar f ON c.FirmaID = f.ID) LEFT JOIN Bankalar b ON c.BankaID = b.ID) "
                                  "LEFT JOIN CiroEdenler ce ON (c.CiroEdenID = ce.ID)) WHERE c.CekNo LIKE '%)%'"
                               << "SELECT c.* FROM Cekler c LEFT JOIN Firmalar f ON c.FirmaID = f.ID LEFT JOIN Bankalar b ON c.BankaID = b.ID "
                                  "LEFT JOIN CiroEdenler ce ON (c.CiroEdenID = ce.ID) WHERE c.CekNo LIKE '%)%'";
        // Parentheses around a subquery are not join nesting and stay.
        QTest::newRow("subquery kept") << "SELECT * FROM (SELECT 1)" << "SELECT * FROM (SELECT 1)";
    }
    void rewrite()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(JetToSqlite(jet), sqlite);
    }

    // order is the expected sign of TurkishCompare(a, b): -1, 0 or 1.
    void turkishText_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Case folds the Turkish way: i pairs with İ and ı with I, so each of these two pairs
        // compares equal.
        QTest::newRow("i İ") << "istanbul" << "İSTANBUL" << 0;
        QTest::newRow("ı I") << "ısparta" << "ISPARTA" << 0;
        QTest::newRow("i is not I") << "ISPARTA" << "isparta" << -1;  // ı before i
        // ç sorts between c and d, whatever letters follow it.
        QTest::newRow("ç after c") << "ça" << "cz" << 1;
        QTest::newRow("ç before d") << "çz" << "da" << -1;
        QTest::newRow("ö ü ş ğ") << "ÖÜŞĞ" << "öüşğ" << 0;
        QTest::newRow("prefix") << "ab" << "abc" << -1;
        // An accented letter sorts with its base letter; ç ğ ı ö ş ü keep their own places.
        QTest::newRow("â with a") << "Hâkim" << "Hukuk" << -1;
        QTest::newRow("â after a plain a") << "Hakan" << "Hâkim" << -1;
        QTest::newRow("â before z") << "Kâzım" << "Kuzey" << -1;
        QTest::newRow("î with i") << "Nâzîm" << "Nazlı" << -1;
        QTest::newRow("î with i, capital") << "İMÂLAT" << "imza" << -1;
        QTest::newRow("é with e") << "éte" << "ez" << -1;
        QTest::newRow("ä with a") << "Mäder" << "Maz" << -1;
        QTest::newRow("ñ with n") << "Peña" << "Penz" << -1;
        QTest::newRow("ô with o") << "rôle" << "rolz" << -1;
        QTest::newRow("û with u") << "Ûmran" << "Uz" << -1;
        QTest::newRow("ǖ with ü") << "ǖa" << "üb" << -1;
        QTest::newRow("ǖ after u") << "ǖa" << "uz" << 1;
        QTest::newRow("ö after o") << "öa" << "oz" << 1;
        QTest::newRow("ü after u") << "üa" << "uz" << 1;
        QTest::newRow("ğ after g") << "ğa" << "gz" << 1;
        QTest::newRow("ş after s") << "şa" << "sz" << 1;
        QTest::newRow("ç before d") << "çz" << "da" << -1;
        QTest::newRow("ı before i") << "ız" << "ia" << -1;
        // Base letters are compared over the whole text first: hakim is a prefix of hakimler, so
        // Hâkim comes first despite its accent.
        QTest::newRow("letters before accents") << "Hâkim" << "Hakimler" << -1;
        // Only when all base letters agree do accents decide, plain before accented, at the first
        // place they differ: Hakîm comes before Hâkim because its second letter is plain.
        QTest::newRow("accent decides last") << "Hakim" << "Hâkim" << -1;
        QTest::newRow("first accent decides") << "Hakîm" << "Hâkim" << -1;
        QTest::newRow("capital accent") << "HÂKİM" << "hâkim" << 0;
        QTest::newRow("accent is not equal") << "Hâkim" << "HAKİM" << 1;
        // A decomposed accent sorts like the composed letter but still differs from it, and a lone
        // combining accent sorts before a.
        QTest::newRow("decomposed â with a") << "Ha\u0302kim" << "Hukuk" << -1;
        QTest::newRow("decomposed ç is ç") << "c\u0327a" << "cz" << 1;
        QTest::newRow("decomposed is not composed") << "Ha\u0302kim" << "Hâkim" << -1;
        QTest::newRow("accent alone") << "\u0302" << "a" << -1;
        // ø has no base letter among the others, so it sorts after z.
        QTest::newRow("ø has no base") << "ø" << "z" << 1;
    }
    void turkishText()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const int r = TurkishCompare(a, b);
        // Only the sign is compared, since TurkishCompare may return any negative or positive
        // number.
        QCOMPARE(r < 0 ? -1 : (r > 0 ? 1 : 0), order);
    }

    // Any two texts compare one way and the other the other way, three in a row as the first
    // and last do, also where an accent lies next to the first difference; the engine's
    // ORDER BY, DISTINCT, = and LIKE over them answer as the program's comparison does.
    void accentedTextsOrderConsistently()
    {
        // Fifty texts, so 2500 ordered pairs and 125000 triples, mixing composed and decomposed
        // accents, Turkish letters in both cases, an empty text and a lone accent.
        const QStringList texts = {
            "Hakan", "Hâkim", "HÂKİM", "Hakim", "HAKİM", "Hakimler", "Hukuk", "Ha\u0302kim", "Hakîm", "Kâzım",
            "Kadir", "Kuzey", "ça", "c\u0327a", "ca", "cz", "ḉa", "Çb", "ǖa", "üb", "ua", "uz", "u\u0308a", "ıa",
            "ia", "îa", "İa", "\u0302", "a\u0302", "â", "a", "", "ø", "z", "Peña", "Pena", "PEÑA", "éte", "ete",
            "Ete", "ézz", "a\u0301\u0302", "a\u0302\u0301", "ấ", "ab", "âb", "a1", "â1", "Ğa", "ga"};
        const auto sign = [](int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); };
        for (const QString &a : texts) {
            for (const QString &b : texts) {
                const int ab = sign(TurkishCompare(a, b));
                // Swapping the arguments must flip the sign; the pair is the failure message.
                QVERIFY2(ab == -sign(TurkishCompare(b, a)), qPrintable(a + QLatin1String(" / ") + b));
                // Equal exactly when the case folds agree, as before.
                QVERIFY2((ab == 0) == (TurkishFolded(a.toUtf8()) == TurkishFolded(b.toUtf8())),
                         qPrintable(a + QLatin1String(" / ") + b));
                for (const QString &c : texts) {
                    const int bc = sign(TurkishCompare(b, c));
                    // Transitivity is checked only where a to b and b to c compare the same
                    // nonzero way; equal pairs are skipped.
                    if (ab == bc && ab != 0)
                        QVERIFY2(sign(TurkishCompare(a, c)) == ab, qPrintable(a + " " + b + " " + c));
                }
            }
        }

        auto c = open(QStringLiteral("accents.db"));
        c->Execute(QStringLiteral("CREATE TABLE T (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255))"));
        // Each text is bound as a parameter, so decomposed, empty and accent-only texts are stored
        // exactly.
        for (const QString &t : texts)
            c->Execute(QStringLiteral("INSERT INTO T (Adi) VALUES (?)"), {DbValue::text(t)});
        auto names = [&](const QString &sql, const DbParams &p = {}) {
            QStringList out;
            for (Recordset rs(sql, *c, p); !rs.isEOF(); rs.MoveNext())
                out << rs.field(QStringLiteral("Adi")).toText();
            return out;
        };
        QStringList sorted = texts;
        // A stable sort keeps equal texts in insertion order, which is ID order, so the result
        // must match ORDER BY Adi, ID.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return TurkishCompare(a, b) < 0; });
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T ORDER BY Adi, ID")), sorted);
        // IN uses the same equality as =, so HÂKİM comes back for 'Hâkim' though it was not
        // listed.
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi IN ('Hukuk', 'Hâkim', 'Hakan') ORDER BY Adi, ID")),
                 (QStringList{"Hakan", "Hâkim", "HÂKİM", "Hukuk"}));
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi IN ('Kuzey', 'Kâzım', 'Kadir') ORDER BY Adi")),
                 (QStringList{"Kadir", "Kâzım", "Kuzey"}));
        // Equality and LIKE see the accent as before: Hâkim is not Hakim.
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi = ? ORDER BY ID"), {DbValue::text("hakim")}),
                 (QStringList{"Hakim", "HAKİM"}));
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi = ? ORDER BY ID"), {DbValue::text("hâkİm")}),
                 (QStringList{"Hâkim", "HÂKİM"}));
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi LIKE ? ORDER BY ID"), {DbValue::text("%hâk%")}),
                 (QStringList{"Hâkim", "HÂKİM"}));
        // _ takes one character, so Hakîm matches through its î while Hâkim does not, its â not
        // being a.
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi LIKE ? ORDER BY ID"), {DbValue::text("hak_m")}),
                 (QStringList{"Hakim", "HAKİM", "Hakîm"}));
        Recordset distinct(QStringLiteral("SELECT count(DISTINCT Adi) AS n FROM T WHERE Adi LIKE 'hak%'"), *c);
        QCOMPARE(distinct.field(0).toLong(), 4);  // Hakan, Hakim (HAKİM), Hakimler, Hakîm
    }

    // Stores eight names and checks that =, LIKE, ORDER BY and DISTINCT fold and sort them the
    // Turkish way.
    void sqlComparesTheTurkishWay()
    {
        auto c = open(QStringLiteral("tr.db"));
        c->Execute(QStringLiteral("CREATE TABLE T (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255))"));
        for (const char *n : {"İSTANBUL", "ISPARTA", "çorum", "Ceyhan", "Denizli", "izmir", "50%_indirim", "O'Brien"})
            c->Execute(QStringLiteral("INSERT INTO T (Adi) VALUES (?)"), {DbValue::text(QString::fromUtf8(n))});
        auto names = [&](const QString &sql, const DbParams &p = {}) {
            QStringList out;
            for (Recordset rs(sql, *c, p); !rs.isEOF(); rs.MoveNext())
                out << rs.field(QStringLiteral("Adi")).toText();
            return out;
        };
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi = ?"), {DbValue::text(QStringLiteral("istanbul"))}),
                 QStringList{QStringLiteral("İSTANBUL")});
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi LIKE '%' || ? || '%'"), {DbValue::text(QStringLiteral("ıspa"))}),
                 QStringList{QStringLiteral("ISPARTA")});
        // A bound apostrophe is plain text inside the concatenated pattern.
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi LIKE '%' || ? || '%'"), {DbValue::text(QStringLiteral("'b"))}),
                 QStringList{QStringLiteral("O'Brien")});
        // The engine's wildcards keep their meaning inside a bound text.
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T WHERE Adi LIKE ?"), {DbValue::text(QStringLiteral("d_n%"))}),
                 QStringList{QStringLiteral("Denizli")});
        // Digits come before letters, ç after c, and ISPARTA before İSTANBUL since ı precedes i.
        QCOMPARE(names(QStringLiteral("SELECT Adi FROM T ORDER BY Adi")),
                 (QStringList{QStringLiteral("50%_indirim"), QStringLiteral("Ceyhan"), QStringLiteral("çorum"),
                              QStringLiteral("Denizli"), QStringLiteral("ISPARTA"), QStringLiteral("İSTANBUL"),
                              QStringLiteral("izmir"), QStringLiteral("O'Brien")}));
        // The new lowercase istanbul equals İSTANBUL, so DISTINCT keeps one row, and ISPARTA does
        // not match is%.
        c->Execute(QStringLiteral("INSERT INTO T (Adi) VALUES ('istanbul')"));
        QCOMPARE(names(QStringLiteral("SELECT DISTINCT Adi FROM T WHERE Adi LIKE 'is%'")).size(), 1);
    }

    // Each row carries its own pattern, so the pattern changes from one call to the next
    // within one statement; the search box's '%text%' shape and every other shape must
    // answer as the engine's LIKE does, folded the Turkish way.
    void likeWithChangingPatterns()
    {
        auto c = open(QStringLiteral("like.db"));
        // Hit holds the expected answer for the row's own value and pattern.
        c->Execute(QStringLiteral("CREATE TABLE P (ID AUTOINCREMENT PRIMARY KEY, V TEXT(255), Pat TEXT(255), Hit LONG)"));
        const struct { const char *value, *pattern; bool hit; } cases[] = {
            {"Kars İli", "%KARS%", true},       {"İSTANBUL", "%istan%", true},  {"ISPARTA", "%isp%", false},
            {"ISPARTA", "%ısp%", true},         {"Üsküdar", "%ÜSK%", true},      {"çorum", "%Ço%", true},
            {"abc", "%%", true},                {"", "%%", true},                {"abc", "%", true},
            {"a_c", "%_%", true},               {"abc", "%x_c%", false},         {"abc", "%b_%", true},
            {"50% indirim", "%0%%", true},      {"xabcx", "abc", false},         {"abc", "a%", true},
            {"abc", "%bc", true},               {"ab", "%abc%", false},          {"kar", "%kar%", true},
            {"\u212Aelvin", "%ke%", true},      {"şişli", "%ŞİŞ%", true},        {"Iğdır", "%ığd%", true},
            {"Iğdır", "%iğd%", false},          {"dİ", "%di%", true},            {"ab", "%b%", true},
        };
        // A bool bound as a long stores 1 or 0, which the Hit = 1 query reads back.
        for (const auto &k : cases)
            c->Execute(QStringLiteral("INSERT INTO P (V, Pat, Hit) VALUES (?, ?, ?)"),
                       {DbValue::text(QString::fromUtf8(k.value)), DbValue::text(QString::fromUtf8(k.pattern)),
                        DbValue::longValue(k.hit)});
        QStringList found, expected;
        for (Recordset rs(QStringLiteral("SELECT ID FROM P WHERE V LIKE Pat ORDER BY ID"), *c); !rs.isEOF(); rs.MoveNext())
            found << rs.field(0).toText();
        for (Recordset rs(QStringLiteral("SELECT ID FROM P WHERE Hit = 1 ORDER BY ID"), *c); !rs.isEOF(); rs.MoveNext())
            expected << rs.field(0).toText();
        QCOMPARE(found, expected);
        // The same patterns matched in memory, on the text and on its fold, answer alike.
        for (const auto &k : cases) {
            // The value's UTF-8 bytes are matched directly; for patterns the class reports as
            // occurrences, find over the folded bytes from offset 0 must give a position exactly
            // when the row is a hit.
            const TurkishLikePattern pattern(QString::fromUtf8(k.pattern));
            QVERIFY2(pattern.matches(QByteArrayView(k.value)) == k.hit, k.pattern);
            if (pattern.isOccurrence()) {
                QVERIFY2((pattern.find(TurkishFolded(QByteArrayView(k.value)), 0) != std::string_view::npos) == k.hit,
                         k.pattern);
            }
        }

        // With an escape character the '%' inside is literal.
        auto count = [&](const QString &value, const QString &pattern) {
            // A one-row subquery turns the value into a column; with ESCAPE '!', !% is a literal
            // percent, so xA%bx matches and xabx does not, case folded either way.
            Recordset rs(QStringLiteral("SELECT count(*) AS n FROM (SELECT ? AS V) WHERE V LIKE ? ESCAPE '!'"), *c,
                         {DbValue::text(value), DbValue::text(pattern)});
            return rs.field(0).toLong();
        };
        QCOMPARE(count(QStringLiteral("xA%bx"), QStringLiteral("%a!%B%")), 1);
        QCOMPARE(count(QStringLiteral("xabx"), QStringLiteral("%a!%b%")), 0);
    }

    // The fold a search compares: every character in the middle of ASCII runs long and short,
    // against the Turkish case rules written out here (I to ı, İ to i, the rest their lower case).
    void foldFollowsTheTurkishCase()
    {
        auto expected = [](char32_t c) -> QString {
            char32_t f = c;
            if (c == U'I') f = U'ı';
            else if (c == U'İ') f = U'i';
            else if (c < 0x80) f = (c >= U'A' && c <= U'Z') ? c + 32 : c;
            else if (c <= 0xFFFF) f = QChar::toLower(c);
            return QString::fromUcs4(&f, 1);
        };
        // before holds 12 characters, so cutting it at 0, 3 or 12 puts the tested character at the
        // start, inside, or just after an ASCII run, with 11 more characters after it.
        const QString before = QStringLiteral("AbIzQRSTUVWX"), after = QStringLiteral("IiKLMNOPqrs");
        const QString foldedBefore = QStringLiteral("abızqrstuvwx"), foldedAfter = QStringLiteral("ıiklmnopqrs");
        // Every code point from 1 up to U+103FF is tried; surrogates are skipped because they
        // cannot stand alone in UTF-8 text.
        for (char32_t c = 1; c < 0x10400; ++c) {
            if (c >= 0xD800 && c < 0xE000)
                continue;
            const QString one = QString::fromUcs4(&c, 1);
            for (int cut : {0, 3, 12}) {
                const QString text = before.left(cut) + one + after;
                const QString want = foldedBefore.left(cut) + expected(c) + foldedAfter;
                const std::string got = TurkishFolded(text.toUtf8());
                // The folded bytes are decoded as UTF-8 and compared as text; the failure names
                // the code point in hex and the cut.
                if (QString::fromUtf8(got.data(), qsizetype(got.size())) != want)
                    QFAIL(qPrintable(QStringLiteral("U+%1 after %2 bytes").arg(quint32(c), 4, 16, QLatin1Char('0')).arg(cut)));
            }
        }
        // Longer runs of plain ASCII, with and without an I.
        QCOMPARE(QString::fromStdString(TurkishFolded("ABCDEFGHJKLMNOPQRSTUVWXYZ@[`{ 0123456789")),
                 QStringLiteral("abcdefghjklmnopqrstuvwxyz@[`{ 0123456789"));
        QCOMPARE(QString::fromStdString(TurkishFolded("KARŞIYAKA İSTANBUL ISPARTA ÇĞÖÜ")),
                 QStringLiteral("karşıyaka istanbul ısparta çğöü"));
    }

    // Dates are stored as yyyy-mm-dd text; what else a file holds in a date column comes
    // back as the text it is.
    void storedDates_data()
    {
        QTest::addColumn<QVariant>("stored");
        // The kind is carried as int; only exact yyyy-mm-dd with two-digit parts and a real
        // calendar day, optionally followed by a time, reads back as a date.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("date");
        const int date = int(DbValue::Kind::Date), text = int(DbValue::Kind::Text);
        QTest::newRow("date") << QVariant(QStringLiteral("2025-03-05")) << date << QDate(2025, 3, 5);
        QTest::newRow("with a time") << QVariant(QStringLiteral("2025-03-05 14:30:00")) << date << QDate(2025, 3, 5);
        QTest::newRow("year one") << QVariant(QStringLiteral("0001-01-01")) << date << QDate(1, 1, 1);
        QTest::newRow("no such day") << QVariant(QStringLiteral("2025-02-30")) << text << QDate();
        QTest::newRow("short parts") << QVariant(QStringLiteral("2025-3-5")) << text << QDate();
        QTest::newRow("leading blank") << QVariant(QStringLiteral(" 2025-03-05")) << text << QDate();
        QTest::newRow("word") << QVariant(QStringLiteral("yarın")) << text << QDate();
        // An empty but non-null string, so this row stores empty text rather than NULL.
        QTest::newRow("empty") << QVariant(QString(QLatin1String(""))) << text << QDate();
        QTest::newRow("null") << QVariant() << int(DbValue::Kind::Null) << QDate();
    }
    void storedDates()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, kind);
        QFETCH(QDate, date);
        auto c = open(QStringLiteral("dates.db"));
        c->Execute(QStringLiteral("CREATE TABLE D (ID AUTOINCREMENT PRIMARY KEY, T DATETIME)"));
        // Every non-null value is bound as text, so the column holds exactly the characters given.
        c->Execute(QStringLiteral("INSERT INTO D (T) VALUES (?)"),
                   {stored.isNull() ? DbValue::null() : DbValue::text(stored.toString())});
        Recordset rs(QStringLiteral("SELECT T FROM D"), *c);
        const DbValue v = rs.field(0);
        QCOMPARE(int(v.kind()), kind);
        QCOMPARE(v.toDate(), kind == int(DbValue::Kind::Date) ? date : QDate());
        if (kind == int(DbValue::Kind::Text))
            QCOMPARE(v.toText(), stored.toString());
        // The view without a copy says the same.
        DbValue other;
        QByteArrayView bytes;
        // fieldView returns the kind; a text comes back through the byte view, other kinds through
        // the DbValue.
        QCOMPARE(int(rs.fieldView(0, other, bytes)), kind);
        if (kind == int(DbValue::Kind::Text))
            QCOMPARE(QString::fromUtf8(bytes), stored.toString());
        else
            QCOMPARE(other.toDate(), v.toDate());
        // Every row uses the same file and table, so the file is closed and removed; otherwise the
        // next row's CREATE TABLE would fail.
        c->Close();
        QFile::remove(dir.filePath(QStringLiteral("dates.db")));
    }

    void currencyIsExact()
    {
        auto c = open(QStringLiteral("cur.db"));
        c->Execute(QStringLiteral("CREATE TABLE M (ID AUTOINCREMENT PRIMARY KEY, Tutar CURRENCY, D DATETIME, L LONG)"));
        // 0.10 added a thousand times is exactly 100 in ten-thousandths, never 99.99999.
        c->BeginTrans();
        for (int i = 0; i < 1000; ++i)
            c->Execute(QStringLiteral("INSERT INTO M (Tutar) VALUES (?)"), {DbValue::currency({1000})});
        c->CommitTrans();
        // The dated row is left out of the sum by D IS NULL; its amount is 92233720368547
        // ten-thousandths after the integer division.
        c->Execute(QStringLiteral("INSERT INTO M (Tutar, D, L) VALUES (?, #02/29/2024#, 7)"),
                   {DbValue::currency({922337203685470000LL / 10000})});
        Recordset rs(QStringLiteral("SELECT SUM(m.Tutar) AS Toplam FROM M m WHERE m.D IS NULL"), *c);
        QCOMPARE(rs.field(QStringLiteral("Toplam")).kind(), DbValue::Kind::Currency);
        QCOMPARE(rs.field(QStringLiteral("Toplam")).toCurrency().tenThousandths, 1000000LL);
        rs.Close();
        // The month-first literal #02/29/2024# must match the date stored from the same kind of
        // literal.
        Recordset one(QStringLiteral("SELECT * FROM M WHERE D = #02/29/2024#"), *c);
        QVERIFY(!one.isEOF());
        QCOMPARE(one.field(QStringLiteral("D")).kind(), DbValue::Kind::Date);
        QCOMPARE(one.field(QStringLiteral("D")).toDate(), QDate(2024, 2, 29));
        QCOMPARE(one.field(QStringLiteral("L")).kind(), DbValue::Kind::Long);
        QCOMPARE(one.field(QStringLiteral("Tutar")).kind(), DbValue::Kind::Currency);
        one.MoveNext();
        QVERIFY(one.isEOF());
        // SUM over no rows is NULL, not zero.
        Recordset none(QStringLiteral("SELECT SUM(Tutar) AS Toplam FROM M WHERE ID < 0"), *c);
        QVERIFY(none.field(QStringLiteral("Toplam")).isNull());
    }

    void currencyParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("value");
        // Amounts are held in ten-thousandths: 2000.50 is 20005000; a comma is not taken as a
        // decimal point.
        QTest::newRow("plain") << "2000.50" << true << 20005000LL;
        QTest::newRow("leading zeros") << "0012.00" << true << 120000LL;
        QTest::newRow("no whole") << ".7" << true << 7000LL;
        QTest::newRow("negative") << "-3" << true << -30000LL;
        QTest::newRow("comma") << "1,5" << false << 0LL;
        // The largest text is INT64_MAX ten-thousandths; one more ten-thousandth overflows and is
        // refused.
        QTest::newRow("largest") << "922337203685477.5807" << true << 9223372036854775807LL;
        QTest::newRow("overflow") << "922337203685477.5808" << false << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
    }
    void currencyParse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qlonglong, value);
        Currency c;
        QCOMPARE(Currency::parse(text, c), ok);
        // The value is checked only on success, so nothing relies on what parse leaves in c when
        // it fails.
        if (ok)
            QCOMPARE(c.tenThousandths, value);
    }

    void currencyPlainText_data()
    {
        QTest::addColumn<qlonglong>("tenThousandths");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0LL << "0";
        // Trailing zeros after the point are dropped, and the point itself when nothing follows.
        QTest::newRow("decimals that are not zero") << 20005000LL << "2000.5";
        QTest::newRow("whole") << 20000000LL << "2000";
        QTest::newRow("negative below one") << -7LL << "-0.0007";
        QTest::newRow("highest") << qlonglong(INT64_MAX) << "922337203685477.5807";
        // INT64_MIN prints in full although it has no positive counterpart.
        QTest::newRow("lowest") << qlonglong(INT64_MIN) << "-922337203685477.5808";
        QTest::newRow("lowest plus one") << qlonglong(INT64_MIN + 1) << "-922337203685477.5807";
    }
    void currencyPlainText()
    {
        QFETCH(qlonglong, tenThousandths);
        QTEST(Currency{tenThousandths}.toPlainText(), "text");
    }

    // A real is lira, rounded to ten-thousandths; one past the currency's range is no amount.
    void currencyFromLira_data()
    {
        QTest::addColumn<double>("lira");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("tenThousandths");
        // 2.5 lira is 25000 ten-thousandths.
        QTest::newRow("plain") << 2.5 << true << 25000LL;
        QTest::newRow("negative") << -1250.75 << true << -12507500LL;
        QTest::newRow("nine hundred trillion") << 9e14 << true << 9000000000000000000LL;
        // -2^63/10000 lira is INT64_MIN ten-thousandths and accepted; +2^63/10000 lands one past
        // INT64_MAX and is refused.
        QTest::newRow("lowest") << -0x1p63 / 10000 << true << qlonglong(INT64_MIN);
        QTest::newRow("just past the highest") << 0x1p63 / 10000 << false << 0LL;
        // A quadrillion lira is ten quintillion ten-thousandths, beyond the range on either side.
        QTest::newRow("a quadrillion and a half") << 1e15 + 0.5 << false << 0LL;
        QTest::newRow("a negative quadrillion") << -1e15 << false << 0LL;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << 0LL;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false << 0LL;
    }
    void currencyFromLira()
    {
        QFETCH(double, lira);
        QFETCH(bool, ok);
        Currency c;
        QCOMPARE(Currency::fromLira(lira, c), ok);
        // Where fromLira succeeds, a real DbValue converts to the same amount; where it refuses,
        // the conversion throws DbError instead of wrapping round.
        if (ok) {
            QTEST(qlonglong(c.tenThousandths), "tenThousandths");
            QCOMPARE(DbValue::doubleValue(lira).toCurrency().tenThousandths, c.tenThousandths);
        } else {
            QVERIFY_THROWS_EXCEPTION(DbError, DbValue::doubleValue(lira).toCurrency());
        }
    }

    // An amount another program stored as a real is lira; past the currency's range it cannot be
    // read, and is never read wrapped round.
    void storedRealAmounts()
    {
        auto c = open(QStringLiteral("real.db"));
        c->Execute(QStringLiteral("CREATE TABLE M (ID AUTOINCREMENT PRIMARY KEY, Tutar CURRENCY)"));
        // The amounts go in as SQL literals rather than bound currency values, so 2.5 and 1e15 +
        // 0.5 are reals the layer must read as lira.
        c->Execute(QStringLiteral("INSERT INTO M (Tutar) VALUES (2.5)"));
        c->Execute(QStringLiteral("INSERT INTO M (Tutar) VALUES (1e15 + 0.5)"));
        Recordset rs(QStringLiteral("SELECT Tutar FROM M ORDER BY ID"), *c);
        QCOMPARE(rs.field(0).kind(), DbValue::Kind::Currency);
        QCOMPARE(rs.field(0).toCurrency().tenThousandths, 25000LL);
        rs.MoveNext();
        try {
            // Reading the field itself throws, with the out-of-range value in the message;
            // fieldView throws the same way.
            rs.field(0);
            QFAIL("an amount past the range was read");
        } catch (const DbError &e) {
            QCOMPARE(e.description(), QStringLiteral("Tutar para biriminin sınırı dışında: 1000000000000000.5"));
        }
        DbValue value;
        QByteArrayView text;
        QVERIFY_THROWS_EXCEPTION(DbError, rs.fieldView(0, value, text));
    }

    // CurrencySum(x): exact, and only its total has to lie within the currency's range.
    void currencySum_data()
    {
        QTest::addColumn<QStringList>("amounts");  // stored values, as SQL
        QTest::addColumn<QString>("total");        // plain text; "" for NULL, or the error
        // big is 9e18 ten-thousandths, 900 trillion lira; two of them together exceed the int64
        // range.
        const QString big = QString::number(9000000000000000000LL);
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("nulls only") << QStringList{"NULL", "NULL"} << "";
        // The running total passes the range but the final one, big, fits, so the sum reads
        // 900000000000000.
        QTest::newRow("partial sums past the range") << QStringList{big, big, "-" + big} << "900000000000000";
        QTest::newRow("total past the range") << QStringList{big, big, "-1"}
                                              << "Taşma: toplam, para biriminin sınırını aşıyor.";
        // INT64_MIN + 1 plus -1 reaches INT64_MIN exactly, still in range.
        QTest::newRow("lowest") << QStringList{QString::number(INT64_MIN + 1), "-1"} << "-922337203685477.5808";
        // Whole numbers read as ten-thousandths and reals as lira: 25000 is 2.5, plus the real 2.5
        // gives 5, and NULL is skipped.
        QTest::newRow("a real is lira") << QStringList{"25000", "2.5", "NULL"} << "5";
        QTest::newRow("a real past the range") << QStringList{"1", "1e15 + 0.5"}
                                               << "Tutar para biriminin sınırı dışında: 1000000000000000.5";
    }
    void currencySum()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        // Each row makes its own file named from its data tag, so every row starts with an empty
        // table.
        auto c = open(QStringLiteral("sum-%1.db").arg(QString::fromUtf8(QTest::currentDataTag())));
        c->Execute(QStringLiteral("CREATE TABLE M (ID AUTOINCREMENT PRIMARY KEY, Tutar CURRENCY)"));
        // The amount is pasted into the SQL, so NULL and the expression 1e15 + 0.5 are evaluated
        // by the engine.
        for (const QString &amount : amounts)
            c->Execute(QStringLiteral("INSERT INTO M (Tutar) VALUES (%1)").arg(amount));
        QString got;
        try {
            Recordset rs(QStringLiteral("SELECT CurrencySum(m.Tutar) AS Toplam FROM M m"), *c);
            const DbValue sum = rs.field(QStringLiteral("Toplam"));
            QVERIFY(sum.isNull() || sum.kind() == DbValue::Kind::Currency);
            // A NULL total reads as empty text and an error's description also lands in got, so
            // one comparison covers every row.
            got = sum.toText();
        } catch (const DbError &e) {
            got = e.description();
        }
        QCOMPARE(got, total);
    }

    void errorsAreReadable()
    {
        auto c = open(QStringLiteral("err.db"));
        try {
            Recordset rs(QStringLiteral("SELECT * FROM Yok"), *c);
            QFAIL("missing table accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("Yok")), qPrintable(e.description()));
        }
        try {
            // Two statements in one Execute are refused rather than run.
            c->Execute(QStringLiteral("SELECT 1; DROP TABLE X"));
            QFAIL("two statements accepted");
        } catch (const DbError &) {
        }
        // A placeholder with no value bound is refused as well.
        QVERIFY_THROWS_EXCEPTION(DbError, c->Execute(QStringLiteral("SELECT ?"), {}));
    }

    // The engine's failures in Turkish, its own words only as a detail after them.
    void engineFailuresInTurkish_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("says");
        // Each message starts with the Turkish text; where the engine's own words are kept, they
        // follow after ayrıntı.
        QTest::newRow("missing table") << "SELECT * FROM Yok" << "Böyle bir tablo yok: Yok (ayrıntı: no such table: Yok)";
        QTest::newRow("missing column") << "SELECT Yok FROM A" << "Böyle bir sütun yok: Yok (ayrıntı: no such column: Yok)";
        QTest::newRow("syntax") << "SELEC 1" << "SQL ifadesinde sözdizimi hatası";
        QTest::newRow("table made twice") << "CREATE TABLE A (x LONG)" << "Bu adda bir tablo zaten var: A";
    }
    void engineFailuresInTurkish()
    {
        QFETCH(QString, sql);
        QFETCH(QString, says);
        auto c = open(QStringLiteral("turkish.db"));
        // All rows share turkish.db, so the table is made only when absent; the row that makes A
        // again relies on it existing.
        c->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS A (x LONG)"));
        try {
            c->Execute(sql);
            QFAIL("the statement ran");
        } catch (const DbError &e) {
            QVERIFY2(e.description().startsWith(says), qPrintable(e.description()));
        }
    }

    // A file call that fails is told by the entry it was for and its own reason: a journal that
    // cannot be made names the journal, not the register, and the system's reason for that call,
    // not the last error the engine saw (its read-only retry's "no such file").
    void fileFailureNamesItsEntryAndReason_data()
    {
        QTest::addColumn<bool>("journalIsAFolder");  // else the disk is full as the journal is made
        QTest::addColumn<int>("error");
        QTest::newRow("a folder at the journal's name") << true << int(EISDIR);
        QTest::newRow("disk full at the journal's making") << false << int(ENOSPC);
    }
    void fileFailureNamesItsEntryAndReason()
    {
        QFETCH(bool, journalIsAFolder);
        QFETCH(int, error);
        const QString name = journalIsAFolder ? QStringLiteral("folder.db") : QStringLiteral("full.db");
        // The file and its table exist before the fault is set, so only the INSERT meets it.
        auto c = open(name);
        c->Execute(QStringLiteral("CREATE TABLE A (x LONG)"));
        const QString journal = dir.filePath(name) + QStringLiteral("-journal");
        // A folder at the journal's path makes its opening fail with EISDIR; otherwise the flag
        // makes open64 fail with ENOSPC.
        if (journalIsAFolder)
            QVERIFY(QDir().mkdir(journal));
        g_journalDiskFull = !journalIsAFolder;
        QString said;
        try {
            c->Execute(QStringLiteral("INSERT INTO A VALUES (1)"));
        } catch (const DbError &e) {
            said = e.description();
        }
        // The flag is cleared before any check, so a failing check cannot leave later openings
        // failing.
        g_journalDiskFull = false;
        QVERIFY2(said.contains(QStringLiteral("günlük dosyası")), qPrintable(said));
        // The message names the journal's full path before the engine's detail and ends with the
        // system's text for the very error injected.
        QVERIFY2(said.contains(journal + QStringLiteral(" (ayrıntı: ")), qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral(": ") + SystemReason::text(error)), qPrintable(said));
        if (journalIsAFolder)
            QVERIFY(QDir().rmdir(journal));
        // With the folder gone a new INSERT succeeds; a count of 1 shows the failed statement left
        // no row.
        c->Execute(QStringLiteral("INSERT INTO A VALUES (2)"));
        Recordset rs(QStringLiteral("SELECT count(*) FROM A"), *c);
        QCOMPARE(rs.field(0).toLong(), 1);
    }

    // The faults of shares and cloud mounts that a test program brings in reach the engine's own
    // calls: a share without its lock service fails its record locks (ENOLCK), a mount that takes
    // a file only from start to end fails its writes back (the journal's header, a page written
    // again). A register made elsewhere, opened there, fails its first write saying why (the
    // engine takes a lock that fails with ENOLCK for one another connection holds).
    void engineMeetsFileSystemFaults_data()
    {
        QTest::addColumn<bool>("locks");  // else the writes back fail
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("says");
        QTest::newRow("no record locks") << true << int(ENOLCK) << QStringLiteral("Veritabanı dosyası kilitli");
        // The lock calls' failures are told like any other file call's: the file and its reason.
        QTest::newRow("locks fail (EIO)") << true << int(EIO)
                                          << QStringLiteral("kilitlenemedi ya da kilidi açılamadı: %1/r.db (ayrıntı: disk "
                                                            "I/O error): %2")
                                                 .arg(QStringLiteral("{share}"), SystemReason::text(EIO));
        QTest::newRow("written from start to end (EIO)") << false << int(EIO) << SystemReason::text(EIO);
        QTest::newRow("written from start to end (ESPIPE)") << false << int(ESPIPE) << SystemReason::text(ESPIPE);
    }
    void engineMeetsFileSystemFaults()
    {
        QFETCH(bool, locks);
        QFETCH(int, error);
        QFETCH(QString, says);
        // Each row gets its own share folder named from its data, holding r.db; the path is made
        // relative because open() prefixes the temporary directory.
        const QString share = dir.filePath(QStringLiteral("share-%1-%2").arg(locks).arg(error));
        const QString name = QDir(dir.path()).relativeFilePath(share) + QStringLiteral("/r.db");
        QVERIFY(QDir().mkpath(share));
        {
            // Made with no faults active and holding one row; the connection closes when the block
            // ends, before any fault is set.
            auto c = open(name);
            c->Execute(QStringLiteral("CREATE TABLE A (x LONG)"));
            c->Execute(QStringLiteral("INSERT INTO A VALUES (1)"));
        }
        // Only the lock pair or only the write-back pair of fields is filled, depending on the
        // row.
        FileFaults::Faults faults;
        (locks ? faults.lockIn : faults.sequentialIn) = share;
        (locks ? faults.lockError : faults.sequentialError) = error;
        QString said;
        {
            // The faults object lives only within this block; injected() above zero shows a fault
            // was actually met.
            const FileFaults failing(faults);
            try {
                auto c = open(name);
                c->Execute(QStringLiteral("INSERT INTO A VALUES (2)"));
            } catch (const DbError &e) {
                said = e.description();
            }
            QVERIFY(failing.injected() > 0);
        }
        // {share} in the expected text becomes the share's absolute path, which the lock message
        // names.
        QVERIFY2(said.contains(says.replace(QStringLiteral("{share}"), QFileInfo(share).absoluteFilePath())),
                 qPrintable(said));
        // Nothing was lost: away from the faults the register holds what it held.
        auto c = open(name);
        Recordset rs(QStringLiteral("SELECT count(*) FROM A"), *c);
        // A count of 1 after reopening away from the faults shows the failed INSERT neither lost
        // nor added a row.
        QCOMPARE(rs.field(0).toLong(), 1);
    }

    // The same faults met by plain calls, as a check of a folder makes them: every kind of lock
    // of a file in the share fails, one elsewhere is taken; a write back through a descriptor
    // (a pwrite below what it wrote, a write after a seek back) fails, writing nothing, while one
    // onward and a new descriptor's first write go on.
    void plainCallsMeetFileSystemFaults()
    {
        const QString share = dir.filePath(QStringLiteral("plain-share"));
        QVERIFY(QDir().mkpath(share));
        const QByteArray inShare = QFile::encodeName(share + QStringLiteral("/probe"));
        const QByteArray outside = QFile::encodeName(dir.filePath(QStringLiteral("probe-outside")));
        FileFaults::Faults faults;
        faults.lockIn = share;
        faults.lockError = ENOLCK;
        faults.sequentialIn = share;
        faults.sequentialError = EIO;
        // Lock and write-back faults both apply to the same share; the file outside it serves as
        // the control.
        const FileFaults failing(faults);

        const int fd = ::open(inShare.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int other = ::open(outside.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0 && other >= 0);
        // Shared locks, so that the process's own and the open file descriptions' never meet.
        for (const int command : {F_SETLK, F_SETLKW, F_GETLK, F_OFD_SETLK, F_OFD_SETLKW, F_OFD_GETLK}) {
            // A read lock with zeroed start and length covers the whole file; the GETLK commands
            // only test for a lock, yet they too fail in the share.
            struct flock range {};
            range.l_type = F_RDLCK;
            range.l_whence = SEEK_SET;
            errno = 0;
            QCOMPARE(::fcntl(fd, command, &range), -1);
            QCOMPARE(errno, ENOLCK);
            QCOMPARE(::fcntl(other, command, &range), 0);
        }
        errno = 0;
        // flock fails the same way in the share and succeeds outside it.
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), -1);
        QCOMPARE(errno, ENOLCK);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        // A command that is not a lock still works on the share's descriptor.
        QCOMPARE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);  // the other commands go on

        // Four bytes from offset 0 is writing onward; a pwrite back at 0 and a write after seeking
        // back to 2 fail with EIO, while the write at 4 and the pwrite at 6 go on.
        QCOMPARE(::write(fd, "abcd", 4), ssize_t(4));
        errno = 0;
        QCOMPARE(::pwrite(fd, "X", 1, 0), ssize_t(-1));
        QCOMPARE(errno, EIO);
        QCOMPARE(::lseek(fd, 2, SEEK_SET), off_t(2));
        errno = 0;
        QCOMPARE(::write(fd, "Y", 1), ssize_t(-1));
        QCOMPARE(errno, EIO);
        QCOMPARE(::lseek(fd, 4, SEEK_SET), off_t(4));
        QCOMPARE(::write(fd, "ef", 2), ssize_t(2));
        QCOMPARE(::pwrite(fd, "gh", 2, 6), ssize_t(2));
        // Outside the share, writing the same byte twice at offset 0 succeeds.
        QCOMPARE(::pwrite(other, "X", 1, 0), ssize_t(1));
        QCOMPARE(::pwrite(other, "X", 1, 0), ssize_t(1));
        ::close(fd);
        ::close(other);
        QFile written(QFile::decodeName(inShare));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // abcdefgh shows that the refused writes changed nothing.
        QCOMPARE(written.readAll(), QByteArray("abcdefgh"));
        written.close();
        const int again = ::open(inShare.constData(), O_WRONLY | O_CLOEXEC);
        QVERIFY(again >= 0);
        // A fresh descriptor may write once at 0, since nothing has been written through it yet; a
        // second write at 0 is a write back and fails.
        QCOMPARE(::pwrite(again, "A", 1, 0), ssize_t(1));
        QCOMPARE(::pwrite(again, "B", 1, 0), ssize_t(-1));
        ::close(again);
        QVERIFY(failing.injected() > 0);
    }

    // The file is made with the default password; the plain text of its schema must not appear in
    // its bytes, and opening with another password must throw a DbError saying the password
    // differs.
    void keyIsRequired()
    {
        { auto c = open(QStringLiteral("keyed.db")); c->Execute(QStringLiteral("CREATE TABLE A (x LONG)")); }
        QFile f(dir.filePath(QStringLiteral("keyed.db")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("CREATE TABLE"));  // the file is encrypted
        try {
            open(QStringLiteral("keyed.db"), QStringLiteral("wrong"));
            QFAIL("wrong key accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("şifresi farklı")), qPrintable(e.description()));
        }
    }
};

QTEST_MAIN(TestDatabaseLayer)
#include "tst_database.moc"

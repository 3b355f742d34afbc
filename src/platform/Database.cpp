/*
 * Puts a Jet-style Connection and Recordset interface over an encrypted SQLite database.
 * Connection::Open reads the file path and key from the connection string, proves the key, and
 * installs a commit hook. At every commit the hook checks that the path still names the open file,
 * and turns the commit into a rollback if it does not. Execute runs each statement and logs those
 * inside a transaction. When a commit is refused, Execute opens the file now under the name and
 * replays the log there only if its bytes equal the open file's. Recordset prepares through the
 * same connection, fixes each column's kind from declared types, and reads values by name or
 * index. The first damage error is latched and blocks every later write until another file is
 * adopted.
 */
#include "platform/Database.h"

#include "platform/EngineFiles.h"
#include "platform/EngineFunctions.h"
#include "platform/EngineReasons.h"
#include "platform/FileIdentity.h"
#include "platform/SystemReason.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <utility>

namespace {

// A failure that is not the file's: no damage is latched by it.
[[noreturn]] void fail(sqlite3 *db, int rc)
{
    // Only the low byte, the primary result code, is compared, so busy and locked are recognised
    // even when an extended code is passed. Unlike Connection::failure, nothing is latched.
    throw DbError(DescribeEngineFailure(db, rc), (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED);
}

void bindAll(sqlite3 *db, sqlite3_stmt *stmt, const DbParams &params)
{
    // The statement's placeholder count must equal the number of values exactly. Engine positions
    // start at 1, hence i + 1.
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != int(params.size()))
        throw DbError(QStringLiteral("Parametre sayısı uyuşmuyor: %1 beklendi, %2 verildi")
                          .arg(expected).arg(params.size()));
    for (int i = 0; i < int(params.size()); ++i) {
        const DbValue &p = params[size_t(i)];
        int rc = SQLITE_OK;
        switch (p.kind()) {
        case DbValue::Kind::Null: rc = sqlite3_bind_null(stmt, i + 1); break;
        case DbValue::Kind::Long: rc = sqlite3_bind_int64(stmt, i + 1, p.toLong()); break;
        // Stored as an integer count of ten-thousandths, so an amount of 12.34 is bound as 123400.
        case DbValue::Kind::Currency: rc = sqlite3_bind_int64(stmt, i + 1, p.toCurrency().tenThousandths); break;
        case DbValue::Kind::Double: rc = sqlite3_bind_double(stmt, i + 1, p.toDouble()); break;
        case DbValue::Kind::Date:
        case DbValue::Kind::Text: {
            const QByteArray u = p.toText().toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because the UTF-8
            // buffer dies at the end of this block.
            rc = sqlite3_bind_text(stmt, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail(db, rc);
    }
}

} // namespace

// ---------------------------------------------------------------- Connection

Connection::~Connection()
{
    Close();
}

QString Connection::connectionValue(const QString &cs, const QString &key)
{
    // Returns the text after the first '=' of the first part whose key matches, ignoring case and
    // the spaces around the key. The value is not trimmed. For "Data Source=a.db;X=1" the key
    // "data source" gives "a.db". eq > 0 skips parts with no key. A missing key gives an empty
    // string.
    for (const QString &part : cs.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

void Connection::Open(bool create)
{
    if (m_db)
        throw DbError(QStringLiteral("Bağlantı zaten açık"));
    const QString path = connectionValue(ConnectionString, QStringLiteral("Data Source"));
    const QString password = connectionValue(ConnectionString, QStringLiteral("Jet OLEDB:Database Password"));
    if (path.isEmpty())
        throw DbError(QStringLiteral("Bağlantı metninde veri kaynağı yok"));
    // Checked before opening, because the engine would otherwise create an empty file at a
    // mistyped path.
    if (!create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(path));

    sqlite3 *db = nullptr;
    const QByteArray p = path.toUtf8();
    ClearFileFailure();
    // One connection, used by one thread at a time: the engine need not lock it on every call.
    int rc = sqlite3_open_v2(p.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0), NotingVfsName());
    // The error is built before the handle is closed, because the description reads the handle's
    // message. Closing is still needed, since a failed open can leave a handle behind.
    auto bail = [&](int code) {
        const DbError error = failure(db, code, path);
        sqlite3_close(db);
        throw error;
    };
    if (rc != SQLITE_OK)
        bail(rc);
    // Extended codes are turned off, so sqlite3_errcode returns primary codes on this connection.
    sqlite3_extended_result_codes(db, 0);
    if (!password.isEmpty()) {
        const QByteArray k = password.toUtf8();
        // The key has to be set before anything reads the file.
        rc = sqlite3_key(db, k.constData(), int(k.size()));
        if (rc != SQLITE_OK)
            bail(rc);
    }
    sqlite3_busy_timeout(db, 2000);
    // Proves the key: a wrong key or a damaged file fails here.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        bail(rc);
    // Every page is decrypted on read; a cache that holds the file keeps scans fast.
    sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    RegisterEngineFunctions(db);
    // this becomes the hook's argument. adopt registers the hook again whenever the handle
    // changes.
    sqlite3_commit_hook(db, &Connection::commitHook, this);
    m_db = db;
    m_path = path;
    // The counter is shared by every Connection, so each open gets a new serial, and change stamps
    // tell a reopened file apart.
    static std::uint64_t opened = 0;
    m_openSerial = ++opened;
    m_columnTypesRead = false;
    m_transaction.clear();
}

DbError Connection::failure(sqlite3 *db, int rc, const QString &file)
{
    // Only corrupt and not-a-database count as damage. The first damage text is kept, later ones
    // do not replace it, and adopt clears it.
    const int primary = rc & 0xFF;
    const bool damage = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    QString text = DescribeEngineFailure(db, rc, file);
    if (damage && m_damageAdvice)
        text += QStringLiteral(". ") + m_damageAdvice();
    if (damage && m_damage.isEmpty())
        m_damage = text;
    return DbError(text, primary == SQLITE_BUSY || primary == SQLITE_LOCKED, damage);
}

sqlite3_stmt *Connection::prepareStatement(const QString &jetSql, const DbParams &params)
{
    if (!m_db)
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil"));
    ClearFileFailure();
    // The Jet dialect is rewritten for the engine before preparing.
    const QByteArray sql = JetToSqlite(jetSql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        throw failure(m_db, rc);
    if (!stmt)
        throw DbError(QStringLiteral("Boş SQL ifadesi"));
    // One statement per call, as Jet runs it: anything after the first is refused.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("Tek bir SQL ifadesi bekleniyordu"));
    }
    // A damaged file is only read: a write could spread the damage over what still reads.
    if ((damaged() || !m_refusal.isEmpty()) && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        if (!damaged())
            throw DbError(QStringLiteral("Değişiklik kaydedilmedi: %1").arg(m_refusal));
        throw DbError(QStringLiteral("Değişiklik kaydedilmedi; veritabanı dosyası bozuk bulunduğu için ona artık "
                                     "yazılmıyor. %1")
                          .arg(m_damage),
                      false, true);
    }
    try {
        bindAll(m_db, stmt, params);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

namespace {
// A function-local static, so it exists before any caller sets it.
std::function<void()> &registerTakenObserver()
{
    static std::function<void()> observer;
    return observer;
}
std::function<void()> g_commitSeamBefore, g_commitSeamAfter;

bool beginsTransaction(const QString &sql)
{
    // A prefix test on the trimmed text, so it also matches "BEGIN TRANSACTION" or "BEGIN
    // IMMEDIATE".
    return sql.trimmed().startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive);
}

bool endsTransaction(const QString &sql)
{
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("END"), Qt::CaseInsensitive);
}
} // namespace

void Connection::setRegisterTakenObserver(std::function<void()> observer)
{
    registerTakenObserver() = std::move(observer);
}

void Connection::setCommitSeam(std::function<void()> beforeCheck, std::function<void()> afterCheck)
{
    g_commitSeamBefore = std::move(beforeCheck);
    g_commitSeamAfter = std::move(afterCheck);
}

void Connection::refuseWrites(const QString &reason)
{
    m_refusal = reason;
}

bool Connection::stillNamed() const
{
    return MainFileStillNamed(m_db);
}

// The engine checks the name only when a transaction opens its journal; a file put under the name
// after that would take the change unseen. Here, at every commit, a name that no longer names the
// open file turns the commit into a rollback.
int Connection::commitHook(void *self)
{
    auto *conn = static_cast<Connection *>(self);
    // std::exchange empties the seam, so each installed seam runs at most once.
    if (auto before = std::exchange(g_commitSeamBefore, {}))
        before();
    if (!conn->stillNamed() || MainFileChangedUnderLock(conn->m_db)) {
        conn->m_commitMoved = true;
        // A nonzero return makes the engine roll the commit back. run then sees m_commitMoved.
        return 1;
    }
    conn->m_commitPassed = true;
    if (auto after = std::exchange(g_commitSeamAfter, {}))
        after();
    return 0;
}

Connection::Ran Connection::run(const QString &jetSql, const DbParams &params)
{
    sqlite3_stmt *stmt = prepareStatement(jetSql, params);
    // Reset before stepping, so the flags only describe this statement's commit.
    m_commitMoved = m_commitPassed = false;
    int rc;
    // Result rows are stepped through and discarded. Only the final code and the change count are
    // kept.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    Ran ran;
    ran.changed = sqlite3_changes(m_db);
    ran.committed = m_commitPassed;
    if (rc != SQLITE_DONE) {
        // sqlite3_extended_errcode gives the extended code even with extended codes turned off,
        // which is how a database moved under a read-only handle is recognised.
        ran.moved = m_commitMoved || sqlite3_extended_errcode(m_db) == SQLITE_READONLY_DBMOVED;
        const DbError error = failure(m_db, sqlite3_errcode(m_db));
        sqlite3_finalize(stmt);
        // A refused or moved commit returns without throwing, so Execute can replay the work under
        // the name.
        if (ran.moved)
            return ran;
        throw error;
    }
    sqlite3_finalize(stmt);
    // A schema change makes the cached column types stale.
    if (jetSql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || jetSql.trimmed().startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive))
        m_columnTypesRead = false;
    // Within a transaction, what it ran so far (from its BEGIN) is kept: a byte-for-byte copy put
    // under the name takes it all.
    if (sqlite3_get_autocommit(m_db))
        m_transaction.clear();
    else
        m_transaction.emplace_back(jetSql, params);
    return ran;
}

std::unique_ptr<Connection> Connection::openSuccessor(bool *same, QString *why, bool asTaken)
{
    *same = false;
    const QString advice = m_damageAdvice ? QStringLiteral(" ") + m_damageAdvice() : QString();
    const auto unusable = [&](const QString &state) {
        *why = QStringLiteral("Veritabanı dosyasının yerinde kullanılamayan bir dosya var: %1: %2. Program açık olan "
                              "veritabanını okumayı sürdürüyor, o dosyaya yazmıyor.%3")
                   .arg(m_path, state, advice);
        return nullptr;
    };
    // The name is checked before anything is opened: a missing file, another stat error, a
    // non-regular file or an empty file each end here with a reason in *why.
    struct stat named {};
    if (::stat(QFile::encodeName(m_path).constData(), &named) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            *why = QStringLiteral("Veritabanı dosyası artık yolunda değil (taşınmış ya da silinmiş): %1. Program açık "
                                  "olan veritabanını okumayı sürdürüyor; dosya yerine konunca değişiklikler yeniden "
                                  "kaydedilebilir.%2")
                       .arg(m_path, advice);
            return nullptr;
        }
        return unusable(SystemReason::text(error));
    }
    if (!S_ISREG(named.st_mode))
        return unusable(S_ISDIR(named.st_mode) ? QStringLiteral("bir klasör") : QStringLiteral("sıradan bir dosya değil"));
    if (named.st_size == 0)
        return unusable(QStringLiteral("boş bir dosya (0 bayt)"));

    auto next = std::make_unique<Connection>();
    next->ConnectionString = ConnectionString;
    next->m_damageAdvice = m_damageAdvice;
    next->m_registerCheck = m_registerCheck;
    try {
        next->Open();
    } catch (const DbError &e) {
        return unusable(e.description());
    }
    // Held for writing while the two are compared, so that a change made on it is made on the
    // very bytes compared.
    ClearFileFailure();
    // BEGIN IMMEDIATE takes the write lock before the bytes are compared. When the copy is equal,
    // it is returned still holding that lock.
    const int rc = sqlite3_exec(next->m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = DescribeEngineFailure(next->m_db, rc, m_path);
        *why = QStringLiteral("Veritabanı dosyası program açıkken değiştirildi ve yenisine şimdi yazılamıyor: %1")
                   .arg(reason);
        return nullptr;
    }
    // On a file system whose open files follow their name (an rclone mount) both read the file
    // under the name: what the open one held when the change began is compared too.
    *same = FileIdentity::sameBytes(MainFileDescriptor(m_db), MainFileDescriptor(next->m_db))
        && (!asTaken || MainFileAsTaken(m_db, next->m_db));
    if (*same)
        return next;
    // A different file loses the hold. The register check may still refuse it, and any text it
    // returns, thrown or not, marks the file unusable.
    sqlite3_exec(next->m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_registerCheck) {
        QString found;
        try {
            found = m_registerCheck(*next);
        } catch (const DbError &e) {
            found = e.description();
        }
        if (!found.isEmpty())
            return unusable(found);
    }
    return next;
}

void Connection::adopt(Connection &successor)
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = std::exchange(successor.m_db, nullptr);
    // The successor's hook argument pointed at the successor, so the hook is registered again for
    // this object. Taking the handle out of successor keeps its destructor from closing it.
    sqlite3_commit_hook(m_db, &Connection::commitHook, this);
    m_openSerial = successor.m_openSerial;
    m_columnTypesRead = false;
    m_transaction.clear();
    // What was latched belonged to the file left.
    m_damage.clear();
    m_refusal.clear();
}

namespace {
QString changedElsewhereText(const QString &path)
{
    return QStringLiteral("Veritabanı dosyası bu program açıkken başka bir programca değiştirildi: %1. Bu değişiklik "
                          "kaydedilmedi. Liste, veritabanının şu anki hâlini gösteriyor.")
        .arg(path);
}
} // namespace

Connection::NameCheck Connection::takeRegisterUnderName(QString *why)
{
    bool same = false;
    return takeUnderName(&same, why);
}

Connection::NameCheck Connection::takeUnderName(bool *same, QString *why)
{
    *same = false;
    // A closed connection, or one whose name still names its file, counts as Same.
    if (!m_db || stillNamed())
        return NameCheck::Same;
    QString found;
    std::unique_ptr<Connection> next = openSuccessor(same, &found, false);
    if (!next) {
        if (why)
            *why = found;
        return NameCheck::Kept;
    }
    if (*same)
        sqlite3_exec(next->m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    adopt(*next);
    if (!*same) {
        if (why)
            *why = changedElsewhereText(m_path);
        if (const auto &observer = registerTakenObserver())
            observer();
    }
    return NameCheck::Taken;
}

int Connection::redoUnderName(const std::vector<std::pair<QString, DbParams>> &statements)
{
    bool same = false;
    QString why;
    // asTaken also compares what the open file held when the change began.
    std::unique_ptr<Connection> next = openSuccessor(&same, &why, true);
    if (!next)
        throw DbError(QStringLiteral("Değişiklik kaydedilmedi. ") + why);
    adopt(*next);
    // A different file is adopted anyway, so later reads show it, but the change is not made
    // there.
    if (!same) {
        if (const auto &observer = registerTakenObserver())
            observer();
        throw DbError(changedElsewhereText(m_path));
    }
    // The copy is held for writing (BEGIN IMMEDIATE) since it was compared: the change is made
    // on it once, within that hold.
    const bool explicitTransaction = beginsTransaction(statements.front().first);
    const bool ends = endsTransaction(statements.back().first);
    // For [BEGIN, INSERT, UPDATE, COMMIT] this gives first 1 and last 3, so the INSERT and the
    // UPDATE run inside the existing hold and the COMMIT is issued once below. For a single
    // autocommit UPDATE it gives 0 and 1. The front and back reads depend on the list having at
    // least one statement, which Execute ensures.
    const size_t first = explicitTransaction ? 1 : 0, last = statements.size() - (ends ? 1 : 0);
    const QString again = QStringLiteral("Değişiklik kaydedilmedi: veritabanı dosyası kaydedilirken yeniden "
                                         "değiştirildi: %1")
                              .arg(m_path);
    int changed = 0;
    try {
        if (explicitTransaction)
            m_transaction.emplace_back(QStringLiteral("BEGIN"), DbParams{});
        for (size_t i = first; i < last; ++i) {
            const Ran ran = run(statements[i].first, statements[i].second);
            if (ran.moved)
                throw DbError(again);
            // Only the last replayed statement's count is kept.
            changed = ran.changed;
        }
        // A transaction that was not finished in the list is left open for its later statements.
        if (!explicitTransaction || ends) {
            const Ran ran = run(QStringLiteral("COMMIT"), {});
            if (ran.moved)
                throw DbError(again);
            if (ran.committed && !stillNamed())
                return movedAfterCommit(changed);
        }
    } catch (const DbError &) {
        // On any failure the hold is released and the log dropped, so nothing half-replayed stays.
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_transaction.clear();
        throw;
    }
    return changed;
}

int Connection::movedAfterCommit(int changed)
{
    // Moved between the commit's check and its end: the change went into the open file. A copy of
    // that file put under the name holds it too; anything else may not.
    bool same = false;
    QString found;
    const NameCheck check = takeUnderName(&same, &found);
    // Only an equal copy now under the name is known to hold the change. Any other outcome throws
    // with its reason.
    if (check == NameCheck::Taken && same)
        return changed;
    if (check == NameCheck::Taken)
        found = QStringLiteral("Liste, veritabanının şu anki hâlini gösteriyor.");
    throw DbError(QStringLiteral("Veritabanı dosyası değişiklik kaydedilirken başka bir programca değiştirildi ya da "
                                 "taşındı; değişiklik şu yoldaki veritabanında olmayabilir: %1. %2")
                      .arg(m_path, found));
}

int Connection::Execute(const QString &jetSql, const DbParams &params)
{
    const Ran ran = run(jetSql, params);
    if (!ran.moved) {
        if (ran.committed && !stillNamed())
            return movedAfterCommit(ran.changed);
        return ran.changed;
    }
    // Nothing of the transaction is in any file: the name names another file than the open one.
    auto statements = std::exchange(m_transaction, {});
    statements.emplace_back(jetSql, params);
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return redoUnderName(statements);
}

QString Connection::withFileHeld(const std::function<QString(int fd)> &use)
{
    if (!m_db)
        return QStringLiteral("Veritabanı bağlantısı açık değil");
    const int fd = MainFileDescriptor(m_db);
    if (fd < 0)
        return QStringLiteral("Veritabanı dosyasına ulaşılamıyor");
    // A read transaction first: what a writer that died left half-done is rolled back, and a
    // writer at work is waited for.
    if (!sqlite3_get_autocommit(m_db))
        return use(fd);
    ClearFileFailure();
    int rc = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    // BEGIN alone takes no lock. The read takes the shared lock.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const QString result = use(fd);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    }
    // Read before the rollback, which would overwrite the error code.
    const int primary = sqlite3_errcode(m_db) & 0xFF;
    const QString reason = DescribeEngineFailure(m_db, rc, m_path);
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // A file whose first page does not read is still held as a reader holds it, and kept as it is.
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
        return reason;
    // Damage only: a shared lock is taken directly on the file, held while use runs, then dropped.
    rc = LockMainFileShared(m_db, true);
    if (rc != SQLITE_OK)
        return DescribeEngineFailure(nullptr, rc, m_path);
    const QString result = use(fd);
    LockMainFileShared(m_db, false);
    return result;
}

// Both go through Execute, so they are logged and their commit gets the name check.
void Connection::BeginTrans() { Execute(QStringLiteral("BEGIN")); }
void Connection::CommitTrans() { Execute(QStringLiteral("COMMIT")); }

void Connection::RollbackTrans()
{
    // ROLLBACK runs only inside a transaction. The log is emptied in either case.
    if (m_db && !sqlite3_get_autocommit(m_db))
        Execute(QStringLiteral("ROLLBACK"));
    m_transaction.clear();
}

Connection::ChangeStamp Connection::changeStamp()
{
    // data_version moves with other connections' commits, total_changes with this one's rows,
    // schema_version with any change of the tables.
    auto pragma = [this](const char *name) {
        Recordset rs(QStringLiteral("PRAGMA ") + QLatin1String(name), *this);
        return rs.isEOF() ? std::int64_t(-1) : std::int64_t(rs.field(0).toLong());
    };
    ChangeStamp stamp;
    stamp.openSerial = m_openSerial;
    stamp.dataVersion = pragma("data_version");
    stamp.schemaVersion = pragma("schema_version");
    stamp.ownChanges = sqlite3_total_changes(m_db);
    return stamp;
}

void Connection::Close()
{
    if (m_db) {
        // sqlite3_close_v2 puts off the real close until every statement on the handle has been
        // finalised.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_transaction.clear();
}

QString Connection::declaredTypeOf(const QString &column)
{
    if (!m_db)
        return {};
    // Built once per open, and again after CREATE or ALTER. Columns of every table go into one
    // list, so the first table with a matching name decides the type. An unknown column gives an
    // empty string.
    if (!m_columnTypesRead) {
        m_columnTypes.clear();
        sqlite3_stmt *tables = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &tables, nullptr) == SQLITE_OK) {
            QStringList names;
            while (sqlite3_step(tables) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
            sqlite3_finalize(tables);
            for (const QString &t : names) {
                sqlite3_stmt *info = nullptr;
                const QByteArray q = QStringLiteral("PRAGMA table_info(\"%1\")").arg(t).toUtf8();
                if (sqlite3_prepare_v2(m_db, q.constData(), -1, &info, nullptr) != SQLITE_OK)
                    continue;
                while (sqlite3_step(info) == SQLITE_ROW)
                    m_columnTypes.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1))),
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 2))));
                sqlite3_finalize(info);
            }
        }
        m_columnTypesRead = true;
    }
    for (const auto &[name, type] : m_columnTypes)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return type;
    return {};
}

// ---------------------------------------------------------------- Recordset

namespace {
DbValue::Kind kindOfDeclared(const QString &declared)
{
    // The order matters: "DATETIME" gives Date, "INTEGER" gives Long and "VARCHAR" gives Text.
    // Null means no forced kind, so values fall back to their storage type.
    const QString t = declared.toUpper();
    if (t.isEmpty())
        return DbValue::Kind::Null;
    if (t.contains(QLatin1String("CURRENCY")))
        return DbValue::Kind::Currency;
    if (t.contains(QLatin1String("DATE")))
        return DbValue::Kind::Date;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("LONG")))
        return DbValue::Kind::Long;
    if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("MEMO")))
        return DbValue::Kind::Text;
    return DbValue::Kind::Null;
}
} // namespace

Recordset::~Recordset()
{
    Close();
}

namespace {
Recordset::StatementObserver &statementObserver()
{
    static Recordset::StatementObserver observer;
    return observer;
}
} // namespace

void Recordset::setStatementObserver(StatementObserver observer)
{
    statementObserver() = std::move(observer);
}

void Recordset::Open(const QString &jetSql, Connection &conn, const DbParams &params)
{
    Close();
    // The observer sees each statement before it is prepared, including statements that then fail.
    if (const auto &observer = statementObserver())
        observer(jetSql, params);
    m_conn = &conn;
    m_stmt = conn.prepareStatement(jetSql, params);
    const int n = sqlite3_column_count(m_stmt);
    // SUM(x) AS y over a currency column stays currency, as Jet types it; so does CurrencySum.
    static const QRegularExpression sumRe(QStringLiteral("\\b(?:SUM|CurrencySum)\\s*\\(\\s*(?:\\w+\\.)?(\\w+)\\s*\\)\\s+AS\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < n; ++i) {
        m_names.push_back(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
        const char *decl = sqlite3_column_decltype(m_stmt, i);
        DbValue::Kind k = kindOfDeclared(decl ? QString::fromUtf8(decl) : QString());
        // Expressions have no declared type. For "SUM(s.Tutar) AS Toplam" the column Toplam takes
        // the kind of the declared type of Tutar. When several matches give the same alias, the
        // last one wins.
        if (!decl) {
            auto it = sumRe.globalMatch(jetSql);
            while (it.hasNext()) {
                const auto m = it.next();
                if (m.captured(2).compare(m_names.back(), Qt::CaseInsensitive) == 0)
                    k = kindOfDeclared(conn.declaredTypeOf(m.captured(1)));
            }
        }
        m_kinds.push_back(k);
    }
    m_eof = false;
    // The first row is fetched here, so isEOF is valid straight after Open.
    step();
}

void Recordset::step()
{
    ClearFileFailure();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        sqlite3 *db = sqlite3_db_handle(m_stmt);
        // The error is built before Close finalizes the statement, and any damage it shows is
        // latched on the connection.
        const DbError error = m_conn->failure(db, sqlite3_errcode(db));
        Close();
        throw error;
    }
}

void Recordset::MoveNext()
{
    if (m_eof || !m_stmt)
        throw DbError(QStringLiteral("Kayıt kümesinin sonuna gelindi"));
    step();
}

void Recordset::Close()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_eof = true;
    // The names go with the statement, so a field lookup after Close throws.
    m_names.clear();
    m_kinds.clear();
}

int Recordset::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

DbValue Recordset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return field(i);
}

namespace {
// The stored form of a date, "yyyy-mm-dd" (anything after it, such as a time, is not read).
// Exactly what QDate::fromString(text.left(10), "yyyy-MM-dd") accepts for texts of that
// shape, without building a parser for every value; other shapes return false.
bool parseStoredDate(const char *s, int n, QDate &out)
{
    // The length is checked before any index is read. A month of 13 or a day past the month's end
    // fails isValid, and the function returns false.
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return false;
    int v[8];
    static constexpr int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int k = 0; k < 8; ++k) {
        const char c = s[at[k]];
        if (c < '0' || c > '9')
            return false;
        v[k] = c - '0';
    }
    const QDate d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    if (!d.isValid())
        return false;
    out = d;
    return true;
}
} // namespace

DbValue Recordset::field(int i) const
{
    DbValue value;
    QByteArrayView text;
    // The text view points into the engine's row and is copied here, because the next step
    // invalidates it.
    if (fieldView(i, value, text) == DbValue::Kind::Text)
        return DbValue::text(QString::fromUtf8(text));
    return value;
}

DbValue::Kind Recordset::fieldView(int i, DbValue &value, QByteArrayView &textOut) const
{
    if (m_eof || !m_stmt)
        throw DbError(QStringLiteral("Geçerli kayıt yok"));
    const int type = sqlite3_column_type(m_stmt, i);
    // A stored NULL gives Null whatever the column's kind.
    if (type == SQLITE_NULL) {
        value = {};
        return DbValue::Kind::Null;
    }
    const DbValue::Kind k = m_kinds[size_t(i)];
    auto bytes = [&] {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt, i));
    };
    auto asText = [&] {
        textOut = bytes();
        value = {};
        return DbValue::Kind::Text;
    };
    switch (k) {
    case DbValue::Kind::Currency:
        value = DbValue::currency(storedAmount(sqlite3_column_value(m_stmt, i)));
        return DbValue::Kind::Currency;
    case DbValue::Kind::Date: {
        const QByteArrayView t = bytes();
        QDate d;
        // A value in neither date form is returned as its text.
        if (parseStoredDate(t.data(), int(t.size()), d)
            || (d = QDate::fromString(QString::fromUtf8(t).left(10), QStringLiteral("yyyy-MM-dd"))).isValid()) {
            value = DbValue::date(d);
            return DbValue::Kind::Date;
        }
        return asText();
    }
    case DbValue::Kind::Long:
        // A Long column holding a non-integer value falls through to its storage type.
        if (type == SQLITE_INTEGER) {
            value = DbValue::longValue(sqlite3_column_int64(m_stmt, i));
            return DbValue::Kind::Long;
        }
        break;
    case DbValue::Kind::Text:
        // Text columns are always read as text, and the engine converts stored numbers to text.
        return asText();
    default:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        value = DbValue::longValue(sqlite3_column_int64(m_stmt, i));
        return DbValue::Kind::Long;
    case SQLITE_FLOAT:
        value = DbValue::doubleValue(sqlite3_column_double(m_stmt, i));
        return DbValue::Kind::Double;
    default:
        // Text and blob storage both come back as text.
        return asText();
    }
}

#include "platform/Database.h"

#include "platform/EngineFiles.h"
#include "platform/EngineFunctions.h"
#include "platform/EngineReasons.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <utility>

namespace {

// A failure that is not the file's: no damage is latched by it.
[[noreturn]] void fail(sqlite3 *db, int rc)
{
    throw DbError(DescribeEngineFailure(db, rc), (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED);
}

void bindAll(sqlite3 *db, sqlite3_stmt *stmt, const DbParams &params)
{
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
        case DbValue::Kind::Currency: rc = sqlite3_bind_int64(stmt, i + 1, p.toCurrency().tenThousandths); break;
        case DbValue::Kind::Double: rc = sqlite3_bind_double(stmt, i + 1, p.toDouble()); break;
        case DbValue::Kind::Date:
        case DbValue::Kind::Text: {
            const QByteArray u = p.toText().toUtf8();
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
    if (!create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(path));

    sqlite3 *db = nullptr;
    const QByteArray p = path.toUtf8();
    ClearFileFailure();
    // One connection, used by one thread at a time: the engine need not lock it on every call.
    int rc = sqlite3_open_v2(p.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0), NotingVfsName());
    auto bail = [&](int code) {
        const DbError error = failure(db, code, path);
        sqlite3_close(db);
        throw error;
    };
    if (rc != SQLITE_OK)
        bail(rc);
    sqlite3_extended_result_codes(db, 0);
    if (!password.isEmpty()) {
        const QByteArray k = password.toUtf8();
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
    m_db = db;
    static std::uint64_t opened = 0;
    m_openSerial = ++opened;
    m_columnTypesRead = false;
    m_transaction.clear();
}

DbError Connection::failure(sqlite3 *db, int rc, const QString &file)
{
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
    if (damaged() && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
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

std::optional<int> Connection::run(const QString &jetSql, const DbParams &params)
{
    sqlite3_stmt *stmt = prepareStatement(jetSql, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    const int changed = sqlite3_changes(m_db);
    if (rc != SQLITE_DONE) {
        const bool moved = sqlite3_extended_errcode(m_db) == SQLITE_READONLY_DBMOVED;
        const DbError error = failure(m_db, sqlite3_errcode(m_db));
        sqlite3_finalize(stmt);
        if (moved)
            return std::nullopt;
        throw error;
    }
    sqlite3_finalize(stmt);
    if (jetSql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || jetSql.trimmed().startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive))
        m_columnTypesRead = false;
    // Within a transaction, what it ran so far (from its BEGIN) is kept for a replay.
    if (sqlite3_get_autocommit(m_db))
        m_transaction.clear();
    else
        m_transaction.emplace_back(jetSql, params);
    return changed;
}

int Connection::Execute(const QString &jetSql, const DbParams &params)
{
    if (const std::optional<int> changed = run(jetSql, params))
        return *changed;
    // The engine refuses every write to a file whose name now holds another: the file under the
    // name is the register. Its transaction, which wrote nothing to it, runs again there.
    const QString movedText = QStringLiteral("Veritabanı dosyası program açıkken taşındı ya da değiştirildi ve "
                                             "yeniden açılamadı: ");
    const auto transaction = std::exchange(m_transaction, {});
    Close();
    std::optional<int> changed;
    try {
        Open();
        for (const auto &[sql, values] : transaction)
            if (!run(sql, values))
                throw failure(m_db, SQLITE_READONLY_DBMOVED);
        changed = run(jetSql, params);
        if (!changed)
            throw failure(m_db, SQLITE_READONLY_DBMOVED);
    } catch (const DbError &e) {
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_transaction.clear();
        throw DbError(movedText + e.description(), e.busy(), e.damaged());
    }
    return *changed;
}

void Connection::BeginTrans() { Execute(QStringLiteral("BEGIN")); }
void Connection::CommitTrans() { Execute(QStringLiteral("COMMIT")); }

void Connection::RollbackTrans()
{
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
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_transaction.clear();
}

QString Connection::declaredTypeOf(const QString &column)
{
    if (!m_db)
        return {};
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
    if (fieldView(i, value, text) == DbValue::Kind::Text)
        return DbValue::text(QString::fromUtf8(text));
    return value;
}

DbValue::Kind Recordset::fieldView(int i, DbValue &value, QByteArrayView &textOut) const
{
    if (m_eof || !m_stmt)
        throw DbError(QStringLiteral("Geçerli kayıt yok"));
    const int type = sqlite3_column_type(m_stmt, i);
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
        if (parseStoredDate(t.data(), int(t.size()), d)
            || (d = QDate::fromString(QString::fromUtf8(t).left(10), QStringLiteral("yyyy-MM-dd"))).isValid()) {
            value = DbValue::date(d);
            return DbValue::Kind::Date;
        }
        return asText();
    }
    case DbValue::Kind::Long:
        if (type == SQLITE_INTEGER) {
            value = DbValue::longValue(sqlite3_column_int64(m_stmt, i));
            return DbValue::Kind::Long;
        }
        break;
    case DbValue::Kind::Text:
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
        return asText();
    }
}

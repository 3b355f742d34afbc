#pragma once
// A small ADO-like layer over SQLCipher: one Connection, forward-only Recordsets,
// typed values and bound parameters. The SQL texts the program uses are written in
// the Jet dialect; JetToSqlite() rewrites what SQLite reads differently.

#include "platform/DbValue.h"
#include "platform/JetDialect.h"
#include "platform/TurkishText.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class Connection {
public:
    enum State { adStateClosed = 0, adStateOpen = 1 };

    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString ConnectionString;

    // Opens the file named by "Data Source=" with the key of "Jet OLEDB:Database Password=";
    // without a password the file is a plain one. create=false refuses a missing file.
    void Open(bool create = false);
    State state() const { return m_db ? adStateOpen : adStateClosed; }
    // Runs a statement that returns no rows; returns the number of rows it changed.
    // A file that was moved or replaced under the open connection (a sync tool, a cloud mount
    // that renumbers a new file) refuses every write: the connection is then opened again on the
    // file under the name and the write, with what its transaction ran before it, runs again once.
    int Execute(const QString &jetSql, const DbParams &params = {});
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // Stays possible whatever the engine reported.
    void Close();

    // What every message that says the file is damaged ends with (where its backups are); none
    // when unset. Once the engine has reported damage, no statement that would write runs on this
    // connection again: each is refused with that damage's message.
    void setDamageAdvice(std::function<QString()> advice) { m_damageAdvice = std::move(advice); }
    bool damaged() const { return !m_damage.isEmpty(); }

    sqlite3 *handle() const { return m_db; }
    // Changes whenever the file's data or schema changed since it was last taken, through this
    // connection or another, and with every opening. Lets the program trust rows it read earlier.
    struct ChangeStamp {
        std::uint64_t openSerial = 0;
        std::int64_t dataVersion = -1, schemaVersion = -1, ownChanges = -1;
        bool operator==(const ChangeStamp &) const = default;
    };
    ChangeStamp changeStamp();
    // The declared type of a column, looked up over every table (for expression columns).
    QString declaredTypeOf(const QString &column);
    // Keys that a connection text holds.
    static QString connectionValue(const QString &connectionString, const QString &key);

private:
    friend class Recordset;
    // The engine's failure `rc` on this connection, described; damage is latched.
    DbError failure(sqlite3 *db, int rc, const QString &file = {});
    // The statement, prepared and bound, unless it would write to a file found damaged.
    sqlite3_stmt *prepareStatement(const QString &jetSql, const DbParams &params);
    // Runs a statement; none (nullopt) when the engine refused it for the file's having moved.
    std::optional<int> run(const QString &jetSql, const DbParams &params);

    sqlite3 *m_db = nullptr;
    std::function<QString()> m_damageAdvice;
    QString m_damage;
    // The statements the open transaction ran, its BEGIN first: replayed on the file that
    // replaced a moved one.
    std::vector<std::pair<QString, DbParams>> m_transaction;
    std::vector<std::pair<QString, QString>> m_columnTypes;
    bool m_columnTypesRead = false;
    std::uint64_t m_openSerial = 0;
};

class Recordset {
public:
    Recordset() = default;
    Recordset(const QString &jetSql, Connection &conn, const DbParams &params = {}) { Open(jetSql, conn, params); }
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    void Open(const QString &jetSql, Connection &conn, const DbParams &params = {});
    // Sees each statement a recordset opens, with its parameters, before it runs; the
    // benchmark replays what a window ran on the bare engine. Empty (the default): none.
    using StatementObserver = std::function<void(const QString &jetSql, const DbParams &params)>;
    static void setStatementObserver(StatementObserver observer);
    bool isEOF() const { return m_eof; }
    void MoveNext();
    void Close();

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int i) const { return m_names[size_t(i)]; }
    int fieldIndex(const QString &name) const;  // -1 when absent
    DbValue field(int i) const;
    // The same value without copying a text: for a text value returns Kind::Text and sets
    // `text` to its UTF-8 bytes (valid until the next MoveNext or Close); for any other
    // value returns its kind and sets `value`.
    DbValue::Kind fieldView(int i, DbValue &value, QByteArrayView &text) const;
    DbValue field(const QString &name) const;    // throws DbError when absent

private:
    void step();

    Connection *m_conn = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_eof = true;
    std::vector<QString> m_names;
    std::vector<DbValue::Kind> m_kinds;
};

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
    // The register is the file this connection opened, and a change goes only into the file that
    // its name names at that moment: before every commit (a lone write's too) and again after it,
    // the name is checked to still name the open file, and the file to hold what it held when the
    // change took its lock (another program may write it without the engine's locks, or, on an
    // rclone mount, rename another file over it, which the open file then follows). Where it does
    // not (a sync tool put another file there, the file was moved away or deleted), the change is
    // made on the file under the
    // name only when that file holds byte for byte what this one holds, and then once; else it is
    // not made, DbError says why, and a register under the name is taken as this connection's
    // (the observer set by setRegisterTakenObserver is told). What is under the name is never
    // taken when it is no register (nothing, an empty, damaged or foreign file): the connection
    // keeps its open file, whose reads go on, and refuses writes.
    int Execute(const QString &jetSql, const DbParams &params = {});
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // Stays possible whatever the engine reported.
    void Close();

    // What every message that says the file is damaged, or no longer under its name, ends with
    // (where its backups are); none when unset. Once the engine has reported damage, no statement
    // that would write runs on this connection again: each is refused with that damage's message.
    void setDamageAdvice(std::function<QString()> advice) { m_damageAdvice = std::move(advice); }
    bool damaged() const { return !m_damage.isEmpty(); }
    // Refuses every later write with `reason` (a file the user may only read); reads go on.
    void refuseWrites(const QString &reason);
    // Whether a file is the register: "" when it is, else what it is (a file that lacks the
    // register's tables, one that does not read whole). Asked of a file found under the name in
    // place of the open one before it is taken; unset, any file that opens with the key is.
    using RegisterCheck = std::function<QString(Connection &candidate)>;
    void setRegisterCheck(RegisterCheck check) { m_registerCheck = std::move(check); }
    // Told each time another file under the name was taken as the register (its rows may differ
    // from what windows show).
    static void setRegisterTakenObserver(std::function<void()> observer);

    // What became of the name at a look: it still names the open file; another file under it was
    // taken as the register; nothing usable is there, and the open file is kept.
    enum class NameCheck { Same, Taken, Kept };
    // Looks at the name now, taking the file there as Execute does (byte for byte the
    // same: taken; another register: taken; none: kept). `why` gets what was found when not Same.
    NameCheck takeRegisterUnderName(QString *why = nullptr);
    // Runs `use` with the descriptor of the open file (read it with pread: its offset is the
    // engine's) while the file's shared lock is held, so that it reads a committed state: through
    // a read transaction, or, where the file reads as damaged, through its file layer directly.
    // Returns what `use` returned, or why the lock could not be had.
    QString withFileHeld(const std::function<QString(int fd)> &use);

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

    // Runs inside the engine's commit, before the name is checked: tests replace the file there,
    // as a sync tool might in that instant. `afterCheck` runs once the check has passed.
    static void setCommitSeam(std::function<void()> beforeCheck, std::function<void()> afterCheck = {});

private:
    friend class Recordset;
    // The engine's failure `rc` on this connection, described; damage is latched.
    DbError failure(sqlite3 *db, int rc, const QString &file = {});
    // The statement, prepared and bound, unless it would write to a file whose writes are refused.
    sqlite3_stmt *prepareStatement(const QString &jetSql, const DbParams &params);
    // What running a statement came to.
    struct Ran {
        int changed = 0;
        // The engine refused it, or its commit, for the name's naming another file: nothing of
        // its transaction is in any file, and the transaction is over.
        bool moved = false;
        // A commit passed its check in it.
        bool committed = false;
    };
    Ran run(const QString &jetSql, const DbParams &params);
    // Whether the name still names the open file.
    bool stillNamed() const;
    // The change `statements` (a transaction's, its BEGIN first, or a lone write) that was not
    // made on the open file because the name names another one: made on that one only if it is
    // byte for byte the open file, and then once; else refused. Returns the rows the last
    // statement changed, or throws DbError.
    int redoUnderName(const std::vector<std::pair<QString, DbParams>> &statements);
    // The file under the name, opened and checked as the register: its connection, or none
    // with why in `why`. `same` says whether it holds byte for byte what the open file holds
    // (then it is held for writing, in an open transaction), and with `asTaken` also what the
    // open file held when its last transaction began.
    std::unique_ptr<Connection> openSuccessor(bool *same, QString *why, bool asTaken);
    // The name no longer names the file a commit just went into: the change may not be under it.
    // Returns `changed` where a copy of the file is there (taken then), else throws DbError.
    int movedAfterCommit(int changed);
    // takeRegisterUnderName, saying in `same` whether what was taken is byte for byte the open file.
    NameCheck takeUnderName(bool *same, QString *why);
    // Takes `successor` as this connection's file, closing the open one.
    void adopt(Connection &successor);
    static int commitHook(void *self);

    sqlite3 *m_db = nullptr;
    QString m_path;
    std::function<QString()> m_damageAdvice;
    RegisterCheck m_registerCheck;
    QString m_damage;
    QString m_refusal;
    // Set by the commit hook for the statement running.
    bool m_commitMoved = false;
    bool m_commitPassed = false;
    // The statements the open transaction ran, its BEGIN first: made again on a byte-for-byte
    // copy put under the name.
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

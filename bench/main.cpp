// The benchmarks of the main paths, each against a baseline measured in the same run, so
// that the figure that counts is a ratio that holds on a noisy machine.
//
//   malvoran_bench [--data DIR] [--sizes 10000,100000,1000000] [--only reports,...]
//
// runs everything (or the groups --only names) and prints a summary. The driver runs each measurement group in a child
// process of its own (the same program with an internal mode), because peak memory is per
// process and the start-up needs a fresh process each time.

#include "DataGenerator.h"

#include "admin/Yedekleme.h"
#include "data/BackupFolderSetting.h"
#include "data/Module1.h"
#include "data/SqlTexts.h"
#include "data/ValueSets.h"
#include "login/GirisFrm.h"
#include "platform/Database.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "platform/StartUp.h"
#include "register/AnaFormfrm.h"
#include "reports/ReportWindow.h"
#include "reports/BankaRaporFrm.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
#include "reports/KasaRaporFrm.h"
#include "reports/KullaniciRaporFrm.h"
#include "reports/VadeRaporFrm.h"
#include "reports/VadesiGecmisRaporFrm.h"
#include "reports/VadesiYaklasanRaporFrm.h"
#include "ui/GridModel.h"

#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
}

double msSince(std::int64_t startNs)
{
    return double(nowNs() - startNs) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void report(const QString &line)
{
    std::printf("@@ %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class QuietMessages : public MessageService {
public:
    MsgAnswer show(QWidget *, const QString &text, MsgIcon icon, MsgButtons, const QString &) override
    {
        last = text;
        if (icon != MsgIcon::Information) {
            ++warnings;
            std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        }
        return MsgAnswer::Yes;
    }
    QString last;
    int warnings = 0;  // boxes other than information
};

// ---------------------------------------------------------------- the program's side

// The program's seams over a program folder, as a run without a user at the keyboard needs
// them, logged in as the super admin without the login window.
class Session {
public:
    explicit Session(const QString &folder)
    {
        MessageService::install(&messages);
        Program::setEndHandler([] {});
        Desktop::setOpener([this](const QString &path) {
            exported = path;
            return true;
        });
        Modal::setRunner([](QDialog *d) {
            if (qobject_cast<GirisFrm *>(d)) {
                Module1::CurrentUserName = QStringLiteral("admin");
                Module1::CurrentUserRole = ValueSets::RoleSuperAdmin;
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        Module1::DbConnection.reset();
        Module1::SetProgramFolder(folder);
        Module1::CurrentUserName = QStringLiteral("admin");
        Module1::CurrentUserRole = ValueSets::RoleSuperAdmin;
    }
    ~Session()
    {
        Module1::DbConnection.reset();
        MessageService::install(nullptr);
    }

    QuietMessages messages;
    QString exported;
};

// The real main window over a program folder.
class ProgramRig : public Session {
public:
    explicit ProgramRig(const QString &folder)
        : Session(folder)
    {
        window = std::make_unique<AnaFormfrm>();
        if (!window->load()) {
            std::fprintf(stderr, "the main window did not load\n");
            std::exit(3);
        }
        window->show();
        QCoreApplication::processEvents();
    }
    ~ProgramRig() { window.reset(); }

    void fill()
    {
        window->RefreshChequeList();
        QCoreApplication::processEvents();
    }
    void search(const QString &text)
    {
        window->SearchCheques(text);
        QCoreApplication::processEvents();
    }
    void exportList()
    {
        exported.clear();
        window->findChild<QPushButton *>(QStringLiteral("cmdExcelAktar"))->click();
        if (exported.isEmpty()) {
            std::fprintf(stderr, "the export did not finish: %s\n", messages.last.toUtf8().constData());
            std::exit(3);
        }
        QFile::remove(exported);
    }
    int rows() const { return window->gridModel()->rowCount(); }
    QString count() const { return window->findChild<QLabel *>(QStringLiteral("csayi"))->text(); }
    QString total() const { return window->findChild<QLabel *>(QStringLiteral("lblToplamTutar"))->text(); }

    std::unique_ptr<AnaFormfrm> window;
};

// ---------------------------------------------------------------- the baselines

// The bare engine on the same file with the program's settings: the key, the page cache,
// the TRNOCASE collation the schema names. LIKE stays the engine's own.
class BareDb {
public:
    explicit BareDb(const QString &path)
    {
        const QByteArray p = QFile::encodeName(path);
        if (sqlite3_open_v2(p.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            die("open");
        const QByteArray key = Module1::DatabasePassword().toUtf8();
        sqlite3_key(m_db, key.constData(), int(key.size()));
        if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            die("key");
        sqlite3_exec(m_db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
        sqlite3_create_collation(m_db, "TRNOCASE", SQLITE_UTF8, nullptr,
                                 [](void *, int n1, const void *a, int n2, const void *b) {
                                     return TurkishCompare(QString::fromUtf8(static_cast<const char *>(a), n1),
                                                           QString::fromUtf8(static_cast<const char *>(b), n2));
                                 });
    }
    ~BareDb() { sqlite3_close_v2(m_db); }

    // Steps through the statement, touching every column of every row; returns the row count.
    // Parameters are bound as the program's layer binds each kind.
    long long run(const QString &jetSql, const DbParams &params = {})
    {
        const QByteArray sql = JetToSqlite(jetSql).toUtf8();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            die("prepare");
        for (size_t i = 0; i < params.size(); ++i) {
            const DbValue &v = params[i];
            const int at = int(i) + 1;
            switch (v.kind()) {
            case DbValue::Kind::Null: sqlite3_bind_null(st, at); break;
            case DbValue::Kind::Long: sqlite3_bind_int64(st, at, v.toLong()); break;
            case DbValue::Kind::Currency: sqlite3_bind_int64(st, at, v.toCurrency().tenThousandths); break;
            case DbValue::Kind::Double: sqlite3_bind_double(st, at, v.toDouble()); break;
            case DbValue::Kind::Date:
            case DbValue::Kind::Text: {
                const QByteArray u = v.toText().toUtf8();
                sqlite3_bind_text(st, at, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        const int n = sqlite3_column_count(st);
        long long rows = 0;
        std::int64_t sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sink += sqlite3_column_int64(st, c); break;
                case SQLITE_TEXT: sink += sqlite3_column_text(st, c)[0] + sqlite3_column_bytes(st, c); break;
                default: break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(st);
        m_sink = m_sink + sink;
        return rows;
    }

private:
    [[noreturn]] void die(const char *what)
    {
        std::fprintf(stderr, "bare engine: %s: %s\n", what, sqlite3_errmsg(m_db));
        std::exit(3);
    }
    sqlite3 *m_db = nullptr;
    volatile std::int64_t m_sink = 0;
};

// The main window's two statements, as it builds them; the total with the engine's own SUM,
// since the bare engine lacks the CurrencySum that the program registers on its connection.
QString listSql(const QString &where)
{
    QString sql = SqlTexts::ReportQuery();
    if (!where.isEmpty())
        sql += QStringLiteral("WHERE ") + where + QStringLiteral(" ");
    return sql + QStringLiteral("ORDER BY c.IslemTarihi DESC");
}

QString totalSql(const QString &where)
{
    QString sql = QStringLiteral("SELECT SUM(c.Tutar) AS Toplam FROM (((Cekler c LEFT JOIN Firmalar f ON c.FirmaID = f.ID) "
                                 "LEFT JOIN Bankalar b ON c.BankaID = b.ID) LEFT JOIN CiroEdenler ce ON c.CiroEdenID = ce.ID)");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

QString searchWhere()
{
    QStringList parts;
    for (const char *column : {"c.CekNo", "f.Adi", "c.Aciklama", "c.BankaIl", "c.BankaSube", "c.IBAN", "ce.Adi"})
        parts << QString::fromLatin1(column) + QStringLiteral(" LIKE '%' || ? || '%'");
    return parts.join(QStringLiteral(" OR "));
}

// The texts of the export, laid flat so that the baseline only writes.
struct SheetTexts {
    std::string chars;
    std::vector<std::uint32_t> ends;  // one per cell, row-major
    int rows = 0, columns = 0;
    std::vector<std::string> header;  // the titles
    std::vector<std::string> heading;  // rows 3..7: label, value (row 3 and 4 values are dates)
};

SheetTexts collectTexts(const ProgramRig &rig)
{
    SheetTexts t;
    const GridModel &m = *rig.window->gridModel();
    t.rows = m.rowCount();
    t.columns = m.columnCount();
    t.ends.reserve(size_t(t.rows) * size_t(t.columns));
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c) {
            t.chars += m.text(r, c).toStdString();
            t.ends.push_back(std::uint32_t(t.chars.size()));
        }
    for (int c = 0; c < t.columns; ++c)
        t.header.push_back(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    auto *w = rig.window.get();
    t.heading = {"Başlangıç Tarihi:", "", "Bitiş Tarihi:", "", "Çek Tipi:",
                 w->findChild<QComboBox *>(QStringLiteral("cmbRaporCekTipi"))->currentText().toStdString(),
                 "Durum:", w->findChild<QComboBox *>(QStringLiteral("cmbRaporDurum"))->currentText().toStdString(),
                 "TOPLAM", rig.total().toStdString()};
    return t;
}

// A bare libxlsxwriter loop writing the same texts in the same places, with the same
// constant-memory option.
void bareExport(const SheetTexts &t, const QString &path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sayfa1");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    const QDate today = QDate::currentDate();
    lxw_datetime when{today.year(), today.month(), today.day(), 0, 0, 0.0};
    for (int i = 0; i < 5; ++i) {
        worksheet_write_string(ws, lxw_row_t(2 + i), 0, t.heading[size_t(2 * i)].c_str(), nullptr);
        if (i < 2)
            worksheet_write_datetime(ws, lxw_row_t(2 + i), 1, &when, date);
        else
            worksheet_write_string(ws, lxw_row_t(2 + i), 1, t.heading[size_t(2 * i + 1)].c_str(), nullptr);
    }
    for (int c = 0; c < t.columns; ++c)
        worksheet_write_string(ws, 8, lxw_col_t(c), t.header[size_t(c)].c_str(), bold);
    std::string cell;
    size_t k = 0;
    std::uint32_t start = 0;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c, ++k) {
            const std::uint32_t end = t.ends[k];
            if (end > start) {
                cell.assign(t.chars, start, end - start);
                worksheet_write_string(ws, lxw_row_t(9 + r), lxw_col_t(c), cell.c_str(), nullptr);
            }
            start = end;
        }
    for (int c = 0; c < t.columns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 15, nullptr);
    if (workbook_close(wb) != LXW_NO_ERROR) {
        std::fprintf(stderr, "bare export failed\n");
        std::exit(3);
    }
    QFile::remove(path);
}

// The baseline of a backup: cp of the file, then sync of the copy (coreutils' sync with a file
// name syncs that file), as the backup puts its copy on the disk before it names it.
int runCp(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    const auto run = [](std::initializer_list<const char *> args) {
        std::vector<const char *> argv(args);
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            execvp(argv[0], const_cast<char *const *>(argv.data()));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const int copied = run({"cp", a.constData(), b.constData()});
    return copied != 0 ? copied : run({"sync", "--", b.constData()});
}

// Runs both sides `reps` times, alternating which goes first, after one untimed warm-up
// each; returns the medians in milliseconds.
std::pair<double, double> measure(int reps, const std::function<void()> &program, const std::function<void()> &bare,
                                  const std::function<void()> &between = {})
{
    program();
    if (between)
        between();
    bare();
    if (between)
        between();
    std::vector<double> p, b;
    for (int i = 0; i < reps; ++i) {
        auto once = [&](const std::function<void()> &fn, std::vector<double> &out) {
            const std::int64_t t0 = nowNs();
            fn();
            out.push_back(msSince(t0));
            if (between)
                between();
        };
        if (i % 2 == 0) {
            once(program, p);
            once(bare, b);
        } else {
            once(bare, b);
            once(program, p);
        }
    }
    return {median(p), median(b)};
}

// The groups to run: all, or those MALVORAN_BENCH_ONLY names (comma-separated: fill, search,
// export, reports, write, backup, peak, start); the driver's --only sets it for its children.
bool wanted(const char *group)
{
    const QString only = qEnvironmentVariable("MALVORAN_BENCH_ONLY");
    return only.isEmpty() || only.split(QLatin1Char(',')).contains(QLatin1String(group));
}

int repsFor(long long n, int small, int medium, int large)
{
    // MALVORAN_BENCH_REPS overrides the count (for profiling under a slow tool).
    if (const int forced = qEnvironmentVariableIntValue("MALVORAN_BENCH_REPS"); forced > 0)
        return forced;
    return n <= 10000 ? small : n <= 100000 ? medium : large;
}

void setupChild()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// ---------------------------------------------------------------- the reports

// A report window as the benchmark fills it: its controls set so that it lists all it can of
// the generated cheques (dated 2019 to 2025, due up to 180 days later), then its button pressed.
struct ReportCase {
    const char *window;  // its class, as the figures name it
    std::unique_ptr<ReportWindow> (*make)();
    // "objectName=value;...": a date picker takes yyyy-MM-dd, a list an entry's text or
    // #index, a text box its text.
    const char *controls;
    const char *button = "cmdRaporAl";
    const char *today = "2027-01-04";  // the clock's day while it is open
};

template <class Window>
std::unique_ptr<ReportWindow> makeReport()
{
    return std::make_unique<Window>();
}

// Adding a report is one line here.
const ReportCase kReports[] = {
    {"VadeRaporFrm", makeReport<VadeRaporFrm>, "dtpBas=2019-01-01;dtpBit=2026-12-31"},
    {"VadesiYaklasanRaporFrm", makeReport<VadesiYaklasanRaporFrm>, "txtGunSayisi=9e3", "cmdRaporAl", "2019-01-01"},
    {"VadesiGecmisRaporFrm", makeReport<VadesiGecmisRaporFrm>, "", "cmdRaporYenile"},
    {"BankaRaporFrm", makeReport<BankaRaporFrm>, "cmbBankaSec=#1"},
    {"FirmaRaporFrm", makeReport<FirmaRaporFrm>, "dtpIslemBas=2019-01-01;dtpIslemBit=2026-12-31"},
    {"CiroEdenRaporFrm", makeReport<CiroEdenRaporFrm>, "dtpIslemBas=2019-01-01;dtpIslemBit=2026-12-31"},
    {"KasaRaporFrm", makeReport<KasaRaporFrm>, "dtpBas=2019-01-01;dtpBit=2026-12-31"},
    {"KullaniciRaporFrm", makeReport<KullaniciRaporFrm>, "dtpBas=2019-01-01;dtpBit=2026-12-31;cmbKullanici=#0"},
};

// A report that cannot be measured; the others still are.
struct ReportFailure {
    QString why;
};

void setControls(const ReportCase &rc, QWidget *window)
{
    for (const QString &setting : QString::fromUtf8(rc.controls).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = setting.section(QLatin1Char('='), 0, 0), value = setting.section(QLatin1Char('='), 1);
        QWidget *control = window->findChild<QWidget *>(name);
        bool set = false;
        if (auto *picker = qobject_cast<QDateEdit *>(control)) {
            picker->setDate(QDate::fromString(value, Qt::ISODate));
            set = picker->date() == QDate::fromString(value, Qt::ISODate);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            const int index = value.startsWith(QLatin1Char('#')) ? value.mid(1).toInt() : combo->findText(value);
            combo->setCurrentIndex(index);
            set = index >= 0 && combo->currentIndex() == index;
        } else if (auto *box = qobject_cast<QLineEdit *>(control)) {
            box->setText(value);
            set = box->text() == value;
        }
        if (!set)
            throw ReportFailure{QStringLiteral("cannot set %1").arg(setting)};
    }
}

// One report: the window loaded and shown maximized, its controls set, then its fill as the
// button runs it (list, total, the window's events) against the bare engine running the
// statements that fill ran, with the same parameters, reading every column.
void measureReport(const ReportCase &rc, Session &session, BareDb &bare, long long n)
{
    std::fprintf(stderr, "[%lld] report %s ...\n", n, rc.window);
    Clock::setNow(QDateTime(QDate::fromString(QString::fromLatin1(rc.today), Qt::ISODate), QTime(12, 0)));
    const std::unique_ptr<ReportWindow> window = rc.make();
    if (!window->load())
        throw ReportFailure{QStringLiteral("the load step failed")};
    window->setWindowState(Qt::WindowMaximized);
    window->show();
    QCoreApplication::processEvents();
    setControls(rc, window.get());
    auto *button = window->findChild<QPushButton *>(QString::fromLatin1(rc.button));
    if (!button)
        throw ReportFailure{QStringLiteral("no button %1").arg(QString::fromLatin1(rc.button))};
    auto fill = [&] {
        button->click();
        QCoreApplication::processEvents();
    };

    // The statements a fill runs, seen once.
    std::vector<std::pair<QString, DbParams>> statements;
    Recordset::setStatementObserver(
        [&](const QString &sql, const DbParams &params) { statements.emplace_back(sql, params); });
    const int warnings = session.messages.warnings;
    fill();
    Recordset::setStatementObserver({});
    if (session.messages.warnings != warnings)
        throw ReportFailure{QStringLiteral("the fill showed: %1").arg(session.messages.last)};
    if (statements.empty())
        throw ReportFailure{QStringLiteral("the fill ran no statement")};

    std::vector<long long> bareRows(statements.size());
    const auto [p, b] = measure(repsFor(n, 11, 9, 5), fill, [&] {
        for (size_t i = 0; i < statements.size(); ++i)
            bareRows[i] = bare.run(statements[i].first, statements[i].second);
    });
    const int listed = window->list()->model()->rowCount();
    if (std::find(bareRows.begin(), bareRows.end(), listed) == bareRows.end())
        std::fprintf(stderr, "note: %s lists %d rows, which no statement of its fill returned\n", rc.window, listed);
    report(QStringLiteral("report %1 %2 %3 %4 %5").arg(n).arg(p).arg(b).arg(QString::fromLatin1(rc.window)).arg(listed));
}

// ---------------------------------------------------------------- child modes

// Fill, search, export, the reports and backup at one size.
int runSize(const QString &dataRoot, long long n)
{
    setupChild();
    const QString folder = BenchData::EnsureDatabase(dataRoot, n);
    report(QStringLiteral("folder %1 %2").arg(n).arg(folder));
    const QString dbPath = QDir(folder).filePath(QStringLiteral("Malvoran.mdb"));

    // The main window only for the groups that use it.
    std::optional<ProgramRig> program;
    std::optional<Session> session;
    if (wanted("fill") || wanted("search") || wanted("export")) {
        std::fprintf(stderr, "[%lld] loading the main window ...\n", n);
        program.emplace(folder);
        if (program->rows() != n) {
            std::fprintf(stderr, "the list shows %d rows, expected %lld\n", program->rows(), n);
            return 3;
        }
    } else {
        session.emplace(folder);
    }
    BareDb bare(dbPath);

    // 1. The main list.
    if (wanted("fill")) {
        ProgramRig &rig = *program;
        std::fprintf(stderr, "[%lld] fill ...\n", n);
        const QString list = listSql({}), total = totalSql({});
        const auto [p, b] = measure(repsFor(n, 11, 7, 5), [&] { rig.fill(); }, [&] {
            bare.run(list);
            bare.run(total);
        });
        report(QStringLiteral("fill %1 %2 %3").arg(n).arg(p).arg(b));
    }

    // 2. One keystroke: the box held two letters, the third arrives.
    if (wanted("search")) {
        ProgramRig &rig = *program;
        std::fprintf(stderr, "[%lld] search ...\n", n);
        const QString where = searchWhere();
        const QString list = listSql(where), total = totalSql(where);
        const DbParams params(7, DbValue::text(BenchData::SearchText));
        const QString twoLetters = BenchData::SearchText.left(2);
        long long matched = 0;
        const auto [p, b] = measure(
            repsFor(n, 21, 11, 5), [&] { rig.search(BenchData::SearchText); },
            [&] {
                matched = bare.run(list, params);
                bare.run(total, params);
            },
            [&] { rig.search(twoLetters); });
        rig.search(BenchData::SearchText);
        if (rig.rows() != matched)
            std::fprintf(stderr, "note: the program found %d rows, the bare engine's LIKE %lld\n", rig.rows(), matched);
        report(QStringLiteral("search %1 %2 %3 %4").arg(n).arg(p).arg(b).arg(rig.rows()));
        // The first keystroke after the list was filled also prepares the search over it.
        const auto [fp, fb] = measure(
            repsFor(n, 7, 5, 3), [&] { rig.search(BenchData::SearchText); },
            [&] {
                bare.run(list, params);
                bare.run(total, params);
            },
            [&] { rig.fill(); });
        report(QStringLiteral("firstsearch %1 %2 %3 %4").arg(n).arg(fp).arg(fb).arg(rig.rows()));
        rig.fill();
    }

    // 3. The export of the whole list.
    if (wanted("export")) {
        ProgramRig &rig = *program;
        std::fprintf(stderr, "[%lld] export ...\n", n);
        const SheetTexts texts = collectTexts(rig);
        const QString barePath = QDir(QDir::tempPath()).filePath(QStringLiteral("malvoran_bench_bare.xlsx"));
        const auto [p, b] = measure(repsFor(n, 7, 5, 3), [&] { rig.exportList(); }, [&] { bareExport(texts, barePath); });
        report(QStringLiteral("export %1 %2 %3").arg(n).arg(p).arg(b));
    }

    // 4. Each report's fill.
    if (wanted("reports"))
        for (const ReportCase &rc : kReports) {
            // MALVORAN_BENCH_REPORT names one report (for profiling).
            const QString one = qEnvironmentVariable("MALVORAN_BENCH_REPORT");
            if (!one.isEmpty() && one != QLatin1String(rc.window))
                continue;
            try {
                measureReport(rc, program ? static_cast<Session &>(*program) : *session, bare, n);
            } catch (const ReportFailure &failure) {
                std::fprintf(stderr, "%s: %s\n", rc.window, failure.why.toUtf8().constData());
                report(QStringLiteral("reportfailed %1 %2").arg(n).arg(QString::fromLatin1(rc.window)));
            }
            Recordset::setStatementObserver({});
            Clock::setNow(QDateTime());
        }

    // 5. One cheque inserted and committed: through the connection (its checks that the name
    // still names the open file before and after the commit) against the bare engine. The rows
    // go again afterwards, so that the file keeps its size for later runs.
    if (wanted("write")) {
        std::fprintf(stderr, "[%lld] write ...\n", n);
        const QString insert = QStringLiteral(
            "INSERT INTO Cekler (CekTipi, Durum, IslemTarihi, CekNo, Tutar, FirmaID, BankaID, BankaIl, BankaSube, "
            "IBAN, CiroEdenID, VadeTarihi, Aciklama, KullaniciAdi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const DbParams cheque{DbValue::text(QStringLiteral("Alınan Çek")), DbValue::text(QStringLiteral("Beklemede")),
                              DbValue::date(QDate(2025, 3, 5)), DbValue::text(QStringLiteral("ÖLÇÜM-YAZMA")),
                              DbValue::currency(Currency::fromUnits(1250)), DbValue::longValue(1), DbValue::longValue(1),
                              DbValue::text(QStringLiteral("İzmir")), DbValue::text(QStringLiteral("Alsancak")),
                              DbValue::text(QStringLiteral("TR330006100519786457841326")), DbValue::longValue(1),
                              DbValue::date(QDate(2025, 6, 5)), DbValue::text(QStringLiteral("ölçüm")),
                              DbValue::text(QStringLiteral("admin"))};
        Connection &conn = Module1::Db();
        const auto [p, b] = measure(repsFor(n, 31, 21, 11), [&] { conn.Execute(insert, cheque); },
                                    [&] { bare.run(insert, cheque); });
        bare.run(QStringLiteral("DELETE FROM Cekler WHERE CekNo = 'ÖLÇÜM-YAZMA'"));
        report(QStringLiteral("write %1 %2 %3").arg(n).arg(p).arg(b));
    }

    // 6. The backup at exit (last: it closes the connection).
    if (wanted("backup")) {
        std::fprintf(stderr, "[%lld] backup ...\n", n);
        QTemporaryDir backupDir(QDir(dataRoot).absoluteFilePath(QStringLiteral("backup-XXXXXX")));
        BackupFolderSetting::SaveBackupFolder(folder, backupDir.path());
        const QString cpTarget = QDir(backupDir.path()).filePath(QStringLiteral("cp_copy.mdb"));
        auto empty = [&] {
            for (const QString &f : QDir(backupDir.path()).entryList(QDir::Files))
                QFile::remove(QDir(backupDir.path()).filePath(f));
            if (!Module1::DbConnection || Module1::DbConnection->state() != Connection::adStateOpen)
                Module1::OpenConnection();
        };
        const auto [p, b] = measure(
            repsFor(n, 11, 9, 7),
            [&] {
                Yedekleme::BackupDatabase(folder);
                if (QDir(backupDir.path()).entryList(QDir::Files).isEmpty()) {
                    std::fprintf(stderr, "the backup made no file\n");
                    std::exit(3);
                }
            },
            [&] {
                if (runCp(dbPath, cpTarget) != 0) {
                    std::fprintf(stderr, "cp failed\n");
                    std::exit(3);
                }
            },
            empty);
        report(QStringLiteral("backup %1 %2 %3 %4").arg(n).arg(p).arg(b).arg(QFileInfo(dbPath).size()));
        BackupFolderSetting::SaveBackupFolder(folder, QString());
    }
    return 0;
}

// Peak memory of one process that loads the list (and exports it).
int runPeak(const QString &what, const QString &folder)
{
    setupChild();
    const long before = peakKiB();
    ProgramRig rig(folder);
    rig.fill();
    const long filled = peakKiB();
    long exported = filled;
    if (what == QLatin1String("export")) {
        rig.exportList();
        exported = peakKiB();
    }
    report(QStringLiteral("peak %1 %2 %3 %4 %5").arg(what).arg(rig.rows()).arg(before).arg(filled).arg(exported));
    return 0;
}

// Waits until the window has been painted once.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void showAndWait(QWidget *w)
{
    PaintWatch watch;
    w->installEventFilter(&watch);
    w->show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w->removeEventFilter(&watch);
}

// The program's start to its login window, as main() goes, or a bare dialog the same way.
int runStart(int argc, char **argv, std::int64_t mainNs, const QString &what, const QString &folder, std::int64_t spawnNs)
{
    QApplication app(argc, argv);
    double toShown = 0;
    if (what == QLatin1String("program")) {
        StartUp::Prepare();
        Module1::SetProgramFolder(folder);
        Program::setEndHandler([] {});
        QuietMessages quiet;
        MessageService::install(&quiet);
        Modal::setRunner([&](QDialog *d) {
            showAndWait(d);
            toShown = msSince(spawnNs);
            auto *names = d->findChild<QComboBox *>(QStringLiteral("cmbKullanici"));
            if (!names || names->count() == 0) {
                std::fprintf(stderr, "the login window has no users\n");
                std::exit(3);
            }
            return int(QDialog::Rejected);
        });
        AnaFormfrm window;
        window.load();
        MessageService::install(nullptr);
    } else {
        QDialog d;
        d.setWindowTitle(QStringLiteral("OTURUM AÇ"));
        auto *layout = new QVBoxLayout(&d);
        layout->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı"), &d));
        showAndWait(&d);
        toShown = msSince(spawnNs);
    }
    report(QStringLiteral("start %1 %2 %3").arg(what).arg(toShown).arg(double(nowNs() - mainNs) / 1e6));
    return 0;
}

// ---------------------------------------------------------------- the driver

struct ChildResult {
    int exitCode = -1;
    std::vector<QStringList> lines;  // the "@@" lines, split
};

ChildResult runChild(const QStringList &args, bool passStderr = true)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    QStringList full = args;
    if (args.first() == QLatin1String("--start"))
        full << QString::number(nowNs());
    p.setArguments(full);
    p.setProcessChannelMode(passStderr ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
    p.start();
    p.waitForFinished(-1);
    ChildResult r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("@@ "))
            r.lines.push_back(QString::fromUtf8(line.mid(3)).split(QLatin1Char(' ')));
    return r;
}

QString readFileLine(const char *path, const char *key)
{
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) {
            const int colon = line.indexOf(':');
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
        }
    return {};
}

QString fmtMs(double ms)
{
    if (ms >= 10000)
        return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 1);
    if (ms >= 1000)
        return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
    if (ms >= 100)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 0);
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

QString fmtCount(long long n)
{
    return QLocale(QLocale::English).toString(n);
}

QString fmtMiB(long kib)
{
    return QStringLiteral("%1 MiB").arg(double(kib) / 1024.0, 0, 'f', 0);
}

struct Row {
    QString what, program, baseline, ratio, target, verdict;
};

void printTable(const std::vector<Row> &rows)
{
    const QStringList heads = {QStringLiteral("measure"), QStringLiteral("program"), QStringLiteral("baseline"),
                               QStringLiteral("ratio"), QStringLiteral("target"), QString()};
    std::vector<int> w(6, 0);
    auto cells = [](const Row &r) { return QStringList{r.what, r.program, r.baseline, r.ratio, r.target, r.verdict}; };
    for (int i = 0; i < 6; ++i)
        w[size_t(i)] = int(heads[i].size());
    for (const Row &r : rows) {
        const QStringList c = cells(r);
        for (int i = 0; i < 6; ++i)
            w[size_t(i)] = std::max(w[size_t(i)], int(c[i].size()));
    }
    auto line = [&](const QStringList &c) {
        QString s = QStringLiteral("|");
        for (int i = 0; i < 6; ++i)
            s += QLatin1Char(' ') + c[i].leftJustified(w[size_t(i)]) + QStringLiteral(" |");
        std::printf("%s\n", s.toUtf8().constData());
    };
    line(heads);
    QStringList sep;
    for (int i = 0; i < 6; ++i)
        sep << QString(w[size_t(i)], QLatin1Char('-'));
    line(sep);
    for (const Row &r : rows)
        line(cells(r));
}

int runDriver(const QString &dataRoot, const std::vector<long long> &sizes)
{
    QDir().mkpath(dataRoot);
    std::printf("Machine: %ld processors (nproc), %s, %s memory\n", sysconf(_SC_NPROCESSORS_ONLN),
                readFileLine("/proc/cpuinfo", "model name").toUtf8().constData(),
                fmtMiB(readFileLine("/proc/meminfo", "MemTotal").split(QLatin1Char(' ')).first().toLong())
                    .toUtf8()
                    .constData());
    std::printf("SQLCipher (SQLite %s), libxlsxwriter %s, Qt %s; data in %s\n\n", sqlite3_libversion(),
                LXW_VERSION, qVersion(), QDir(dataRoot).absolutePath().toUtf8().constData());
    std::fflush(stdout);

    std::vector<Row> rows;
    std::map<long long, std::pair<long, long>> exportPeaks;  // n -> after fill, after export
    std::map<long long, long> fillPeaks;
    QString startFolder;
    bool allMet = true;
    auto verdict = [&](bool met) {
        allMet = allMet && met;
        return met ? QStringLiteral("met") : QStringLiteral("MISSED");
    };
    auto ratioText = [](double r) { return QStringLiteral("%1×").arg(r, 0, 'f', 2); };

    for (long long n : sizes) {
        const ChildResult r = runChild({QStringLiteral("--size"), QString::number(n), QStringLiteral("--data"), dataRoot});
        if (r.exitCode != 0)
            std::printf("size %lld: the measuring process failed (exit %d)\n", n, r.exitCode);
        QString folder;
        const QString at = QStringLiteral(" @ ") + fmtCount(n);
        for (const QStringList &l : r.lines) {
            if (l[0] == QLatin1String("folder")) {
                folder = l[2];
                continue;
            }
            const double p = l[2].toDouble(), b = l[3].toDouble(), ratio = b > 0 ? p / b : 0;
            if (l[0] == QLatin1String("fill")) {
                rows.push_back({QStringLiteral("fill") + at, fmtMs(p), fmtMs(b) + QStringLiteral(" engine"),
                                ratioText(ratio), QStringLiteral("≤ 1.5×"), verdict(ratio <= 1.5)});
            } else if (l[0] == QLatin1String("search")) {
                const bool hundredK = n == 100000;
                const bool met = ratio <= 3.0 && (!hundredK || p <= 50.0);
                rows.push_back({QStringLiteral("search \"%1\"").arg(BenchData::SearchText) + at
                                    + QStringLiteral(" (%1 rows)").arg(fmtCount(l[4].toLongLong())),
                                fmtMs(p), fmtMs(b) + QStringLiteral(" engine"), ratioText(ratio),
                                hundredK ? QStringLiteral("≤ 3×, ≤ 50 ms") : QStringLiteral("≤ 3×"), verdict(met)});
            } else if (l[0] == QLatin1String("firstsearch")) {
                rows.push_back({QStringLiteral("first search \"%1\" after a fill").arg(BenchData::SearchText) + at,
                                fmtMs(p), fmtMs(b) + QStringLiteral(" engine"), ratioText(ratio),
                                QStringLiteral("none"), QString()});
            } else if (l[0] == QLatin1String("export")) {
                rows.push_back({QStringLiteral("export") + at, fmtMs(p), fmtMs(b) + QStringLiteral(" libxlsxwriter"),
                                ratioText(ratio), QStringLiteral("≤ 1.3×"), verdict(ratio <= 1.3)});
            } else if (l[0] == QLatin1String("report")) {
                // The reports' target is set at 100,000 cheques; at other sizes the figures are
                // reported (a fill of a few hundred rows is mostly the window's repaint).
                const bool hundredK = n == 100000;
                rows.push_back({l[4] + QStringLiteral(" fill") + at + QStringLiteral(" (%1 rows)").arg(fmtCount(l[5].toLongLong())),
                                fmtMs(p), fmtMs(b) + QStringLiteral(" engine"), ratioText(ratio),
                                hundredK ? QStringLiteral("≤ 1.5×") : QStringLiteral("none"),
                                hundredK ? verdict(ratio <= 1.5) : QString()});
            } else if (l[0] == QLatin1String("reportfailed")) {
                rows.push_back({l[2] + QStringLiteral(" fill") + at, QStringLiteral("failed"), QString(), QString(),
                                QStringLiteral("≤ 1.5×"), verdict(false)});
            } else if (l[0] == QLatin1String("write")) {
                rows.push_back({QStringLiteral("write one cheque") + at, fmtMs(p), fmtMs(b) + QStringLiteral(" engine"),
                                ratioText(ratio), QStringLiteral("≤ 1.2×"), verdict(ratio <= 1.2)});
            } else if (l[0] == QLatin1String("backup")) {
                rows.push_back({QStringLiteral("backup") + at + QStringLiteral(" (%1 MB)").arg(l[4].toDouble() / 1e6, 0, 'f', 0),
                                fmtMs(p), fmtMs(b) + QStringLiteral(" cp + sync"), ratioText(ratio), QStringLiteral("≤ 1.2×"),
                                verdict(ratio <= 1.2)});
            }
        }
        if (folder.isEmpty())
            continue;
        startFolder = folder;
        if (!wanted("peak"))
            continue;
        for (const char *what : {"fill", "export"}) {
            const ChildResult m = runChild({QStringLiteral("--peak"), QString::fromLatin1(what), folder});
            for (const QStringList &l : m.lines)
                if (l[0] == QLatin1String("peak")) {
                    if (l[1] == QLatin1String("fill"))
                        fillPeaks[n] = l[4].toLong();
                    else
                        exportPeaks[n] = {l[4].toLong(), l[5].toLong()};
                }
        }
    }

    // 4. Start-up, on the largest file.
    if (!startFolder.isEmpty() && wanted("start")) {
        std::fprintf(stderr, "start-up ...\n");
        std::vector<double> p, b;
        for (int i = 0; i < 15; ++i) {
            for (const QString &what : {QStringLiteral("program"), QStringLiteral("bare")}) {
                const ChildResult r = runChild({QStringLiteral("--start"), what, startFolder});
                for (const QStringList &l : r.lines)
                    if (l[0] == QLatin1String("start"))
                        (what == QLatin1String("program") ? p : b).push_back(l[2].toDouble());
            }
        }
        const double mp = median(p), mb = median(b);
        rows.push_back({QStringLiteral("start-up to the login window"), fmtMs(mp), fmtMs(mb) + QStringLiteral(" bare dialog"),
                        ratioText(mb > 0 ? mp / mb : 0), QStringLiteral("≤ 0.3 s"), verdict(mp <= 300.0)});
    }

    std::printf("\nTimes are medians; each baseline ran in the same process, alternating with the program.\n\n");
    printTable(rows);

    if (!fillPeaks.empty())
        std::printf("\nPeak memory (getrusage maxrss, one process each):\n");
    for (long long n : sizes) {
        if (!fillPeaks.count(n))
            continue;
        std::printf("  %s cheques: fill %s", fmtCount(n).toUtf8().constData(), fmtMiB(fillPeaks[n]).toUtf8().constData());
        if (exportPeaks.count(n)) {
            const auto [f, e] = exportPeaks[n];
            std::printf("; fill then export %s (the export's own increase %s)", fmtMiB(e).toUtf8().constData(),
                        fmtMiB(e - f).toUtf8().constData());
        }
        std::printf("\n");
    }
    std::printf("\n%s\n", allMet ? "Every target met." : "Some target MISSED.");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::int64_t mainNs = nowNs();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's two routine notices would bury the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtDebugMsg || text.contains(QLatin1String("XDG_RUNTIME_DIR"))
            || text.contains(QLatin1String("propagateSizeHints")))
            return;
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (args.value(0) == QLatin1String("--start"))
        return runStart(argc, argv, mainNs, args.value(1), args.value(2), args.value(args.size() - 1).toLongLong());

    QApplication app(argc, argv);
    if (args.value(0) == QLatin1String("--size"))
        return runSize(args.value(3), args.value(1).toLongLong());
    if (args.value(0) == QLatin1String("--peak"))
        return runPeak(args.value(1), args.value(2));

    QString dataRoot = QStringLiteral("bench-data");
    std::vector<long long> sizes = {10000, 100000, 1000000};
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size()) {
            dataRoot = args[++i];
        } else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) {
            // The measuring processes read it from their environment.
            qputenv("MALVORAN_BENCH_ONLY", args[++i].toUtf8());
        } else if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args[++i].split(QLatin1Char(',')))
                sizes.push_back(s.toLongLong());
        } else {
            std::fprintf(stderr, "usage: malvoran_bench [--data DIR] [--sizes 10000,100000,1000000]\n"
                                 "                      [--only fill,search,export,reports,write,backup,peak,start]\n");
            return 2;
        }
    }
    return runDriver(QDir(dataRoot).absolutePath(), sizes);
}

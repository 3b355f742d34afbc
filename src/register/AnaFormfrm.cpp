/*
 * The main window of a cheque register: a row of buttons on top, the cheque grid, and a bottom
 * panel with date, type and status filters, the total and count, the logged-in user, a search box
 * and a clock. load() runs the login and opens the connection before the first fill. Lists read
 * from the database go through FillChequeList, which keeps the condition and its parameters in
 * ListFilter and m_listParams so that UpdateTotal sums over the same rows. A search is answered
 * first by SearchLoadedList from the rows already held, and otherwise by a query. Exit, Esc and
 * the close box share m_ended, so the column widths are saved and the backup runs once.
 */
#include "register/AnaFormfrm.h"

#include "data/Module1.h"
#include "data/SqlTexts.h"
#include "data/ValueSets.h"
#include "login/GirisFrm.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "register/CekEklefrm.h"
#include "reports/ReportOpeners.h"
#include "admin/ReferenceDataOpeners.h"
#include "admin/Form77.h"
#include "admin/SuperAdminFrm.h"
#include "admin/Yedekleme.h"
#include "admin/YedeklemeFrm.h"
#include "ui/ColumnWidths.h"
#include "ui/DatePicker.h"
#include "ui/ExcelSheetWriter.h"
#include "ui/FitLabel.h"
#include "ui/FocusLineEdit.h"
#include "ui/GridModel.h"
#include "ui/GridTextSearch.h"
#include "ui/SheetExport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window title, set in the constructor.
const QString kMainCaption = QStringLiteral("TAVROL YAZILIM - MALVORAN SİSTEMİ DORVANE!");

// Grid columns by position in chequeColumns().
constexpr int TransactionDateColumn = 3;
// Like TransactionDateColumn (3, İŞLEM TARİHİ, the fill's sort key), this is a position in
// chequeColumns(): 5 is TUTAR, which SearchLoadedList sums. Both must follow any reordering of
// that table.
constexpr int AmountColumn = 5;

// What the search box looks in: each statement column with the grid column that holds it.
struct SearchedColumn {
    // The column as written into the WHERE clause. The aliases c, f and ce are those of
    // UpdateTotal's joins, which reuse the same condition.
    const char *statement;
    // Matched by name against GridModel::Column::field in searchedGridColumns().
    const char *gridField;
};
// The same seven columns are searched in two ways: SearchCheques binds one copy of the text per
// entry, and GridTextSearch looks in the matching grid columns. Both must cover the same columns
// for the in-memory search to find the statement's rows. BANKA is shown in the grid but is not
// searched.
constexpr SearchedColumn SearchedColumns[] = {
    {"c.CekNo", "CekNo"},         {"f.Adi", "FirmaAdi"},   {"c.Aciklama", "Aciklama"},
    {"c.BankaIl", "BankaIl"},     {"c.BankaSube", "BankaSube"}, {"c.IBAN", "IBAN"},
    {"ce.Adi", "CiroEdenAdi"},
};

// Declared here because searchedGridColumns(), defined first, calls it.
std::vector<GridModel::Column> chequeColumns();

// Maps each searched column to the grid index of its field, in SearchedColumns order. With the
// current table the result is {4, 6, 13, 8, 9, 10, 11} (CekNo, FirmaAdi, Aciklama, BankaIl,
// BankaSube, IBAN, CiroEdenAdi). A field that is not in the grid adds nothing.
std::vector<int> searchedGridColumns()
{
    const std::vector<GridModel::Column> columns = chequeColumns();
    std::vector<int> found;
    for (const SearchedColumn &searched : SearchedColumns)
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].field == QLatin1String(searched.gridField))
                found.push_back(int(i));
    return found;
}

// Caption, record field, formatter and optional alignment for each grid column. The position in
// this vector is the grid column index: selectedChequeId reads the ID from column 0, the fill
// sorts on column 3 and the total sums column 5.
std::vector<GridModel::Column> chequeColumns()
{
    using C = GridModel::Column;
    // Formatters from GridFormat. nullptr in the third slot leaves a column without one of them.
    const auto date = GridFormat::date, amount = GridFormat::amount, note = GridFormat::note;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        C{QStringLiteral("ID"), QStringLiteral("ID"), nullptr},
        C{QStringLiteral("ÇEK TİPİ"), QStringLiteral("CekTipi"), nullptr},
        C{QStringLiteral("DURUM"), QStringLiteral("Durum"), nullptr},
        C{QStringLiteral("İŞLEM TARİHİ"), QStringLiteral("IslemTarihi"), date},
        C{QStringLiteral("ÇEK NO"), QStringLiteral("CekNo"), nullptr},
        C{QStringLiteral("TUTAR"), QStringLiteral("Tutar"), amount, right},
        C{QStringLiteral("FİRMA"), QStringLiteral("FirmaAdi"), nullptr},
        C{QStringLiteral("BANKA"), QStringLiteral("BankaAdi"), nullptr},
        C{QStringLiteral("BANKA İL"), QStringLiteral("BankaIl"), nullptr},
        C{QStringLiteral("BANKA ŞUBE"), QStringLiteral("BankaSube"), nullptr},
        C{QStringLiteral("IBAN"), QStringLiteral("IBAN"), nullptr},
        C{QStringLiteral("CİRO EDEN"), QStringLiteral("CiroEdenAdi"), nullptr},
        C{QStringLiteral("VADE TARİHİ"), QStringLiteral("VadeTarihi"), date},
        C{QStringLiteral("AÇIKLAMA"), QStringLiteral("Aciklama"), note},
        C{QStringLiteral("Kullanıcı"), QStringLiteral("KullaniciAdi"), nullptr},
    };
}

// The common look of the top panel's buttons. setAutoDefault(false) keeps a focused button from
// becoming the one Return presses, which leaves Return to the window's shortcut for RAPOR AL.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(133, 59);  // 1995 x 885 twips
    b->setAutoDefault(false);
    b->setFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Bold));
    return b;
}

// The object name set here is the name findChild looks up.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A picker from NewDatePicker, widened to at least 120 pixels.
QDateEdit *makeDatePicker(QWidget *parent, const char *name)
{
    auto *d = NewDatePicker(parent, QString::fromLatin1(name));
    d->setMinimumWidth(120);
    return d;
}

} // namespace

// Builds the window from top to bottom (button panel, grid, bottom panel), then the menus,
// keyboard shortcuts, clock timer and register observer. The list stays empty and the clock stays
// still until load() runs.
AnaFormfrm::AnaFormfrm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("AnaFormfrm"));
    setWindowTitle(kMainCaption);
    resize(1492, 783);  // 22380 x 11745 twips

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(1);

    auto *top = new QFrame(central);
    top->setObjectName(QStringLiteral("Picture1"));
    top->setFixedHeight(147);  // 2205 twips
    buildTopPanel(top);
    layout->addWidget(top);

    // The model is a child of this window. The column table has to be set before GridTextSearch is
    // given the model and the searched column indexes.
    m_model = new GridModel(this);
    m_model->setColumns(chequeColumns());
    // m_search keeps the model pointer. SearchLoadedList asks it to find a pattern within these
    // columns of the rows held.
    m_search = std::make_unique<GridTextSearch>(m_model, searchedGridColumns());
    ListView1 = makeGridView(m_model, central);
    ListView1->setFont(QFont(QStringLiteral("Tahoma"), 11, QFont::Bold));
    // The row height follows the grid's 11-point bold font plus 6 pixels.
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 6);
    // The grid fills what the two panels leave of the window, as the window resizes.
    layout->addWidget(ListView1, 1);

    // The bottom panel has a fixed height; only the grid between the two panels grows.
    auto *bottom = new QFrame(central);
    bottom->setObjectName(QStringLiteral("Picture2"));
    bottom->setFixedHeight(135);  // 2025 twips
    buildBottomPanel(bottom);
    layout->addWidget(bottom);

    setCentralWidget(central);
    buildMenus();

    // Enter runs "RAPOR AL" and Esc "Kapat", wherever the focus is in this window.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    // Return (main keyboard) and Enter (keypad) are distinct keys, so each one needs its own
    // shortcut.
    auto *enter2 = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // cmdRaporAl and Button2 are created by the panel builders above, so these connections must
    // come after them.
    connect(enter, &QShortcut::activated, cmdRaporAl, &QPushButton::click);
    connect(enter2, &QShortcut::activated, cmdRaporAl, &QPushButton::click);
    connect(esc, &QShortcut::activated, Button2, &QPushButton::click);

    // Runs tick() once a second. Only load() starts it, after a successful login, so until then
    // the labels keep 00:00:00 and "Yükleniyor".
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &AnaFormfrm::tick);

    // Another file taken as the register under its name (a sync tool's version): the list shows
    // the register as it is, once the message that says so is on the screen.
    Connection::setRegisterTakenObserver([window = QPointer<AnaFormfrm>(this)] {
        // The QPointer turns null once the window is destroyed, so a late call does nothing. The
        // queued call runs the refresh from the event loop, not inside the code that reports the
        // takeover.
        if (window)
            QMetaObject::invokeMethod(window, &AnaFormfrm::RefreshChequeList, Qt::QueuedConnection);
    });
}

// Removes the observer, so Connection keeps no callback into a window that is gone.
AnaFormfrm::~AnaFormfrm()
{
    Connection::setRegisterTakenObserver({});
}

// Two rows of buttons in a grid. Only cmdSuperAdmin and Button2 are kept as members. The menus
// reach the other buttons by object name through clickOf, so these names must match those in
// buildMenus.
void AnaFormfrm::buildTopPanel(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 6, 4, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(6);
    auto place = [&](QPushButton *b, int row, int col) { grid->addWidget(b, row, col); return b; };

    auto *jcbutton1 = place(makeButton(panel, "jcbutton1", QStringLiteral("Çek Ekle")), 0, 0);
    auto *cmdSil = place(makeButton(panel, "cmdSil", QStringLiteral("Çek Sil")), 0, 1);
    auto *cmdDuzenle = place(makeButton(panel, "cmdDuzenle", QStringLiteral("Dü&zenle")), 0, 2);
    auto *cmdBankaEkle = place(makeButton(panel, "cmdBankaEkle", QStringLiteral("Banka Yönetimi")), 0, 3);
    auto *cmdFirmaYonetimi = place(makeButton(panel, "cmdFirmaYonetimi", QStringLiteral("Firma Yönetimi")), 0, 4);
    auto *cmdCiroEdenYonetimi = place(makeButton(panel, "cmdCiroEdenYonetimi", QStringLiteral("Ciro Eden Yönetimi")), 0, 5);
    auto *cmdBankaIlYonetimi = place(makeButton(panel, "cmdBankaIlYonetimi", QStringLiteral("Banka İl Yönetimi")), 0, 6);
    auto *cmdExcelAktar = place(makeButton(panel, "cmdExcelAktar", QStringLiteral("Excel'e Aktar")), 1, 0);
    auto *cmdRaporla = place(makeButton(panel, "cmdRaporla", QStringLiteral("Raporlamalar")), 1, 1);
    cmdSuperAdmin = place(makeButton(panel, "cmdSuperAdmin", QStringLiteral("SÜPER ADMİN")), 1, 2);
    // load() shows it and enables it only for the super admin role.
    cmdSuperAdmin->setVisible(false);  // the load step decides
    connect(cmdSuperAdmin, &QPushButton::clicked, this, [this] { OpenSuperAdmin(this); });
    auto *Button3 = place(makeButton(panel, "Button3", QStringLiteral("Yedekleme")), 1, 3);
    auto *Button1 = place(makeButton(panel, "Button1", QStringLiteral("İletişim")), 1, 4);
    Button2 = place(makeButton(panel, "Button2", QStringLiteral("Kapat")), 1, 5);
    // The empty stretching column 7 keeps the buttons packed to the left.
    grid->setColumnStretch(7, 1);

    connect(jcbutton1, &QPushButton::clicked, this, &AnaFormfrm::OpenChequeEntry);
    connect(cmdSil, &QPushButton::clicked, this, &AnaFormfrm::DeleteSelectedCheque);
    connect(cmdDuzenle, &QPushButton::clicked, this, &AnaFormfrm::EditSelectedCheque);
    connect(cmdExcelAktar, &QPushButton::clicked, this, &AnaFormfrm::ExportListToExcel);
    connect(cmdRaporla, &QPushButton::clicked, this, [this] { OpenRaporlamalar(this); });
    connect(Button2, &QPushButton::clicked, this, &AnaFormfrm::ExitProgram);
    connect(cmdBankaEkle, &QPushButton::clicked, this, [this] { OpenBankaEkle(this); });
    connect(cmdFirmaYonetimi, &QPushButton::clicked, this, [this] { OpenFirmaYonetimi(this); });
    connect(cmdCiroEdenYonetimi, &QPushButton::clicked, this, [this] { OpenCiroEdenYonetimi(this); });
    connect(cmdBankaIlYonetimi, &QPushButton::clicked, this, [this] { OpenBankaIlYonetimi(this); });
    connect(Button3, &QPushButton::clicked, this, [this] { OpenYedeklemeFrm(this); });
    connect(Button1, &QPushButton::clicked, this, [this] { OpenForm77(this); });
}

// From left to right: the date pickers, the type and status combos, RAPOR AL/TEMİZLE, the yellow
// total frame, the user and search frame and the clock frame. A final stretch takes the remaining
// width.
void AnaFormfrm::buildBottomPanel(QWidget *panel)
{
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(10);

    auto *dates = new QGridLayout;
    dates->addWidget(makeLabel(panel, "Label1", QStringLiteral("Başlangıç")), 0, 0);
    dtpBasTarih = makeDatePicker(panel, "dtpBasTarih");
    dates->addWidget(dtpBasTarih, 1, 0);
    dates->addWidget(makeLabel(panel, "Label2", QStringLiteral("Bitiş")), 2, 0);
    dtpBitTarih = makeDatePicker(panel, "dtpBitTarih");
    dates->addWidget(dtpBitTarih, 3, 0);
    row->addLayout(dates);

    auto *lists = new QGridLayout;
    lists->addWidget(makeLabel(panel, "Label3", QStringLiteral("Çek Tipi")), 0, 0);
    cmbRaporCekTipi = new QComboBox(panel);
    cmbRaporCekTipi->setObjectName(QStringLiteral("cmbRaporCekTipi"));
    cmbRaporCekTipi->setMinimumWidth(150);
    lists->addWidget(cmbRaporCekTipi, 1, 0);
    lists->addWidget(makeLabel(panel, "Label4", QStringLiteral("Çek Durumu")), 2, 0);
    cmbRaporDurum = new QComboBox(panel);
    cmbRaporDurum->setObjectName(QStringLiteral("cmbRaporDurum"));
    lists->addWidget(cmbRaporDurum, 3, 0);
    row->addLayout(lists);

    auto *filterButtons = new QVBoxLayout;
    cmdRaporAl = new QPushButton(QStringLiteral("RAPOR AL"), panel);
    cmdRaporAl->setObjectName(QStringLiteral("cmdRaporAl"));
    cmdRaporTemizle = new QPushButton(QStringLiteral("TEMİZLE"), panel);
    cmdRaporTemizle->setObjectName(QStringLiteral("cmdRaporTemizle"));
    // Both filter buttons get the same size and font. Their auto-default is off for the same
    // reason as in makeButton.
    for (QPushButton *b : {cmdRaporAl, cmdRaporTemizle}) {
        b->setFixedSize(133, 50);
        b->setAutoDefault(false);
        b->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));
        filterButtons->addWidget(b);
    }
    row->addLayout(filterButtons);
    // RAPOR AL is also pressed by the Return and Enter shortcuts set in the constructor.
    connect(cmdRaporAl, &QPushButton::clicked, this, &AnaFormfrm::runReportFilter);
    connect(cmdRaporTemizle, &QPushButton::clicked, this, &AnaFormfrm::clearFilter);

    // The total: yellow frame, red strip with "TOPLAM", the amount, the count at lower right.
    auto *frame1 = new QFrame(panel);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFixedWidth(330);
    frame1->setStyleSheet(QStringLiteral("#Frame1 { background-color: rgb(255, 255, 0); border: 1px solid #a0a000; }"));
    auto *f1 = new QVBoxLayout(frame1);
    f1->setContentsMargins(0, 0, 6, 2);
    f1->setSpacing(0);
    auto *label19 = makeLabel(frame1, "Label19", QStringLiteral("TOPLAM"));
    label19->setAlignment(Qt::AlignCenter);
    label19->setStyleSheet(QStringLiteral("background-color: rgb(200, 0, 0); color: white; font: bold 11pt 'Tahoma';"));
    f1->addWidget(label19);
    // The placeholder text stays until the first fill, a total or the "not computed" message
    // replaces it.
    lblToplamTutar = new FitLabel(QStringLiteral("9,999,99"), QFont(QStringLiteral("Tahoma"), 20, QFont::Bold), frame1);
    lblToplamTutar->setObjectName(QStringLiteral("lblToplamTutar"));
    lblToplamTutar->setAlignment(Qt::AlignCenter);
    f1->addWidget(lblToplamTutar, 1);
    // The grid's row count, set after each fill or in-memory search and cleared when a fill fails.
    csayi = makeLabel(frame1, "csayi", QStringLiteral("0"));
    csayi->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    csayi->setFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Bold));
    f1->addWidget(csayi);
    row->addWidget(frame1);

    auto *frame2 = new QFrame(panel);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFrameShape(QFrame::StyledPanel);
    auto *f2 = new QGridLayout(frame2);
    f2->addWidget(makeLabel(frame2, "Label6", QStringLiteral("OTURUM AÇAN:")), 0, 0);
    lblKullaniciAdi = makeLabel(frame2, "lblKullaniciAdi", QStringLiteral("Kullanıcı Adı"));
    lblKullaniciAdi->setStyleSheet(QStringLiteral("color: rgb(139, 0, 0); font: bold 10pt 'Tahoma';"));
    f2->addWidget(lblKullaniciAdi, 0, 1);
    f2->addWidget(makeLabel(frame2, "Label5", QStringLiteral("Ara / Bul")), 1, 0, 1, 2);
    arabultxt = new FocusLineEdit(frame2);
    arabultxt->setObjectName(QStringLiteral("arabultxt"));
    arabultxt->setMinimumWidth(240);
    f2->addWidget(arabultxt, 2, 0, 1, 2);
    // Every change of the text, including each keystroke and clearing the box, runs a search.
    connect(arabultxt, &QLineEdit::textChanged, this, &AnaFormfrm::SearchCheques);
    row->addWidget(frame2);

    auto *frame3 = new QFrame(panel);
    frame3->setObjectName(QStringLiteral("Frame3"));
    frame3->setFrameShape(QFrame::StyledPanel);
    auto *f3 = new QVBoxLayout(frame3);
    // tick() fills this label and tarih.
    saat = makeLabel(frame3, "saat", QStringLiteral("00:00:00"));
    saat->setAlignment(Qt::AlignCenter);
    saat->setFont(QFont(QStringLiteral("Tahoma"), 22, QFont::Bold));
    tarih = makeLabel(frame3, "tarih", QStringLiteral("Yükleniyor"));
    tarih->setAlignment(Qt::AlignCenter);
    tarih->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));
    f3->addWidget(saat);
    f3->addWidget(tarih);
    frame3->setMinimumWidth(200);
    row->addWidget(frame3);
    row->addStretch();
}

// menu() gives both the QMenu and its bar action the same object name. item() connects an action
// to a member or lambda. clickOf() returns a handler that looks up a top-panel button by name when
// triggered and clicks it, so the menu item does exactly what the button does.
void AnaFormfrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto menu = [&](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [&](QMenu *m, const char *name, const QString &caption, auto handler) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto clickOf = [this](const char *button) {
        return [this, button] {
            // The lookup happens at each trigger; if no button has that name, the item does
            // nothing. QPushButton::click does nothing on a disabled button.
            if (auto *b = findChild<QPushButton *>(QString::fromLatin1(button)))
                b->click();
        };
    };

    QMenu *cek = menu("cekislemenu", QStringLiteral("Çek İşlemleri"));
    item(cek, "cekeklemnu", QStringLiteral("Çek Ekle"), &AnaFormfrm::OpenChequeEntry);
    item(cek, "ceksilmnu", QStringLiteral("Çek Sil"), &AnaFormfrm::DeleteSelectedCheque);
    item(cek, "cekduzenlemnu", QStringLiteral("Çek Düzenle"), &AnaFormfrm::EditSelectedCheque);

    QMenu *tanim = menu("tanimlamalarmenu", QStringLiteral("Tanımlamalar"));
    item(tanim, "bankamnu", QStringLiteral("Banka Yönetimi"), clickOf("cmdBankaEkle"));
    item(tanim, "firmamnu", QStringLiteral("Firma Yönetimi"), clickOf("cmdFirmaYonetimi"));
    item(tanim, "ciroedenmenu", QStringLiteral("Ciro Eden Yönetimi"), clickOf("cmdCiroEdenYonetimi"));
    item(tanim, "bankailmnu", QStringLiteral("Banka İl Yönetimi"), clickOf("cmdBankaIlYonetimi"));

    QMenu *rapor = menu("raporlamalarmenu", QStringLiteral("Raporlamalar"));
    // The object names here are looked up by findChild in the connections below, so each pair must
    // match exactly.
    const std::pair<const char *, QString> reports[] = {
        {"vadetarihimnu", QStringLiteral("Vade Tarihi Raporu")},
        {"bankaraporumnu", QStringLiteral("Banka Raporu")},
        {"firmarasporumnu", QStringLiteral("Firma Raporu")},
        {"ciroedenmnu", QStringLiteral("Ciro Eden Raporu")},
        {"vadesiyaklasanmnu", QStringLiteral("Vadesi Yaklaşan Çekler Raporu")},
        {"vadesigecmismnu", QStringLiteral("Vadesi Geçmiş Çekler Raporu")},
        {"kasaraporumnu", QStringLiteral("Kasa Raporu")},
        {"kullanicirapormnu", QStringLiteral("Kullanıcı Raporları")},
    };
    // The actions are created first and connected afterwards by name; findChild searches this
    // window's descendants, which include the menu bar's menus and their actions.
    for (const auto &[name, caption] : reports) {
        QAction *a = rapor->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
    }
    // Unlike the top panel's openers, the report openers are given nullptr rather than this
    // window.
    connect(findChild<QAction *>(QStringLiteral("vadetarihimnu")), &QAction::triggered, this, [] { OpenVadeRapor(nullptr); });
    connect(findChild<QAction *>(QStringLiteral("bankaraporumnu")), &QAction::triggered, this, [] { OpenBankaRapor(nullptr); });
    connect(findChild<QAction *>(QStringLiteral("firmarasporumnu")), &QAction::triggered, this, [] { OpenFirmaRapor(nullptr); });
    connect(findChild<QAction *>(QStringLiteral("ciroedenmnu")), &QAction::triggered, this, [] { OpenCiroEdenRapor(nullptr); });
    connect(findChild<QAction *>(QStringLiteral("vadesiyaklasanmnu")), &QAction::triggered, this,
            [] { OpenVadesiYaklasanRapor(nullptr); });
    connect(findChild<QAction *>(QStringLiteral("vadesigecmismnu")), &QAction::triggered, this,
            [] { OpenVadesiGecmisRapor(nullptr); });
    connect(findChild<QAction *>(QStringLiteral("kasaraporumnu")), &QAction::triggered, this, [] { OpenKasaRapor(nullptr); });
    connect(findChild<QAction *>(QStringLiteral("kullanicirapormnu")), &QAction::triggered, this,
            [] { OpenKullaniciRapor(nullptr); });

    QMenu *sa = menu("superadminmenu", QStringLiteral("Süper Admin"));
    QAction *saItem = sa->addAction(QStringLiteral("Süper Admin Ayar"));
    saItem->setObjectName(QStringLiteral("superadminmnu"));
    // The button's handler itself, for every user: a disabled button's click would do nothing.
    connect(saItem, &QAction::triggered, this, [this] { OpenSuperAdmin(this); });

    QMenu *yedek = menu("yedeklememenu", QStringLiteral("Yedekleme"));
    item(yedek, "yedeklemeayarmnu", QStringLiteral("Yedekleme Ayar"), clickOf("Button3"));

    // These two bar entries act themselves when clicked.
    QAction *iletisim = bar->addAction(QStringLiteral("İletişim"));
    iletisim->setObjectName(QStringLiteral("iletisimmenu"));
    connect(iletisim, &QAction::triggered, this, clickOf("Button1"));
    QAction *kapat = bar->addAction(QStringLiteral("Kapat"));
    kapat->setObjectName(QStringLiteral("kapatmenu"));
    connect(kapat, &QAction::triggered, this, &AnaFormfrm::ExitProgram);
}

// Runs once after construction and returns true when the window is ready to show. The login dialog
// lives in its own block, so it is destroyed before the window goes on. A connection that did not
// open after login.load(), an empty user name after the dialog, or a failed OpenConnection each
// set m_ended and return false. Only the empty-name case calls Program::endNow() here. After that
// the filters are reset, the column widths are loaded, the full list is filled and the clock is
// started.
bool AnaFormfrm::load()
{
    {
        GirisFrm login;
        login.load();
        if (!Module1::DbConnection || Module1::DbConnection->state() != Connection::adStateOpen) {
            m_ended = true;  // the database could not be opened and the program has ended
            return false;
        }
        Modal::exec(&login);
    }
    // The dialog set no user name, so nobody logged in.
    if (Module1::CurrentUserName.isEmpty()) {
        m_ended = true;
        Program::endNow();
        return false;
    }
    lblKullaniciAdi->setText(Module1::CurrentUserName);
    // Shown to every user but enabled only for RoleSuperAdmin. The menu's Süper Admin Ayar item
    // calls OpenSuperAdmin directly, without this check.
    cmdSuperAdmin->setVisible(true);
    cmdSuperAdmin->setEnabled(Module1::CurrentUserRole == ValueSets::RoleSuperAdmin);
    if (!Module1::OpenConnection()) {
        m_ended = true;
        return false;
    }

    cmbRaporCekTipi->clear();
    // Index 0 is always FilterAllItem; clearFilter returns to it.
    cmbRaporCekTipi->addItem(ValueSets::FilterAllItem);
    cmbRaporCekTipi->addItems(ValueSets::ChequeTypes());
    cmbRaporCekTipi->setCurrentIndex(0);
    cmbRaporDurum->clear();
    cmbRaporDurum->addItem(ValueSets::FilterAllItem);
    cmbRaporDurum->addItems(ValueSets::ChequeStatusFilterOrder());
    cmbRaporDurum->setCurrentIndex(0);
    dtpBasTarih->setDate(Clock::today());
    dtpBitTarih->setDate(Clock::today());

    // The widths are loaded before the first fill and saved again by saveWidthsAndBackUp.
    ColumnWidths::LoadColumnWidths(ListView1, Module1::ProgramFolder(), QString::fromLatin1(ColumnWidths::MainWindowFile));
    RefreshChequeList();
    Timer2->start();
    return true;
}

// Shows the system locale's long time format with every 't' (the time zone) removed. For example,
// "HH:mm:ss t" becomes "HH:mm:ss " and is trimmed to "HH:mm:ss". The date shows day, month name
// and weekday name in the locale's language.
void AnaFormfrm::tick()
{
    const QLocale locale;
    const QDateTime now = Clock::now();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    saat->setText(now.time().toString(timeFormat.trimmed()));
    tarih->setText(locale.toString(now.date(), QStringLiteral("d MMMM dddd")));
}

// ---------------------------------------------------------------- the list

void AnaFormfrm::FillChequeList(const QString &where, const DbParams &params)
{
    // Recorded before the query, so that UpdateTotal and the next search use the condition of the
    // list being shown.
    ListFilter = where;
    m_listParams = params;
    // The full list is stamped before it is read: a change after the stamp makes a later
    // search read the database again.
    m_fullListStamp.reset();
    // A stamp is taken only for the full (unfiltered) list. If reading it fails, there is no
    // stamp, and no later search can be answered from memory.
    std::optional<Connection::ChangeStamp> stamp;
    if (where.isEmpty() && Module1::DbConnection) {
        try {
            stamp = Module1::Db().changeStamp();
        } catch (const DbError &) {
        }
    }
    QString sql = SqlTexts::ReportQuery();
    if (!where.isEmpty())
        sql += QStringLiteral("WHERE ") + where + QStringLiteral(" ");
    // Newest transaction date first, as "ORDER BY c.IslemTarihi DESC" puts them. The model
    // orders the rows once they are read: the engine would sort the wide joined rows
    // themselves, the largest cost of a long list's fill.
    try {
        Recordset rs(sql, Module1::Db(), params);
        // The model sorts on İŞLEM TARİHİ, newest first.
        m_model->fill(rs, TransactionDateColumn, Qt::DescendingOrder);
    } catch (const DbError &e) {
        // Neither the designed placeholder nor the last list's rows or figures stand for a list
        // that failed; a search then finds no rows held to answer from.
        m_model->clear();
        ShowTotalNotComputed();
        csayi->clear();
        Msg::listFailure(this, e.description());
        return;
    }
    // Set only after a successful fill of the full list. A filtered or searched fill leaves it
    // reset, so every search keeps querying the database until the full list is read again, for
    // example by emptying the search box.
    m_fullListStamp = stamp;
    // The model's fill count at this read. SearchLoadedList compares the two counts to know that
    // the rows held still come from this fill; showing a subset of them does not change the count.
    m_fullListFill = m_model->fillCount();
    // The count comes from the rows read; the total comes from a second statement.
    UpdateTotal();
    csayi->setText(QString::number(m_model->rowCount()));
}

// The joins let ListFilter name f and ce columns. With a search for "ab", for example, the WHERE
// clause holds seven LIKE conditions joined by OR, and m_listParams binds "ab" seven times in the
// same order.
void AnaFormfrm::UpdateTotal()
{
    // Its own statement over the same condition as the grid's last query. The engine's SUM
    // fails as soon as a partial sum leaves its integers' range; CurrencySum checks the total only.
    QString sql = QStringLiteral("SELECT CurrencySum(c.Tutar) AS Toplam ") + QStringLiteral("FROM (((Cekler c ")
        + QStringLiteral("LEFT JOIN Firmalar f ON c.FirmaID = f.ID) ")
        + QStringLiteral("LEFT JOIN Bankalar b ON c.BankaID = b.ID) ")
        + QStringLiteral("LEFT JOIN CiroEdenler ce ON c.CiroEdenID = ce.ID)");
    if (!ListFilter.isEmpty())
        sql += QStringLiteral(" WHERE ") + ListFilter;
    try {
        Recordset rs(sql, Module1::Db(), m_listParams);
        // No result row gives a zero total.
        const Currency total = rs.isEOF() ? Currency{} : rs.field(QStringLiteral("Toplam")).toCurrency();
        lblToplamTutar->setText(SqlTexts::AmountDisplayFormat(total));
    } catch (const DbError &) {
        ShowTotalNotComputed();
    }
}

// Replaces the amount with the not-computed text, so no earlier figure stays on screen.
void AnaFormfrm::ShowTotalNotComputed()
{
    lblToplamTutar->setText(QStringLiteral("Toplam Tutar: ") + SqlTexts::TotalNotComputed());
}

// An empty condition reads every cheque and takes a new change stamp.
void AnaFormfrm::RefreshChequeList()
{
    FillChequeList(QString());
}

// Replaces the bottom panel's filter: a search looks through the whole register, not through the
// filtered list. A blank or whitespace-only text shows the full list. A '%' or '_' typed by the
// user works as a wildcard both in the statement and in the in-memory pattern.
void AnaFormfrm::SearchCheques(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        RefreshChequeList();
        return;
    }
    // The text is bound, so an apostrophe is just a character; LIKE's wildcards keep their meaning.
    QStringList parts;
    DbParams params;
    for (const SearchedColumn &column : SearchedColumns) {
        // Each column gets its own placeholder, so params needs one copy of the text for each
        // entry, in the same order.
        parts << QString::fromLatin1(column.statement) + QStringLiteral(" LIKE '%' || ? || '%'");
        params.push_back(DbValue::text(t));
    }
    const QString where = parts.join(QStringLiteral(" OR "));
    // The in-memory answer is tried first; the query runs only when that cannot answer.
    if (!SearchLoadedList(where, params, t))
        FillChequeList(where, params);
}

// Returns false without changing anything when the rows held cannot answer: there is no full-list
// stamp, the model has been filled again since, there is no connection, the stamp has changed, or
// m_search declines. On success it records the search as the list's condition, shows the matching
// stored rows, and sets the total and count.
bool AnaFormfrm::SearchLoadedList(const QString &where, const DbParams &params, const QString &text)
{
    // Each keystroke would scan every cheque twice (the list and its total). When the grid
    // holds the full list and the file has not changed since it was read, the same rows are
    // found among those: the statement's rows are those of the full list that match, and in
    // the same order, since the engine scans the cheques in one order and equal dates keep it.
    if (!m_fullListStamp || m_model->fillCount() != m_fullListFill || !Module1::DbConnection)
        return false;
    try {
        // Any change to the file since the full list was read, or a failure to read the stamp,
        // sends the search to the database.
        if (!(Module1::Db().changeStamp() == *m_fullListStamp))
            return false;
    } catch (const DbError &) {
        return false;
    }
    // The same '%' text '%' that the statement builds, folded the Turkish way as the engine's LIKE
    // folds it.
    const TurkishLikePattern pattern(QStringLiteral("%") + text + QStringLiteral("%"));
    std::vector<std::uint32_t> rows;
    if (!m_search->find(pattern, rows))
        return false;
    // Recorded so that UpdateTotal and any later query use the search condition.
    ListFilter = where;
    m_listParams = params;
    m_model->showStoredRows(std::move(rows));
    // The total of the same rows, as the SUM statement would give it over the same file;
    // where it cannot be summed here (not only amounts, or past the range) the statement says.
    bool onlyAmounts = false;
    std::optional<Currency> total;
    try {
        // The sum is computed over the rows now shown. onlyAmounts reports whether the column held
        // nothing but amounts.
        total = m_model->currencySum(AmountColumn, &onlyAmounts).value();
    } catch (const DbError &) {
    }
    // When the in-memory sum cannot stand in for CurrencySum, the statement computes the total
    // over the same condition.
    if (total && onlyAmounts)
        lblToplamTutar->setText(SqlTexts::AmountDisplayFormat(*total));
    else
        UpdateTotal();
    csayi->setText(QString::number(m_model->rowCount()));
    return true;
}

// The condition is built from the two dates and the two combos' texts without bound parameters.
// Such a list carries no stamp.
void AnaFormfrm::runReportFilter()
{
    FillChequeList(SqlTexts::ReportFilter(dtpBasTarih->date(), dtpBitTarih->date(),
                                          cmbRaporCekTipi->currentText(), cmbRaporDurum->currentText()));
}

// Resets every filter control to its load() state and shows the full list.
void AnaFormfrm::clearFilter()
{
    dtpBasTarih->setDate(Clock::today());
    dtpBitTarih->setDate(Clock::today());
    cmbRaporCekTipi->setCurrentIndex(0);
    cmbRaporDurum->setCurrentIndex(0);
    RefreshChequeList();
}

// Reads the ID from column 0 of the first selected row. Returns false on an empty grid, with no
// selection, or when that text is not an integer; id is written only through toInt.
bool AnaFormfrm::selectedChequeId(int &id) const
{
    if (m_model->rowCount() == 0)
        return false;
    const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return false;
    bool ok = false;
    id = m_model->text(rows.first().row(), 0).toInt(&ok);
    return ok;
}

// ---------------------------------------------------------------- openers

void AnaFormfrm::OpenChequeEntry()
{
    // The list is read again after the dialog closes, whether or not a cheque was saved. Any text
    // left in the search box stays, while the grid shows the full list.
    CekEklefrm entry(this);
    entry.load();
    Modal::exec(&entry);
    RefreshChequeList();
}

void AnaFormfrm::EditSelectedCheque()
{
    int id = 0;
    if (!selectedChequeId(id)) {
        Msg::exclamation(this, QStringLiteral("Düzenlemek için önce bir çek seçin."));
        return;
    }
    // load() comes first, then edit mode is set before the cheque is loaded into the form.
    CekEklefrm entry(this);
    entry.load();
    entry.setEditMode();
    entry.CekYukle(id);
    Modal::exec(&entry);
    RefreshChequeList();
}

void AnaFormfrm::DeleteSelectedCheque()
{
    int id = 0;
    if (!selectedChequeId(id)) {
        Msg::exclamation(this, QStringLiteral("SİLMEK İÇİN ÖNCE BİR ÇEK SEÇİN."));
        return;
    }
    // A "no" answer returns before any database work.
    if (!Msg::question(this, QStringLiteral("SEÇİLİ ÇEKİ SİLMEK İSTEDİĞİNİZDEN EMİN MİSİNİZ?")))
        return;
    // The copy and the delete stand or fall together: never a half-done deletion.
    Connection &db = Module1::Db();
    try {
        db.BeginTrans();
        // Copies the row into SilinenCekler with the current user bound as a parameter and today's
        // date as the deletion date. The ID is inserted as a number that came from toInt. Execute
        // returns the number of rows copied.
        const int archived = db.Execute(
            QStringLiteral("INSERT INTO SilinenCekler (") + QStringLiteral("OrijinalID, CekTipi, Durum, IslemTarihi, CekNo, Tutar, FirmaID, BankaID, ")
                + QStringLiteral("BankaIl, BankaSube, IBAN, CiroEdenID, VadeTarihi, Aciklama, KullaniciAdi, SilinmeTarihi")
                + QStringLiteral(") SELECT ") + QStringLiteral("ID, CekTipi, Durum, IslemTarihi, CekNo, Tutar, FirmaID, BankaID, ")
                + QStringLiteral("BankaIl, BankaSube, IBAN, CiroEdenID, VadeTarihi, Aciklama, ?, ")
                + SqlTexts::JetDateLiteral(Clock::today()) + QStringLiteral(" FROM Cekler WHERE ID = ") + QString::number(id),
            {DbValue::text(Module1::CurrentUserName)});
        // No row was copied, so no cheque with that ID exists any more: the empty transaction is
        // rolled back and the list is read again.
        if (archived == 0) {
            db.RollbackTrans();
            Msg::exclamation(this, QStringLiteral("Seçili çek bulunamadı; silinmiş olabilir."));
            RefreshChequeList();
            return;
        }
        // Runs only after the copy succeeded, inside the same transaction.
        db.Execute(QStringLiteral("DELETE FROM Cekler WHERE ID = ") + QString::number(id));
        db.CommitTrans();
    } catch (const DbError &e) {
        // The rollback has its own try, so a failing rollback does not replace the error that is
        // shown.
        try {
            db.RollbackTrans();
        } catch (const DbError &) {
        }
        Msg::critical(this, QStringLiteral("Çek silinemedi: ") + e.description());
        return;
    }
    Msg::information(this, QStringLiteral("ÇEK BAŞARIYLA SİLİNDİ ve ARŞİVLENDİ."));
    RefreshChequeList();
}
void AnaFormfrm::ExportListToExcel()
{
    // Rows 3 to 7 take the filter controls' current values and the total label's text as
    // displayed; the titles and rows of the grid follow from row 9. The controls may not describe
    // the rows shown, for example after a search or TEMİZLE.
    ExcelSheetWriter writer;
    try {
        writer.OpenSheet(QStringLiteral("Cek_Listesi"));
        writer.SetCell(3, 1, QStringLiteral("Başlangıç Tarihi:"));
        writer.SetCell(3, 2, dtpBasTarih->date());
        writer.SetCell(4, 1, QStringLiteral("Bitiş Tarihi:"));
        writer.SetCell(4, 2, dtpBitTarih->date());
        writer.SetCell(5, 1, QStringLiteral("Çek Tipi:"));
        writer.SetCell(5, 2, cmbRaporCekTipi->currentText());
        writer.SetCell(6, 1, QStringLiteral("Durum:"));
        writer.SetCell(6, 2, cmbRaporDurum->currentText());
        writer.SetCell(7, 1, QStringLiteral("TOPLAM"));
        writer.SetCell(7, 2, lblToplamTutar->text());
        SheetExport::WriteTitles(writer, *m_model, 9, 0, 1);
        SheetExport::WriteRows(writer, *m_model, 10, 0, 1);
        writer.HandOver(this);
    } catch (const ExportError &e) {
        Msg::critical(this, QStringLiteral("Excel aktarımı hatası: ") + e.description());
        // A failed export abandons the sheet and skips the success message.
        writer.Abandon();
        return;
    }
    Msg::information(this, QStringLiteral("Veriler Excel'e aktarıldı."));
}

// ---------------------------------------------------------------- exit

void AnaFormfrm::saveWidthsAndBackUp()
{
    // Column widths first, then the database backup into the program folder.
    ColumnWidths::SaveColumnWidths(ListView1, Module1::ProgramFolder(), QString::fromLatin1(ColumnWidths::MainWindowFile));
    Yedekleme::BackupDatabase(Module1::ProgramFolder());
}

void AnaFormfrm::ExitProgram()
{
    // m_ended is set by a failed load or an earlier exit. The check keeps the save and backup from
    // running twice, here or in closeEvent.
    if (m_ended)
        return;
    m_ended = true;
    saveWidthsAndBackUp();
    Program::endNow();
}

// Closing is always accepted. The save and backup run only if no exit has run them.
void AnaFormfrm::closeEvent(QCloseEvent *event)
{
    // The close box: the same two steps in the unload handler; the closing goes on.
    if (!m_ended) {
        m_ended = true;
        saveWidthsAndBackUp();
    }
    event->accept();
}

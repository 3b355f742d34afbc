/*
 * Supplies the shared frame of the report windows: a dialog with a grid list at the top and a
 * panel along the bottom. Subclasses place labels, date pickers, choice lists, buttons and a total
 * frame on that panel, with all positions given in twips and converted to pixels for this window.
 * A subclass's constructor builds its panel; load then runs loadStep and applies the saved column
 * widths, and openModal maximizes the window and runs it. FillList checks the connection, refills
 * the model, sums the Tutar column and shows that total through ShowTotals. The export writes
 * exportCriteria to row 1 and the list below it, and column widths are saved on every close.
 */
#include "reports/ReportWindow.h"

#include "data/Module1.h"
#include "data/SqlTexts.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "ui/ColumnWidths.h"
#include "ui/DatePicker.h"
#include "ui/PromptCombo.h"
#include "ui/SheetExport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The bottom panel's height in twips. The two margins below are what the list leaves of the
// window's outer width and height.
constexpr int PanelHeightTwips = 1785;
constexpr int ListWidthMarginTwips = 120;
constexpr int ListHeightMarginTwips = 2500;

QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

// The list starts with the cheque columns and the panel sits at the bottom edge. A subclass then
// adds its controls to Picture1 and may replace the columns.
ReportWindow::ReportWindow(const Design &design, QWidget *parent)
    : QDialog(parent)
    , m_design(design)
{
    setObjectName(design.windowName);
    setWindowTitle(design.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    // Restored, the window stands at its designed size in the middle of the screen.
    resize(twips(design.clientTwips.width()), twips(design.clientTwips.height()));
    centerOnScreen(this);

    // The window is the model's Qt parent, so the model lives exactly as long as the window.
    m_model = new GridModel(this);
    m_model->setColumns(ChequeReportColumns());
    ListView1 = makeGridView(m_model, this);
    ListView1->setFont(tahoma(11.25, true));
    ListView1->horizontalHeader()->setFont(ListView1->font());
    // Each row is the font's line height plus 6 pixels.
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 6);
    ListView1->setShowGrid(true);
    ListView1->setGeometry(QRect(QPoint(twips(design.listTopLeftTwips.x()), twips(design.listTopLeftTwips.y())),
                                 QSize(twips(design.listTwips.width()), twips(design.listTwips.height()))));

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    // Placed from the designed height here; resizeEvent keeps it at the bottom from then on.
    Picture1->setGeometry(0, height() - twips(PanelHeightTwips), width(), twips(PanelHeightTwips));
}

ReportWindow::~ReportWindow() = default;

// Converts using this window's own screen, so the same twips can give different pixels on
// different screens.
int ReportWindow::twips(double value) const
{
    return twipsToPixels(value, this);
}

// ---------------------------------------------------------------- load and opening

bool ReportWindow::load()
{
    setWindowTitle(m_design.caption);
    // If loadStep fails, the saved widths are not loaded and openModal returns without showing the
    // window.
    if (!loadStep())
        return false;
    LoadColumnWidths();
    return true;
}

void ReportWindow::openModal()
{
    if (!load())
        return;
    // The window is maximized only after a successful load; its restored size stays the designed,
    // centred one.
    setWindowState(windowState() | Qt::WindowMaximized);
    Modal::exec(this);
}

// ---------------------------------------------------------------- the list

QString ReportWindow::DaysToDue(const DbValue &due, const QDate &today)
{
    // The result is positive for a future due date, 0 for today and negative once the date has
    // passed. For example, a cheque due 15 March gives "5" on 10 March. A null or unreadable date
    // gives an empty text.
    const QDate date = due.toDate();
    if (due.isNull() || !date.isValid())
        return {};
    return QString::number(today.daysTo(date));
}

QString ReportWindow::DaysOverdue(const DbValue &due, const QDate &today)
{
    // This counts the other way from DaysToDue: a cheque due 1 March gives "9 gün önce" on 10
    // March, and a future date gives a negative count.
    const QDate date = due.toDate();
    if (due.isNull() || !date.isValid())
        return {};
    return QString::number(qint32(date.daysTo(today))) + QStringLiteral(" gün önce");
}

// Worked example: a where of "x" and an orderBy of "ORDER BY c.IslemTarihi DESC" append "WHERE x
// ORDER BY c.IslemTarihi DESC". An empty where appends only the order.
QString ReportWindow::ReportStatement(const QString &where, const QString &orderBy)
{
    QString sql = SqlTexts::ReportQuery();
    if (!where.isEmpty())
        sql += QStringLiteral("WHERE ") + where + QStringLiteral(" ");
    return sql + orderBy;
}

void ReportWindow::FillChoices(QComboBox *combo, const QStringList &entries)
{
    // Clearing first makes refills idempotent; index 0 is chosen so that the first entry is the
    // default filter.
    combo->clear();
    combo->addItems(entries);
    combo->setCurrentIndex(0);
}

// VadeTarihi feeds two columns: the date itself, and the day count measured from m_runDay.
std::vector<GridModel::Column> ReportWindow::ChequeReportColumns() const
{
    using C = GridModel::Column;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto text = [](const DbValue &v) { return Module1::NullToText(v); };
    const auto date = GridFormat::date, amount = GridFormat::amount, note = GridFormat::note;
    // Counted from the day the list was filled, so the texts stay those of the run.
    auto days = [this](const DbValue &v) { return DaysToDue(v, m_runDay); };
    return {
        C{QStringLiteral("ID"), QStringLiteral("ID"), text},
        C{QStringLiteral("ÇEK TİPİ"), QStringLiteral("CekTipi"), text},
        C{QStringLiteral("DURUM"), QStringLiteral("Durum"), text},
        C{QStringLiteral("İŞLEM TARİHİ"), QStringLiteral("IslemTarihi"), date},
        C{QStringLiteral("VADE TARİHİ"), QStringLiteral("VadeTarihi"), date},
        C{QStringLiteral("VADEYE KALAN GÜN"), QStringLiteral("VadeTarihi"), days, right},
        C{QStringLiteral("ÇEK NO"), QStringLiteral("CekNo"), text},
        C{QStringLiteral("TUTAR"), QStringLiteral("Tutar"), amount, right},
        C{QStringLiteral("FİRMA"), QStringLiteral("FirmaAdi"), text},
        C{QStringLiteral("BANKA"), QStringLiteral("BankaAdi"), text},
        C{QStringLiteral("BANKA İL"), QStringLiteral("BankaIl"), text},
        C{QStringLiteral("BANKA ŞUBE"), QStringLiteral("BankaSube"), text},
        C{QStringLiteral("İBAN"), QStringLiteral("IBAN"), text},
        C{QStringLiteral("CİRO EDEN"), QStringLiteral("CiroEdenAdi"), text},
        C{QStringLiteral("AÇIKLAMA"), QStringLiteral("Aciklama"), note},
    };
}

// The model is set on the view only when the view holds another one, for example after
// setListModel. Each width comes from the column's widthTwips.
void ReportWindow::setListColumns(std::vector<GridModel::Column> columns)
{
    m_model->setColumns(std::move(columns));
    if (ListView1->model() != m_model)
        ListView1->setModel(m_model);
    for (int i = 0; i < int(m_model->columns().size()); ++i)
        ListView1->setColumnWidth(i, twips(m_model->columns()[size_t(i)].widthTwips));
}

// m_model stays with the window. listTotal still sums m_model, while the export reads whatever
// model the view holds.
void ReportWindow::setListModel(QAbstractItemModel *model)
{
    ListView1->setModel(model);
}

bool ReportWindow::EnsureConnection()
{
    // Opens a connection only when none exists or the existing one is closed; an open connection
    // returns true at once.
    if (!Module1::DbConnection || Module1::DbConnection->state() == Connection::adStateClosed)
        return Module1::OpenConnection();
    return true;
}

// Returns false only for the connection. A query failure is reported and trimmed back to the
// prompt, and the function still returns true so that the load goes on.
bool ReportWindow::FillReferenceCombo(QComboBox *combo, const QString &prompt, const QString &rowsSql)
{
    if (!EnsureConnection())
        return false;
    try {
        PromptCombo::fill(combo, prompt, rowsSql, *Module1::DbConnection);
    } catch (const DbError &e) {
        // Rows read before the failure go too: the window goes on with the prompt alone.
        while (combo->count() > 1)
            combo->removeItem(combo->count() - 1);
        combo->setCurrentIndex(0);
        Msg::critical(this, m_design.fillErrorPrefix + e.description());
    }
    return true;
}

bool ReportWindow::checkFillConnection()
{
    // With the Common check, or when no connection object exists, EnsureConnection decides.
    // Otherwise a closed connection is reopened, and a failure is reported under
    // connectionErrorPrefix.
    if (m_design.fillConnectionCheck == ConnectionCheck::Common || !Module1::DbConnection)
        return EnsureConnection();
    if (Module1::DbConnection->state() != Connection::adStateClosed)
        return true;
    try {
        Module1::DbConnection->Open();  // the connection text it already holds
    } catch (const DbError &e) {
        Msg::critical(this, m_design.connectionErrorPrefix + e.description());
        return false;
    }
    return true;
}

// The model is cleared before the statement runs. A failed statement therefore leaves an empty
// list, while the total label keeps its earlier text because ShowTotals is never reached. The
// function returns false on a connection, statement or total failure.
bool ReportWindow::FillList(const QString &statement, const DbParams &params, const GridModel::RowCompute &compute)
{
    if (!checkFillConnection())
        return false;
    m_model->clear();
    // Set before the fill so that every days-to-due cell of this run counts from the same day.
    m_runDay = Clock::today();
    CurrencyTotal total;
    try {
        Recordset rs(statement, *Module1::DbConnection, params);
        m_model->fill(rs, compute);
        rs.Close();
        total = listTotal();
    } catch (const DbError &e) {
        Msg::critical(this, m_design.fillErrorPrefix + e.description());
        return false;
    }
    // A window without a total frame has no label, and its fill counts as shown.
    return !lblToplam || ShowTotals({{lblToplam, total}});
}

CurrencyTotal ReportWindow::listTotal() const
{
    // Summed exactly from the rows just read; no second statement.
    const auto &columns = m_model->columns();
    // Takes the first column whose field is Tutar in any letter case. When there is none, the
    // result is a default-constructed total.
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].field.compare(QStringLiteral("Tutar"), Qt::CaseInsensitive) == 0)
            return m_model->currencySum(int(c));
    return {};
}

// Every label is written even after one of them fails, and only the last failure's description is
// reported, once. For example, if the income total is in range and the expense overflows, the
// income label shows its amount and the expense label shows the not-computed text; one message
// appears and the result is false.
bool ReportWindow::ShowTotals(std::initializer_list<std::pair<FitLabel *, CurrencyTotal>> totals)
{
    QString failure;
    for (const auto &[label, total] : totals) {
        try {
            label->setText(SqlTexts::AmountDisplayFormat(total.value()));
        } catch (const DbError &e) {
            // Neither a wrapped figure nor the run before's beside this run's rows.
            label->setText(SqlTexts::TotalNotComputed());
            failure = e.description();
        }
    }
    if (failure.isEmpty())
        return true;
    Msg::critical(this, m_design.fillErrorPrefix + failure);
    return false;
}

// ---------------------------------------------------------------- size, keys, closing

void ReportWindow::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first, so height() and width() already hold the new size.
    QDialog::resizeEvent(event);
    // The panel keeps to the bottom edge at the window's width.
    Picture1->setGeometry(0, height() - twips(PanelHeightTwips), width(), twips(PanelHeightTwips));
    // Raising keeps the panel above the list wherever the two overlap.
    Picture1->raise();
    FitListToForm();
}

void ReportWindow::FitListToForm()
{
    // Outer size, border and title bar included.
    const QSize outer = frameGeometry().size();
    // The list's size is derived from the frame's outer size less the fixed margins, so the bottom
    // panel and the title bar fit beneath and above it.
    const int width = outer.width() - twips(ListWidthMarginTwips);
    const int height = outer.height() - twips(ListHeightMarginTwips);
    // Each dimension on its own: one that would be negative is left as it is.
    if (width >= 0)
        ListView1->resize(width, ListView1->height());
    if (height >= 0)
        ListView1->resize(ListView1->width(), height);
}

void ReportWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc is handled here; with any modifier the key goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc is the KAPAT button's only while the button is shown.
        if (m_closeButton && !m_closeButton->isHidden() && m_closeButton->isEnabled())
            m_closeButton->click();
        // The key is accepted even when nothing is clicked. Without this, QDialog's own Esc
        // handling would reject the dialog and close it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportWindow::CloseWindow()
{
    // close() then triggers closeEvent, which saves the widths as well.
    if (m_design.closeButtonSaves)
        SaveColumnWidths();
    close();
}

// Every way of closing the window passes through here, the title bar's button included.
void ReportWindow::closeEvent(QCloseEvent *event)
{
    // The unload step.
    SaveColumnWidths();
    QDialog::closeEvent(event);
}

void ReportWindow::SaveColumnWidths()
{
    // A design with no width file neither saves nor loads widths.
    if (!m_design.widthFile.isEmpty())
        ColumnWidths::SaveColumnWidths(ListView1, Module1::ProgramFolder(), m_design.widthFile);
}

void ReportWindow::LoadColumnWidths()
{
    if (!m_design.widthFile.isEmpty())
        ColumnWidths::LoadColumnWidths(ListView1, Module1::ProgramFolder(), m_design.widthFile);
}

// ---------------------------------------------------------------- the export

void ReportWindow::ExportListToExcel()
{
    // Row 1 gets the criteria from column A onward, row 2 the titles and row 3 onward the rows.
    // Any ExportError is reported, the writer is abandoned, and the done message is skipped. An
    // empty done message shows nothing on success.
    ExcelSheetWriter writer;
    try {
        writer.OpenSheet(m_design.sheetBaseName);
        const QList<CriteriaCell> cells = exportCriteria();
        for (int i = 0; i < cells.size(); ++i) {
            writer.SetCell(1, i + 1, cells[i].text);
            if (cells[i].font)
                writer.StyleCell(1, i + 1, *cells[i].font);
        }
        writeListToSheet(writer);
        writer.HandOver(this);
    } catch (const ExportError &e) {
        Msg::critical(this, m_design.exportErrorPrefix + e.description());
        writer.Abandon();
        return;
    }
    if (!m_design.exportDoneMessage.isEmpty())
        Msg::information(this, m_design.exportDoneMessage);
}

// Four cells in the order A to D, with the dates in ShortDateText.
QList<CriteriaCell> ReportWindow::FilterCriteria(const QDateEdit *from, const QDateEdit *to, const QComboBox *type,
                                                const QComboBox *status)
{
    return {
        {QStringLiteral("Başlangıç Tarihi: ") + SqlTexts::ShortDateText(from->date())},
        {QStringLiteral("Bitiş Tarihi: ") + SqlTexts::ShortDateText(to->date())},
        {QStringLiteral("Çek Tipi: ") + type->currentText()},
        {QStringLiteral("Çek Durumu: ") + status->currentText()},
    };
}

void ReportWindow::writeListToSheet(ExcelSheetWriter &writer) const
{
    // Reads the view's model, so a model set through setListModel is the one exported.
    const QAbstractItemModel &model = *ListView1->model();
    // Titles go to row 2 and rows start at row 3, both from the design's first exported column,
    // which leaves row 1 to the criteria.
    SheetExport::WriteTitles(writer, model, 2, m_design.firstExportedColumn, 1);
    SheetExport::WriteRows(writer, model, 3, m_design.firstExportedColumn, 1, m_design.exportTextLimit);
}

// ---------------------------------------------------------------- building the panel

QLabel *ReportWindow::addCaptionLabel(const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, Picture1);
    label->setObjectName(name);
    label->setFont(tahoma(11.25, true));
    // Sized to fit its text before it is moved; left and top are twips measured from Picture1's
    // top-left corner.
    label->adjustSize();
    label->move(twips(left), twips(top));
    return label;
}

QDateEdit *ReportWindow::addDatePicker(const QString &name, int left, int top, int width, int height)
{
    auto *picker = NewDatePicker(Picture1, name);
    picker->setFont(tahoma(11.25, true));
    picker->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return picker;
}

ReportWindow::DateRange ReportWindow::addDateRange(const QString &fromCaption, const QString &toCaption)
{
    addCaptionLabel(QStringLiteral("Label1"), fromCaption, 150, 90);
    QDateEdit *from = addDatePicker(QStringLiteral("dtpBas"), 120, 390, 3525, 435);
    addCaptionLabel(QStringLiteral("Label2"), toCaption, 150, 930);
    QDateEdit *to = addDatePicker(QStringLiteral("dtpBit"), 120, 1230, 3525, 435);
    return {from, to};
}

QComboBox *ReportWindow::addChoiceList(const QString &name, int left, int top, int width, int height)
{
    auto *combo = new QComboBox(Picture1);  // not editable: choice only
    combo->setObjectName(name);
    combo->setFont(tahoma(12, true));
    // The height is at least the combo's own size hint, so a small design height cannot clip its
    // text.
    combo->setGeometry(twips(left), twips(top), twips(width), std::max(twips(height), combo->sizeHint().height()));
    return combo;
}

QPushButton *ReportWindow::addButton(const QString &name, const QString &caption, int left, int top, int width,
                                     int height)
{
    auto *button = new QPushButton(caption, Picture1);
    button->setObjectName(name);
    button->setFont(tahoma(9.75, true));
    button->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return button;
}

QPushButton *ReportWindow::addCloseButton(int left, int top, int width, int height)
{
    // The close button added last is the one that Esc clicks. A design may hide it, but it is
    // still created.
    m_closeButton = addButton(m_design.closeButtonName, QStringLiteral("KAPAT"), left, top, width, height);
    m_closeButton->setVisible(m_design.closeButtonShown);
    connect(m_closeButton, &QPushButton::clicked, this, &ReportWindow::CloseWindow);
    return m_closeButton;
}

// Stores the value label in lblToplam, which FillList writes; the overload builds frames with
// other names and colours.
FitLabel *ReportWindow::addTotalFrame(int left, int top, int width, int height, double valuePoints)
{
    TotalFrame frame{QStringLiteral("Frame1"), QStringLiteral("Label19"), QStringLiteral("TOPLAM"),
                     QStringLiteral("lblToplam")};
    frame.valuePoints = valuePoints;
    lblToplam = addTotalFrame(frame, left, top, width, height);
    return lblToplam;
}

FitLabel *ReportWindow::addTotalFrame(const TotalFrame &design, int left, int top, int width, int height)
{
    auto *frame = new QFrame(Picture1);
    frame->setObjectName(design.frameName);
    frame->setGeometry(twips(left), twips(top), twips(width), twips(height));
    // Selecting by objectName keeps the border and background on the frame alone, off its child
    // labels.
    frame->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid #808080; }")
                             .arg(design.frameName, rgb(design.background)));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QLabel(design.title, frame);
    title->setObjectName(design.titleName);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(tahoma(12, true));
    title->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0); color: white;"));
    layout->addWidget(title);

    // Agency FB is a narrow face; where it is missing a narrow one stands in.
    QFont agency;
    agency.setFamilies({QStringLiteral("Agency FB"), QStringLiteral("Nimbus Sans Narrow"),
                        QStringLiteral("DejaVu Sans Condensed")});
    agency.setPointSizeF(design.valuePoints);
    // The label shows 0,00 until the first fill writes a total.
    auto *value = new FitLabel(QStringLiteral("0,00"), agency, frame);
    value->setObjectName(design.valueName);
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(rgb(design.valueColour)));
    layout->addWidget(value, 1);
    return value;
}

void ReportWindow::setDefaultButton(QPushButton *button)
{
    // Being the default button makes Enter in the dialog press it.
    button->setDefault(true);
}

#include "admin/ReferenceDataWindow.h"

#include "ui/GridModel.h"

#include "data/Module1.h"
#include "ui/ButtonStyle.h"
#include "platform/MessageService.h"
#include "ui/FocusLineEdit.h"
#include "ui/TypingLimit.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>

namespace {

// Statements whose failure has no message of the window's own: they say what failed, the
// window stays open and usable.
const QString DuplicateTestFailedPrefix = QStringLiteral("Kayıt kontrol hatası: ");
const QString UsageTestFailedPrefix = QStringLiteral("Kullanım kontrol hatası: ");
const QString DeleteFailedPrefix = QStringLiteral("Silme hatası: ");

} // namespace

ReferenceDataWindow::ReferenceDataWindow(const ReferenceDataConfig &design, QWidget *parent)
    : QDialog(parent)
    , m_config(design)
{
    setObjectName(design.windowName);
    setWindowTitle(design.designedCaption);
    setFixedDialogBorder(this);
    setFixedSize(twips(design.sizeTwips.width()), twips(design.sizeTwips.height()));
    // Centred on the screen rather than on the opener.
    centerOnScreen(this);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(0, 0, width(), height());

    m_label = new QLabel(design.labelText, frame);
    m_label->setObjectName(design.labelName);
    m_label->setFont(tahoma(11.25, true));
    // The design leaves the label the room from its top to the box, which holds a line of
    // Windows' Tahoma (18 px at 96 DPI) but not one that holds the accents and descenders as
    // they are drawn here: the label then rises above its designed top, so that its text
    // still ends at the box and nothing of it is hidden.
    const int line = m_label->sizeHint().height();
    m_label->setGeometry(twips(150), std::min(twips(240), twips(510) - line), twips(7965), line);

    m_nameBox = new FocusLineEdit(frame);
    m_nameBox->setObjectName(design.nameBoxName);
    m_nameBox->setFont(tahoma(11.25, true));
    TypingLimit::install(m_nameBox, 50);
    m_nameBox->setGeometry(twips(150), twips(510), twips(7965), twips(375));
    // Enter in the box adds the name here and goes no further, so the default button does
    // not add it a second time.
    m_nameBox->installEventFilter(this);

    m_model = new QStandardItemModel(this);
    m_list = makeListView(m_model, frame);
    m_list->setGeometry(twips(150), twips(990), twips(7995), twips(3855));
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->horizontalHeader()->setHighlightSections(false);

    const QFont buttonFont = tahoma(9.75, false);
    const int buttonTop = twips(4980);
    const QSize buttonSize(twips(1935), twips(765));

    m_add = new QPushButton(QStringLiteral("Ekle"), frame);
    m_add->setObjectName(QStringLiteral("cmdEkle"));
    m_delete = new QPushButton(design.deleteCaption, frame);
    m_delete->setObjectName(QStringLiteral("cmdSil"));
    m_close = new QPushButton(QStringLiteral("Kapat -ESC-"), frame);
    m_close->setObjectName(design.closeName);
    const std::pair<QPushButton *, int> buttons[] = {{m_add, 180}, {m_delete, 2220}, {m_close, 4260}};
    for (const auto &[button, left] : buttons) {
        button->setFont(buttonFont);
        button->setGeometry(QRect(QPoint(twips(left), buttonTop), buttonSize));
    }
    const QColor blue(0x1e, 0x5f, 0xc8), red(0xc8, 0x1e, 0x1e);
    m_add->setStyleSheet(buttonStyle(Qt::white, blue, Qt::white));
    m_delete->setStyleSheet(buttonStyle(Qt::white, blue, Qt::white));
    m_close->setStyleSheet(buttonStyle(Qt::white, red, Qt::white));
    m_add->setDefault(true);

    connect(m_add, &QPushButton::clicked, this, [this] { AddReferenceEntry(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteReferenceEntry(); });
    connect(m_close, &QPushButton::clicked, this, [this] { CloseWindow(); });

    setTabOrder(m_nameBox, m_list);
    setTabOrder(m_list, m_add);
    setTabOrder(m_add, m_delete);
    setTabOrder(m_delete, m_close);
    m_nameBox->setFocus();
}

int ReferenceDataWindow::twips(int value) const
{
    return twipsToPixels(value, this);
}

bool ReferenceDataWindow::load()
{
    if (!beforeLoad())
        return false;

    setWindowTitle(m_config.caption);
    if (!m_config.loadedLabelText.isEmpty())
        m_label->setText(m_config.loadedLabelText);

    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setShowGrid(true);

    m_model->clear();
    if (m_config.keyedByName) {
        m_model->setHorizontalHeaderLabels({m_config.columnTitle});
        m_list->setColumnWidth(0, twips(m_config.columnWidthTwips));
    } else {
        // The ID column is there for the key of the selected row, not for the eye.
        m_model->setHorizontalHeaderLabels({QStringLiteral("ID"), m_config.columnTitle});
        m_list->setColumnHidden(0, true);
        m_list->setColumnWidth(1, twips(m_config.columnWidthTwips));
    }

    RefreshList();
    return true;
}

void ReferenceDataWindow::RefreshList()
{
    m_model->removeRows(0, m_model->rowCount());
    try {
        const QString sql = m_config.keyedByName
            ? QStringLiteral("SELECT Adi FROM ") + m_config.table + QStringLiteral(" ORDER BY Adi")
            : QStringLiteral("SELECT * FROM ") + m_config.table + QStringLiteral(" ORDER BY Adi");
        Recordset rs(sql, Module1::Db());
        while (!rs.isEOF()) {
            QList<QStandardItem *> row;
            if (!m_config.keyedByName)
                row.append(new QStandardItem(QString::number(rs.field(QStringLiteral("ID")).toLong())));
            row.append(new QStandardItem(rs.field(QStringLiteral("Adi")).toText()));
            m_model->appendRow(row);
            rs.MoveNext();
        }
        rs.Close();
    } catch (const DbError &e) {
        Msg::listFailure(this, e.description());
    }
}

void ReferenceDataWindow::AddReferenceEntry()
{
    const QString name = m_nameBox->text().trimmed();
    if (name.isEmpty()) {
        Msg::exclamation(this, m_config.emptyName);
        m_nameBox->setFocus();
        return;
    }

    // The name is bound, never spliced into the text; the column's collation compares it
    // without regard to letter case, the Turkish way.
    bool present = false;
    try {
        Recordset rs(QStringLiteral("SELECT ") + keyColumn() + QStringLiteral(" FROM ") + m_config.table
                         + QStringLiteral(" WHERE Adi = ?"),
                     Module1::Db(), {DbValue::text(name)});
        present = !rs.isEOF();
        rs.Close();
    } catch (const DbError &e) {
        Msg::critical(this, DuplicateTestFailedPrefix + e.description());
        return;
    }
    if (present) {
        Msg::information(this, m_config.present);
        m_nameBox->setFocus();
        return;
    }

    try {
        Module1::Db().Execute(QStringLiteral("INSERT INTO ") + m_config.table + QStringLiteral(" (Adi) VALUES (?)"),
                              {DbValue::text(name)});
    } catch (const DbError &e) {
        Msg::critical(this, m_config.insertFailedPrefix + e.description());
        return;
    }
    Msg::information(this, m_config.added);
    m_nameBox->clear();
    RefreshList();
    m_nameBox->setFocus();
}

QString ReferenceDataWindow::keyColumn() const
{
    return m_config.keyedByName ? QStringLiteral("Adi") : QStringLiteral("ID");
}

int ReferenceDataWindow::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ReferenceDataWindow::DeleteReferenceEntry()
{
    if (m_model->rowCount() == 0) {
        Msg::exclamation(this, m_config.listEmpty);
        return;
    }
    const int row = selectedRow();
    if (row < 0) {
        Msg::exclamation(this, m_config.noSelection);
        return;
    }

    const int nameColumn = m_config.keyedByName ? 0 : 1;
    const QString name = m_model->item(row, nameColumn)->text();
    // The selected row's key in SQL: an ID is the program's own number and stays literal,
    // a province name is bound.
    const QString keyValue = m_config.keyedByName ? QStringLiteral("?")
                                                  : QString::number(m_model->item(row, 0)->text().toInt());
    const DbParams keyParams = m_config.keyedByName ? DbParams{DbValue::text(name)} : DbParams{};

    const QString question = QLatin1Char('"') + name + QLatin1Char('"') + m_config.confirmSuffix
        + QStringLiteral("\r\n") + QStringLiteral("Bu işlem geri alınamaz!");
    if (!Msg::question(this, question, m_config.confirmTitle))
        return;

    bool inUse = false;
    try {
        Recordset rs(QStringLiteral("SELECT TOP 1 ID FROM Cekler WHERE ") + m_config.usageColumn
                         + QStringLiteral(" = ") + keyValue,
                     Module1::Db(), keyParams);
        inUse = !rs.isEOF();
        rs.Close();
    } catch (const DbError &e) {
        Msg::critical(this, UsageTestFailedPrefix + e.description());
        return;
    }
    if (inUse) {
        Msg::critical(this, m_config.inUse);
        return;
    }

    try {
        Module1::Db().Execute(QStringLiteral("DELETE FROM ") + m_config.table + QStringLiteral(" WHERE ")
                                  + keyColumn() + QStringLiteral(" = ") + keyValue,
                              keyParams);
    } catch (const DbError &e) {
        Msg::critical(this, DeleteFailedPrefix + e.description());
        return;
    }
    Msg::information(this, m_config.deleted);
    RefreshList();
}

void ReferenceDataWindow::CloseWindow()
{
    reject();
}

bool ReferenceDataWindow::eventFilter(QObject *watched, QEvent *event)
{
    // SubmitOnEnter: Enter adds the typed name; the box takes no character from it.
    if (watched == m_nameBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AddReferenceEntry();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

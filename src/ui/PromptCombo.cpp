/*
 * Fills a combo box from a query: it is cleared, the prompt goes first, then the recordset is read
 * row by row with each row's Adi as the shown text. fill also stores each row's ID as item data,
 * and 0 for the prompt.
 */
#include "ui/PromptCombo.h"

#include "platform/Database.h"

#include <QComboBox>

namespace PromptCombo {

void fill(QComboBox *combo, const QString &prompt, const QString &jetSql, Connection &conn)
{
    combo->clear();
    // Item data 0 lets a caller reading currentData tell the prompt from any row.
    combo->addItem(prompt, QVariant::fromValue<qlonglong>(0));
    combo->setCurrentIndex(0);
    Recordset rs(jetSql, conn);
    while (!rs.isEOF()) {
        combo->addItem(rs.field(QStringLiteral("Adi")).toText(),
                       QVariant::fromValue<qlonglong>(rs.field(QStringLiteral("ID")).toLong()));
        rs.MoveNext();
    }
    rs.Close();
}

void fillNames(QComboBox *combo, const QString &prompt, const QString &jetSql, Connection &conn)
{
    combo->clear();
    combo->addItem(prompt);
    // A combo box selects its first entry by itself; the prompt alone must stay unselected.
    combo->setCurrentIndex(-1);
    Recordset rs(jetSql, conn);
    while (!rs.isEOF()) {
        combo->addItem(rs.field(QStringLiteral("Adi")).toText());
        rs.MoveNext();
    }
    rs.Close();
    if (combo->count() > 1)
        combo->setCurrentIndex(0);
}

} // namespace PromptCombo

#pragma once
// Drop-down lists of reference rows (firms, banks, endorsers, provinces) all fill the same
// way: a prompt entry first that stands for "no row chosen", then the rows by name.

#include <QString>

class Connection;
class QComboBox;

namespace PromptCombo {

// Clears the list, adds the prompt with item data 0 and selects it, then adds the Adi of each
// row of the query (in the query's order; it should be ordered by Adi) with the row's ID as
// item data. A failing query throws DbError with the prompt already in place.
void fill(QComboBox *combo, const QString &prompt, const QString &jetSql, Connection &conn);

// The province list: names only, no item data. The prompt is selected only when at least one
// row follows it; with no rows nothing is selected (current index -1).
void fillNames(QComboBox *combo, const QString &prompt, const QString &jetSql, Connection &conn);

} // namespace PromptCombo

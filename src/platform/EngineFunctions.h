#pragma once
// Inside the platform folder only: what the program adds to the engine on every connection,
// since collations and functions belong to one connection: the TRNOCASE collation, like() in
// both its forms (Turkish case, as TurkishText compares) and the exact CurrencySum().

#include "platform/DbValue.h"

#include <sqlcipher/sqlite3.h>

// Registers the collation and the functions on the open connection `db`.
void RegisterEngineFunctions(sqlite3 *db);

// A stored amount as the program reads it: an integer is ten-thousandths, a real is lira (as
// another program may have written it), a text what Currency::parse reads in it (0 when none).
// A real past the currency's range throws DbError: it is never read wrapped round.
Currency storedAmount(sqlite3_value *v);

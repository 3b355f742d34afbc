#pragma once
// Inside the platform folder only: the engine's failures told in Turkish.

#include <QString>

struct sqlite3;

// The engine's failure `rc` in words: what it means, in Turkish, the file it failed on and the
// system's reason of the call that failed, then the engine's own text as a detail. `file`, when
// given, is named when no file call failed.
QString DescribeEngineFailure(sqlite3 *db, int rc, const QString &file = {});

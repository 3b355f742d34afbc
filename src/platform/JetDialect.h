#pragma once
// The Jet dialect the program's SQL texts are written in, and what SQLite reads in its place.

#include <QString>

// Rewrites one Jet SQL text into SQLite's: #mm/dd/yyyy# literals, TOP n, the DDL types,
// the parenthesised joins. Text inside quotes is never touched.
QString JetToSqlite(const QString &jetSql);

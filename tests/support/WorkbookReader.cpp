/*
 * Reads a workbook by running an embedded Python script that uses openpyxl, and keeps the JSON it
 * prints in Book::json, where tests look up cells by address.
 */
#include "WorkbookReader.h"

#include <QDebug>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

namespace {
// The script's arguments are the path and, optionally, comma-separated row numbers. It prints the
// sheet names, the first sheet's size, each cell that has a value or a style (dates as ISO dates),
// and any custom column widths.
const char *kReader = R"PY(
import sys, json, datetime, openpyxl
path = sys.argv[1]
only = [int(x) for x in sys.argv[2].split(',') if x] if len(sys.argv) > 2 else None
wb = openpyxl.load_workbook(path)
ws = wb.worksheets[0]
out = {"sheets": wb.sheetnames, "maxRow": ws.max_row, "maxColumn": ws.max_column, "cells": {}, "widths": {}}
rows = ws.iter_rows() if only is None else [ws[r] for r in only]
for row in rows:
    for c in row:
        if c.value is None and not c.has_style:
            continue
        f = c.font
        color = f.color.rgb if (f.color is not None and f.color.type == 'rgb') else None
        v = c.value
        if isinstance(v, datetime.datetime):
            v = v.date().isoformat()
        out["cells"][c.coordinate] = {"value": v, "isDate": c.is_date, "type": c.data_type,
            "format": c.number_format, "bold": bool(f.b), "name": f.name, "size": f.sz, "color": color}
for key, dim in ws.column_dimensions.items():
    if dim.customWidth:
        out["widths"][key] = dim.width
print(json.dumps(out))
)PY";

} // namespace

QStringList Book::cellsInRow(int row) const
{
    QStringList found;
    // The anchors make row 1 match A1 and AB1 but not A10.
    const QRegularExpression address(QStringLiteral("^[A-Z]+%1$").arg(row));
    for (const QString &key : json.value("cells").toObject().keys())
        if (address.match(key).hasMatch())
            found << key;
    // Column order: A..Z before AA..
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        // Shorter names first, then alphabetical: B1 < Z1 < AA1.
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return found;
}

bool readBook(const QString &path, Book &book, const QList<int> &onlyRows)
{
    QStringList args{QStringLiteral("-c"), QString::fromLatin1(kReader), path};
    if (!onlyRows.isEmpty()) {
        QStringList rows;
        for (int r : onlyRows)
            rows << QString::number(r);
        args << rows.join(QLatin1Char(','));
    }
    QProcess python;
    // The interpreter comes from MALVORAN_PYTHON, or /usr/bin/python3 when that is unset. The read
    // waits up to 300 s.
    python.start(qEnvironmentVariable("MALVORAN_PYTHON", QStringLiteral("/usr/bin/python3")), args);
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        qWarning() << "reader failed:" << python.readAllStandardError();
        return false;
    }
    QJsonParseError error;
    book.json = QJsonDocument::fromJson(python.readAllStandardOutput(), &error).object();
    // Output that fails to parse makes this false.
    return error.error == QJsonParseError::NoError;
}


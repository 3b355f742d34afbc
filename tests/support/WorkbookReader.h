#pragma once
// Reads a written workbook back with an independent reader: Debian's openpyxl under
// /usr/bin/python3, never our own writer.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct Book {
    QJsonObject json;
    QJsonObject cells() const { return json.value("cells").toObject(); }
    QJsonObject cell(const QString &address) const { return json.value("cells").toObject().value(address).toObject(); }
    QString text(const QString &address) const { return cell(address).value("value").toString(); }
    bool has(const QString &address) const { return json.value("cells").toObject().contains(address); }
    double width(const QString &column) const { return json.value("widths").toObject().value(column).toDouble(0); }
    int maxRow() const { return json.value("maxRow").toInt(); }
    int maxColumn() const { return json.value("maxColumn").toInt(); }
    // The addresses of the cells written in one row.
    QStringList cellsInRow(int row) const;
};

// Dumps the first sheet: every cell (or only the given rows), its font and number format,
// the column widths and the sheet's extent.
bool readBook(const QString &path, Book &book, const QList<int> &onlyRows = {});

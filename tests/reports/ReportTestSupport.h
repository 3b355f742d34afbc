#pragma once
// What the report tests share: reading an exported workbook back with openpyxl (never with
// our own writer), a temporary folder per test for the exports, and the list's texts.

#include "platform/Seams.h"
#include "reports/ReportWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace ReportTest {

// Dumps the first sheet as JSON: each written cell with its value and font, and the extent.
inline const char *kReader = R"PY(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"maxRow": ws.max_row, "maxColumn": ws.max_column, "cells": {}}
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        f = c.font
        color = f.color.rgb if (f.color is not None and f.color.type == 'rgb') else None
        out["cells"][c.coordinate] = {"value": c.value, "type": c.data_type, "bold": bool(f.b),
            "name": f.name, "size": f.sz, "color": color}
print(json.dumps(out))
)PY";

struct Book {
    QJsonObject json;
    QJsonObject cells() const { return json.value("cells").toObject(); }
    QJsonObject cell(const QString &address) const { return cells().value(address).toObject(); }
    QString text(const QString &address) const { return cell(address).value("value").toString(); }
    bool has(const QString &address) const { return cells().contains(address); }
    int maxRow() const { return json.value("maxRow").toInt(); }
    // The addresses written in one row, in column order.
    QStringList row(int r) const
    {
        QStringList found;
        const QRegularExpression address(QStringLiteral("^[A-Z]+%1$").arg(r));
        for (const QString &key : cells().keys())
            if (address.match(key).hasMatch())
                found << key;
        std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return found;
    }
};

inline bool readBook(const QString &path, Book &book)
{
    QProcess python;
    python.start(qEnvironmentVariable("MALVORAN_PYTHON", QStringLiteral("/usr/bin/python3")),
                 {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning() << "reader failed:" << python.readAllStandardError();
        return false;
    }
    QJsonParseError error;
    book.json = QJsonDocument::fromJson(python.readAllStandardOutput(), &error).object();
    return error.error == QJsonParseError::NoError;
}

// Sheet column letter of a 1-based column (up to Z).
inline QString columnLetter(int column)
{
    return QString(QChar(u'A' + column - 1));
}

// Exports go to a folder of the test's own, and the desktop "opens" them by recording them.
class ExportSandbox {
public:
    ExportSandbox()
        : m_dir(QDir::tempPath() + QStringLiteral("/reportexport-XXXXXX"))
        , m_hadTmp(qEnvironmentVariableIsSet("TMPDIR"))
        , m_originalTmp(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        Desktop::setOpener([this](const QString &path) {
            opened << path;
            return openSucceeds && QFileInfo(path).size() > 0;
        });
    }
    ~ExportSandbox()
    {
        Desktop::setOpener(nullptr);
        if (m_hadTmp)
            qputenv("TMPDIR", m_originalTmp);
        else
            qunsetenv("TMPDIR");
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QStringList opened;
    bool openSucceeds = true;

private:
    QTemporaryDir m_dir;
    bool m_hadTmp;
    QByteArray m_originalTmp;
};

// The list's texts of one column, top to bottom.
inline QStringList columnTexts(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int r = 0; r < window.listModel()->rowCount(); ++r)
        texts << window.listModel()->text(r, column);
    return texts;
}

// Column indexes of the 15-column list.
enum ListColumn { ColId = 0, ColType, ColStatus, ColIssued, ColDue, ColDays, ColNumber, ColAmount, ColFirm,
                  ColBank, ColProvince, ColBranch, ColIban, ColEndorser, ColNote };

} // namespace ReportTest

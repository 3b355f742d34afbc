#pragma once
// What the report tests share: a temporary folder per test for the exports, and the
// list's texts. Workbooks are read back with the shared independent reader.

#include "WorkbookReader.h"
#include "platform/Seams.h"
#include "reports/ReportWindow.h"

#include <QComboBox>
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

// The entries of a drop-down list, top to bottom.
inline QStringList comboEntries(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Column indexes of the 15-column list.
enum ListColumn { ColId = 0, ColType, ColStatus, ColIssued, ColDue, ColDays, ColNumber, ColAmount, ColFirm,
                  ColBank, ColProvince, ColBranch, ColIban, ColEndorser, ColNote };

} // namespace ReportTest

#include "platform/Seams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {
Modal::Runner g_runner;
QDateTime g_fixedNow;
Program::EndHandler g_endHandler;
Desktop::Opener g_opener;
FolderChooser::Chooser g_chooser;
} // namespace

int Modal::exec(QDialog *dialog)
{
    return g_runner ? g_runner(dialog) : dialog->exec();
}

void Modal::setRunner(Runner runner)
{
    g_runner = std::move(runner);
}

QDate Clock::today()
{
    return now().date();
}

QDateTime Clock::now()
{
    return g_fixedNow.isValid() ? g_fixedNow : QDateTime::currentDateTime();
}

void Clock::setNow(const QDateTime &fixed)
{
    g_fixedNow = fixed;
}

void Program::endNow()
{
    if (g_endHandler) {
        g_endHandler();
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

void Program::setEndHandler(EndHandler handler)
{
    g_endHandler = std::move(handler);
}

bool Desktop::open(const QString &fileOrUrl)
{
    if (g_opener)
        return g_opener(fileOrUrl);
    const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl) : QUrl(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

void Desktop::setOpener(Opener opener)
{
    g_opener = std::move(opener);
}

QString FolderChooser::choose(QWidget *parent, const QString &title, const QString &startFolder)
{
    if (g_chooser)
        return g_chooser(title, startFolder);
    // A folder that does not exist yet (the default before the first backup) opens the
    // chooser at what exists of its path rather than at some unrelated folder.
    QString start = QDir::cleanPath(QDir::fromNativeSeparators(startFolder));
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        const QString up = QFileInfo(start).path();
        start = (up == start) ? QString() : up;
    }
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    return QDir::toNativeSeparators(chosen);
}

void FolderChooser::setChooser(Chooser chooser)
{
    g_chooser = std::move(chooser);
}

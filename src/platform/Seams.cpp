#include "platform/Seams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {
Modal::Runner g_runner;
QDateTime g_fixedNow;
Program::EndHandler g_endHandler;
Desktop::Opener g_opener;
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

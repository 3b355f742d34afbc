#include "platform/Seams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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
    return open(fileOrUrl, nullptr);
}

namespace {
// What xdg-open's exit status says went wrong.
QString xdgOpenFailure(int status)
{
    switch (status) {
    case 1: return QStringLiteral("komut satırı hatalı");
    case 2: return QStringLiteral("dosya bulunamadı");
    case 3: return QStringLiteral("açacak bir program bulunamadı");
    case 4: return QStringLiteral("açma işlemi başarısız oldu");
    default: return QStringLiteral("bilinmeyen bir hata");
    }
}
} // namespace

bool Desktop::open(const QString &fileOrUrl, QString *failure)
{
    if (g_opener)
        return g_opener(fileOrUrl);
    const bool isFile = QFileInfo::exists(fileOrUrl);
    const QUrl url = isFile ? QUrl::fromLocalFile(fileOrUrl) : QUrl(fileOrUrl);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices reports success as soon as xdg-open starts, also when it then finds no
    // program for the file. Its exit status tells whether a program took it.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("Dosyaları açan xdg-open programı bulunamadı.");
        return false;
    }
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({isFile ? fileOrUrl : url.toString()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted()) {
        if (failure)
            *failure = QStringLiteral("xdg-open başlatılamadı: %1").arg(process->errorString());
        delete process;
        return false;
    }
    // Without a desktop of its own xdg-open runs the program in its place and returns only
    // when it ends: one still running after this long has handed the file over.
    constexpr int HandOverMs = 5000;
    if (!process->waitForFinished(HandOverMs) && process->state() == QProcess::Running)
        return true;  // it deletes itself when it ends
    const int status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    process->deleteLater();
    if (status == 0)
        return true;
    if (failure)
        *failure = QStringLiteral("xdg-open: %1 (çıkış kodu %2).").arg(xdgOpenFailure(status)).arg(status);
    return false;
#else
    if (QDesktopServices::openUrl(url))
        return true;
    if (failure)
        *failure = QStringLiteral("Masaüstü dosyayı açamadı.");
    return false;
#endif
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

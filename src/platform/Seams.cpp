#include "platform/Seams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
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

namespace {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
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

// Sets `process` up to run xdg-open on the file or address, with nothing to read or write;
// false (and why) when there is no xdg-open.
bool prepareXdgOpen(QProcess &process, const QString &fileOrUrl, QString *failure)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("Dosyaları açan xdg-open programı bulunamadı.");
        return false;
    }
    const bool isFile = QFileInfo::exists(fileOrUrl);
    process.setProgram(opener);
    process.setArguments({isFile ? fileOrUrl : QUrl(fileOrUrl).toString()});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return true;
}
#else
bool openWithDesktopServices(const QString &fileOrUrl, QString *failure)
{
    const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl) : QUrl(fileOrUrl);
    if (QDesktopServices::openUrl(url))
        return true;
    if (failure)
        *failure = QStringLiteral("Masaüstü dosyayı açamadı.");
    return false;
}
#endif
} // namespace

bool Desktop::open(const QString &fileOrUrl, QString *failure)
{
    if (g_opener)
        return g_opener(fileOrUrl);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices reports success as soon as xdg-open starts, also when it then finds no
    // program for the file. Its exit status tells whether a program took it, however late it
    // comes: without a desktop of its own xdg-open runs the program in its place, and when that
    // gives up only after a while, so does xdg-open.
    auto *process = new QProcess;
    if (!prepareXdgOpen(*process, fileOrUrl, failure)) {
        delete process;
        return false;
    }
    process->start();
    if (!process->waitForStarted()) {
        if (failure)
            *failure = QStringLiteral("xdg-open başlatılamadı: %1").arg(process->errorString());
        delete process;
        return false;
    }
    QEventLoop answered;
    QObject::connect(process, &QProcess::finished, &answered, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning)
        answered.exec();
    if (process->state() != QProcess::NotRunning) {
        // The program is ending under us: xdg-open is left to finish on its own (the user may
        // still get the file), and nothing here can say that it did.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (failure)
            *failure = QStringLiteral("Program kapanırken xdg-open henüz sonuç bildirmemişti.");
        return false;
    }
    const bool crashed = process->exitStatus() != QProcess::NormalExit;
    const int status = process->exitCode();
    delete process;
    if (!crashed && status == 0)
        return true;
    if (failure) {
        *failure = crashed ? QStringLiteral("xdg-open beklenmedik biçimde sona erdi.")
                           : QStringLiteral("xdg-open: %1 (çıkış kodu %2).").arg(xdgOpenFailure(status)).arg(status);
    }
    return false;
#else
    return openWithDesktopServices(fileOrUrl, failure);
#endif
}

bool Desktop::launch(const QString &fileOrUrl, QString *failure)
{
    if (g_opener)
        return g_opener(fileOrUrl);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Started detached, xdg-open is not this process's child: however long it runs (a browser
    // run in its place lasts as long as the browser), nobody here waits for it or must reap it.
    QProcess process;
    if (!prepareXdgOpen(process, fileOrUrl, failure))
        return false;
    if (!process.startDetached()) {
        if (failure)
            *failure = QStringLiteral("xdg-open başlatılamadı: %1").arg(process.errorString());
        return false;
    }
    return true;
#else
    return openWithDesktopServices(fileOrUrl, failure);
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

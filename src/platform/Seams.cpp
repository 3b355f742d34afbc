#include "platform/Seams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

// Why a finished xdg-open did not open the file; empty when it did.
QString xdgOpenOutcome(const QProcess &process)
{
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("xdg-open beklenmedik biçimde sona erdi.");
    const int status = process.exitCode();
    if (status == 0)
        return QString();
    return QStringLiteral("xdg-open: %1 (çıkış kodu %2).").arg(xdgOpenFailure(status)).arg(status);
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

bool Desktop::open(const QString &fileOrUrl, QString *failure, LateFailure lateFailure)
{
    if (g_opener)
        return g_opener(fileOrUrl);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices reports success as soon as xdg-open starts, also when it then finds no
    // program for the file; xdg-open's exit status tells. Without a desktop of its own, though,
    // xdg-open runs the program in its place and answers only when that closes, so the answer
    // is awaited only briefly.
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
    if (process->state() != QProcess::NotRunning) {
        QEventLoop answered;
        QTimer::singleShot(AnswerWaitMs, &answered, &QEventLoop::quit);
        QObject::connect(process, &QProcess::finished, &answered, &QEventLoop::quit);
        answered.exec();
    }
    if (process->state() != QProcess::NotRunning) {
        // A program has the file. xdg-open stays this process's child only so that a later
        // failure can be told; destroying a running QProcess would kill it, so it is deleted
        // only once it has ended, and at the program's end it is simply left to run on.
        QObject::connect(process, &QProcess::finished, process, [process, lateFailure = std::move(lateFailure)] {
            process->deleteLater();
            // Ended by a signal once it had handed the file over (the session closing, say),
            // it leaves nothing to tell.
            if (lateFailure && process->exitStatus() == QProcess::NormalExit && process->exitCode() != 0)
                lateFailure(xdgOpenOutcome(*process));
        });
        return true;
    }
    const QString why = xdgOpenOutcome(*process);
    delete process;
    if (why.isEmpty())
        return true;
    if (failure)
        *failure = why;
    return false;
#else
    Q_UNUSED(lateFailure);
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

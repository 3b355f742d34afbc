#pragma once
// The program's seams to the outside: opening a modal window, the clock, ending the
// program, opening a file or address with the desktop and asking for a folder. Tests
// replace each.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace Modal {
// Shows the dialog modally and returns its result (QDialog::exec unless a test set a runner).
int exec(QDialog *dialog);
using Runner = std::function<int(QDialog *)>;
void setRunner(Runner runner);  // empty restores exec()
} // namespace Modal

namespace Clock {
QDate today();
QDateTime now();
void setNow(const QDateTime &fixed);  // invalid restores the real clock
} // namespace Clock

namespace Program {
// Ends the program at once: no window's unload step runs, nothing is saved.
void endNow();
using EndHandler = std::function<void()>;
void setEndHandler(EndHandler handler);  // tests record the end instead
} // namespace Program

namespace Desktop {
// How long open() waits for the opener's answer before it counts an opener still at work as
// having handed the file over.
constexpr int AnswerWaitMs = 3000;
// Told why, when an opener that was still at work after the wait fails after all.
using LateFailure = std::function<void(const QString &failure)>;
// Opens a file or an address with the desktop's program for it and learns whether a program
// took it. It runs the event loop while it waits for the opener's answer, at most AnswerWaitMs:
// windows keep painting, and keeping the user from acting meanwhile is the caller's part.
// True when a program took it, and also when the opener is still at work then (without a
// desktop of its own xdg-open runs the program in its place until that closes); should that
// opener exit with a failure later, `lateFailure` (when given) is called from the event loop.
// False when nothing opened it within the wait, with `failure` (when given) receiving why,
// when known. An opener still at work is neither waited for nor ended when the program ends.
bool open(const QString &fileOrUrl, QString *failure = nullptr, LateFailure lateFailure = {});
// Starts the desktop's opener for it without waiting for it; false only when it could not be
// started. Nothing of it stays behind in this process.
bool launch(const QString &fileOrUrl, QString *failure = nullptr);
// Tests replace both with one opener; its result is open's, and it never fails late.
using Opener = std::function<bool(const QString &)>;
void setOpener(Opener opener);
} // namespace Desktop

namespace FolderChooser {
// Asks the user for a folder with Qt's folder chooser, opened at startFolder (or at the
// nearest folder above it that exists). The chosen folder's full path with native
// separators, without a final one but for the root; "" when none was chosen.
QString choose(QWidget *parent, const QString &title, const QString &startFolder);
using Chooser = std::function<QString(const QString &title, const QString &startFolder)>;
void setChooser(Chooser chooser);  // empty restores Qt's chooser
} // namespace FolderChooser

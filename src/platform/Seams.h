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
// Opens a file or an address with the desktop's program for it and learns whether a program
// took it; false when nothing opened it, with `failure` (when given) receiving why, when known.
// The opener may take long (without a desktop of its own xdg-open runs the program in its place
// and gives up only when that does), so this runs the event loop until it answers: windows keep
// painting, and keeping the user from acting meanwhile is the caller's part.
bool open(const QString &fileOrUrl, QString *failure = nullptr);
// Starts the desktop's opener for it without waiting for it; false only when it could not be
// started. Nothing of it stays behind in this process.
bool launch(const QString &fileOrUrl, QString *failure = nullptr);
// Tests replace both with one opener; its result is open's.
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

/*
 * Makes a dialog ignore the cancel key: an event filter, parented to the dialog and so deleted
 * with it, swallows that key press.
 */
#include "ui/DialogKeys.h"

#include <QDialog>
#include <QKeyEvent>

namespace {

class EscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true stops the key press before the dialog's own key handling sees it, so it
        // never rejects.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreEscape(QDialog *dialog)
{
    dialog->installEventFilter(new EscapeFilter(dialog));
}

#include "ui/FocusLineEdit.h"

#include <QTimer>

FocusLineEdit::FocusLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The style's own bullet otherwise; the sheet's character only shows in password mode.
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // '*'
}

bool FocusLineEdit::event(QEvent *event)
{
    const bool handled = QLineEdit::event(event);
    // A line edit reads its password character when its style changes. Inside a window that
    // has a style sheet of its own, the box's sheet reaches the style only at polish time,
    // with no change of style: read the character again then.
    if (event->type() == QEvent::Polish) {
        QEvent styleChange(QEvent::StyleChange);
        QLineEdit::changeEvent(&styleChange);
    }
    return handled;
}

namespace {
void markFocused(QWidget *w, bool focused)
{
    if (!focused) {
        w->setPalette(QPalette());
        return;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 0));
    w->setPalette(p);
}
} // namespace

void FocusLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    markFocused(this, m_highlight);
    // A mouse click places the caret after the focus event; select once it has.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void FocusLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_highlight)
        markFocused(this, false);
}

FocusTextEdit::FocusTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

void FocusTextEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    markFocused(this, true);
    QTimer::singleShot(0, this, &QPlainTextEdit::selectAll);
}

void FocusTextEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    markFocused(this, false);
}

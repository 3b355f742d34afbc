#include "ui/AmountBox.h"

#include "ui/TypingLimit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace TLFormatlama {

QString LineEditBox::text() const
{
    return m_edit->text();
}

void LineEditBox::setText(const QString &text)
{
    m_edit->setText(text);
}

void LineEditBox::setCaret(int position)
{
    m_edit->setCursorPosition(position);
}

void FormatTLInput(QLineEdit *box)
{
    LineEditBox b(box);
    FormatTLInput(static_cast<TextCaretBox &>(b));
}

void CompleteTLInput(QLineEdit *box)
{
    LineEditBox b(box);
    CompleteTLInput(static_cast<TextCaretBox &>(b));
}

} // namespace TLFormatlama

AmountBox::AmountBox(QLineEdit *box)
    : QObject(box)
    , m_box(box)
{
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this] {
        if (m_box)
            TLFormatlama::FormatTLInput(m_box.data());
    });
}

AmountBox *AmountBox::attach(QLineEdit *box)
{
    // The limit holds for the text as it will show, grouping points included: a digit typed
    // or pasted inside the amount can add a point, and a decimal would otherwise be lost.
    if (TypingLimit *limit = TypingLimit::of(box))
        limit->setShownForm(&TLFormatlama::FormattedAmountText);
    return new AmountBox(box);
}

bool AmountBox::keyPasses(const QLineEdit &box, const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    const QString typed = event.text();
    if (typed.isEmpty())
        return true;
    if (typed.size() != 1)
        return false;
    const QChar c = typed.at(0);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return digit || (c == QLatin1Char(',') && !box.text().contains(QLatin1Char(',')));
}

bool AmountBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::KeyPress) {
        // Cancelling only keeps the character out of the box; nothing else sees it.
        return !keyPasses(*m_box, *static_cast<QKeyEvent *>(event));
    }
    if (event->type() == QEvent::FocusOut) {
        // A context menu or another window taking over is no move away from the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            TLFormatlama::CompleteTLInput(m_box.data());
    }
    return false;
}

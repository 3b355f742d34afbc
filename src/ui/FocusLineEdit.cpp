#include "ui/FocusLineEdit.h"

#include <QTimer>

FocusLineEdit::FocusLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void FocusLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(255, 255, 0));
    setPalette(p);
    // A mouse click places the caret after the focus event; select once it has.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void FocusLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    setPalette(QPalette());
}

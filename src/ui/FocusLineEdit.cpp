#include "ui/FocusLineEdit.h"

#include <QTimer>

FocusLineEdit::FocusLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void FocusLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(255, 255, 0); }"));
    // A mouse click places the caret after the focus event; select once it has.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void FocusLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    setStyleSheet(QString());
}

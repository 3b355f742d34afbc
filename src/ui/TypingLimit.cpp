#include "ui/TypingLimit.h"

#include "data/TextCut.h"

#include <QLineEdit>

TypingLimit::TypingLimit(QLineEdit *box, int limit)
    : QValidator(box)
    , m_box(box)
    , m_limit(limit)
    , m_before(box->text())
{
    connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

TypingLimit *TypingLimit::install(QLineEdit *box, int limit)
{
    auto *l = new TypingLimit(box, limit);
    box->setValidator(l);
    return l;
}

TypingLimit *TypingLimit::of(const QLineEdit *box)
{
    return qobject_cast<TypingLimit *>(const_cast<QValidator *>(box->validator()));
}

int TypingLimit::counted(const QString &text) const
{
    return TextCut::characters(m_shown ? m_shown(text) : text);
}

QValidator::State TypingLimit::validate(QString &text, int &) const
{
    // A write of the program empties the box's undo history before it is checked; an edit of
    // the user is recorded there first. Only the user's edits are held to the limit.
    if (!m_box || !m_box->isUndoAvailable())
        return Acceptable;
    // A text already longer (loaded so) may still be shortened or edited in place.
    const int after = counted(text);
    return after <= m_limit || after <= counted(m_before) ? Acceptable : Invalid;
}

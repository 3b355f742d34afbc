#pragma once
// Ties the amount routines to a real line edit (the entry window's txtTutar):
// every change formats, a key press passes only what an amount may hold, and losing
// the focus completes the text.

#include "data/TLFormatlama.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QLineEdit;

namespace TLFormatlama {

// A line edit seen as a box with a text and a caret.
class LineEditBox : public TextCaretBox {
public:
    explicit LineEditBox(QLineEdit *edit) : m_edit(edit) {}
    QString text() const override;
    void setText(const QString &text) override;
    void setCaret(int position) override;

private:
    QLineEdit *m_edit;
};

void FormatTLInput(QLineEdit *box);
void CompleteTLInput(QLineEdit *box);

} // namespace TLFormatlama

class AmountBox : public QObject {
    Q_OBJECT
public:
    // Installs the handlers on box; the returned object belongs to box. Call it once,
    // after the box's TypingLimit is installed: the limit then counts the amount as it
    // shows, grouped, for typed keys and pastes alike.
    static AmountBox *attach(QLineEdit *box);

    // Whether a key press may reach the box: Backspace and the digits pass, "," only
    // while the text holds none, every other character is cancelled. Keys that type
    // nothing (arrows, Delete, Enter, Esc, Tab) are left to the box and its window,
    // so Enter still clicks the default button and Tab still moves on. The length is
    // the box's TypingLimit's to refuse.
    static bool keyPasses(const QLineEdit &box, const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AmountBox(QLineEdit *box);
    QPointer<QLineEdit> m_box;
};

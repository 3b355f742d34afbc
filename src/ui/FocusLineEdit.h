#pragma once
// The program's text box: selects its whole text when it takes the focus and turns
// yellow while it has it. In password mode it shows each character as "*".

#include <QLineEdit>

class FocusLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FocusLineEdit(QWidget *parent = nullptr);

    // Whether the box turns yellow while focused (it does unless told otherwise).
    void setFocusHighlight(bool on) { m_highlight = on; }

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_highlight = true;
};

#include <QPlainTextEdit>

// The multi-line note box with the same focus behaviour.
class FocusTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FocusTextEdit(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

#pragma once
// The most characters the user may type or paste into a line edit. Unlike QLineEdit's
// maximum length it holds for the user's edits alone: a text the program writes (a value
// loaded for editing) shows and saves whole. An edit that would pass the limit is refused,
// never cut, and a character counts once as the reader sees it (TextCut::characters).

#include <QPointer>
#include <QString>
#include <QValidator>

class QLineEdit;

class TypingLimit : public QValidator {
    Q_OBJECT
public:
    // Installs the limit as the box's validator; the returned object belongs to the box.
    static TypingLimit *install(QLineEdit *box, int limit);
    // The limit installed on a box, or nullptr.
    static TypingLimit *of(const QLineEdit *box);

    int limit() const { return m_limit; }
    // The form in which a text counts, when the box shows its text otherwise than typed
    // (the amount box groups its digits); by default the text itself.
    using ShownForm = QString (*)(const QString &);
    void setShownForm(ShownForm shown) { m_shown = shown; }

    State validate(QString &text, int &pos) const override;

private:
    TypingLimit(QLineEdit *box, int limit);
    int counted(const QString &text) const;

    QPointer<QLineEdit> m_box;
    int m_limit;
    ShownForm m_shown = nullptr;
    QString m_before;  // the box's text before the edit being checked
};

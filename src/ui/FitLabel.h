#pragma once
// A label whose whole text always shows: a total can be as long as the currency's range
// ("-922.337.203.685.477,58") in a frame of fixed size. The text is drawn at the designed
// font's size when it fits the label, else at the largest smaller size that fits, so no digit
// and no minus sign is cut off. The size follows each new text and each resize while shown.

#include <QFont>
#include <QLabel>

class FitLabel : public QLabel {
    Q_OBJECT
public:
    FitLabel(const QString &text, const QFont &designedFont, QWidget *parent = nullptr);

    // Hides QLabel::setText so that the font follows the text; call it through this type.
    void setText(const QString &text);
    const QFont &designedFont() const { return m_designed; }

    // The label asks for no width of its own: it fits its text to whatever it is given.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitFont();

    QFont m_designed;
};

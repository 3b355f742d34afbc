#include "ui/FitLabel.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>

namespace {

// Below this no text is read anyway; the label then shows what it can.
constexpr qreal SmallestPoints = 4.0;
constexpr qreal PointStep = 0.25;
constexpr int SideMargin = 3;

bool fits(const QFont &font, const QString &text, const QSize &room)
{
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
}

} // namespace

FitLabel::FitLabel(const QString &text, const QFont &designedFont, QWidget *parent)
    : QLabel(text, parent)
    , m_designed(designedFont)
{
    QLabel::setFont(m_designed);
    // A text made to fit still keeps off the frame's edges, so a minus sign reads as one.
    setContentsMargins(SideMargin, 0, SideMargin, 0);
}

void FitLabel::setText(const QString &text)
{
    QLabel::setText(text);
    fitFont();
}

QSize FitLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void FitLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitFont();
}

void FitLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    fitFont();
}

void FitLabel::fitFont()
{
    // A hidden label has no size of its layout's yet; it fits its text when shown.
    if (!isVisible())
        return;
    const QSize room = contentsRect().size();
    QFont font = m_designed;
    if (!room.isEmpty() && !fits(font, text(), room) && m_designed.pointSizeF() > 0) {
        // Hinted sizes do not scale exactly: start from the proportional size, then step down.
        const QFontMetricsF designed(m_designed);
        const qreal scale = std::min(room.width() / std::max<qreal>(designed.horizontalAdvance(text()), 1),
                                     room.height() / std::max<qreal>(designed.height(), 1));
        qreal points = std::clamp(m_designed.pointSizeF() * scale, SmallestPoints, m_designed.pointSizeF());
        font.setPointSizeF(points);
        while (!fits(font, text(), room) && points > SmallestPoints) {
            points = std::max(points - PointStep, SmallestPoints);
            font.setPointSizeF(points);
        }
    }
    if (font != this->font())
        QLabel::setFont(font);
}

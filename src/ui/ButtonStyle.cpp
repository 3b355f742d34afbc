/*
 * Builds one style sheet string by putting the #rrggbb names of the three colours into the %1, %2
 * and %3 slots.
 */
#include "ui/ButtonStyle.h"

QString buttonStyle(const QColor &background, const QColor &hoverBackground, const QColor &hoverText)
{
    return QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid #8c8c8c; "
                          "border-radius: 3px; }"
                          "QPushButton:default { border: 2px solid #3c3c3c; }"
                          "QPushButton:hover { background-color: %2; color: %3; }")
        .arg(background.name(), hoverBackground.name(), hoverText.name());
}

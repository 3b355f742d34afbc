#pragma once
// The look of the program's flat push buttons: one background, another under the mouse.

#include <QColor>
#include <QString>

// A style sheet for a QPushButton with black text on `background`, `hoverBackground` with
// `hoverText` under the mouse, and a heavier border on the default button.
QString buttonStyle(const QColor &background, const QColor &hoverBackground, const QColor &hoverText);

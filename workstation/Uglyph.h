// The glyph of a caption-less tool-pad button: a short mark on a tinted square, 24 x 24 pixels
// inside a 30 x 30 button (Umasterpad.cpp draws it for every pad).
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

QIcon PadGlyph(const QString &mark, QColor colour);

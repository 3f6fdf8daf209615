// The glyph of a caption-less tool-pad button: a short mark on a tinted square, 24 x 24 pixels
// inside a 30 x 30 button (every tool pad of the frame and the pad's own buttons).
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

QIcon PadGlyph(const QString &mark, QColor colour);

// Inside the platform: DrawText's layout of a text in a rectangle (prefix characters, tabs, word
// wrap, alignment), for measuring and for painting.
#pragma once

#include "geometry.h"
#include "win_defs.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace platform {

// The height of the laid-out text. With DT_CALCRECT the rectangle's right and bottom edges are set
// to the size the text needs and nothing is drawn; otherwise the text is drawn with the painter
// (if any) in the colour, and when background is valid each line's cell is filled with it first.
int LayoutText(QPainter* painter, const QFont& font, const QString& text, RECT& rect, UINT format,
               const QColor& colour, const QColor& background);

} // namespace platform

// Inside the platform: the faces the dialog templates name, mapped to an installed sans-serif face,
// and the dialog base units derived from the font, which turn dialog units into pixels.
#pragma once

#include "geometry.h"

#include <QFont>

namespace platform {

int LogicalDpi();
// The template's face at its point size, in pixels as the dialog manager rounds them.
QFont DialogFont(const char* face, int pointSize);
// The font of windows that name none: the dialog font at 8 points.
QFont DefaultGuiFont();

struct BaseUnits {
    int x; // average width of the 52 letters, rounded
    int y; // height of the font
};
BaseUnits DialogBaseUnits(const QFont& font);
// Dialog units to pixels: x by base x / 4, y by base y / 8, rounded.
CRect MapDialogRect(const BaseUnits& units, int x, int y, int cx, int cy);

} // namespace platform

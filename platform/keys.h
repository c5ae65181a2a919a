// Inside the platform: Qt key codes and virtual-key codes.
#pragma once

#include "win_defs.h"

#include <QChar>

namespace platform {

UINT VirtualKeyFromQt(int qtKey);
// The Qt key that types the character (for key events whose character was changed).
int QtKeyFromChar(QChar c);

} // namespace platform

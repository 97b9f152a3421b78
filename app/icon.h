#pragma once

// The program's icon, drawn by tools/make_icon.py at build time: the same
// picture as the desktop icon, 48 x 48 pixels in 256 colours.

#include "toolkit/design.h"

namespace app {

extern const toolkit::Picture kIcon;

} // namespace app

#pragma once

// The program's two windows, reached from anywhere through the references
// named like them; each creates and loads its window on first use.

#include "help_panel.h"
#include "query_window.h"

#include "toolkit/window_ref.h"

namespace app {

extern toolkit::WindowRef<QueryWindow> Form1;
extern toolkit::WindowRef<HelpPanel> Form2;

} // namespace app

#pragma once

// Form2, the help panel: a borderless window with the usage instructions,
// half as wide as the query window and as tall, kept against its right outer
// edge by the query window's timer and shown and hidden by its Command4.

#include "toolkit/controls.h"
#include "toolkit/window.h"

#include <string>

namespace app {

// The five lines of the instructions, joined by CR LF.
std::u16string helpText();

class HelpPanel : public toolkit::Window {
public:
    HelpPanel();

    toolkit::Label Label1;

    void Form_Load();
};

} // namespace app

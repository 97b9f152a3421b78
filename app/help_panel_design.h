#pragma once

// Form2 as designed: a borderless window without taskbar button that never
// takes the focus, and its one label. The one statement of the help panel's
// layout: the panel is built from it (help_panel_layout.cpp), and the
// build-time program that writes out the query window's layout writes it
// out too, for the tests and scripts in Python (write_layout.cpp). The
// label's caption, the instructions with the build's telephone number, is
// made as the panel is (helpText()).

#include "toolkit/design.h"

namespace app::form2 {

inline constexpr toolkit::WindowDesign kWindow{
    .name = u"Form2",
    .caption = u"软件使用说明",
    .border = toolkit::BorderStyle::None,
    .clientWidth = 4680,
    .clientHeight = 5190,
    .showInTaskbar = false,
    // It has nothing to type into, so showing it leaves the focus in the
    // query window, where the candidate is typing.
    .takesFocus = false,
};

inline constexpr toolkit::ControlDesign kLabel1{
    .name = u"Label1",
    .place = {360, 480, 3975, 4575},
    .font = toolkit::Font{u"宋体", 14.25f},
};

} // namespace app::form2

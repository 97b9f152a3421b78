#pragma once

// How a window and its controls were designed: the values the layout code
// hands the toolkit. Free of any window system's types, so the program's own
// code can state them.

#include "twips.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace toolkit {

// A font as the program names it: a face such as 宋体 or 黑体, its size and
// its weight. Each backend finds that face, or an installed font of the same
// style where the system lacks it; the character set is always GB 2312, so
// it is not spelled out.
struct Font {
    std::u16string_view face;
    float points = 9.0f;
    bool bold = false;
};

// An indexed picture: a palette of 0xAARRGGBB colours and one palette index
// a pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    const std::uint32_t *palette = nullptr;
    int colours = 0;
    const std::uint8_t *pixels = nullptr;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// Left, top, width and height, in twips from the client area's top-left.
struct Place {
    Twips left = 0;
    Twips top = 0;
    Twips width = 0;
    Twips height = 0;
};

enum class BorderStyle {
    None,        // no frame, no title bar: the mouse can neither move nor resize it
    FixedSingle, // title bar with system menu and close box, not resizable
};

struct WindowDesign {
    std::u16string_view name; // the window's object name, for tests and tools
    std::u16string_view caption;
    BorderStyle border = BorderStyle::FixedSingle;
    Twips clientWidth = 0;
    Twips clientHeight = 0;
    bool showInTaskbar = true;
    bool takesFocus = true;   // false: showing it leaves the focus where it is
    std::optional<Font> font; // controls without a font of their own use it
    const Picture *icon = nullptr;
};

struct ControlDesign {
    std::u16string_view name;
    std::u16string_view caption; // a text box's text, a label's or button's caption
    Place place;
    std::optional<Font> font; // the window's font when unset
    std::optional<Colour> foreColour;
    int tabIndex = 0;
    // What a screen reader calls a box; labels and buttons read as their caption.
    std::u16string_view accessibleName;
};

} // namespace toolkit

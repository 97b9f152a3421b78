// Writes Form1's design as JSON for the tests and scripts in Python, which
// would otherwise have to restate it: the window's client size and every
// control's kind, caption, place and size in twips, font, colour, and
// whether it shows when the window opens; and the help panel's client size
// and its label's place and font. Runs at build time.
//
// Usage: write-layout OUTPUT.json

#include "help_panel_design.h"
#include "query_window_design.h"

#include "toolkit/twips.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

namespace {

// JSON text in UTF-8, from the design's UTF-16.
std::string quoted(std::u16string_view text)
{
    std::string out = "\"";
    // Appends one code point, escaped where JSON requires it and otherwise as one to four UTF-8
    // bytes. 宋, U+5B8B, takes the three-byte branch: 0xE0 | 5, 0x80 | 0x2E and 0x80 | 0x0B give E5
    // AE 8B.
    auto put = [&out](char32_t c) {
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Seven characters are needed: backslash, u, four hex digits and the closing null.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate counts as half of a pair only if a low one follows; the length test
        // comes first so that text[i + 1] is never read past the end. D83D DE00 becomes 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            put(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            // The low half is already used, so step over it as well.
            ++i;
        } else {
            put(unit);
        }
    }
    out += '"';
    return out;
}

std::string_view kindName(app::form1::Kind kind)
{
    // Without a default branch, a compiler that checks enum switches can report a kind added
    // without a name.
    switch (kind) {
    case app::form1::Kind::Label:
        return "label";
    case app::form1::Kind::TextBox:
        return "text box";
    case app::form1::Kind::Button:
        return "button";
    }
    return "";
}

// Written to a stream rather than joined into strings, which GCC 12 at -O3
// takes for overlapping copies (a false -Wrestrict).
void writeFont(std::ostream &out, const toolkit::Font &font)
{
    out << "{\"face\": " << quoted(font.face) << ", \"points\": " << font.points
        << ", \"bold\": " << (font.bold ? "true" : "false") << '}';
}

void writeLayout(std::ostream &out)
{
    using namespace app::form1;
    out << "{\n";
    // The two scales go out with the layout, so that its readers can convert twips without
    // constants of their own.
    out << "  \"twips per pixel\": " << toolkit::kTwipsPerPixel << ",\n";
    out << "  \"twips per point\": " << toolkit::kTwipsPerPoint << ",\n";
    out << "  \"name\": " << quoted(kWindow.name) << ",\n";
    out << "  \"caption\": " << quoted(kWindow.caption) << ",\n";
    out << "  \"client\": [" << kWindow.clientWidth << ", " << kWindow.clientHeight << "],\n";
    out << "  \"controls\": [";
    // Written before each entry: a bare line break for the first, a comma and line break from then
    // on. No comma follows the last entry, which JSON would reject.
    const char *separator = "\n";
    for (const Control &control : kControls) {
        const toolkit::ControlDesign &d = *control.design;
        out << separator << "    {\"name\": " << quoted(d.name) << ", \"kind\": \""
            << kindName(control.kind) << "\", \"caption\": " << quoted(d.caption)
            << ", \"place\": [" << d.place.left << ", " << d.place.top << ", " << d.place.width
            << ", " << d.place.height << "], \"font\": ";
        // A control without a font of its own takes the window's: Label1 gets 宋体 at 18 points. The
        // window's font is dereferenced for every control, even one with its own, so the design
        // must always set it.
        writeFont(out, d.font.value_or(*kWindow.font));
        out << ", \"colour\": ";
        // null marks a control whose design names no colour; Label5 gives [255, 0, 0]. int{} makes
        // the channels print as numbers even if their type is character-sized.
        if (d.foreColour)
            out << '[' << int{d.foreColour->red} << ", " << int{d.foreColour->green} << ", "
                << int{d.foreColour->blue} << ']';
        else
            out << "null";
        out << ", \"shown at start\": " << (control.shownAtStart ? "true" : "false") << '}';
        separator = ",\n";
    }
    out << "\n  ],\n";
    const toolkit::ControlDesign &label = app::form2::kLabel1;
    out << "  \"help panel\": {\"name\": " << quoted(app::form2::kWindow.name)
        << ", \"caption\": " << quoted(app::form2::kWindow.caption) << ", \"client\": ["
        << app::form2::kWindow.clientWidth << ", " << app::form2::kWindow.clientHeight
        << "],\n    \"label\": {\"name\": " << quoted(label.name) << ", \"place\": ["
        << label.place.left << ", " << label.place.top << ", " << label.place.width << ", "
        << label.place.height << "], \"font\": ";
    // There is no fallback here, unlike the controls above: the panel's label must have its own
    // font in the design.
    writeFont(out, *label.font);
    out << "}}\n}\n";
}

} // namespace

// Exit status 2 means wrong usage, 1 a file that could not be written, so a build step can stop on
// either.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: write-layout OUTPUT.json\n";
        return 2;
    }
    // Binary mode keeps line ends as written on every platform. A failed open is not tested here:
    // it leaves the stream in a failed state, later writes do nothing, and the check after close()
    // reports it.
    std::ofstream out(argv[1], std::ios::binary);
    writeLayout(out);
    // Closed before the check because closing flushes the buffer, and a full disk may show only
    // then.
    out.close();
    if (!out) {
        std::cerr << "write-layout: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}

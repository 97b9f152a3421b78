// Fonts by the face names the windows were designed with, 宋体 and 黑体, in
// the GB 2312 character set. A Chinese Windows has both; elsewhere the font
// mapper picks a face of that character set, and under Wine the registry's
// font replacements name the fonts that stand in for them.

#include "internal.h"

#include <algorithm>
#include <cmath>

namespace toolkit::detail {

namespace {

struct CachedFont {
    FontChoice choice;
    UINT dpi = 0;
    HFONT font = nullptr;
};

// A handful of fonts for the whole run, shared by every control that uses
// the same one; they go when the program ends.
std::vector<CachedFont> &cache()
{
    static std::vector<CachedFont> fonts;
    return fonts;
}

constexpr double kPointsPerInch = 72.0;

HFONT created(const FontChoice &choice, UINT dpi)
{
    LOGFONTW logical{};
    // Negative: the height of the characters, not of the cell, as points are
    // meant. 14.25 points at 96 dpi are 19 pixels: the fraction is kept
    // until the one rounding.
    logical.lfHeight =
        -static_cast<LONG>(std::lround(static_cast<double>(choice.points) * dpi / kPointsPerInch));
    logical.lfWeight = choice.bold ? FW_BOLD : FW_NORMAL;
    logical.lfCharSet = GB2312_CHARSET;
    logical.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logical.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logical.lfQuality = DEFAULT_QUALITY;
    logical.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::size_t length = std::min(choice.face.size(), std::size(logical.lfFaceName) - 1);
    std::copy_n(choice.face.begin(), length, logical.lfFaceName);
    return CreateFontIndirectW(&logical);
}

} // namespace

HFONT fontFor(const FontChoice &choice, UINT dpi)
{
    for (const CachedFont &cached : cache()) {
        if (cached.dpi == dpi && cached.choice.points == choice.points &&
            cached.choice.bold == choice.bold && cached.choice.face == choice.face)
            return cached.font;
    }
    HFONT font = created(choice, dpi);
    cache().push_back({choice, dpi, font});
    return font;
}

void releaseFonts()
{
    for (const CachedFont &cached : cache())
        DeleteObject(cached.font);
    cache().clear();
}

} // namespace toolkit::detail

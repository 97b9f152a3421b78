// A window's icon drawn from the design's indexed picture: a 32-bit colour
// bitmap with the palette's alpha and a mask to match, at the size the
// system asks for. Sizes other than the picture's own are averaged over the
// source pixels each covers, weighted by their alpha, so that edges blend
// rather than break up.

#include "internal.h"

#include <algorithm>
#include <vector>

namespace toolkit::detail {

namespace {

struct Rgba {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

Rgba colourAt(const Picture &picture, int x, int y)
{
    const std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
        static_cast<std::size_t>(x);
    const int entry = picture.pixels[index];
    const std::uint32_t argb = entry < picture.colours ? picture.palette[entry] : 0u;
    return {static_cast<double>((argb >> 16) & 0xFFu), static_cast<double>((argb >> 8) & 0xFFu),
            static_cast<double>(argb & 0xFFu), static_cast<double>(argb >> 24)};
}

// The source pixels that target pixel i of n covers, out of the picture's m.
std::pair<int, int> span(int i, int n, int m)
{
    const int first = i * m / n;
    const int last = std::max(first + 1, ((i + 1) * m + n - 1) / n);
    return {first, std::min(last, m)};
}

std::uint32_t averaged(const Picture &picture, int x, int y, int size)
{
    const auto [left, right] = span(x, size, picture.width);
    const auto [top, bottom] = span(y, size, picture.height);
    Rgba sum;
    int count = 0;
    for (int sy = top; sy < bottom; ++sy) {
        for (int sx = left; sx < right; ++sx) {
            const Rgba c = colourAt(picture, sx, sy);
            sum.red += c.red * c.alpha;
            sum.green += c.green * c.alpha;
            sum.blue += c.blue * c.alpha;
            sum.alpha += c.alpha;
            ++count;
        }
    }
    if (sum.alpha <= 0)
        return 0;
    const auto channel = [](double value) {
        return static_cast<std::uint32_t>(std::clamp(value + 0.5, 0.0, 255.0));
    };
    // Icons carry straight, not premultiplied, alpha.
    return channel(sum.alpha / count) << 24 | channel(sum.red / sum.alpha) << 16 |
           channel(sum.green / sum.alpha) << 8 | channel(sum.blue / sum.alpha);
}

} // namespace

HICON iconFrom(const Picture &picture, int size)
{
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0 || size <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size; // top row first, as the picture is stored
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour)
        return nullptr;

    // The mask: one bit a pixel, rows padded to 16 bits, set where the
    // picture is fully transparent.
    const int maskStride = (size + 15) / 16 * 2;
    std::vector<BYTE> mask(static_cast<std::size_t>(maskStride) * static_cast<std::size_t>(size),
                           0);
    auto *pixels = static_cast<std::uint32_t *>(bits);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::uint32_t argb = averaged(picture, x, y, size);
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                   static_cast<std::size_t>(x)] = argb;
            if ((argb >> 24) == 0) {
                mask[static_cast<std::size_t>(y * maskStride + x / 8)] |=
                    static_cast<BYTE>(0x80u >> (x % 8));
            }
        }
    }
    HBITMAP maskBitmap = CreateBitmap(size, size, 1, 1, mask.data());

    ICONINFO icon{};
    icon.fIcon = TRUE;
    icon.hbmMask = maskBitmap;
    icon.hbmColor = colour;
    HICON result = CreateIconIndirect(&icon);
    DeleteObject(maskBitmap);
    DeleteObject(colour);
    return result;
}

} // namespace toolkit::detail

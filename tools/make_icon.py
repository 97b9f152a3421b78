#!/usr/bin/env python3
"""Draws the program's icon: an exam sheet with a red score mark under a
magnifying glass, one palette of at most 256 colours (an 8-bit indexed PNG
with per-entry transparency). The picture is drawn on a 48-unit grid; the
48 x 48 rendering is the window's icon, other sizes are for desktop themes.

Deterministic, standard library only: run it again and the bytes are the
same.

Usage: make_icon.py [--size N] OUTPUT.png
       make_icon.py --cpp SYMBOL OUTPUT.cpp
       make_icon.py --ico OUTPUT.ico
The second writes the 48 x 48 picture as C++ constant data, a
toolkit::Picture named SYMBOL, so the program carries its icon without an
image decoder. The third writes the Windows program file's icon: the
48 x 48 picture at 8 bits per pixel, and the theme sizes beside it.
"""

import math
import struct
import sys
import zlib

GRID = 48
SUPERSAMPLE = 4
# The sizes desktop themes ask for, the window's own among them.
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)

PAPER = (255, 255, 255)
PAPER_EDGE = (120, 144, 178)
LINE = (170, 184, 204)
RED = (222, 32, 32)
RIM = (28, 64, 128)
GLASS = (160, 200, 240)
HANDLE = (92, 56, 24)


def inside_rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def distance_to_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def sample(x, y):
    """The colour at a point, as (r, g, b, a), painted back to front."""
    colour = None
    # the sheet, with its edge
    if inside_rounded_rect(x, y, 5, 3, 33, 44, 2.5):
        colour = PAPER_EDGE
        if inside_rounded_rect(x, y, 6.2, 4.2, 31.8, 42.8, 1.8):
            colour = PAPER
            # lines of text
            for row in range(4):
                top = 10 + row * 5
                if top <= y <= top + 1.6 and 10 <= x <= (27 if row % 2 == 0 else 23):
                    colour = LINE
            # the score: a red tick
            if (distance_to_segment(x, y, 10, 35, 14, 39) <= 1.6
                    or distance_to_segment(x, y, 14, 39, 22, 30) <= 1.6):
                colour = RED
    # the magnifying glass: handle, lens, rim
    if distance_to_segment(x, y, 37.5, 37.5, 45, 45) <= 2.6:
        colour = HANDLE
    d = math.hypot(x - 31, y - 28)
    if d <= 8.0:
        glass = GLASS
        base = colour if colour is not None else None
        if base is None:
            colour = glass
        else:
            colour = tuple((2 * g + b) // 3 for g, b in zip(glass, base))
    if 8.0 < d <= 10.5:
        colour = RIM
    if colour is None:
        return (0, 0, 0, 0)
    return colour + (255,)


def render(size):
    pixels = []
    n = SUPERSAMPLE if size <= 64 else 2  # large sizes are smooth enough
    scale = GRID / size
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = sample((px + (sx + 0.5) / n) * scale,
                                        (py + (sy + 0.5) / n) * scale)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
        pixels.append(row)
    return pixels


def quantise(pixels):
    """Rounds colours until at most 256 remain; returns palette and indices."""
    for step in (1, 4, 8, 16, 32):
        def q(p):
            if p[3] == 0:
                return (0, 0, 0, 0)
            return tuple(min(255, round(c / step) * step) for c in p)
        palette = sorted({q(p) for row in pixels for p in row})
        if len(palette) <= 256:
            index = {c: i for i, c in enumerate(palette)}
            return palette, [[index[q(p)] for p in row] for row in pixels]
    raise SystemExit("icon has too many colours")


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def write_png(path, palette, indices):
    size = len(indices)
    header = struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(c[:3]) for c in palette)
    trns = bytes(c[3] for c in palette)
    raw = b"".join(b"\x00" + bytes(row) for row in indices)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"PLTE", plte))
        f.write(chunk(b"tRNS", trns))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def png_rgba(palette, indices):
    """A PNG of full colour and alpha, which is how Windows wants the large
    sizes of an icon."""
    size = len(indices)
    raw = b"".join(b"\x00" + b"".join(bytes(palette[i]) for i in row) for row in indices)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib(palette, indices, bits):
    """An icon image as a device-independent bitmap: the colour rows, then
    the transparency mask, both bottom-up and padded to 32 bits. At 8 bits
    the colours index a palette of 256 entries and transparency is the mask
    alone; at 32 bits each pixel keeps its alpha."""
    size = len(indices)

    def padded(row):
        return row + b"\x00" * (-len(row) % 4)

    rows = reversed(indices)
    if bits == 8:
        colours = b"".join(bytes((b, g, r, 0)) for r, g, b, _ in palette)
        colours += b"\x00" * (1024 - len(colours))
        xor = b"".join(padded(bytes(row)) for row in rows)
    else:
        colours = b""
        xor = b"".join(bytes((b, g, r, a)) for row in rows
                       for r, g, b, a in (palette[i] for i in row))
    mask = b""
    for row in reversed(indices):
        bits_of_row = 0
        for i in row:
            bits_of_row = (bits_of_row << 1) | (palette[i][3] < 128)
        bits_of_row <<= -size % 8
        mask += padded(bits_of_row.to_bytes((size + 7) // 8, "big"))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, len(xor) + len(mask),
                         0, 0, 256 if bits == 8 else 0, 0)
    return header + colours + xor + mask


def write_ico(path):
    """The window's 48 x 48 picture at 8 bits per pixel, as designed; the
    other theme sizes at 32 bits, so their soft edges stay as on Linux, and
    256 as PNG. Windows picks the size it shows."""
    images = []
    for size in THEME_SIZES:
        palette, indices = quantise(render(size))
        if size == GRID:
            images.append((size, 8, dib(palette, indices, 8)))
        elif size >= 256:
            images.append((size, 32, png_rgba(palette, indices)))
        else:
            images.append((size, 32, dib(palette, indices, 32)))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, bits, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data),
                                 offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(directory + b"".join(data for _, _, data in images))


def write_cpp(path, symbol, palette, indices):
    namespace, _, name = symbol.rpartition("::")
    argb = [f"0x{a:02x}{r:02x}{g:02x}{b:02x}u" for r, g, b, a in palette]
    pixels = [str(i) for row in indices for i in row]

    def lines(items, per_line):
        return ",\n".join("    " + ", ".join(items[i:i + per_line])
                          for i in range(0, len(items), per_line))

    size = len(indices)
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Generated by tools/make_icon.py: the program's icon, "
                f"{size} x {size}, {len(palette)} colours.\n\n")
        f.write('#include "toolkit/design.h"\n\n#include <cstdint>\n\n')
        if namespace:
            f.write(f"namespace {namespace} {{\n\n")
        f.write("namespace {\n\n")
        f.write(f"constexpr std::uint32_t kPalette[] = {{\n{lines(argb, 6)}}};\n\n")
        f.write(f"constexpr std::uint8_t kPixels[] = {{\n{lines(pixels, 16)}}};\n\n")
        f.write("} // namespace\n\n")
        f.write(f"extern const toolkit::Picture {name};\n")
        f.write(f"const toolkit::Picture {name}{{{size}, {size}, kPalette, {len(palette)}, kPixels}};\n")
        if namespace:
            f.write(f"\n}} // namespace {namespace}\n")


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--cpp":
        palette, indices = quantise(render(GRID))
        write_cpp(args[2], args[1], palette, indices)
        return
    if len(args) == 2 and args[0] == "--ico":
        write_ico(args[1])
        return
    size = GRID
    if len(args) == 3 and args[0] == "--size":
        size, args = int(args[1]), args[2:]
    if len(args) != 1 or not 8 <= size <= 512:
        raise SystemExit(__doc__)
    palette, indices = quantise(render(size))
    write_png(args[0], palette, indices)


if __name__ == "__main__":
    main()

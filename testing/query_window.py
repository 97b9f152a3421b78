"""What the desktop tests and scripts know of the program's windows: their
titles, the one message, and the windows' layout as the build wrote it
from their designs (app/query_window_design.h and app/help_panel_design.h,
by app/write_layout.cpp).

The layout is read from the file that QUERY_WINDOW_LAYOUT names (CTest sets
it), or given; the click points TICKET_BOX, CONFIRM, CONTINUE, EXIT and HELP
are the middles of those controls in client-area pixels, read when first
asked for.
"""

import json
import os
import struct
import zlib

CAPTION = "2020年禾县公开招聘中小学幼儿园教师笔试成绩查询软件"
PANEL = "软件使用说明"
TITLE = "成绩查询"
PROMPT = "身份证号或准考证号错误，请重新输入！"

LAYOUT_VARIABLE = "QUERY_WINDOW_LAYOUT"

_CLICKED = {"TICKET_BOX": "Text1(1)", "CONFIRM": "Command3", "CONTINUE": "Command1",
            "EXIT": "Command2", "HELP": "Command4"}


def layout(path=None):
    """The query window's layout: its client size and its controls, each with
    name, kind, caption, place [left, top, width, height] in twips, font,
    colour and whether it shows when the window opens."""
    path = path or os.environ.get(LAYOUT_VARIABLE)
    if not path:
        raise RuntimeError(f"{LAYOUT_VARIABLE} names no file: set it to the build's "
                           "app/query_window_layout.json")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def control(name, path=None):
    found = [c for c in layout(path)["controls"] if c["name"] == name]
    if not found:
        raise KeyError(f"no control {name} in the query window's layout")
    return found[0]


def pixels(twips, path=None):
    """Twips in pixels at 96 dpi, rounded as the toolkit rounds them."""
    value = twips / layout(path)["twips per pixel"]
    return int(value + 0.5) if value >= 0 else -int(-value + 0.5)


def client_size(path=None):
    """The query window's client area in pixels."""
    return tuple(pixels(v, path) for v in layout(path)["client"])


def panel_label_place(path=None):
    """Where the help panel's label stands in the panel: left, top, width, height in pixels."""
    return tuple(pixels(v, path) for v in layout(path)["help panel"]["label"]["place"])


def middle(name, path=None):
    """Where a click hits the control: its middle, in client-area pixels at
    96 dpi."""
    twips_per_pixel = layout(path)["twips per pixel"]
    left, top, width, height = control(name, path)["place"]
    return (int((left + width / 2) / twips_per_pixel), int((top + height / 2) / twips_per_pixel))


def __getattr__(name):
    if name in _CLICKED:
        return middle(_CLICKED[name])
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


# What the program says instead of opening when the list in its program file
# does not read back, by the fault it names.
LIST_FAULTS = {
    "magic": "名单的开头标记不对",
    "version": "名单的格式版本与本程序不符",
    "checksum": "名单的校验和不符，名单内容被改动过",
}


def list_fault_prompt(fault):
    return ("本程序文件中的考生名单无法读出：" + LIST_FAULTS[fault]
            + "。\r\n程序文件已损坏或被改动过，请重新获取本程序。")


def find_list(program_bytes):
    """Where the one candidate list lies in a program file's bytes: the magic followed by a
    header whose length and checksum hold (the reader's own copy of the magic lies there too)."""
    found = []
    at = program_bytes.find(b"CJCXLIST")
    while at >= 0:
        length, checksum = struct.unpack_from("<II", program_bytes, at + 12)
        if (24 <= length <= len(program_bytes) - at
                and zlib.crc32(program_bytes[at + 20:at + length]) == checksum):
            found.append(at)
        at = program_bytes.find(b"CJCXLIST", at + 1)
    if len(found) != 1:
        raise ValueError(f"the program file holds {len(found)} candidate lists, not one")
    return found[0]


# What every list handed out is sealed with (candidates/list_format.h): Argon2id
# passes and memory in KiB; and libsodium's least, which only test builds use.
STANDARD_COST = (2, 32 * 1024)
TEST_COST = (1, 8)


def list_cost(program_bytes):
    """The Argon2id cost the one candidate list in a program file's bytes is
    sealed with, as its header gives it: (passes, memory in KiB)."""
    at = find_list(program_bytes)
    return struct.unpack_from("<II", program_bytes, at + 24)


def damage_list(program_bytes, fault):
    """A copy of a program file's bytes with its candidate list damaged in place, as a hand
    edit would: the first byte of the magic, the format version, or a byte of the rows."""
    at = find_list(program_bytes)
    data = bytearray(program_bytes)
    offset = {"magic": 0, "version": 8, "checksum": 40}[fault]
    data[at + offset] ^= 0x01
    return bytes(data)

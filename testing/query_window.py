"""What the desktop tests and scripts know of the program's windows: their
titles, the one message, and where to click, in client-area pixels (the
designed twips / 15)."""

import struct
import zlib

CAPTION = "2020年禾县公开招聘中小学幼儿园教师笔试成绩查询软件"
PANEL = "软件使用说明"
TITLE = "成绩查询"
PROMPT = "身份证号或准考证号错误，请重新输入！"

TICKET_BOX = (232 + 40, 128 + 16)
CONFIRM = (184 + 108, 192 + 20)
CONTINUE = (112 + 76, 264 + 20)
EXIT = (336 + 76, 264 + 20)
HELP = (584 + 10, 104 + 52)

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


def damage_list(program_bytes, fault):
    """A copy of a program file's bytes with its candidate list damaged in place, as a hand
    edit would: the first byte of the magic, the format version, or a byte of the rows."""
    at = find_list(program_bytes)
    data = bytearray(program_bytes)
    offset = {"magic": 0, "version": 8, "checksum": 40}[fault]
    data[at + offset] ^= 0x01
    return bytes(data)

"""Reads what the tests check in a 64-bit Windows program file: its
resources (icons, version block, manifest). Standard library only."""

import struct

RT_ICON = 3
RT_RCDATA = 10
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class ProgramFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:2] != b"MZ":
            raise ValueError(f"{path} is no program file")
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path} has no PE header")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from(
            "<HHIIIHH", self.data, pe + 4)
        optional = pe + 24
        magic, = struct.unpack_from("<H", self.data, optional)
        if magic != 0x20B:
            raise ValueError(f"{path} is not a 64-bit program file")
        self.subsystem, = struct.unpack_from("<H", self.data, optional + 68)
        self.checksum_at = optional + 64
        self.checksum, = struct.unpack_from("<I", self.data, self.checksum_at)
        directories = optional + 112
        self.resource_rva, _ = struct.unpack_from("<II", self.data, directories + 2 * 8)
        self.relocations_rva, self.relocations_size = struct.unpack_from(
            "<II", self.data, directories + 5 * 8)
        self.sections = []
        self.section_data = {}
        table = optional + optional_size
        for i in range(sections):
            name, vsize, rva, raw_size, raw = struct.unpack_from("<8sIIII", self.data,
                                                                 table + 40 * i)
            name = name.rstrip(b"\0").decode()
            self.sections.append((name, rva, max(vsize, raw_size), raw))
            self.section_data[name] = self.data[raw:raw + min(vsize, raw_size)]

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"address {rva:#x} lies in no section")

    def resources(self):
        """{type: {name: {language: bytes}}}; names and types are numbers
        or strings."""
        if not self.resource_rva:
            return {}
        base = self.offset(self.resource_rva)

        def name_of(entry_name):
            if entry_name & 0x80000000:
                at = base + (entry_name & 0x7FFFFFFF)
                length, = struct.unpack_from("<H", self.data, at)
                return self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            return entry_name

        def directory(at):
            named, numbered = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + numbered):
                entry_name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                yield name_of(entry_name), target

        def leaf(target):
            rva, size = struct.unpack_from("<II", self.data, base + target)
            start = self.offset(rva)
            return self.data[start:start + size]

        tree = {}
        for kind, kind_at in directory(base):
            names = tree.setdefault(kind, {})
            for name, name_at in directory(base + (kind_at & 0x7FFFFFFF)):
                languages = names.setdefault(name, {})
                for language, data_at in directory(base + (name_at & 0x7FFFFFFF)):
                    languages[language] = leaf(data_at)
        return tree


def checksum(data, field_at):
    """The PE checksum of a file's bytes, its own field at field_at taken
    as zero: 16-bit words summed with the carries folded in, plus the
    length."""
    length = len(data)
    data = data[:field_at] + b"\0\0\0\0" + data[field_at + 4:] + b"\0" * (length % 2)
    total = sum(struct.unpack(f"<{len(data) // 2}H", data))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + length


def icon_group(data):
    """The entries of an icon group: (width, height, bits, icon id)."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        raise ValueError("not an icon group")
    entries = []
    for i in range(count):
        width, height, _, _, _, bits, _, icon = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        entries.append((width or 256, height or 256, bits, icon))
    return entries


def icon_image(data):
    """An icon image: ("png", width, height, bits) for a PNG, else the
    bitmap's width, height (of the picture, without the mask), bits, its
    palette as (r, g, b) and its pixels top-down as palette indices (8 bits)
    or (r, g, b, a) (32 bits); the mask top-down, True where transparent."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        width, height, depth, colour = struct.unpack_from(">IIBB", data, 16)
        return {"format": "png", "width": width, "height": height,
                "bits": depth * {6: 4, 2: 3, 3: 1, 0: 1, 4: 2}[colour]}
    (size, width, double_height, _, bits, compression, _, _, _, used,
     _) = struct.unpack_from("<IiiHHIIiiII", data, 0)
    height = double_height // 2
    if compression != 0:
        raise ValueError("compressed icon bitmap")
    at = size
    palette = []
    if bits <= 8:
        for _ in range(used or 1 << bits):
            b, g, r, _ = data[at:at + 4]
            palette.append((r, g, b))
            at += 4
    stride = (width * bits + 31) // 32 * 4
    rows = []
    for y in range(height):
        row = data[at + y * stride:at + y * stride + stride]
        if bits == 8:
            rows.append(list(row[:width]))
        elif bits == 32:
            rows.append([(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3])
                         for x in range(width)])
        else:
            raise ValueError(f"{bits}-bit icon bitmap")
    at += height * stride
    mask_stride = (width + 31) // 32 * 4
    mask = []
    for y in range(height):
        row = data[at + y * mask_stride:at + (y + 1) * mask_stride]
        mask.append([bool(row[x // 8] & (0x80 >> (x % 8))) for x in range(width)])
    return {"format": "bmp", "width": width, "height": height, "bits": bits,
            "palette": palette, "pixels": rows[::-1], "mask": mask[::-1]}


def version_info(data):
    """The version block: (fixed file version as four numbers,
    {string table key: {name: text}}, [translations as (language, code page)])."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = at + length
        key_at = at + 6
        key_end = key_at
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[key_at:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = data[value_at:value_at + value_size]
        children = []
        child = (value_at + value_size + 3) & ~3
        while child < end:
            children.append(node(child))
            child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
        return key, kind, value, children

    key, _, fixed, children = node(0)
    if key != "VS_VERSION_INFO":
        raise ValueError("not a version block")
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed, 0)
    if signature != 0xFEEF04BD:
        raise ValueError("no fixed file information")
    version = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    tables, translations = {}, []
    for child_key, _, _, grandchildren in children:
        if child_key == "StringFileInfo":
            for table, _, _, strings in grandchildren:
                tables[table] = {name: text.decode("utf-16-le").rstrip("\0")
                                 for name, _, text, _ in strings}
        elif child_key == "VarFileInfo":
            for _, _, value, _ in grandchildren:
                translations += [struct.unpack_from("<HH", value, i)
                                 for i in range(0, len(value), 4)]
    return version, tables, translations

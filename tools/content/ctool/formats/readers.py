"""Readers that follow the game's own reading rules, used to check every byte the tool writes.

They read the archive index, the string constants, the descriptor, packs (with LZMA entries
unpacked from the size in their header, as the game does), typed arrays and the text pack.
Where the game would fail or read garbage they raise ContentError instead.
"""

import lzma
import struct

from . import mutf8, pack, typed_array
from ..errors import ContentError


class Archive:
    """The index of a data.bar and its entries, looked up as the game looks them up."""

    def __init__(self, data):
        self.data = data
        if len(data) < 2:
            raise ContentError("data.bar: shorter than its entry count")
        count, = struct.unpack(">h", data[:2])
        if count < 0:
            raise ContentError("data.bar: negative entry count")
        pos = 2
        self.records = []
        for i in range(count):
            if pos + 2 > len(data):
                raise ContentError(f"data.bar: index record {i} is cut off")
            length, = struct.unpack(">H", data[pos:pos + 2])
            name = mutf8.decode(data[pos + 2:pos + 2 + length], f"data.bar record {i} name")
            pos += 2 + length
            if pos + 8 > len(data):
                raise ContentError(f"data.bar: index record {i} is cut off")
            offset, size = struct.unpack(">ii", data[pos:pos + 8])
            pos += 8
            if offset < 0 or size < 0 or offset + size > len(data):
                raise ContentError(f"data.bar: entry '{name}' lies outside the file")
            self.records.append((name, offset, size))

    def names(self):
        return [name for name, _, _ in self.records]

    def open(self, request):
        """The bytes of the first entry whose name equals the request without regard to case,
        after one leading '/' is dropped; None when there is none."""
        if request.startswith("/"):
            request = request[1:]
        wanted = request.lower()
        for name, offset, size in self.records:
            if len(name) == len(request) and name.lower() == wanted:
                return self.data[offset:offset + size]
        return None


def read_constants(data):
    """The string constants of a /constants.bin."""
    if len(data) < 4:
        raise ContentError("constants.bin: no count")
    count, = struct.unpack(">i", data[:4])
    if count < 0:
        raise ContentError("constants.bin: negative count")
    values = []
    pos = 4
    for i in range(count):
        if pos + 2 > len(data):
            raise ContentError(f"constants.bin: constant #{i} is cut off")
        length, = struct.unpack(">H", data[pos:pos + 2])
        body = data[pos + 2:pos + 2 + length]
        if len(body) != length:
            raise ContentError(f"constants.bin: constant #{i} is cut off")
        values.append(mutf8.decode(body, f"constant #{i}"))
        pos += 2 + length
    if pos != len(data):
        raise ContentError("constants.bin: bytes after the last constant")
    return values


def read_properties(data):
    """The properties of an app.jad: one character per byte, each line split at its first ':'."""
    text = data.decode("latin-1")
    props = {}
    pos = 0
    while pos < len(text):
        end = text.find("\n", pos)
        if end < 0:
            end = len(text)
        colon = text.find(":", pos)
        if colon < 0 or colon > end:
            raise ContentError(f"app.jad: the line at byte {pos} has no ':'")
        value_end = end - 1 if end > 0 and text[end - 1] == "\r" else end
        props[text[pos:colon].strip()] = text[colon + 1:value_end].strip()
        pos = end + 1
    return props


def unpack_lzma(content, what):
    """The output of an LZMA entry content, sized by the header's uncompressed-size field."""
    if len(content) < pack.LZMA_HEADER_SIZE:
        raise ContentError(f"{what}: LZMA entry shorter than its header")
    props = content[0]
    lc, lp, pb = props % 9, (props // 9) % 5, props // 45
    if pb > 4:
        raise ContentError(f"{what}: LZMA properties byte {props} out of range")
    dict_size, out_size = struct.unpack("<Ii", content[1:9])
    if out_size < 0:
        raise ContentError(f"{what}: negative uncompressed size")
    decoder = lzma.LZMADecompressor(format=lzma.FORMAT_RAW, filters=[
        {"id": lzma.FILTER_LZMA1, "lc": lc, "lp": lp, "pb": pb, "dict_size": max(dict_size, 4096)}])
    try:
        out = decoder.decompress(content[pack.LZMA_HEADER_SIZE:], max_length=out_size)
    except lzma.LZMAError as err:
        raise ContentError(f"{what}: LZMA stream does not decode: {err}") from None
    if len(out) != out_size:
        raise ContentError(f"{what}: LZMA stream gives {len(out)} bytes, header says {out_size}")
    return out


class Pack:
    """A resource pack read from an archive through its part files."""

    def __init__(self, archive, name, part_suffix):
        self.name = name
        self.what = f"pack '{name}'"
        part0 = archive.open(name)
        if part0 is None:
            raise ContentError(f"{self.what}: not in the archive")
        if len(part0) < 4:
            raise ContentError(f"{self.what}: header cut off")
        self.count, parts = struct.unpack("<Hh", part0[:4])
        if parts < 1:
            raise ContentError(f"{self.what}: {parts} parts")
        if len(part0) < 4 + 2 * parts:
            raise ContentError(f"{self.what}: part table cut off")
        self.firsts = list(struct.unpack(f"<{parts}h", part0[4:4 + 2 * parts]))
        if self.firsts[0] != 0 or any(b <= a for a, b in zip(self.firsts, self.firsts[1:])):
            raise ContentError(f"{self.what}: part first entries {self.firsts} do not rise from 0")
        self.files = []
        self.tables = []
        for k in range(parts):
            data = part0 if k == 0 else archive.open(pack.part_resource_name(name, part_suffix, k))
            if data is None:
                raise ContentError(f"{self.what}: part {k} is not in the archive")
            start = 4 + 2 * parts if k == 0 else 0
            end_entry = self.firsts[k + 1] if k + 1 < parts else self.count
            n = end_entry - self.firsts[k]
            if n < 0:
                raise ContentError(f"{self.what}: part {k} has a negative entry count")
            if len(data) < start + 4 * (n + 1):
                raise ContentError(f"{self.what}: offset table of part {k} cut off")
            table = list(struct.unpack(f"<{n + 1}I", data[start:start + 4 * (n + 1)]))
            if table[0] != start + 4 * (n + 1) or any(b < a for a, b in zip(table, table[1:])) \
                    or table[-1] > len(data):
                raise ContentError(f"{self.what}: part {k} has a bad offset table")
            self.files.append(data)
            self.tables.append(table)

    def raw_entry(self, index):
        """(flag byte or None for an empty entry, content bytes) of an entry."""
        if not 0 <= index < self.count:
            raise ContentError(f"{self.what}: no entry {index}")
        part = max(k for k, first in enumerate(self.firsts) if first <= index)
        j = index - self.firsts[part]
        start, end = self.tables[part][j], self.tables[part][j + 1]
        data = self.files[part][start:end]
        if not data:
            return None, b""
        return data[0], data[1:]

    def entry(self, index):
        """The content of an entry, unpacked when its flag marks it as LZMA."""
        flag, content = self.raw_entry(index)
        if flag is not None and flag >= 127:
            return unpack_lzma(content, f"{self.what} entry {index}")
        return content


def read_typed_array(data, pos=0, what="typed array"):
    """(node, end position) of the typed-array entry at data[pos]."""
    def need(n):
        if pos + n > len(data):
            raise ContentError(f"{what}: cut off")
    need(1)
    t = data[pos]
    pos += 1
    if t & typed_array.WIDE_COUNT:
        need(2)
        count, = struct.unpack("<H", data[pos:pos + 2])
        pos += 2
    else:
        need(1)
        count = data[pos]
        pos += 1
    kind, w = t & 7, t >> 4
    if kind >= typed_array.KIND_OBJECT:
        items = []
        for i in range(count):
            node, pos = read_typed_array(data, pos, f"{what}[{i}]")
            items.append(node)
        return items, pos
    if kind == typed_array.KIND_BYTE or w == 0:
        fmt, size = "b", 1
    elif kind == typed_array.KIND_SHORT or w == 1:
        fmt, size = "h", 2
    else:
        fmt, size = "i", 4
    need(count * size)
    values = struct.unpack(f"<{count}{fmt}", data[pos:pos + count * size])
    return typed_array.Array(kind, tuple(values)), pos + count * size


def decode_utf8(data, what):
    """Decodes text bytes with the game's rules; a sequence the game rejects raises ContentError."""
    units = []
    i, end = 0, len(data)
    while i < end:
        c = data[i]
        if c & 0x80 == 0:
            units.append(c)
            i += 1
        elif c & 0xE0 == 0xE0 and i + 2 < end and data[i + 1] & 0xC0 == 0x80 \
                and data[i + 2] & 0xC0 == 0x80:
            units.append(((c & 0x0F) << 12) | ((data[i + 1] & 0x3F) << 6) | (data[i + 2] & 0x3F))
            i += 3
        elif c & 0xC0 == 0xC0 and i + 1 < end and data[i + 1] & 0xC0 == 0x80:
            units.append(((c & 0x1F) << 6) | (data[i + 1] & 0x3F))
            i += 2
        else:
            raise ContentError(f"{what}: byte 0x{c:02X} at {i} makes the game show the empty text")
    return "".join(map(chr, units))


def read_text_pack(data):
    """The texts of a text-pack entry (None for an empty text)."""
    if len(data) < 4:
        raise ContentError("text pack: no count")
    count, = struct.unpack("<i", data[:4])
    if count < 0 or 4 + 4 * count > len(data):
        raise ContentError("text pack: bad count")
    ends = struct.unpack(f"<{count}i", data[4:4 + 4 * count])
    body = data[4 + 4 * count:]
    if (ends[-1] if ends else 0) != len(body):
        raise ContentError("text pack: the last end offset is not the end of the text bytes")
    texts = []
    start = 0
    for i, end in enumerate(ends):
        if end < start:
            raise ContentError(f"text pack: text {i} ends before it starts")
        texts.append(decode_utf8(body[start:end], f"text {i}") if end > start else None)
        start = end
    return texts

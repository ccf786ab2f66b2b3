"""Writer of resource packs: numbered entries in one or more part files, stored or LZMA-compressed.

A pack named N with P parts is the archive entry N (part 0) and the entries N + suffix + k for
k = 1 .. P-1, the suffix being a string constant. All numbers are little-endian.

    part 0:  u16 E (entries in the pack), u16 P, P x u16 first entry index of each part,
             (n0 + 1) x u32 offset table, entry data
    part k:  (nk + 1) x u32 offset table, entry data

n(k) is the number of entries of part k. Offset j of a part is the byte position of its entry
first[k] + j from the start of that part's own file; the last offset is the end of the data,
so entry j's size is offset[j+1] - offset[j].

An entry of size 0 is empty. Otherwise its first byte is a flag: 0..126 stored, 127..255 LZMA.
An LZMA entry's content is a 13-byte header and the range-coded stream:

    u8 properties (lc + 9 lp + 45 pb), u32 dictionary size, u32 uncompressed size,
    u32 high half of the size (0), stream

The game sizes its output from the uncompressed-size field and stops there, so the field must
hold the real size (an LZMA-alone encoder writes "unknown" there and ends the stream with an
end marker, which the game never reaches).
"""

import lzma
import struct
from dataclasses import dataclass

from ..errors import ContentError
from .archive import check_entry_name

FLAG_STORED = 0x00
FLAG_LZMA = 0x80
LZMA_HEADER_SIZE = 13

# The first-entry indices and the part count are held as signed 16-bit values.
MAX_ENTRIES = 0x7FFF
# Offsets go into int arrays and the uncompressed size is read as a signed 32-bit value.
MAX_PART_SIZE = 0x7FFFFFFF

# lc 3, lp 0, pb 2: the usual literal model of 7990 probabilities. The decoder allocates
# 1846 + 768 << (lc + lp) of them, so lc + lp is kept small.
LZMA_LC, LZMA_LP, LZMA_PB = 3, 0, 2
MAX_LC_PLUS_LP = 4


@dataclass
class Entry:
    data: bytes
    compress: bool = False


def lzma_content(data, what):
    """The LZMA entry content (header with the real size, then the stream) for data."""
    if len(data) > MAX_PART_SIZE:
        raise ContentError(f"{what}: {len(data)} bytes are too many for one entry")
    if LZMA_LC + LZMA_LP > MAX_LC_PLUS_LP:
        raise ContentError(f"{what}: lc + lp above {MAX_LC_PLUS_LP}")
    dict_size = 1 << 12
    while dict_size < len(data) and dict_size < (1 << 24):
        dict_size <<= 1
    filters = [{"id": lzma.FILTER_LZMA1, "preset": 9, "lc": LZMA_LC, "lp": LZMA_LP,
                "pb": LZMA_PB, "dict_size": dict_size}]
    stream = lzma.compress(data, format=lzma.FORMAT_ALONE, filters=filters)
    props = stream[0]
    if props != LZMA_LC + 9 * LZMA_LP + 45 * LZMA_PB:
        raise ContentError(f"{what}: the encoder wrote properties 0x{props:02X}")
    return (stream[:5] + struct.pack("<II", len(data), 0) + stream[LZMA_HEADER_SIZE:])


def encode_entry(entry, what):
    """The bytes of one pack entry: nothing for empty data, else the flag byte and the content."""
    if not entry.data:
        return b""
    if entry.compress:
        return bytes((FLAG_LZMA,)) + lzma_content(entry.data, what)
    return bytes((FLAG_STORED,)) + entry.data


def archive_name(resource_name):
    """The archive entry that a resource name opens: the game drops one leading '/'."""
    return resource_name[1:] if resource_name.startswith("/") else resource_name


def part_resource_name(pack_name, part_suffix, part):
    """Resource name of part k of a pack: part 0 is the pack itself."""
    return pack_name if part == 0 else f"{pack_name}{part_suffix}{part}"


def build_pack(pack_name, entries, part_suffix, part_firsts=(0,)):
    """The archive entries [(name, bytes)] of a pack.

    part_firsts lists the first entry index of each part; it must start at 0 and rise.
    """
    what = f"pack '{pack_name}'"
    count = len(entries)
    if count > MAX_ENTRIES:
        raise ContentError(f"{what}: {count} entries, more than {MAX_ENTRIES}")
    firsts = list(part_firsts)
    if not firsts or firsts[0] != 0:
        raise ContentError(f"{what}: the first part must begin at entry 0")
    if len(firsts) > MAX_ENTRIES:
        raise ContentError(f"{what}: too many parts")
    for a, b in zip(firsts, firsts[1:]):
        if b <= a:
            raise ContentError(f"{what}: part first entries {firsts} do not rise")
    if len(firsts) > 1 and firsts[-1] >= count:
        raise ContentError(f"{what}: part {len(firsts) - 1} begins at entry {firsts[-1]}, "
                           f"but the pack has {count} entries")
    if len(firsts) > 1 and not part_suffix:
        raise ContentError(f"{what}: a pack of several parts needs a part suffix")
    encoded = [encode_entry(e, f"{what} entry {i}") for i, e in enumerate(entries)]

    files = []
    bounds = firsts + [count]
    for part in range(len(firsts)):
        lo, hi = bounds[part], bounds[part + 1]
        if part == 0:
            head = struct.pack("<HH", count, len(firsts)) + b"".join(
                struct.pack("<H", f) for f in firsts)
        else:
            head = b""
        position = len(head) + 4 * (hi - lo + 1)
        offsets = []
        for data in encoded[lo:hi]:
            offsets.append(position)
            position += len(data)
        offsets.append(position)
        if position > MAX_PART_SIZE:
            raise ContentError(f"{what} part {part}: {position} bytes, more than {MAX_PART_SIZE}")
        table = b"".join(struct.pack("<I", o) for o in offsets)
        name = archive_name(part_resource_name(pack_name, part_suffix, part))
        check_entry_name(name, f"{what} part {part}")
        files.append((name, head + table + b"".join(encoded[lo:hi])))
    return files

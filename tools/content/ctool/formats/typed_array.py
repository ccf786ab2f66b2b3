"""Writer of typed-array entries: a self-describing little-endian tree of byte, short, int and
Object arrays.

Each node is a type byte t, a count, then the elements:
    t & 7     kind: 0 byte[], 1 short[], 2 int[], 3 Object[]
    t & 8     the count is u16 (else u8)
    t >> 4    element width code w:
                short[]: 0 one byte sign-extended, else two bytes
                int[]:   0 one byte sign-extended, 1 two bytes sign-extended, 2 four bytes
    Object[] elements are nested nodes, depth first.
The writer picks the narrowest width that holds every element.
"""

import struct
from dataclasses import dataclass

from ..errors import ContentError

KIND_BYTE, KIND_SHORT, KIND_INT, KIND_OBJECT = 0, 1, 2, 3
WIDE_COUNT = 0x08
MAX_COUNT = 0xFFFF

_RANGES = {
    KIND_BYTE: (-0x80, 0x7F),
    KIND_SHORT: (-0x8000, 0x7FFF),
    KIND_INT: (-0x80000000, 0x7FFFFFFF),
}
_NAMES = {"byte": KIND_BYTE, "short": KIND_SHORT, "int": KIND_INT}


@dataclass(frozen=True)
class Array:
    """A byte[], short[] or int[] leaf; a Python list or tuple of nodes is an Object[]."""
    kind: int
    values: tuple

    @staticmethod
    def of(kind_name, values):
        if kind_name not in _NAMES:
            raise ContentError(f"unknown array kind '{kind_name}'")
        return Array(_NAMES[kind_name], tuple(values))


def _fits_byte(values):
    return all(-0x80 <= v <= 0x7F for v in values)


def _fits_short(values):
    return all(-0x8000 <= v <= 0x7FFF for v in values)


def _head(kind, width, count, what):
    if count > MAX_COUNT:
        raise ContentError(f"{what}: {count} elements, more than {MAX_COUNT}")
    t = kind | (width << 4)
    if count > 0xFF:
        return bytes((t | WIDE_COUNT,)) + struct.pack("<H", count)
    return bytes((t, count))


def encode(node, what="typed array"):
    """The bytes of one typed-array entry for node (an Array, or a list/tuple of nodes)."""
    if isinstance(node, (list, tuple)):
        out = bytearray(_head(KIND_OBJECT, 0, len(node), what))
        for i, child in enumerate(node):
            out += encode(child, f"{what}[{i}]")
        return bytes(out)
    if not isinstance(node, Array):
        raise ContentError(f"{what}: not an array")
    values = node.values
    lo, hi = _RANGES.get(node.kind, (None, None))
    if lo is None:
        raise ContentError(f"{what}: unknown kind {node.kind}")
    for i, v in enumerate(values):
        if not isinstance(v, int) or isinstance(v, bool) or not lo <= v <= hi:
            raise ContentError(f"{what}[{i}]: {v!r} does not fit the element type")
    if node.kind == KIND_BYTE:
        return _head(KIND_BYTE, 0, len(values), what) + struct.pack(f"<{len(values)}b", *values)
    if node.kind == KIND_SHORT:
        if _fits_byte(values):
            return _head(KIND_SHORT, 0, len(values), what) + struct.pack(f"<{len(values)}b", *values)
        return _head(KIND_SHORT, 1, len(values), what) + struct.pack(f"<{len(values)}h", *values)
    if _fits_byte(values):
        return _head(KIND_INT, 0, len(values), what) + struct.pack(f"<{len(values)}b", *values)
    if _fits_short(values):
        return _head(KIND_INT, 1, len(values), what) + struct.pack(f"<{len(values)}h", *values)
    return _head(KIND_INT, 2, len(values), what) + struct.pack(f"<{len(values)}i", *values)


def from_source(value, what):
    """Builds a node from its TOML form: {byte|short|int = [...]} or {objects = [node, ...]}."""
    if not isinstance(value, dict) or len(value) != 1:
        raise ContentError(f"{what}: an array is a table with one key: byte, short, int or objects")
    (key, items), = value.items()
    if not isinstance(items, list):
        raise ContentError(f"{what}: '{key}' must be a list")
    if key == "objects":
        return [from_source(item, f"{what}[{i}]") for i, item in enumerate(items)]
    if key not in _NAMES:
        raise ContentError(f"{what}: unknown array kind '{key}'")
    return Array.of(key, items)

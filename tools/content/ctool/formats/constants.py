"""Writer of "/constants.bin", the string constants the game refers to by number.

Layout (big-endian):
    i32  count
    count x { u16 byte length L, L bytes of modified UTF-8 }
Constant n is the n-th entry; the game does not check an index against the count, so the
table must hold every number up to the highest one the game uses.
"""

from . import mutf8, tables
from ..errors import ContentError

ARCHIVE_NAME = "constants.bin"


def load_table(text, name):
    """The constants of a table source: a list indexed by number, with no gap."""
    rows = tables.parse_table(text, name)
    values = tables.rows_to_list(rows, name)
    return values


def build_constants(values):
    """The bytes of /constants.bin for values, a list of str indexed by constant number."""
    if len(values) > 0x7FFFFFFF:
        raise ContentError("constants: too many")
    out = bytearray(len(values).to_bytes(4, "big"))
    for number, value in enumerate(values):
        out += mutf8.encode_with_length(value, f"string constant #{number}")
    return bytes(out)

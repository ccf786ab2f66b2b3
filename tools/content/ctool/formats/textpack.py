"""Writer of the text pack: every text the game shows, addressed by text id.

Layout (little-endian):
    i32  N, the number of texts
    N x  i32 end offset of text i, counted from the start of the text bytes
    the text bytes, UTF-8
Text i is the bytes from the end of text i-1 (0 for text 0) to its own end; an empty text is
read as null. The game does not check an id against N, so N must exceed every id it uses.

Inside a text the font reads these control sequences: '\\n' a new line; a backslash followed
by '^' (bold on/off), '_' (underline on/off) or a digit (palette); character 1 followed by a
palette number (255: back to the saved palette); character 2 followed by a glyph frame number.
"""

import struct

from . import tables
from ..errors import ContentError
from .text_rules import check_bmp_text

# A multi-line draw finds the line breaks of a text in an array of 100 entries.
MAX_LINE_BREAKS = 98


def check_text(text, what):
    """Rules the game's UTF-8 decoder and font place on one text."""
    check_bmp_text(text, what)
    i = 0
    while i < len(text):
        ch = text[i]
        if ch in "\\\x01\x02":
            if i + 1 >= len(text):
                raise ContentError(f"{what}: the control sequence at the end has no second character")
            i += 2
            continue
        if ord(ch) < 32 and ch != "\n":
            raise ContentError(f"{what}: control character {ord(ch)} at {i} is not one the font reads")
        i += 1
    if text.count("\n") > MAX_LINE_BREAKS:
        raise ContentError(f"{what}: {text.count(chr(10))} line breaks, more than {MAX_LINE_BREAKS}")


def load_table(text, name, count):
    """The texts of a table source as a list of count entries (None where no row is given)."""
    rows = tables.parse_table(text, name)
    return tables.rows_to_list(rows, name, count)


def build_text_pack(texts):
    """The bytes of a text-pack entry for texts, a list of str or None indexed by text id."""
    ends = []
    body = bytearray()
    for text_id, text in enumerate(texts):
        if text:
            check_text(text, f"text {text_id}")
            body += text.encode("utf-8")
        if len(body) > 0x7FFFFFFF:
            raise ContentError(f"text {text_id}: the text bytes grow too large")
        ends.append(len(body))
    return struct.pack(f"<i{len(ends)}i", len(ends), *ends) + bytes(body)

"""Writer of the resource archive data.bar: a big-endian index of named entries, then their bytes.

Layout (big-endian):
    i16  entry count N
    N x  { u16 name length L, L bytes of modified UTF-8 name, i32 offset, i32 size }
    the entries' bytes, in index order, starting right after the index

Offsets count from the start of the file. The game finds an entry by comparing names without
regard to case after dropping one leading '/' of the request, so names are stored without it.
"""

from . import mutf8
from ..errors import ContentError

# The count is read as a signed 16-bit value.
MAX_ENTRIES = 0x7FFF
# Offsets and sizes are read as signed 32-bit values.
MAX_FILE_SIZE = 0x7FFFFFFF


def check_entry_name(name, what):
    """Archive names: lower-case printable ASCII, no leading '/', and never "*.bar".

    A request ending in ".bar" is first looked for as a plain file beside the program, so no
    entry may be named that way; lower case keeps the case-blind lookup unambiguous.
    """
    if not name:
        raise ContentError(f"{what}: empty archive name")
    if name.startswith("/"):
        raise ContentError(f"{what}: archive name '{name}' starts with '/'")
    for ch in name:
        if not ("\x21" <= ch <= "\x7e"):
            raise ContentError(f"{what}: archive name {name!r} holds a character other than printable ASCII")
        if "A" <= ch <= "Z":
            raise ContentError(f"{what}: archive name '{name}' is not lower case")
    if name.endswith(".bar"):
        raise ContentError(f"{what}: archive name '{name}' ends in .bar and would be read from a plain file")


def build_archive(entries):
    """The bytes of data.bar for entries, a list of (name, bytes) in index order."""
    if len(entries) > MAX_ENTRIES:
        raise ContentError(f"data.bar: {len(entries)} entries, more than {MAX_ENTRIES}")
    seen = {}
    names = []
    for name, _ in entries:
        check_entry_name(name, f"archive entry '{name}'")
        key = name.lower()
        if key in seen:
            raise ContentError(f"archive entry '{name}': the name is given twice")
        seen[key] = True
        names.append(mutf8.encode_with_length(name, f"archive entry '{name}'"))
    offset = 2 + sum(len(n) + 8 for n in names)
    index = bytearray(len(entries).to_bytes(2, "big"))
    for encoded, (name, data) in zip(names, entries):
        if offset + len(data) > MAX_FILE_SIZE:
            raise ContentError(f"archive entry '{name}': data.bar would grow past {MAX_FILE_SIZE} bytes")
        index += encoded + offset.to_bytes(4, "big") + len(data).to_bytes(4, "big")
        offset += len(data)
    return bytes(index) + b"".join(data for _, data in entries)

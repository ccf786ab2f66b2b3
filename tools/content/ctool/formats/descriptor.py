"""Writer of "app.jad", the application descriptor whose lines become the MIDlet's properties.

Each line is "Key: Value" ended by CR LF. The game reads the file one byte per character and
splits every line at its first ':', trimming both sides, so a key may not hold ':' and every
written line must have one.
"""

from ..errors import ContentError

ARCHIVE_NAME = "app.jad"


def parse_source(text, name):
    """The (key, value) pairs of a descriptor source; '#' lines and blank lines are skipped."""
    pairs = []
    seen = {}
    for number, raw in enumerate(text.splitlines(), start=1):
        where = f"{name}:{number}"
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if ":" not in line:
            raise ContentError(f"{where}: a property line needs a ':' between key and value")
        key, value = (part.strip() for part in line.split(":", 1))
        if not key:
            raise ContentError(f"{where}: empty property key")
        if key in seen:
            raise ContentError(f"{where}: property '{key}' already given on line {seen[key]}")
        seen[key] = number
        pairs.append((key, value))
    return pairs


def build_descriptor(pairs):
    """The bytes of app.jad for the (key, value) pairs, in order."""
    out = []
    for key, value in pairs:
        what = f"app.jad property '{key}'"
        if not key or ":" in key or key != key.strip():
            raise ContentError(f"{what}: a key must be non-empty, trimmed and free of ':'")
        if value != value.strip():
            raise ContentError(f"{what}: the value would lose its outer blanks when read")
        for ch in key + value:
            # One byte per character, and nothing that would end or split the line.
            if not (" " <= ch <= "~" or "\xa0" <= ch <= "\xff"):
                raise ContentError(f"{what}: character {ch!r} is not printable Latin-1")
        out.append(f"{key}: {value}\r\n")
    return "".join(out).encode("latin-1")

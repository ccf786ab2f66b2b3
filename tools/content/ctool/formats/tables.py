"""Reader of the numbered text tables (string constants, game texts).

A table is plain text, one row per line:

    # a comment
    46        ""                   the empty text
    12-45     ""                   not used by the game
    291       "First line\n"       a row's text may go on over the lines after it:
              "second line"        an indented quoted string is appended to the row above

The key is a number or an inclusive range "lo-hi". The text is a double-quoted string with the
escapes \\n (line feed), \\t, \\" , \\\\ (one backslash), \\xHH and \\uHHHH. Whatever follows the
closing quote on the key's line is the row's note (what the text is for); it is not written out.
"""

from dataclasses import dataclass

from ..errors import ContentError

_SIMPLE_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


@dataclass
class Row:
    first: int
    last: int
    text: str
    note: str
    line: int


def _parse_quoted(line, start, where):
    """Parses the quoted string that begins at line[start] == '"'; returns (text, end index)."""
    out = []
    i = start + 1
    while True:
        if i >= len(line):
            raise ContentError(f"{where}: the quoted text is not closed")
        ch = line[i]
        if ch == '"':
            return "".join(out), i + 1
        if ch != "\\":
            out.append(ch)
            i += 1
            continue
        if i + 1 >= len(line):
            raise ContentError(f"{where}: a backslash ends the line")
        esc = line[i + 1]
        if esc in _SIMPLE_ESCAPES:
            out.append(_SIMPLE_ESCAPES[esc])
            i += 2
        elif esc in "xu":
            width = 2 if esc == "x" else 4
            digits = line[i + 2:i + 2 + width]
            if len(digits) != width or any(c not in "0123456789abcdefABCDEF" for c in digits):
                raise ContentError(f"{where}: \\{esc} needs {width} hex digits")
            out.append(chr(int(digits, 16)))
            i += 2 + width
        else:
            raise ContentError(f"{where}: unknown escape \\{esc}")


def _parse_key(token, where):
    try:
        if "-" in token:
            lo, hi = token.split("-", 1)
            first, last = int(lo), int(hi)
        else:
            first = last = int(token)
    except ValueError:
        raise ContentError(f"{where}: '{token}' is not a number or a range") from None
    if first < 0 or last < first:
        raise ContentError(f"{where}: bad key {token}")
    return first, last


def parse_table(text, name):
    """The rows of a table, in file order; name is used in error messages."""
    rows = []
    for number, raw in enumerate(text.splitlines(), start=1):
        where = f"{name}:{number}"
        stripped = raw.strip()
        if not stripped or stripped.startswith("#"):
            continue
        if raw[0] in " \t":
            if not stripped.startswith('"'):
                raise ContentError(f"{where}: an indented line must hold a quoted continuation")
            if not rows:
                raise ContentError(f"{where}: continuation before the first row")
            start = raw.index('"')
            more, end = _parse_quoted(raw, start, where)
            if raw[end:].strip():
                raise ContentError(f"{where}: text after a continuation")
            rows[-1].text += more
            continue
        parts = stripped.split(None, 1)
        key, rest = parts[0], (parts[1] if len(parts) > 1 else "")
        first, last = _parse_key(key, where)
        if not rest.startswith('"'):
            raise ContentError(f"{where}: the key must be followed by a quoted text")
        value, end = _parse_quoted(rest, 0, where)
        rows.append(Row(first, last, value, rest[end:].strip(), number))
    return rows


def rows_to_list(rows, name, count=None):
    """Spreads the rows over a list indexed by key; every index must be given exactly once.

    With count set, the table may leave indices out (they become None) but may not go past
    count - 1; without it, the table must cover 0 .. its highest key without a gap.
    """
    top = max((row.last for row in rows), default=-1)
    size = top + 1 if count is None else count
    if count is not None and top >= count:
        bad = next(row for row in rows if row.last >= count)
        raise ContentError(f"{name}:{bad.line}: key {bad.last} is not below the count {count}")
    values = [None] * size
    seen_at = [0] * size
    for row in rows:
        for key in range(row.first, row.last + 1):
            if values[key] is not None:
                raise ContentError(f"{name}:{row.line}: key {key} already given on line {seen_at[key]}")
            values[key] = row.text
            seen_at[key] = row.line
    if count is None:
        missing = [k for k, v in enumerate(values) if v is None]
        if missing:
            raise ContentError(f"{name}: no row for key {missing[0]} (every key up to {top} must be listed)")
    return values

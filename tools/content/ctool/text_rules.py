"""Character rules shared by every text the game decodes (string constants, game texts)."""

from .errors import ContentError


def check_bmp_text(text, what):
    """Rejects characters the game's decoders cannot carry.

    The runtime's strings are NUL-terminated UTF-16 and both of its decoders know only the
    one-, two- and three-byte forms, so a text must stay in the Basic Multilingual Plane and
    hold no NUL and no lone surrogate.
    """
    for pos, ch in enumerate(text):
        code = ord(ch)
        if code == 0:
            raise ContentError(f"{what}: NUL character at position {pos}")
        if 0xD800 <= code <= 0xDFFF:
            raise ContentError(f"{what}: lone surrogate U+{code:04X} at position {pos}")
        if code > 0xFFFF:
            raise ContentError(
                f"{what}: U+{code:X} at position {pos} lies outside the Basic Multilingual Plane "
                "(it would need a four-byte sequence, which the game cannot decode)")

"""Modified UTF-8: the encoding of every name and value read with readUTF (archive index, constants)."""

from ..errors import ContentError
from .text_rules import check_bmp_text

# readUTF takes an unsigned 16-bit byte length.
MAX_ENCODED_LENGTH = 0xFFFF


def encode(text, what):
    """The modified UTF-8 bytes of text (without the length prefix)."""
    check_bmp_text(text, what)
    out = bytearray()
    for ch in text:
        code = ord(ch)
        if code < 0x80:
            out.append(code)
        elif code < 0x800:
            out += bytes((0xC0 | (code >> 6), 0x80 | (code & 0x3F)))
        else:
            out += bytes((0xE0 | (code >> 12), 0x80 | ((code >> 6) & 0x3F), 0x80 | (code & 0x3F)))
    if len(out) > MAX_ENCODED_LENGTH:
        raise ContentError(f"{what}: {len(out)} bytes of modified UTF-8, more than {MAX_ENCODED_LENGTH}")
    return bytes(out)


def encode_with_length(text, what):
    """The big-endian u16 length followed by the modified UTF-8 bytes, as readUTF reads them."""
    body = encode(text, what)
    return len(body).to_bytes(2, "big") + body


def decode(data, what):
    """Decodes bytes exactly as the runtime's readUTF does, failing where it would fail."""
    units = []
    i = 0
    n = len(data)
    while i < n:
        lead = data[i]
        if lead < 0x80:
            units.append(lead)
            i += 1
            continue
        if 0xC0 <= lead <= 0xDF:
            width = 2
        elif 0xE0 <= lead <= 0xEF:
            width = 3
        else:
            raise ContentError(f"{what}: byte 0x{lead:02X} at {i} starts no sequence")
        if i + width > n:
            raise ContentError(f"{what}: sequence at {i} runs past the length")
        tail = data[i + 1:i + width]
        if any(b & 0xC0 != 0x80 for b in tail):
            raise ContentError(f"{what}: bad continuation byte in the sequence at {i}")
        if width == 2:
            units.append(((lead & 0x1F) << 6) | (tail[0] & 0x3F))
        else:
            units.append(((lead & 0x0F) << 12) | ((tail[0] & 0x3F) << 6) | (tail[1] & 0x3F))
        i += width
    return "".join(map(chr, units))

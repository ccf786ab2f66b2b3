"""Writer of PNG images, through Pillow.

The game decodes PNGs of colour type 2 (RGB), 3 (palette) and 6 (RGBA), 8 bits per sample,
into 16-bit pixels. An opaque image keeps RGB565 pixels, and any pixel that lands on the
colour key 0xF81F (red >= 0xF8, green <= 0x03, blue >= 0xF8) turns transparent, so an opaque
picture must not hold such a colour. The file carries only IHDR, PLTE, IDAT and IEND chunks.
"""

import io
import struct
import zlib

from ..errors import ContentError

SIGNATURE = b"\x89PNG\r\n\x1a\n"
_MODES = {"RGB": 2, "P": 3, "RGBA": 6}


def is_key_colour(r, g, b):
    """True when an opaque pixel of this colour would decode to the transparent colour key."""
    return r >= 0xF8 and g <= 0x03 and b >= 0xF8


def encode_png(image, what):
    """The PNG bytes of a Pillow image in mode RGB, P or RGBA."""
    if image.mode not in _MODES:
        raise ContentError(f"{what}: image mode {image.mode} is not RGB, palette or RGBA")
    if image.width <= 0 or image.height <= 0:
        raise ContentError(f"{what}: empty image")
    if image.mode != "RGBA":
        rgb = image.convert("RGB")
        for colour in {c for _, c in (rgb.getcolors(rgb.width * rgb.height) or [])}:
            if is_key_colour(*colour):
                raise ContentError(f"{what}: colour #{colour[0]:02x}{colour[1]:02x}{colour[2]:02x} "
                                   "would turn transparent in the game")
    buffer = io.BytesIO()
    image.save(buffer, format="PNG", optimize=False, compress_level=9)
    data = buffer.getvalue()
    check_chunks(data, what)
    return data


def chunks(data, what):
    """The (type, body) chunks of a PNG, checking signature, lengths and CRCs."""
    if data[:8] != SIGNATURE:
        raise ContentError(f"{what}: not a PNG")
    pos = 8
    out = []
    while pos < len(data):
        if pos + 12 > len(data):
            raise ContentError(f"{what}: truncated chunk at {pos}")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise ContentError(f"{what}: truncated chunk {kind!r}")
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ContentError(f"{what}: bad CRC in chunk {kind!r}")
        out.append((kind, body))
        pos += 12 + length
    return out


def check_chunks(data, what):
    """The chunk rules the game's PNG reader relies on; returns (width, height, colour type)."""
    found = chunks(data, what)
    if not found or found[0][0] != b"IHDR" or len(found[0][1]) != 13:
        raise ContentError(f"{what}: IHDR is not the first chunk")
    if found[-1][0] != b"IEND":
        raise ContentError(f"{what}: IEND is not the last chunk")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", found[0][1])
    if colour not in (2, 3, 6):
        raise ContentError(f"{what}: colour type {colour} is not decoded by the game")
    if depth != 8:
        raise ContentError(f"{what}: bit depth {depth} (8 expected)")
    kinds = {k for k, _ in found}
    if colour == 6 and b"tRNS" in kinds:
        raise ContentError(f"{what}: an RGBA image with a tRNS chunk")
    extra = kinds - {b"IHDR", b"PLTE", b"IDAT", b"IEND", b"tRNS"}
    if extra:
        raise ContentError(f"{what}: unexpected chunks {sorted(extra)}")
    return width, height, colour

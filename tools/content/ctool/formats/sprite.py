"""Writer and reader of sprite data: modules, frames, animation frames, animations, palettes and
module pixels in one little-endian pack entry.

    header     u16 0, u32 flags
    section 1  modules: s16 count; per module a type byte and its body
                 0x00 image: [flag 0x20: s16 x, s16 y] w, h
                 0xFF rectangle outline, 0xFE filled rectangle: u32 ARGB, w, h
                 0xFD empty: w, h
                 0xFC arc outline, 0xFB filled arc: u32 ARGB, w, h, s16 start, s16 arc angle
                 0xFA triangle outline, 0xF9 filled triangle: u32 ARGB, s16 dx1, dy1, dx2, dy2
               w, h are u8, or s16 with flag 0x10
    section 2  frame modules: s16 count; u8 module, x, y (s8, s16 with flag 0x400), u8 flags
    section 3  [flag 0x8000: s16 n, n rectangles], s16 frame count; per frame u8 frame-module
               count, u8 0, s16 first frame module [0x8000: s8 rectangle count]; then unless
               flag 0x1000 one bounding rectangle per frame. Rectangles are x, y, w, h: four
               s16 with 0x400, else s8 x, s8 y, u8 w, u8 h.
    section 4  animation frames: s16 count; u8 frame, u8 time, x, y (s8, s16 with 0x40000),
               u8 flags
    section 5  animations: s16 count; u8 animation-frame count, u8 0, s16 first
    section 6  flag 0x01000000: u16 palette format, u8 palettes, u8 colours (0 = 256), the
               palettes, u16 pixel format, per module a length (s16, u32 with 0x80) and its data

Transform flags: bit 0 mirror in x, bit 1 mirror in y, bit 2 a quarter turn clockwise after
the mirroring. Palette formats: 0x8888 (u32 ARGB), 0x4444, 0x5515 (1-bit alpha, 5-bit
channels), 0x6505 (RGB565, only 0xF81F transparent). Pixel formats: 0x0200, 0x0400, 0x1600,
0x5602 (1, 2, 4, 8 bits per pixel, high bits first), 0x27F1 (b < 128 one pixel of index b,
else b - 128 pixels of the next byte), 0x56F2 (b < 128: b pixels of the next byte, else b - 128
literal indices), 0x64F0 (per byte (b >> bits) + 1 pixels of b & mask, bits the width of the
largest index), 0xA256 (a 0x56F2 stream, then an alpha stream: a byte a != 254 is one pixel's
alpha, 254, k, a the alpha of k pixels).

The writer checks what the game's loader checks and what its painters need: at most 16
palettes of 1 to 256 colours, image modules of at most 40000 pixels, module and frame
references that 8 bits can hold, values that fit their fields, pixel data that a 16-bit length
can hold unless flag 0x80 is set, colours that the palette format can hold, no transparent
colour written as opaque magenta. The reader follows the game's loader rule by rule, and the
build reads every sprite back with it.
"""

import struct
from dataclasses import dataclass, field

from . import typed_array
from ..errors import ContentError

FLAG_IMAGES = 0x8
FLAG_WIDE_SIZES = 0x10
FLAG_POSITIONS = 0x20
FLAG_LONG_LENGTHS = 0x80
FLAG_WIDE_FRAMES = 0x400
FLAG_MEASURE = 0x1000
FLAG_RECT_LISTS = 0x8000
FLAG_WIDE_AFRAMES = 0x40000
FLAG_PIXEL_DATA = 0x01000000

PALETTE_FORMATS = (0x8888, 0x4444, 0x5515, 0x6505)
PIXEL_FORMATS = (0x0200, 0x0400, 0x1600, 0x5602, 0x27F1, 0x56F2, 0x64F0, 0xA256)
_FIXED_BITS = {0x0200: 1, 0x0400: 2, 0x1600: 4, 0x5602: 8}

MAX_PALETTES = 16
MAX_COUNT = 0x7FFF
MAX_MODULE_PIXELS = 40000
KEY_RGB = 0xFF00FF
TRANSPARENT = 0x00FF00FF

TYPE_BYTES = {"image": 0x00, "rect": 0xFF, "filled_rect": 0xFE, "empty": 0xFD, "arc": 0xFC,
              "filled_arc": 0xFB, "triangle": 0xFA, "filled_triangle": 0xF9}
_KIND_OF_BYTE = {v: k for k, v in TYPE_BYTES.items()}
SIZED = ("image", "rect", "filled_rect", "empty", "arc", "filled_arc")
COLOURED = ("rect", "filled_rect", "arc", "filled_arc", "triangle", "filled_triangle")


@dataclass
class Module:
    kind: str
    width: int = 0
    height: int = 0
    colour: int = 0              # ARGB of a shape
    pixels: tuple = ()           # palette indices of an image, row by row
    alpha: tuple = ()            # per-pixel alpha for pixel format 0xA256 (255 when empty)
    params: tuple = ()           # (start, arc) of an arc, (dx1, dy1, dx2, dy2) of a triangle
    position: tuple = (0, 0)     # the source position written with flag 0x20


@dataclass
class FrameModule:
    module: int
    x: int = 0
    y: int = 0
    flags: int = 0


@dataclass
class Frame:
    modules: list
    rects: list = field(default_factory=list)   # (x, y, w, h) named by the frame


@dataclass
class AFrame:
    frame: int
    time: int = 1
    x: int = 0
    y: int = 0
    flags: int = 0


@dataclass
class Sprite:
    modules: list
    frames: list = field(default_factory=list)
    anims: list = field(default_factory=list)       # lists of AFrame
    palettes: list = field(default_factory=list)    # lists of ARGB colours
    palette_format: int = 0x8888
    pixel_format: int = 0x5602
    wide_sizes: bool = True
    wide_frames: bool = True
    wide_aframes: bool = True
    long_lengths: bool = True
    positions: bool = False
    measure: bool = False
    images: bool = True
    max_palettes: int = MAX_PALETTES   # fewer when the game adds a blended palette


# ---- colours ----

def _channels(argb):
    return (argb >> 24) & 0xFF, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF


def store_colour(fmt, argb, what):
    """The stored palette entry for argb in format fmt (channels rounded to the format)."""
    a, r, g, b = _channels(argb)
    if fmt == 0x8888:
        return argb & 0xFFFFFFFF
    if fmt == 0x4444:
        q = [round(v / 17) for v in (a, r, g, b)]
        return q[0] << 12 | q[1] << 8 | q[2] << 4 | q[3]
    if a not in (0, 255):
        raise ContentError(f"{what}: colour {argb:#010x} has an alpha that format {fmt:#06x} "
                           "cannot hold")
    if fmt == 0x5515:
        v = (0x8000 if a else 0) | min(31, round(r / 8)) << 10 | min(31, round(g / 8)) << 5 | \
            min(31, round(b / 8))
        return v
    if fmt == 0x6505:
        if a == 0:
            return 0xF81F
        v = min(31, round(r / 8)) << 11 | min(63, round(g / 4)) << 5 | min(31, round(b / 8))
        if v == 0xF81F:
            raise ContentError(f"{what}: opaque colour {argb:#010x} would be stored as the "
                               "transparent entry 0xF81F")
        return v
    raise ContentError(f"{what}: unknown palette format {fmt:#06x}")


def read_colour(fmt, v):
    """The game's ARGB for a stored entry, the colour key made transparent."""
    if fmt == 0x8888:
        argb = v
    elif fmt == 0x4444:
        argb = ((v >> 12) & 15) * 17 << 24 | ((v >> 8) & 15) * 17 << 16 | \
            ((v >> 4) & 15) * 17 << 8 | (v & 15) * 17
    elif fmt == 0x5515:
        argb = (0xFF000000 if v & 0x8000 else 0) | ((v >> 10) & 31) << 19 | \
            ((v >> 5) & 31) << 11 | (v & 31) << 3
    elif fmt == 0x6505:
        argb = (0 if v == 0xF81F else 0xFF000000) | ((v >> 11) & 31) << 19 | \
            ((v >> 5) & 63) << 10 | (v & 31) << 3
    else:
        argb = 0
    if argb & 0xFFFFFF == KEY_RGB and argb >> 24:
        argb = TRANSPARENT
    return argb


# ---- pixel streams ----

def index_bits(colours):
    bits = 0
    while (1 << bits) < colours:
        bits += 1
    return bits


def _runs(indices):
    """[(index, count)] of consecutive equal indices."""
    out = []
    for i in indices:
        if out and out[-1][0] == i:
            out[-1][1] += 1
        else:
            out.append([i, 1])
    return out


def _runs_literals(indices):
    """The 0x56F2 stream: runs of 3 or more as run records, the rest as literal spans."""
    out = bytearray()
    literal = []

    def flush():
        while literal:
            chunk = literal[:127]
            del literal[:127]
            out.append(128 + len(chunk))
            out.extend(chunk)
    for index, count in _runs(indices):
        if count >= 3:
            flush()
            while count:
                n = min(count, 127)
                out += bytes((n, index))
                count -= n
        else:
            literal.extend([index] * count)
    flush()
    return bytes(out)


def encode_pixels(fmt, indices, alpha, colours):
    """The pixel bytes of one image module in pixel format fmt."""
    if fmt in _FIXED_BITS:
        bits = _FIXED_BITS[fmt]
        per_byte = 8 // bits
        out = bytearray()
        for i in range(0, len(indices), per_byte):
            b = 0
            chunk = list(indices[i:i + per_byte]) + [0] * (per_byte - len(indices[i:i + per_byte]))
            for v in chunk:
                b = (b << bits) | v
            out.append(b)
        return bytes(out)
    if fmt == 0x27F1:
        out = bytearray()
        for index, count in _runs(indices):
            if count == 1 and index < 128:
                out.append(index)
                continue
            while count:
                n = min(count, 127)
                out += bytes((128 + n, index))
                count -= n
        return bytes(out)
    if fmt == 0x56F2:
        return _runs_literals(indices)
    if fmt == 0x64F0:
        bits = index_bits(colours)
        longest = 1 << (8 - bits) if bits < 8 else 1
        out = bytearray()
        for index, count in _runs(indices):
            while count:
                n = min(count, longest)
                out.append(((n - 1) << bits) | index)
                count -= n
        return bytes(out)
    if fmt == 0xA256:
        out = bytearray(_runs_literals(indices))
        for value, count in _runs(list(alpha) if alpha else [255] * len(indices)):
            if count == 1 and value != 254:
                out.append(value)
                continue
            while count:
                n = min(count, 255)
                out += bytes((254, n, value))
                count -= n
        return bytes(out)
    raise ContentError(f"pixel format {fmt:#06x} cannot be written")


def decode_pixels(fmt, data, n, palette, run_bits):
    """The game's decoding: n ARGB colours (indices outside the palette give 0), or None when the
    data does not hold n pixels."""
    colours = len(palette)

    def colour(i):
        return palette[i] if i < colours else 0
    out = []
    pos = 0
    try:
        if fmt in _FIXED_BITS:
            bits = _FIXED_BITS[fmt]
            need = (n * bits + 7) // 8
            if len(data) < need:
                return None
            for b in data[:need]:
                for shift in range(8 - bits, -1, -bits):
                    out.append(colour((b >> shift) & ((1 << bits) - 1)))
        elif fmt == 0x27F1:
            while len(out) < n:
                b = data[pos]
                pos += 1
                if b < 128:
                    out.append(colour(b))
                else:
                    out.extend([colour(data[pos])] * (b - 128))
                    pos += 1
        elif fmt == 0x64F0:
            while len(out) < n:
                b = data[pos]
                pos += 1
                out.extend([colour(b & ((1 << run_bits) - 1))] * ((b >> run_bits) + 1))
        elif fmt in (0x56F2, 0xA256):
            while len(out) < n:
                b = data[pos]
                pos += 1
                if b < 128:
                    out.extend([colour(data[pos])] * b)
                    pos += 1
                else:
                    if pos + b - 128 > len(data):
                        return None
                    out.extend(colour(i) for i in data[pos:pos + b - 128])
                    pos += b - 128
            if fmt == 0xA256:
                k = 0
                while k < n:
                    a = data[pos]
                    pos += 1
                    if a != 254:
                        count, value = 1, a
                    else:
                        count, value = data[pos], data[pos + 1]
                        pos += 2
                    for _ in range(count):
                        if k < len(out) and out[k] & 0xFFFFFF != KEY_RGB:
                            out[k] = (out[k] & 0xFFFFFF) | value << 24
                        k += 1
        else:
            return None
    except IndexError:
        return None
    return out[:n]


# ---- the writer ----

def _fits(value, lo, hi, what):
    if not isinstance(value, int) or isinstance(value, bool) or not lo <= value <= hi:
        raise ContentError(f"{what}: {value!r} does not fit in {lo}..{hi}")
    return value


def _check_count(n, limit, what):
    if n > limit:
        raise ContentError(f"{what}: {n}, at most {limit}")


def frame_bounds(sprite, frame, measured=False):
    """The bounding rectangle of a frame painted at (0, 0): as the writer stores it, or as the
    game measures it at load time (flag 0x1000: a frame without modules keeps the measuring
    limits, which wrap to -1, -1, 1, 1)."""
    xs0, ys0, xs1, ys1 = [], [], [], []
    for fm in frame.modules:
        m = sprite.modules[fm.module]
        w, h = (m.height, m.width) if fm.flags & 4 else (m.width, m.height)
        xs0.append(fm.x)
        ys0.append(fm.y)
        xs1.append(fm.x + w)
        ys1.append(fm.y + h)
    if not xs0:
        return (-1, -1, 1, 1) if measured else (0, 0, 0, 0)
    box = (min(xs0), min(ys0), max(xs1) - min(xs0), max(ys1) - min(ys0))
    if measured and not sprite.wide_frames:
        box = tuple((v + 128) % 256 - 128 if i < 2 else v % 256 for i, v in enumerate(box))
    return box


def flags_of(sprite):
    flags = 0
    if sprite.images:
        flags |= FLAG_IMAGES
    if sprite.wide_sizes:
        flags |= FLAG_WIDE_SIZES
    if sprite.positions:
        flags |= FLAG_POSITIONS
    if sprite.long_lengths:
        flags |= FLAG_LONG_LENGTHS
    if sprite.wide_frames:
        flags |= FLAG_WIDE_FRAMES
    if sprite.measure:
        flags |= FLAG_MEASURE
    if any(f.rects for f in sprite.frames):
        flags |= FLAG_RECT_LISTS
    if sprite.wide_aframes:
        flags |= FLAG_WIDE_AFRAMES
    if sprite.palettes:
        flags |= FLAG_PIXEL_DATA
    return flags


def encode(sprite, what="sprite"):
    """The sprite data of sprite, after checking it against the game's limits."""
    flags = flags_of(sprite)
    wide_sizes, wide_frames, wide_af = sprite.wide_sizes, sprite.wide_frames, sprite.wide_aframes
    size_range = (0, 0x7FFF) if wide_sizes else (0, 0xFF)
    off_range = (-0x8000, 0x7FFF) if wide_frames else (-0x80, 0x7F)
    af_range = (-0x8000, 0x7FFF) if wide_af else (-0x80, 0x7F)
    out = bytearray(struct.pack("<HI", 0, flags))

    # palettes first: the pixel checks need the colour count
    palettes = sprite.palettes
    colours = len(palettes[0]) if palettes else 0
    if palettes:
        if len(palettes) > sprite.max_palettes:
            raise ContentError(f"{what}: {len(palettes)} palettes, at most {sprite.max_palettes}")
        if not 1 <= colours <= 256 or any(len(p) != colours for p in palettes):
            raise ContentError(f"{what}: every palette needs the same 1..256 colours")
        if sprite.palette_format not in PALETTE_FORMATS:
            raise ContentError(f"{what}: unknown palette format {sprite.palette_format:#06x}")
        for p, pal in enumerate(palettes):
            for i, c in enumerate(pal):
                _fits(c, 0, 0xFFFFFFFF, f"{what} palette {p} colour {i}")
                if c & 0xFFFFFF == KEY_RGB and c >> 24:
                    raise ContentError(f"{what} palette {p} colour {i}: a transparent colour is "
                                       "written with alpha 0, not as opaque magenta")
    if sprite.pixel_format not in PIXEL_FORMATS:
        raise ContentError(f"{what}: pixel format {sprite.pixel_format:#06x} cannot be written")
    bits = _FIXED_BITS.get(sprite.pixel_format)

    # section 1
    _check_count(len(sprite.modules), MAX_COUNT, f"{what}: modules")
    out += struct.pack("<h", len(sprite.modules))
    module_data = []
    for i, m in enumerate(sprite.modules):
        mw = f"{what} module {i}"
        if m.kind not in TYPE_BYTES:
            raise ContentError(f"{mw}: unknown kind {m.kind!r}")
        out.append(TYPE_BYTES[m.kind])
        if m.kind in COLOURED:
            out += struct.pack("<I", _fits(m.colour, 0, 0xFFFFFFFF, f"{mw} colour"))
        if m.kind == "image" and sprite.positions:
            out += struct.pack("<hh", _fits(m.position[0], -0x8000, 0x7FFF, mw),
                               _fits(m.position[1], -0x8000, 0x7FFF, mw))
        if m.kind in SIZED:
            _fits(m.width, *size_range, f"{mw} width")
            _fits(m.height, *size_range, f"{mw} height")
            out += struct.pack("<hh" if wide_sizes else "<BB", m.width, m.height)
        if m.kind in ("arc", "filled_arc", "triangle", "filled_triangle"):
            count = 2 if m.kind.endswith("arc") else 4
            if len(m.params) != count:
                raise ContentError(f"{mw}: needs {count} shape values")
            for v in m.params:
                out += struct.pack("<h", _fits(v, -0x8000, 0x7FFF, f"{mw} shape value"))
        data = b""
        if m.kind == "image":
            n = m.width * m.height
            if n > MAX_MODULE_PIXELS:
                raise ContentError(f"{mw}: {n} pixels, the game's pixel buffers hold "
                                   f"{MAX_MODULE_PIXELS}")
            if len(m.pixels) != n:
                raise ContentError(f"{mw}: {len(m.pixels)} pixels for {m.width}x{m.height}")
            if n and not palettes:
                raise ContentError(f"{mw}: an image module needs palettes")
            limit = min(colours, 1 << bits) if bits else colours
            for v in m.pixels:
                _fits(v, 0, limit - 1, f"{mw} pixel index")
            if m.alpha and (sprite.pixel_format != 0xA256 or len(m.alpha) != n):
                raise ContentError(f"{mw}: per-pixel alpha needs pixel format 0xA256 and one "
                                   "value per pixel")
            for v in m.alpha:
                _fits(v, 0, 255, f"{mw} alpha")
            if n:
                # Without per-pixel alpha the alpha stream repeats palette 0's.
                alpha = m.alpha or [palettes[0][v] >> 24 for v in m.pixels]
                data = encode_pixels(sprite.pixel_format, m.pixels, alpha, colours)
        limit = 0x7FFFFFFF if sprite.long_lengths else 0x7FFF
        if len(data) > limit:
            raise ContentError(f"{mw}: {len(data)} bytes of pixels need flag 0x80")
        module_data.append(data)

    # section 2: every frame's modules, frame by frame
    all_fms = [fm for f in sprite.frames for fm in f.modules]
    _check_count(len(all_fms), MAX_COUNT, f"{what}: frame modules")
    out += struct.pack("<h", len(all_fms))
    for i, fm in enumerate(all_fms):
        fw = f"{what} frame module {i}"
        _fits(fm.module, 0, min(255, len(sprite.modules) - 1), f"{fw} module")
        out.append(fm.module)
        fmt = "<hh" if wide_frames else "<bb"
        out += struct.pack(fmt, _fits(fm.x, *off_range, f"{fw} x"), _fits(fm.y, *off_range, f"{fw} y"))
        out.append(_fits(fm.flags, 0, 255, f"{fw} flags"))

    # section 3
    rect_fmt = "<hhHH" if wide_frames else "<bbBB"
    rect_ranges = ((-0x8000, 0x7FFF), (-0x8000, 0x7FFF), (0, 0xFFFF), (0, 0xFFFF)) if wide_frames \
        else ((-0x80, 0x7F), (-0x80, 0x7F), (0, 0xFF), (0, 0xFF))

    def rect_bytes(rect, rw):
        if len(rect) != 4:
            raise ContentError(f"{rw}: a rectangle is x, y, w, h")
        return struct.pack(rect_fmt, *(_fits(v, lo, hi, rw) for v, (lo, hi) in zip(rect, rect_ranges)))
    if flags & FLAG_RECT_LISTS:
        rects = [r for f in sprite.frames for r in f.rects]
        _check_count(len(rects), MAX_COUNT, f"{what}: rectangles")
        out += struct.pack("<h", len(rects))
        for i, r in enumerate(rects):
            out += rect_bytes(r, f"{what} rectangle {i}")
    _check_count(len(sprite.frames), MAX_COUNT, f"{what}: frames")
    out += struct.pack("<h", len(sprite.frames))
    first = 0
    for i, f in enumerate(sprite.frames):
        _check_count(len(f.modules), 255, f"{what} frame {i}: frame modules")
        out += struct.pack("<BBh", len(f.modules), 0, first)
        if flags & FLAG_RECT_LISTS:
            _check_count(len(f.rects), 127, f"{what} frame {i}: rectangles")
            out += struct.pack("<b", len(f.rects))
        first += len(f.modules)
    for i, f in enumerate(sprite.frames):
        bounds = frame_bounds(sprite, f)
        if sprite.measure:
            if f.modules:
                rect_bytes(bounds, f"{what} frame {i} bounds (measured by the game)")
        else:
            out += rect_bytes(bounds, f"{what} frame {i} bounds")

    # section 4
    all_afs = [af for a in sprite.anims for af in a]
    _check_count(len(all_afs), MAX_COUNT, f"{what}: animation frames")
    out += struct.pack("<h", len(all_afs))
    for i, af in enumerate(all_afs):
        aw = f"{what} animation frame {i}"
        _fits(af.frame, 0, min(255, len(sprite.frames) - 1), f"{aw} frame")
        out += struct.pack("<BB", af.frame, _fits(af.time, 0, 255, f"{aw} time"))
        fmt = "<hh" if wide_af else "<bb"
        out += struct.pack(fmt, _fits(af.x, *af_range, f"{aw} x"), _fits(af.y, *af_range, f"{aw} y"))
        out.append(_fits(af.flags, 0, 255, f"{aw} flags"))

    # section 5
    _check_count(len(sprite.anims), MAX_COUNT, f"{what}: animations")
    out += struct.pack("<h", len(sprite.anims))
    first = 0
    for i, a in enumerate(sprite.anims):
        _check_count(len(a), 255, f"{what} animation {i}: animation frames")
        out += struct.pack("<BBh", len(a), 0, first)
        first += len(a)

    # section 6
    if flags & FLAG_PIXEL_DATA:
        if not sprite.modules:
            raise ContentError(f"{what}: palettes without modules are never read")
        out += struct.pack("<HBB", sprite.palette_format, len(palettes), colours & 0xFF)
        for p, pal in enumerate(palettes):
            for i, c in enumerate(pal):
                v = store_colour(sprite.palette_format, c, f"{what} palette {p} colour {i}")
                out += struct.pack("<I" if sprite.palette_format == 0x8888 else "<H", v)
        out += struct.pack("<H", sprite.pixel_format)
        for data in module_data:
            out += struct.pack("<I" if sprite.long_lengths else "<h", len(data)) + data
    elif any(m.kind == "image" and m.width * m.height for m in sprite.modules):
        raise ContentError(f"{what}: image modules without palettes draw nothing")
    return bytes(out)


# ---- the reader ----

@dataclass
class Loaded:
    """A sprite as the game holds it after loading."""
    flags: int
    modules: list            # Module (pixels left empty)
    frames: list             # Frame (rects as read)
    bounds: list             # bounding rectangle per frame (stored or measured)
    anims: list
    palettes: list           # ARGB lists, as the game converts them
    pixel_format: int
    run_bits: int
    data: list               # pixel bytes per module

    def module_pixels(self, module, palette):
        """The ARGB colours the game decodes for an image module in a palette."""
        m = self.modules[module]
        return decode_pixels(self.pixel_format, self.data[module], m.width * m.height,
                             self.palettes[palette], self.run_bits)


class _Cursor:
    def __init__(self, data, pos, what):
        self.data, self.pos, self.what = data, pos, what

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise ContentError(f"{self.what}: cut off at byte {self.pos}")
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return values if len(values) > 1 else values[0]

    def remaining(self):
        return len(self.data) - self.pos


def read(data, what="sprite"):
    """The sprite as the game loads it; ContentError where the game's loader rejects the data."""
    c = _Cursor(data, 2, what)
    flags = c.take("<I")
    wide_sizes = bool(flags & FLAG_WIDE_SIZES)
    wide_frames = bool(flags & FLAG_WIDE_FRAMES)
    wide_af = bool(flags & FLAG_WIDE_AFRAMES)
    modules = []
    count = c.take("<h")
    for i in range(max(count, 0)):
        kind = _KIND_OF_BYTE.get(c.take("<B"))
        if kind is None:
            raise ContentError(f"{what}: module {i} has an unknown type")
        m = Module(kind)
        if kind in COLOURED:
            m.colour = c.take("<I")
        if kind == "image" and flags & FLAG_POSITIONS:
            m.position = c.take("<hh")
        if kind in SIZED:
            w, h = c.take("<hh" if wide_sizes else "<BB")
            m.width, m.height = w & 0xFFFF, h & 0xFFFF
        if kind.endswith("arc"):
            m.params = c.take("<hh")
        elif kind.endswith("triangle"):
            m.params = c.take("<hhhh")
        if kind == "image" and m.width * m.height > MAX_MODULE_PIXELS:
            raise ContentError(f"{what}: module {i} is larger than the pixel buffers")
        modules.append(m)
    fms = []
    for i in range(max(c.take("<h"), 0)):
        module = c.take("<B")
        x, y = c.take("<hh" if wide_frames else "<bb")
        fms.append(FrameModule(module, x, y, c.take("<B")))
        if module >= len(modules):
            raise ContentError(f"{what}: frame module {i} names module {module}")
    rect_fmt = "<hhHH" if wide_frames else "<bbBB"
    rect_list = []
    if flags & FLAG_RECT_LISTS:
        rect_list = [c.take(rect_fmt) for _ in range(max(c.take("<h"), 0))]
    frames, bounds = [], []
    frame_count = c.take("<h")
    used = 0
    for i in range(max(frame_count, 0)):
        n, _, first = c.take("<BBh")
        if first < 0 or first + n > len(fms):
            raise ContentError(f"{what}: frame {i} uses frame modules beyond the list")
        rects = []
        if flags & FLAG_RECT_LISTS:
            k = c.take("<b")
            if k < 0 or used + k > len(rect_list):
                raise ContentError(f"{what}: frame {i} names rectangles beyond the list")
            rects = rect_list[used:used + k]
            used += k
        frames.append(Frame(fms[first:first + n], rects))
    if frame_count > 0 and not flags & FLAG_MEASURE:
        bounds = [c.take(rect_fmt) for _ in frames]
    afs = []
    for i in range(max(c.take("<h"), 0)):
        frame, time = c.take("<BB")
        x, y = c.take("<hh" if wide_af else "<bb")
        afs.append(AFrame(frame, time, x, y, c.take("<B")))
        if frame >= len(frames):
            raise ContentError(f"{what}: animation frame {i} names frame {frame}")
    anims = []
    for i in range(max(c.take("<h"), 0)):
        n, _, first = c.take("<BBh")
        if first < 0 or first + n > len(afs):
            raise ContentError(f"{what}: animation {i} uses animation frames beyond the list")
        anims.append(afs[first:first + n])
    palettes, pixel_format, run_bits, module_bytes = [], 0, 0, [b""] * len(modules)
    if modules and flags & FLAG_PIXEL_DATA and c.remaining() > 0:
        fmt, count, colours = c.take("<HBB")
        colours = colours or 256
        if count > MAX_PALETTES:
            raise ContentError(f"{what}: {count} palettes")
        for _ in range(count):
            if fmt in PALETTE_FORMATS:
                entry = "<I" if fmt == 0x8888 else "<H"
                palettes.append([read_colour(fmt, c.take(entry)) for _ in range(colours)])
            else:
                palettes.append([0] * colours)
        pixel_format = c.take("<H")
        if pixel_format not in PIXEL_FORMATS:
            raise ContentError(f"{what}: pixel format {pixel_format:#06x} is not decoded")
        if pixel_format == 0x64F0:
            run_bits = index_bits(colours)
        for i in range(len(modules)):
            length = c.take("<I" if flags & FLAG_LONG_LENGTHS else "<h")
            if length < 0 or length > c.remaining():
                raise ContentError(f"{what}: module {i}'s data runs past the entry")
            module_bytes[i] = data[c.pos:c.pos + length]
            c.pos += length
        for i, m in enumerate(modules):
            n = m.width * m.height
            if m.kind == "image" and n and \
                    decode_pixels(pixel_format, module_bytes[i], n, [0], run_bits) is None:
                raise ContentError(f"{what}: module {i}'s data does not hold its pixels")
    if frames and flags & FLAG_MEASURE and modules:
        probe = Sprite(modules, wide_frames=wide_frames)
        bounds = [frame_bounds(probe, f, measured=True) for f in frames]
    return Loaded(flags, modules, frames, bounds, anims, palettes, pixel_format, run_bits,
                  module_bytes)


def check_read_back(sprite, data, what):
    """Reads data back as the game does and compares it with the sprite it was written from."""
    loaded = read(data, what)
    if len(loaded.modules) != len(sprite.modules) or len(loaded.frames) != len(sprite.frames):
        raise ContentError(f"{what}: modules or frames read back differ")
    for i, (a, b) in enumerate(zip(loaded.modules, sprite.modules)):
        if (a.kind, a.width, a.height, a.colour, tuple(a.params)) != \
                (b.kind, b.width, b.height, b.colour, tuple(b.params)):
            raise ContentError(f"{what}: module {i} read back differs")
    for i, (a, b) in enumerate(zip(loaded.frames, sprite.frames)):
        if a.modules != b.modules or [tuple(r) for r in a.rects] != [tuple(r) for r in b.rects]:
            raise ContentError(f"{what}: frame {i} read back differs")
        if tuple(loaded.bounds[i]) != frame_bounds(sprite, b, measured=sprite.measure):
            raise ContentError(f"{what}: frame {i}'s bounds read back differ")
    if [list(a) for a in loaded.anims] != [list(a) for a in sprite.anims]:
        raise ContentError(f"{what}: animations read back differ")
    fmt = sprite.palette_format
    for p, pal in enumerate(sprite.palettes):
        stored = [read_colour(fmt, store_colour(fmt, c, what)) for c in pal]
        if loaded.palettes[p] != stored:
            raise ContentError(f"{what}: palette {p} read back differs")
        for i, m in enumerate(sprite.modules):
            if m.kind != "image" or not m.width * m.height:
                continue
            expected = [stored[v] for v in m.pixels]
            if sprite.pixel_format == 0xA256:
                alpha = m.alpha or [sprite.palettes[0][v] >> 24 for v in m.pixels]
                expected = [c if c & 0xFFFFFF == KEY_RGB else (c & 0xFFFFFF) | a << 24
                            for c, a in zip(expected, alpha)]
            if loaded.module_pixels(i, p) != expected:
                raise ContentError(f"{what}: module {i}'s pixels read back differ in palette {p}")
    return loaded


# ---- sprite sources ----
#
# A sprite source (TOML) names pictures and palettes once and builds sprites from them:
#
#     [pictures]                    rows of index characters: '.' 0, '1'-'9', 'a'-'z' 10-35
#     arrow = ["..11..", ".1221.", ...]
#     [palettes]
#     warm = [0x00FF00FF, 0xFF402010, ...]
#     [[sprite]]
#     name = "main"
#     palette_format = 0x8888        (default 0x8888)
#     pixel_format = 0x1600          (default 0x5602)
#     palettes = ["warm", "cool"]
#     narrow = true                  8-bit sizes, offsets and rectangles, 16-bit data lengths
#     positions = true               image modules carry a source position (flag 0x20)
#     measure = true                 the game measures the frames (flag 0x1000)
#     images = false                 no Images are built for the sprite (flag 0x8 clear)
#     [[sprite.module]]              one of:
#     image = "arrow"                    a picture; alpha = "picture" gives per-pixel alpha
#                                        (index v: alpha 17 v) for pixel format 0xA256
#     fill = [w, h, index]               a picture of one index
#     rect = [w, h], filled_rect = [w, h], empty = [w, h]
#     arc = [w, h, start, angle], filled_arc = [w, h, start, angle]
#     triangle = [dx1, dy1, dx2, dy2], filled_triangle = [dx1, dy1, dx2, dy2]
#     colour = 0xAARRGGBB                the colour of a shape
#     [[sprite.frame]]
#     modules = [[module, x, y, flags], ...]
#     rects = [[x, y, w, h], ...]    rectangles the frame names (optional)
#     [[sprite.anim]]
#     frames = [[frame, time, x, y, flags], ...]

_INDEX_CHARS = ".123456789abcdefghijklmnopqrstuvwxyz"


def _picture(rows, what):
    if not isinstance(rows, list) or not rows or not all(isinstance(r, str) for r in rows):
        raise ContentError(f"{what}: a picture is a list of rows")
    width = len(rows[0])
    if any(len(r) != width for r in rows):
        raise ContentError(f"{what}: the rows of a picture differ in length")
    pixels = []
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch not in _INDEX_CHARS:
                raise ContentError(f"{what}: {ch!r} at ({x}, {y}) is not an index character")
            pixels.append(_INDEX_CHARS.index(ch))
    return width, len(rows), tuple(pixels)


def _ints(value, n, what):
    if not isinstance(value, list) or len(value) != n or \
            not all(isinstance(v, int) and not isinstance(v, bool) for v in value):
        raise ContentError(f"{what}: needs {n} whole numbers")
    return value


def _module(definition, pictures, what):
    kinds = [k for k in dict.fromkeys(("fill", *TYPE_BYTES)) if k in definition]
    if len(kinds) != 1:
        raise ContentError(f"{what}: give exactly one module kind")
    kind = kinds[0]
    colour = definition.get("colour", 0)
    if kind == "image":
        name = definition["image"]
        if name not in pictures:
            raise ContentError(f"{what}: no picture {name!r}")
        w, h, pixels = pictures[name]
        alpha = ()
        if "alpha" in definition:
            if definition["alpha"] not in pictures:
                raise ContentError(f"{what}: no picture {definition['alpha']!r}")
            aw, ah, values = pictures[definition["alpha"]]
            if (aw, ah) != (w, h) or max(values) > 15:
                raise ContentError(f"{what}: the alpha picture must match and use 0..f")
            alpha = tuple(17 * v for v in values)
        return Module("image", w, h, pixels=pixels, alpha=alpha)
    if kind == "fill":
        w, h, index = _ints(definition["fill"], 3, what)
        return Module("image", w, h, pixels=(index,) * (w * h))
    if kind in ("rect", "filled_rect", "empty"):
        w, h = _ints(definition[kind], 2, what)
        return Module(kind, w, h, colour=colour)
    if kind in ("arc", "filled_arc"):
        w, h, start, angle = _ints(definition[kind], 4, what)
        return Module(kind, w, h, colour=colour, params=(start, angle))
    return Module(kind, colour=colour, params=tuple(_ints(definition[kind], 4, what)))


def from_source(defn, what):
    """[(name, Sprite)] of a sprite source."""
    pictures = {name: _picture(rows, f"{what} picture {name}")
                for name, rows in defn.get("pictures", {}).items()}
    named_palettes = defn.get("palettes", {})
    sprites = []
    for i, definition in enumerate(defn.get("sprite", [])):
        sw = f"{what} sprite {i} ({definition.get('name', '?')})"
        palettes = []
        for name in definition.get("palettes", []):
            if name not in named_palettes:
                raise ContentError(f"{sw}: no palette {name!r}")
            palettes.append(list(named_palettes[name]))
        modules = [_module(m, pictures, f"{sw} module {k}") for k, m in enumerate(definition.get("module", []))]
        frames = [Frame([FrameModule(*_ints(fm, 4, f"{sw} frame {k}")) for fm in f.get("modules", [])],
                        [tuple(_ints(r, 4, f"{sw} frame {k} rectangle")) for r in f.get("rects", [])])
                  for k, f in enumerate(definition.get("frame", []))]
        anims = [[AFrame(*_ints(af, 5, f"{sw} animation {k}")) for af in a.get("frames", [])]
                 for k, a in enumerate(definition.get("anim", []))]
        narrow = definition.get("narrow", False)
        sprites.append((definition.get("name", str(i)), Sprite(
            modules, frames, anims, palettes,
            palette_format=definition.get("palette_format", 0x8888),
            pixel_format=definition.get("pixel_format", 0x5602),
            wide_sizes=not narrow, wide_frames=not narrow, wide_aframes=not narrow,
            long_lengths=not narrow, positions=definition.get("positions", False),
            measure=definition.get("measure", False), images=definition.get("images", True))))
    if not sprites:
        raise ContentError(f"{what}: no [[sprite]] tables")
    return sprites


def _signed(v):
    return v - (1 << 32) if v & 0x80000000 else v


def build_sprites(defn, what):
    """[(entry bytes, check)]: one entry per [[sprite]], then a typed array of the pixels the
    game decodes: for each sprite, for each palette, for each module an int[] of its ARGB
    colours (empty for a shape), as this module's reader decodes them."""
    entries, expected = [], []
    for name, spr in from_source(defn, what):
        sw = f"{what} sprite {name}"
        data = encode(spr, sw)
        loaded = check_read_back(spr, data, sw)
        expected.append([[typed_array.Array(typed_array.KIND_INT, tuple(
            _signed(c) for c in (loaded.module_pixels(m, p) if mod.kind == "image" and
                                 mod.width * mod.height else [])))
            for m, mod in enumerate(spr.modules)] for p in range(len(spr.palettes))])

        def check(read, spr=spr, sw=sw):
            check_read_back(spr, read, sw)
        entries.append((data, check))
    entries.append((typed_array.encode(expected, f"{what} expected pixels"), None))
    return entries

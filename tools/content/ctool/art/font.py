"""Writer of the game's fonts: sprites whose frames are glyphs drawn from the DejaVu fonts, and
the character map that all of them share.

A font source (TOML):

    extra_chars = "..."             characters beyond printable ASCII (optional)
    buckets = 64                    buckets of the character map
    [[font]]
    name = "titles"                 what the font is for (messages only)
    file = "DejaVuSans-Bold.ttf"
    size = 28                       pixel size
    outline = 2                     outline width in pixels (at least 1)
    line_spacing = 2                pixels between two lines
    [[font.palette]]                one per palette: fill and outline colours
    fill = "#ffffff"
    outline = "#202048"

Every font has the same frames: frame 0 the metrics frame (three empty modules whose y offsets
give the baseline -y0, the line height y1 - y0 and the line spacing y2 - y1), frame 1 the box
drawn for a character the map lacks, then one frame per character in the shared order. A glyph
frame's first frame module is an empty module placed at (advance, 0); its glyph image follows,
placed from the baseline. Glyphs are anti-aliased through the palettes: every palette has the
same 16 entries (0 transparent, 1-4 the outline colour at rising alpha, 5 the outline, 6-15 the
outline mixed toward the fill), so one set of indices serves every palette.

The character map (a short[] typed array): [0] the bucket count B, then B pairs {character,
frame} (the first entry of each bucket, bucket = character mod B), then records {bucket, n,
n pairs} holding the rest of each bucket.
"""

from PIL import Image, ImageDraw, ImageFont

from . import images
from ..errors import ContentError
from ..formats import readers, sprite, typed_array

ASCII = "".join(chr(c) for c in range(32, 127))
FIRST_GLYPH_FRAME = 2
FALLBACK_FRAME = 1
MAX_CHAR = 0x7FFF            # map entries are signed 16-bit values
COLOURS = 16
EDGE_LEVELS = 4              # indices 1..4: the outline colour at alpha 51..204
OUTLINE_INDEX = 5
MIX_LEVELS = 10              # indices 6..15: outline mixed toward the fill
# Fonts are loaded with palettes 0 and 1; one more is added at run time by blending.
MAX_FONT_PALETTES = sprite.MAX_PALETTES - 1


def charset(defn, what):
    extra = defn.get("extra_chars", "")
    if not isinstance(extra, str):
        raise ContentError(f"{what}: extra_chars must be a string")
    chars = ASCII + "".join(c for c in dict.fromkeys(extra) if c not in ASCII)
    for c in chars:
        if not 32 <= ord(c) <= MAX_CHAR:
            raise ContentError(f"{what}: character U+{ord(c):04X} cannot be in the map")
    return chars


def glyph_frames(chars):
    """The frame of each character: the same in every font."""
    return {c: FIRST_GLYPH_FRAME + i for i, c in enumerate(chars)}


def build_charmap(chars, buckets, what):
    """The short[] character map."""
    if not isinstance(buckets, int) or not 1 <= buckets <= 1000:
        raise ContentError(f"{what}: buckets must be 1..1000")
    frames = glyph_frames(chars)
    members = [[] for _ in range(buckets)]
    for c in chars:
        members[ord(c) % buckets].append((ord(c), frames[c]))
    head, records = [buckets], []
    for b, pairs in enumerate(members):
        if not pairs:
            # A bucket needs a first pair: a code of the bucket that is not a character of the
            # font, mapped to the frame that unmapped characters get anyway.
            dummy = next((d for d in range(b, MAX_CHAR + 1, buckets) if chr(d) not in chars), None)
            if dummy is None:
                raise ContentError(f"{what}: bucket {b} has no character and no dummy code")
            pairs = [(dummy, FALLBACK_FRAME)]
        head += list(pairs[0])
        if len(pairs) > 1:
            records += [b, len(pairs) - 1] + [v for pair in pairs[1:] for v in pair]
    return head + records


def read_charmap(values, what):
    """The game's reading of a character map: {character: frame} of every pair it can find."""
    if not values or values[0] < 1 or 1 + 2 * values[0] > len(values):
        raise ContentError(f"{what}: the map has no buckets")
    buckets = values[0]
    table = [[(values[1 + 2 * b], values[2 + 2 * b])] for b in range(buckets)]
    i = 1 + 2 * buckets
    while i < len(values):
        if i + 1 >= len(values):
            raise ContentError(f"{what}: a record is cut off at {i}")
        b, n = values[i], values[i + 1]
        if not 0 <= b < buckets or n < 0 or i + 2 + 2 * n > len(values):
            raise ContentError(f"{what}: the record at {i} is damaged")
        table[b] = table[b][:1] + [(values[i + 2 + 2 * k], values[i + 3 + 2 * k]) for k in range(n)]
        i += 2 + 2 * n

    def lookup(c):
        for char, frame in table[c % buckets]:
            if char == c:
                return frame
        return FALLBACK_FRAME
    return lookup


def _palette(definition, what):
    fill = images.colour(definition.get("fill"), f"{what} fill")
    line = images.colour(definition.get("outline"), f"{what} outline")

    def argb(rgb, alpha=255):
        return alpha << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2]
    colours = [sprite.TRANSPARENT]
    colours += [argb(line, 51 * k) for k in range(1, EDGE_LEVELS + 1)]
    colours.append(argb(line))
    for k in range(1, MIX_LEVELS + 1):
        t = k / MIX_LEVELS
        colours.append(argb(tuple(round(a + (b - a) * t) for a, b in zip(line, fill))))
    for c in colours:
        if c >> 24 and c & 0xFFFFFF == sprite.KEY_RGB:
            raise ContentError(f"{what}: magenta is the transparent colour")
    return colours


def _index(outer, inner):
    """Palette index of a pixel covered outer/255 by the outlined glyph and inner/255 by its fill."""
    if outer < 26:
        return 0
    if outer < 230:
        return max(1, min(EDGE_LEVELS, int(outer / 51 + 0.5)))
    return OUTLINE_INDEX + int(inner / 255 * MIX_LEVELS + 0.5)


def _glyph_module(outer, inner):
    """(module, x offset, y offset) of a rendered glyph cropped to its pixels, or None."""
    box = outer.getbbox()
    if box is None:
        return None
    outer, inner = outer.crop(box), inner.crop(box)
    pixels = tuple(_index(a, b) for a, b in zip(outer.getdata(), inner.getdata()))
    return sprite.Module("image", outer.width, outer.height, pixels=pixels), box[0], box[1]


def build_font(defn, chars, what):
    """The sprite.Sprite of one font definition."""
    size = defn.get("size")
    outline = defn.get("outline")
    spacing = defn.get("line_spacing", 0)
    if not isinstance(size, int) or not 6 <= size <= 120:
        raise ContentError(f"{what}: size must be 6..120 pixels")
    if not isinstance(outline, int) or not 1 <= outline <= 8:
        raise ContentError(f"{what}: outline must be 1..8 pixels")
    if not isinstance(spacing, int) or not 0 <= spacing <= 64:
        raise ContentError(f"{what}: line_spacing must be 0..64 pixels")
    specs = defn.get("palette")
    if not isinstance(specs, list) or not 1 <= len(specs) <= MAX_FONT_PALETTES:
        raise ContentError(f"{what}: 1..{MAX_FONT_PALETTES} [[font.palette]] tables")
    palettes = [_palette(p, f"{what} palette {i}") for i, p in enumerate(specs)]
    face = ImageFont.truetype(images.find_font(defn.get("file", ""), what), size)
    ascent, descent = face.getmetrics()
    baseline = ascent + outline
    line_height = ascent + descent + 2 * outline

    modules = [sprite.Module("empty")]
    frames = [sprite.Frame([sprite.FrameModule(0, 0, -baseline),
                            sprite.FrameModule(0, 0, line_height - baseline),
                            sprite.FrameModule(0, 0, line_height + spacing - baseline)])]

    def add_glyph(advance, rendered):
        fms = [sprite.FrameModule(0, advance, 0)]
        if rendered:
            module, x, y = rendered
            if len(modules) > 255:
                raise ContentError(f"{what}: more glyph images than frame modules can name")
            modules.append(module)
            fms.append(sprite.FrameModule(len(modules) - 1, x, y))
        frames.append(sprite.Frame(fms))

    # Frame 1: a box, drawn for characters the map does not hold.
    box_w, box_h = max(4, size * 5 // 9), max(6, ascent * 7 // 10)
    pad = outline
    outer = Image.new("L", (box_w + 2 * pad, box_h + 2 * pad), 0)
    inner = Image.new("L", outer.size, 0)
    stroke = max(1, size // 12)
    ImageDraw.Draw(outer).rectangle([0, 0, outer.width - 1, outer.height - 1], outline=255,
                                    width=stroke + 2 * pad)
    ImageDraw.Draw(inner).rectangle([pad, pad, pad + box_w - 1, pad + box_h - 1], outline=255,
                                    width=stroke)
    module, x, y = _glyph_module(outer, inner)
    add_glyph(box_w + 2 * pad + outline, (module, x - outline, y - box_h - 2 * pad))

    for c in chars:
        advance = round(face.getlength(c)) + outline
        x0, y0, x1, y1 = face.getbbox(c, anchor="ls", stroke_width=outline)
        rendered = None
        if x1 > x0 and y1 > y0:
            outer = Image.new("L", (x1 - x0, y1 - y0), 0)
            inner = Image.new("L", outer.size, 0)
            ImageDraw.Draw(outer).text((-x0, -y0), c, font=face, anchor="ls", fill=255,
                                       stroke_width=outline, stroke_fill=255)
            ImageDraw.Draw(inner).text((-x0, -y0), c, font=face, anchor="ls", fill=255)
            glyph = _glyph_module(outer, inner)
            if glyph:
                module, gx, gy = glyph
                rendered = (module, x0 + gx, y0 + gy)
        if c != " " and rendered is None:
            raise ContentError(f"{what}: the font draws nothing for {c!r}")
        add_glyph(advance, rendered)
    return sprite.Sprite(modules, frames, palettes=palettes, palette_format=0x8888,
                         pixel_format=0x64F0, max_palettes=MAX_FONT_PALETTES)


def build_fonts(defn, what):
    """[(entry bytes, check)]: the character map, then one sprite per [[font]]."""
    chars = charset(defn, what)
    fonts = defn.get("font")
    if not isinstance(fonts, list) or not fonts:
        raise ContentError(f"{what}: no [[font]] tables")
    values = build_charmap(chars, defn.get("buckets", 64), what)
    frames = glyph_frames(chars)

    def check_map(data):
        node, end = readers.read_typed_array(data, 0, what)
        if end != len(data) or not isinstance(node, typed_array.Array) or \
                node.kind != typed_array.KIND_SHORT:
            raise ContentError(f"{what}: the character map does not read back as a short[]")
        lookup = read_charmap(list(node.values), what)
        for c in chars:
            if lookup(ord(c)) != frames[c]:
                raise ContentError(f"{what}: {c!r} does not find its glyph in the map read back")
    entries = [(typed_array.encode(typed_array.Array(typed_array.KIND_SHORT, tuple(values)),
                                   f"{what} character map"), check_map)]
    for i, font_defn in enumerate(fonts):
        fw = f"{what} font {i} ({font_defn.get('name', '?')})"
        font = build_font(font_defn, chars, fw)
        data = sprite.encode(font, fw)

        def check(read, font=font, fw=fw):
            loaded = sprite.check_read_back(font, read, fw)
            if len(loaded.frames) != FIRST_GLYPH_FRAME + len(chars):
                raise ContentError(f"{fw}: frames read back differ from the shared numbering")
        entries.append((data, check))
    return entries

"""Sprites assembled from drawn RGBA pictures: the pictures become image modules that share
one palette, frames place them, animations list frames in time.

The pictures of one sprite are reduced together to at most 255 colours (median cut over every
visible pixel; index 0 is the transparent colour key) and stored in pixel format 0xA256, whose
alpha stream keeps each pixel's own alpha, so soft edges and glass survive the palette.
Pictures marked `tint` are quantized on their own as grey levels into a block at the end of the
palette; extra palettes then colour that block (a multiply by a tint colour), so one picture can
be shown in several colours through the sprite's palette. Identical pictures share a module,
and every picture is cropped to its visible pixels first.
"""

from PIL import Image

from ..errors import ContentError
from ..formats import sprite

MIN_ALPHA = 8            # pixels fainter than this are left out (the game keeps 16 alpha levels)
TINT_COLOURS = 48        # palette entries of the grey block that tinted palettes colour


class DrawnSprite:
    def __init__(self, name):
        self.name = name
        self.pictures = []        # (RGBA image, tint)
        self._index = {}
        self.frames = []          # [[(module, x, y, flags)], rects]
        self.anims = []
        self.tints = []           # one tint colour per extra palette (None = the plain palette)

    def module(self, img, tint=False):
        """The module of a final-size RGBA picture (cropped to its visible pixels) and the
        offset of the crop: (module, dx, dy); None when nothing in it is visible."""
        alpha = img.getchannel("A").point(lambda v: 255 if v >= MIN_ALPHA else 0)
        box = alpha.getbbox()
        if box is None:
            return None
        piece = img.crop(box)
        key = (piece.size, piece.tobytes(), tint)
        if key not in self._index:
            self._index[key] = len(self.pictures)
            self.pictures.append((piece, tint))
        return self._index[key], box[0], box[1]

    def frame(self, pieces, rects=()):
        """Adds a frame; pieces are (picture, x, y[, flags, tint]) with (x, y) where the
        picture's corner goes relative to the frame's origin. Answers the frame's number."""
        modules = []
        for piece in pieces:
            img, x, y = piece[:3]
            flags = piece[3] if len(piece) > 3 else 0
            tint = piece[4] if len(piece) > 4 else False
            found = self.module(img, tint)
            if found is not None:
                m, dx, dy = found
                modules.append((m, x + dx, y + dy, flags))
        self.frames.append((modules, [tuple(r) for r in rects]))
        return len(self.frames) - 1

    def anim(self, aframes):
        """Adds an animation of (frame, time, x, y[, flags]) steps; answers its number."""
        self.anims.append([tuple(a) + (0,) * (5 - len(a)) for a in aframes])
        return len(self.anims) - 1

    def set_anim(self, number, aframes):
        """Puts an animation at a given number, filling any gap below it with None."""
        while len(self.anims) <= number:
            self.anims.append(None)
        self.anims[number] = [tuple(a) + (0,) * (5 - len(a)) for a in aframes]

    def to_sprite(self):
        """The sprite.Sprite: modules, frames, animations and palettes (format 0x8888)."""
        if not self.pictures:
            raise ContentError(f"sprite {self.name}: nothing drawn")
        if any(a is None for a in self.anims):
            missing = [i for i, a in enumerate(self.anims) if a is None]
            raise ContentError(f"sprite {self.name}: animations {missing} were never drawn")
        plain = [p for p, t in self.pictures if not t]
        tinted = [p for p, t in self.pictures if t]
        tint_block = TINT_COLOURS if tinted else 0
        colours_plain, map_plain = _quantize(plain, 255 - tint_block, grey=False)
        colours_tint, map_tint = _quantize(tinted, tint_block, grey=True) if tinted else ([], None)
        base = [sprite.TRANSPARENT] + colours_plain
        base += [base[-1]] * (256 - tint_block - len(base))
        tint_start = len(base)
        palettes = []
        for tint in (self.tints or [None]):
            block = [_tinted(c, tint) for c in colours_tint]
            block += [block[-1] if block else 0xFF000000] * (tint_block - len(block))
            palettes.append(base + block)
        modules = []
        for img, tint in self.pictures:
            indices = (map_tint if tint else map_plain)(img)
            offset = tint_start if tint else 1
            alpha = list(img.getchannel("A").getdata())
            pixels = tuple(0 if a < MIN_ALPHA else i + offset for i, a in zip(indices, alpha))
            alpha = tuple(0 if a < MIN_ALPHA else a for a in alpha)
            w, h = img.size
            if w * h > sprite.MAX_MODULE_PIXELS:
                raise ContentError(f"sprite {self.name}: a {w}x{h} picture is larger than the "
                                   "game's pixel buffers")
            modules.append(sprite.Module("image", w, h, pixels=pixels, alpha=alpha))
        frames = [sprite.Frame([sprite.FrameModule(*m) for m in mods], list(rects))
                  for mods, rects in self.frames]
        anims = [[sprite.AFrame(*a) for a in anim] for anim in self.anims]
        return sprite.Sprite(modules, frames, anims, palettes, palette_format=0x8888,
                             pixel_format=0xA256)


def _visible_rgb(pictures, grey):
    data = []
    for img in pictures:
        rgb = img.convert("L" if grey else "RGB").getdata()
        for c, a in zip(rgb, img.getchannel("A").getdata()):
            if a >= MIN_ALPHA:
                data.append(c)
    return data


def _quantize(pictures, count, grey):
    """([ARGB colours], mapping picture -> palette indices from 0) for the pictures."""
    data = _visible_rgb(pictures, grey)
    if not data:
        return [0xFF000000], lambda img: [0] * (img.size[0] * img.size[1])
    mode = "L" if grey else "RGB"
    sample = Image.new(mode, (len(data), 1))
    sample.putdata(data)
    if grey:
        sample = sample.convert("RGB")
    reduced = sample.quantize(colors=count, method=Image.Quantize.MEDIANCUT)
    raw = reduced.getpalette()[:3 * count]
    colours = []
    for k in range(len(raw) // 3):
        r, g, b = raw[3 * k:3 * k + 3]
        if (r, g, b) == (255, 0, 255):
            g = 1                      # never the colour key
        colours.append(0xFF000000 | r << 16 | g << 8 | b)
    # The padding repeats the last colour, so the nearest match never lands beyond the list.
    raw = raw + raw[-3:] * ((768 - len(raw)) // 3)
    palette_img = Image.new("P", (1, 1))
    palette_img.putpalette(raw)

    def mapping(img):
        src = img.convert("L").convert("RGB") if grey else img.convert("RGB")
        q = src.quantize(palette=palette_img, dither=Image.Dither.NONE)
        return [min(i, len(colours) - 1) for i in q.getdata()]
    return colours, mapping


def _tinted(argb, tint):
    """A grey level coloured by tint: the grey multiplies the tint, and light greys go on
    towards white so highlights stay bright."""
    v = argb & 0xFF
    if tint is None:
        return argb
    r, g, b = tint
    t = v / 255.0
    if t <= 0.7:
        k = t / 0.7
        out = [int(c * k) for c in (r, g, b)]
    else:
        k = (t - 0.7) / 0.3
        out = [int(c + (255 - c) * k) for c in (r, g, b)]
    if out == [255, 0, 255]:
        out[1] = 1
    return 0xFF000000 | out[0] << 16 | out[1] << 8 | out[2]

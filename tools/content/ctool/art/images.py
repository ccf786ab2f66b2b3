"""Painter of the game's pictures from their definitions, with Pillow and the DejaVu fonts.

A picture definition (TOML) gives its width and height and a list of [[layer]] tables, painted
in order, each with a kind:
    sky     vertical gradient: stops = [[y, "#rrggbb"], ...]
    glow    soft round light: x, y, radius, colour, strength (0..1)
    hill    filled wave from y = base +- amplitude down to the bottom: period, phase, colour
    band    translucent rectangle: y0, y1, colour, alpha (0..1)
    bubble  shaded bubble: x, y, r, colour
    text    text centred on (x, y): text, font (a DejaVu file name), size, fill,
            outline, outline_width, shadow (offset in pixels, 0 for none)
Coordinates are output pixels. Everything is painted at twice the size and reduced by
averaging, which smooths edges without colours beyond those painted.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

from ..errors import ContentError

SUPERSAMPLE = 2
FONT_DIRS = ("/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
             "/usr/local/share/fonts/dejavu")


def find_font(file_name, what):
    """Path of a DejaVu font file (Debian's fonts-dejavu-core)."""
    if os.sep in file_name or not file_name.startswith("DejaVu"):
        raise ContentError(f"{what}: font '{file_name}' is not a DejaVu font file name")
    for folder in FONT_DIRS:
        path = os.path.join(folder, file_name)
        if os.path.isfile(path):
            return path
    raise ContentError(f"{what}: font {file_name} not found in {', '.join(FONT_DIRS)} "
                       "(install the package fonts-dejavu-core)")


def colour(value, what):
    """An (r, g, b) tuple from "#rrggbb"."""
    if not isinstance(value, str) or len(value) != 7 or value[0] != "#":
        raise ContentError(f"{what}: colour {value!r} is not #rrggbb")
    try:
        return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    except ValueError:
        raise ContentError(f"{what}: colour {value!r} is not #rrggbb") from None


def _num(layer, key, what, default=None):
    value = layer.get(key, default)
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise ContentError(f"{what}: '{key}' must be a number")
    return value


def _mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def _paint_sky(img, layer, what):
    stops = layer.get("stops")
    if not isinstance(stops, list) or len(stops) < 2:
        raise ContentError(f"{what}: a sky needs at least two stops")
    points = []
    for s in stops:
        if not isinstance(s, list) or len(s) != 2:
            raise ContentError(f"{what}: a stop is [y, colour]")
        points.append((s[0] * SUPERSAMPLE, colour(s[1], what)))
    if any(b[0] <= a[0] for a, b in zip(points, points[1:])):
        raise ContentError(f"{what}: stops must go down the picture")
    draw = ImageDraw.Draw(img)
    for y in range(img.height):
        if y <= points[0][0]:
            c = points[0][1]
        elif y >= points[-1][0]:
            c = points[-1][1]
        else:
            for (y0, c0), (y1, c1) in zip(points, points[1:]):
                if y0 <= y <= y1:
                    c = _mix(c0, c1, (y - y0) / (y1 - y0))
                    break
        draw.line([(0, y), (img.width, y)], fill=c + (255,))


def _paint_glow(img, layer, what):
    x = _num(layer, "x", what) * SUPERSAMPLE
    y = _num(layer, "y", what) * SUPERSAMPLE
    radius = _num(layer, "radius", what) * SUPERSAMPLE
    strength = _num(layer, "strength", what, 0.5)
    c = colour(layer.get("colour"), what)
    over = Image.new("RGBA", img.size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(over)
    rings = 24
    for i in range(rings, 0, -1):
        r = radius * i / rings
        alpha = int(255 * strength * (1.0 - i / rings) ** 1.5 / 4) + 1
        draw.ellipse([x - r, y - r, x + r, y + r], fill=c + (alpha,))
    img.alpha_composite(over)


def _paint_hill(img, layer, what):
    base = _num(layer, "base", what) * SUPERSAMPLE
    amplitude = _num(layer, "amplitude", what, 0) * SUPERSAMPLE
    period = _num(layer, "period", what, 480) * SUPERSAMPLE
    phase = _num(layer, "phase", what, 0.0)
    if period <= 0:
        raise ContentError(f"{what}: period must be positive")
    c = colour(layer.get("colour"), what)
    points = [(0, img.height)]
    for x in range(0, img.width + 1, 4):
        points.append((x, base + amplitude * math.sin(2 * math.pi * (x / period + phase))))
    points.append((img.width, img.height))
    ImageDraw.Draw(img).polygon(points, fill=c + (255,))


def _paint_band(img, layer, what):
    y0 = _num(layer, "y0", what) * SUPERSAMPLE
    y1 = _num(layer, "y1", what) * SUPERSAMPLE
    alpha = _num(layer, "alpha", what, 0.5)
    c = colour(layer.get("colour"), what)
    over = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(over).rectangle([0, y0, img.width, y1], fill=c + (int(255 * alpha),))
    img.alpha_composite(over)


def _paint_bubble(img, layer, what):
    x = _num(layer, "x", what) * SUPERSAMPLE
    y = _num(layer, "y", what) * SUPERSAMPLE
    r = _num(layer, "r", what) * SUPERSAMPLE
    if r <= 0:
        raise ContentError(f"{what}: radius must be positive")
    base = colour(layer.get("colour"), what)
    dark = _mix(base, (0, 0, 0), 0.45)
    light = _mix(base, (255, 255, 255), 0.35)
    over = Image.new("RGBA", img.size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(over)
    draw.ellipse([x - r, y - r, x + r, y + r], fill=dark + (255,))
    # Shading: smaller and lighter discs towards the upper left.
    steps = 10
    for i in range(1, steps + 1):
        t = i / steps
        rr = r * (1.0 - 0.55 * t)
        cx = x - r * 0.22 * t
        cy = y - r * 0.22 * t
        c = _mix(base, light, t * t) if t > 0.15 else base
        draw.ellipse([cx - rr, cy - rr, cx + rr, cy + rr], fill=c + (255,))
    hx, hy = x - r * 0.38, y - r * 0.42
    draw.ellipse([hx - r * 0.22, hy - r * 0.14, hx + r * 0.22, hy + r * 0.14], fill=(255, 255, 255, 220))
    img.alpha_composite(over)


def _paint_text(img, layer, what):
    text = layer.get("text")
    if not isinstance(text, str) or not text:
        raise ContentError(f"{what}: text is missing")
    font = ImageFont.truetype(find_font(layer.get("font", "DejaVuSans-Bold.ttf"), what),
                              int(_num(layer, "size", what) * SUPERSAMPLE))
    x = _num(layer, "x", what, img.width / SUPERSAMPLE / 2) * SUPERSAMPLE
    y = _num(layer, "y", what) * SUPERSAMPLE
    fill = colour(layer.get("fill", "#ffffff"), what)
    outline = colour(layer.get("outline", "#000000"), what)
    width = int(_num(layer, "outline_width", what, 0) * SUPERSAMPLE)
    shadow = _num(layer, "shadow", what, 0) * SUPERSAMPLE
    draw = ImageDraw.Draw(img)
    if shadow:
        over = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(over).text((x + shadow, y + shadow), text, font=font, anchor="mm",
                                  fill=(0, 0, 0, 110), stroke_width=width, stroke_fill=(0, 0, 0, 110))
        img.alpha_composite(over)
    draw.text((x, y), text, font=font, anchor="mm", fill=fill + (255,),
              stroke_width=width, stroke_fill=outline + (255,))


_PAINTERS = {"sky": _paint_sky, "glow": _paint_glow, "hill": _paint_hill, "band": _paint_band,
             "bubble": _paint_bubble, "text": _paint_text}


def paint_picture(defn, what):
    """The RGB Pillow image of a picture definition."""
    width = defn.get("width")
    height = defn.get("height")
    if not isinstance(width, int) or not isinstance(height, int) or width <= 0 or height <= 0:
        raise ContentError(f"{what}: width and height must be positive whole numbers")
    layers = defn.get("layer")
    if not isinstance(layers, list) or not layers:
        raise ContentError(f"{what}: a picture needs at least one [[layer]]")
    img = Image.new("RGBA", (width * SUPERSAMPLE, height * SUPERSAMPLE), (0, 0, 0, 255))
    for i, layer in enumerate(layers):
        kind = layer.get("kind")
        if kind not in _PAINTERS:
            raise ContentError(f"{what} layer {i}: kind {kind!r} is not one of {', '.join(_PAINTERS)}")
        _PAINTERS[kind](img, layer, f"{what} layer {i} ({kind})")
    return img.convert("RGB").reduce(SUPERSAMPLE)

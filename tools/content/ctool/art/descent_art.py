"""The drawn sprite of the descending field (sprite slot 55, level sprites pack entry 2): the
edges that mark the launcher's line as it climbs, the sparks that run along it and the flares
that rise from it. The game places every actor of the sprite at the middle of the line
(x = half the screen width, y = the line), so each picture is placed relative to that point:

    0      the band under the line: a soft glow fading downwards (looped, pulsing)
    3      the line itself: a bright rim with a light running along it (looped)
    1, 2   not read by the game: the still band and the still rim
    4..36  a spark at one of 33 places along the line, rising and fading (played once)
    37, 38 a flare rising from the line, warm and cool (played once)

Settings (content/sprites/descent_edge.toml): the line's width, colours of the rim, the glow,
the sparks and the two flares, and the timings in the game's 40 ms units.
"""

import math

from . import images, paint, recipe
from ..errors import ContentError
from .drawn import DrawnSprite

FIRST_SPARK, FIRST_FLARE, ANIMS = 4, 37, 39
SPARK_FRAMES, FLARE_FRAMES, BAND_FRAMES, RIM_FRAMES = 6, 10, 4, 8


def build_descent_edge(defn, what):
    # The source helpers of the board's recipes (board_art lists this recipe among them).
    width = recipe.value(defn, "width", what, int)
    if not 100 <= width <= 480:
        raise ContentError(f"{what}: width {width} outside 100..480")
    rim = images.colour(defn.get("rim", "#c8fbff"), what)
    glow = images.colour(defn.get("glow", "#2aa8d0"), what)
    spark_c = images.colour(defn.get("spark", "#fff2a8"), what)
    flares = [images.colour(c, what) for c in defn.get("flares", ["#ffa040", "#8fe8ff"])]
    if len(flares) != 2:
        raise ContentError(f"{what}: give two flare colours")
    t_band, t_rim = recipe.timing(defn, "band", what), recipe.timing(defn, "rim", what)
    t_spark, t_flare = recipe.timing(defn, "spark", what), recipe.timing(defn, "flare", what)
    s = DrawnSprite("descent_edge")
    half = width // 2

    def band(k):
        h = 28
        img = paint.canvas(width, h)
        pulse = 0.75 + 0.25 * math.cos(2 * math.pi * k / BAND_FRAMES)
        for y in range(h * paint.SS):
            t = y / (h * paint.SS)
            a = int(200 * pulse * (1 - t) ** 2)
            img.paste(glow + (a,), (0, y, width * paint.SS, y + 1))
        return (paint.reduce(img), -half, 0)

    def rim_line(k):
        h = 10
        img = paint.canvas(width, h)
        img = paint.line(img, [(2, h / 2), (width - 2, h / 2)], paint.mix(glow, rim, 0.5) + (255,), 4.0)
        img = paint.line(img, [(2, h / 2), (width - 2, h / 2)], rim + (255,), 1.6)
        if k >= 0:
            x = 12 + (width - 24) * k / (RIM_FRAMES - 1)
            img = paint.glow(img, x, h / 2, 18, (255, 255, 255), 2.2)
            img = paint.disc(img, x, h / 2, 2.2, (255, 255, 255, 255))
        return (paint.reduce(img), -half, -h // 2)

    def spark(i):
        t = (i + 0.5) / SPARK_FRAMES
        box = 24
        img = paint.canvas(box, box)
        fade = (1 - t) ** 0.8
        img = paint.glow(img, box / 2, box / 2, 9, spark_c, 1.6 * fade)
        img = paint.spark(img, box / 2, box / 2, 6.5 * (1 - 0.5 * t), spark_c, 4, 25 * i, alpha=fade)
        return paint.reduce(img)

    def flare(i, colour):
        t = (i + 0.5) / FLARE_FRAMES
        box = 64
        img = paint.canvas(box, box)
        fade = math.sin(math.pi * t)
        r = 10 + 16 * t
        img = paint.glow(img, box / 2, box / 2, r * 1.6, colour, 2.4 * fade)
        img = paint.disc(img, box / 2, box / 2, r * 0.35, paint.lighter(colour, 0.6) + (int(230 * fade),))
        return paint.reduce(img)

    s.set_anim(0, [(s.frame([band(k)]), t_band) for k in range(BAND_FRAMES)])
    s.set_anim(1, [(s.frame([band(0)]), t_band)])
    s.set_anim(2, [(s.frame([rim_line(-1)]), t_rim)])
    s.set_anim(3, [(s.frame([rim_line(k)]), t_rim) for k in range(RIM_FRAMES)])
    sparks = [spark(i) for i in range(SPARK_FRAMES)]
    for n in range(FIRST_FLARE - FIRST_SPARK):
        x = -half + 12 + (width - 24) * n / (FIRST_FLARE - FIRST_SPARK - 1)
        drift = (n % 5 - 2) * 1.5
        steps = []
        for i, pic in enumerate(sparks):
            px, py = x + drift * i - 12, -4 - 5 * i - 12
            steps.append((s.frame([(pic, int(px), int(py))]), t_spark))
        s.set_anim(FIRST_SPARK + n, steps)
    for f, colour in enumerate(flares):
        pics = [flare(i, colour) for i in range(FLARE_FRAMES)]
        s.set_anim(FIRST_FLARE + f, [(s.frame([(p, -32 + (12 if f else -12), -32 - 9 * i)]), t_flare)
                                     for i, p in enumerate(pics)])
    return s

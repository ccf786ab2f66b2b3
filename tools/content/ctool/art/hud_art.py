"""The sprites of the HUD of play and the results panel's background, each built by a part:

    hud = "sprites/x.toml"
    part = "frame"           sprite 56: the field frame of board_art.py with the HUD's pieces
    part = "dead_line"       sprite 57: the warning line above the launcher
    part = "results_banner"  sprite 33: the intro banner of artwork.py with the results panel

Sprite 56 (source: the field frame's, with a [hud] table). Frames 0 and 1 and animation 0 are
the field frame's (frame 1's rectangles 1..4 place the HUD's texts). Added: frame 2 the inset
that marks rectangle 4 on levels with a counter, a bar or markers; frame 3 the target icon
(level type 4); frame 4 the progress bar of level type 2, painted at rectangle 4's corner and
clipped by the game to the per-cent width; frame 5 the rows icon (types 5 to 7); frame 6 the
boss icon; frames 7 and 8 a boss marker (a heart; 8 its bright look). Animations: 1 the target
icon, 2 the rows icon, 3 the boss icon, 4 the inset, 5 a marker, 6 a marker flashing (the scene
actors switch the markers between 5 and 6). The icons and the inset are placed in screen
pixels (their actors stand at 0, 0); a marker is centred on its actor.

Sprite 57 (a [dead_line] table). Frame 0 and animation 0: a dashed line across the screen,
centred on its actor's y. It is drawn in grey and coloured by the palettes: palette 0 the
line's quiet colour, palette 1 its warning colour (the HUD blinks between them).

Sprite 33 (a [results_banner] table). The banner of artwork.py keeps its frame 0 and its
animations 1 (drop in) and 2 (lift out) with both palettes; animation 0 becomes frame 1, the
results panel's background: a full screen of flat colour with a framed panel behind the lines
and thin rules between the groups of lines, made of filled shapes (the same in both palettes).
"""

from PIL import Image, ImageDraw

from . import artwork, board_art, images, paint
from ..errors import ContentError
from ..formats import sprite
from .drawn import DrawnSprite

SS = paint.SS


def _rgb(value, what):
    return images.colour(value, what)


def _table(defn, key, what):
    table = defn.get(key)
    if not isinstance(table, dict):
        raise ContentError(f"{what}: the [{key}] table is missing")
    return table


def _argb(rgb):
    return 0xFF000000 | rgb[0] << 16 | rgb[1] << 8 | rgb[2]


# ---- sprite 56: the field frame with the HUD's pieces ----

def _rounded(w, h, radius, fill=None, outline=None, width=1.0):
    img = paint.canvas(w, h)
    d = ImageDraw.Draw(img)
    inset = width * SS / 2 if outline else 0
    d.rounded_rectangle([inset, inset, w * SS - 1 - inset, h * SS - 1 - inset], radius=radius * SS,
                        fill=fill + (255,) if fill else None,
                        outline=outline + (255,) if outline else None,
                        width=max(1, int(round(width * SS))) if outline else 0)
    return img


def _bar(w, h, low, high):
    """The progress bar's fill: a rounded gradient with a shine along its top."""
    grad = paint.vertical_gradient(w * SS, h * SS, [(0.0, paint.lighter(high, 0.35)), (0.5, high),
                                                  (1.0, low)])
    mask = Image.new("L", grad.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * SS - 1, h * SS - 1], radius=(h // 2) * SS,
                                           fill=255)
    grad.putalpha(mask)
    shine = Image.new("RGBA", grad.size, (0, 0, 0, 0))
    ImageDraw.Draw(shine).rounded_rectangle([3 * SS, 2 * SS, w * SS - 3 * SS, (h // 2) * SS],
                                            radius=(h // 4) * SS, fill=(255, 255, 255, 70))
    return Image.alpha_composite(grad, shine)


def _target_icon(size, colour):
    img = paint.canvas(size, size)
    c = size / 2
    for k, r in enumerate((c - 1, c * 0.66, c * 0.33)):
        img = paint.disc(img, c, c, r, (colour if k % 2 == 0 else (245, 245, 245)) + (255,))
    return paint.reduce(img)


def _rows_icon(size, colour):
    img = paint.canvas(size, size)
    r = size / 7
    for row, n in enumerate((3, 2)):
        for k in range(n):
            cx = size / 2 + (k - (n - 1) / 2) * 2.1 * r
            cy = size * 0.35 + row * 1.9 * r
            img = paint.sphere(img, cx, cy, r, colour, rim=0.5)
    return paint.reduce(img)


def _crown_icon(size, colour):
    img = paint.canvas(size, size)
    s = size
    pts = [(1, s - 3), (1, s * 0.3), (s * 0.3, s * 0.55), (s / 2, s * 0.15), (s * 0.7, s * 0.55),
           (s - 1, s * 0.3), (s - 1, s - 3)]
    img = paint.polygon(img, pts, colour + (255,), outline=paint.darker(colour, 0.55) + (255,), width=1.2)
    for x in (1, s / 2, s - 1):
        img = paint.disc(img, x, s * 0.3 if x != s / 2 else s * 0.15, 1.6, (255, 255, 255, 255))
    return paint.reduce(img)


def _heart(size, colour):
    img = paint.canvas(size, size)
    img = paint.mark(img, "heart", size / 2, size / 2, size - 3, fill=colour,
                   outline=paint.darker(colour, 0.6), width=1.0)
    return paint.reduce(img)


def _flag_icon(size, colour):
    """A little pennant on a pole: the mark of the level's number (the level maps' flags)."""
    img = paint.canvas(size, size)
    pole = (220, 220, 230)
    img = paint.line(img, [(size * 0.25, 1.5), (size * 0.25, size - 1)], pole + (255,), 1.6)
    pts = [(size * 0.3, 2), (size - 1.5, size * 0.3), (size * 0.3, size * 0.6)]
    img = paint.polygon(img, pts, colour + (255,), outline=paint.darker(colour, 0.55) + (255,), width=1.0)
    img = paint.disc(img, size * 0.25, 1.8, 1.6, (255, 230, 140, 255))
    return paint.reduce(img)


SLOT_ICONS = {"flag": _flag_icon}


def _add_slot_icons(s, slots, hud, what):
    """A slot with an icon shows it in its box, left of its text, in the common frame (frames 0
    and 1, the bar and the whole frame)."""
    colour = _rgb(hud.get("label_icon", "#e5323d"), what)
    for k, sl in enumerate(slots):
        name = sl.get("icon")
        if name is None:
            continue
        if name not in SLOT_ICONS:
            raise ContentError(f"{what}: slot {k + 1}: no icon {name!r} ({', '.join(SLOT_ICONS)})")
        bx, by, bw, bh = board_art.slot_box(sl, f"{what} slot {k + 1}")
        rx = sl["rect"][0]
        size = min(bh - 8, rx - bx - 5)
        if size < 10:
            raise ContentError(f"{what}: slot {k + 1}: no room for its icon left of the text")
        found = s.module(SLOT_ICONS[name](size, colour))
        if found is None:
            continue
        m, dx, dy = found
        for f in (0, 1):
            s.frames[f][0].append((m, bx + 3 + dx, by + (bh - size) // 2 + dy, 0))


def build_hud_frame(defn, what):
    """The DrawnSprite of sprite 56."""
    hud = _table(defn, "hud", what)
    s = board_art.build_field_frame(defn, what)
    slots = defn.get("slot", [])
    x, y, w, h = slots[3]["rect"]
    inset = _rgb(hud.get("inset", "#f0c24a"), what)
    bar_low = _rgb(hud.get("bar_low", "#2f9e44"), what)
    bar_high = _rgb(hud.get("bar_high", "#b8f05a"), what)
    icon = _rgb(hud.get("icon", "#ffd23f"), what)
    marker = _rgb(hud.get("marker", "#e5323d"), what)
    if len(s.frames) != 2:
        raise ContentError(f"{what}: the field frame must have frames 0 and 1 only")
    isz = h - 10
    # The fourth box is not in the common frame: it comes with the mode animation (4), which the
    # levels with a counter, a bar or markers show, so no level shows an empty box. It is the
    # frame's box with the inset around it.
    if slots[3].get("drawn", True):
        raise ContentError(f"{what}: slot 4 is drawn by the HUD's mode animation: give it drawn = false")
    bx, by, bw, bh = board_art.slot_box(slots[3], what)
    canvas_size = ((bx + bw + 4) * SS, (by + bh + 4) * SS)
    box = board_art.hud_box(canvas_size, (bx, by, bw, bh), _rgb(defn.get("slot_colour", "#0c1530"), what),
                            _rgb(defn.get("trim", "#f0c24a"), what))
    f_inset = s.frame([(paint.reduce(box), 0, 0),
                       (paint.reduce(_rounded(w + 4, h + 4, 8, outline=inset, width=1.6)), x - 2, y - 2)])
    _add_slot_icons(s, slots, hud, what)
    f_target = s.frame([(_target_icon(isz, (229, 50, 61)), x + 4, y + 5)])
    f_bar = s.frame([(paint.reduce(_bar(w - 6, h - 8, bar_low, bar_high)), 3, 4)])
    f_rows = s.frame([(_rows_icon(isz, (47, 99, 224)), x + 4, y + 5)])
    f_boss = s.frame([(_crown_icon(isz - 4, icon), x + 4, y + 7)])
    heart = h - 8
    f_marker = s.frame([(_heart(heart, marker), -heart // 2, -heart // 2)])
    f_bright = s.frame([(_heart(heart, paint.lighter(marker, 0.55)), -heart // 2, -heart // 2)])
    if f_bar != 4:
        raise ContentError(f"{what}: the progress bar must be frame 4 (it is {f_bar})")
    flash = hud.get("flash_time", 4)
    if not isinstance(flash, int) or not 1 <= flash <= 255:
        raise ContentError(f"{what}: 'flash_time' must be 1..255 (40 ms units)")
    s.set_anim(1, [(f_target, 1)])
    s.set_anim(2, [(f_rows, 1)])
    s.set_anim(3, [(f_boss, 1)])
    s.set_anim(4, [(f_inset, 1)])
    s.set_anim(5, [(f_marker, 1)])
    s.set_anim(6, [(f_bright, flash), (f_marker, flash)])
    return s


# ---- sprite 57: the dead line ----

def build_dead_line(defn, what):
    d = _table(defn, "dead_line", what)
    width = d.get("width", 480)
    dash, gap = d.get("dash", 18), d.get("gap", 10)
    quiet = _rgb(d.get("quiet", "#9fb8e8"), what)
    warning = _rgb(d.get("warning", "#ff3b30"), what)
    for key, v in (("width", width), ("dash", dash), ("gap", gap)):
        if not isinstance(v, int) or v <= 0:
            raise ContentError(f"{what}: '{key}' must be a positive number of pixels")
    s = DrawnSprite("dead line")
    s.tints = [quiet, warning]
    h = 6
    img = paint.canvas(width, h)
    dr = ImageDraw.Draw(img)
    x = gap // 2
    while x < width:
        x1 = min(width, x + dash)
        dr.rounded_rectangle([x * SS, 1 * SS, x1 * SS - 1, (h - 1) * SS - 1], radius=2 * SS,
                             fill=(150, 150, 150, 255), outline=(90, 90, 90, 255), width=SS // 2)
        x = x1 + gap
    pic = paint.reduce(img)
    s.set_anim(0, [(s.frame([(pic, 0, -h // 2, 0, True)]), 1)])
    return s


# ---- sprite 33: the banner with the results panel's background ----

def build_results_banner(defn, what):
    d = _table(defn, "results_banner", what)
    banner = artwork.build_banner(d.get("banner_palette", "silver"))
    screen_w, screen_h = d.get("screen", [480, 800])
    panel = d.get("panel", [24, 112, 432, 456])
    rules = d.get("rules", [230, 378, 458])
    ground = _argb(_rgb(d.get("ground", "#0b1630"), what))
    face = _argb(_rgb(d.get("face", "#162a52"), what))
    rim = _argb(_rgb(d.get("rim", "#e0b040"), what))
    rim_dark = _argb(_rgb(d.get("rim_dark", "#8a6a2a"), what))
    rule = _argb(_rgb(d.get("rule", "#2c4a80"), what))
    if len(panel) != 4 or any(not isinstance(v, int) or v < 0 for v in panel):
        raise ContentError(f"{what}: 'panel' must be [x, y, w, h] in pixels")
    px, py, pw, ph = panel
    if px + pw > screen_w or py + ph > screen_h:
        raise ContentError(f"{what}: the panel must lie on the {screen_w} x {screen_h} screen")
    first = len(banner.modules)
    mods = [sprite.Module("filled_rect", screen_w, screen_h, colour=ground),
            sprite.Module("filled_rect", pw, ph, colour=face),
            sprite.Module("rect", pw, ph, colour=rim),
            sprite.Module("rect", pw - 6, ph - 6, colour=rim_dark),
            sprite.Module("filled_rect", pw - 40, 2, colour=rule),
            sprite.Module("filled_arc", 10, 10, colour=rim, params=(0, 360))]
    banner.modules += mods
    places = [(first, 0, 0), (first + 1, px, py), (first + 2, px, py), (first + 3, px + 3, py + 3)]
    for ry in rules:
        if not isinstance(ry, int) or not py < ry < py + ph:
            raise ContentError(f"{what}: rule {ry!r} must lie inside the panel")
        places.append((first + 4, px + 20, ry - 1))
    for cx, cy in ((px, py), (px + pw, py), (px, py + ph), (px + pw, py + ph)):
        places.append((first + 5, cx - 5, cy - 5))
    banner.frames.append(sprite.Frame([sprite.FrameModule(m, x, y) for m, x, y in places]))
    banner.anims[0] = [sprite.AFrame(1, 1)]
    return banner


def build(defn, part, what):
    """[(entry bytes, check of the bytes read back)] of the part."""
    if part == "frame":
        spr = build_hud_frame(defn, what).to_sprite()
    elif part == "dead_line":
        spr = build_dead_line(defn, what).to_sprite()
    elif part == "results_banner":
        spr = build_results_banner(defn, what)
    else:
        raise ContentError(f"{what}: part {part!r} is not frame, dead_line or results_banner")
    data = sprite.encode(spr, what)
    sprite.check_read_back(spr, data, what)

    def check(read):
        sprite.check_read_back(spr, read, what)
    return [(data, check)]

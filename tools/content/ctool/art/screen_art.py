"""The sprites of the screens around play: the splash logo, the touch bar, the loading picture
and its bar, the loading marker, the message-box frame, the grade stars, the character pictures of the choice cells and message boxes, and the world
icons.

Everything is painted with Pillow at twice its size and scaled down, so edges and shading are
smooth; each sprite's pictures share one palette of at most 255 colours (index 0 is the
transparent key), quantized together. Pictures larger than one module may be are cut into bands.
The source (content/screens/screens.toml) holds what a designer tunes: colours, sizes, the logo's
words and the characters' colours; this module holds how each picture is drawn. Every sprite is
encoded with the sprite writer and read back with its reader before it is accepted.
"""

import math

from PIL import Image, ImageDraw

from . import kit
from ..errors import ContentError
from ..formats import sprite
from .kit import SCALE, gradient


# ---- the pictures ----

def splash_logo(d, what):
    w, h = 400, 300
    img = kit.canvas(w, h)
    colours = [kit.rgb(c, what) for c in d["bubbles"]]
    # A small cluster as on a playfield: a row of three over a row of two, centred.
    spots = [(-56, 60), (0, 60), (56, 60), (-28, 108), (28, 108)]
    for (dx, y), colour in zip(spots, colours):
        kit.ball(img, (w / 2 + dx) * SCALE, y * SCALE, 30 * SCALE, colour)
    kit.text(img, (w * SCALE / 2, 190 * SCALE), d["name"], 56, kit.rgb(d["name_colour"], what),
          kit.rgb(d["outline"], what), what)
    kit.text(img, (w * SCALE / 2, 246 * SCALE), d["tagline"], 24, kit.rgb(d["tagline_colour"], what),
          (255, 255, 255), what)
    logo = kit.down(img)
    # The frame starts at its top-left corner, so the splash centres it by its size.
    logo = logo.crop(logo.getchannel("A").getbbox())
    b = kit.Builder(what)
    b.frame(b.picture(logo, 0, 0))
    return b.build()


def _button_face(size, rgb, ring, pressed, draw_symbol):
    img = kit.canvas(size, size)
    c = size * SCALE / 2
    r = c - 4 * SCALE
    d = ImageDraw.Draw(img)
    d.ellipse((c - r + 4 * SCALE, c - r + 6 * SCALE, c + r + 4 * SCALE, c + r + 6 * SCALE),
              fill=(0, 0, 0, 120))
    body = kit.shade(rgb, 0.75) if pressed else rgb
    kit.ball(img, c, c + (3 * SCALE if pressed else 0), r, body)
    d.ellipse((c - r, c - r + (3 * SCALE if pressed else 0), c + r, c + r + (3 * SCALE if pressed else 0)),
              outline=ring + (255,), width=3 * SCALE)
    draw_symbol(img, c, c + (3 * SCALE if pressed else 0))
    return kit.down(img)


# The play screen's touch bar as the game paints and hit-tests it. The game paints frame 0 at
# (0, 640), the fire, left and right faces (frames 1 to 3, pressed 4 to 6) at these points, and
# tests the pen on these rectangles (x, y, w, h, bounds inclusive). The right button wins where it
# overlaps the pause area, so only the pause area's strip right of the right button pauses.
TOUCH_BAR_TOP = 640
TOUCH_FACE_POINTS = {"fire": (240, 720), "left": (100, 720), "right": (380, 720)}
TOUCH_RECTS = {"fire": (190, 670, 100, 100), "left": (30, 670, 100, 100),
               "right": (350, 670, 100, 100), "pause": (400, 720, 80, 80)}


def touch_pause_strip():
    """The part of the pause area (x0, y0, x1, y1, exclusive) that no game button covers and
    that runs the pause area's full height: where the pause face stands."""
    px, py, pw, ph = TOUCH_RECTS["pause"]
    rx, _, rw, _ = TOUCH_RECTS["right"]
    return (rx + rw + 1, py, px + pw, py + ph + 1)


def touch_face_box(spr, frame_index, name):
    """The screen box (x0, y0, x1, y1, exclusive) that frame frame_index covers when the game
    paints it at the point of face name."""
    x, y, w, h = sprite.frame_bounds(spr, spr.frames[frame_index])
    ox, oy = TOUCH_FACE_POINTS[name]
    return (ox + x, oy + y, ox + x + w, oy + y + h)


def _inside(box, rect):
    x, y, w, h = rect
    return x <= box[0] and y <= box[1] and box[2] <= x + w + 1 and box[3] <= y + h + 1


def check_touch_bar(spr, pause_box, what):
    """Each face lies inside its touch rectangle (no part of a face is dead) and the pause face
    inside the strip that pauses."""
    for frame, name in ((1, "fire"), (2, "left"), (3, "right"), (4, "fire"), (5, "left"),
                        (6, "right")):
        box = touch_face_box(spr, frame, name)
        if not _inside(box, TOUCH_RECTS[name]):
            raise ContentError(f"{what}: frame {frame} covers {box} on the screen, outside the "
                               f"{name} button {TOUCH_RECTS[name]}")
    x0, y0, x1, y1 = touch_pause_strip()
    if not (x0 <= pause_box[0] and y0 <= pause_box[1] and pause_box[2] <= x1
            and pause_box[3] <= y1):
        raise ContentError(f"{what}: the pause face {pause_box} lies outside the strip that "
                           f"pauses {(x0, y0, x1, y1)}")


def _pause_face(w, h, rgb, ring):
    """A tall rounded key with the two bars of a pause sign."""
    img = kit.canvas(w, h)
    s = SCALE
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((2 * s, 3 * s, w * s, h * s), 10 * s, fill=(0, 0, 0, 120))
    kit.pill(img, (0, 0, (w - 2) * s, (h - 3) * s), rgb, ring, radius=11 * s)
    cx, cy = (w - 2) * s / 2, (h - 3) * s / 2
    for dx in (-5, 5):
        d.rounded_rectangle((cx + (dx - 3) * s, cy - 13 * s, cx + (dx + 3) * s, cy + 13 * s),
                            2 * s, fill=(255, 255, 255, 255), outline=kit.shade(rgb, 0.5) + (255,))
    return kit.down(img)


def touch_bar(d, what):
    bar_top = kit.rgb(d["bar_top"], what)
    bar_bottom = kit.rgb(d["bar_bottom"], what)
    ring = kit.rgb(d["ring"], what)
    img = Image.new("RGBA", (480, 160), (0, 0, 0, 255))
    dr = ImageDraw.Draw(img)
    for y in range(160):
        dr.line((0, y, 480, y), fill=kit.mix(bar_top, bar_bottom, y / 159) + (255,))
    dr.line((0, 0, 480, 0), fill=kit.shade(ring, 1.0) + (255,), width=3)
    dr.line((0, 3, 480, 3), fill=(0, 0, 0, 255), width=1)
    for x in range(12, 450, 24):
        dr.ellipse((x - 2, 150, x + 2, 154), fill=kit.shade(bar_top, 1.6) + (255,))
    b = kit.Builder(what)
    # Frame 0: the bar with the pause face in the strip that pauses, a little inside its edges.
    x0, y0, x1, y1 = touch_pause_strip()
    pw, ph = x1 - x0 - 2, y1 - y0 - 4
    pause_at = (x0 + 1, y0 + 2 - TOUCH_BAR_TOP)
    pause_modules = b.picture(_pause_face(pw, ph, kit.rgb(d["pause"], what), ring), *pause_at)
    b.frame(b.picture(img, 0, 0) + pause_modules)
    fire = kit.rgb(d["fire"], what)
    move = kit.rgb(d["move"], what)

    def up(im, cx, cy):
        kit.arrow(im, cx, cy - 2 * SCALE, 22 * SCALE, "up", (255, 255, 255))

    def left(im, cx, cy):
        kit.arrow(im, cx - 2 * SCALE, cy, 22 * SCALE, "left", (255, 255, 255))

    def right(im, cx, cy):
        kit.arrow(im, cx + 2 * SCALE, cy, 22 * SCALE, "right", (255, 255, 255))

    # Each face fills its touch rectangle: the picture's top-left corner is the rectangle's,
    # placed from the point the game paints the face at.
    faces = [("fire", fire, up), ("left", move, left), ("right", move, right)]
    for pressed in (False, True):
        for name, rgb, symbol in faces:
            rx, ry, rw, rh = TOUCH_RECTS[name]
            ox, oy = TOUCH_FACE_POINTS[name]
            face = _button_face(rw, rgb, ring, pressed, symbol)
            b.frame(b.picture(face, rx - ox, ry - oy))
    spr, data = b.build()
    fx, fy, fw, fh = sprite.frame_bounds(spr, sprite.Frame(pause_modules, []))
    check_touch_bar(spr, (fx, fy + TOUCH_BAR_TOP, fx + fw, fy + fh + TOUCH_BAR_TOP), what)
    return spr, data


def loading(d, what):
    top, bottom = kit.rgb(d["sky_top"], what), kit.rgb(d["sky_bottom"], what)
    b = kit.Builder(what)
    # The sky is a gradient of filled rectangles in the screen's own levels (a quantized picture
    # would show steps), the bubbles one picture over it.
    sky = gradient(b, 480, 800, [(0.0, top), (1.0, bottom)])
    big = kit.canvas(480, 800)
    for x, y, r, c in d["bubbles"]:
        kit.ball(big, x * SCALE, y * SCALE, r * SCALE, kit.rgb(c, what))
    b.frame(sky + b.picture(kit.down(big), 0, 0))
    # The bar's trough, drawn at y 230: its rectangle 0 is the part the progress fills.
    rx, ry, rw, rh = d["bar"]
    trough = kit.canvas(rw + 24, rh + 24)
    kit.pill(trough, (0, 0, (rw + 24) * SCALE, (rh + 24) * SCALE), kit.rgb(d["trough"], what),
          kit.rgb(d["trough_rim"], what))
    ImageDraw.Draw(trough).rounded_rectangle(
        (10 * SCALE, 10 * SCALE, (rw + 14) * SCALE, (rh + 14) * SCALE), rh * SCALE // 2,
        fill=(12, 20, 40, 255))
    b.frame(b.picture(kit.down(trough), rx - 12, ry - 12), [(rx, ry, rw, rh)])
    return b.build()


MARKER_SIZE = 40


def marker_pictures(colour):
    """The eight turns of the loading marker (final size, MARKER_SIZE square, drawn centred on
    its origin): a shaded ball of colour with three white dots chasing round its rim."""
    pictures = []
    for k in range(8):
        img = kit.canvas(MARKER_SIZE, MARKER_SIZE)
        c = MARKER_SIZE * SCALE / 2
        kit.ball(img, c, c, 15 * SCALE, colour)
        a = k * math.pi / 4
        dr = ImageDraw.Draw(img)
        for j in range(3):
            t = a - j * 0.5
            sx, sy = c + math.cos(t) * 17 * SCALE, c + math.sin(t) * 17 * SCALE
            rr = (4 - j) * SCALE
            dr.ellipse((sx - rr, sy - rr, sx + rr, sy + rr), fill=(255, 255, 255, 230 - 60 * j))
        pictures.append(kit.down(img))
    return pictures


def shared_marker(d, what):
    """Sprite slot 9: the loading marker (animation 28) for now; the animations before it show
    the marker until the screens that own them give them their pictures."""
    b = kit.Builder(what)
    at = -MARKER_SIZE // 2
    frames = [b.frame(b.picture(img, at, at)) for img in marker_pictures(kit.rgb(d["marker"], what))]
    for _ in range(28):
        b.anim([(frames[0], 1)])
    b.anim([(f, 2) for f in frames])
    return b.build()


def box_frame(d, what):
    """Sprite slot 12: the border of every box: corners 0..3, edges 4 top, 5 right, 6 left
    (drawn upwards from the bottom-left corner), 7 bottom (leftwards from the bottom-right),
    and the alternative bottom pieces 8, 9, 10. Each edge's rectangle 0 is the band its clip
    allows."""
    gold = kit.rgb(d["rim"], what)
    dark = kit.rgb(d["rim_dark"], what)
    alt = kit.rgb(d["rim_alt"], what)
    b = kit.Builder(what)
    t = 6
    long = 820

    def corner(rgb):
        img = kit.canvas(22, 22)
        kit.ball(img, 11 * SCALE, 11 * SCALE, 9 * SCALE, rgb)
        return b.picture(kit.down(img), -11, -11)

    def edge(w, h, rgb, x, y):
        outer = b.rect(w, h, 0xFF000000 | dark[0] << 16 | dark[1] << 8 | dark[2])
        inner_w, inner_h = (w, h - 2) if w > h else (w - 2, h)
        inner = b.rect(inner_w, inner_h, 0xFF000000 | rgb[0] << 16 | rgb[1] << 8 | rgb[2])
        ix, iy = (x, y + 1) if w > h else (x + 1, y)
        return [sprite.FrameModule(outer, x, y), sprite.FrameModule(inner, ix, iy)]

    for _ in range(4):
        b.frame(corner(gold))
    b.frame(edge(long, t, gold, 0, -t // 2), [(0, -t // 2, long, t)])
    b.frame(edge(t, long, gold, -t // 2, 0), [(-t // 2, 0, t, long)])
    b.frame(edge(t, long, gold, -t // 2, -long), [(-t // 2, 0, t, long)])
    b.frame(edge(long, t, gold, -long, -t // 2), [(0, -t // 2, long, t)])
    b.frame(corner(alt))
    b.frame(corner(alt))
    b.frame(edge(long, t, alt, -long, -t // 2), [(0, -t // 2, long, t)])
    return b.build()


GRADE_OFFSET = (-48, -21)


def grades(d, what):
    """Sprite slot 27: frames 0..2 (and animations 0..2), one to three stars of a finished
    level's grade; animation g shows frame g (the level map's grades, the grade beside the
    results' time bonus)."""
    b = kit.Builder(what)
    colour = kit.rgb(d["star"], what)
    for n in range(1, 4):
        img = kit.canvas(30 * n, 30)
        dr = ImageDraw.Draw(img)
        for k in range(n):
            cx, cy, ro, ri = (15 + 30 * k) * SCALE, 15 * SCALE, 13 * SCALE, 5.5 * SCALE
            pts = [(cx + math.sin(i * math.pi / 5) * (ro if i % 2 == 0 else ri),
                    cy - math.cos(i * math.pi / 5) * (ro if i % 2 == 0 else ri)) for i in range(10)]
            dr.polygon(pts, fill=colour + (255,), outline=kit.shade(colour, 0.5) + (255,))
        b.frame(b.picture(kit.down(img), -15 * n, -15))
    # Animations 0..2 show the same grades, for the players of the level map and the results,
    # moved up and left of the point they are drawn at: on the level map that point lies on
    # the play button's rim, and the stars sit centred clear above the button.
    for n in range(3):
        b.anims.append([sprite.AFrame(n, 1, GRADE_OFFSET[0], GRADE_OFFSET[1])])
    return b.build()


# A portrait's foot (the bottom of a face or a speaker's figure) against the origin the message
# box gives it, the panel's top line: a little above it, so that the portraits rest on the panel
# instead of under its frame.
PORTRAIT_FOOT = -2


def characters(d, what):
    """Sprite slot 61: animations 0..3 the choice cells (both characters, then their second
    looks), 4 and 5 the locked cells (shown with palette 1, grey), 6..11 the characters' faces
    in message boxes: 6, 7, 10 the first character happy, talking, surprised, 8, 9, 11 the
    second's. A face's origin is its top-right corner: the box puts it at the screen's right edge
    on the panel's top.

    The pictures are parts shared by the frames: one head per look (its ball and mark), the
    features of each mood and the lock, each one module. The sprite is loaded with both palettes
    for as long as the game runs, so every module counts twice."""
    b = kit.Builder(what)
    people = d["character"]
    if len(people) != 2:
        raise ContentError(f"{what}: needs two characters")
    r = 56
    size = 2 * r + 28

    def part(paint):
        img = kit.canvas(size, size)
        paint(img, size * SCALE / 2, size * SCALE / 2)
        return b.picture(kit.down(img), -size // 2, -size // 2)

    heads = {}
    for look in ("body", "body_alt"):
        for i, p in enumerate(people):
            body, accent = kit.rgb(p[look], what), kit.rgb(p["accent"], what)
            heads[(look, i)] = part(lambda img, cx, cy: kit.head(img, cx, cy, r * SCALE, body, accent))
    features = {mood: part(lambda img, cx, cy: kit.face_features(img, cx, cy, r * SCALE, mood))
                for mood in ("happy", "talking", "surprised")}

    def lock(img, cx, cy):
        s = SCALE
        dr = ImageDraw.Draw(img)
        top = cy - 6 * s
        dr.rounded_rectangle((cx - 26 * s, top, cx + 26 * s, top + 40 * s), 6 * s,
                             fill=(70, 70, 70, 255), outline=(20, 20, 20, 255), width=2 * s)
        dr.arc((cx - 18 * s, top - 26 * s, cx + 18 * s, top + 14 * s), 180, 360,
               fill=(70, 70, 70, 255), width=6 * s)
    padlock = part(lock)

    def placed(modules, x, y):
        return [sprite.FrameModule(m.module, m.x + x, m.y + y, m.flags) for m in modules]

    # A cell centres its face 6 pixels below the cell's middle; a face in a box stands 12
    # pixels in from the right edge, resting on the panel's top line.
    cells = []
    for look in ("body", "body_alt"):
        for i in range(2):
            cells.append(b.frame(placed(heads[(look, i)] + features["happy"], 0, 6)))
    locked = [b.frame(placed(heads[("body_alt", i)] + features["happy"], 0, 6) + placed(padlock, 0, 6))
              for i in range(2)]
    fx, fy = -12 - size // 2, PORTRAIT_FOOT - r
    faces = {(i, mood): b.frame(placed(heads[("body", i)] + features[mood], fx, fy))
             for i in range(2) for mood in ("happy", "talking", "surprised")}
    for f in cells + locked:
        b.anim([(f, 1)])
    b.anim([(faces[(0, "happy")], 1)])                                   # 6
    b.anim([(faces[(0, "talking")], 5), (faces[(0, "happy")], 3)])       # 7
    b.anim([(faces[(1, "happy")], 1)])                                   # 8
    b.anim([(faces[(1, "talking")], 5), (faces[(1, "happy")], 3)])       # 9
    b.anim([(faces[(0, "surprised")], 1)])                               # 10
    b.anim([(faces[(1, "surprised")], 1)])                               # 11
    _choice_backdrop(b, d, what)                                          # 12
    return b.build(extra_palettes=[kit.grey])


def _choice_backdrop(b, d, what):
    """Animation 12 of slot 61: the choice screen's backdrop, the evening sky of the menus (a
    gradient of filled rectangles, no picture) with a few light bubbles floating in it, clear of
    the cells, the title and the name (CHOICE_BUBBLES, centres and radii on the screen)."""
    sky = d.get("choice_sky")
    if not isinstance(sky, list) or len(sky) < 2:
        raise ContentError(f"{what}: choice_sky lists the backdrop's colours from top to bottom")
    stops = [(k / (len(sky) - 1), kit.rgb(c, what)) for k, c in enumerate(sky)]
    modules = gradient(b, 480, 800, stops)
    light = kit.rgb(d.get("choice_bubble", "#bfe0ff"), what)
    pictures = {}
    for x, y, r in CHOICE_BUBBLES:
        if r not in pictures:
            size = 2 * r + 4
            img = kit.canvas(size, size)
            dr = ImageDraw.Draw(img)
            c = size * SCALE / 2
            rr = r * SCALE
            dr.ellipse((c - rr, c - rr, c + rr, c + rr), fill=light + (60,), outline=light + (200,),
                       width=2 * SCALE)
            hr = rr * 0.28
            hx, hy = c - rr * 0.4, c - rr * 0.4
            dr.ellipse((hx - hr, hy - hr * 0.7, hx + hr, hy + hr * 0.7), fill=(255, 255, 255, 210))
            pictures[r] = b.picture(kit.down(img), -size // 2, -size // 2)
        modules += [sprite.FrameModule(fm.module, fm.x + x, fm.y + y) for fm in pictures[r]]
    b.anim([(b.frame(modules), 1)])


# The bubbles of the choice screen's backdrop: (x, y, r) on the screen, outside the four cells
# (56..426 x 134..504), the title's box and the name's box.
CHOICE_BUBBLES = [(28, 60, 16), (440, 40, 22), (30, 560, 20), (450, 620, 14), (90, 690, 26),
                  (400, 700, 18), (240, 720, 12), (20, 300, 10), (460, 420, 12)]


def world_icons(d, what):
    """Sprite slot 60: animation w the speaker of world w, the figure who talks to the player in
    that world's messages and in the closing story (a boss creature, boss_art's figures, in its
    colours); the box puts the origin at the screen's right edge on the panel's top line, and the
    figure stands on that line (PORTRAIT_FOOT), its right edge clear of the frame's corner. The
    table's speakers list one {kind, body, accent} per world (kind thrower, walker,
    jumper or orbiter)."""
    from . import boss_art
    b = kit.Builder(what)
    size = 110
    speakers = d.get("speakers")
    if not isinstance(speakers, list) or len(speakers) != len(d["worlds"]):
        raise ContentError(f"{what}: give one speaker per world ({len(d['worlds'])})")
    for w, who in enumerate(speakers):
        kind = who.get("kind") if isinstance(who, dict) else None
        if kind not in ("thrower", "walker", "jumper", "orbiter"):
            raise ContentError(f"{what}: speaker {w}: kind {kind!r} is no figure of ours")
        figure = boss_art.speaker_figure(size, kit.rgb(who["body"], what), kit.rgb(who["accent"], what), kind)
        # The figure stands on the panel's top line, clear of the frame, as the faces do.
        f = b.frame(b.picture(figure, -size - 24, -size + PORTRAIT_FOOT))
        b.anim([(f, 1)])
    return b.build()


PAINTERS = {
    "splash_logo": splash_logo,
    "touch_bar": touch_bar,
    "loading": loading,
    "loading_marker": shared_marker,
    "box_frame": box_frame,
    "grades": grades,
    "characters": characters,
    "world_icons": world_icons,
}

"""The sprites of the menus: the carousel's plates, rope, header and flashes (which the message
boxes' question buttons share), the main menu's arrows, the mascot (walking under the menu,
sitting in front of the launcher in play) and the soft keys of the bar at the screen's foot.

Drawn like the other screen sprites (screen_art): shaded with Pillow at twice their size and
scaled down, one palette per sprite. needs() names the frames, animations and rectangles the
game's menu code reads of each, so a source edit that loses one stops the build.
"""

from PIL import ImageDraw, ImageFilter

from . import kit, mechanics_art
from ..errors import ContentError
from ..formats import sprite
from .kit import SCALE

# The carousel's geometry, shared with the checks: an item's pitch per line of text.
LINE_PITCH = 58


def _glow_plate(w, h, rgb, rim, glow, pad=10):
    img = kit.canvas(w + 2 * pad, h + 2 * pad)
    if glow:
        halo = kit.canvas(w + 2 * pad, h + 2 * pad)
        ImageDraw.Draw(halo).rounded_rectangle(
            (0, 0, (w + 2 * pad) * SCALE, (h + 2 * pad) * SCALE), min(h + 2 * pad, 60) * SCALE // 2,
            fill=kit.shade(rgb, 1.5) + (170,))
        img.alpha_composite(halo.filter(ImageFilter.GaussianBlur(4 * SCALE)))
    kit.pill(img, (pad * SCALE, pad * SCALE, (w + pad) * SCALE, (h + pad) * SCALE), rgb, rim,
          radius=min(h, 50) * SCALE // 2)
    return kit.down(img), -(w + 2 * pad) // 2, -(h + 2 * pad) // 2


def carousel(d, what):
    """Sprite slot 20. Frame 0 the header the rope hangs from (origin top-centre), 1 the plate of
    a one-line item, 2 a rope segment (rectangle 0 its height), 3 the rope's end, 4 a question
    button (the one-line plate), 5 the plate of a two-line item, 6 and 7 the highlighted one- and
    two-line plates (6 also the chosen question button), 8 and 9 their bright flash pictures.
    The item frames 1 and 5 carry rectangle 0 (the item's box, LINE_PITCH high per line) and
    rectangle 1 (the text box). Animation 0 the header, 1 and 2 the items, 3 and 4 their flashes
    (3 also the touched question button)."""
    b = kit.Builder(what)
    w, h = d["size"]
    plain, chosen, rim = kit.rgb(d["plain"], what), kit.rgb(d["chosen"], what), kit.rgb(d["rim"], what)
    rope, beam = kit.rgb(d["rope"], what), kit.rgb(d["beam"], what)
    if not (120 <= w <= 440 and 24 <= h < LINE_PITCH):
        raise ContentError(f"{what}: plate size {w} x {h} does not fit a {LINE_PITCH}-pixel line")
    tall = h + LINE_PITCH

    def plate(height, rgb, glow, rects=()):
        img, x, y = _glow_plate(w, height, rgb, rim, glow)
        return b.frame(b.picture(img, x, y), rects)

    def item_rects(lines):
        box_h = lines * LINE_PITCH
        text_h = h - 8 + (lines - 1) * LINE_PITCH
        return [(-w // 2, -box_h // 2, w, box_h), (-w // 2 + 18, -text_h // 2, w - 36, text_h)]

    # 0: the header, a beam across the top in bands of exact colours (opaque, so the rope
    # hanging behind it never shows through), its rivets and the rope's ring one picture over it.
    band = 8
    beam_modules = []
    for y in range(0, 96, band):
        r, g, bl = kit.mix(kit.shade(beam, 1.35), kit.shade(beam, 0.6), y / (96 - band))
        beam_modules.append(sprite.FrameModule(b.rect(480, band, 0xFF000000 | r << 16 | g << 8 | bl), -240, y))
    edge = kit.shade(beam, 0.35)
    beam_modules.append(sprite.FrameModule(
        b.rect(480, 4, 0xFF000000 | edge[0] << 16 | edge[1] << 8 | edge[2]), -240, 94))
    head = kit.canvas(480, 110)
    hd = ImageDraw.Draw(head)
    for x in range(20, 480, 40):
        kit.ball(head, x * SCALE, 84 * SCALE, 5 * SCALE, kit.shade(beam, 1.6))
    hd.ellipse((228 * SCALE, 92 * SCALE, 252 * SCALE, 110 * SCALE), outline=kit.shade(rope, 0.7) + (255,),
               width=4 * SCALE)
    b.frame(beam_modules + b.picture(kit.down(head), -240, 0))
    plate(h, plain, False, item_rects(1))                         # 1
    # 2, 3: the rope, a twisted segment and its knotted end.
    seg = kit.canvas(12, 24)
    sd = ImageDraw.Draw(seg)
    sd.rectangle((2 * SCALE, 0, 10 * SCALE, 24 * SCALE), fill=rope + (255,))
    for k in range(0, 24, 8):
        sd.line((2 * SCALE, (k + 1) * SCALE, 10 * SCALE, (k + 7) * SCALE), fill=kit.shade(rope, 0.6) + (255,),
                width=2 * SCALE)
    sd.line((3 * SCALE, 0, 3 * SCALE, 24 * SCALE), fill=kit.shade(rope, 1.3) + (255,), width=SCALE)
    b.frame(b.picture(kit.down(seg), -6, 0), [(-6, 0, 12, 24)])
    knot = kit.canvas(30, 40)
    kit.ball(knot, 15 * SCALE, 12 * SCALE, 10 * SCALE, rope)
    kd = ImageDraw.Draw(knot)
    for dx in (-6, 0, 6):
        kd.line(((15 + dx / 2) * SCALE, 20 * SCALE, (15 + dx) * SCALE, 38 * SCALE),
                fill=kit.shade(rope, 0.8) + (255,), width=3 * SCALE)
    b.frame(b.picture(kit.down(knot), -15, -2))
    plate(h, plain, False)                                        # 4
    plate(tall, plain, False, item_rects(2))                      # 5
    plate(h, chosen, True)                                        # 6
    plate(tall, chosen, True)                                     # 7
    plate(h, kit.shade(chosen, 1.35), True)                          # 8
    plate(tall, kit.shade(chosen, 1.35), True)                       # 9
    b.anim([(0, 1)])
    b.anim([(1, 1)])
    b.anim([(5, 1)])
    b.anim([(8, 2), (6, 2), (8, 2), (6, 2)])
    b.anim([(9, 2), (7, 2), (9, 2), (7, 2)])
    return b.build()


def menu_arrows(d, what):
    """Sprite slot 46: the ornaments beside the main menu's items, and the thrower boss of type
    0. The menu places them where arrows would point at its first and its middle item: 1 and 2
    stand to the left of an item (origin at their right edge), 16 to the right (origin at their
    left edge). They are a little bunch of three bubbles bobbing up and down, a decoration of the
    rope the plates hang from, so that no player takes them for the choice (the plate's glow
    shows that). Each ornament frame's rectangle 0 is its box, centred on its origin's height.
    Animations 0 and 3 to 15 are the thrower's (boss_art.thrower_figure), its rectangle 0 the hit
    box."""
    b = kit.Builder(what)
    colours = [kit.rgb(c, what) for c in d["ornament"]]
    if len(colours) != 3:
        raise ContentError(f"{what}: the ornament is a bunch of three bubbles: give three colours")
    size = 44

    def bunch(mirror):
        img = kit.canvas(size, size)
        c = size * SCALE / 2
        # A short cord from the rope's side, then the bubbles: the big one low, two above it.
        cord = kit.shade(kit.rgb(d["cord"], what), 1.0)
        dr = ImageDraw.Draw(img)
        edge = (size - 2) * SCALE if mirror else 2 * SCALE
        dr.line((edge, c - 12 * SCALE, c, c - 4 * SCALE), fill=cord + (255,), width=2 * SCALE)
        side = -1 if mirror else 1
        kit.ball(img, c + side * 7 * SCALE, c - 6 * SCALE, 8 * SCALE, colours[1])
        kit.ball(img, c - side * 8 * SCALE, c - 4 * SCALE, 7 * SCALE, colours[2])
        kit.ball(img, c, c + 7 * SCALE, 10 * SCALE, colours[0])
        return kit.down(img)

    frames = {}
    for direction, x0 in (("right", -size), ("left", 0)):
        placed = b.picture(bunch(direction == "left"), 0, 0)
        frames[direction] = []
        for dy in (0, 1, 2, 1):
            shifted = [sprite.FrameModule(fm.module, fm.x + x0, fm.y - size // 2 + dy)
                       for fm in placed]
            frames[direction].append(b.frame(shifted, [(x0, -size // 2, size, size)]))
    # The thrower boss (type 0) shares the slot: its animations are the numbers the menu leaves.
    from . import boss_art
    boss, table = boss_art.add_thrower_type0(b, what, d["boss_thrower"], (1, 2, 16))
    for k in range(16):
        if k in (1, 2):
            b.anim([(f, 2) for f in frames["right"]])
        else:
            poses, time = table[k]
            boss.anim(poses, time)
    b.anim([(f, 2) for f in frames["left"]])
    # The same sprite slot holds the item thrower of the level mechanics.
    mechanics_art.add_thrower(b, d, what)
    return b.build()


# Where the mascot sits in play: the game anchors it at (screen width / 2, play height), the
# point the figures beside the launcher share, in front of the launcher for one row of the
# choice grid and behind it for the other. Its play animations (0 to 2, PLAY_ANIMS) keep the
# launcher readable: nothing of them reaches the loaded bubble's circle or the next bubble's
# (centre x, y and radius on the screen), nor rises in the launcher's column above the loaded
# bubble's centre, where the aim arrow turns. So in play the mascot is a small figure sitting
# low in front of the launcher's stand.
PLAY_ANCHOR = (240, 640)
PLAY_ANIMS = range(3)
LOADED_BUBBLE = (240, 564, 20)
NEXT_BUBBLE = (302, 574, 20)
LAUNCHER_HALF_WIDTH = 52
PLAY_SIZE = 0.54     # the play figure's size, as a share of the menu's


def _mascot(d, index, what):
    """The mascot on sprite slot 15 of one character. In play (PLAY_ANIMS, also the cutscenes'
    scenes of play): 0 idle, looking up at the field and breathing, 1 a little hop as a shot
    leaves, 2 bouncing for joy looking right (a round won); in the menus and the other
    cutscenes, at full size: 3 walking left, 4 walking right, 5 idle, breathing, 6 bouncing for
    joy (the last cutscene). The origin is between its feet."""
    people = d["character"]
    if len(people) != 2:
        raise ContentError(f"{what}: needs two characters")
    p = people[index]
    body, accent = kit.rgb(p["body"], what), kit.rgb(p["accent"], what)
    b = kit.Builder(what)

    def pose(lean, step, squash, gaze=None, size=1.0):
        """A frame: lean -1, 0, 1 the body's lean and the eyes' look left, ahead, right (gaze,
        x and y in -1..1, overrides the look), step -1..1 the feet's stride, squash the body
        sinking by that many pixels; size scales the whole figure."""
        w, h = round(90 * size), round(100 * size)
        u = SCALE * size
        img = kit.canvas(w, h)
        dr = ImageDraw.Draw(img)
        cx = w * SCALE / 2 + lean * 4 * u
        foot = kit.shade(accent, 0.8)
        dr.ellipse((18 * u, h * SCALE - 8 * u, w * SCALE - 18 * u, h * SCALE), fill=(0, 0, 0, 90))
        for side in (-1, 1):
            fx = w * SCALE / 2 + side * 14 * u + (step * side * 6 * u)
            lift = max(0, step * side) * 6 * u
            dr.ellipse((fx - 11 * u, h * SCALE - 16 * u - lift, fx + 11 * u, h * SCALE - 4 * u - lift),
                       fill=foot + (255,), outline=kit.shade(foot, 0.5) + (255,), width=max(1, round(2 * u)))
        r = 34 * u
        cy = h * SCALE - (46 - squash) * u
        kit.face(img, cx, cy, r, body, "happy", accent)
        gx, gy = gaze if gaze else (lean, 0)
        if gx or gy:
            for side in (-1, 1):
                ex, ey = cx + side * r * 0.36, cy - r * 0.12
                er = r * 0.16
                dr.ellipse((ex - er, ey - er * 1.2, ex + er, ey + er * 1.2), fill=(255, 255, 255, 255),
                           outline=(30, 30, 30, 255), width=max(2, int(r * 0.03)))
                px, py, pr = ex + gx * er * 0.5, ey + gy * er * 0.6, er * 0.5
                dr.ellipse((px - pr, py - pr, px + pr, py + pr), fill=(20, 20, 30, 255))
        return b.frame(b.picture(kit.down(img), -w // 2, -h))

    # Play: the small figure. Its hops move the picture at rest (animation frame offsets).
    small = PLAY_SIZE
    up = (0.15, -1)
    sit = pose(0, 0, 0, up, small)
    sink = pose(0, 0, 2, up, small)
    glad = pose(1, 0, 0, None, small)
    glad_sink = pose(1, 0, 2, None, small)
    # The second character row's figure stands behind the launcher (the game draws it there for
    # that row): raised a little and hopping lower, it stays inside the stand, its face seen
    # through the panel, instead of showing its feet under the stand's foot.
    rise, hop = (6, 3) if index == 1 else (0, 5)
    b.anims.append([sprite.AFrame(f, t, 0, -rise) for f, t in ((sit, 14), (sink, 6), (sit, 10), (sink, 6))])
    b.anims.append([sprite.AFrame(sink, 1, 0, -rise)] +
                   [sprite.AFrame(sit, 2, 0, -rise - min(lift, hop)) for lift in (3, 5, 3)] +
                   [sprite.AFrame(sink, 2, 0, -rise)])
    b.anims.append([sprite.AFrame(glad_sink, 2, 0, -rise)] +
                   [sprite.AFrame(glad, 2, 0, -rise - min(lift, hop)) for lift in (3, 5, 5, 3)] +
                   [sprite.AFrame(glad, 3, 0, -rise)])
    # The menus and the other cutscenes: the figure at full size.
    front = pose(0, 0, 0)
    left = [pose(-1, s, abs(s)) for s in (0, 1, 0, -1)]
    right = [pose(1, s, abs(s)) for s in (0, 1, 0, -1)]
    breathe = pose(0, 0, 2)
    b.anim([(f, 3) for f in left])
    b.anim([(f, 3) for f in right])
    b.anim([(front, 12), (breathe, 6)])
    # The bounce moves the picture at rest (its animation frames' offsets), at no extra pixels.
    b.anims.append([sprite.AFrame(breathe, 2)] + [sprite.AFrame(front, 3, 0, -lift) for lift in (6, 10, 6)])
    return b.build()


def _circle_hit(box, circle):
    """Whether the rectangle x0, y0, x1, y1 reaches into the circle (cx, cy, r)."""
    x0, y0, x1, y1 = box
    cx, cy, r = circle
    nx, ny = min(max(cx, x0), x1), min(max(cy, y0), y1)
    return (nx - cx) ** 2 + (ny - cy) ** 2 < r * r


def check_mascot_in_play(spr, what):
    """Every animation frame of the play animations, placed at the anchor with its offsets,
    stays clear of both bubbles and of the aim arrow's room above the loaded bubble."""
    ax, ay = PLAY_ANCHOR
    bx, by, _ = LOADED_BUBBLE
    for k in PLAY_ANIMS:
        for af in spr.anims[k]:
            x, y, w, h = sprite.frame_bounds(spr, spr.frames[af.frame])
            box = (ax + x + af.x, ay + y + af.y, ax + x + af.x + w, ay + y + af.y + h)
            for circle, name in ((LOADED_BUBBLE, "the loaded bubble"), (NEXT_BUBBLE, "the next bubble")):
                if _circle_hit(box, circle):
                    raise ContentError(f"{what}: animation {k} covers {name}: {box} on the screen")
            if box[1] < by and box[0] < bx + LAUNCHER_HALF_WIDTH and box[2] > bx - LAUNCHER_HALF_WIDTH:
                raise ContentError(f"{what}: animation {k} rises into the aim arrow's room: "
                                   f"{box} on the screen")


def mascot_first(d, what):
    return _mascot(d, 0, what)


def mascot_second(d, what):
    return _mascot(d, 1, what)


def soft_keys(d, what):
    """Sprite slot 32: the soft keys, each 76 pixels square with its origin at its bottom-left
    corner (they stand on the screen's foot). Frame 0 the left key's icon; animation 0 the
    message boxes' neutral icon (centred), 1 the icon key, 2 confirm, 3 next, 8 confirm
    pressed, 10 back pressed, 11 back; 4 to 7 the level map's arrows up, down, left, right and 12
    to 15 left, right, up, down pressed, each centred on its touch rectangle, whose top-left
    corner is the arrow's origin. Animation 9 is the right corner's keyless label, which only
    the play screen shows: there the corner is the playfield's, above the touch bar, and a tap
    on it does nothing, so it draws nothing (the touch bar has the pause face)."""
    b = kit.Builder(what)
    key, pressed_rgb = kit.rgb(d["key"], what), kit.rgb(d["pressed"], what)
    icon_rgb = kit.rgb(d["colour"], what)
    size = 76

    def symbol(img, c, kind):
        dr = ImageDraw.Draw(img)
        white = (255, 255, 255, 255)
        s = SCALE
        if kind == "confirm":
            dr.line(((c - 16 * s), c, (c - 4 * s), (c + 12 * s), (c + 18 * s), (c - 14 * s)), fill=white,
                    width=7 * s, joint="curve")
        elif kind == "back":
            # A return arrow: along the top to the left, round on the right, back along the foot.
            dr.arc((c - 8 * s, c - 11 * s, c + 16 * s, c + 15 * s), 270, 90, fill=white, width=6 * s)
            dr.line((c + 4 * s, c + 12 * s, c - 12 * s, c + 12 * s), fill=white, width=6 * s)
            dr.line((c + 4 * s, c - 8 * s, c - 6 * s, c - 8 * s), fill=white, width=6 * s)
            kit.arrow(img, c - 10 * s, c - 8 * s, 10 * s, "left", (255, 255, 255))
        elif kind == "next":
            kit.arrow(img, c + 2 * s, c, 16 * s, "right", (255, 255, 255))
        else:
            for dy in (-10, 0, 10):
                dr.rounded_rectangle((c - 16 * s, c + (dy - 3) * s, c + 16 * s, c + (dy + 3) * s), 3 * s,
                                     fill=white)

    # The level map places an arrow at the top-left corner of its touch rectangle (50 x 70 for up
    # and down, 70 x 50 for left and right): each arrow's origin sits that far from its centre.
    arrow_centre = {"up": (25, 35), "down": (25, 35), "left": (35, 25), "right": (35, 25)}

    def key_frame(kind, pressed, centred=False, direction=None):
        img = kit.canvas(size, size)
        c = size * SCALE / 2
        rgb = pressed_rgb if pressed else key
        kit.ball(img, c, c + (2 * SCALE if pressed else 0), 32 * SCALE, rgb)
        if direction:
            kit.arrow(img, c, c, 16 * SCALE, direction, (255, 255, 255)) if direction != "down" else \
                _down_arrow(img, c, c)
        else:
            symbol(img, c, kind)
        x, y = (-size // 2, -size // 2) if centred else (0, -size - 2)
        if direction:
            x, y = x + arrow_centre[direction][0], y + arrow_centre[direction][1]
        return b.frame(b.picture(kit.down(img), x, y))

    def _down_arrow(img, cx, cy):
        s = 16 * SCALE
        dr = ImageDraw.Draw(img)
        pts = [(cx, cy + s), (cx - s, cy - s * 0.6), (cx + s, cy - s * 0.6)]
        dr.polygon(pts, fill=(255, 255, 255, 255), outline=(120, 120, 120, 255))

    menu = key_frame("menu", False)                               # frame 0
    icon = kit.canvas(48, 48)
    kit.ball(icon, 24 * SCALE, 24 * SCALE, 20 * SCALE, icon_rgb)
    kit.text(icon, (24 * SCALE, 25 * SCALE), "i", 24, (255, 255, 255), (40, 40, 80), what)
    neutral = b.frame(b.picture(kit.down(icon), -24, -24))
    confirm, confirm_p = key_frame("confirm", False), key_frame("confirm", True)
    nxt, back, back_p = key_frame("next", False), key_frame("back", False), key_frame("back", True)
    arrows = {dname: (key_frame(None, False, True, dname), key_frame(None, True, True, dname))
              for dname in ("up", "down", "left", "right")}
    keyless = b.frame([])
    table = {0: neutral, 1: menu, 2: confirm, 3: nxt, 4: arrows["up"][0], 5: arrows["down"][0],
             6: arrows["left"][0], 7: arrows["right"][0], 8: confirm_p, 9: keyless, 10: back_p,
             11: back, 12: arrows["left"][1], 13: arrows["right"][1], 14: arrows["up"][1],
             15: arrows["down"][1]}
    for k in range(16):
        b.anim([(table[k], 1)])
    return b.build()


# What the game's menu code reads of each sprite: frames, animations, and per frame the
# rectangles it takes.
NEEDS = {
    "carousel": {"frames": 10, "anims": 5, "rects": {1: 2, 2: 1, 5: 2}},
    "menu_arrows": {"frames": 1, "anims": 23, "rects": {}},
    "mascot_first": {"frames": 1, "anims": 7, "rects": {}},
    "mascot_second": {"frames": 1, "anims": 7, "rects": {}},
    "soft_keys": {"frames": 1, "anims": 16, "rects": {}, "blank": (9,)},
}


def check_needs(spr, name, what):
    need = NEEDS.get(name)
    if not need:
        return
    if len(spr.frames) < need["frames"] or len(spr.anims) < need["anims"]:
        raise ContentError(f"{what}: {len(spr.frames)} frames, {len(spr.anims)} animations; the "
                           f"menus read {need['frames']} and {need['anims']}")
    for frame, count in need["rects"].items():
        if len(spr.frames[frame].rects) < count:
            raise ContentError(f"{what}: frame {frame} has {len(spr.frames[frame].rects)} "
                               f"rectangles, the menus read {count}")
    blank = need.get("blank", ())
    for i, anim in enumerate(spr.anims[:need["anims"]]):
        if not anim:
            raise ContentError(f"{what}: animation {i} has no frames")
        shows = [bool(spr.frames[af.frame].modules) for af in anim]
        if i in blank and any(shows):
            raise ContentError(f"{what}: animation {i} draws a key where a tap does nothing")
        if i not in blank and not all(shows):
            raise ContentError(f"{what}: animation {i} shows nothing")
    if name in ("mascot_first", "mascot_second"):
        check_mascot_in_play(spr, what)
    if name == "menu_arrows":
        mechanics_art.check_thrower(spr, what)
        for anim in (1, 2, 16):
            if not spr.frames[spr.anims[anim][0].frame].rects:
                raise ContentError(f"{what}: animation {anim} has no box to align on")


PAINTERS = {
    "carousel": carousel,
    "menu_arrows": menu_arrows,
    "mascot_first": mascot_first,
    "mascot_second": mascot_second,
    "soft_keys": soft_keys,
}

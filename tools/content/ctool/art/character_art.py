"""The two characters of play (sprite slots 16 and 17): the figures beside the launcher, who
also act in the cutscenes. Pack #66 entries 0 and 1 hold the first and the second character in
their first look, entries 3 and 4 in their second look (the second row of the choice grid);
which of the two throws is the column the player chose.

Each character is an egg-shaped body in the colours of its choice cell (content/screens/
screens.toml, [characters]) with the cell's face and its accent bobble, arms and feet, drawn like
the other screen sprites (screen_art): shaded with Pillow at twice its size and scaled down, one
palette per sprite. A frame is composed of parts (shadow, feet, arms, body, face), each painted
once as one module and placed by the pose, so the forty-odd poses of both roles cost about as
many pixels as a dozen whole pictures: the two sprites of a choice stay loaded for the whole
game in the buffer heap the levels share.

The game anchors both figures at (screen width / 2, play height) = (240, 640) and plays one of
two roles with each: the thrower (animations 0 to 8) and the commentator (9 to 20). The frames
of each role are placed relative to that anchor, so the role decides where the figure stands:
the thrower left of the launcher facing it, the commentator right of it facing it; every
character has both roles, since the choice swaps them. Times are in the game's 40 ms units.

    0 idle             1 throw (the shot leaves as its animation frame 1 starts, one frame
                         after the tap)
    2 aiming           3 ready hop       4 waiting out the launcher's cool-down
    5, 6 lost          7 small cheer     8 won
    9 a shot leaves    10 impatient      11 calm          12 worried
    13, 14, 15 a streak of misses        16 lost
    17, 18, 19 a streak of pops          20 won
"""

import math

from PIL import Image, ImageDraw

from . import kit
from ..errors import ContentError
from ..formats import sprite
from .kit import SCALE

THROW_ANIM = 1
ROLES = {"thrower": range(0, 9), "commentator": range(9, 21)}
ANIM_COUNT = 21
# The play area the figures stand in, relative to the anchor: the launcher's column (its stand
# and the loaded bubble) is kept clear, and the figures stay between the screen's sides, above
# the touch bar and below the field's dead line.
ANCHOR = (240, 640)
LAUNCHER_HALF_WIDTH = 52
MAX_HEIGHT = 130


def _egg(img, cx, cy, rx, ry, rgb):
    """A shaded egg (canvas units): a bubble drawn round and stretched to rx by ry."""
    r = max(rx, ry)
    size = int(2 * r + 8)
    ball = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    kit.ball(ball, size / 2, size / 2, r, rgb)
    ball = ball.resize((max(1, int(size * rx / r)), max(1, int(size * ry / r))), Image.LANCZOS)
    img.alpha_composite(ball, (int(cx - ball.width / 2), int(cy - ball.height / 2)))


# The figure's measures in final pixels; the origin is the middle of the ground it stands on.
RX, RY = 27, 31          # the body's half width and half height
FOOT_Y = -8              # the feet's centre
SHADOW_Y = -5            # the shadow's centre (its foot just above the origin's row)
BODY_LIFT = 12           # the body's foot above the origin
INK = (30, 24, 30, 255)


def _part(w, h, paint):
    """A part painted by paint(img, cx, cy) (canvas units) around the centre of a w x h
    picture; (picture, x, y) with x, y the picture's top-left corner relative to that centre."""
    img = kit.canvas(w, h)
    paint(img, w * SCALE / 2, h * SCALE / 2)
    return kit.down(img), -w // 2, -h // 2


def _shadow(size):
    def paint(img, cx, cy):
        sw = size * SCALE
        ImageDraw.Draw(img).ellipse((cx - sw, cy - 4 * SCALE, cx + sw, cy + 4 * SCALE), fill=(0, 0, 0, 80))
    return _part(56, 12, paint)


def _foot(look):
    foot = kit.shade(look["accent"], 0.85)

    def paint(img, cx, cy):
        s = SCALE
        ImageDraw.Draw(img).ellipse((cx - 12 * s, cy - 6 * s, cx + 12 * s, cy + 6 * s), fill=foot + (255,),
                                    outline=kit.shade(foot, 0.5) + (255,), width=2 * s)
    return _part(28, 16, paint)


def _arm(look, side, angle):
    """An arm whose shoulder is the part's centre: angle in degrees from hanging down, outwards
    (negative across the body)."""
    limb = look["limb"]

    def paint(img, cx, cy):
        s = SCALE
        a = math.radians(angle)
        hx, hy = cx + side * math.sin(a) * 21 * s, cy + math.cos(a) * 21 * s
        d = ImageDraw.Draw(img)
        d.line((cx, cy, hx, hy), fill=kit.shade(limb, 0.45) + (255,), width=9 * s)
        d.line((cx, cy, hx, hy), fill=limb + (255,), width=6 * s)
        kit.ball(img, hx, hy, 6.5 * s, kit.mix(limb, (255, 255, 255), 0.25))
    return _part(64, 64, paint)


def _body(look, facing, squash):
    """The body with its belly and the accent bobble, centred on the body's middle."""
    def paint(img, cx, cy):
        s = SCALE
        rx, ry = RX * s, RY * s * squash
        body = look["body"]
        _egg(img, cx, cy, rx, ry, body)
        belly = kit.canvas(*(v // SCALE for v in img.size))
        bx, by, bw, bh = cx + facing * rx * 0.12, cy + ry * 0.4, rx * 0.56, ry * 0.44
        ImageDraw.Draw(belly).ellipse((bx - bw, by - bh, bx + bw, by + bh), fill=look["belly"] + (150,))
        img.alpha_composite(belly)
        d = ImageDraw.Draw(img)
        tx, ty = cx - facing * rx * 0.2, cy - ry * 0.92
        kx, ky = tx - facing * 7 * s, ty - 15 * s
        d.line((tx, ty, kx, ky), fill=kit.shade(body, 0.5) + (255,), width=3 * s)
        kit.ball(img, kx, ky, 7 * s, look["accent"])
    return _part(2 * RX + 30, 2 * RY + 52, paint)


def _face(pose):
    """Eyes, brows, cheeks, mouth and tear, centred on the face's middle (between the eyes and
    the mouth); pose as in _poses."""
    mood = pose.get("mood", "happy")
    eyes = pose.get("eyes", "open")
    gx, gy = pose["gaze"]
    brows = pose.get("brows")

    def paint(img, cx, cy):
        s = SCALE
        rx = RX * s
        d = ImageDraw.Draw(img)
        ey, my = cy - RY * s * 0.21, cy + RY * s * 0.21
        er = rx * (0.2 if mood == "surprised" else 0.17)
        for side in (-1, 1):
            ex = cx + side * rx * 0.33
            if eyes == "shut":
                d.arc((ex - er, ey - er * 0.8, ex + er, ey + er * 0.8), 200, 340, fill=INK, width=2 * s)
            else:
                d.ellipse((ex - er, ey - er * 1.25, ex + er, ey + er * 1.25), fill=(255, 255, 255, 255),
                          outline=INK, width=max(2, int(s * 1.2)))
                pr = er * 0.52
                px, py = ex + gx * er * 0.45, ey + gy * er * 0.6
                d.ellipse((px - pr, py - pr, px + pr, py + pr), fill=(20, 20, 34, 255))
                d.ellipse((px - pr * 0.7, py - pr * 0.7, px - pr * 0.1, py - pr * 0.2), fill=(255, 255, 255, 230))
            if brows:
                by = ey - er * 1.7
                tilt = (1 if brows == "up" else -1) * side * er * 0.5
                d.line((ex - er, by + tilt, ex + er, by - tilt), fill=INK, width=2 * s)
        if mood in ("happy", "grin"):
            for side in (-1, 1):
                chx = cx + side * rx * 0.58
                d.ellipse((chx - 5 * s, ey + er * 1.5, chx + 5 * s, ey + er * 1.5 + 5 * s),
                          fill=(255, 120, 140, 110))
        mw = rx * 0.36
        lip = (80, 20, 30, 255)
        if mood == "happy":
            d.arc((cx - mw, my - mw * 0.7, cx + mw, my + mw * 0.6), 15, 165, fill=lip, width=2 * s + 1)
        elif mood == "grin":
            d.chord((cx - mw * 1.1, my - mw * 0.5, cx + mw * 1.1, my + mw * 0.9), 0, 180, fill=lip)
            d.chord((cx - mw * 0.6, my + mw * 0.15, cx + mw * 0.6, my + mw * 0.85), 0, 180,
                    fill=(230, 90, 110, 255))
        elif mood in ("talking", "surprised"):
            o = 0.22 if mood == "talking" else 0.3
            d.ellipse((cx - rx * o, my - rx * o * 0.6, cx + rx * o, my + rx * o), fill=lip)
        elif mood == "sad":
            d.arc((cx - mw, my + mw * 0.05, cx + mw, my + mw * 1.2), 200, 340, fill=lip, width=2 * s + 1)
        elif mood == "worried":
            pts = [(cx - mw + k * mw / 3, my + mw * 0.3 + (mw * 0.12 if k % 2 else -mw * 0.12)) for k in range(7)]
            d.line(pts, fill=lip, width=2 * s, joint="curve")
        elif mood == "cross":
            d.line((cx - mw * 0.8, my + mw * 0.3, cx + mw * 0.8, my + mw * 0.15), fill=lip, width=2 * s + 1)
        if pose.get("tear"):
            tx, ty = cx - rx * 0.33 - er * 0.3, ey + er * 1.6
            d.ellipse((tx - 3 * s, ty, tx + 3 * s, ty + 7 * s), fill=(110, 180, 255, 230))
    return _part(2 * RX, 2 * RY, paint)


class _Figure:
    """A character's frames composed of shared parts (shadow, feet, arms, body, face), so that
    the many poses of both roles cost few pixels: every part is one module, painted once."""

    def __init__(self, builder, look):
        self.b = builder
        self.look = look
        self.parts = {}
        self.frames = {}

    def _placed(self, key, make, x, y):
        if key not in self.parts:
            img, px, py = make()
            self.parts[key] = self.b.picture(img, px, py)
        return [sprite.FrameModule(m.module, m.x + int(round(x)), m.y + int(round(y)), m.flags)
                for m in self.parts[key]]

    def frame(self, pose, x):
        """The frame of pose with the figure's ground point x pixels right of the origin. pose:
        facing (1 right, -1 left), dx, dy (body offset in pixels, dy < 0 up), squash (1 or
        0.9), mood (happy, grin, talking, surprised, sad, worried, cross), eyes (open, shut),
        gaze (x, y in -1..1), arms (back, front: see _arm), lift (back foot, front foot in
        pixels), tear, brows (up, down or none)."""
        key = (tuple(sorted((k, str(v)) for k, v in pose.items())), x)
        if key in self.frames:
            return self.frames[key]
        look = self.look
        f = pose["facing"]
        dx, dy = pose.get("dx", 0), pose.get("dy", 0)
        squash = 0.9 if pose.get("squash", 1.0) < 0.95 else 1.0
        ry = RY * squash
        cx, cy = x + dx, -BODY_LIFT - ry + dy
        up = min(0, dy)
        big = -dy < 6
        modules = self._placed(("shadow", big), lambda: _shadow(24 if big else 17), x, SHADOW_Y)
        lift = pose.get("lift", (0, 0))
        for side, raise_by in ((-f, lift[0]), (f, lift[1])):
            modules += self._placed(("foot",), lambda: _foot(look), cx + side * 12 + f * 3,
                                    FOOT_Y - raise_by + up)
        back, front = pose.get("arms", (8, 8))
        shoulder = cy + ry * 0.12
        modules += self._placed(("arm", -f, back), lambda: _arm(look, -f, back), cx - f * RX * 0.82, shoulder)
        modules += self._placed(("body", f, squash), lambda: _body(look, f, squash), cx, cy)
        face = {k: pose.get(k) for k in ("mood", "eyes", "brows", "tear")}
        face["gaze"] = pose["gaze"]
        modules += self._placed(("face",) + tuple(sorted((k, str(v)) for k, v in face.items())),
                                lambda: _face(face), cx + f * RX * 0.2, cy - ry * 0.01)
        modules += self._placed(("arm", f, front), lambda: _arm(look, f, front), cx + f * RX * 0.82, shoulder)
        self.frames[key] = self.b.frame(modules)
        return self.frames[key]


def _look(d, index, alt, what):
    people = d.get("character")
    if not isinstance(people, list) or len(people) != 2:
        raise ContentError(f"{what}: needs two characters")
    p = people[index]
    body = kit.rgb(p["body_alt" if alt else "body"], what)
    accent = kit.rgb(p["accent"], what)
    return {"body": body, "belly": kit.mix(body, (255, 255, 255), 0.45), "accent": accent,
            "limb": kit.shade(body, 0.9)}


def _place(d, what):
    place = d.get("play_place")
    if (not isinstance(place, dict) or not all(isinstance(place.get(k), int) for k in ("thrower", "commentator"))):
        raise ContentError(f"{what}: [characters.play_place] needs thrower and commentator x offsets")
    return place["thrower"], place["commentator"]


def _poses(f):
    """The animations of one role as lists of (pose, time); f the facing (1 right, -1 left)."""
    def p(**kw):
        kw.setdefault("facing", f)
        kw.setdefault("gaze", (0.45 * f, -0.2))
        return kw

    breathe = [(p(), 5), (p(dy=1, squash=0.97), 4), (p(), 5), (p(eyes="shut"), 1)]
    look_up = [(p(gaze=(0.5 * f, -1)), 6), (p(gaze=(0.2 * f, -1), dy=1, squash=0.97), 5)]
    hop = [(p(squash=0.92), 2), (p(dy=-5, arms=(30, 40)), 2), (p(dy=-8, arms=(40, 50)), 2),
           (p(dy=-4, arms=(30, 40)), 2), (p(squash=0.93), 2)]
    tap = [(p(mood="cross", arms=(-35, -35), gaze=(0, 0), brows="down"), 4),
           (p(mood="cross", arms=(-35, -35), gaze=(0, 0), brows="down", lift=(0, 4)), 3)]
    slump = [(p(mood="sad", squash=0.9, arms=(4, 4), gaze=(0, 0.8), brows="up"), 8),
             (p(mood="sad", squash=0.88, arms=(4, 4), gaze=(0, 0.8), brows="up", tear=True), 8)]
    dismay = [(p(mood="surprised", arms=(155, 155), gaze=(-0.8, 0), dx=-1), 3),
              (p(mood="surprised", arms=(160, 160), gaze=(0.8, 0), dx=1), 3)]
    cheer = [(p(mood="grin", arms=(60, 150)), 3), (p(mood="grin", arms=(60, 165), dy=-3), 3),
             (p(mood="grin", arms=(60, 150)), 3)]
    jump = [(p(mood="grin", squash=0.9, arms=(70, 70)), 2), (p(mood="grin", dy=-8, arms=(150, 150)), 2),
            (p(mood="grin", dy=-14, arms=(165, 165)), 3), (p(mood="grin", dy=-8, arms=(150, 150)), 2),
            (p(mood="grin", squash=0.9, arms=(70, 70)), 2)]
    throw = [(p(arms=(20, 165), dx=-2 * f, gaze=(0.8 * f, -0.6), mood="talking"), 1),
             (p(arms=(20, 110), dx=2 * f, gaze=(1.0 * f, -0.8), mood="grin"), 2),
             (p(arms=(25, 70), dx=1 * f, gaze=(0.8 * f, -0.6)), 2)]
    shot = [(p(gaze=(0.3 * f, -1), mood="talking"), 2), (p(gaze=(0, -1), dy=-2, arms=(20, 40)), 3),
            (p(gaze=(0.3 * f, -0.6)), 2)]
    impatient = [(p(mood="cross", arms=(-40, -40), gaze=(-0.3 * f, 0.2), brows="down"), 4),
                 (p(mood="cross", arms=(-40, -40), gaze=(-0.3 * f, 0.2), brows="down", lift=(4, 0)), 3),
                 (p(mood="cross", arms=(-40, -40), gaze=(0.5 * f, -0.4), brows="down"), 4),
                 (p(mood="cross", arms=(-40, -40), gaze=(0.5 * f, -0.4), brows="down", lift=(4, 0)), 3)]
    worried = [(p(mood="worried", arms=(150, 150), gaze=(0.3 * f, -1), brows="up", dx=-1), 2),
               (p(mood="worried", arms=(150, 150), gaze=(0.3 * f, -1), brows="up", dx=1), 2)]
    shrug = [(p(mood="sad", arms=(95, 95), gaze=(0, 0), brows="up", dy=-2), 6),
             (p(mood="sad", arms=(60, 60), gaze=(0, 0.4), brows="up"), 3)]
    head = [(p(mood="sad", arms=(10, 170), eyes="shut"), 5), (p(mood="sad", arms=(10, 160), eyes="shut", dx=-1 * f), 4),
            (p(mood="sad", arms=(10, 40), gaze=(0, 0.6)), 3)]
    stomp = [(p(mood="cross", brows="down", arms=(40, 40), lift=(0, 6), dx=-2), 2),
             (p(mood="cross", brows="down", arms=(40, 40), dx=2, squash=0.95), 2),
             (p(mood="cross", brows="down", arms=(40, 40), lift=(6, 0), dx=-2), 2),
             (p(mood="cross", brows="down", arms=(40, 40), dx=2, squash=0.95), 2),
             (p(mood="sad", brows="up", gaze=(0, 0.6)), 3)]
    clap = [(p(mood="grin", arms=(-20, -20)), 2), (p(mood="grin", arms=(55, 55)), 2),
            (p(mood="grin", arms=(-20, -20)), 2), (p(mood="grin", arms=(55, 55)), 2)]
    one_up = [(p(mood="grin", squash=0.92), 2), (p(mood="grin", dy=-6, arms=(30, 165)), 2),
              (p(mood="grin", dy=-10, arms=(30, 170)), 3), (p(mood="grin", dy=-5, arms=(30, 150)), 2),
              (p(mood="happy", squash=0.94), 2)]
    big = [(p(mood="grin", squash=0.86, arms=(60, 60)), 2), (p(mood="grin", dy=-10, arms=(150, 150)), 2),
           (p(mood="grin", dy=-18, arms=(170, 170)), 3), (p(mood="grin", dy=-10, arms=(150, 150)), 2),
           (p(mood="grin", squash=0.86, arms=(60, 60)), 2), (p(mood="happy", dy=-3, arms=(100, 100)), 2)]
    calm = [(p(gaze=(-0.2 * f, -0.3)), 6), (p(gaze=(-0.2 * f, -0.3), dy=1, squash=0.97), 5),
            (p(gaze=(0.5 * f, -0.5)), 6), (p(gaze=(0.5 * f, -0.5), eyes="shut"), 1)]
    return {
        0: breathe, 1: throw, 2: look_up, 3: hop, 4: tap, 5: slump, 6: dismay, 7: cheer, 8: jump,
        9: shot, 10: impatient, 11: calm, 12: worried, 13: shrug, 14: head, 15: stomp, 16: slump,
        17: clap, 18: one_up, 19: big, 20: jump,
    }


def _character(d, index, alt, what):
    look = _look(d, index, alt, what)
    thrower_x, commentator_x = _place(d, what)
    b = kit.Builder(what)
    figure = _Figure(b, look)
    for role, x, facing in (("thrower", thrower_x, 1), ("commentator", commentator_x, -1)):
        table = _poses(facing)
        for k in ROLES[role]:
            b.anims.append([sprite.AFrame(figure.frame(pose, x), t) for pose, t in table[k]])
    return b.build()


def character_first(d, what):
    return _character(d, 0, False, what)


def character_second(d, what):
    return _character(d, 1, False, what)


def character_first_alt(d, what):
    return _character(d, 0, True, what)


def character_second_alt(d, what):
    return _character(d, 1, True, what)


PAINTERS = {
    "character_first": character_first,
    "character_second": character_second,
    "character_first_alt": character_first_alt,
    "character_second_alt": character_second_alt,
}


def check_needs(spr, name, what):
    """Every animation of both roles, a throw of at least two animation frames (the shot leaves
    on the second), and each role's figure inside its place beside the launcher."""
    if name not in PAINTERS:
        return
    if len(spr.anims) < ANIM_COUNT:
        raise ContentError(f"{what}: {len(spr.anims)} animations, the scene actors play {ANIM_COUNT}")
    if len(spr.anims[THROW_ANIM]) < 2:
        raise ContentError(f"{what}: the throw (animation {THROW_ANIM}) needs two animation frames")
    ax, ay = ANCHOR
    for role, anims in ROLES.items():
        for k in anims:
            if not spr.anims[k]:
                raise ContentError(f"{what}: animation {k} is empty")
            for af in spr.anims[k]:
                frame = spr.frames[af.frame]
                if not frame.modules:
                    raise ContentError(f"{what}: animation {k} shows nothing")
                x, y, w, h = sprite.frame_bounds(spr, frame)
                x0, y0 = ax + x + af.x, ay + y + af.y
                if x0 < 0 or x0 + w > 2 * ax or y0 + h > ay or h > MAX_HEIGHT:
                    raise ContentError(f"{what}: animation {k} ({role}) leaves its place: "
                                       f"{x0}, {y0}, {w} x {h} on the screen")
                if x0 < ax + LAUNCHER_HALF_WIDTH and x0 + w > ax - LAUNCHER_HALF_WIDTH:
                    raise ContentError(f"{what}: animation {k} ({role}) covers the launcher: "
                                       f"x {x0} to {x0 + w}")

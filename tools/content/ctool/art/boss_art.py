"""The bosses' sprites: the thrower (slot 46, shared with the main menu's arrows, and its variant
in slot 47), the cell walker (58), the jumper (28, both variants) and the orbiting boss (59).

Each boss is a round creature shaded like the screen sprites (screen_art), with a face, feet or
legs by kind, posed frame by frame. Every animation has a fixed length, so that the game's
timing (the bosses' end events 68, 69 and 50) can be stepped through: the number of frames and
their time in 40 ms units are given below per animation. Every frame carries rectangle 0, the
boss's hit box. Palette 1 is the blink palette: the same pictures washed towards white.

The origin is the boss's feet (the point it stands on) for the thrower, the walker and the
jumper, and the centre of its body for the orbiting boss.
"""

import math

from PIL import ImageDraw

from . import kit
from ..errors import ContentError
from .kit import SCALE

_LOOP_TIME = 3   # 120 ms a frame in the loops
_ONCE_TIME = 3   # 120 ms a frame in the played-once animations


def _wash(argb):
    a = argb >> 24 & 0xFF
    r, g, b = (argb >> 16 & 0xFF), (argb >> 8 & 0xFF), argb & 0xFF
    r, g, b = (min(255, (c + 2 * 255) // 3) for c in (r, g, b))
    return (a << 24) | (r << 16) | (g << 8) | b


def _creature(size, body, accent, kind, pose):
    """One picture of a creature of kind ("thrower", "walker", "jumper", "orbiter") in pose, a
    dict of: mood (happy, talking, surprised), dx, dy (body offset in pixels), squash (height
    factor), arm (-1 down .. 1 raised), legs (phase 0..3), spin (orbiter's ring phase), fade."""
    img = kit.canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size * SCALE / 2
    r = size * SCALE * 0.3
    dx, dy = pose.get("dx", 0) * SCALE, pose.get("dy", 0) * SCALE
    squash = pose.get("squash", 1.0)
    cx = c + dx
    cy = (c if kind == "orbiter" else size * SCALE - r * squash - 6 * SCALE) + dy
    dark = kit.shade(body, 0.45) + (255,)
    if kind == "walker":
        phase = pose.get("legs", 0)
        for k in range(4):
            for side in (-1, 1):
                lift = 4 * SCALE if (k + phase) % 2 else 0
                x0 = cx + side * r * (0.3 + 0.2 * k)
                d.line((x0, cy, x0 + side * r * 0.7, size * SCALE - 3 * SCALE - lift), fill=dark,
                       width=3 * SCALE)
    if kind in ("thrower", "jumper"):
        spread = r * (0.9 if kind == "jumper" else 0.55)
        for side in (-1, 1):
            step = pose.get("legs", 0) % 2 * side * 3 * SCALE
            fx = cx + side * spread + step
            d.ellipse((fx - r * 0.4, size * SCALE - 10 * SCALE, fx + r * 0.4, size * SCALE - 2 * SCALE),
                      fill=kit.shade(accent, 0.8) + (255,), outline=dark, width=SCALE)
    if kind == "orbiter":
        spin = pose.get("spin", 0)
        for k in range(8):
            a = (k / 8 + spin / 32) * 2 * math.pi
            px, py = cx + math.cos(a) * r * 1.45, cy + math.sin(a) * r * 1.45
            rr = r * 0.22
            d.ellipse((px - rr, py - rr, px + rr, py + rr), fill=accent + (255,), outline=dark,
                      width=SCALE)
    body_img = kit.canvas(size, size)
    kit.ball(body_img, cx, cy, r, body)
    if squash != 1.0:
        w, h = body_img.size
        squashed = body_img.resize((w, max(1, int(h * squash))))
        body_img = kit.canvas(size, size)
        body_img.paste(squashed, (0, int(h - h * squash) if kind != "orbiter" else int((h - h * squash) / 2)))
    img.alpha_composite(body_img)
    face = kit.canvas(size, size)
    fy = cy + (r - r * squash if kind != "orbiter" else 0)
    kit.face(face, cx, fy, r * 0.95, body, pose.get("mood", "happy"), accent)
    img.alpha_composite(face)
    arm = pose.get("arm", None)
    if arm is not None and kind == "thrower":
        d = ImageDraw.Draw(img)
        for side in (-1, 1):
            a = arm if side == 1 else -0.2
            hx = cx + side * r * 1.25
            hy = fy - a * r * 1.1
            d.line((cx + side * r * 0.8, fy, hx, hy), fill=dark, width=4 * SCALE)
            d.ellipse((hx - 4 * SCALE, hy - 4 * SCALE, hx + 4 * SCALE, hy + 4 * SCALE),
                      fill=kit.shade(accent, 1.1) + (255,))
    fade = pose.get("fade", 0.0)
    if fade:
        alpha = img.getchannel("A").point(lambda v: int(v * (1 - fade)))
        img.putalpha(alpha)
    return kit.down(img)


def speaker_figure(size, body, accent, kind):
    """The creature of kind as a speaker: its whole figure, talking, an arm raised (the
    thrower's), on a size x size picture (final size)."""
    pose = {"mood": "talking", "legs": 1, "spin": 4}
    if kind == "thrower":
        pose["arm"] = 0.6
    return _creature(size, body, accent, kind, pose)


class _Boss:
    """Frames cached by pose; every frame with the hit box as rectangle 0."""

    def __init__(self, what, size, body, accent, kind):
        self.b = kit.Builder(what)
        self.size, self.body, self.accent, self.kind = size, body, accent, kind
        self.cache = {}

    def frame(self, **pose):
        key = tuple(sorted(pose.items()))
        if key not in self.cache:
            img = _creature(self.size, self.body, self.accent, self.kind, pose)
            s = self.size
            if self.kind == "orbiter":
                x, y = -s // 2, -s // 2
                box = (-s * 3 // 10, -s * 3 // 10, s * 6 // 10, s * 6 // 10)
            else:
                x, y = -s // 2, -s
                box = (-s * 3 // 10, -s * 7 // 10, s * 6 // 10, s * 7 // 10)
            self.cache[key] = self.b.frame(self.b.picture(img, x, y), [box])
        return self.cache[key]

    def anim(self, poses, time):
        return self.b.anim([(self.frame(**p), time) for p in poses])

    def build(self):
        return self.b.build(extra_palettes=(_wash,))


def _idle(mood="happy", dx=0):
    return [dict(mood=mood, dx=dx, dy=0), dict(mood=mood, dx=dx, dy=1), dict(mood=mood, dx=dx, dy=2),
            dict(mood=mood, dx=dx, dy=1)]


def _walk(step, mood="happy"):
    return [dict(mood=mood, dx=step * k // 2, legs=k) for k in range(4)]


def _hurt():
    return [dict(mood="surprised", squash=0.8), dict(mood="surprised", dx=-2), dict(mood="surprised", dx=2)]


def _defeat():
    return [dict(mood="surprised", squash=s, fade=f)
            for s, f in ((1.0, 0.0), (0.85, 0.0), (0.7, 0.2), (0.55, 0.4), (0.4, 0.6), (0.3, 0.85))]


def _section(d, what):
    return kit.rgb(d["body"], what), kit.rgb(d["accent"], what)


def add_thrower_type0(b, what, d, skip):
    """The thrower of type 0 into the builder b of slot 46, whose animations in skip (the main
    menu's arrows) are another sprite's; answers the (animation, frames) pairs to add in order."""
    body, accent = _section(d, what)
    boss = _Boss(what, 64, body, accent, "thrower")
    boss.b = b
    table = thrower_figure(boss, False)
    return boss, table


def thrower_figure(boss, alt):
    """The thrower's animations by number (type 0 on slot 46, type 4 on slot 47), appended to
    the builder of boss. Type 0: 0 idle near the centre, 4 idle off it, 5 and 6 walking, 9 hurt
    (3 frames, once), 10 defeated (6 frames, once), 12 throwing (4 frames of 2 units, once).
    Type 4: 0 and 1 idle, 2 and 3 walking, 5 hit (once), 6 defeated (once), 7 throwing (once),
    8 idle hurt, 9 and 10 walking hurt."""
    throw = [dict(arm=a) for a in (-0.5, 0.4, 1.0, 0.2)]
    if alt:
        table = {0: (_idle(), _LOOP_TIME), 1: (_idle(dx=-3), _LOOP_TIME), 2: (_walk(2), _LOOP_TIME),
                 3: (_walk(-2), _LOOP_TIME), 4: (_idle("talking"), _LOOP_TIME), 5: (_hurt(), _ONCE_TIME),
                 6: (_defeat(), _ONCE_TIME), 7: (throw, 2), 8: (_idle("surprised"), _LOOP_TIME),
                 9: (_walk(2, "surprised"), _LOOP_TIME), 10: (_walk(-2, "surprised"), _LOOP_TIME)}
    else:
        table = {0: (_idle(), _LOOP_TIME), 3: (_idle("talking"), _LOOP_TIME), 4: (_idle(dx=-3), _LOOP_TIME),
                 5: (_walk(2), _LOOP_TIME), 6: (_walk(-2), _LOOP_TIME), 7: (_idle("talking", 3), _LOOP_TIME),
                 8: (_idle("surprised"), _LOOP_TIME), 9: (_hurt(), _ONCE_TIME), 10: (_defeat(), _ONCE_TIME),
                 11: (_idle(), _LOOP_TIME), 12: (throw, 2), 13: (_idle(), _LOOP_TIME),
                 14: (_idle(), _LOOP_TIME), 15: (_idle(), _LOOP_TIME)}
    return table


def boss_thrower_alt(d, what):
    """Sprite slot 47, the thrower of type 4: animations 0..10 (see thrower_figure)."""
    body, accent = _section(d, what)
    boss = _Boss(what, 64, body, accent, "thrower")
    table = thrower_figure(boss, True)
    for k in range(11):
        poses, time = table[k]
        boss.anim(poses, time)
    return boss.build()


def boss_walker(d, what):
    """Sprite slot 58, the cell walker: 0 standing, 1 walking, 3 repairing, 9 knocked off and on
    its line (loops), 8 defeated (6 frames of 3 units, once); 2 and 4 to 7 repeat standing."""
    body, accent = _section(d, what)
    boss = _Boss(what, 56, body, accent, "walker")
    stand = _idle()
    walk = [dict(legs=k, dy=k % 2) for k in range(4)]
    repair = [dict(mood="talking", legs=k % 2, dy=-k % 2) for k in range(4)]
    knocked = [dict(mood="surprised", legs=k, dx=(-2, 0, 2, 0)[k]) for k in range(4)]
    table = {0: stand, 1: walk, 3: repair, 8: _defeat(), 9: knocked}
    for k in range(10):
        boss.anim(table.get(k, stand), _ONCE_TIME if k == 8 else _LOOP_TIME)
    return boss.build()


def boss_jumper(d, what):
    """Sprite slot 28, the jumper: animations 0..15 for type 2 and 16..31 (another colour) for
    type 5. Right/left: 4/3 idle and 6/5 walking (loops), 10/7 crouching (3 frames of 2 units,
    once), 11/8 in the air (4 frames of 3, once), 12/9 landing (3 frames of 2, once), 15 falling
    (2 frames of 2, once), 1/0 special attack and round end (4 frames of 3), 14/13 hit (3 frames
    of 3, once), 2 defeated (6 frames of 3, once)."""
    first, second = _section(d, what), (kit.rgb(d["body_alt"], what), kit.rgb(d["accent_alt"], what))
    b = None
    for variant, (body, accent) in enumerate((first, second)):
        boss = _Boss(what, 64, body, accent, "jumper")
        if b is not None:
            boss.b = b
            boss.cache = {}
        b = boss.b
        # Frames of the second look must not share the first look's cache.
        base = {"variant": variant}

        def p(**pose):
            return dict(base, **pose)

        def side(sign):
            return {
                "idle": [p(dy=0), p(dy=1), p(dy=2), p(dy=1)],
                "walk": [p(dx=sign * k, legs=k) for k in range(4)],
                "crouch": [p(squash=s) for s in (0.9, 0.75, 0.65)],
                "air": [p(mood="surprised", squash=s, dy=-k) for k, s in enumerate((1.1, 1.15, 1.1, 1.0))],
                "land": [p(squash=s) for s in (0.7, 0.85, 1.0)],
                "special": [p(mood="talking", dx=sign * k) for k in (0, 2, 4, 2)],
                "hit": [p(mood="surprised", squash=0.8), p(mood="surprised", dx=-2),
                        p(mood="surprised", dx=2)],
            }
        right, left = side(1), side(-1)
        table = {0: (left["special"], 3), 1: (right["special"], 3),
                 2: ([dict(base, **q) for q in _defeat()], 3), 3: (left["idle"], 3),
                 4: (right["idle"], 3), 5: (left["walk"], 3), 6: (right["walk"], 3),
                 7: (left["crouch"], 2), 8: (left["air"], 3), 9: (left["land"], 2),
                 10: (right["crouch"], 2), 11: (right["air"], 3), 12: (right["land"], 2),
                 13: (left["hit"], 3), 14: (right["hit"], 3),
                 15: ([p(mood="surprised", dy=-2), p(mood="surprised")], 2)}
        for k in range(16):
            poses, time = table[k]
            boss.anim(poses, time)
    return boss.build()


def boss_orbiter(d, what):
    """Sprite slot 59, the orbiting boss: 0 and 1 idle (loops, its ring of orbs turning), 2 and
    3 hit (3 frames of 3 units, once), 4 and 5 shield raised and attack (4 frames of 2, once),
    6 defeated (6 frames of 3, once)."""
    body, accent = _section(d, what)
    boss = _Boss(what, 96, body, accent, "orbiter")
    idle_a = [dict(spin=k) for k in range(4)]
    idle_b = [dict(spin=k, mood="talking") for k in range(4)]
    hit = [dict(mood="surprised", squash=0.85, spin=0), dict(mood="surprised", dx=-3, spin=1),
           dict(mood="surprised", dx=3, spin=2)]
    shield = [dict(mood="talking", spin=k * 2, dy=-k) for k in range(4)]
    table = {0: (idle_a, 3), 1: (idle_b, 3), 2: (hit, 3), 3: (hit, 3), 4: (shield, 2),
             5: (shield, 2), 6: (_defeat(), 3)}
    for k in range(7):
        poses, time = table[k]
        boss.anim(poses, time)
    return boss.build()


def boss_bursts(d, what):
    """Sprite slot 48 (board pack #79 entry 8): the sparks a hit boss throws off, animation k
    (0..13) a spark flying out at k x 360 / 14 degrees from straight up, turning clockwise, in
    4 frames of 2 units (320 ms), played once: a hit from below plays 10..13, from the left 5..8,
    else 0..3, the final hit all fourteen."""
    b = kit.Builder(what)
    colours = [kit.rgb(c, what) for c in d["colours"]]
    size = 28
    pictures = []
    for k, colour in enumerate(colours):
        img = kit.canvas(size, size)
        dr = ImageDraw.Draw(img)
        c, r = size * SCALE / 2, size * SCALE * 0.42
        points = []
        for i in range(10):
            a = math.pi * i / 5 - math.pi / 2
            rr = r if i % 2 == 0 else r * 0.42
            points.append((c + math.cos(a) * rr, c + math.sin(a) * rr))
        dr.polygon(points, fill=colour + (255,), outline=kit.shade(colour, 0.5) + (255,))
        pictures.append(kit.down(img))
    for k in range(14):
        a = math.radians(k * 360 / 14)
        frames = []
        for step in range(4):
            dist = 10 + step * 14
            x = int(math.sin(a) * dist) - size // 2
            y = int(-math.cos(a) * dist) - size // 2
            frames.append((b.frame(b.picture(pictures[(k + step) % len(pictures)], x, y)), 2))
        b.anim(frames)
    return b.build()


PAINTERS = {
    "boss_bursts": boss_bursts,
    "boss_thrower_alt": boss_thrower_alt,
    "boss_walker": boss_walker,
    "boss_jumper": boss_jumper,
    "boss_orbiter": boss_orbiter,
}

# The animations the game plays of each sprite, and how many it must hold.
NEEDS = {
    "boss_bursts": 14,
    "boss_thrower_alt": 11,
    "boss_walker": 10,
    "boss_jumper": 32,
    "boss_orbiter": 7,
}


def check_needs(spr, name, what):
    need = NEEDS.get(name)
    if need is None:
        return
    if len(spr.anims) < need:
        raise ContentError(f"{what}: {len(spr.anims)} animations, the boss plays {need}")
    for i, anim in enumerate(spr.anims[:need]):
        if not anim:
            raise ContentError(f"{what}: animation {i} is empty")
        for af in anim:
            if name != "boss_bursts" and not spr.frames[af.frame].rects:
                raise ContentError(f"{what}: animation {i} has a frame without its hit box")

"""Writer of the effect pack: the effect definitions (entry 0) and the particle sprites
(entries 1 to 3, the sprite-table slots 6, 7 and 8 that effect entries name as slots 0 to 2).

Effect data, little-endian, a sequence of records to the end of the entry:

    u8 tag      1 group definition, 2 entry definition (of the group definition before it)
    u8 count    12 for tag 1, 6 for tag 2 (the game sizes every row by the last record of a tag,
                so all records of one tag have the same count)
    count x s16 the values

Group definition, in order: angle (degrees, 0 along +x, growing down the screen), angle_spread
(degrees, 0..value-1 added), gravity and drag (pixels per second squared, ballistic modes),
speed (pixels per second; degrees per second for orbit), speed_spread, per_emission, interval
(ms), slots (entry slots used, 1..60), duration (ms of emission), mode, x_spread (pixels).
Entry definition: sprite (particle slot 0..2), anim (animation of that sprite), life (ms),
life_spread (per cent of life), value and value_spread (per cent; kept, read by no step).

A source (TOML):

    particles = "effects/particles.toml"   the three particle sprites, a sprite source
    [[effect]]                             definition 0, 1, ... in order
    name = "glow"                          what it is for (messages only)
    angle = 0 ...                          every group field above; mode by name:
    mode = "orbit"                         ballistic, homing, delayed, palettes, orbit
    [effect.entry]
    sprite = 0 ...                         every entry field above

The checks are what the game's effect code needs: definitions 0 to 4 exist (2 to 4 are the
fireworks of a won round), every value fits
16 bits, slots within 1..60, an emission that lasts more than one 40 ms frame (a shorter one
ends before it emits), gravity and drag that move something at 40 ms frames (below 98 pixels
per second squared a step truncates to nothing), an orbit speed that turns, an existing sprite
slot and animation, a life of at least the animation's frame count less one (the paint divides
by it), three palettes for the random-palette mode, and the seven palettes of the pop colours
for definition 1's sprite. Everything is read back the way the game loads it.
"""

import struct

from ..errors import ContentError
from ..formats import sprite

GROUP_FIELDS = ("angle", "angle_spread", "gravity", "drag", "speed", "speed_spread",
                "per_emission", "interval", "slots", "duration", "mode", "x_spread")
ENTRY_FIELDS = ("sprite", "anim", "life", "life_spread", "value", "value_spread")
MODES = {"ballistic": 0, "homing": 1, "delayed": 2, "palettes": 3, "orbit": 4}
TAG_GROUP = 1
TAG_ENTRY = 2
PARTICLE_SPRITES = 3
MAX_SLOTS = 60
FRAME_MS = 40
MIN_ACCELERATION = 98          # 98 x 256 x 40 / 1000000 is the first to give a step of 1
POP_COLOURS = 7                # definition 1 is painted in the bubble colours 0..6
NAMED_DEFINITIONS = 5          # the game starts definitions 0 to 4 (2 to 4 the fireworks)
RANDOM_PALETTES = 3            # mode 3 picks palettes 0..2


def _values(table, fields, what):
    values = []
    for name in fields:
        v = table.get(name)
        if name == "mode":
            if v not in MODES:
                raise ContentError(f"{what}: mode must be one of {', '.join(MODES)}")
            v = MODES[v]
        if not isinstance(v, int) or isinstance(v, bool):
            raise ContentError(f"{what}: {name} must be a whole number")
        if not -0x8000 <= v <= 0x7FFF:
            raise ContentError(f"{what}: {name} {v} does not fit 16 bits")
        values.append(v)
    unknown = set(table) - set(fields) - {"name", "entry"}
    if unknown:
        raise ContentError(f"{what}: unknown fields {', '.join(sorted(unknown))}")
    return values


def _check_group(d, what):
    g = dict(zip(GROUP_FIELDS, d))
    if not 1 <= g["slots"] <= MAX_SLOTS:
        raise ContentError(f"{what}: slots must be 1..{MAX_SLOTS}")
    if g["per_emission"] < 1 or g["interval"] < 0:
        raise ContentError(f"{what}: per_emission must be at least 1 and interval not negative")
    if g["duration"] <= FRAME_MS:
        raise ContentError(f"{what}: a duration of {g['duration']} ms ends before the first "
                           f"emission; give more than {FRAME_MS}")
    for name in ("angle_spread", "speed_spread", "x_spread"):
        if g[name] < 0:
            raise ContentError(f"{what}: {name} must not be negative")
    for name in ("gravity", "drag"):
        if g[name] != 0 and abs(g[name]) < MIN_ACCELERATION:
            raise ContentError(f"{what}: {name} {g[name]} moves nothing at {FRAME_MS} ms frames; "
                               f"give 0 or at least {MIN_ACCELERATION}")
    if g["mode"] == MODES["orbit"] and g["speed"] * 256 // 360 < 1:
        raise ContentError(f"{what}: an orbit speed below 2 degrees per second never turns")


def _check_entry(e, mode, sprites, definition, what):
    slot, anim, life, life_spread = e[0], e[1], e[2], e[3]
    if not 0 <= slot < len(sprites):
        raise ContentError(f"{what}: sprite must be a particle slot 0..{len(sprites) - 1}")
    name, spr = sprites[slot]
    if not 0 <= anim < len(spr.anims):
        raise ContentError(f"{what}: particle sprite {name} has no animation {anim}")
    frames = len(spr.anims[anim])
    if life < max(1, frames - 1) or life_spread < 0:
        raise ContentError(f"{what}: a life of {life} ms is shorter than the {frames} frames of "
                           f"its animation allow (at least {max(1, frames - 1)})")
    if mode == MODES["palettes"] and len(spr.palettes) < RANDOM_PALETTES:
        raise ContentError(f"{what}: the random-palette mode needs {RANDOM_PALETTES} palettes "
                           f"in particle sprite {name}")
    if definition == 1 and len(spr.palettes) < POP_COLOURS:
        raise ContentError(f"{what}: definition 1 is painted in the {POP_COLOURS} pop colours; "
                           f"particle sprite {name} has {len(spr.palettes)} palettes")


def _per_cent(spread, of):
    """spread per cent of of, truncated towards zero as the game divides."""
    product = spread * of
    return -(-product // 100) if product < 0 else product // 100


def encode(definitions):
    """The effect data of [(group values, entry values)]."""
    out = bytearray()
    for group, entry in definitions:
        for tag, values in ((TAG_GROUP, group), (TAG_ENTRY, entry)):
            out += struct.pack(f"<BB{len(values)}h", tag, len(values), *values)
    return bytes(out)


def read(data, what="effect data"):
    """(group rows, entry rows) as the game loads them, the spreads of the entries converted;
    ContentError where the game would read a record past the data or out of its row."""
    def records():
        pos = 0
        while pos < len(data):
            tag = data[pos]
            if tag not in (TAG_GROUP, TAG_ENTRY):
                yield tag, ()
                pos += 1
                continue
            if pos + 2 > len(data) or pos + 2 + 2 * data[pos + 1] > len(data):
                raise ContentError(f"{what}: record at byte {pos} runs past the data")
            n = data[pos + 1]
            yield tag, struct.unpack_from(f"<{n}h", data, pos + 2)
            pos += 2 + 2 * n
    listed = list(records())
    groups = [v for t, v in listed if t == TAG_GROUP]
    entries_ = [v for t, v in listed if t == TAG_ENTRY]
    c1 = len(groups[-1]) if groups else 0
    c2 = len(entries_[-1]) if entries_ else 0
    group_rows = [list(v) for v in groups]
    entry_rows = [[0] * c2 for _ in groups]
    seen = -1
    for tag, values in listed:
        if tag == TAG_GROUP:
            seen += 1
            if len(values) != c1:
                raise ContentError(f"{what}: group definition {seen} has {len(values)} values, "
                                   f"the rows {c1}")
        elif tag == TAG_ENTRY:
            if seen < 0 or len(values) != c2:
                raise ContentError(f"{what}: an entry definition before any group definition, "
                                   f"or not of {c2} values")
            row = list(values)
            if len(row) > 3:
                row[3] = _per_cent(row[3], row[2])
            if len(row) > 5:
                row[5] = _per_cent(row[5], row[4])
            entry_rows[seen] = row
    return group_rows, entry_rows


def build_effects(defn, what, load_source):
    """[(entry bytes, check)]: the effect data, then the three particle sprites.
    load_source(path) reads the sprite source the definition names."""
    particles = defn.get("particles")
    if not isinstance(particles, str):
        raise ContentError(f"{what}: particles must name the particle sprite source")
    sprites = sprite.from_source(load_source(particles), particles)
    if len(sprites) != PARTICLE_SPRITES:
        raise ContentError(f"{particles}: {len(sprites)} particle sprites, the game loads "
                           f"{PARTICLE_SPRITES}")
    for name, spr in sprites:
        if not spr.anims or not all(spr.anims):
            raise ContentError(f"{particles} sprite {name}: every particle sprite needs "
                               "animations with frames (the game builds one player per animation)")
    tables = defn.get("effect", [])
    if len(tables) < NAMED_DEFINITIONS:
        raise ContentError(f"{what}: {len(tables)} effect definitions, the game starts 0 to "
                           f"{NAMED_DEFINITIONS - 1}")
    definitions = []
    for k, table in enumerate(tables):
        dw = f"{what} effect {k} ({table.get('name', '?')})"
        group = _values(table, GROUP_FIELDS, dw)
        _check_group(group, dw)
        if not isinstance(table.get("entry"), dict):
            raise ContentError(f"{dw}: needs its [effect.entry] table")
        entry = _values(table["entry"], ENTRY_FIELDS, f"{dw} entry")
        _check_entry(entry, group[GROUP_FIELDS.index("mode")], sprites, k, f"{dw} entry")
        definitions.append((group, entry))
    data = encode(definitions)
    expected = read(data, what)

    def check(back):
        if read(back, what) != expected:
            raise ContentError(f"{what}: effect data read back differs from the definitions")
    built = [(data, check)]
    for name, spr in sprites:
        sw = f"{particles} sprite {name}"
        encoded = sprite.encode(spr, sw)
        sprite.check_read_back(spr, encoded, sw)
        built.append((encoded, lambda back, spr=spr, sw=sw: sprite.check_read_back(spr, back, sw)))
    return built

"""The level entry: its model, its byte layout, the writer and the decoder that reads it back.

A level is one entry of its world's level pack (entry index = level index). Everything is
little-endian and signed (s8, s16, i32); the entry has no length field and no padding, and the
game reads it front to back, so every count must be exact:

    header
      s8 level type 0..8, s8 flags (bit 0: colours shown from the start), s16 theme
      2 x (s8, s8, s16) unused records (written 0)
      s8 colour-script repeats (-1: for ever), s8 HUD countdown (0/1), s8 unused (0),
      s8 collectible index (-1: none)
      i32 unused (0), i32 grade-2 time ms, i32 time bonus, i32 extra ms for grade 1
      s8 weighted-pick chance, s8 its restart value, s8 its step, 22 x s8 pick weights
      i32 13, 13 x i32 level parameters
      i32 m intro messages (at most 6), m x message
      9 unused bytes (0)
      i32 k won-round messages, k x message; i32 j lost-round messages, j x message
    message: s16 text (game text 480 + value), s16 icon kind + 1 (0: always shown, no icon),
      4 x s8 unused (0), 1 skipped byte (0)
    block of the level type
      0, 3  grid: s8 B; per bunch: s16 x, s16 y (thousandths of 480 x 640), s8 wave,
            s8 bunch type, s8 p1, s8 p2, s8 p3, s16 p4, s8 p5, i32 n, n x bubble
            bubble: s8 column, s8 row, s8 kind, i32 flags
      1     none
      2     stages: s8 rows made at the start, i32 S, S x 25-byte stage
            stage: s8 colours, s8 shots per row, s8 specials per row, s8 pops to the next
            stage, 5 x s8 special kinds, s8 x 3 special chances (start, restart, step),
            s8 x 3 pick chances (chance, restart, step), 4 x s8 table K, 6 x s8 table L
      4     paths: i32 W, W x (s16 x, s16 y); i32 P, per path i32 L, L x (s8 waypoint,
            s16 ms); s8 movers, s8 targets, i32 Q, Q x s8 sequence (path, item kind) pairs
      5     templates; i32 N, N x s16 row y; i32 targets, i32 speed px/s, i32 spacing px,
            i32 shortest and i32 longest item delay ms
      6     templates; i32 D, D x (s8 template, i32 ms, s16 x, s8 speed); s8 penalty, s8 targets
      7     templates; i32 interval ms, i32 delay ms, s16 speed, i32 R, R x s8 template
      8     track: s16 x, s16 y, s16 speed; i32 M, M x s8 move; i32 K, K x (s8 kind, s16 flags)
      templates: s8 T; per template i32 n, n x bubble
    colour script: i32 n (at most 20), n x s8 kinds, the first shot first
    trigger rules: i32 N, N x 7 i32 (flags, repeat, set, clear, rising, falling, event code)
"""

import struct
from dataclasses import dataclass, field

from ..errors import ContentError

LEVEL_TYPES = 9
HEADER_PARAMS = 13
PICK_WEIGHTS = 22
MAX_MESSAGES = 6
UNUSED_AFTER_INTRO = 9


@dataclass
class Bubble:
    col: int
    row: int
    kind: int
    flags: int = 0


@dataclass
class Bunch:
    x: int
    y: int
    wave: int
    type: int
    params: tuple  # p1, p2, p3 (s8), p4 (s16), p5 (s8)
    bubbles: list = field(default_factory=list)


@dataclass
class Grid:
    bunches: list = field(default_factory=list)


@dataclass
class Stage:
    colours: int
    shots: int
    specials: int
    pops: int
    kinds: tuple       # 5 values
    chances: tuple     # start, restart, step
    pick: tuple        # chance, restart, step
    table_k: tuple     # 4 values
    table_l: tuple     # 6 values


@dataclass
class Stages:
    start_rows: int
    stages: list = field(default_factory=list)


@dataclass
class Paths:
    waypoints: list = field(default_factory=list)   # (x, y)
    paths: list = field(default_factory=list)       # [(waypoint, ms), ...]
    movers: int = 1
    targets: int = 1
    sequence: list = field(default_factory=list)    # flat s8 values, pairs (path, item)


@dataclass
class Sliding:
    templates: list                                 # [[Bubble]]
    heights: list
    targets: int
    speed: int
    spacing: int
    delay_min: int
    delay_max: int


@dataclass
class Drops:
    templates: list
    drops: list                                     # (template, ms, x, speed)
    penalty: int
    targets: int


@dataclass
class Timed:
    templates: list
    interval: int
    delay: int
    speed: int
    rows: list


@dataclass
class Track:
    x: int
    y: int
    speed: int
    moves: list
    chain: list                                     # (kind, flags)


@dataclass
class Message:
    text: int
    kind: int


@dataclass
class Level:
    name: str
    type: int
    flags: int = 0
    theme: int = 0
    repeats: int = 0
    countdown: int = 0
    collectible: int = -1
    grade_time: int = 60000
    time_bonus: int = 1000
    grade_slack: int = 60000
    pick: tuple = (0, 0, 0)
    weights: tuple = (0,) * PICK_WEIGHTS
    params: tuple = (0,) * HEADER_PARAMS
    intro: list = field(default_factory=list)
    won: list = field(default_factory=list)
    lost: list = field(default_factory=list)
    block: object = None
    script: list = field(default_factory=list)
    triggers: list = field(default_factory=list)     # 7-tuples

    def body(self):
        """The same level without its name, for comparing a decoded entry with its source."""
        copy = Level(**{k: v for k, v in self.__dict__.items()})
        copy.name = ""
        return copy


# Which block each level type carries.
BLOCK_CLASSES = {0: Grid, 1: type(None), 2: Stages, 3: Grid, 4: Paths, 5: Sliding, 6: Drops,
                 7: Timed, 8: Track}


class _Writer:
    def __init__(self, what):
        self.parts = []
        self.what = what

    def _pack(self, fmt, value, lo, hi, name):
        if not isinstance(value, int) or not lo <= value <= hi:
            raise ContentError(f"{self.what}: {name} {value!r} does not fit {lo}..{hi}")
        self.parts.append(struct.pack(fmt, value))

    def s8(self, value, name):
        self._pack("<b", value, -128, 127, name)

    def s16(self, value, name):
        self._pack("<h", value, -32768, 32767, name)

    def i32(self, value, name):
        self._pack("<i", value, -2**31, 2**31 - 1, name)

    def bytes(self):
        return b"".join(self.parts)


def _write_messages(w, messages, name):
    w.i32(len(messages), f"{name} message count")
    for m in messages:
        w.s16(m.text, f"{name} message text")
        w.s16(m.kind, f"{name} message kind")
        w.parts.append(b"\0" * 5)


def _write_bubbles(w, bubbles, name):
    w.i32(len(bubbles), f"{name} bubble count")
    for b in bubbles:
        w.s8(b.col, f"{name} column")
        w.s8(b.row, f"{name} row")
        w.s8(b.kind, f"{name} kind")
        w.i32(b.flags, f"{name} flags")


def _write_templates(w, templates):
    w.s8(len(templates), "template count")
    for t, bubbles in enumerate(templates):
        _write_bubbles(w, bubbles, f"template {t}")


def _write_block(w, level):
    block = level.block
    expected = BLOCK_CLASSES.get(level.type)
    if expected is None or not isinstance(block, expected):
        raise ContentError(f"{w.what}: level type {level.type} cannot carry a {type(block).__name__} block")
    if isinstance(block, Grid):
        w.s8(len(block.bunches), "bunch count")
        for i, b in enumerate(block.bunches):
            name = f"bunch {i}"
            w.s16(b.x, f"{name} x")
            w.s16(b.y, f"{name} y")
            w.s8(b.wave, f"{name} wave")
            w.s8(b.type, f"{name} type")
            p1, p2, p3, p4, p5 = b.params
            w.s8(p1, f"{name} p1")
            w.s8(p2, f"{name} p2")
            w.s8(p3, f"{name} p3")
            w.s16(p4, f"{name} p4")
            w.s8(p5, f"{name} p5")
            _write_bubbles(w, b.bubbles, name)
    elif isinstance(block, Stages):
        w.s8(block.start_rows, "start rows")
        w.i32(len(block.stages), "stage count")
        for i, s in enumerate(block.stages):
            values = ((s.colours, s.shots, s.specials, s.pops) + tuple(s.kinds) + tuple(s.chances)
                      + tuple(s.pick) + tuple(s.table_k) + tuple(s.table_l))
            if len(values) != 25:
                raise ContentError(f"{w.what}: stage {i} does not hold 25 values")
            for v in values:
                w.s8(v, f"stage {i} value")
    elif isinstance(block, Paths):
        w.i32(len(block.waypoints), "waypoint count")
        for x, y in block.waypoints:
            w.s16(x, "waypoint x")
            w.s16(y, "waypoint y")
        w.i32(len(block.paths), "path count")
        for p, points in enumerate(block.paths):
            w.i32(len(points), f"path {p} length")
            for wp, ms in points:
                w.s8(wp, f"path {p} waypoint")
                w.s16(ms, f"path {p} time")
        w.s8(block.movers, "mover count")
        w.s8(block.targets, "targets")
        w.i32(len(block.sequence), "sequence length")
        for v in block.sequence:
            w.s8(v, "sequence value")
    elif isinstance(block, Sliding):
        _write_templates(w, block.templates)
        w.i32(len(block.heights), "row height count")
        for y in block.heights:
            w.s16(y, "row height")
        for v, name in ((block.targets, "targets"), (block.speed, "speed"), (block.spacing, "spacing"),
                        (block.delay_min, "shortest delay"), (block.delay_max, "longest delay")):
            w.i32(v, name)
    elif isinstance(block, Drops):
        _write_templates(w, block.templates)
        w.i32(len(block.drops), "drop count")
        for t, ms, x, v in block.drops:
            w.s8(t, "drop template")
            w.i32(ms, "drop time")
            w.s16(x, "drop x")
            w.s8(v, "drop speed")
        w.s8(block.penalty, "penalty")
        w.s8(block.targets, "targets")
    elif isinstance(block, Timed):
        _write_templates(w, block.templates)
        w.i32(block.interval, "interval")
        w.i32(block.delay, "delay")
        w.s16(block.speed, "speed")
        w.i32(len(block.rows), "row count")
        for t in block.rows:
            w.s8(t, "row template")
    elif isinstance(block, Track):
        w.s16(block.x, "track x")
        w.s16(block.y, "track y")
        w.s16(block.speed, "track speed")
        w.i32(len(block.moves), "move count")
        for m in block.moves:
            w.s8(m, "track move")
        w.i32(len(block.chain), "chain length")
        for kind, flags in block.chain:
            w.s8(kind, "chain kind")
            w.s16(flags, "chain flags")


def encode_level(level, what):
    """The entry bytes of a level."""
    w = _Writer(what)
    w.s8(level.type, "level type")
    w.s8(level.flags, "flags")
    w.s16(level.theme, "theme")
    w.parts.append(b"\0" * 8)
    w.s8(level.repeats, "repeats")
    w.s8(level.countdown, "countdown")
    w.s8(0, "unused flag")
    w.s8(level.collectible, "collectible")
    w.i32(0, "unused")
    w.i32(level.grade_time, "grade time")
    w.i32(level.time_bonus, "time bonus")
    w.i32(level.grade_slack, "grade slack")
    for v in level.pick:
        w.s8(v, "pick chance")
    if len(level.weights) != PICK_WEIGHTS or len(level.params) != HEADER_PARAMS:
        raise ContentError(f"{what}: {PICK_WEIGHTS} weights and {HEADER_PARAMS} parameters are needed")
    for v in level.weights:
        w.s8(v, "pick weight")
    w.i32(HEADER_PARAMS, "parameter count")
    for v in level.params:
        w.i32(v, "level parameter")
    _write_messages(w, level.intro, "intro")
    w.parts.append(b"\0" * UNUSED_AFTER_INTRO)
    _write_messages(w, level.won, "won")
    _write_messages(w, level.lost, "lost")
    if level.type != 1:
        _write_block(w, level)
    elif level.block is not None:
        raise ContentError(f"{what}: level type 1 carries no block")
    w.i32(len(level.script), "colour script length")
    for k in level.script:
        w.s8(k, "colour script kind")
    w.i32(len(level.triggers), "trigger count")
    for rule in level.triggers:
        if len(rule) != 7:
            raise ContentError(f"{what}: a trigger rule holds 7 values")
        for v in rule:
            w.i32(v, "trigger value")
    return w.bytes()


class _Reader:
    """Reads an entry as the game does, refusing to run past its end."""

    def __init__(self, data, what):
        self.data = data
        self.pos = 0
        self.what = what

    def _take(self, fmt, size):
        if self.pos + size > len(self.data):
            raise ContentError(f"{self.what}: entry ends at byte {len(self.data)}, inside a field at {self.pos}")
        value = struct.unpack_from(fmt, self.data, self.pos)[0]
        self.pos += size
        return value

    def s8(self):
        return self._take("<b", 1)

    def s16(self):
        return self._take("<h", 2)

    def i32(self):
        return self._take("<i", 4)

    def skip(self, n):
        if self.pos + n > len(self.data):
            raise ContentError(f"{self.what}: entry ends inside skipped bytes at {self.pos}")
        self.pos += n

    def count(self, value, limit, name):
        if not 0 <= value <= limit:
            raise ContentError(f"{self.what}: {name} {value} outside 0..{limit}")
        return value


def _read_messages(r, name):
    n = r.count(r.i32(), MAX_MESSAGES, f"{name} message count")
    out = []
    for _ in range(n):
        out.append(Message(r.s16(), r.s16()))
        r.skip(5)
    return out


def _read_bubbles(r, limit, name):
    n = r.count(r.i32(), limit, f"{name} bubble count")
    return [Bubble(r.s8(), r.s8(), r.s8(), r.i32()) for _ in range(n)]


def _read_templates(r):
    t = r.count(r.s8(), 7, "template count")
    return [_read_bubbles(r, 20, f"template {i}") for i in range(t)]


def _read_block(r, level_type):
    if level_type in (0, 3):
        b = r.count(r.s8(), 10, "bunch count")
        bunches = []
        for i in range(b):
            x, y, wave, kind = r.s16(), r.s16(), r.s8(), r.s8()
            params = (r.s8(), r.s8(), r.s8(), r.s16(), r.s8())
            bunches.append(Bunch(x, y, wave, kind, params, _read_bubbles(r, 180, f"bunch {i}")))
        return Grid(bunches)
    if level_type == 2:
        start = r.s8()
        stages = []
        for _ in range(r.count(r.i32(), 20, "stage count")):
            v = [r.s8() for _ in range(25)]
            stages.append(Stage(v[0], v[1], v[2], v[3], tuple(v[4:9]), tuple(v[9:12]),
                                tuple(v[12:15]), tuple(v[15:19]), tuple(v[19:25])))
        return Stages(start, stages)
    if level_type == 4:
        waypoints = [(r.s16(), r.s16()) for _ in range(r.count(r.i32(), 16, "waypoint count"))]
        paths = []
        for p in range(r.count(r.i32(), 16, "path count")):
            n = r.count(r.i32(), 12, f"path {p} length")
            paths.append([(r.s8(), r.s16()) for _ in range(n)])
        movers, targets = r.s8(), r.s8()
        sequence = [r.s8() for _ in range(r.count(r.i32(), 48, "sequence length"))]
        return Paths(waypoints, paths, movers, targets, sequence)
    if level_type == 5:
        templates = _read_templates(r)
        heights = [r.s16() for _ in range(r.count(r.i32(), 7, "row height count"))]
        return Sliding(templates, heights, r.i32(), r.i32(), r.i32(), r.i32(), r.i32())
    if level_type == 6:
        templates = _read_templates(r)
        drops = [(r.s8(), r.i32(), r.s16(), r.s8()) for _ in range(r.count(r.i32(), 20, "drop count"))]
        return Drops(templates, drops, r.s8(), r.s8())
    if level_type == 7:
        templates = _read_templates(r)
        interval, delay, speed = r.i32(), r.i32(), r.s16()
        rows = [r.s8() for _ in range(r.count(r.i32(), 12, "row count"))]
        return Timed(templates, interval, delay, speed, rows)
    if level_type == 8:
        x, y, speed = r.s16(), r.s16(), r.s16()
        moves = [r.s8() for _ in range(r.count(r.i32(), 0x7FFF, "move count"))]
        chain = [(r.s8(), r.s16()) for _ in range(r.count(r.i32(), 10, "chain length"))]
        return Track(x, y, speed, moves, chain)
    return None


def decode_level(data, what):
    """The level an entry holds, read as the game reads it; the whole entry must be used."""
    r = _Reader(data, what)
    level = Level(name="", type=r.s8())
    if not 0 <= level.type < LEVEL_TYPES:
        raise ContentError(f"{what}: level type {level.type} outside 0..{LEVEL_TYPES - 1}")
    level.flags = r.s8()
    level.theme = r.s16()
    r.skip(8)
    level.repeats, level.countdown = r.s8(), r.s8()
    r.skip(1)
    level.collectible = r.s8()
    r.skip(4)
    level.grade_time, level.time_bonus, level.grade_slack = r.i32(), r.i32(), r.i32()
    level.pick = (r.s8(), r.s8(), r.s8())
    level.weights = tuple(r.s8() for _ in range(PICK_WEIGHTS))
    n = r.i32()
    if n != HEADER_PARAMS:
        raise ContentError(f"{what}: parameter count {n}, not {HEADER_PARAMS}")
    level.params = tuple(r.i32() for _ in range(HEADER_PARAMS))
    level.intro = _read_messages(r, "intro")
    r.skip(UNUSED_AFTER_INTRO)
    level.won = _read_messages(r, "won")
    level.lost = _read_messages(r, "lost")
    level.block = _read_block(r, level.type)
    level.script = [r.s8() for _ in range(r.count(r.i32(), 20, "colour script length"))]
    level.triggers = [tuple(r.i32() for _ in range(7)) for _ in range(r.count(r.i32(), 50, "trigger count"))]
    if r.pos != len(data):
        raise ContentError(f"{what}: {len(data) - r.pos} bytes left after the trigger rules")
    return level

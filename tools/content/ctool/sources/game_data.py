"""Writers of the game's data tables (content/game_data.toml), each checked against what the
game's code does with it.

    game tables, entry 0   eight big-endian arrays (u32 count, then the elements): short[]
                           dropped, short[] event codes, short[] bubble kinds, byte[] hex dx,
                           byte[] hex dy, byte[] opposite direction, byte[] spare, short[]
                           combo thresholds
    game tables, entry 1   big-endian int[256] sine quarter (16.16), byte[256] arc tangent
    math tables            typed arrays: int[65] cosine (24.8), int[256] square root (x16)
    ramp, music            little-endian i32 n, then n records of 3 (4 for music) signed bytes
    tutorial, entry 0      i32 n, n x (s8 world, s8 level, s8 tutorial); i32 m, m x (s8
                           tutorial, s8 step, s16 ray angle, s16 ray angle)
    tutorial, entry 1      i32 scripts; per script i32 m, m x (s16 text, s16 centre y): two
                           pairs per step (opening, failure), then the end pair; text values
                           are text id - 424, 0 for none
    hints                  per world 0..7: i32 n, n x (s16 text id - 480, s16 icon kind)
"""

import math
import struct

from ..errors import ContentError
from ..formats import typed_array

HEX_DX = (1, 1, 0, -1, -1, 0)
HEX_DY = (0, -1, -1, 0, 1, 1)
HEX_OPPOSITE = (3, 4, 5, 0, 1, 2)
BUBBLE_KINDS = range(0, 29)
MAX_COMBO_TIERS = 5           # combo texts 218..222; 217 is the round-lost banner
WORLDS = 12
MAP_WORLDS = 8
LEVELS_PER_WORLD = (13,) * 8 + (10,) * 3 + (1,)
SOUNDS = 38
PLAY_MUSIC_IDS = range(0, 13)
NOT_MUSIC_IDS = (32, 33)
TUTORIAL_TEXTS = range(425, 435)
TUTORIAL_TEXT_BASE = 424
MAX_TUTORIAL_STEPS = 3        # the goal flags the shot handling sets
HINT_TEXT_BASE = 480
HINT_TEXTS = range(480, 512)
HINT_ICONS = range(1, 4)      # icon kind 4 needs a sprite that only a level loads
MAX_HINTS = 6
SINE_COUNT = 256
ATAN_COUNT = 256
ATAN_MAX = 127                # read as signed bytes


def _int(value, lo, hi, what):
    if not isinstance(value, int) or isinstance(value, bool) or not lo <= value <= hi:
        raise ContentError(f"{what}: {value!r} is not a whole number in {lo}..{hi}")
    return value


def _ints(values, lo, hi, what):
    if not isinstance(values, list):
        raise ContentError(f"{what}: needs a list of numbers")
    return [_int(v, lo, hi, f"{what}[{i}]") for i, v in enumerate(values)]


def _be_array(fmt, values):
    return struct.pack(">i", len(values)) + b"".join(struct.pack(">" + fmt, v) for v in values)


def sine_quarter():
    return [round(65536 * math.sin(2 * math.pi * i / 1024)) for i in range(SINE_COUNT)]


def arc_tangent():
    return [min(ATAN_MAX, round(1024 * math.atan(i / 255) / (2 * math.pi))) for i in range(ATAN_COUNT)]


def cosine():
    return [round(256 * math.cos(2 * math.pi * i / 256)) for i in range(65)]


def square_root():
    return [round(16 * math.sqrt(i)) for i in range(256)]


def game_tables(defn, what):
    """(entry 0, entry 1) of the game-tables pack."""
    t = defn.get("game_tables")
    if not isinstance(t, dict):
        raise ContentError(f"{what}: no [game_tables]")
    w = f"{what} game_tables"
    unused = _ints(t.get("unused_kinds", []), -0x8000, 0x7FFF, f"{w} unused_kinds")
    codes = _ints(t.get("event_codes"), 0, 0x7FFF, f"{w} event_codes")
    kinds = _ints(t.get("event_kinds"), BUBBLE_KINDS.start, BUBBLE_KINDS.stop - 1, f"{w} event_kinds")
    if len(codes) != len(kinds):
        raise ContentError(f"{w}: event_codes and event_kinds differ in length")
    if len(set(codes)) != len(codes):
        raise ContentError(f"{w}: an event code is listed twice")
    for name, expected in (("hex_dx", HEX_DX), ("hex_dy", HEX_DY), ("hex_opposite", HEX_OPPOSITE)):
        if tuple(_ints(t.get(name), -128, 127, f"{w} {name}")) != expected:
            raise ContentError(f"{w}: {name} must be {list(expected)}, the directions the board uses")
    spare = _ints(t.get("spare", []), -128, 127, f"{w} spare")
    combo = _ints(t.get("combo_thresholds"), 1, 0x7FFF, f"{w} combo_thresholds")
    if not combo or len(combo) > MAX_COMBO_TIERS or combo[0] > 2 or \
            any(b <= a for a, b in zip(combo, combo[1:])):
        raise ContentError(f"{w}: combo_thresholds must rise, start at 2 or less and hold 1 to "
                           f"{MAX_COMBO_TIERS} values, so every streak of 2 or more names a combo text")
    entry0 = b"".join((_be_array("h", unused), _be_array("h", codes), _be_array("h", kinds),
                       _be_array("b", HEX_DX), _be_array("b", HEX_DY), _be_array("b", HEX_OPPOSITE),
                       _be_array("b", spare), _be_array("h", combo)))
    atan = arc_tangent()
    if max(atan) > ATAN_MAX:
        raise ContentError(f"{w}: an arc tangent value exceeds {ATAN_MAX}")
    entry1 = _be_array("i", sine_quarter()) + _be_array("b", atan)
    return entry0, entry1


def math_tables():
    """(entry 0, entry 1): the cosine and square-root typed arrays."""
    return (typed_array.encode(typed_array.Array(typed_array.KIND_INT, tuple(cosine())), "cosine"),
            typed_array.encode(typed_array.Array(typed_array.KIND_INT, tuple(square_root())), "square root"))


def _records(rows):
    return struct.pack("<i", len(rows)) + b"".join(struct.pack("<" + "b" * len(r), *r) for r in rows)


def _world_level(row, what):
    world = _int(row.get("world"), 0, WORLDS - 1, f"{what} world")
    level = _int(row.get("level"), 0, LEVELS_PER_WORLD[world] - 1, f"{what} level")
    return world, level


# The level tips are pages 0..13 (texts 86 + 2p and 87 + 2p); the loading screen draws a page
# 1..pages, so a larger value would show the help's first page as a tip.
MAX_TIP_PAGE = 13


def ramp(defn, what):
    rows = []
    for i, row in enumerate(defn.get("ramp", [])):
        w = f"{what} ramp {i}"
        rows.append((*_world_level(row, w), _int(row.get("pages"), 1, MAX_TIP_PAGE, f"{w} pages")))
    if not rows:
        raise ContentError(f"{what}: no [[ramp]] rows")
    if [r[:2] for r in rows] != sorted(r[:2] for r in rows) or len({r[:2] for r in rows}) != len(rows):
        raise ContentError(f"{what}: the ramp rows must be in order of world and level, each once")
    return _records(rows)


def music(defn, what):
    by_world = {}
    for i, row in enumerate(defn.get("music", [])):
        w = f"{what} music {i}"
        world = _int(row.get("world"), 0, WORLDS - 1, f"{w} world")
        if world in by_world:
            raise ContentError(f"{w}: world {world} has two music rows")
        play = _int(row.get("play"), PLAY_MUSIC_IDS.start, PLAY_MUSIC_IDS.stop - 1, f"{w} play")
        final = _int(row.get("final"), PLAY_MUSIC_IDS.start, PLAY_MUSIC_IDS.stop - 1, f"{w} final")
        level_map = _int(row.get("map"), 0, SOUNDS - 1, f"{w} map")
        if level_map in NOT_MUSIC_IDS:
            raise ContentError(f"{w}: sound {level_map} is never played as music")
        # Stored as sound id - 4.
        by_world[world] = (world, level_map - 4, play - 4, final - 4)
    if sorted(by_world) != list(range(WORLDS)):
        raise ContentError(f"{what}: every world 0..{WORLDS - 1} needs one music row")
    return _records([by_world[w] for w in range(WORLDS)])


def _tutorial_text(value, what):
    if value == 0:
        return 0
    if value not in TUTORIAL_TEXTS:
        raise ContentError(f"{what}: text {value!r} is not a tutorial text "
                           f"{TUTORIAL_TEXTS.start}..{TUTORIAL_TEXTS.stop - 1} (or 0 for none)")
    return value - TUTORIAL_TEXT_BASE


def tutorials(defn, what):
    """(entry 0, entry 1) of the tutorial pack."""
    table, guides, scripts = [], [], []
    for t, row in enumerate(defn.get("tutorial", [])):
        w = f"{what} tutorial {t}"
        world, level = _world_level(row, w)
        if any((world, level) == r[:2] for r in table):
            raise ContentError(f"{w}: level {world}/{level} has two tutorials")
        table.append((world, level, t))
        steps = row.get("steps")
        if not isinstance(steps, list) or not 1 <= len(steps) <= MAX_TUTORIAL_STEPS:
            raise ContentError(f"{w}: needs 1 to {MAX_TUTORIAL_STEPS} steps")
        pairs = []
        for s, step in enumerate(steps):
            sw = f"{w} step {s}"
            y = _int(step.get("y"), 0, 800, f"{sw} y")
            pairs.append((_tutorial_text(step.get("text"), f"{sw} text"), y))
            pairs.append((_tutorial_text(step.get("fail"), f"{sw} fail"), y))
            guide = _ints(step.get("guide"), -512, 511, f"{sw} guide")
            if len(guide) != 2:
                raise ContentError(f"{sw}: a guide is two ray angles")
            guides.append((t, s, *guide))
        pairs.append((_tutorial_text(row.get("end_text"), f"{w} end_text"), _int(row.get("end_y"), 0, 800, f"{w} end_y")))
        scripts.append(pairs)
    if not table:
        raise ContentError(f"{what}: no [[tutorial]] rows")
    entry0 = _records(table) + struct.pack("<i", len(guides)) + b"".join(
        struct.pack("<bbhh", *g) for g in guides)
    entry1 = struct.pack("<i", len(scripts)) + b"".join(
        struct.pack("<i", len(p)) + b"".join(struct.pack("<hh", *pair) for pair in p) for p in scripts)
    return entry0, entry1


def check_tutorial_levels(defn, level_tutorials, what):
    """The tutorials must be the levels' own: level_tutorials is the [[tutorial]] list of the
    level manifest (world, level, index, steps)."""
    ours = sorted((r.get("world"), r.get("level"), t, len(r.get("steps", [])))
                  for t, r in enumerate(defn.get("tutorial", [])))
    theirs = sorted((r.get("world"), r.get("level"), r.get("index"), r.get("steps")) for r in level_tutorials)
    if ours != theirs:
        raise ContentError(f"{what}: the tutorials (world, level, index, steps) {ours} differ from "
                           f"the tutorial levels {theirs}")


def hints(defn, what):
    by_world = {}
    for i, row in enumerate(defn.get("hints", [])):
        w = f"{what} hints {i}"
        world = _int(row.get("world"), 0, MAP_WORLDS - 1, f"{w} world")
        if world in by_world:
            raise ContentError(f"{w}: world {world} has two hint rows")
        messages = row.get("messages", [])
        if not isinstance(messages, list) or len(messages) > MAX_HINTS:
            raise ContentError(f"{w}: at most {MAX_HINTS} messages")
        by_world[world] = [(_int(m.get("text"), HINT_TEXTS.start, HINT_TEXTS.stop - 1, f"{w} text") - HINT_TEXT_BASE,
                            _int(m.get("icon"), HINT_ICONS.start, HINT_ICONS.stop - 1, f"{w} icon"))
                           for m in messages]
    out = b""
    for world in range(MAP_WORLDS):
        messages = by_world.get(world, [])
        out += struct.pack("<i", len(messages)) + b"".join(struct.pack("<hh", *m) for m in messages)
    return out


TABLES = ("game_tables", "math", "ramp", "music", "tutorial", "hints")


def build_table(defn, table, what):
    """The entry contents (a list of bytes) of one table of the game-data source."""
    if table == "game_tables":
        return list(game_tables(defn, what))
    if table == "math":
        return list(math_tables())
    if table == "ramp":
        return [ramp(defn, what)]
    if table == "music":
        return [music(defn, what)]
    if table == "tutorial":
        return list(tutorials(defn, what))
    if table == "hints":
        return [hints(defn, what)]
    raise ContentError(f"{what}: unknown table {table!r}; one of {', '.join(TABLES)}")

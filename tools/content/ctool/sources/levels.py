"""The level packs: every level source is parsed, checked against the game's limits, written and
read back.

The manifest key `levels` names content/levels/levels.toml, which lists the world files (world w
fills the level pack named by string constant #w, one entry per level in file order), the theme
list, the boss table (written here as pack #202 entry 0: i32 n, n x (s8 world, s8 level, s8 boss
type)) and the tutorial levels (the tutorial pack #229 is written from that list together with
its scripts by the tutorial content). A level that breaks a limit stops the build with its world,
index, name and source line.
"""

import struct

from . import level_text
from ..errors import ContentError
from ..formats import level_format as lf, pack, readers

LEVEL_PACKS = 12
LEVELS_PER_WORLD = (13,) * 8 + (10,) * 3 + (1,)
BOSS_TABLE_CONSTANT = 202
TEXT_PACK_CONSTANT = 268
COLLECTIBLES = 15
MAX_SPECIAL_SLOTS = 5
MAX_HANGERS = 2
POOL_SIZE = 170
BUNCH_CAPACITY = 180
MAX_BUNCHES = 10
MAX_SCRIPT = 20
MAX_TRIGGER_COPIES = 50
MAX_TUTORIAL_STEPS = 3
BOSS_TYPES = 6
MESSAGE_TEXT_BASE = 480

# The play area while a level is set up and played, the dead line (launcher y 640 - 136), the
# side walls (the side rails of the field frame are 0 px wide, so the walls are 18 px in) and
# the field's top (the height of the frame's top bar).
PLAY_WIDTH, PLAY_HEIGHT = 480, 640
DEAD_LINE_Y = 504
BUBBLE_RADIUS = 18
WALL_LEFT, WALL_RIGHT = 18, PLAY_WIDTH - 18
CEILING_Y = 40
TRACK_UNIT = 111

# Bunch types whose decoration sprites only the bunch-type scan of a type-0 level asks for.
SCANNED_BUNCH_TYPES = {1, 2, 3, 5, 6, 7, 9, 11}
# Bunch types whose period (parameter 4) the game divides by.
PERIOD_BUNCH_TYPES = {4, 7}
BUNCH_RING_GROWER = 3          # its ring period divides by level parameter 11
BUNCH_WHEEL, BUNCH_SPUN, BUNCH_HEAP, BUNCH_TRACK, BUNCH_DROPPING = 6, 8, 12, 14, 15
# The carrying figure's end event (69) is also the bosses' recovery event: no boss level has one.
BUNCH_CARRIED = 5
# Every bunch type a level grid places appears in some bundled level (the heap only with the
# jumper boss, the track links only in level type 8).
GRID_BUNCH_TYPES = set(range(16)) - {BUNCH_HEAP, BUNCH_TRACK}
# Kinds a level may hold: 11, 41 and 42 are none, 37 and 38 come from the collectible flags.
VALID_KINDS = set(range(0, 44)) - {11, 37, 38, 41, 42}
COLOURED_KIND_BASES = (0, 14, 21, 29)      # colours, colour bombs, paints, walkers
GOAL_FLAGS = (0x20, 0x40, 0x80)
HANGER_FLAG = 0x10
COLLECTIBLE_FLAGS = 0x800 | 0x1000
KIND_SPECIAL = 36
HEAP_CENTRE = 24            # the jumper boss sees its heap as 48 half-cell columns
HEAP_SHIFT = 18             # a heap's origin moves right of the middle when it fills
HEX_NEIGHBOURS = ((1, 0), (1, -1), (0, -1), (-1, 0), (-1, 1), (0, 1))


def bubble_position(bunch_x, bunch_y, bubble):
    """Pixel centre of a grid bubble: the cell (c, r) lies ((2c + r) x 18.5, -33 r) from the origin."""
    return bunch_x + ((2 * bubble.col + bubble.row) * 37) // 2, bunch_y - 33 * bubble.row


def bunch_origin(bunch):
    return int(bunch.x * PLAY_WIDTH / 1000), int(bunch.y * PLAY_HEIGHT / 1000)


def colour_of(kind):
    """The colour a kind carries (colours, colour bombs, paints, walkers), None for the others."""
    for base in COLOURED_KIND_BASES:
        if base <= kind < base + 7:
            return kind - base
    return None


class _Check:
    def __init__(self, world, index, level, source, line):
        self.world = world
        self.level = level
        self.what = f"world {world.number} level {index} \"{level.name}\" ({source}:{line})"

    def fail(self, message):
        raise ContentError(f"{self.what}: {message}")

    def kind(self, kind, where):
        if kind not in VALID_KINDS:
            self.fail(f"{where}: {kind} is not a bubble kind a level may hold")
        colour = colour_of(kind)
        if colour is not None and colour not in self.world.colours:
            self.fail(f"{where}: colour {level_text.COLOUR_LETTERS[colour]!r} is not one of the "
                      f"world's colours")

    def bubbles(self, bubbles, where):
        seen = set()
        for b in bubbles:
            if (b.col, b.row) in seen:
                self.fail(f"{where}: two bubbles in cell {b.col},{b.row}")
            seen.add((b.col, b.row))
            self.kind(b.kind, f"{where} cell {b.col},{b.row}")
            if not 0 <= b.flags <= 0x7FFF:
                self.fail(f"{where} cell {b.col},{b.row}: flags {b.flags:#x} outside the data flags")


def _connected(bubbles, around_origin=False):
    """All bubbles hang together with cell (0, 0); with around_origin (the orbiting boss's
    bunch 0, whose origin the boss itself takes) they hang together round an empty core."""
    cells = {(b.col, b.row) for b in bubbles}
    root = (0, 0)
    if around_origin and root not in cells and cells:
        root = min(cells)
    if root not in cells:
        return False
    todo, reached = [root], {root}
    while todo:
        c, r = todo.pop()
        for dc, dr in HEX_NEIGHBOURS:
            n = (c + dc, r + dr)
            if n in cells and n not in reached:
                reached.add(n)
                todo.append(n)
    return reached == cells


def _check_header(ck, themes, boss):
    level = ck.level
    if level.theme not in themes:
        ck.fail(f"theme {level.theme} is not in the theme list")
    if not -1 <= level.collectible < COLLECTIBLES:
        ck.fail(f"collectible {level.collectible} outside -1..{COLLECTIBLES - 1}")
    if level.params[0] == 0:
        ck.fail("level parameter 0 (the miss-count divisor) must not be 0")
    if level.countdown and level.params[3] <= 0:
        ck.fail("a countdown level needs its time in level parameter 3")
    if level.grade_time <= 0 or level.grade_slack < 0 or level.time_bonus < 0:
        ck.fail("grade times must be positive and the bonus not negative")
    for name in ("intro", "won", "lost"):
        messages = getattr(level, name)
        if len(messages) > lf.MAX_MESSAGES:
            ck.fail(f"{len(messages)} {name} messages, at most {lf.MAX_MESSAGES}")
        for m in messages:
            if m.text < 0 or m.kind < 0:
                ck.fail(f"{name} message {m.text} {m.kind}: text and icon kind are 0 or more")
    if len(level.script) > MAX_SCRIPT:
        ck.fail(f"colour script of {len(level.script)} kinds, at most {MAX_SCRIPT}")
    for k in level.script:
        ck.kind(k, "colour script")
    if len(level.triggers) > MAX_TRIGGER_COPIES or sum(max(t[1], 0) for t in level.triggers) > MAX_TRIGGER_COPIES:
        ck.fail(f"trigger rules store more than {MAX_TRIGGER_COPIES} copies")
    if level.type == 1 and boss is None:
        ck.fail("level type 1 builds no board and is only for a boss level")


# Condition bits of the trigger rules that only a running timer sets: timer A (level parameter
# 3) and timer B (parameter 4).
TIMER_BITS = ((0x600, 3), (0x1800, 4))
EVENT_LEVEL_WON = 50


def _check_triggers(ck):
    level = ck.level
    for i, (_, repeat, set_mask, _, rising, _, code) in enumerate(level.triggers):
        for bits, param in TIMER_BITS:
            if (set_mask | rising) & bits and level.params[param] <= 0:
                ck.fail(f"trigger rule {i} waits for a timer whose period (level parameter "
                        f"{param}) is 0: it can never fire")
        if repeat <= 0:
            ck.fail(f"trigger rule {i} has repeat {repeat}: it is never stored")
    # Only the rules win a level of type 2: its board never runs out.
    if level.type == 2 and not any(t[1] > 0 and t[6] & 0xFF == EVENT_LEVEL_WON for t in level.triggers):
        ck.fail(f"a rows level (type 2) is won only by its rules: give it a trigger rule that "
                f"queues event {EVENT_LEVEL_WON}")


def _check_grid(ck, tutorial_steps, boss):
    level = ck.level
    bunches = level.block.bunches
    if not bunches:
        ck.fail("a grid level needs a bunch")
    if len(bunches) > MAX_BUNCHES:
        ck.fail(f"{len(bunches)} bunches, at most {MAX_BUNCHES}")
    waves = {}
    specials = 0
    goals = {}
    collectible_bubbles = 0
    for i, bunch in enumerate(bunches):
        where = f"bunch {i}"
        ck.bubbles(bunch.bubbles, where)
        if len(bunch.bubbles) > BUNCH_CAPACITY:
            ck.fail(f"{where}: {len(bunch.bubbles)} bubbles, at most {BUNCH_CAPACITY}")
        if not 0 <= bunch.type <= 15:
            ck.fail(f"{where}: bunch type {bunch.type} outside 0..15")
        if level.type != 0 and bunch.type in SCANNED_BUNCH_TYPES:
            ck.fail(f"{where}: bunch type {bunch.type} needs decoration sprites that only a "
                    f"level of type 0 loads")
        if bunch.type in PERIOD_BUNCH_TYPES and bunch.params[3] == 0:
            ck.fail(f"{where}: bunch type {bunch.type} divides by its period p4, which is 0")
        if bunch.type == BUNCH_RING_GROWER and level.params[11] == 0:
            ck.fail(f"{where}: a growing-rings bunch divides by level parameter 11, which is 0")
        if bunch.type == BUNCH_TRACK:
            ck.fail(f"{where}: bunch type 14 belongs to the track of level type 8")
        if bunch.wave < 0:
            ck.fail(f"{where}: wave {bunch.wave} below 0")
        waves[bunch.wave] = waves.get(bunch.wave, 0) + len(bunch.bubbles)
        hangers = sum(1 for b in bunch.bubbles if b.flags & HANGER_FLAG)
        if hangers > MAX_HANGERS:
            ck.fail(f"{where}: {hangers} hangers, at most {MAX_HANGERS} per bunch")
        for b in bunch.bubbles:
            # A hanger's hook hangs from the top row: when the anchor goes, the hanger's bubble
            # becomes the bunch's origin with every row kept, so a hanger below row 0 would lift
            # the whole bunch by its row.
            if b.flags & HANGER_FLAG and b.row != 0:
                ck.fail(f"{where} cell {b.col},{b.row}: a hanger stands on row 0 (the top row), not row {b.row}")
        specials += sum(1 for b in bunch.bubbles if b.kind == KIND_SPECIAL)
        collectible_bubbles += sum(1 for b in bunch.bubbles if b.flags & COLLECTIBLE_FLAGS)
        for b in bunch.bubbles:
            for step, flag in enumerate(GOAL_FLAGS):
                if b.flags & flag:
                    goals.setdefault(step, set()).add(bunch.wave)
        core = boss == 3 and i == 0
        if bunch.bubbles and bunch.type not in (BUNCH_HEAP, BUNCH_DROPPING) \
                and not _connected(bunch.bubbles, around_origin=core):
            ck.fail(f"{where}: every bubble must hang together with the bubble in cell 0,0"
                    + (" (or round the orbiting boss's empty core)" if core else ""))
        x, y = bunch_origin(bunch)
        if bunch.type == BUNCH_HEAP:
            x = PLAY_WIDTH // 2 + HEAP_SHIFT
        if level.type == 3 and i == 0:
            x, y = PLAY_WIDTH // 2, CEILING_Y - 15
        for b in bunch.bubbles:
            px, py = bubble_position(x, y, b)
            if py + BUBBLE_RADIUS >= DEAD_LINE_Y:
                ck.fail(f"{where} cell {b.col},{b.row}: at y {py}, not above the dead line at {DEAD_LINE_Y}")
            if not WALL_LEFT <= px <= WALL_RIGHT:
                ck.fail(f"{where} cell {b.col},{b.row}: at x {px}, outside the walls")
    for wave, count in waves.items():
        if count > POOL_SIZE:
            ck.fail(f"wave {wave}: {count} bubbles, at most {POOL_SIZE}")
    if sorted(waves) != list(range(len(waves))) or any(c == 0 for c in waves.values()):
        ck.fail(f"waves {sorted(waves)} must run from 0 without a gap, each with bubbles")
    if len(waves) > 1 and (level.type != 0 or boss is not None):
        ck.fail("only a level of type 0 without a boss plays several waves")
    if specials > MAX_SPECIAL_SLOTS:
        ck.fail(f"{specials} special bubbles (kind 36), at most {MAX_SPECIAL_SLOTS}")
    if level.collectible >= 0 and not collectible_bubbles:
        ck.fail(f"collectible {level.collectible} needs a bubble flagged collectible")
    if level.collectible < 0 and collectible_bubbles:
        ck.fail("a bubble flagged collectible needs the level's collectible")
    if tutorial_steps is None:
        if goals:
            ck.fail("goal flags belong to tutorial levels")
        return
    if level.type != 0 or boss is not None:
        ck.fail("a tutorial level is a grid level of type 0 without a boss")
    if len(waves) != tutorial_steps:
        ck.fail(f"a tutorial of {tutorial_steps} steps needs one wave per step, not {len(waves)}")
    for step in range(tutorial_steps):
        if goals.get(step) != {step}:
            ck.fail(f"tutorial step {step} needs its goal bubbles (flag {GOAL_FLAGS[step]:#x}) in "
                    f"wave {step} and in no other")
    if set(goals) - set(range(tutorial_steps)):
        ck.fail("goal flags of steps the tutorial does not have")


def _check_templates(ck, templates):
    if not 1 <= len(templates) <= 7:
        ck.fail(f"{len(templates)} row templates, 1 to 7")
    for t, bubbles in enumerate(templates):
        if not 1 <= len(bubbles) <= 20:
            ck.fail(f"template {t}: {len(bubbles)} bubbles, 1 to 20")
        ck.bubbles(bubbles, f"template {t}")
        if any(b.flags & (COLLECTIBLE_FLAGS | 0x20 | 0x40 | 0x80 | HANGER_FLAG) for b in bubbles):
            ck.fail(f"template {t}: collectible, goal and hanger flags belong to grid bubbles")


def _check_pool(ck, lines):
    """Lines that may all be on the field at once must fit the bubble pool."""
    count = sum(len(line) for line in lines)
    if count > POOL_SIZE:
        ck.fail(f"its lines hold {count} bubbles together, more than the pool's {POOL_SIZE}")


def _check_y(ck, thousandths, where):
    y = int(thousandths * PLAY_HEIGHT / 1000)
    if not 0 <= y or y + BUBBLE_RADIUS >= DEAD_LINE_Y:
        ck.fail(f"{where}: y {y} px is not inside the field above the dead line")


def _check_block(ck):
    level, block = ck.level, ck.level.block
    t = level.type
    if t == 2:
        if not 1 <= len(block.stages) <= 20:
            ck.fail(f"{len(block.stages)} stages, 1 to 20")
        if not 0 <= block.start_rows <= 10:
            ck.fail(f"{block.start_rows} start rows, 0 to 10")
        for i, s in enumerate(block.stages):
            if s.shots <= 0:
                ck.fail(f"stage {i}: shots per row must be above 0 (the row delay divides by it)")
            if s.pops <= 0 or s.specials < 0:
                ck.fail(f"stage {i}: special pops must be above 0 and specials per row 0 or more")
            if not set(range(s.colours)) <= ck.world.colours or s.colours < 1:
                ck.fail(f"stage {i}: {s.colours} colours reach past the world's colours")
            for k in s.kinds:
                if k != -1:
                    ck.kind(k, f"stage {i} special kind")
                    if k < 7:
                        ck.fail(f"stage {i}: special kinds are 7 or more, or -1")
            if list(s.table_k) != sorted(s.table_k) or list(s.table_l) != sorted(s.table_l):
                ck.fail(f"stage {i}: the row-colour tables rise")
            for v in s.chances + s.pick + s.table_k + s.table_l:
                if not 0 <= v <= 100:
                    ck.fail(f"stage {i}: chances and tables are per cent, 0 to 100")
    elif t == 4:
        if not 2 <= len(block.waypoints) <= 16:
            ck.fail(f"{len(block.waypoints)} waypoints, 2 to 16")
        for i, (x, y) in enumerate(block.waypoints):
            if not 0 <= x <= 1000:
                ck.fail(f"waypoint {i}: x {x} outside 0..1000")
            _check_y(ck, y, f"waypoint {i}")
        if not 1 <= len(block.paths) <= 16:
            ck.fail(f"{len(block.paths)} paths, 1 to 16")
        for p, points in enumerate(block.paths):
            if not 2 <= len(points) <= 12:
                ck.fail(f"path {p}: {len(points)} points, 2 to 12")
            for wp, ms in points:
                if not 0 <= wp < len(block.waypoints) or ms <= 0:
                    ck.fail(f"path {p}: point {wp}:{ms} needs a waypoint and a time above 0")
        if not 1 <= block.movers <= 10 or block.targets < 1:
            ck.fail("movers 1 to 10 and at least one target")
        seq = block.sequence
        if not 2 <= len(seq) <= 48 or len(seq) % 2:
            ck.fail(f"the mover sequence holds pairs, 1 to 24 of them, not {len(seq)} values")
        if all(item < 0 for item in seq[1::2]):
            ck.fail("no mover of the sequence carries an item, so no target can be counted")
        for path, item in zip(seq[0::2], seq[1::2]):
            if not 0 <= path < len(block.paths):
                ck.fail(f"mover sequence: path {path} does not exist")
            if item != -1:
                ck.kind(item, "mover sequence item")
                # A carried item is shown by the bubbles sprite's animation of its kind, which
                # shows the bubble itself for kinds 0 to 31.
                if not 0 <= item <= 31:
                    ck.fail(f"mover sequence: item kind {item} has no carried look (0 to 31)")
    elif t == 5:
        _check_templates(ck, block.templates)
        if len(block.heights) != len(block.templates):
            ck.fail("a sliding level gives one row height per template")
        for i, y in enumerate(block.heights):
            _check_y(ck, y, f"row {i}")
        if block.targets < 1 or block.spacing <= 0 or not 0 <= block.delay_min <= block.delay_max:
            ck.fail("targets above 0, spacing above 0 and delays 0 <= shortest <= longest")
        # An emptied line is refilled only while it is a quarter spacing beyond a screen side, so
        # the loop the lines slide round must reach that far.
        elif len(block.heights) * block.spacing / 2 <= PLAY_WIDTH / 2 + block.spacing / 4:
            ck.fail(f"{len(block.heights)} lines {block.spacing} px apart slide round a loop that "
                    "never takes a line off the screen, so no line is ever filled")
    elif t == 6:
        _check_templates(ck, block.templates)
        if not 1 <= len(block.drops) <= 20:
            ck.fail(f"{len(block.drops)} drops, 1 to 20")
        last = -1
        for d, (tp, ms, x, v) in enumerate(block.drops):
            if not 0 <= tp < len(block.templates):
                ck.fail(f"drop {d}: template {tp} does not exist")
            if ms < last:
                ck.fail(f"drop {d}: drop times rise")
            last = ms
            if not 0 <= x <= 1000 or not 0 <= v <= 127:
                ck.fail(f"drop {d}: x 0..1000 and speed 0..127")
            elif 0 <= tp < len(block.templates):
                # A line starts at the top and falls straight down: it must lie between the walls.
                ox = int(x * PLAY_WIDTH / 1000)
                for b in block.templates[tp]:
                    px, _ = bubble_position(ox, 0, b)
                    if not WALL_LEFT <= px - BUBBLE_RADIUS and px + BUBBLE_RADIUS <= WALL_RIGHT:
                        ck.fail(f"drop {d}: template {tp} at x {x} reaches past a wall ({px} px)")
                        break
        _check_pool(ck, [block.templates[d[0]] for d in block.drops])
        if not 0 < block.penalty <= 100 or not 1 <= block.targets <= len(block.drops):
            ck.fail("penalty 1 to 100 and targets from 1 to the number of drops")
    elif t == 7:
        _check_templates(ck, block.templates)
        if block.interval <= 0 or block.delay <= 0:
            ck.fail("interval and delay must be above 0")
        if not 1 <= len(block.rows) <= 12:
            ck.fail(f"{len(block.rows)} timed rows, 1 to 12")
        for r in block.rows:
            if not 0 <= r < len(block.templates):
                ck.fail(f"timed row template {r} does not exist")
        _check_pool(ck, [block.templates[r] for r in block.rows])
    elif t == 8:
        if not 1 <= len(block.chain) <= MAX_BUNCHES:
            ck.fail(f"a chain of {len(block.chain)} bubbles, 1 to {MAX_BUNCHES}")
        for i, (kind, flags) in enumerate(block.chain):
            ck.kind(kind, f"chain bubble {i}")
            if not 0 <= flags <= 0x7FFF or flags & (COLLECTIBLE_FLAGS | 0xE0):
                ck.fail(f"chain bubble {i}: flags {flags:#x} are not chain flags")
        if block.speed <= 0 or not block.moves:
            ck.fail("a track needs moves and a speed above 0")
        # Walk the track: it must close on itself and stay inside the field.
        x2 = y2 = 0                       # in half units
        ox, oy = int(block.x * PLAY_WIDTH / 1000), int(block.y * PLAY_HEIGHT / 1000)
        ends = {4: (1, -1), 10: (1, -1), 5: (1, 1), 9: (1, 1), 6: (-1, 1), 8: (-1, 1), 7: (-1, -1), 11: (-1, -1)}
        straight = {0: (2, 0), 1: (0, 2), 2: (-2, 0), 3: (0, -2)}
        for m in block.moves:
            if m not in straight and m not in ends:
                ck.fail(f"track move {m} outside 0..11")
            dx, dy = straight.get(m) or ends[m]
            x2, y2 = x2 + dx, y2 + dy
            px, py = ox + x2 * TRACK_UNIT // 2, oy + y2 * TRACK_UNIT // 2
            if not WALL_LEFT <= px <= WALL_RIGHT or not 0 <= py or py + BUBBLE_RADIUS >= DEAD_LINE_Y:
                ck.fail(f"the track leaves the field at ({px}, {py})")
        if (x2, y2) != (0, 0):
            ck.fail("the track must end where it starts")


def check_level(world, index, level, source, line, themes, boss=None, tutorial_steps=None):
    """Raises ContentError naming the level when it breaks a limit of the game."""
    ck = _Check(world, index, level, source, line)
    if not 0 <= level.type < lf.LEVEL_TYPES:
        ck.fail(f"level type {level.type} outside 0..8")
    _check_header(ck, themes, boss)
    if level.type in (0, 3):
        _check_grid(ck, tutorial_steps, boss)
        if level.type == 3 and level.params[5] <= 2:
            ck.fail("level parameter 5 (shots per climb) must be above 2")
    else:
        if tutorial_steps is not None:
            ck.fail("a tutorial level is a grid level of type 0")
        _check_block(ck)
    if boss is not None:
        _check_boss(ck, boss)
    _check_triggers(ck)


def _check_boss(ck, boss):
    level = ck.level
    if level.type not in (0, 1):
        ck.fail(f"boss {boss} needs a grid level of type 0 (or type 1 for the orbiting boss)")
    bunches = level.block.bunches if level.type == 0 else []
    if any(b.type == BUNCH_CARRIED for b in bunches):
        ck.fail("a carried bunch (type 5) cannot be in a boss level: its figure's end event is "
                "the boss's recovery event")
    if boss in (0, 4):
        ok = any(b.type == BUNCH_WHEEL and any((c.col, c.row) == (0, 0) for c in b.bubbles)
                 and sum(1 for c in b.bubbles if c.row == 0) >= 3 for b in bunches)
        if not ok:
            ck.fail("the thrower boss stands on row 0 of a wheel bunch (type 6) with its anchor")
    elif boss == 1:
        if not any(b.type == BUNCH_SPUN and any((c.col, c.row) == (0, 0) for c in b.bubbles) for b in bunches):
            ck.fail("the cell-walking boss needs a spun-wheel bunch (type 8) with its anchor")
    elif boss in (2, 5):
        if not bunches or bunches[0].type != BUNCH_HEAP:
            ck.fail("the jumper boss needs bunch 0 to be a heap (type 12)")
        # A bubble covers the jumper's half-cell columns c - 1 and c, c = row + 2 column + 24;
        # the jumper starts on the centre column 24.
        columns = [c.row + 2 * c.col + HEAP_CENTRE for c in bunches[0].bubbles]
        if not columns or min(columns) < 1 or max(columns) >= 2 * HEAP_CENTRE \
                or not any(c in (HEAP_CENTRE, HEAP_CENTRE + 1) for c in columns):
            ck.fail("the jumper's heap stays within its 48 columns and covers the centre column")
    elif boss == 3:
        if level.type == 0 and not bunches[0].bubbles:
            ck.fail("the orbiting boss sits on bunch 0, which needs bubbles")
    else:
        ck.fail(f"boss type {boss} outside 0..{BOSS_TYPES - 1}")


def load_themes(src, name):
    table = src.toml(name, "levels")
    ids = []
    for i, theme in enumerate(table.get("theme", [])):
        tid = theme.get("id")
        if not isinstance(tid, int) or not isinstance(theme.get("name"), str) or tid in ids or not 0 <= tid < 0x8000:
            raise ContentError(f"{name}: theme {i} needs a new id 0..32767 and a name")
        ids.append(tid)
    # The rows levels pick a theme of worlds 0..7 at random and a cutscene uses theme 6.
    if not set(range(8)) <= set(ids):
        raise ContentError(f"{name}: themes 0 to 7 must exist")
    return set(ids)


def _table_rows(table, key, fields, what):
    rows = []
    for i, row in enumerate(table.get(key, [])):
        if set(row) != set(fields) or not all(isinstance(row[f], int) for f in fields):
            raise ContentError(f"{what}: {key} {i} needs exactly {', '.join(fields)}")
        rows.append(tuple(row[f] for f in fields))
    return rows


def load_levels(src, manifest_name):
    """(worlds, bosses {(w, l): type}, tutorials {(w, l): steps}) of the level sources, all checked."""
    table = src.toml(manifest_name, manifest_name)
    themes = load_themes(src, table.get("themes", ""))
    bosses = {}
    for w, lvl, kind in _table_rows(table, "boss", ("world", "level", "type"), manifest_name):
        if (w, lvl) in bosses or not 0 <= kind < BOSS_TYPES:
            raise ContentError(f"{manifest_name}: boss of world {w} level {lvl}: a second row or type {kind}")
        bosses[(w, lvl)] = kind
    tutorials = {}
    indices = []
    for w, lvl, index, steps in _table_rows(table, "tutorial", ("world", "level", "index", "steps"), manifest_name):
        if (w, lvl) in tutorials or index in indices or not 1 <= steps <= MAX_TUTORIAL_STEPS:
            raise ContentError(f"{manifest_name}: tutorial of world {w} level {lvl}: a second row, "
                               f"a used index or steps outside 1..{MAX_TUTORIAL_STEPS}")
        tutorials[(w, lvl)] = steps
        indices.append(index)
    if sorted(indices) != list(range(len(indices))):
        raise ContentError(f"{manifest_name}: tutorial indices run from 0 without a gap")
    files = table.get("worlds", [])
    if len(files) != LEVEL_PACKS:
        raise ContentError(f"{manifest_name}: worlds names the {LEVEL_PACKS} world files")
    worlds = []
    for w, name in enumerate(files):
        world = level_text.parse_world(src.text(name, manifest_name), name)
        if world.number != w:
            raise ContentError(f"{name}: says world {world.number}, listed as world {w}")
        if len(world.levels) != LEVELS_PER_WORLD[w]:
            raise ContentError(f"{name}: world {w} has {LEVELS_PER_WORLD[w]} levels, not {len(world.levels)}")
        for i, (level, line) in enumerate(world.levels):
            check_level(world, i, level, name, line, themes, bosses.get((w, i)), tutorials.get((w, i)))
        worlds.append((name, world))
    for (w, lvl) in list(bosses) + list(tutorials):
        if not 0 <= w < LEVEL_PACKS or not 0 <= lvl < LEVELS_PER_WORLD[w]:
            raise ContentError(f"{manifest_name}: world {w} level {lvl} does not exist")
        if (w, lvl) in bosses and (w, lvl) in tutorials:
            raise ContentError(f"{manifest_name}: world {w} level {lvl} cannot be a boss and a tutorial level")
    _check_game([world for _, world in worlds], bosses)
    return worlds, bosses, tutorials


def _check_game(worlds, bosses):
    levels = [(w.number, i, lv) for w in worlds for i, (lv, _) in enumerate(w.levels)]
    missing = set(range(lf.LEVEL_TYPES)) - {lv.type for _, _, lv in levels}
    if missing:
        raise ContentError(f"levels: no level of type {', '.join(map(str, sorted(missing)))}")
    placed = {b.type for _, _, lv in levels if lv.type in (0, 3) for b in lv.block.bunches}
    missing = GRID_BUNCH_TYPES - placed
    if missing:
        raise ContentError(f"levels: no level places bunch type {', '.join(map(str, sorted(missing)))}")
    found = {lv.collectible for _, _, lv in levels if lv.collectible >= 0}
    if found != set(range(COLLECTIBLES)):
        raise ContentError(f"levels: collectibles {sorted(set(range(COLLECTIBLES)) - found)} are in no level")
    missing = set(range(BOSS_TYPES)) - set(bosses.values())
    if missing:
        raise ContentError(f"levels: boss types {sorted(missing)} have no level")


def boss_table_bytes(bosses):
    rows = sorted(bosses.items())
    return struct.pack("<i", len(rows)) + b"".join(struct.pack("<bbb", w, lvl, t) for (w, lvl), t in rows)


def read_boss_table(data, what):
    if len(data) < 4:
        raise ContentError(f"{what}: boss table shorter than its count")
    n = struct.unpack_from("<i", data)[0]
    if n < 0 or len(data) != 4 + 3 * n:
        raise ContentError(f"{what}: boss table of {n} rows in {len(data)} bytes")
    return {(w, lvl): t for w, lvl, t in struct.iter_unpack("<bbb", data[4:])}


def build_level_packs(src, manifest_name, constant):
    """[(pack name, [(Entry, check)])] for the twelve level packs and the boss table, and a check
    of the finished archive (the message texts exist)."""
    worlds, bosses, _ = load_levels(src, manifest_name)
    packs = []
    for w, (source, world) in enumerate(worlds):
        name = constant(w, f"{manifest_name} world {w}")
        items = []
        for i, (level, line) in enumerate(world.levels):
            what = f"world {w} level {i} \"{level.name}\" ({source}:{line})"
            data = lf.encode_level(level, what)

            def check(read, level=level, what=what):
                if lf.decode_level(read, what) != level.body():
                    raise ContentError(f"{what}: the level read back differs from its source")
            items.append((pack.Entry(data, False), check))
        packs.append((name, items))
    table = boss_table_bytes(bosses)

    def check_bosses(read):
        if read_boss_table(read, "boss table") != bosses:
            raise ContentError("boss table: rows read back differ from the level list")
    packs.append((constant(BOSS_TABLE_CONSTANT, "boss table"), [(pack.Entry(table, False), check_bosses)]))

    def check_archive(archive, part_suffix):
        texts = readers.read_text_pack(readers.Pack(archive, constant(TEXT_PACK_CONSTANT, "texts"),
                                                    part_suffix).entry(0))
        for w, (source, world) in enumerate(worlds):
            for i, (level, line) in enumerate(world.levels):
                for m in level.intro + level.won + level.lost:
                    t = MESSAGE_TEXT_BASE + m.text
                    if t >= len(texts) or not texts[t]:
                        raise ContentError(f"world {w} level {i} \"{level.name}\" ({source}:{line}): "
                                           f"message text {t} is empty")
    return packs, check_archive

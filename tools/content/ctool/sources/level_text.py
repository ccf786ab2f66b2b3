"""Reader of the level sources: one text file per world, levels written as lines a designer edits.

The format is described in content/levels/README.md. In short: a file starts with
`world N` and `colours ...`; each level is `level "Name"` ... `end`, its lines being a keyword
and its values (`key=value` pairs or plain values); a bunch or a row template is followed by a
ruler line holding one `+` (the column of cell (0, 0), optionally `top=N`, the row of the first
grid line, 0 by default) and by grid lines of one character per cell. Grid line k is row
top - k; character column i of it is the half-cell position p = i - (ruler column), and the
cell is column (p - row) / 2, so a row's cells stand two characters apart and the rows below
row 0 are shifted by one, as the cells of the hexagonal grid are.
"""

import shlex

from ..errors import ContentError
from ..formats import level_format as lf

COLOUR_LETTERS = "rgbypow"          # kinds 0..6
SYMBOLS = {"*": 7, "/": 8, "=": 9, "?": 10, "!": 12, "@": 13, "_": 39, "$": 36, "&": 40, "%": 43}
for _i, _c in enumerate(COLOUR_LETTERS):
    SYMBOLS[_c] = _i
    SYMBOLS[_c.upper()] = 14 + _i   # colour bombs
SYMBOL_OF_KIND = {kind: symbol for symbol, kind in SYMBOLS.items()}

FLAG_NAMES = {"holder": 0x1, "hidden": 0x2, "fixed": 0x4, "big": 0x8, "hanger": 0x10,
              "goal0": 0x20, "goal1": 0x40, "goal2": 0x80, "collectible": 0x800,
              "collectible2": 0x1000, "anchor": 0x4000}

LEVEL_TYPE_NAMES = {"grid": 0, "none": 1, "rows": 2, "descent": 3, "paths": 4, "sliding": 5,
                    "drops": 6, "timed": 7, "track": 8}
BUNCH_TYPE_NAMES = {"hang": 0, "scales": 1, "ring": 2, "rings": 3, "turning": 4, "carried": 5,
                    "wheel": 6, "sign": 7, "spun": 8, "pendulum": 9, "fixed": 10, "rope": 11,
                    "heap": 12, "sinking": 13, "track": 14, "dropping": 15}
MOVE_NAMES = {"R": 0, "D": 1, "L": 2, "U": 3}

# Level parameters when a level does not set them (index: value).
DEFAULT_PARAMS = (4, 8000, 15000, 0, 0, 8, 7, 8000, 500, 6000, 1500, 1000, 12000)

KEYWORDS = ("world", "colours", "level", "end", "type", "theme", "reveal", "repeats", "countdown",
            "collectible", "grade", "pick", "weight", "param", "intro", "won", "lost", "script",
            "trigger", "bunch", "at", "template", "stages", "stage", "waypoint", "path", "movers",
            "sequence", "slide", "drop", "meter", "timed", "track", "moves", "chain")
# A grid line holds only cell symbols, so no keyword may be spelt with them alone.
assert all(any(c not in SYMBOLS for c in k) for k in KEYWORDS)


def _strip_comment(line):
    quoted = False
    for i, c in enumerate(line):
        if c == '"':
            quoted = not quoted
        elif c == "#" and not quoted:
            return line[:i]
    return line


class World:
    def __init__(self, number, colours, levels):
        self.number = number
        self.colours = colours        # set of colour kinds
        self.levels = levels          # [(Level, line number)]


class _Parser:
    def __init__(self, text, source):
        self.lines = text.splitlines()
        self.source = source
        self.n = 0

    def fail(self, message, line=None):
        raise ContentError(f"{self.source}:{line or self.n}: {message}")

    def int_value(self, text, what):
        try:
            return int(text, 0)
        except ValueError:
            self.fail(f"{what}: {text!r} is not a number")

    def ints(self, text, what):
        return [self.int_value(t, what) for t in text.split(",") if t != ""]

    def pairs(self, tokens, allowed):
        out = {}
        for t in tokens:
            key, sep, value = t.partition("=")
            if not sep or key not in allowed:
                self.fail(f"expected one of {', '.join(k + '=' for k in allowed)}, found {t!r}")
            if key in out:
                self.fail(f"{key} given twice")
            out[key] = value
        return out

    def kind(self, token):
        if token in SYMBOLS:
            return SYMBOLS[token]
        return self.int_value(token, "bubble kind")

    def flags(self, text):
        value = 0
        for name in text.split(","):
            if name in FLAG_NAMES:
                value |= FLAG_NAMES[name]
            else:
                value |= self.int_value(name, "flag")
        return value

    def named(self, text, names, what):
        return names[text] if text in names else self.int_value(text, what)

    # -- grids -------------------------------------------------------------------------------

    def read_grid(self):
        """Bubbles of the ruler and grid lines that follow; leaves n on the next line."""
        if self.n >= len(self.lines):
            self.fail("a grid needs its ruler line with one +")
        ruler = _strip_comment(self.lines[self.n])
        if ruler.count("+") != 1:
            self.fail("a grid starts with a ruler line holding one + above cell (0, 0)")
        origin = ruler.index("+")
        top = 0
        rest = ruler[origin + 1:].split()
        if rest:
            top = self.int_value(self.pairs(rest, ("top",))["top"], "top")
        self.n += 1
        bubbles = []
        row = top
        while self.n < len(self.lines):
            line = _strip_comment(self.lines[self.n]).rstrip()
            if not line.strip() or any(c not in SYMBOLS and c not in " ." for c in line):
                break
            for i, c in enumerate(line):
                if c in " .":
                    continue
                p = i - origin
                if (p - row) % 2:
                    self.fail(f"cell {c!r} at character {i + 1} lies between two cells of row {row}")
                bubbles.append(lf.Bubble((p - row) // 2, row, SYMBOLS[c], 0))
            row -= 1
            self.n += 1
        # The cell (0, 0) comes first so that it is placed first.
        bubbles.sort(key=lambda b: (b.col, b.row) != (0, 0))
        return bubbles

    def apply_at(self, bubbles, tokens):
        if not tokens:
            self.fail("at needs a cell: at column,row ...")
        cell = self.ints(tokens[0], "cell")
        if len(cell) != 2:
            self.fail("at needs a cell: at column,row ...")
        values = self.pairs(tokens[1:], ("flags", "kind"))
        for b in bubbles:
            if (b.col, b.row) == tuple(cell):
                if "flags" in values:
                    b.flags |= self.flags(values["flags"])
                if "kind" in values:
                    b.kind = self.kind(values["kind"])
                return
        self.fail(f"at {cell[0]},{cell[1]}: no bubble in that cell")

    # -- levels ------------------------------------------------------------------------------

    def parse(self):
        number = None
        colours = None
        levels = []
        while self.n < len(self.lines):
            tokens = self.tokens()
            if tokens is None:
                continue
            word = tokens[0]
            if word == "world" and len(tokens) == 2:
                number = self.int_value(tokens[1], "world")
            elif word == "colours" and len(tokens) >= 2:
                colours = {self.kind(t) for t in tokens[1:]}
                if not colours <= set(range(7)):
                    self.fail("colours are the letters " + " ".join(COLOUR_LETTERS))
            elif word == "level" and len(tokens) == 2:
                levels.append(self.level(tokens[1]))
            else:
                self.fail(f"expected world, colours or level, found {word!r}")
        if number is None or colours is None:
            raise ContentError(f"{self.source}: the file must say its world and its colours")
        return World(number, colours, levels)

    def tokens(self):
        """The next line's tokens (None for a blank line); advances n."""
        line = _strip_comment(self.lines[self.n])
        self.n += 1
        try:
            tokens = shlex.split(line)
        except ValueError as err:
            self.fail(str(err))
        return tokens or None

    def level(self, name):
        start = self.n
        level = lf.Level(name=name, type=-1, params=DEFAULT_PARAMS)
        params = list(DEFAULT_PARAMS)
        weights = [0] * lf.PICK_WEIGHTS
        grids = []              # bubble lists of the bunches or templates, in order
        bunches, templates = [], []
        extra = {}
        while True:
            if self.n >= len(self.lines):
                self.fail(f"level {name!r} has no end", start)
            tokens = self.tokens()
            if tokens is None:
                continue
            word, args = tokens[0], tokens[1:]
            if word == "end":
                break
            if word == "type":
                level.type = self.named(args[0], LEVEL_TYPE_NAMES, "level type")
            elif word == "theme":
                level.theme = self.int_value(args[0], "theme")
            elif word == "reveal":
                level.flags |= 1
            elif word == "repeats":
                level.repeats = self.int_value(args[0], "repeats")
            elif word == "countdown":
                level.countdown = 1
            elif word == "collectible":
                level.collectible = self.int_value(args[0], "collectible")
            elif word == "grade":
                v = self.pairs(args, ("time", "slack", "bonus"))
                level.grade_time = self.int_value(v.get("time", "60000"), "time")
                level.grade_slack = self.int_value(v.get("slack", "60000"), "slack")
                level.time_bonus = self.int_value(v.get("bonus", "1000"), "bonus")
            elif word == "pick":
                v = self.pairs(args, ("chance", "restart", "step"))
                level.pick = tuple(self.int_value(v.get(k, "0"), k) for k in ("chance", "restart", "step"))
            elif word == "weight" and len(args) == 2:
                index = self.int_value(args[0], "weight index")
                if not 0 <= index < lf.PICK_WEIGHTS:
                    self.fail(f"weight index {index} outside 0..{lf.PICK_WEIGHTS - 1}")
                weights[index] = self.int_value(args[1], "weight")
            elif word == "param" and len(args) == 2:
                index = self.int_value(args[0], "parameter index")
                if not 0 <= index < lf.HEADER_PARAMS:
                    self.fail(f"parameter index {index} outside 0..{lf.HEADER_PARAMS - 1}")
                params[index] = self.int_value(args[1], "parameter")
            elif word in ("intro", "won", "lost") and len(args) in (1, 2):
                kind = self.int_value(args[1], "icon kind") if len(args) == 2 else 0
                getattr(level, word).append(lf.Message(self.int_value(args[0], "text"), kind))
            elif word == "script":
                level.script = [self.kind(t) for t in args]
            elif word == "trigger" and len(args) == 7:
                level.triggers.append(tuple(self.int_value(a, "trigger value") for a in args))
            elif word == "bunch":
                v = self.pairs(args, ("type", "x", "y", "wave", "p1", "p2", "p3", "p4", "p5"))
                if not {"type", "x", "y"} <= set(v):
                    self.fail("a bunch needs type=, x= and y=")
                defaults = {"p1": "-1", "p2": "0", "p3": "1", "p4": "1000", "p5": "0"}
                params5 = tuple(self.int_value(v.get(k, defaults[k]), k) for k in ("p1", "p2", "p3", "p4", "p5"))
                bubbles = self.read_grid()
                bunches.append(lf.Bunch(self.int_value(v["x"], "x"), self.int_value(v["y"], "y"),
                                        self.int_value(v.get("wave", "0"), "wave"),
                                        self.named(v["type"], BUNCH_TYPE_NAMES, "bunch type"),
                                        params5, bubbles))
                grids.append(bubbles)
            elif word == "template" and not args:
                bubbles = self.read_grid()
                templates.append(bubbles)
                grids.append(bubbles)
            elif word == "at":
                if not grids:
                    self.fail("at belongs after a bunch or a template")
                self.apply_at(grids[-1], args)
            elif word in ("stages", "slide", "meter", "timed", "track", "movers"):
                if word in extra:
                    self.fail(f"{word} given twice")
                extra[word] = args
            elif word in ("stage", "waypoint", "path", "drop", "moves", "chain", "sequence"):
                extra.setdefault(word, []).append((self.n, args))
            else:
                self.fail(f"unknown or incomplete line {word!r}")
        level.params = tuple(params)
        level.weights = tuple(weights)
        if level.type == -1:
            self.fail(f"level {name!r} needs a type", start)
        after = self.n
        level.block = self.block(level, bunches, templates, extra, start)
        self.n = after
        return level, start

    def block(self, level, bunches, templates, extra, start):
        t = level.type
        used = set(extra)
        if bunches:
            used.add("bunch")
        if templates:
            used.add("template")
        allowed = {0: {"bunch"}, 3: {"bunch"}, 1: set(), 2: {"stages", "stage"},
                   4: {"waypoint", "path", "movers", "sequence"},
                   5: {"template", "slide"}, 6: {"template", "drop", "meter"},
                   7: {"template", "timed"}, 8: {"track", "moves", "chain"}}.get(t)
        if allowed is None:
            self.fail(f"level type {t} outside 0..8", start)
        if used - allowed:
            self.fail(f"level type {t} takes no {', '.join(sorted(used - allowed))} lines", start)

        def need(word):
            if word not in extra:
                self.fail(f"level type {t} needs a {word} line", start)
            return extra[word]

        if t in (0, 3):
            return lf.Grid(bunches)
        if t == 1:
            return None
        if t == 2:
            v = self.pairs(need("stages"), ("start",))
            stages = []
            for line, args in extra.get("stage", []):
                self.n = line
                s = self.pairs(args, ("colours", "shots", "specials", "pops", "kinds", "chances", "pick", "k", "l"))

                def fixed(key, count, default):
                    values = self.ints(s.get(key, default), key)
                    values += [-1 if key == "kinds" else 0] * (count - len(values))
                    if len(values) != count:
                        self.fail(f"{key} holds at most {count} values")
                    return tuple(values)
                stages.append(lf.Stage(self.int_value(s.get("colours", "3"), "colours"),
                                       self.int_value(s.get("shots", "6"), "shots"),
                                       self.int_value(s.get("specials", "0"), "specials"),
                                       self.int_value(s.get("pops", "3"), "pops"),
                                       fixed("kinds", 5, ""), fixed("chances", 3, "0,0,0"),
                                       fixed("pick", 3, "0,0,0"), fixed("k", 4, "25,50,75,100"),
                                       fixed("l", 6, "16,33,50,66,83,100")))
            return lf.Stages(self.int_value(v.get("start", "3"), "start"), stages)
        if t == 4:
            waypoints = []
            for line, args in extra.get("waypoint", []):
                self.n = line
                if len(args) != 2:
                    self.fail("waypoint x y")
                waypoints.append((self.int_value(args[0], "x"), self.int_value(args[1], "y")))
            paths = []
            for line, args in extra.get("path", []):
                self.n = line
                points = []
                for a in args:
                    wp, sep, ms = a.partition(":")
                    if not sep:
                        self.fail("path points are waypoint:ms")
                    points.append((self.int_value(wp, "waypoint"), self.int_value(ms, "ms")))
                paths.append(points)
            v = self.pairs(need("movers"), ("count", "targets"))
            sequence = [self.int_value(a, "sequence") for _, args in extra.get("sequence", []) for a in args]
            return lf.Paths(waypoints, paths, self.int_value(v.get("count", "1"), "count"),
                            self.int_value(v.get("targets", "1"), "targets"), sequence)
        if t == 5:
            v = self.pairs(need("slide"), ("heights", "targets", "speed", "spacing", "delays"))
            delays = self.ints(v.get("delays", "4000,8000"), "delays")
            if len(delays) != 2:
                self.fail("delays=shortest,longest", start)
            return lf.Sliding(templates, self.ints(v.get("heights", ""), "heights"),
                              self.int_value(v.get("targets", "1"), "targets"),
                              self.int_value(v.get("speed", "40"), "speed"),
                              self.int_value(v.get("spacing", "200"), "spacing"), delays[0], delays[1])
        if t == 6:
            drops = []
            for line, args in extra.get("drop", []):
                self.n = line
                d = self.pairs(args, ("template", "time", "x", "speed"))
                drops.append((self.int_value(d.get("template", "0"), "template"),
                               self.int_value(d.get("time", "0"), "time"),
                               self.int_value(d.get("x", "500"), "x"),
                               self.int_value(d.get("speed", "30"), "speed")))
            v = self.pairs(need("meter"), ("penalty", "targets"))
            return lf.Drops(templates, drops, self.int_value(v.get("penalty", "20"), "penalty"),
                            self.int_value(v.get("targets", "1"), "targets"))
        if t == 7:
            v = self.pairs(need("timed"), ("interval", "delay", "speed", "rows"))
            return lf.Timed(templates, self.int_value(v.get("interval", "8000"), "interval"),
                            self.int_value(v.get("delay", "3000"), "delay"),
                            self.int_value(v.get("speed", "20"), "speed"),
                            self.ints(v.get("rows", ""), "rows"))
        v = self.pairs(need("track"), ("x", "y", "speed"))
        moves, chain = [], []
        for line, args in extra.get("moves", []):
            self.n = line
            moves += [self.named(a, MOVE_NAMES, "move") for a in args]
        for line, args in extra.get("chain", []):
            self.n = line
            for a in args:
                kind, _, flags = a.partition("+")
                chain.append((self.kind(kind), self.flags(flags) if flags else 0))
        return lf.Track(self.int_value(v.get("x", "100"), "x"), self.int_value(v.get("y", "100"), "y"),
                        self.int_value(v.get("speed", "300"), "speed"), moves, chain)


def parse_world(text, source):
    """The World of a level source file."""
    return _Parser(text, source).parse()


def grid_lines(bubbles):
    """The ruler and grid lines of a list of bubbles, as the reader above takes them."""
    if not bubbles:
        return ["+"]
    ps = [2 * b.col + b.row for b in bubbles]
    left = min(min(ps), 0)
    top = max(max(b.row for b in bubbles), 0)
    bottom = min(b.row for b in bubbles)
    ruler = " " * (-left) + "+" + (f" top={top}" if top else "")
    lines = [ruler]
    for row in range(top, bottom - 1, -1):
        line = ""
        for b in sorted((b for b in bubbles if b.row == row), key=lambda b: b.col):
            i = 2 * b.col + b.row - left
            line += " " * (i - len(line)) + SYMBOL_OF_KIND.get(b.kind, "?")
        lines.append(line.rstrip() or ".")
    return lines


import os
import re
import unittest

from . import level_text as lt, levels
from .. import build
from ..errors import ContentError
from ..formats import level_format as lf, readers

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content"))
THEMES = set(range(8))

GRID = """  type 0
  bunch type=hang x=500 y=94
        +
    r r g g
     r g g
"""


def check(body, boss=None, steps=None, colours="r g b"):
    world = lt.parse_world(f'world 2\ncolours {colours}\nlevel "Probe"\n{body}end\n', "w.txt")
    level, line = world.levels[0]
    levels.check_level(world, 4, level, "w.txt", line, THEMES, boss, steps)


class LevelCheckTest(unittest.TestCase):
    def test_a_plain_grid_passes(self):
        check(GRID)

    def test_limits_fail_with_the_level_name(self):
        wide = " ".join("r" * 13)   # a full row of the field
        cases = {
            "not one of the world's colours": GRID.replace("r r g g", "r r y g"),
            "hangers, at most 2": GRID + "  at 1,0 flags=hanger\n  at -1,0 flags=hanger\n  at 1,-1 flags=hanger\n",
            "a hanger stands on row 0 (the top row), not row -1": GRID + "  at 1,-1 flags=hanger\n",
            "not above the dead line": "  type 0\n  bunch type=hang x=500 y=700\n    +\n    r\n     r\n    r\n",
            "outside the walls": "  type 0\n  bunch type=hang x=900 y=94\n    +\n    r r r r\n",
            "at most 170": "  type 0\n" + "".join(
                f"  bunch type=hang x=500 y={60 + 90 * k}\n{' ' * 16}+\n    {wide}\n     {' '.join('r' * 12)}\n"
                for k in range(7)),
            "divisor": GRID + "  param 0 0\n",
            "divides by its period": "  type 0\n  bunch type=turning x=500 y=300 p4=0\n    +\n    r\n",
            "special bubbles": GRID.replace("r r g g", "$ $ $ $").replace("r g g", "$ $ g"),
            "theme 9": GRID + "  theme 9\n",
            "hang together": GRID + "  bunch type=hang x=300 y=94\n    +\n    r . . g\n",
            "only a level of type 0 loads": GRID.replace("type 0", "type descent").replace("hang", "wheel"),
            "type 1 builds no board": "  type none\n",
            "needs a bubble flagged collectible": GRID + "  collectible 3\n",
            "needs the level's collectible": GRID + "  at 1,-1 flags=collectible\n",
            "goal flags belong": GRID + "  at 1,-1 flags=goal0\n",
            "above 0 (the row delay divides": "  type rows\n  stages start=2\n  stage colours=3 shots=0\n",
            "reach past the world's colours": "  type rows\n  stages start=2\n  stage colours=4 shots=4\n",
            "never takes a line off the screen": "  type sliding\n  template\n    +\n    r g\n"
                                                 "  slide heights=100 spacing=160 targets=1\n",
            "one row height per template": "  type sliding\n  template\n    +\n    r g\n  slide heights=100,200\n",
            "targets from 1 to the number": "  type drops\n  template\n    +\n    r\n"
                                            "  drop template=0 time=0\n  meter targets=2\n",
            "more than the pool's 170": "  type timed\n  template\n" + " " * 20 + "+\n    " + " ".join("r" * 19)
                                        + "\n  timed rows=" + ",".join("0" * 9) + "\n",
            "reaches past a wall": "  type drops\n  template\n          +\n    r r r r r r r r\n"
                                   "  drop template=0 time=0 x=300\n  meter targets=1\n",
            "template 3 does not exist": "  type timed\n  template\n    +\n    r\n  timed rows=0,3\n",
            "end where it starts": "  type track\n  track x=250 y=180 speed=300\n  moves R R 5\n  chain r\n",
            "the mover sequence holds pairs": "  type paths\n  waypoint 10 20\n  waypoint 30 40\n"
                                              "  path 0:100 1:200\n  movers count=1\n  sequence 0\n",
            "has no carried look": "  type paths\n  waypoint 10 20\n  waypoint 30 40\n"
                                   "  path 0:100 1:200\n  movers count=1\n  sequence 0 36\n",
            "no mover of the sequence carries an item": "  type paths\n  waypoint 10 20\n  waypoint 30 40\n"
                                                        "  path 0:100 1:200\n  movers count=1\n  sequence 0 -1\n",
            "shots per climb": "  type descent\n  bunch type=fixed x=500 y=0\n    +\n    r\n     r\n  param 5 2\n",
            "won only by its rules": "  type rows\n  stages start=2\n  stage colours=3 shots=4\n"
                                     "  param 3 9000\n  trigger 1 1 0x400 0 0 0 51\n",
            "whose period (level parameter 3) is 0": GRID + "  trigger 1 1 0x400 0 0 0 50\n",
            "whose period (level parameter 4) is 0": GRID + "  trigger 0 1 0 0 0x800 0 9\n",
            "repeat 0: it is never stored": GRID + "  trigger 0 0 0 0 0 0 9\n",
        }
        for fragment, body in cases.items():
            with self.subTest(fragment), self.assertRaisesRegex(ContentError, 'world 2 level 4 "Probe" .*' + re.escape(fragment)):
                check(body)

    def test_a_rows_level_won_by_its_countdown_passes(self):
        check("  type rows\n  stages start=2\n  stage colours=3 shots=4\n  param 3 9000\n"
              "  countdown\n  trigger 1 1 0x400 0 0 0 50\n")

    def test_boss_and_tutorial_rules(self):
        wheel = "  type 0\n  bunch type=wheel x=500 y=300\n      +\n    r r r\n     r r\n"
        check(wheel, boss=0)
        check("  type none\n", boss=3)
        # The orbiting boss takes cell (0, 0) of its bunch: a ring round an empty core.
        ring = "  type 0\n  bunch type=fixed x=500 y=300\n      + top=1\n     r r\n    r   r\n     r r\n"
        check(ring, boss=3)
        with self.assertRaisesRegex(ContentError, "hang together"):
            check(ring)
        waves = GRID + "  at 1,0 flags=goal0\n  bunch type=fixed x=500 y=94 wave=1\n    +\n    r g\n  at 1,0 flags=goal1\n"
        check(waves, steps=2)
        cases = [
            (GRID, 0, None, "wheel bunch"),
            (GRID, 1, None, "spun-wheel"),
            (GRID, 2, None, "heap"),
            ("  type descent\n  bunch type=fixed x=500 y=0\n    +\n    r\n     r\n", 3, None, "needs a grid level"),
            (waves, None, 3, "one wave per step"),
            (waves.replace("goal1", "goal0"), None, 2, "needs its goal bubbles"),
            (waves, 2, None, "several waves"),
        ]
        for body, boss, steps, fragment in cases:
            with self.subTest(fragment), self.assertRaisesRegex(ContentError, fragment):
                check(body, boss=boss, steps=steps)


class BundledLevelsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = build.build(CONTENT)
        cls.archive = readers.Archive(cls.data)
        cls.constants = readers.read_constants(cls.archive.open("/constants.bin"))

    def test_every_level_reads_back(self):
        seen_types, collectibles = set(), set()
        for world, count in enumerate(levels.LEVELS_PER_WORLD):
            pack = readers.Pack(self.archive, self.constants[world], self.constants[301])
            self.assertEqual(pack.count, count)
            for index in range(count):
                level = lf.decode_level(pack.entry(index), f"world {world} level {index}")
                seen_types.add(level.type)
                if level.collectible >= 0:
                    collectibles.add(level.collectible)
        self.assertEqual(seen_types, set(range(9)))
        self.assertEqual(collectibles, set(range(levels.COLLECTIBLES)))

    def test_boss_table(self):
        table = levels.read_boss_table(readers.Pack(self.archive, self.constants[202], ".").entry(0), "bosses")
        self.assertEqual(set(table.values()), set(range(levels.BOSS_TYPES)))
        for (world, index), boss in table.items():
            level = lf.decode_level(readers.Pack(self.archive, self.constants[world], ".").entry(index), "boss")
            self.assertIn(level.type, (0, 1))


if __name__ == "__main__":
    unittest.main()

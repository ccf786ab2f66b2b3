import unittest

from . import level_text as lt
from ..errors import ContentError
from ..formats import level_format as lf

HEAD = "world 3\ncolours r g b\n"


def one_level(body):
    return lt.parse_world(HEAD + 'level "Test"\n' + body + "end\n", "test.txt").levels[0][0]


class GridTest(unittest.TestCase):
    def test_rows_and_half_cells(self):
        level = one_level("  type grid\n"
                          "  bunch type=hang x=500 y=94 p4=900   # a comment\n"
                          "      +\n"
                          "    r g b\n"
                          "   b . r\n"
                          "  at 1,0 flags=hanger,0x100 kind=*\n")
        bunch = level.block.bunches[0]
        self.assertEqual((bunch.type, bunch.params), (0, (-1, 0, 1, 900, 0)))
        cells = {(b.col, b.row): (b.kind, b.flags) for b in bunch.bubbles}
        # Row 0 holds half positions -2, 0, 2; row -1 is shifted by one: -3 and 1.
        self.assertEqual(cells, {(-1, 0): (0, 0), (0, 0): (1, 0), (1, 0): (7, 0x110),
                                 (-1, -1): (2, 0), (1, -1): (0, 0)})
        self.assertEqual((bunch.bubbles[0].col, bunch.bubbles[0].row), (0, 0))

    def test_top_row_and_round_trip_through_the_writer(self):
        bubbles = [lf.Bubble(0, 0, 3), lf.Bubble(-1, 2, 14), lf.Bubble(2, -3, 36), lf.Bubble(-3, 1, 10)]
        text = "  type 0\n  bunch type=heap x=500 y=300\n" + "".join(f"  {line}\n" for line in lt.grid_lines(bubbles))
        read = one_level(text).block.bunches[0].bubbles
        key = lambda b: (b.col, b.row)
        self.assertEqual(sorted(read, key=key), sorted(bubbles, key=key))

    def test_mistakes_name_their_line(self):
        cases = {
            "between two cells": "  type 0\n  bunch type=hang x=500 y=94\n    +\n    r g\n     r\n    rg\n",
            "ruler line": "  type 0\n  bunch type=hang x=500 y=94\n    r g\n",
            "no bubble in that cell": "  type 0\n  bunch type=hang x=500 y=94\n    +\n    r\n  at 4,4 flags=big\n",
            "expected one of": "  type 0\n  bunch type=hang x=500 y=94 colour=3\n    +\n    r\n",
            "unknown or incomplete": "  type 0\n  shoot 3\n",
            "takes no": "  type 4\n  bunch type=hang x=500 y=94\n    +\n    r\n",
            "needs a type": "  theme 1\n",
            "is not a number": "  type 0\n  theme x\n",
        }
        for fragment, body in cases.items():
            with self.subTest(fragment), self.assertRaisesRegex(ContentError, r"test\.txt:\d+: .*" + fragment):
                one_level(body)


class BlockTest(unittest.TestCase):
    def test_blocks_from_their_lines(self):
        template = "  template\n    +\n    r g g\n"
        cases = {
            "  type rows\n  stages start=2\n  stage colours=3 shots=5 kinds=7,9\n":
                lf.Stages(2, [lf.Stage(3, 5, 0, 3, (7, 9, -1, -1, -1), (0, 0, 0), (0, 0, 0),
                                       (25, 50, 75, 100), (16, 33, 50, 66, 83, 100))]),
            "  type paths\n  waypoint 10 20\n  waypoint 30 40\n  path 0:100 1:200\n"
            "  movers count=2 targets=3\n  sequence 0 -1\n":
                lf.Paths([(10, 20), (30, 40)], [[(0, 100), (1, 200)]], 2, 3, [0, -1]),
            "  type sliding\n" + template + "  slide heights=150 targets=4 speed=-30 spacing=100 delays=1,2\n":
                lf.Sliding([[lf.Bubble(0, 0, 0), lf.Bubble(1, 0, 1), lf.Bubble(2, 0, 1)]], [150], 4, -30, 100, 1, 2),
            "  type drops\n" + template + "  drop template=0 time=5 x=400 speed=9\n  meter penalty=20 targets=1\n":
                lf.Drops([[lf.Bubble(0, 0, 0), lf.Bubble(1, 0, 1), lf.Bubble(2, 0, 1)]], [(0, 5, 400, 9)], 20, 1),
            "  type timed\n" + template + "  timed interval=5000 delay=100 speed=9 rows=0,0\n":
                lf.Timed([[lf.Bubble(0, 0, 0), lf.Bubble(1, 0, 1), lf.Bubble(2, 0, 1)]], 5000, 100, 9, [0, 0]),
            "  type track\n  track x=1 y=2 speed=3\n  moves R D 5 11\n  chain r g+hidden\n":
                lf.Track(1, 2, 3, [0, 1, 5, 11], [(0, 0), (1, 2)]),
        }
        for body, block in cases.items():
            with self.subTest(body.split("\n")[0]):
                self.assertEqual(one_level(body).block, block)

    def test_header_lines(self):
        level = one_level("  type none\n  reveal\n  countdown\n  theme 5\n  repeats -1\n  collectible 3\n"
                          "  grade time=100 slack=50 bonus=7\n  pick chance=20 step=3\n  weight 2 9\n"
                          "  param 3 45000\n  intro 6\n  intro 14 1\n  lost 26 1\n  script r b\n"
                          "  trigger 1 1 0x400 0 0 0 50\n")
        self.assertEqual((level.type, level.flags, level.countdown, level.theme, level.repeats), (1, 1, 1, 5, -1))
        self.assertEqual((level.grade_time, level.grade_slack, level.time_bonus, level.pick), (100, 50, 7, (20, 0, 3)))
        self.assertEqual((level.weights[2], level.params[3], level.params[0]), (9, 45000, lt.DEFAULT_PARAMS[0]))
        self.assertEqual(level.intro, [lf.Message(6, 0), lf.Message(14, 1)])
        self.assertEqual((level.lost, level.script), ([lf.Message(26, 1)], [0, 2]))
        self.assertEqual(level.triggers, [(1, 1, 0x400, 0, 0, 0, 50)])
        self.assertIsNone(level.block)


if __name__ == "__main__":
    unittest.main()

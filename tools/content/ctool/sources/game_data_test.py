import copy
import math
import os
import struct
import tomllib
import unittest

from . import game_data
from ..errors import ContentError

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content"))


def _source():
    with open(os.path.join(CONTENT, "game_data.toml"), "rb") as f:
        return tomllib.load(f)


def _be_arrays(data, kinds):
    out, pos = [], 0
    for fmt in kinds:
        (n,) = struct.unpack_from(">i", data, pos)
        pos += 4
        size = struct.calcsize(">" + fmt)
        out.append([struct.unpack_from(">" + fmt, data, pos + i * size)[0] for i in range(n)])
        pos += n * size
    return out, pos


class GameDataTest(unittest.TestCase):
    def test_game_tables_hold_the_directions_and_the_trigonometry(self):
        entry0, entry1 = game_data.game_tables(_source(), "t")
        arrays, end = _be_arrays(entry0, "hhhbbbbh")
        self.assertEqual(end, len(entry0))
        self.assertEqual(arrays[3:6], [[1, 1, 0, -1, -1, 0], [0, -1, -1, 0, 1, 1], [3, 4, 5, 0, 1, 2]])
        self.assertEqual(len(arrays[1]), len(arrays[2]))
        (sine, atan), end = _be_arrays(entry1, "ib")
        self.assertEqual(end, len(entry1))
        for i in range(256):
            self.assertAlmostEqual(sine[i], 65536 * math.sin(2 * math.pi * i / 1024), delta=1)
            self.assertAlmostEqual(atan[i], min(127, 1024 * math.atan(i / 255) / (2 * math.pi)), delta=1)
        self.assertLessEqual(max(atan), 127)

    def test_broken_sources_stop_the_build(self):
        def edit(path, value):
            defn = copy.deepcopy(_source())
            node = defn
            for key in path[:-1]:
                node = node[key]
            node[path[-1]] = value
            return defn
        cases = [
            ("game_tables", ("game_tables", "hex_dx"), [1, 1, 0, -1, 0, -1]),
            ("game_tables", ("game_tables", "combo_thresholds"), [3, 5]),
            ("game_tables", ("game_tables", "combo_thresholds"), [1, 2, 3, 4, 5, 6]),
            ("game_tables", ("game_tables", "combo_thresholds"), [2, 2]),
            ("game_tables", ("game_tables", "event_kinds"), [0, 1]),
            ("music", ("music", 0, "map"), 32),
            ("music", ("music", 0, "play"), 13),
            ("music", ("music",), []),
            ("ramp", ("ramp", 1, "level"), 0),
            ("ramp", ("ramp", 0, "pages"), 14),
            ("tutorial", ("tutorial", 0, "steps", 0, "text"), 480),
            ("tutorial", ("tutorial", 0, "steps"), [{"text": 425, "fail": 0, "y": 1, "guide": [0, 1]}] * 4),
            ("hints", ("hints", 0, "messages"), [{"text": 480, "icon": 1}] * 7),
            ("hints", ("hints", 0, "messages", 0, "icon"), 4),
        ]
        for table, path, value in cases:
            with self.subTest(path=path, value=value), self.assertRaises(ContentError):
                game_data.build_table(edit(path, value), table, "t")

    def test_tutorials_follow_the_tutorial_levels(self):
        defn = _source()
        # World 0's first level is a plain level; the second is the one tutorial.
        game_data.check_tutorial_levels(defn, [{"world": 0, "level": 1, "index": 0, "steps": 2}], "t")
        with self.assertRaises(ContentError):
            game_data.check_tutorial_levels(defn, [{"world": 0, "level": 1, "index": 0, "steps": 3}], "t")
        with self.assertRaises(ContentError):
            game_data.check_tutorial_levels(defn, [
                {"world": 0, "level": 0, "index": 0, "steps": 3}, {"world": 0, "level": 1, "index": 1, "steps": 2}], "t")
        entry0, entry1 = game_data.tutorials(defn, "t")
        (scripts,) = struct.unpack_from("<i", entry1, 0)
        (pairs,) = struct.unpack_from("<i", entry1, 4)
        self.assertEqual((scripts, pairs), (1, 5))     # two steps of two pairs and the end pair
        self.assertEqual(struct.unpack_from("<hh", entry1, 8), (432 - 424, 320))

    def test_hints_are_one_block_per_map_world(self):
        data = game_data.hints(_source(), "t")
        pos = 0
        for world in range(8):
            (n,) = struct.unpack_from("<i", data, pos)
            self.assertLessEqual(n, 6)
            pos += 4 + 4 * n
        self.assertEqual(pos, len(data))


if __name__ == "__main__":
    unittest.main()

import struct
import unittest

from . import level_format as lf
from ..errors import ContentError

TEMPLATES = [[lf.Bubble(0, 0, 1, 0), lf.Bubble(1, 0, 2, 8)]]

# One small level of every block the writer knows.
BLOCKS = {
    0: lf.Grid([lf.Bunch(500, 250, 0, 10, (-1, 0, 1, 1000, 0), [lf.Bubble(0, 0, 3, 0x20), lf.Bubble(-1, -1, 36, 0)]),
                lf.Bunch(-20, 40, 2, 7, (5, -1, -2, -3000, 2), [])]),
    1: None,
    2: lf.Stages(3, [lf.Stage(3, 4, 1, 2, (7, 9, 9, 0, -1), (10, 5, 1), (20, 2, 3), (25, 50, 75, 100),
                              (16, 33, 50, 66, 83, 100))]),
    3: lf.Grid([lf.Bunch(500, 0, 0, 0, (-1, 0, 1, 1000, 0), [lf.Bubble(0, 0, 6, 0x800)])]),
    4: lf.Paths([(80, 150), (920, -150)], [[(0, 3000), (1, -2)]], 2, 5, [0, -1, 0, 7]),
    5: lf.Sliding(TEMPLATES, [150], 4, -40, 200, 3000, 9000),
    6: lf.Drops(TEMPLATES, [(0, 2000, 300, 7), (0, 9000, 700, -7)], 25, 2),
    7: lf.Timed(TEMPLATES, 6000, 2000, -20, [0, 0, 0]),
    8: lf.Track(250, 180, 300, [0, 0, 5, 6, 2, 2, 7, 4], [(1, 0), (2, 0x7FFF), (3, -1)]),
}


def sample(level_type):
    return lf.Level(name="", type=level_type, flags=1, theme=-3, repeats=-1, countdown=1, collectible=14,
                    grade_time=600, time_bonus=2, grade_slack=300, pick=(50, -1, 3),
                    weights=tuple(range(22)), params=tuple(range(100, 113)),
                    intro=[lf.Message(6, 0), lf.Message(-1, 2)], won=[lf.Message(26, 1)], lost=[],
                    block=BLOCKS[level_type], script=[0, 5, 1], triggers=[(1, 30, 0x400, 0, 0, 0, 50)])


class RoundTripTest(unittest.TestCase):
    def test_every_block_reads_back_as_written(self):
        for level_type in range(lf.LEVEL_TYPES):
            with self.subTest(level_type=level_type):
                level = sample(level_type)
                data = lf.encode_level(level, "sample")
                self.assertEqual(lf.decode_level(data, "sample"), level)

    def test_header_layout(self):
        data = lf.encode_level(sample(1), "sample")
        self.assertEqual(data[0:4], bytes([1, 1]) + struct.pack("<h", -3))
        self.assertEqual(data[4:12], bytes(8))
        self.assertEqual(data[12:16], bytes([0xFF, 1, 0, 14]))
        self.assertEqual(struct.unpack_from("<4i", data, 16), (0, 600, 2, 300))
        self.assertEqual(data[32:35], bytes([50, 0xFF, 3]))
        self.assertEqual(struct.unpack_from("<i", data, 57)[0], 13)
        self.assertEqual(struct.unpack_from("<i", data, 61 + 4 * 12)[0], 112)
        # Two intro messages (9 bytes each), the 9 unused bytes, then the won-round count.
        self.assertEqual(struct.unpack_from("<i", data, 113)[0], 2)
        self.assertEqual(struct.unpack_from("<hh", data, 117 + 9), (-1, 2))
        self.assertEqual(struct.unpack_from("<i", data, 117 + 18 + 9)[0], 1)
        # A type-1 level has no block: the colour script follows the lost-round count.
        script = 117 + 18 + 9 + 4 + 9 + 4
        self.assertEqual(data[script:script + 7], struct.pack("<i", 3) + bytes([0, 5, 1]))
        self.assertEqual(len(data), script + 7 + 4 + 28)

    def test_grid_record_layout(self):
        level = sample(0)
        data = lf.encode_level(level, "sample")
        body = 117 + 18 + 9 + 4 + 9 + 4
        self.assertEqual(data[body], 2)
        self.assertEqual(data[body + 1:body + 17], struct.pack("<hhbbbbbhbi", 500, 250, 0, 10, -1, 0, 1, 1000, 0, 2))
        self.assertEqual(data[body + 17:body + 24], struct.pack("<bbbi", 0, 0, 3, 0x20))


class DamagedEntryTest(unittest.TestCase):
    def test_refused(self):
        good = lf.encode_level(sample(0), "sample")
        cases = {
            "truncated in the header": good[:50],
            "truncated in the grid": good[:-60],
            "one byte short": good[:-1],
            "bytes left over": good + b"\0",
            "level type 9": bytes([9]) + good[1:],
            "parameter count 12": good[:57] + struct.pack("<i", 12) + good[61:],
            "seven intro messages": good[:113] + struct.pack("<i", 7) + good[117:],
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(ContentError):
                    lf.decode_level(data, "sample")

    def test_writer_refuses_values_that_do_not_fit(self):
        for field, value in (("type", 200), ("theme", 40000), ("grade_time", 2**31)):
            level = sample(0)
            setattr(level, field, value)
            with self.subTest(field), self.assertRaisesRegex(ContentError, "does not fit"):
                lf.encode_level(level, "sample")
        level = sample(4)
        level.block = BLOCKS[0]
        with self.assertRaisesRegex(ContentError, "cannot carry"):
            lf.encode_level(level, "sample")


if __name__ == "__main__":
    unittest.main()

import unittest

from . import font
from ..errors import ContentError
from ..formats import sprite

FONT = {"name": "t", "file": "DejaVuSans-Bold.ttf", "size": 18, "outline": 1, "line_spacing": 3,
        "palette": [{"fill": "#ffffff", "outline": "#000000"},
                    {"fill": "#ffcc00", "outline": "#402000"}]}


class CharMapTest(unittest.TestCase):
    def test_every_character_finds_its_frame(self):
        for buckets in (1, 7, 64, 200):
            with self.subTest(buckets=buckets):
                chars = font.ASCII + "\u00e9\u00a9"
                lookup = font.read_charmap(font.build_charmap(chars, buckets, "m"), "m")
                frames = font.glyph_frames(chars)
                for c in chars:
                    self.assertEqual(lookup(ord(c)), frames[c])
                self.assertEqual(lookup(ord("\u00fc")), font.FALLBACK_FRAME)

    def test_damaged_maps_are_refused(self):
        good = font.build_charmap(font.ASCII, 64, "m")
        for damaged in ([0], [3, 65, 2], good + [70, 1], good + [5, 3, 65, 2]):
            with self.subTest(damaged=damaged[:4]):
                with self.assertRaises(ContentError):
                    font.read_charmap(damaged, "m")


class FontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.chars = font.charset({}, "f")
        cls.font = font.build_font(FONT, cls.chars, "f")

    def test_metrics_frame_and_glyph_frames(self):
        metrics = [fm.y for fm in self.font.frames[0].modules]
        self.assertLess(metrics[0], 0)                           # baseline below the top
        self.assertEqual(metrics[2] - metrics[1], 3)             # the line spacing
        self.assertGreater(metrics[1] - metrics[0], 18)          # line height beyond the size
        frames = font.glyph_frames(self.chars)
        space = self.font.frames[frames[" "]].modules
        self.assertEqual(len(space), 1)                          # an advance, no picture
        self.assertGreater(space[0].x, 0)
        for c in "_Ag":
            glyph = self.font.frames[frames[c]].modules
            self.assertEqual(self.font.modules[glyph[0].module].kind, "empty")
            self.assertEqual(self.font.modules[glyph[1].module].kind, "image")
        underscore = self.font.frames[frames["_"]].modules[1]
        self.assertGreaterEqual(underscore.y, 0)                 # drawn below the baseline

    def test_glyphs_are_shaded_through_the_palettes(self):
        self.assertEqual([len(p) for p in self.font.palettes], [16, 16])
        self.assertEqual(self.font.palettes[0][0], sprite.TRANSPARENT)
        self.assertEqual(self.font.palettes[0][15], 0xFFFFFFFF)  # the fill
        self.assertEqual(self.font.palettes[1][5], 0xFF402000)   # the outline
        frames = font.glyph_frames(self.chars)
        module = self.font.modules[self.font.frames[frames["O"]].modules[1].module]
        used = set(module.pixels)
        self.assertTrue({0, 5, 15} <= used, used)                # hole, outline and fill
        self.assertTrue(used & {1, 2, 3, 4})                     # anti-aliased edges
        data = sprite.encode(self.font)
        sprite.check_read_back(self.font, data, "f")

    def test_bad_definitions_are_refused(self):
        for key, value in (("size", 3), ("outline", 0), ("file", "Arial.ttf"), ("palette", [])):
            with self.subTest(key=key):
                with self.assertRaises(ContentError):
                    font.build_font(dict(FONT, **{key: value}), self.chars, "f")


if __name__ == "__main__":
    unittest.main()

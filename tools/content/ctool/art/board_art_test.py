import copy
import os
import tomllib
import unittest

from PIL import Image

from . import board_art, paint, sheet
from ..checks import board_checks
from ..errors import ContentError
from ..formats import sprite
from .drawn import DrawnSprite

SPRITES = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content", "sprites")
SLOT_SOURCES = {23: "hook", 25: "bubbles", 29: "aim_dots", 35: "pops", 36: "launcher",
                37: "scene_prop", 38: "wall_hits", 39: "overlay", 55: "descent_edge",
                56: "field_frame"}


def source(name):
    with open(os.path.join(SPRITES, name + ".toml"), "rb") as f:
        return tomllib.load(f)


class ArtTest(unittest.TestCase):
    def test_sphere_is_lit_from_the_upper_left_with_soft_edges(self):
        img = paint.reduce(paint.sphere(paint.canvas(40, 40), 20, 20, 18, (200, 40, 40)))
        self.assertEqual(img.size, (40, 40))
        self.assertEqual(img.getpixel((20, 20))[3], 255)
        self.assertEqual(img.getpixel((1, 1))[3], 0)
        self.assertTrue(0 < img.getpixel((20, 2))[3] < 255 or 0 < img.getpixel((20, 1))[3] < 255)
        lit, shade = sum(img.getpixel((13, 11))[:3]), sum(img.getpixel((27, 29))[:3])
        self.assertGreater(lit, shade)

    def test_every_mark_draws_inside_its_box(self):
        for name in paint.GLYPHS:
            with self.subTest(name):
                img = paint.reduce(paint.mark(paint.canvas(30, 30), name, 15, 15, 14))
                box = img.getchannel("A").getbbox()
                self.assertIsNotNone(box)
                self.assertTrue(box[0] >= 4 and box[1] >= 4 and box[2] <= 26 and box[3] <= 26, box)


class DrawnSpriteTest(unittest.TestCase):
    def picture(self, colour, alpha=255):
        img = Image.new("RGBA", (10, 8), (0, 0, 0, 0))
        for x in range(2, 7):
            for y in range(1, 5):
                img.putpixel((x, y), colour + (alpha,))
        return img

    def test_pictures_are_cropped_shared_and_keep_their_alpha(self):
        s = DrawnSprite("t")
        red = self.picture((200, 20, 20), 128)
        s.frame([(red, -5, -4), (self.picture((20, 200, 20)), 0, 0)], rects=[(1, 2, 3, 4)])
        s.frame([(red.copy(), 3, 3)])
        s.set_anim(1, [(0, 2), (1, 3, -1, 2)])
        s.set_anim(0, [(1, 1)])
        spr = s.to_sprite()
        self.assertEqual(len(spr.modules), 2)
        self.assertEqual((spr.modules[0].width, spr.modules[0].height), (5, 4))
        self.assertEqual([(fm.module, fm.x, fm.y) for fm in spr.frames[0].modules],
                         [(0, -3, -3), (1, 2, 1)])
        self.assertEqual(spr.frames[1].modules[0].x, 5)
        loaded = sprite.check_read_back(spr, sprite.encode(spr, "t"), "t")
        pixels = loaded.module_pixels(0, 0)
        self.assertEqual({c >> 24 for c in pixels}, {128})
        self.assertEqual([(a.frame, a.time, a.x, a.y) for a in loaded.anims[1]],
                         [(0, 2, 0, 0), (1, 3, -1, 2)])

    def test_a_gap_in_the_animations_is_refused(self):
        s = DrawnSprite("t")
        s.frame([(self.picture((1, 2, 3)), 0, 0)])
        s.set_anim(2, [(0, 1)])
        with self.assertRaisesRegex(ContentError, r"animations \[0, 1\]"):
            s.to_sprite()

    def test_tinted_pictures_take_each_palette_s_colour(self):
        s = DrawnSprite("t")
        s.tints = [(255, 0, 0), (0, 0, 255)]
        s.frame([(self.picture((140, 140, 140)), 0, 0, 0, True), (self.picture((10, 200, 10)), 0, 8)])
        s.set_anim(0, [(0, 1)])
        spr = s.to_sprite()
        loaded = sprite.check_read_back(spr, sprite.encode(spr, "t"), "t")
        grey = {c & 0xFFFFFF for c in loaded.module_pixels(0, 0)} | \
            {c & 0xFFFFFF for c in loaded.module_pixels(0, 1)}
        red = {c & 0xFFFFFF for c in loaded.module_pixels(0, 0)}
        blue = {c & 0xFFFFFF for c in loaded.module_pixels(0, 1)}
        self.assertTrue(all(c & 0xFFFF == 0 for c in red) and all(c >> 8 == 0 for c in blue), grey)
        self.assertEqual(loaded.module_pixels(1, 0), loaded.module_pixels(1, 1))


class BoardSpritesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.loaded = {}
        for slot, name in SLOT_SOURCES.items():
            spr = board_art.build(source(name), name).to_sprite()
            cls.loaded[slot] = sprite.check_read_back(spr, sprite.encode(spr, name), name)

    def test_every_slot_holds_what_the_board_reads(self):
        for slot, loaded in self.loaded.items():
            with self.subTest(slot=slot):
                board_checks.check_slot(loaded, slot, f"slot {slot}")

    def test_the_seven_colours_differ_in_colour_and_in_mark(self):
        b = self.loaded[25]
        centres, marks = [], []
        for k in range(7):
            img, ox, oy = sheet.frame_picture(b, k)
            centres.append(img.getpixel((ox - 10, oy + 6))[:3])
            marks.append(img.crop((ox - 8, oy - 8, ox + 8, oy + 8)).convert("L").point(
                lambda v: 255 if v > 200 else 0).tobytes())
        self.assertEqual(len(set(centres)), 7)
        self.assertEqual(len(set(marks)), 7)

    def test_the_field_frame_sets_the_ceiling_and_margins(self):
        rects = self.loaded[56].frames[1].rects
        self.assertEqual((rects[0][3], rects[5][2], rects[6][2]), (40, 0, 0))

    def test_the_launcher_points_where_its_frame_aims(self):
        # Above the loaded bubble's centre only the ring and the pointer draw: the weight of
        # what is drawn there lies in the middle at frame 0, right at 25 and left at 50.
        def tip_side(f):
            img, ox, oy = sheet.frame_picture(self.loaded[36], self.loaded[36].anims[0][f].frame)
            xs = [x - ox for y in range(oy - 2) for x in range(img.size[0])
                  if img.getpixel((x, y))[3] > 128]
            return sum(xs) / len(xs)
        self.assertAlmostEqual(tip_side(0), 0, delta=1)
        self.assertGreater(tip_side(25), 3)
        self.assertLess(tip_side(50), -3)

    def test_what_the_board_would_trip_over_stops_the_build(self):
        def drop_anim(loaded, a):
            loaded.anims = loaded.anims[:a]

        def short_anim(loaded, a):
            loaded.anims[a] = loaded.anims[a][:3]

        def blank_frame(loaded, f):
            loaded.frames[f].modules = []

        def wide_margins(loaded, _):
            r = loaded.frames[1].rects
            r[5] = (0, 40, 200, 600)

        def move_bubble(loaded, f):
            x, y, w, h = loaded.bounds[f]
            loaded.bounds[f] = (x + 6, y, w, h)
        cases = [
            (25, drop_anim, 35, "animation 35 is played"),
            (39, short_anim, 0, "animation 0 has 3 steps"),
            (23, drop_anim, 6, "animation 6"),
            (25, blank_frame, 42, "frame 42 is painted"),
            (56, wide_margins, 0, "fewer than 8 bubbles"),
            (25, move_bubble, 3, "frame 3 is"),
            (36, short_anim, 0, "animation 0 has 3 steps"),
            (29, drop_anim, 1, "animation 1"),
        ]
        for slot, breaks, arg, message in cases:
            with self.subTest(message):
                loaded = copy.deepcopy(self.loaded[slot])
                loaded.frames[1].rects = list(loaded.frames[1].rects)
                breaks(loaded, arg)
                with self.assertRaisesRegex(ContentError, message):
                    board_checks.check_slot(loaded, slot, f"slot {slot}")


class RecipeSourceTest(unittest.TestCase):
    def test_bad_sources_are_refused_with_their_reason(self):
        def six_colours(d):
            d["colour"] = d["colour"][:6]

        def same_marks(d):
            d["colour"][1]["mark"] = d["colour"][0]["mark"]

        def unknown_mark(d):
            d["colour"][0]["mark"] = "moon"

        def short_flash(d):
            d["steps"] = 9

        def low_rope(d):
            d["rope_top"] = -90

        def slow_timing(d):
            d["timing"]["spark"] = 0

        def no_recipe(d):
            d["recipe"] = "teapot"

        def even_frames(d):
            d["frames"] = 50

        def few_tints(d):
            d["tints"] = d["tints"][:6]
        cases = [
            ("bubbles", six_colours, "seven"),
            ("bubbles", same_marks, "its own mark"),
            ("bubbles", unknown_mark, "moon"),
            ("bubbles", slow_timing, "1..255"),
            ("overlay", short_flash, "steps"),
            ("hook", low_rope, "rope_top"),
            ("pops", no_recipe, "teapot"),
            ("launcher", even_frames, "odd"),
            ("aim_dots", few_tints, "seven colours"),
        ]
        for name, breaks, message in cases:
            with self.subTest(message):
                defn = copy.deepcopy(source(name))
                breaks(defn)
                with self.assertRaisesRegex(ContentError, message):
                    board_art.build(defn, name)


if __name__ == "__main__":
    unittest.main()

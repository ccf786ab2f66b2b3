import copy
import os
import tomllib
import unittest

from . import menu_art, sheet
from .. import screen_sprites
from ..errors import ContentError
from ..formats import sprite

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content",
                                       "screens", "screens.toml"))
MASCOTS = ("mascot_first", "mascot_second")


class MascotTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SOURCE, "rb") as f:
            defn = tomllib.load(f)
        cls.read = {}
        for name in MASCOTS:
            data, check = screen_sprites.build_screen_sprite(defn, name, "test")
            check(data)
            cls.read[name] = sprite.read(data, name)

    def painted(self, spr, anim):
        """The screen points of the opaque pixels of every step of an animation at the anchor."""
        ax, ay = menu_art.PLAY_ANCHOR
        points = set()
        for af in spr.anims[anim]:
            img, ox, oy = sheet.frame_picture(spr, af.frame)
            alpha = img.getchannel("A")
            for y in range(img.height):
                for x in range(img.width):
                    if alpha.getpixel((x, y)) >= 128:
                        points.add((ax + af.x + x - ox, ay + af.y + y - oy))
        return points

    def test_in_play_the_mascot_sits_below_the_bubbles_and_the_arrow(self):
        # Pixel by pixel, independent of the tool's box check: no step of the play animations
        # paints into either bubble or above the loaded bubble's centre in the launcher's column.
        bx, by, _ = menu_art.LOADED_BUBBLE
        for name, spr in self.read.items():
            for anim in menu_art.PLAY_ANIMS:
                with self.subTest(name=name, anim=anim):
                    points = self.painted(spr, anim)
                    self.assertTrue(points)
                    for cx, cy, r in (menu_art.LOADED_BUBBLE, menu_art.NEXT_BUBBLE):
                        inside = [p for p in points if (p[0] - cx) ** 2 + (p[1] - cy) ** 2 < r * r]
                        self.assertEqual(inside, [])
                    self.assertGreater(min(y for _, y in points), by)
                    # On the ground in front of the stand, between the figures beside it.
                    self.assertLessEqual(max(y for _, y in points), menu_art.PLAY_ANCHOR[1])
                    self.assertGreaterEqual(min(x for x, _ in points), bx - menu_art.LAUNCHER_HALF_WIDTH)
                    self.assertLessEqual(max(x for x, _ in points), bx + menu_art.LAUNCHER_HALF_WIDTH)
            with self.subTest(name=name, what="the hop moves"):
                self.assertGreater(len({af.y for af in spr.anims[1]}), 1)

    def test_the_menus_keep_the_full_size_figure(self):
        for name, spr in self.read.items():
            with self.subTest(name):
                play = max(sprite.frame_bounds(spr, spr.frames[af.frame])[3]
                           for k in menu_art.PLAY_ANIMS for af in spr.anims[k])
                for k in range(3, 7):
                    for af in spr.anims[k]:
                        self.assertGreaterEqual(sprite.frame_bounds(spr, spr.frames[af.frame])[3],
                                                1.6 * play, k)

    def test_a_mascot_reaching_the_launcher_is_refused(self):
        base = self.read["mascot_first"]
        tall = base.anims[5][0].frame   # the full-size figure of the menus
        # (animation, change to its first step, what the refusal names)
        cases = [(0, dict(frame=tall), "loaded bubble"), (1, dict(y=-30), "loaded bubble"),
                 (2, dict(x=62, y=-10), "next bubble"), (0, dict(x=-60, y=-40), "aim arrow")]
        for anim, change, message in cases:
            with self.subTest(anim=anim, change=change):
                spr = copy.deepcopy(base)
                for key, value in change.items():
                    setattr(spr.anims[anim][0], key, value)
                with self.assertRaisesRegex(ContentError, message):
                    menu_art.check_needs(spr, "mascot_first", "test")
        menu_art.check_needs(copy.deepcopy(base), "mascot_second", "test")


if __name__ == "__main__":
    unittest.main()


class SoftKeysTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SOURCE, "rb") as f:
            defn = tomllib.load(f)
        data, check = screen_sprites.build_screen_sprite(defn, "soft_keys", "test")
        check(data)
        cls.keys = sprite.read(data, "soft_keys")

    def opaque_pixels(self, anim):
        count = 0
        for af in self.keys.anims[anim]:
            if not self.keys.frames[af.frame].modules:
                continue
            img, _, _ = sheet.frame_picture(self.keys, af.frame)
            count += sum(1 for a in img.getchannel("A").getdata() if a >= 128)
        return count

    def test_only_the_keyless_corner_of_play_draws_nothing(self):
        # Animation 9 is the right corner's label in play, where a tap does nothing: no key.
        self.assertEqual(self.opaque_pixels(9), 0)
        for anim in (1, 2, 3, 11):
            with self.subTest(anim):
                self.assertGreater(self.opaque_pixels(anim), 1000)

    def test_a_key_drawn_in_the_keyless_corner_is_refused(self):
        spr = copy.deepcopy(self.keys)
        spr.anims[9] = copy.deepcopy(spr.anims[1])
        with self.assertRaises(ContentError):
            menu_art.check_needs(spr, "soft_keys", "test")
        spr = copy.deepcopy(self.keys)
        spr.anims[2] = copy.deepcopy(spr.anims[9])
        with self.assertRaises(ContentError):
            menu_art.check_needs(spr, "soft_keys", "test")

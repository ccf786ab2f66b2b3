import os
import tomllib
import unittest

from ctool import screen_art, sprite
from ctool.errors import ContentError

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "content",
                                       "screens", "screens.toml"))


class ScreenArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SOURCE, "rb") as f:
            cls.defn = tomllib.load(f)

    def built(self, name):
        data, check = screen_art.build_screen_sprite(self.defn, name, "test")
        check(data)
        return sprite.read(data, name)

    def test_each_sprite_has_what_its_screens_read(self):
        # (sprite, frames at least, animations at least, palettes)
        cases = [("splash_logo", 1, 0, 1), ("touch_bar", 7, 0, 1), ("loading", 2, 0, 1),
                 ("loading_marker", 8, 29, 1), ("box_frame", 11, 0, 1),
                 ("carousel", 10, 5, 1), ("grades", 3, 3, 1), ("soft_keys", 1, 16, 1),
                 ("menu_arrows", 8, 17, 1), ("mascot_first", 10, 7, 1), ("mascot_second", 10, 7, 1),
                 ("characters", 12, 12, 2), ("world_icons", 12, 12, 1)]
        for name, frames, anims, palettes in cases:
            with self.subTest(name):
                loaded = self.built(name)
                self.assertGreaterEqual(len(loaded.frames), frames)
                self.assertGreaterEqual(len(loaded.anims), anims)
                self.assertEqual(len(loaded.palettes), palettes)
                self.assertLessEqual(max(len(p) for p in loaded.palettes), 256)

    def test_the_bar_and_the_box_edges_carry_their_rectangles(self):
        bar = self.built("loading").frames[1].rects
        self.assertEqual(list(bar[0]), self.defn["loading"]["bar"])
        edges = self.built("box_frame").frames
        for frame in (4, 5, 6, 7, 10):
            with self.subTest(frame):
                x, y, w, h = edges[frame].rects[0]
                self.assertGreaterEqual(max(w, h), 800)   # long enough for the tallest box

    def test_the_level_map_arrows_are_centred_on_their_touch_rectangles(self):
        # The level map draws an arrow at its touch rectangle's top-left corner: up and down
        # rectangles are 50 x 70, left and right 70 x 50.
        keys = self.built("soft_keys")
        centres = {4: (25, 35), 5: (25, 35), 6: (35, 25), 7: (35, 25),
                   14: (25, 35), 15: (25, 35), 12: (35, 25), 13: (35, 25)}
        for anim, (cx, cy) in centres.items():
            with self.subTest(anim):
                frame = keys.frames[keys.anims[anim][0].frame]
                fm = frame.modules[0]
                m = keys.modules[fm.module]
                self.assertAlmostEqual(fm.x + m.width / 2, cx, delta=3)  # pressed keys sink 2 px
                self.assertAlmostEqual(fm.y + m.height / 2, cy, delta=3)

    def test_unknown_or_missing_sprites_are_refused(self):
        with self.assertRaises(ContentError):
            screen_art.build_screen_sprite(self.defn, "nothing", "test")
        with self.assertRaises(ContentError):
            screen_art.build_screen_sprite({}, "touch_bar", "test")
        bad = dict(self.defn, characters={"character": []})
        with self.assertRaises(ContentError):
            screen_art.build_screen_sprite(bad, "characters", "test")


if __name__ == "__main__":
    unittest.main()

import os
import tomllib
import unittest

from . import screen_art
from .. import screen_sprites
from ..errors import ContentError
from ..formats import sprite

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content",
                                       "screens", "screens.toml"))


class ScreenArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SOURCE, "rb") as f:
            cls.defn = tomllib.load(f)

    def built(self, name):
        data, check = screen_sprites.build_screen_sprite(self.defn, name, "test")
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

    def test_each_touch_face_lies_on_the_part_of_the_bar_that_answers_it(self):
        bar = self.built("touch_bar")
        # (frame, button): the face lies inside its rectangle and fills most of it.
        for frame, name in ((1, "fire"), (2, "left"), (3, "right"), (4, "fire"), (5, "left"),
                            (6, "right")):
            with self.subTest(frame=frame):
                x0, y0, x1, y1 = screen_art.touch_face_box(bar, frame, name)
                rx, ry, rw, rh = screen_art.TOUCH_RECTS[name]
                self.assertGreaterEqual(x0, rx)
                self.assertGreaterEqual(y0, ry)
                self.assertLessEqual(x1, rx + rw + 1)
                self.assertLessEqual(y1, ry + rh + 1)
                self.assertGreaterEqual((x1 - x0) * (y1 - y0), 0.85 * rw * rh)
        # The pause face is frame 0's last picture, in the strip of the pause area that no game
        # button covers, and it fills that strip.
        top = bar.frames[0].modules[-1]
        m = bar.modules[top.module]
        x0, y0 = top.x, top.y + screen_art.TOUCH_BAR_TOP
        sx0, sy0, sx1, sy1 = screen_art.touch_pause_strip()
        self.assertEqual((sx0, sy0, sx1, sy1), (451, 720, 480, 801))
        self.assertGreaterEqual(x0, sx0)
        self.assertGreaterEqual(y0, sy0)
        self.assertLessEqual(x0 + m.width, sx1)
        self.assertLessEqual(y0 + m.height, sy1)
        self.assertGreaterEqual(m.width * m.height, 0.8 * (sx1 - sx0) * (sy1 - sy0))

    def test_a_face_off_its_button_is_refused(self):
        bar = self.built("touch_bar")
        bar.frames[3].modules[0].x += 30
        with self.assertRaises(ContentError):
            screen_art.check_touch_bar(bar, (452, 722, 478, 798), "test")
        bar = self.built("touch_bar")
        with self.assertRaises(ContentError):
            screen_art.check_touch_bar(bar, (430, 722, 470, 798), "test")   # under the right button

    def test_the_menu_ornaments_bob_in_place_beside_their_items(self):
        # Animations 1 and 2 stand left of an item (their right edge at the origin), 16 right of
        # it; they move up and down only, never towards the item, so they do not point at it.
        spr = self.built("menu_arrows")
        for anim, right_edge in ((1, True), (2, True), (16, False)):
            with self.subTest(anim):
                boxes = [sprite.frame_bounds(spr, spr.frames[af.frame]) for af in spr.anims[anim]]
                self.assertEqual(len({(x, w) for x, _, w, _ in boxes}), 1)
                self.assertGreater(len({y for _, y, _, _ in boxes}), 1)
                x, _, w, _ = boxes[0]
                self.assertLessEqual(x + w, 0) if right_edge else self.assertGreaterEqual(x, 0)

    def test_the_portraits_rest_on_the_panel(self):
        # Faces (slot 61, animations 6 to 11) and the worlds' speakers (slot 60) end just above
        # the origin the box gives them, the panel's top line, instead of under its frame.
        for name, anims in (("characters", range(6, 12)), ("world_icons", range(12))):
            spr = self.built(name)
            for anim in anims:
                with self.subTest(name=name, anim=anim):
                    _, y, _, h = sprite.frame_bounds(spr, spr.frames[spr.anims[anim][0].frame])
                    self.assertTrue(-8 <= y + h <= 0, y + h)

    def test_each_world_has_its_speaker_and_a_figure_of_ours(self):
        spr = self.built("world_icons")
        pictures = [tuple(tuple(spr.module_pixels(fm.module, 0))
                          for fm in spr.frames[spr.anims[w][0].frame].modules) for w in range(12)]
        # Worlds with the same boss share its figure: 0 and 7, 2 and 6, 3 and the bonus world
        # 11; the others differ.
        for a, b in ((0, 7), (2, 6), (3, 11)):
            self.assertEqual(pictures[a], pictures[b])
        self.assertEqual(len(set(pictures)), 9)
        bad = dict(self.defn, world_icons=dict(self.defn["world_icons"],
                                               speakers=[{"kind": "ball"}] * 12))
        with self.assertRaisesRegex(ContentError, "no figure"):
            screen_sprites.build_screen_sprite(bad, "world_icons", "test")

    def test_the_choice_backdrop_fills_the_screen_without_a_full_picture(self):
        # Animation 12 of slot 61: the sky in filled rectangles over the whole screen, the
        # bubbles small pictures.
        spr = self.built("characters")
        frame = spr.frames[spr.anims[12][0].frame]
        rects = [fm for fm in frame.modules if spr.modules[fm.module].kind == "filled_rect"]
        self.assertEqual(sum(spr.modules[fm.module].height for fm in rects), 800)
        self.assertTrue(all(spr.modules[fm.module].width == 480 for fm in rects))
        for fm in frame.modules:
            m = spr.modules[fm.module]
            if m.kind == "image":
                self.assertLessEqual(m.width * m.height, 64 * 64)

    def test_unknown_or_missing_sprites_are_refused(self):
        with self.assertRaises(ContentError):
            screen_sprites.build_screen_sprite(self.defn, "nothing", "test")
        with self.assertRaises(ContentError):
            screen_sprites.build_screen_sprite({}, "touch_bar", "test")
        bad = dict(self.defn, characters={"character": []})
        with self.assertRaises(ContentError):
            screen_sprites.build_screen_sprite(bad, "characters", "test")


if __name__ == "__main__":
    unittest.main()

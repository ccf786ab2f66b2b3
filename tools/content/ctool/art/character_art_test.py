import copy
import os
import tomllib
import unittest

from . import character_art
from .. import screen_sprites
from ..errors import ContentError
from ..formats import sprite

SOURCE = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content",
                                       "screens", "screens.toml"))
NAMES = ("character_first", "character_second", "character_first_alt", "character_second_alt")


class CharacterArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SOURCE, "rb") as f:
            cls.defn = tomllib.load(f)
        cls.read = {}
        for name in NAMES:
            data, check = screen_sprites.build_screen_sprite(cls.defn, name, "test")
            check(data)
            cls.read[name] = sprite.read(data, name)

    def screen_box(self, spr, anim):
        """The union of an animation's frames painted at the anchor, as x0, y0, x1, y1."""
        ax, ay = character_art.ANCHOR
        boxes = []
        for af in spr.anims[anim]:
            x, y, w, h = sprite.frame_bounds(spr, spr.frames[af.frame])
            boxes.append((ax + x + af.x, ay + y + af.y, ax + x + af.x + w, ay + y + af.y + h))
        return (min(b[0] for b in boxes), min(b[1] for b in boxes),
                max(b[2] for b in boxes), max(b[3] for b in boxes))

    def test_both_roles_stand_on_their_side_of_the_launcher(self):
        for name, spr in self.read.items():
            with self.subTest(name):
                self.assertEqual(len(spr.anims), character_art.ANIM_COUNT)
                self.assertGreaterEqual(len(spr.anims[character_art.THROW_ANIM]), 2)
                for k in range(character_art.ANIM_COUNT):
                    x0, y0, x1, y1 = self.screen_box(spr, k)
                    self.assertLessEqual(y1, 640, k)          # never over the touch bar
                    self.assertGreater(y0, 503, k)            # below the field's dead line
                    if k in character_art.ROLES["thrower"]:
                        self.assertTrue(0 <= x0 and x1 < 240 - character_art.LAUNCHER_HALF_WIDTH, k)
                    else:
                        self.assertTrue(240 + character_art.LAUNCHER_HALF_WIDTH < x0 and x1 <= 480, k)

    def test_the_throw_shows_a_new_picture_on_its_second_frame(self):
        # The shot leaves as the second animation frame starts: it must show the arm moving.
        for name, spr in self.read.items():
            with self.subTest(name):
                throw = spr.anims[character_art.THROW_ANIM]
                self.assertNotEqual(throw[0].frame, throw[1].frame)
                self.assertNotEqual(throw[0].frame, spr.anims[0][0].frame)

    def test_each_look_wears_its_own_colours(self):
        palettes = {name: set(spr.palettes[0][1:]) for name, spr in self.read.items()}
        for a in NAMES:
            for b in NAMES:
                if a < b:
                    with self.subTest((a, b)):
                        shared = len(palettes[a] & palettes[b])
                        self.assertLess(shared, len(palettes[a]) // 2)

    def test_a_bad_source_or_a_misplaced_figure_is_refused(self):
        broken = copy.deepcopy(self.defn)
        del broken["characters"]["play_place"]
        with self.assertRaises(ContentError):
            screen_sprites.build_screen_sprite(broken, "character_first", "test")
        over = copy.deepcopy(self.defn)
        over["characters"]["play_place"]["commentator"] = 20
        with self.assertRaisesRegex(ContentError, "launcher"):
            screen_sprites.build_screen_sprite(over, "character_second", "test")
        off = copy.deepcopy(self.defn)
        off["characters"]["play_place"]["thrower"] = -230
        with self.assertRaisesRegex(ContentError, "place"):
            screen_sprites.build_screen_sprite(off, "character_first", "test")
        spr = copy.deepcopy(self.read["character_first"])
        spr.anims[character_art.THROW_ANIM] = spr.anims[character_art.THROW_ANIM][:1]
        with self.assertRaisesRegex(ContentError, "throw"):
            character_art.check_needs(spr, "character_first", "test")
        spr.anims = spr.anims[:20]
        with self.assertRaisesRegex(ContentError, "animations"):
            character_art.check_needs(spr, "character_first", "test")


if __name__ == "__main__":
    unittest.main()

import unittest

from . import artwork
from ..errors import ContentError
from ..formats import sprite


class ArtworkTest(unittest.TestCase):
    def test_painted_sprites_read_back_with_what_the_game_uses(self):
        # name, second palette, frames, animations the game plays, palettes
        cases = (("banner", "silver", 1, (1, 2), 2), ("collectibles", None, 17, range(17), 3))
        for name, variant, frames, anims, palettes in cases:
            with self.subTest(name=name):
                data, check = artwork.build({"sprite": [{"name": name, "second_palette": variant}]},
                                            name, "t")[0]
                check(data)
                loaded = sprite.read(data, name)
                self.assertEqual(len(loaded.frames), frames)
                self.assertEqual(len(loaded.palettes), palettes)
                for a in anims:
                    self.assertTrue(loaded.anims[a], f"animation {a}")
                for k in range(len(loaded.modules)):
                    pixels = loaded.module_pixels(k, 0)
                    # Something is drawn, and something around it is left transparent.
                    self.assertTrue(any(c & 0xFFFFFF != sprite.KEY_RGB for c in pixels))
                    self.assertTrue(any(c & 0xFFFFFF == sprite.KEY_RGB for c in pixels))

    def test_a_collectible_not_yet_found_is_grey_and_a_found_one_in_colour(self):
        # The gallery shows palette 0 for a collectible not found and palette 1 once found.
        spr = artwork.build_collectibles(None)

        def colourful(palette):
            rgbs = [((c >> 16) & 255, (c >> 8) & 255, c & 255) for c in palette[1:]]
            return max(max(c) - min(c) for c in rgbs)
        self.assertLessEqual(colourful(spr.palettes[0]), 8)
        self.assertGreater(colourful(spr.palettes[1]), 100)

    def test_banner_comes_to_rest_on_its_place_and_leaves_the_screen(self):
        banner = artwork.build_banner(None)
        drop, lift = banner.anims[1], banner.anims[2]
        self.assertLess(drop[0].y, -400)
        self.assertEqual(drop[-1].y, 0)
        self.assertLess(lift[-1].y, -400 - 48)

    def test_unknown_names_are_refused(self):
        for defn, name in (({"sprite": [{"name": "x"}]}, "x"), ({"sprite": []}, "banner"),
                           ({"sprite": [{"name": "banner", "second_palette": "pink"}]}, "banner")):
            with self.subTest(name=name):
                with self.assertRaises(ContentError):
                    artwork.build(defn, name, "t")


if __name__ == "__main__":
    unittest.main()

import copy
import os
import tomllib
import unittest

from . import scenery
from ..errors import ContentError
from ..formats import sprite

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content"))


def _source():
    with open(os.path.join(CONTENT, "level_effects.toml"), "rb") as f:
        return tomllib.load(f)


class SceneryTest(unittest.TestCase):
    def test_effect_entries_read_back_as_the_game_reads_them(self):
        built = scenery.build(_source(), "effects", "t")
        self.assertEqual(len(built), 12)
        for theme, (data, check) in enumerate(built):
            check(data)
            records = scenery.read_effect_entry(data)
            self.assertLessEqual(sum(1 for r in records if r[0] == 1), 1, theme)
            for r in records:
                if r[0] in (2, 3):
                    self.assertEqual((r[3], r[5]), (0, theme))
                if r[0] == 4:
                    self.assertTrue(0 <= r[5] < 14 and 0 <= r[6] < 14)

    def test_broken_themes_stop_the_build(self):
        def edited(change):
            defn = copy.deepcopy(_source())
            change(defn)
            return defn
        unique = {"kind": "unique", "x": 0, "y": 0, "sprite": 0, "anim": 0}
        cases = {
            "two unique actors": lambda d: d["theme"][0]["records"].extend([unique, unique]),
            "a colour index past the screen colours": lambda d: d["theme"][0]["records"].append(
                {"kind": "gradient", "x": 0, "y": 0, "w": 4, "h": 4, "from": 0, "to": 14}),
            "the cutscene's theme missing": lambda d: d["theme"].pop(6),
            "an animation the sprite lacks": lambda d: d["theme"][1]["records"].append(
                {"kind": "glimmer", "x": 0, "y": 0, "anim": 2}),
            "a colour that is no colour": lambda d: d["theme"][2].update(glow=["12345", "ffffff"]),
            "no backdrop behind the board": lambda d: d["theme"][3]["records"].pop(0),
            "a backdrop short of the play area": lambda d: d["theme"][4]["records"][0].update(h=560),
        }
        for name, change in cases.items():
            with self.subTest(name), self.assertRaises(ContentError):
                scenery.load_themes(edited(change), "t")
        with self.assertRaises(ContentError):
            scenery.check_theme_list(_source(), list(range(13)), "t")

    def test_sprites_hold_one_palette_per_theme_and_soft_edges(self):
        themes = scenery.load_themes(_source(), "t")
        for spr in [scenery.glimmer_sprite(themes), scenery.scenery_sprite(themes)] + scenery.unique_sprites(themes):
            self.assertEqual(len(spr.palettes), 12)
            sprite.check_read_back(spr, sprite.encode(spr), "t")
            for m in spr.modules:
                self.assertLessEqual(m.width * m.height, sprite.MAX_MODULE_PIXELS)
                self.assertTrue(any(0 < a < 255 for a in m.alpha))
        self.assertGreaterEqual(len(scenery.world_map().frames[0].rects), 16)


if __name__ == "__main__":
    unittest.main()

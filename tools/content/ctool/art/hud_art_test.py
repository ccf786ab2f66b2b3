import copy
import os
import tomllib
import unittest

from . import hud_art
from ..errors import ContentError
from ..formats import sprite

SPRITES = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content", "sprites")


def source(name):
    with open(os.path.join(SPRITES, name + ".toml"), "rb") as f:
        return tomllib.load(f)


class HudArtTest(unittest.TestCase):
    def test_the_hud_frame_keeps_the_field_frame_and_adds_its_pieces(self):
        spr = hud_art.build_hud_frame(source("field_frame"), "hud").to_sprite()
        self.assertEqual(len(spr.anims), 7)
        self.assertEqual(spr.anims[0][0].frame, 1)          # the field frame itself
        self.assertEqual(spr.frames[1].rects[4], (342, 5, 130, 30))
        bar = spr.frames[4]
        self.assertEqual(len(bar.modules), 1)
        m = spr.modules[bar.modules[0].module]
        # The bar sits inside rectangle 4, painted from its corner.
        self.assertTrue(0 < bar.modules[0].x and bar.modules[0].x + m.width <= 130)
        self.assertTrue(0 < bar.modules[0].y and bar.modules[0].y + m.height <= 30)
        self.assertEqual(len(spr.anims[6]), 2)              # the flashing marker

    def test_no_level_shows_an_empty_box_and_the_label_carries_its_flag(self):
        # The common frame (frames 0 and 1) draws nothing over the fourth slot; the mode
        # animation (4), which the levels with something to show there play, draws its box.
        d = source("field_frame")
        spr = hud_art.build_hud_frame(d, "hud").to_sprite()
        sx, sy, sw, sh = spr.frames[1].rects[4]

        def covers(frame, box):
            bx, by, bw, bh = box
            for fm in spr.frames[frame].modules:
                m = spr.modules[fm.module]
                if fm.x < bx + bw and bx < fm.x + m.width and fm.y < by + bh and by < fm.y + m.height:
                    yield (fm.x, fm.y, m.width, m.height)
        for frame in (0, 1):
            # Only the bar's own picture (a band across the screen) reaches the fourth slot.
            self.assertTrue(all(w >= 480 for _, _, w, _ in covers(frame, (sx, sy, sw, sh))))
        inset = spr.frames[spr.anims[4][0].frame]
        x, y, w, h = sprite.frame_bounds(spr, inset)
        self.assertTrue(x <= sx and y <= sy and x + w >= sx + sw and y + h >= sy + sh)
        # The flag stands in the first box, left of the label's rectangle.
        lx, ly, lw, lh = spr.frames[1].rects[1]
        bx, by, bw, bh = d["slot"][0]["box"]
        icons = [c for c in covers(1, (bx, by, lx - bx, bh)) if c[2] < 480]
        self.assertEqual(len(icons), 1)
        ix, iy, iw, ih = icons[0]
        self.assertTrue(bx < ix and ix + iw <= lx and by < iy and iy + ih < by + bh, icons[0])

    def test_a_fourth_box_in_the_common_frame_is_refused(self):
        d = copy.deepcopy(source("field_frame"))
        d["slot"][3]["drawn"] = True
        with self.assertRaisesRegex(ContentError, "mode animation"):
            hud_art.build_hud_frame(d, "hud")
        d = copy.deepcopy(source("field_frame"))
        d["slot"][0]["rect"] = [2, 5, 64, 30]          # the text would leave its box
        with self.assertRaisesRegex(ContentError, "leaves its box"):
            hud_art.build_hud_frame(d, "hud")

    def test_the_dead_line_has_a_quiet_and_a_warning_palette(self):
        spr = hud_art.build_dead_line(source("hud"), "dead line").to_sprite()
        self.assertEqual(len(spr.palettes), 2)
        self.assertNotEqual(spr.palettes[0], spr.palettes[1])
        piece = spr.frames[0].modules
        self.assertGreater(sum(spr.modules[p.module].width for p in piece), 300)

    def test_the_results_background_is_animation_0_and_the_banner_keeps_its_moves(self):
        spr = hud_art.build_results_banner(source("hud"), "banner")
        self.assertEqual([len(a) for a in spr.anims[1:]], [9, 8])
        self.assertEqual(spr.anims[0][0].frame, 1)
        self.assertEqual(len(spr.palettes), 2)
        ground = spr.modules[spr.frames[1].modules[0].module]
        self.assertEqual((ground.kind, ground.width, ground.height), ("filled_rect", 480, 800))

    def test_bad_sources_are_refused(self):
        d = copy.deepcopy(source("hud"))
        d["results_banner"]["panel"] = [24, 112, 500, 456]
        with self.assertRaises(ContentError):
            hud_art.build_results_banner(d, "banner")
        d = copy.deepcopy(source("hud"))
        d["results_banner"]["rules"] = [50]
        with self.assertRaises(ContentError):
            hud_art.build_results_banner(d, "banner")
        d = copy.deepcopy(source("field_frame"))
        del d["hud"]
        with self.assertRaises(ContentError):
            hud_art.build_hud_frame(d, "hud")
        with self.assertRaises(ContentError):
            hud_art.build(source("hud"), "banner", "hud")


if __name__ == "__main__":
    unittest.main()

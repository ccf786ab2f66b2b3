import os
import tomllib
import unittest
from unittest import mock

from . import page_art
from ..errors import ContentError
from ..formats import sprite

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content", "screens", "pages.toml")


def source():
    with open(SOURCE, "rb") as f:
        return tomllib.load(f)


class GridBackdropTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.spr, _ = page_art.grid_backdrop(source()["grid_backdrop"], "grid")

    def test_each_name_stands_on_its_tab_clear_of_the_squares(self):
        # Under its own square (where the padlock and the cursor's disc stand) and above the next
        # row's square.
        for i in range(page_art.GRID_ENTRIES):
            with self.subTest(entry=i):
                x, y = page_art.grid_entry_place(i)
                x0, y0, x1, y1 = page_art.grid_label_box(i)
                self.assertGreaterEqual(y0, y + page_art.SQUARE_H // 2 + 10)
                self.assertLessEqual(y1, y + page_art.STEP_Y - page_art.SQUARE_H // 2)
                self.assertEqual((x0 + x1) // 2, x)

    def test_a_name_wider_than_its_tab_is_refused(self):
        with mock.patch.object(page_art, "LABEL_SIZE", 40):
            with self.assertRaisesRegex(ContentError, "wider than its tab"):
                page_art.grid_backdrop(source()["grid_backdrop"], "grid")

    def test_the_sky_steps_one_screen_level_at_a_time(self):
        # The sky's rectangles, top to bottom: every colour an exact level of the 16-bit screen,
        # each step one level of one channel at most.
        frame = self.spr.frames[0]
        rows = sorted((fm.y, self.spr.modules[fm.module]) for fm in frame.modules
                      if self.spr.modules[fm.module].kind == "filled_rect")
        self.assertEqual(sum(m.height for _, m in rows), page_art.SCREEN_H)
        colours = [((m.colour >> 16) & 255, (m.colour >> 8) & 255, m.colour & 255) for _, m in rows]
        for c in colours:
            self.assertEqual((c[0] % 8, c[1] % 4, c[2] % 8), (0, 0, 0))
        for a, b in zip(colours, colours[1:]):
            steps = [abs(a[k] - b[k]) // s for k, s in enumerate((8, 4, 8))]
            self.assertLessEqual(max(steps), 1, (a, b))


class CampDecorationsTest(unittest.TestCase):
    def test_each_decoration_is_an_animation_after_the_glows(self):
        spr, _ = page_art.award_badge(source()["award_badge"], "badge")
        first = 1 + 3 * len(page_art.HUB_SPOTS)
        self.assertEqual(len(spr.anims), first + len(page_art.CAMP_DECOR))
        for k, (name, (x, y, w, h)) in enumerate(page_art.CAMP_DECOR.items()):
            with self.subTest(name):
                bx, by, bw, bh = sprite.frame_bounds(spr, spr.frames[spr.anims[first + k][0].frame])
                self.assertTrue(x <= bx and y <= by and bx + bw <= x + w and by + bh <= y + h,
                                (bx, by, bw, bh))


if __name__ == "__main__":
    unittest.main()

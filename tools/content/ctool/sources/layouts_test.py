import copy
import os
import tomllib
import unittest

from . import layouts
from ..errors import ContentError

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content", "layouts", "layouts.toml")


class LayoutsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SOURCE, "rb") as f:
            cls.defn = tomllib.load(f)

    def with_text(self, screen, box, extra=()):
        """The bundled layouts with one more text element (x, y, w, h) on the screen."""
        d = copy.deepcopy(self.defn)
        x, y, w, h = box
        d["screen"][str(screen)]["elements"] += [list(e) for e in extra] + [[6, x, y, 0, w, h, 0, 0, 0, 1, 1]]
        return d

    def test_the_bundled_layouts_pass(self):
        self.assertEqual(len(layouts.build_layouts(self.defn, "layouts")), 20)

    def test_a_text_under_a_button_or_the_prompt_is_refused(self):
        # (screen, text box, what it runs under); screen 12 is the camp, 17 and 19 the tips.
        refused = [(12, (20, 730, 100, 30), "a soft key"),
                   (12, (380, 700, 60, 40), "a soft key"),
                   (17, (24, 420, 432, 270), "the prompt"),
                   (19, (100, 660, 280, 30), "the prompt"),
                   (16, (100, 750, 60, 30), "a page arrow")]
        for screen, box, name in refused:
            with self.subTest(screen=screen, box=box):
                with self.assertRaisesRegex(ContentError, name):
                    layouts.build_layouts(self.with_text(screen, box), "layouts")

    def test_a_text_clear_of_them_passes(self):
        # Between the soft keys at the foot, above the prompt, and the prompt's band on a screen
        # that has no prompt.
        for screen, box in [(12, (80, 740, 320, 40)), (17, (24, 350, 432, 290)),
                            (13, (100, 670, 280, 30))]:
            with self.subTest(screen=screen, box=box):
                layouts.build_layouts(self.with_text(screen, box), "layouts")


if __name__ == "__main__":
    unittest.main()

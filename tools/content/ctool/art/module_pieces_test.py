import unittest

from PIL import Image, ImageDraw

from . import kit, module_pieces
from ..formats import sprite


def _ring(w, h, thickness, rgba=(240, 200, 60, 180)):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(img).rectangle((0, 0, w - 1, h - 1), outline=rgba, width=thickness)
    return img


def _shown(spr, frame, palette=0):
    """{(x, y): colour} of every pixel frame shows, module by module as the game places them."""
    out = {}
    for fm in spr.frames[frame].modules:
        m = spr.modules[fm.module]
        if m.kind != "image":
            continue
        for y in range(m.height):
            for x in range(m.width):
                v = m.pixels[y * m.width + x]
                if v:
                    out[(fm.x + x, fm.y + y)] = spr.palettes[palette][v]
    return out


def _area(spr):
    return sum(m.width * m.height for m in spr.modules if m.kind == "image")


class ModulePiecesTest(unittest.TestCase):
    def test_a_ring_is_stored_as_its_edges_and_shows_the_same_pixels(self):
        whole = kit.Builder("whole")
        cut = kit.Builder("cut")
        for b in (whole, cut):
            b.frame(b.picture(_ring(150, 230, 20), -75, -115))
            b.frame(b.picture(_ring(150, 230, 20, (90, 200, 250, 255)), 10, 4))
        before, _ = whole.build()
        # The same pictures without the cut: what the sprite held as whole rectangles.
        plain = sprite.Sprite(whole.modules, whole.frames, [], before.palettes)
        after, data = cut.build()
        sprite.check_read_back(after, data, "cut")
        for f in range(2):
            self.assertEqual(_shown(after, f), _shown(plain, f))
        self.assertEqual(_area(plain), 2 * 150 * 230)
        self.assertLess(_area(after), 0.5 * _area(plain))
        self.assertLessEqual(len(after.modules), module_pieces.MAX_MODULES)

    def test_equal_pieces_are_stored_once(self):
        b = kit.Builder("twice")
        b.frame(b.picture(_ring(120, 120, 16), 0, 0))
        b.frame(b.picture(_ring(120, 120, 16), 0, 0))
        spr, _ = b.build()
        first = {fm.module for fm in spr.frames[0].modules}
        second = {fm.module for fm in spr.frames[1].modules}
        self.assertEqual(first, second)
        # The ring's top and bottom are alike, and so are its sides.
        self.assertEqual(len(spr.modules), 2)
        self.assertEqual(_shown(spr, 0), _shown(spr, 1))

    def test_solid_pictures_and_turned_placements_stay_whole(self):
        solid = sprite.Module("image", 100, 100, pixels=tuple([1] * 10000))
        ring = kit.Builder("turned")
        ring.frame(ring.picture(_ring(150, 150, 12), 0, 0))
        ring.build()
        holed = ring.modules[0]
        cases = [("solid", [solid], [sprite.FrameModule(0, 0, 0, 0)]),
                 ("turned", [holed], [sprite.FrameModule(0, 0, 0, 4)]),
                 ("mirrored", [holed], [sprite.FrameModule(0, 5, 5, 1)])]
        for name, modules, fms in cases:
            with self.subTest(name):
                frames = [sprite.Frame(fms)]
                self.assertEqual(module_pieces.cut_holes(modules, frames), (modules, frames))

    def test_the_cut_stops_at_the_module_references_limit(self):
        b = kit.Builder("many")
        for k in range(120):
            b.frame(b.picture(_ring(100, 100, 10, (k, 100, 200, 255)), 0, 0))
        spr, _ = b.build()
        self.assertLessEqual(len(spr.modules), module_pieces.MAX_MODULES)
        self.assertLess(_area(spr), 120 * 100 * 100)


if __name__ == "__main__":
    unittest.main()

import os
import tomllib
import unittest

from . import map_art, screen_art
from ..errors import ContentError
from ..sources import map_layouts

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content"))


def _source():
    with open(os.path.join(CONTENT, "screens", "maps.toml"), "rb") as f:
        return tomllib.load(f)


def _box(spr, frame, dx=0, dy=0):
    """The box (x0, y0, x1, y1) the frame's pictures cover round its origin."""
    boxes = [(fm.x, fm.y, fm.x + spr.modules[fm.module].width, fm.y + spr.modules[fm.module].height)
             for fm in spr.frames[frame].modules]
    return (min(b[0] for b in boxes) + dx, min(b[1] for b in boxes) + dy,
            max(b[2] for b in boxes) + dx, max(b[3] for b in boxes) + dy)


def _mean(spr, frame, palette):
    """The mean colour of a frame's pixels in a palette."""
    total, n = [0, 0, 0], 0
    pal = spr.palettes[palette]
    for fm in spr.frames[frame].modules:
        for i in spr.modules[fm.module].pixels[::97]:
            c = pal[i]
            total = [t + (c >> sh & 0xFF) for t, sh in zip(total, (16, 8, 0))]
            n += 1
    return tuple(t / n for t in total)


class MapArtTest(unittest.TestCase):
    def test_every_map_sprite_reads_back_with_what_the_maps_read(self):
        d = _source()
        for name in map_art.PAINTERS:
            with self.subTest(name=name):
                data, check = map_art.build_map_sprite(d, name, "t")
                check(data)

    def test_the_marks_keep_their_fixed_frames_and_animations(self):
        d = _source()
        spr, _ = map_art.map_marks(dict(d["figure"], **d["map_marks"]), "t")
        for frame in (47, 48, 49, 50, 55, 59):
            self.assertTrue(spr.frames[frame].modules, frame)
        for k in range(5):
            self.assertEqual(spr.frames[spr.anims[7 * k + 38][0].frame].rects, [(-55, -55, 110, 110)])
        self.assertEqual(len(spr.anims[28]), 8)       # the loading marker turns
        self.assertEqual(len(spr.anims[73]), 3)       # a dot appears in three steps
        world, _ = map_art.world_map(dict(d["figure"], **d["world_map"]), "t")
        self.assertEqual(len(world.frames[0].rects), 16)
        self.assertTrue(world.frames[78].modules)

    def test_the_world_map_sea_keeps_its_gradient_through_the_palette(self):
        # Down the sea's left edge (no island there) the colour changes every few pixels; a
        # gradient the palette cut into bands would hold one colour for a hundred pixels.
        d = _source()
        spr, _ = map_art.world_map(dict(d["figure"], **d["world_map"]), "t")
        column = {}
        for fm in spr.frames[0].modules:
            m = spr.modules[fm.module]
            if m.kind == "image" and fm.x <= 2 < fm.x + m.width:
                for yy in range(m.height):
                    column[fm.y + yy] = m.pixels[yy * m.width + 2 - fm.x]
        ys = sorted(column)
        self.assertGreater(len(ys), 700)
        longest = run = 1
        for a, b in zip(ys, ys[1:]):
            run = run + 1 if b == a + 1 and column[b] == column[a] else 1
            longest = max(longest, run)
        self.assertLess(longest, 40)
        self.assertGreaterEqual(len({column[y] for y in ys}), 8)

    def test_the_world_map_sea_is_kept_in_opaque_colours(self):
        # A colour the sea shared with a translucent edge came out translucent, and the game
        # kept the bands holding it in 4 bits a channel: a hard seam across the sea.
        d = _source()
        spr, _ = map_art.world_map(dict(d["figure"], **d["world_map"]), "t")
        pal = spr.palettes[0]
        for fm in spr.frames[0].modules:
            alphas = {pal[i] >> 24 & 0xFF for i in spr.modules[fm.module].pixels}
            self.assertEqual(alphas, {255}, f"the band at y = {fm.y}")

    def test_the_play_panel_fits_between_grid_cells_and_leaves_the_grade_clear(self):
        d = _source()
        marks, _ = map_art.map_marks(dict(d["figure"], **d["map_marks"]), "t")
        cx, cy, r = map_layouts.PANEL
        for k in range(5):
            for anim in (7 * k + 38, 7 * k + 40):
                x0, y0, x1, y1 = _box(marks, marks.anims[anim][0].frame)
                # The extra-level grid shows the panel in cells 80 px apart.
                self.assertLessEqual(x1 - x0, 80, anim)
                # The tool's checks keep the nodes out of a disc of radius r.
                self.assertLessEqual(max(-x0, x1, -y0, y1), r, anim)
        grades, _ = screen_art.grades({"star": "#ffd23f"}, "t")
        gx0, gy0, gx1, gy1 = map_layouts.GRADE_BOX
        for g in range(3):
            af = grades.anims[g][0]
            x0, y0, x1, y1 = _box(grades, af.frame, 288 + af.x, 696 + af.y)
            self.assertTrue(gx0 <= x0 and x1 <= gx1 and gy0 <= y0 and y1 <= gy1, (g, (x0, y0, x1, y1)))
            # Clear of the button's rim: no star's corner inside the disc.
            for x, y in ((x0, y1), (x1, y1), ((x0 + x1) / 2, y1)):
                self.assertGreater((x - cx) ** 2 + (y - cy) ** 2, r * r, g)

    def test_every_world_shows_a_map_picture_of_its_own(self):
        # The pictures the worlds' layouts name, in the palettes they name, all differ.
        d = _source()
        with open(os.path.join(CONTENT, "layouts", "layouts.toml"), "rb") as f:
            layout = tomllib.load(f)
        sprites = {10: map_art.map_pages_tall(d["map_pages"], "t")[0],
                   11: map_art.map_pages_wide(d["map_pages"], "t")[0]}
        means = {}
        for world in range(8):
            slot, picture, palette = map_layouts.page_source(layout["screen"][str(world + 2)]["level_map"])
            spr = sprites[slot]
            self.assertLess(palette, len(spr.palettes), world)
            pages = [spr.anims[2 * picture + p][0].frame for p in range(2)]
            for f in pages:
                self.assertEqual(_box(spr, f), (0, 0, 480, 800), world)
            means[world] = _mean(spr, pages[0], palette)
        for a in range(8):
            for b in range(a):
                gap = sum(abs(x - y) for x, y in zip(means[a], means[b]))
                self.assertGreater(gap, 30, f"worlds {b} and {a} look alike: {means[b]} {means[a]}")

    def test_a_missing_table_or_colour_stops_the_build(self):
        d = _source()
        del d["hub"]
        with self.assertRaises(ContentError):
            map_art.build_map_sprite(d, "hub", "t")
        d = _source()
        d["map_marks"]["kinds"] = d["map_marks"]["kinds"][:4]
        with self.assertRaises(ContentError):
            map_art.build_map_sprite(d, "map_marks", "t")
        for broken in ({"look": "volcano"}, {"looks": ["meadow", "nowhere"]}):
            d = _source()
            d["map_pages"]["wide"] = [dict(d["map_pages"]["wide"][0], **broken)]
            if "look" in broken:
                d["map_pages"]["themes"]["bay"]["look"] = "volcano"
            with self.subTest(broken=broken), self.assertRaises(ContentError):
                map_art.build_map_sprite(d, "map_pages_wide", "t")


if __name__ == "__main__":
    unittest.main()

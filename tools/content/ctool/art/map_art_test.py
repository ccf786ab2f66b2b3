import os
import tomllib
import unittest

from . import map_art
from ..errors import ContentError

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content"))


def _source():
    with open(os.path.join(CONTENT, "screens", "maps.toml"), "rb") as f:
        return tomllib.load(f)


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

    def test_a_missing_table_or_colour_stops_the_build(self):
        d = _source()
        del d["hub"]
        with self.assertRaises(ContentError):
            map_art.build_map_sprite(d, "hub", "t")
        d = _source()
        d["map_marks"]["kinds"] = d["map_marks"]["kinds"][:4]
        with self.assertRaises(ContentError):
            map_art.build_map_sprite(d, "map_marks", "t")


if __name__ == "__main__":
    unittest.main()

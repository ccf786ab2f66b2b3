import math
import unittest
from types import SimpleNamespace

from . import track_picture as tp


class TrackPictureTest(unittest.TestCase):
    def test_turns_end_where_the_game_ends_them_and_a_loop_closes(self):
        ends = {4: (0.5, -0.5), 10: (0.5, -0.5), 5: (0.5, 0.5), 9: (0.5, 0.5),
                6: (-0.5, 0.5), 8: (-0.5, 0.5), 7: (-0.5, -0.5), 11: (-0.5, -0.5)}
        for code, (x, y) in ends.items():
            px, py = tp.move_point(code, math.pi / 4)
            self.assertAlmostEqual(px, x, places=6, msg=code)
            self.assertAlmostEqual(py, y, places=6, msg=code)
        loop = [0, 0, 5, 6, 2, 2, 7, 4]
        x, y = tp.track_points(loop)[-1]
        self.assertAlmostEqual(x, 0, places=6)
        self.assertAlmostEqual(y, 0, places=6)
        # The chain's third bubble two thirds of a unit along the first straight move, and the
        # position wraps round the loop.
        self.assertEqual(tp.point_at(loop, 2 / 3), (2 / 3, 0))
        total = 4 + 4 * math.pi / 4
        self.assertAlmostEqual(tp.point_at(loop, total + 0.5)[0], 0.5)

    def test_the_picture_shows_the_track_and_the_chain(self):
        block = SimpleNamespace(x=250, y=150, moves=[0, 0, 5, 6, 2, 2, 7, 4], chain=[(0, 0), (3, 0)])
        img = tp.draw_track(block)
        self.assertEqual(img.size, (480, 640))
        ox, oy = 120, 96
        self.assertEqual(img.getpixel((ox + 37, oy)), tuple(tp.COLOURS[3]))   # the second bubble
        self.assertNotEqual(img.getpixel((ox + 111 * 2, oy + 111)), img.getpixel((240, 600)))  # the track below


if __name__ == "__main__":
    unittest.main()

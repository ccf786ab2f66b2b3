import os
import tomllib
import unittest

from . import bunch_art
from ..checks import board_checks
from ..errors import ContentError
from ..formats import sprite
from ..sources import level_text as lt, levels

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content", "sprites",
                      "bunch_decor.toml")
SLOTS = {26: "chains", 41: "ring", 42: "ring_slots", 43: "rings", 44: "sign_figure",
         51: "sign_post", 45: "carrier"}


def source():
    with open(SOURCE, "rb") as f:
        return tomllib.load(f)


def loaded(defn, name):
    spr = bunch_art.build(defn, name).to_sprite()
    return sprite.check_read_back(spr, sprite.encode(spr, name), name)


class BunchArtTest(unittest.TestCase):
    def test_every_slot_holds_what_the_clusters_read(self):
        defn = source()
        for slot, name in SLOTS.items():
            with self.subTest(slot=slot):
                board_checks.check_slot(loaded(defn[name], name), slot, f"slot {slot}")

    def test_the_carrier_throws_past_itself_on_both_sides(self):
        s = loaded(source()["carrier"], "carrier")
        # Holding: the right figure's hand (the cluster) is well inside the field, the left one
        # mirrors it.
        right = board_checks._aframe_rect(s, s.anims[11][0], 0)
        left = board_checks._aframe_rect(s, s.anims[3][0], 0)
        self.assertLess(right[0], -150)
        self.assertEqual(left[0], -(right[0] + right[2]))
        crossings = [board_checks._aframe_rect(s, af, 0)[0] for af in s.anims[9]]
        self.assertTrue(any(x >= 1 for x in crossings))

    def test_a_throw_that_never_crosses_stops_the_build(self):
        saved = bunch_art.THROW_HAND
        try:
            bunch_art.THROW_HAND = [(-190, 0), (-120, -60), (-190, 0)]
            s = loaded(source()["carrier"], "carrier")
            with self.assertRaisesRegex(ContentError, "never swings the hand"):
                board_checks.check_slot(s, 45, "slot 45")
        finally:
            bunch_art.THROW_HAND = saved

    def test_the_vine_hangs_its_cluster_at_its_own_height(self):
        s = loaded(source()["rings"], "rings")
        self.assertEqual(board_checks._aframe_rect(s, s.anims[1][0], 0)[1], s.bounds[1][3])
        broken = dict(source()["rings"], height=20)
        with self.assertRaisesRegex(ContentError, "height must be"):
            loaded(broken, "rings")

    def test_ring_slots_need_a_tint_per_colour(self):
        defn = dict(source()["ring_slots"])
        defn["tints"] = defn["tints"][:7]
        with self.assertRaisesRegex(ContentError, "8 tints"):
            loaded(defn, "ring_slots")


class BunchLevelRulesTest(unittest.TestCase):
    @staticmethod
    def check(body, boss=None):
        world = lt.parse_world(f'world 2\ncolours r g b\nlevel "Probe"\n{body}end\n', "w.txt")
        level, line = world.levels[0]
        levels.check_level(world, 4, level, "w.txt", line, set(range(8)), boss, None)

    def test_no_carried_bunch_in_a_boss_level(self):
        wheel = "  type 0\n  bunch type=wheel x=500 y=300\n      +\n    r r r\n     r r\n"
        carried = "  bunch type=carried x=500 y=560 p5=2\n      +\n    g g g\n"
        self.check(wheel + carried)
        self.check(wheel, boss=0)
        with self.assertRaisesRegex(ContentError, "carried bunch"):
            self.check(wheel + carried, boss=0)


if __name__ == "__main__":
    unittest.main()

import copy
import struct
import unittest

from . import effects
from ..errors import ContentError

_SPRITES = {
    "pictures": {"dot": ["1"], "big": ["11", "11"]},
    "palettes": {"p": [0x00FF00FF, 0xFFFFFFFF]},
    "sprite": [
        {"name": "a", "palettes": ["p"], "module": [{"image": "dot"}],
         "frame": [{"modules": [[0, 0, 0, 0]]}], "anim": [{"frames": [[0, 1, 0, 0, 0]]}]},
        {"name": "b", "palettes": ["p"] * 7, "images": False,
         "module": [{"image": "dot"}, {"image": "big"}],
         "frame": [{"modules": [[0, 0, 0, 0]]}, {"modules": [[1, 0, 0, 0]]}],
         "anim": [{"frames": [[0, 1, 0, 0, 0], [1, 1, 0, 0, 0], [0, 1, 0, 0, 0]]}]},
        {"name": "c", "palettes": ["p"], "module": [{"image": "dot"}],
         "frame": [{"modules": [[0, 0, 0, 0]]}], "anim": [{"frames": [[0, 1, 0, 0, 0]]}]},
    ],
}


def _effect(**changes):
    group = dict(name="e", angle=10, angle_spread=360, gravity=0, drag=0, speed=100,
                 speed_spread=0, per_emission=3, interval=100, slots=10, duration=500,
                 mode="ballistic", x_spread=0)
    entry = dict(sprite=1, anim=0, life=500, life_spread=40, value=20, value_spread=50)
    for key, value in changes.items():
        (entry if key.startswith("entry_") else group)[key.removeprefix("entry_")] = value
    group["entry"] = entry
    return group


# Definitions 2 to 4, which the game starts too (the fireworks of a won round).
_FIREWORKS = [_effect()] * 3


def _build(definitions, sprites=None):
    defn = {"particles": "p.toml", "effect": definitions}
    return effects.build_effects(defn, "effects", lambda path: copy.deepcopy(sprites or _SPRITES))


class EffectsTest(unittest.TestCase):
    def test_definitions_are_written_and_read_back_as_the_game_loads_them(self):
        built = _build([_effect(mode="orbit", entry_sprite=0, entry_life=1), _effect()] + _FIREWORKS)
        self.assertEqual(len(built), 4)
        data, check = built[0]
        self.assertEqual(data[:2], bytes([1, 12]))
        self.assertEqual(data[26:28], bytes([2, 6]))
        self.assertEqual(len(data), 5 * (26 + 14))
        groups, entries = effects.read(data)
        self.assertEqual(groups[1], [10, 360, 0, 0, 100, 0, 3, 100, 10, 500, 0, 0])
        self.assertEqual(groups[0][10], 4)
        self.assertEqual(entries[1], [1, 0, 500, 200, 20, 10])   # spreads turned into values
        check(data)
        for entry, entry_check in built[1:]:
            entry_check(entry)

    def test_sources_the_game_cannot_use_are_refused(self):
        cases = [
            ("the game starts 0 to 4", [_effect()] * 4),
            ("slots must be 1..60", [_effect(), _effect(slots=61)] + _FIREWORKS),
            ("ends before the first emission", [_effect(), _effect(duration=40)] + _FIREWORKS),
            ("moves nothing", [_effect(), _effect(gravity=50)] + _FIREWORKS),
            ("never turns", [_effect(), _effect(mode="orbit", speed=1)] + _FIREWORKS),
            ("mode must be one of", [_effect(), _effect(mode="spiral")] + _FIREWORKS),
            ("does not fit 16 bits", [_effect(), _effect(interval=40000)] + _FIREWORKS),
            ("has no animation 2", [_effect(), _effect(entry_anim=2)] + _FIREWORKS),
            ("particle slot", [_effect(), _effect(entry_sprite=3)] + _FIREWORKS),
            ("shorter than the 3 frames", [_effect(), _effect(entry_life=1)] + _FIREWORKS),
            ("needs 3 palettes", [_effect(), _effect(mode="palettes", entry_sprite=0)] + _FIREWORKS),
            ("pop colours", [_effect(), _effect(entry_sprite=2)] + _FIREWORKS),
            ("unknown fields", [_effect(), _effect(colour=3)] + _FIREWORKS),
        ]
        for message, definitions in cases:
            with self.subTest(message):
                with self.assertRaisesRegex(ContentError, message):
                    _build(definitions)
        two = copy.deepcopy(_SPRITES)
        del two["sprite"][2]
        with self.assertRaisesRegex(ContentError, "2 particle sprites"):
            _build([_effect(), _effect()] + _FIREWORKS, two)

    def test_the_reader_refuses_what_the_game_would_read_out_of_bounds(self):
        group = struct.pack("<BB12h", 1, 12, *range(12))
        entry = struct.pack("<BB6h", 2, 6, *range(6))
        cases = [
            ("before any group", entry + group),
            ("has 13 values", struct.pack("<BB13h", 1, 13, *range(13)) + group),
            ("runs past the data", group + entry[:-1]),
        ]
        for message, data in cases:
            with self.subTest(message):
                with self.assertRaisesRegex(ContentError, message):
                    effects.read(data)
        # Other tags are one byte each; a group without an entry has an all-zero entry row.
        self.assertEqual(effects.read(bytes([9]) + group + group + entry),
                         ([list(range(12))] * 2, [[0] * 6, [0, 1, 2, 0, 4, 0]]))


if __name__ == "__main__":
    unittest.main()

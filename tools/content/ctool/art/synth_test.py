import struct
import unittest

from . import synth
from ..errors import ContentError
from ..sources import sounds


def _samples(data):
    return struct.unpack(f"<{len(data) // 2}h", data)


class SynthTest(unittest.TestCase):
    TUNE = {"tempo": 120, "steps_per_beat": 2, "voice": [
        {"wave": "square", "volume": 0.3, "notes": "C5 - E5 . | G5 C6 - ."},
        {"kind": "drum", "wave": "noise", "volume": 0.2, "notes": "x . X . | x . x ."}]}

    def test_note_frequencies(self):
        for token, hz in (("A4", 440.0), ("A5", 880.0), ("C4", 261.6256), ("Bb3", 233.0819), ("C#5", 554.3653)):
            with self.subTest(token=token):
                self.assertAlmostEqual(synth.note_frequency(token, "t"), hz, places=3)

    def test_tune_is_whole_steps_and_loops_from_silence_to_silence(self):
        data = synth.render_music(self.TUNE, "t")
        values = _samples(data)
        step = round(synth.RATE * 60 / 120 / 2)
        self.assertEqual(len(values), 8 * step)
        self.assertEqual(values[0], 0)
        self.assertLess(abs(values[-1]), 100)
        self.assertGreater(max(map(abs, values)), 3000)
        self.assertEqual(data, synth.render_music(self.TUNE, "t"))

    def test_bad_tunes_and_effects_are_named(self):
        cases = [
            (synth.render_music, {"tempo": 120, "voice": [{"notes": "C4 C4"}, {"notes": "C4"}]}, "voice 1"),
            (synth.render_music, {"tempo": 120, "voice": [{"notes": "- C4"}]}, "follows no note"),
            (synth.render_music, {"tempo": 120, "voice": [{"notes": "H4"}]}, "not a note"),
            (synth.render_music, {"tempo": 120, "voice": [{"notes": "C4", "wave": "organ"}]}, "organ"),
            (synth.render_effect, {"part": [{"length": 0.1, "volume": 2}]}, "volume"),
            (synth.render_effect, {"part": []}, "at least one"),
        ]
        for render, defn, message in cases:
            with self.subTest(message=message), self.assertRaisesRegex(ContentError, message):
                render(defn, "s")

    def test_sound_ids_must_run_from_zero_and_split_music_from_effects(self):
        effect = {"part": [{"length": 0.01}]}
        tune = {"tempo": 120, "voice": [{"notes": "C4"}]}
        ok = {"music": [dict(tune, id=i) for i in range(13)], "effect": [dict(effect, id=13)]}
        self.assertEqual([i for i, _, _ in sounds.render_sounds(ok, "s")], list(range(14)))
        gap = {"music": [dict(tune, id=i) for i in range(13)], "effect": [dict(effect, id=14)]}
        with self.assertRaisesRegex(ContentError, "no definition for sound 13"):
            sounds.render_sounds(gap, "s")
        with self.assertRaisesRegex(ContentError, "ids below 13 are music"):
            sounds.render_sounds({"effect": [dict(effect, id=0)]}, "s")


if __name__ == "__main__":
    unittest.main()

import unittest

from . import wav
from ..errors import ContentError


class WavTest(unittest.TestCase):
    def test_layout(self):
        data = wav.build_wav(b"\x01\x00\xff\x7f", 22050, 1, 16, "s")
        self.assertEqual(data, b"RIFF\x28\x00\x00\x00WAVEfmt \x10\x00\x00\x00"
                               b"\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00"
                               b"data\x04\x00\x00\x00\x01\x00\xff\x7f")
        self.assertEqual(wav.parse_header(data, "s"),
                         {"format": 1, "channels": 1, "rate": 22050, "bytes_per_second": 44100,
                          "block_align": 2, "bits": 16, "data_size": 4})

    def test_rejects_formats_the_player_cannot_time(self):
        cases = [(b"\x00\x00", 22050, 3, 16), (b"\x00", 22050, 1, 16), (b"", 22050, 1, 16),
                 (b"\x00\x00", 22050, 1, 12), (b"\x00\x00", 999, 1, 16)]
        for samples, rate, channels, bits in cases:
            with self.subTest(rate=rate, channels=channels, bits=bits, n=len(samples)):
                with self.assertRaisesRegex(ContentError, "s:"):
                    wav.build_wav(samples, rate, channels, bits, "s")


if __name__ == "__main__":
    unittest.main()

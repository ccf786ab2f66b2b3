import unittest

from . import mutf8
from ..errors import ContentError


class ModifiedUtf8Test(unittest.TestCase):
    def test_encodes_each_width_with_its_length(self):
        cases = [
            ("", b"\x00\x00"),
            ("A", b"\x00\x01A"),
            ("A\u00e9", b"\x00\x03A\xc3\xa9"),
            ("\u20ac", b"\x00\x03\xe2\x82\xac"),
            ("\u07ff\u0800", b"\x00\x05\xdf\xbf\xe0\xa0\x80"),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(mutf8.encode_with_length(text, "t"), expected)
                self.assertEqual(mutf8.decode(expected[2:], "t"), text)

    def test_rejects_what_the_game_cannot_read(self):
        for text in ("a\x00b", "\U0001F600", "\ud800", "x" * 0x10000):
            with self.subTest(text=text[:8]), self.assertRaises(ContentError):
                mutf8.encode(text, "t")

    def test_decoder_fails_where_the_game_fails(self):
        for data in (b"\xe0\x80", b"\x80", b"\xf0\x9f\x98\x80", b"\xc3\x41"):
            with self.subTest(data=data), self.assertRaises(ContentError):
                mutf8.decode(data, "t")


if __name__ == "__main__":
    unittest.main()

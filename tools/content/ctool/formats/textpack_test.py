import unittest

from . import readers, textpack
from ..errors import ContentError


class TextPackTest(unittest.TestCase):
    def test_layout(self):
        data = textpack.build_text_pack(["A", None, "\u00e9\n\u20ac"])
        self.assertEqual(data, b"\x03\x00\x00\x00" b"\x01\x00\x00\x00" b"\x01\x00\x00\x00"
                               b"\x07\x00\x00\x00" b"A\xc3\xa9\n\xe2\x82\xac")
        self.assertEqual(readers.read_text_pack(data), ["A", None, "\u00e9\n\u20ac"])
        self.assertEqual(textpack.build_text_pack([]), b"\x00\x00\x00\x00")

    def test_rejects_texts_the_game_or_its_font_cannot_show(self):
        cases = ["\U0001F600", "x\x00", "bold at the end \\", "\x01", "tab\there", "\n" * 99]
        for text in cases:
            with self.subTest(text=text[:8]), self.assertRaisesRegex(ContentError, "text 1"):
                textpack.build_text_pack(["ok", text])
        textpack.build_text_pack(["\\^bold\\^ \x01\x01x \x02\x05"])

    def test_game_decoder_rules(self):
        cases = [(b"\xc3\xa9", "\u00e9"), (b"\xe2\x82\xac", "\u20ac"), (b"\xe2\x82", "\u0082")]
        for data, text in cases:
            with self.subTest(data=data):
                self.assertEqual(readers.decode_utf8(data, "t"), text)
        for data in (b"\x80", b"\xf0\x9f\x98\x80"):
            with self.subTest(data=data), self.assertRaises(ContentError):
                readers.decode_utf8(data, "t")


if __name__ == "__main__":
    unittest.main()

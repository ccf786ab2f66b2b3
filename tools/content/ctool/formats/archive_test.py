import unittest

from . import archive, readers
from ..errors import ContentError


class ArchiveTest(unittest.TestCase):
    def test_layout_of_two_entries(self):
        data = archive.build_archive([("a.png", b"12345"), ("font.bin", b"abcdefg")])
        index = (b"\x00\x02"
                 b"\x00\x05a.png" b"\x00\x00\x00\x23" b"\x00\x00\x00\x05"
                 b"\x00\x08font.bin" b"\x00\x00\x00\x28" b"\x00\x00\x00\x07")
        self.assertEqual(len(index), 0x23)
        self.assertEqual(data, index + b"12345abcdefg")

    def test_lookup_follows_the_game(self):
        back = readers.Archive(archive.build_archive([("a.png", b"12345"), ("font.bin", b"abcdefg")]))
        self.assertEqual(back.open("/FONT.BIN"), b"abcdefg")
        self.assertEqual(back.open("a.png"), b"12345")
        self.assertIsNone(back.open("font.bi"))

    def test_rejects_bad_names(self):
        for name in ("", "/x", "Upper", "has space", "x.bar", "caf\u00e9"):
            with self.subTest(name=name), self.assertRaises(ContentError):
                archive.build_archive([(name, b"")])
        with self.assertRaisesRegex(ContentError, "given twice"):
            archive.build_archive([("a", b""), ("a", b"1")])

    def test_rejects_more_entries_than_the_signed_count_holds(self):
        entries = [(f"e{i}", b"") for i in range(archive.MAX_ENTRIES + 1)]
        with self.assertRaisesRegex(ContentError, "32768 entries"):
            archive.build_archive(entries)


if __name__ == "__main__":
    unittest.main()

import lzma
import struct
import unittest

from . import archive, pack, readers
from ..errors import ContentError


class PackLayoutTest(unittest.TestCase):
    def test_one_part_with_stored_and_empty_entries(self):
        files = pack.build_pack("p", [pack.Entry(b"AB"), pack.Entry(b""), pack.Entry(b"C")], ".")
        self.assertEqual(files, [("p",
                                  b"\x03\x00" b"\x01\x00" b"\x00\x00"
                                  b"\x16\x00\x00\x00" b"\x19\x00\x00\x00" b"\x19\x00\x00\x00"
                                  b"\x1b\x00\x00\x00"
                                  b"\x00AB" b"\x00C")])

    def test_two_parts_each_with_its_own_offset_table(self):
        entries = [pack.Entry(b"A"), pack.Entry(b"BC"), pack.Entry(b"D")]
        files = pack.build_pack("/p", entries, ".", [0, 2])
        self.assertEqual(files, [
            ("p", b"\x03\x00" b"\x02\x00" b"\x00\x00\x02\x00"
                  b"\x14\x00\x00\x00" b"\x16\x00\x00\x00" b"\x19\x00\x00\x00" b"\x00A" b"\x00BC"),
            ("p.1", b"\x08\x00\x00\x00" b"\x0a\x00\x00\x00" b"\x00D"),
        ])
        back = readers.Pack(readers.Archive(archive.build_archive(files)), "/p", ".")
        self.assertEqual([back.entry(i) for i in range(3)], [b"A", b"BC", b"D"])

    def test_rejects_packs_the_reader_cannot_address(self):
        one = [pack.Entry(b"x")]
        cases = [
            ([pack.Entry(b"")] * (pack.MAX_ENTRIES + 1), ".", [0], "32768 entries"),
            (one * 3, ".", [1], "must begin at entry 0"),
            (one * 3, ".", [0, 2, 2], "do not rise"),
            (one * 3, ".", [0, 3], "has 3 entries"),
            (one * 3, "", [0, 1], "needs a part suffix"),
        ]
        for entries, suffix, parts, message in cases:
            with self.subTest(message=message), self.assertRaisesRegex(ContentError, message):
                pack.build_pack("p", entries, suffix, parts)


class LzmaEntryTest(unittest.TestCase):
    DATA = b"bubbles pop, bubbles drop; " * 40 + bytes(range(256))

    def test_header_carries_the_real_size(self):
        entry = pack.encode_entry(pack.Entry(self.DATA, compress=True), "e")
        self.assertEqual(entry[0], pack.FLAG_LZMA)
        self.assertEqual(entry[1], 0x5D)  # lc 3, lp 0, pb 2
        dict_size, size, high = struct.unpack("<III", entry[2:14])
        self.assertEqual((size, high), (len(self.DATA), 0))
        self.assertGreaterEqual(dict_size, 4096)
        self.assertLess(len(entry), len(self.DATA))

    def test_entry_decodes_back_to_its_input(self):
        content = pack.encode_entry(pack.Entry(self.DATA, compress=True), "e")[1:]
        self.assertEqual(lzma.decompress(content, format=lzma.FORMAT_ALONE), self.DATA)
        self.assertEqual(readers.unpack_lzma(content, "e"), self.DATA)

    def test_flag_byte_limits(self):
        files = pack.build_pack("p", [pack.Entry(b"z")], ".")
        data = bytearray(files[0][1])
        for flag, compressed in ((126, False), (127, True)):
            data[-2] = flag
            back = readers.Pack(readers.Archive(archive.build_archive([("p", bytes(data))])), "p", ".")
            with self.subTest(flag=flag):
                if compressed:
                    self.assertRaises(ContentError, back.entry, 0)
                else:
                    self.assertEqual(back.entry(0), b"z")


if __name__ == "__main__":
    unittest.main()

import unittest

from . import descriptor, readers
from ..errors import ContentError


class DescriptorTest(unittest.TestCase):
    def test_layout_and_read_back(self):
        pairs = descriptor.parse_source("# c\nMIDlet-Name:  X \n\nSize: 480:800\n", "a.jad")
        self.assertEqual(pairs, [("MIDlet-Name", "X"), ("Size", "480:800")])
        data = descriptor.build_descriptor(pairs)
        self.assertEqual(data, b"MIDlet-Name: X\r\nSize: 480:800\r\n")
        self.assertEqual(readers.read_properties(data), {"MIDlet-Name": "X", "Size": "480:800"})

    def test_rejects_lines_the_game_would_misread(self):
        for source, message in (("no colon here\n", "a.jad:1"), (": v\n", "empty property key"),
                                ("k: a\nk: b\n", "already given")):
            with self.subTest(source=source), self.assertRaisesRegex(ContentError, message):
                descriptor.parse_source(source, "a.jad")
        for pairs in ([("k", "\u20ac")], [("k", "a\tb")], [("a:b", "c")]):
            with self.subTest(pairs=pairs), self.assertRaises(ContentError):
                descriptor.build_descriptor(pairs)


if __name__ == "__main__":
    unittest.main()

import unittest

from . import constants, readers
from ..errors import ContentError


class ConstantsTest(unittest.TestCase):
    def test_layout(self):
        data = constants.build_constants(["", "A", "\u00e9"])
        self.assertEqual(data, b"\x00\x00\x00\x03" b"\x00\x00" b"\x00\x01A" b"\x00\x02\xc3\xa9")
        self.assertEqual(readers.read_constants(data), ["", "A", "\u00e9"])

    def test_table_gives_every_number(self):
        values = constants.load_table('0 "x" a\n1-2 "" unused\n3 "\\n" line\n', "c.txt")
        self.assertEqual(values, ["x", "", "", "\n"])
        with self.assertRaisesRegex(ContentError, "no row for key 1"):
            constants.load_table('0 "x"\n2 "y"\n', "c.txt")

    def test_rejects_a_value_the_game_cannot_read(self):
        for value in ("\U0001F600", "a\x00", "y" * 70000):
            with self.subTest(value=value[:4]):
                with self.assertRaisesRegex(ContentError, "string constant #1"):
                    constants.build_constants(["ok", value])


if __name__ == "__main__":
    unittest.main()

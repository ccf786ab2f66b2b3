import unittest

from . import readers, typed_array
from ..errors import ContentError
from .typed_array import Array


class TypedArrayTest(unittest.TestCase):
    def test_layouts(self):
        cases = [
            (Array.of("int", [1, -2, 3]), b"\x02\x03\x01\xfe\x03"),
            (Array.of("int", [-1] * 272), b"\x0a\x10\x01" + b"\xff" * 272),
            (Array.of("short", [-1]), b"\x01\x01\xff"),
            (Array.of("short", [300, -300, 7]), b"\x11\x03\x2c\x01\xd4\xfe\x07\x00"),
            (Array.of("int", [65535]), b"\x22\x01\xff\xff\x00\x00"),
            (Array.of("int", [-1000]), b"\x12\x01\x18\xfc"),
            (Array.of("byte", [1, 2]), b"\x00\x02\x01\x02"),
            (Array.of("byte", [0] * 256), b"\x08\x00\x01" + b"\x00" * 256),
            ([Array.of("byte", []), [Array.of("int", [5])]], b"\x03\x02" b"\x00\x00" b"\x03\x01\x02\x01\x05"),
        ]
        for node, expected in cases:
            with self.subTest(expected=expected[:6]):
                data = typed_array.encode(node)
                self.assertEqual(data, expected)
                self.assertEqual(readers.read_typed_array(data), (node, len(data)))

    def test_rejects_values_and_counts_that_do_not_fit(self):
        for node in (Array.of("byte", [128]), Array.of("short", [40000]), Array.of("int", [2 ** 31]),
                     Array.of("int", [1.5]), Array.of("byte", [0] * 65536), "text"):
            with self.subTest(node=str(node)[:30]), self.assertRaises(ContentError):
                typed_array.encode(node)

    def test_source_form(self):
        tree = typed_array.from_source({"objects": [{"int": [1]}, {"short": []}]}, "t")
        self.assertEqual(typed_array.encode(tree), b"\x03\x02\x02\x01\x01\x01\x00")
        with self.assertRaises(ContentError):
            typed_array.from_source({"long": [1]}, "t")


if __name__ == "__main__":
    unittest.main()

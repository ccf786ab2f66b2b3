import unittest

from . import tables
from ..errors import ContentError


class TableTest(unittest.TestCase):
    def test_rows_ranges_escapes_and_continuations(self):
        source = (
            "# comment\n"
            "0   \"a\\n\\\"b\\\" \\\\ \\x01\\u00e9\"   the note\n"
            "1-3 \"\"  unused\n"
            "\n"
            "4\t\"first \"\n"
            "    \"second\"\n"
        )
        rows = tables.parse_table(source, "t.txt")
        self.assertEqual([(r.first, r.last) for r in rows], [(0, 0), (1, 3), (4, 4)])
        self.assertEqual(rows[0].text, 'a\n"b" \\ \x01\u00e9')
        self.assertEqual(rows[0].note, "the note")
        self.assertEqual(rows[2].text, "first second")
        self.assertEqual(tables.rows_to_list(rows, "t.txt"), [rows[0].text, "", "", "", "first second"])

    def test_errors_name_file_and_line(self):
        cases = [
            ("0 abc\n", "t.txt:1"),
            ("0 \"open\n", "t.txt:1"),
            ("x \"a\"\n", "t.txt:1"),
            ("0 \"a\\q\"\n", "t.txt:1"),
            ("0 \"a\"\n  stray\n", "t.txt:2"),
            ("  \"lonely\"\n", "t.txt:1"),
        ]
        for source, where in cases:
            with self.subTest(source=source):
                with self.assertRaisesRegex(ContentError, where):
                    tables.parse_table(source, "t.txt")

    def test_list_rejects_gaps_duplicates_and_keys_past_the_count(self):
        with self.assertRaisesRegex(ContentError, "no row for key 1"):
            tables.rows_to_list(tables.parse_table('0 "a"\n2 "c"\n', "t"), "t")
        with self.assertRaisesRegex(ContentError, "key 1 already given on line 1"):
            tables.rows_to_list(tables.parse_table('0-1 "a"\n1 "c"\n', "t"), "t")
        with self.assertRaisesRegex(ContentError, "not below the count 2"):
            tables.rows_to_list(tables.parse_table('2 "a"\n', "t"), "t", 2)
        self.assertEqual(tables.rows_to_list(tables.parse_table('1 "b"\n', "t"), "t", 3), [None, "b", None])


if __name__ == "__main__":
    unittest.main()

import unittest

from .text_rules import FontMetrics


def _mono():
    """Every character 10 px, the space 5, lines 20 px apart (16 high, 4 between)."""
    return FontMetrics(lambda c: 10, 5, 16, 4)


class WrapTest(unittest.TestCase):
    def test_lines_break_as_the_games_word_wrap_breaks_them(self):
        cases = [
            # text, box width, lines (text, width)
            ("aaa bbb ccc", 70, [("aaa bbb", 65), ("ccc", 30)]),
            ("aaa bbb", 65, [("aaa bbb", 65)]),                    # exactly the width
            ("aaa  bbb", 40, [("aaa", 30), ("bbb", 30)]),          # the spaces go with the break
            ("abcdefghij k", 50, [("abcdefghij", 100), ("k", 10)]),  # a long word overflows
            ("ab\ncd", 100, [("ab", 20), ("cd", 20)]),
            ("\\^ab cd", 100, [("\\^ab cd", 45)]),                 # a style escape has no width
            ("", 100, [("", 0)]),
        ]
        for text, width, lines in cases:
            with self.subTest(text=text, width=width):
                self.assertEqual(_mono().wrap(text, width), lines)

    def test_a_single_line_text_breaks_only_at_its_own_line_breaks(self):
        m = _mono()
        self.assertEqual(m.lines("ab cd\nef"), [("ab cd", 45), ("ef", 20)])
        self.assertEqual((m.height(1), m.height(2)), (16, 36))


if __name__ == "__main__":
    unittest.main()

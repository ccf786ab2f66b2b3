// Tests of text wrapping and pages: line breaks at spaces and newlines, the style word of each
// line, the line table's capacity, joining wrapped lines, and drawing pages with a limit.
#include <gtest/gtest.h>

#include "game/sprites/asprite.h"
#include "game/sprites/testing/sprite_fixture.h"

using namespace spritetest;
using packtest::logged;
using packtest::str;
using Rows = std::vector<std::string>;

namespace {

struct Line {
  jint end, width, style;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "{" << l.end << ", " << l.width << ", 0x" << std::hex << l.style << std::dec << "}";
}

std::vector<Line> linesOf(ShortArray* table) {
  std::vector<Line> out;
  for (jint k = 0; table && k < (*table)[0]; ++k) {
    out.push_back({(*table)[1 + 3 * k], (*table)[2 + 3 * k], (*table)[3 + 3 * k]});
  }
  return out;
}

const std::vector<std::pair<char, uint32_t>> kLegend = {{'a', 0xFFF80000}, {'b', 0xFF00FC00},
                                                        {'A', 0xFF0000F8}};

}  // namespace

class TextWrapTest : public SpriteFixture {};

// In the test font 'c' advances 10 and ' ' 5, 'a' 7 and 'b' 8.
TEST_F(TextWrapTest, LinesBreakAtSpacesAndNewlines) {
  ASprite* f = loadTestFont();
  struct Case {
    const char* text;
    jint maxWidth;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"ccc ccc ccc", 50, {{4, 30, 0}, {8, 30, 0}, {11, 30, 0}}},
      {"ccc cc", 100, {{6, 55, 0}}},
      {"cc\n", 100, {{2, 20, 0}, {3, 0, 0}}},
      {"cccc    cc", 42, {{8, 40, 0}, {10, 20, 0}}},  // a space that overflows takes its run
      {"cccccccc cc", 30, {{9, 80, 0}, {11, 20, 0}}},  // a long word is not split
      // A toggle before the breaking space reaches the next line's style word; one after it
      // does not: the state is rewound to the space and the toggle met again in the new line.
      {"\\^cc cccc", 50, {{5, 22, 0}, {9, 44, 0x1000}}},
      {"cc \\^cccc", 50, {{3, 20, 0}, {9, 44, 0}}},
      {"cc c\\^ccc", 40, {{3, 20, 0}, {9, 43, 0}}},
      {"\\1cc \\_\\2ccc", 40, {{5, 20, 0}, {12, 30, 1}}},
      {"\\_\\2c ccc", 30, {{6, 10, 0}, {9, 30, 0x2002}}},
      {"\\9cc", 40, {{4, 20, 0}}},  // a palette the font lacks
      {"", 10, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(linesOf(f->wrapText(str(c.text), c.maxWidth)), c.lines);
  }
  EXPECT_FALSE(f->m_bold);  // wrapping leaves the font's styles alone
  EXPECT_EQ(f->m_currentPalette, 0);
}

TEST_F(TextWrapTest, TheLineTableHolds166Lines) {
  ASprite* f = loadTestFont();
  std::string text;
  for (int i = 0; i < 300; ++i) text += "c\n";
  ShortArray* table = nullptr;
  std::string log = logged([&] { table = f->wrapText(str(text.c_str()), 100); });
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->m_length, 500);
  EXPECT_EQ((*table)[0], 166);
  EXPECT_EQ((*table)[1 + 3 * 165], 331);
  EXPECT_NE(log.find("more than 166 lines"), std::string::npos) << log;
}

TEST_F(TextWrapTest, JoiningInsertsSeparatorsWhereNoNewlineIs) {
  ASprite* f = loadTestFont();
  auto joined = [&](const char* text, jint width) {
    return packtest::text(f->wrapTextToString(str(text), width));
  };
  EXPECT_EQ(joined("ccc ccc ccc", 50), "ccc \nccc \nccc");
  EXPECT_EQ(joined("cc\ncc cc", 30), "cc\ncc \ncc");
  EXPECT_EQ(joined("cc", 50), "cc");
}

TEST_F(TextWrapTest, PagesDrawARunOfLines) {
  ASprite* f = loadTestFont();
  String* text = str("aa\nbb\nab\nba");
  ShortArray* lines = f->wrapText(text, 200);
  ASSERT_EQ((*lines)[0], 4);
  // maxLines 3 from line 2 of 4 draws lines 2 and 3.
  f->drawPage(g(), text, lines, 0, 0, 2, 3, 0, -1);
  EXPECT_EQ(picture(0, 2, 16, 1, kLegend), (Rows{"aaaaa..bbbbbb..."}));
  EXPECT_EQ(picture(0, 16, 16, 1, kLegend), (Rows{"bbbbbb..aaaaa..."}));
  EXPECT_EQ(picture(0, 30, 16, 1, kLegend), (Rows{"................"}));

  // A character limit of 3 from line 2: its first three characters, nothing of line 3.
  String* spaced = str("aaa bbb aaaaa bb");
  lines = f->wrapText(spaced, 30);
  ASSERT_EQ(linesOf(lines).size(), 4u);
  clearCanvas();
  f->drawPage(g(), spaced, lines, 0, 0, 2, -1, 0, 3);
  EXPECT_EQ(picture(0, 2, 30, 1, kLegend), (Rows{"aaaaa..aaaaa..aaaaa..........."}));
  EXPECT_EQ(picture(0, 16, 30, 1, kLegend), (Rows{".............................."}));
  EXPECT_EQ(getStatics()->s_textCharLimit, -1);
  EXPECT_EQ(getStatics()->s_textRangeStart, -1);
  EXPECT_EQ(getStatics()->s_textRangeEnd, -1);

  // Each line takes its style word; the font's own style comes back afterwards.
  String* styled = str("\\1aa \\^aa");
  lines = f->wrapText(styled, 20);
  clearCanvas();
  f->drawPage(g(), styled, lines, 40, 20, 0, -1, ANCHOR_HCENTER | ANCHOR_VCENTER, -1);
  EXPECT_EQ(f->m_currentPalette, 0);
  EXPECT_FALSE(f->m_bold);
  // Two lines of 14 and 16 pixels centred on x = 40, the pair centred on y = 20; the second
  // takes palette 1 from its style word and is drawn bold by the toggle it holds.
  EXPECT_EQ(picture(33, 9, 16, 1, kLegend), (Rows{"AAAAA..AAAAA...."}));
  EXPECT_EQ(picture(32, 23, 16, 1, kLegend), (Rows{"AAAAAA..AAAAAA.."}));

  // Line numbers outside the table draw nothing.
  clearCanvas();
  f->drawPage(g(), styled, lines, 0, 0, 5, -1, 0, -1);
  f->drawPage(g(), styled, lines, 0, 0, -1, -1, 0, -1);
  EXPECT_TRUE(canvasUntouched());
}

// Text wrapping and pages: breaking a text into lines of a font and a width (the shared line
// table s_wrapTable), joining the lines into a new text, and drawing a run of lines as a page
// with an optional character limit.
//
// The line table, a short[kWrapTableSize]: [0] the number of lines L, then per line k at
// 1 + 3k its end index (exclusive), at 2 + 3k its width without trailing spaces, at 3 + 3k the
// style at its start (bits 0-11 palette, 0x1000 bold, 0x2000 underline). Line k starts where line
// k - 1 ended, one character later when that character is '\n'. Widths are 16-bit values.
#include "game/sprites/asprite.h"
#include "platform/graphics.h"
#include "runtime/constants.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"

namespace {

constexpr jint kWrapTableSize = 500;
constexpr jint kWrapLineCapacity = (kWrapTableSize - 1) / 3;  // 166 lines
constexpr jint kStyleBold = 0x1000;
constexpr jint kStyleUnderline = 0x2000;
constexpr jint kEmptyTextConstant = 46;
constexpr jint kLineSeparatorConstant = 47;

jint styleWord(jint palette, bool bold, bool underline) {
  return (palette & 0xFFF) | (bold ? kStyleBold : 0) | (underline ? kStyleUnderline : 0);
}

// The start of line k of a table: the previous line's end, past a '\n' found there.
jint lineStart(ShortArray* lines, jint k, String* text) {
  if (k <= 0) return 0;
  jint start = (*lines)[1 + 3 * (k - 1)];
  if (start >= 0 && start < text->length() && text->charAt(start) == '\n') start++;
  return start;
}

}  // namespace

ShortArray* ASprite::wrapText(String* text, jint maxWidth) {
  StaticClass* s = getStatics();
  if (!s->s_wrapTable) s->s_wrapTable = newShortArray(kWrapTableSize);
  ShortArray* table = s->s_wrapTable;
  if (!table || table->m_length != kWrapTableSize) {
    s->s_wrapTable = nullptr;
    return nullptr;
  }
  (*table)[0] = 0;
  if (!text) return table;
  const jint length = text->length();
  const jint space = getSpaceWidth();
  jint palette = m_currentPalette;
  bool bold = m_bold, underline = m_underline;
  jint savedPalette = palette;
  bool savedBold = bold, savedUnderline = underline;
  jint style = styleWord(palette, bold, underline);
  jshort width = 0;      // W: the line so far
  jshort sinceSpace = 0; // V: since the last space
  bool spaceSeen = false;
  jint lastSpace = -1;
  jint lines = 0;
  bool overflowLogged = false;
  auto emit = [&](jint end, jint lineWidth) {
    if (lines < kWrapLineCapacity) {
      (*table)[1 + 3 * lines] = (jshort)end;
      (*table)[2 + 3 * lines] = (jshort)lineWidth;
      (*table)[3 + 3 * lines] = (jshort)style;
      lines++;
    } else if (!overflowLogged) {
      logMessage("ASprite: wrapped text has more than %d lines; the rest is not shown",
                 kWrapLineCapacity);
      overflowLogged = true;
    }
    style = styleWord(palette, bold, underline);
    width = 0;
  };
  // Takes the width of the run of spaces that ends at the last space off the line.
  auto dropTrailingSpaces = [&]() {
    for (jint j = lastSpace; j >= 0 && text->charAt(j) == ' '; --j) width = (jshort)(width - space);
  };

  jint i = 0;
  while (i < length) {
    const jchar c = text->charAt(i);
    jint frame;
    if (c == ' ') {
      width = (jshort)(width + space);
      sinceSpace = 0;
      spaceSeen = true;
      lastSpace = i;
      savedPalette = palette;
      savedBold = bold;
      savedUnderline = underline;
      if (width > maxWidth) {
        spaceSeen = false;
        dropTrailingSpaces();
        jint e = i + 1;
        while (e < length && text->charAt(e) == ' ') e++;
        emit(e, width);
        i = e;
        continue;
      }
      i++;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < length) {
        const jchar d = text->charAt(i + 1);
        if (d == '^') {
          bold = !bold;
        } else if (d == '_') {
          underline = !underline;
        } else if (d >= '0' && d - '0' < m_paletteCount) {
          palette = d - '0';
        }
      }
      i += 2;
      continue;
    }
    if (c == '\n') {
      emit(i, width);
      sinceSpace = 0;
      spaceSeen = false;
      i++;
      continue;
    }
    if (c == 1) {
      i += 2;
      continue;
    }
    if (c == 2) {
      frame = i + 1 < length ? text->charAt(i + 1) : 0;
      i += 2;
    } else if (c < 32) {
      i++;
      continue;
    } else {
      frame = getCharFrame(c);
      i++;
    }
    if (frame >= getFrameCount()) frame = 0;
    const jint w = getGlyphAdvance(frame) + (bold ? 1 : 0);
    width = (jshort)(width + w);
    sinceSpace = (jshort)(sinceSpace + w);
    if (width > maxWidth && spaceSeen) {
      spaceSeen = false;
      dropTrailingSpaces();
      const jint lineWidth = (jshort)(width - sinceSpace);
      palette = savedPalette;
      bold = savedBold;
      underline = savedUnderline;
      // The style of the new line is taken at the space the line breaks after.
      emit(lastSpace + 1, lineWidth);
      sinceSpace = 0;
      i = lastSpace + 1;
    }
  }
  emit(length, width);
  (*table)[0] = (jshort)lines;
  return table;
}

String* ASprite::wrapTextToString(String* text, jint maxWidth) {
  String* result = getConstString(kEmptyTextConstant);
  ShortArray* lines = wrapText(text, maxWidth);
  if (!text || !lines) return result;
  StringBuffer* out = newStringBuffer(text->length() + 16);
  if (!out) return result;
  out->appendString(result);
  const jint length = text->length();
  const jint count = (*lines)[0];
  jint start = 0;
  for (jint k = 0; k < count; ++k) {
    const jint end = (*lines)[1 + 3 * k];
    if (start != 0 && (start >= length || text->charAt(start) != '\n')) {
      out->appendString(getConstString(kLineSeparatorConstant));
    }
    String* piece = text->substring(start, end);
    out->appendString(piece);
    start = end;
  }
  return out->toString();
}

void ASprite::drawPage(javax_microedition_lcdui_Graphics* g, String* text, ShortArray* lines,
                       jint x, jint y, jint firstLine, jint maxLines, jint anchor,
                       jint charLimit) {
  if (!text || !lines || lines->m_length < 1) return;
  StaticClass* s = getStatics();
  jint count = (*lines)[0];
  if (count > (lines->m_length - 1) / 3) count = (lines->m_length - 1) / 3;
  if (firstLine < 0 || firstLine >= count) return;
  jint n = maxLines == -1 ? count : maxLines;
  if (firstLine + n > count) n = count - firstLine;
  if (n <= 0) return;
  const jint lineHeight = getLineHeight();
  const jint step = getLineSpacing() + lineHeight;
  if (anchor & ANCHOR_BOTTOM) {
    y -= (n - 1) * step;
  } else if (anchor & ANCHOR_VCENTER) {
    y -= ((n - 1) * step) >> 1;
  }
  s->s_textSavedPalette = m_currentPalette;
  const jint savedPalette = m_currentPalette;
  const jboolean savedBold = m_bold, savedUnderline = m_underline;
  if (charLimit >= 0) {
    s->s_textCharLimit = (firstLine > 0 ? (*lines)[1 + 3 * (firstLine - 1)] : 0) + charLimit;
  }
  for (jint j = firstLine, drawn = 0; j < count && drawn < n; ++j, ++drawn) {
    s->s_textRangeStart = lineStart(lines, j, text);
    s->s_textRangeEnd = (*lines)[1 + 3 * j];
    jint width = (*lines)[2 + 3 * j];
    jint lx = x, ly = y;
    if (anchor & ANCHOR_RIGHT) {
      lx -= m_fontScale >= 0 ? jshr(jmul(width, m_fontScale), 8) : width;
    } else if (anchor & ANCHOR_HCENTER) {
      lx -= m_fontScale >= 0 ? jshr(jmul(width, m_fontScale), 9) : width >> 1;
    }
    if (anchor & ANCHOR_BOTTOM) {
      ly -= lineHeight;
    } else if (anchor & ANCHOR_VCENTER) {
      ly -= lineHeight >> 1;
    }
    const jint style = (*lines)[3 + 3 * j];
    m_bold = (style & kStyleBold) != 0;
    m_underline = (style & kStyleUnderline) != 0;
    if ((style & 0xFFF) < m_paletteCount) m_currentPalette = style & 0xFFF;
    drawText(g, text, nullptr, lx, ly, 0, false);
    y += step;
  }
  s->s_textRangeStart = s->s_textRangeEnd = s->s_textCharLimit = -1;
  m_currentPalette = savedPalette;
  m_bold = savedBold;
  m_underline = savedUnderline;
}

// Fonts and text: the character map, the metrics frame, measuring and drawing texts with their
// control sequences (style toggles, palette changes, raw glyph frames), multi-line and scaled
// text, and cGame's drawing in a font of the sprite table.
//
// Control sequences: '\' '^' toggles bold, '\' '_' underline, '\' and a digit d selects palette
// d (when the font has it); code 1 and p selects palette p (255: the palette saved at the start
// of the draw); code 2 and f draws glyph frame f; '\n' starts a new line; other codes below 32
// are ignored.
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "game/sprites/text_source.h"
#include "platform/graphics.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

constexpr jchar kStyleEscape = '\\';
constexpr jchar kPaletteCode = 1;
constexpr jchar kGlyphCode = 2;
// The characters of the multi-line draw's break table: 98 breaks, 99 lines.
constexpr jint kLineBreakCapacity = 100;

// The first and end index of the characters an operation covers (the text range statics, -1
// meaning the whole text), kept inside the text.
void textRange(const TextSource& text, jint* start, jint* end) {
  // Both ends are clamped separately: in a text of 10 characters, a range of 4 to 20 becomes 4 to
  // 10. A start beyond the end is not swapped, and the callers' loops then simply do not run.
  StaticClass* s = getStatics();
  const jint length = text.length();
  jint a = s->s_textRangeStart < 0 ? 0 : s->s_textRangeStart;
  jint b = s->s_textRangeEnd < 0 ? length : s->s_textRangeEnd;
  if (a > length) a = length;
  if (b > length) b = length;
  *start = a;
  *end = b;
}

}  // namespace

// The advance is the x offset of the frame's first module, not a measured width. A frame that does
// not exist or has no modules advances by 0.
jint ASprite::getGlyphAdvance(jint frame) const {
  if (!hasFrame(frame) || frameModuleCount(frame) == 0) return 0;
  return scaled((*m_fmX)[(*m_frameFirstModule)[frame]]);
}

jint ASprite::getLineHeight() const { return scaled(m_lineHeight); }
jint ASprite::getLineSpacing() const { return scaled(m_lineSpacing); }
jint ASprite::getSpaceWidth() const { return scaled(m_spaceWidth); }

// The map holds the bucket count, one (code, frame) pair for each bucket, then records of bucket,
// pair count and pairs. For example {2, 32,5, 65,6, 0,1, 66,7} puts 32 and 66 in bucket 0 and 65
// in bucket 1. Returns the frame of the space, or 1 when the map is refused.
jint ASprite::setCharMap(ShortArray* map) {
  m_charBuckets = nullptr;
  m_charBucketCount = 0;
  const jint length = map ? map->m_length : 0;
  const jint buckets = length > 0 ? (*map)[0] : 0;
  if (buckets < 1 || 1 + 2 * (int64_t)buckets > length) {
    logMessage("ASprite: character map of %d values with %d buckets", length, buckets);
    return 1;
  }
  ObjectArray* table = newObjectArray(0, buckets);
  if (!table || table->m_length != buckets) return 1;
  for (jint b = 0; b < buckets; ++b) {
    ShortArray* bucket = newShortArray(2);
    if (!bucket || bucket->m_length != 2) return 1;
    (*bucket)[0] = (*map)[1 + 2 * b];
    (*bucket)[1] = (*map)[2 + 2 * b];
    (*table)[b] = bucket;
  }
  for (jint i = 1 + 2 * buckets; i < length;) {
    // A single value left at the end cannot hold a record header, so it becomes -1 and is refused
    // as damaged.
    const jint b = i + 1 < length ? (*map)[i] : -1;
    const jint n = i + 1 < length ? (*map)[i + 1] : -1;
    if (b < 0 || b >= buckets || n < 0 || i + 2 + 2 * (int64_t)n > length) {
      logMessage("ASprite: character map record at %d (bucket %d, %d pairs) is damaged", i, b, n);
      return 1;
    }
    // Only the bucket's first pair is carried over, so a second record for the same bucket
    // replaces the pairs of the earlier one.
    ShortArray* bucket = newShortArray(2 + 2 * n);
    if (!bucket || bucket->m_length != 2 + 2 * n) return 1;
    ShortArray* old = static_cast<ShortArray*>((*table)[b]);
    (*bucket)[0] = (*old)[0];
    (*bucket)[1] = (*old)[1];
    for (jint k = 0; k < 2 * n; ++k) (*bucket)[2 + k] = (*map)[i + 2 + k];
    (*table)[b] = bucket;
    i += 2 + 2 * n;
  }
  // The table is installed only once it is complete. Every earlier return leaves m_charBuckets
  // null, and getCharFrame then answers 1 for all characters.
  m_charBuckets = table;
  m_charBucketCount = buckets;

  if (hasFrame(0) && frameModuleCount(0) >= 3) {
    const jint k = (*m_frameFirstModule)[0];
    // The y offsets of the first three modules of frame 0 carry the metrics: -12, 4 and 6 give a
    // baseline of 12, a line height of 16 and a spacing of 2.
    const jint y0 = (*m_fmY)[k], y1 = (*m_fmY)[k + 1], y2 = (*m_fmY)[k + 2];
    m_baseline = -y0;
    m_lineHeight = y1 - y0;
    m_lineSpacing = y2 - y1;
  } else {
    logMessage("ASprite: the font has no metrics frame");
    m_baseline = m_lineHeight = m_lineSpacing = 0;
  }
  const jint space = getCharFrame(' ');
  const jint scale = m_fontScale;
  // The space width is stored unscaled, because getSpaceWidth scales it on every call. With a font
  // scale still set it would be scaled twice.
  m_fontScale = -1;
  m_spaceWidth = getGlyphAdvance(space);
  m_fontScale = scale;
  return space;
}

jint ASprite::getCharFrame(jchar c) const {
  if (!m_charBuckets || m_charBucketCount < 1) return 1;
  // Map entries are signed 16-bit values: codes from 32768 up are never found.
  const jint code = c;
  // The bucket is the code modulo the bucket count, so the map must have been built with the same
  // rule. A character that is not found gets frame 1.
  const jint b = jrem((jint)(uint16_t)c, m_charBucketCount);
  ShortArray* bucket = static_cast<ShortArray*>((*m_charBuckets)[b]);
  if (!bucket) return 1;
  for (jint i = 0; i + 1 < bucket->m_length; i += 2) {
    if ((*bucket)[i] == code) return (*bucket)[i + 1];
  }
  return 1;
}

// Leaves its result in s_textWidth and s_textHeight: the widest line and the height of all lines.
// It must step over control sequences just as drawText does, or anchored text shifts.
void ASprite::updateStringSize(String* text, CharArray* chars) {
  if (!text && !chars) return;
  StaticClass* s = getStatics();
  const TextSource source{text, chars};
  jint start, end;
  textRange(source, &start, &end);
  const jint lineHeight = getLineHeight();
  const jint step = lineHeight + getLineSpacing();
  jint widest = 0;
  // One line is counted even for an empty range. With a line height of 16 and a spacing of 2, each
  // newline adds 18, so two lines measure 34.
  jint height = lineHeight;
  // A local copy starts from the font's present style, so measuring counts bold left on by an
  // earlier draw without toggling it.
  bool bold = m_bold;
  jint w = 0;
  for (jint i = start; i < end; ++i) {
    const jchar c = source.at(i);
    if (c == ' ') {
      w += getSpaceWidth();
    } else if (c == '\n') {
      if (w > widest) widest = w;
      height += step;
      w = 0;
    } else if (c == kStyleEscape) {
      if (i + 1 < end && source.at(i + 1) == '^') bold = !bold;
      i++;
    } else if (c == kPaletteCode) {
      i++;
    } else if (c == kGlyphCode) {
      if (i + 1 < end) w += getGlyphAdvance(source.at(i + 1)) + (bold ? 1 : 0);
      i++;
    } else if (c >= 32) {
      w += getGlyphAdvance(getCharFrame(c)) + (bold ? 1 : 0);
    }
  }
  // The last line has no newline to close it, so its width is compared here.
  if (w > widest) widest = w;
  s->s_textWidth = widest;
  s->s_textHeight = height;
}

void ASprite::drawText(javax_microedition_lcdui_Graphics* g, String* text, CharArray* chars,
                       jint x, jint y, jint anchor, jboolean restorePalette) {
  if (!text && !chars) return;
  StaticClass* s = getStatics();
  const TextSource source{text, chars};
  // The caller's y is the top of the first line; glyph frames are painted from the baseline.
  y = jadd(y, scaled(m_baseline));
  updateStringSize(text, chars);
  // The whole block is anchored by its widest line, and a newline returns to the same x. Lines
  // inside a centred text are therefore left-aligned; drawMultilineString anchors each line by
  // itself.
  if (anchor & ANCHOR_RIGHT) {
    x -= s->s_textWidth;
  } else if (anchor & ANCHOR_HCENTER) {
    x -= s->s_textWidth >> 1;
  }
  if (anchor & ANCHOR_BOTTOM) {
    y -= s->s_textHeight;
  } else if (anchor & ANCHOR_VCENTER) {
    y -= s->s_textHeight >> 1;
  }
  // Without restorePalette the static keeps what an earlier draw saved, and code 1 with 255
  // selects that.
  if (restorePalette) s->s_textSavedPalette = m_currentPalette;
  jint start, end;
  textRange(source, &start, &end);
  // The limit is an index into the text, not a count from start: limit 5 with a range of 3 to 10
  // draws characters 3 and 4. It comes after measuring, so a partly shown text keeps the position
  // of the full one.
  if (s->s_textCharLimit >= 0 && end > s->s_textCharLimit) end = s->s_textCharLimit;
  const jint lineX = x;
  const jint underscore = getCharFrame('_');
  const jint underscoreAdvance = getGlyphAdvance(underscore);
  auto drawGlyph = [&](jint f) {
    const jint advance = getGlyphAdvance(f);
    if (hasFrame(f)) paintFrame(g, f, x, y, 0);
    // The underscore is centred under the glyph: an advance of 10 and an underscore of 6 shift it
    // by 2.
    if (m_underline && hasFrame(underscore)) {
      paintFrame(g, underscore, x + ((advance - underscoreAdvance) >> 1), y, 0);
    }
    // Bold paints the glyph again one pixel to the right. That pixel stays in x and matches the
    // extra 1 in updateStringSize. Spaces get none in either place.
    if (m_bold) {
      x += 1;
      if (hasFrame(f)) paintFrame(g, f, x, y, 0);
    }
    x += advance;
  };
  for (jint i = start; i < end; ++i) {
    const jchar c = source.at(i);
    if (c == ' ') {
      if (m_underline && hasFrame(underscore)) {
        paintFrame(g, underscore, x + ((getSpaceWidth() - underscoreAdvance) >> 1), y, 0);
      }
      x += getSpaceWidth();
    } else if (c == '\n') {
      x = lineX;
      y += getLineHeight() + getLineSpacing();
    } else if (c == kStyleEscape) {
      if (i + 1 < end) {
        // The character after the backslash is consumed even if it means nothing: with two
        // palettes, digit 5 changes nothing and is not drawn. Bold and underline persist after the
        // draw; only the palette can be restored.
        const jchar d = source.at(i + 1);
        if (d == '^') {
          m_bold = !m_bold;
        } else if (d == '_') {
          m_underline = !m_underline;
        } else if (d >= '0' && d - '0' < m_paletteCount) {
          m_currentPalette = d - '0';
        }
      }
      i++;
    } else if (c == kPaletteCode) {
      if (i + 1 < end) {
        const jint p = source.at(i + 1);
        if (p < m_paletteCount) {
          m_currentPalette = p;
        } else if (p == 255 && s->s_textSavedPalette >= 0 &&
                   s->s_textSavedPalette < m_paletteCount) {
          m_currentPalette = s->s_textSavedPalette;
        }
      }
      i++;
    } else if (c == kGlyphCode) {
      // The character's value is the frame number itself and bypasses the character map.
      if (i + 1 < end) drawGlyph(source.at(i + 1));
      i++;
    } else if (c >= 32) {
      drawGlyph(getCharFrame(c));
    }
  }
  if (restorePalette) m_currentPalette = s->s_textSavedPalette;
}

void ASprite::drawString(javax_microedition_lcdui_Graphics* g, String* text, jint x, jint y,
                         jint anchor, jboolean restorePalette) {
  drawText(g, text, nullptr, x, y, anchor, restorePalette);
}

void ASprite::drawChars(javax_microedition_lcdui_Graphics* g, CharArray* chars, jint x, jint y,
                        jint anchor) {
  if (!chars) return;
  String* text = newObject<String>();
  if (!text) return;
  String::init(text, chars, 0, chars->m_length);
  drawText(g, text, nullptr, x, y, anchor, true);
}

// Fills out with start - 1, the index of each c, and end, so line i runs from out[i] + 1 to out[i
// + 1]. For "ab\ncd" this gives -1, 2, 5 and returns 2 lines.
jint ASprite::findLineBreaks(String* text, jint start, jint end, jchar c, IntArray* out) {
  if (!out || out->m_length < 2) return 0;
  const jint length = text ? text->length() : 0;
  if (end > length) end = length;
  if (start < 0) start = 0;
  jint found = 0;
  (*out)[0] = start - 1;
  bool full = false;
  for (jint i = start; i < end; ++i) {
    if (text->charAt(i) != c) continue;
    // One slot is kept for the closing end. Newlines beyond the table stay in the last line, where
    // drawText still breaks at them.
    if (found + 2 >= out->m_length) {
      full = true;
      break;
    }
    (*out)[1 + found++] = i;
  }
  if (full) logMessage("ASprite: more line breaks than %d; the last line holds the rest", found);
  (*out)[1 + found] = end;
  return found + 1;
}

void ASprite::drawMultilineString(javax_microedition_lcdui_Graphics* g, String* text, jint x,
                                  jint y, jint anchor, jint start, jint end) {
  if (!text) return;
  StaticClass* s = getStatics();
  IntArray* out = newIntArray(kLineBreakCapacity);
  if (!out || out->m_length != kLineBreakCapacity) return;
  const jint segments = findLineBreaks(text, start, end, '\n', out);
  const jint step = getLineHeight() + getLineSpacing();
  // drawText allows for the height of one line, so only the others are moved here: three lines
  // with a step of 18 rise by 36 for bottom and 18 for centre.
  if (anchor & ANCHOR_BOTTOM) {
    y -= (segments - 1) * step;
  } else if (anchor & ANCHOR_VCENTER) {
    y -= ((segments - 1) * step) >> 1;
  }
  for (jint i = 0; i < segments; ++i) {
    s->s_textRangeStart = (*out)[i] + 1;
    s->s_textRangeEnd = (*out)[i + 1];
    // The palette is not restored, so a change made in one line carries on into the next and
    // remains after the last.
    drawText(g, text, nullptr, x, y, anchor, false);
    y += step;
  }
  // Resets the range so that later draws cover their whole text; a range set by the caller is
  // lost.
  s->s_textRangeStart = s->s_textRangeEnd = -1;
}

namespace {

// Runs draw with the scale effect at percent and the font's metrics scaled to match.
template <class Draw>
void withTextScale(ASprite* font, jint percent, Draw draw) {
  StaticClass* s = getStatics();
  // The effect scales the painted frames and m_fontScale the advances and line metrics. Both are
  // needed, or the glyphs would no longer fit their spacing.
  s->s_pixelEffects |= jshl(1, PIXEL_EFFECT_SCALE);
  ObjectArray* table = s->s_pixelEffectParams;
  if (table && table->m_length > PIXEL_EFFECT_SCALE) {
    Object* params = (*table)[PIXEL_EFFECT_SCALE];
    if (params && params->m_classId == kClass_IntArray &&
        static_cast<IntArray*>(params)->m_length >= 2) {
      (*static_cast<IntArray*>(params))[1] = percent;
    }
  }
  // Here 255 stands for full size: 150 percent gives 382, and 70 gives 178, rounded down.
  font->m_fontScale = jdiv(jmul(percent, 255), 100);
  draw();
  // Scaling always ends switched off, even if the effect or a font scale was set before the call.
  s->s_pixelEffects &= ~jshl(1, PIXEL_EFFECT_SCALE);
  font->m_fontScale = -1;
}

}  // namespace

void ASprite::drawStringScaled(javax_microedition_lcdui_Graphics* g, String* text, jint x,
                               jint y, jint anchor, jint percent) {
  withTextScale(this, percent, [&] { drawText(g, text, nullptr, x, y, anchor, true); });
}

void ASprite::drawMultilineStringScaled(javax_microedition_lcdui_Graphics* g, String* text,
                                        jint x, jint y, jint anchor, jint percent) {
  withTextScale(this, percent, [&] {
    // The length is read before drawMultilineString can test for null, hence the check here.
    drawMultilineString(g, text, x, y, anchor, 0, text ? text->length() : 0);
  });
}

void cGameSprites::drawFontString(jint font, jint palette, String* text, jint x, jint y,
                                  jint anchor) {
  ASprite* sprite = spriteAt(font);
  javax_microedition_lcdui_Graphics* g = getStatics()->s_drawGraphics;
  if (!sprite || !g) return;
  // An index out of range, such as -1, keeps the current palette. A valid one stays selected
  // afterwards, since drawText saves it only after this assignment.
  if (palette >= 0 && palette < sprite->m_paletteCount) sprite->m_currentPalette = palette;
  sprite->drawText(g, text, nullptr, x, y, anchor, true);
}

// The text pack: every text the game shows, addressed by a text id, and the text cache behind
// getString.
//
// A text-pack entry (little-endian):
//
//   i32      N, the number of texts
//   N x i32  end offset of each text, text 0 first, counted from the start of the text bytes
//   ...      the text bytes, UTF-8
//
// Text i is the bytes from the end of text i-1 (0 for text 0) to its own end; a text whose start
// equals its end is empty and reads as null, in the cache as well, so every caller that draws or
// measures a text accepts null.
//
// Loading moves through three states: cleared; table read (s_textOffsets and s_textBytes hold
// the entry, getString decodes on every call); decoded (s_texts holds every text once, the raw
// bytes are dropped, and getString is an array access). One text pack is loaded at a time.
//
// The entry is untrusted: a count that is negative or larger than the entry can hold, end offsets
// that fall or leave the entry, or an entry cut short load no texts, with a log line. A text id
// outside 0..N-1 answers null with a log line.
#pragma once

#include "runtime/jtypes.h"

class ByteArray;
class String;
class java_io_InputStream;

// String constant that a text with a malformed byte sequence becomes, as a whole.
inline constexpr jint kMalformedTextConstant = 46;

// The operations are the game canvas class's; see the note in pack_reader.h.
struct cGameTexts {
  // Reads a text-pack entry of entrySize bytes from in into s_textCount, s_textOffsets (0, then
  // the N end offsets) and s_textBytes. Answers the bytes consumed (4 + 4 N + the text bytes), or
  // -1 (logged, texts cleared) when the entry is damaged or cut short.
  static jint readTextTable(java_io_InputStream* in, jint entrySize);

  // Replaces the loaded texts by those of entry index of the pack packName and decodes them all.
  // A missing or damaged entry leaves no texts loaded.
  static void loadTextPack(String* packName, jint index);

  // Text id of the loaded pack: the same String object on every call once decoded; null for an
  // empty text, and null with a log line for an id outside the loaded texts.
  static String* getString(jint id);

  // Decodes b[off .. off+len): one-, two- and three-byte sequences (overlong forms accepted); a
  // malformed sequence anywhere makes the whole result string constant #46, as does a range
  // outside b (logged).
  static String* decodeUtf8(ByteArray* b, jint off, jint len);

  // Fills s_texts with every text, then drops the offsets and bytes and runs a full collection.
  static void decodeAllTexts();

  // Drops the loaded texts.
  static void clearTexts();
};

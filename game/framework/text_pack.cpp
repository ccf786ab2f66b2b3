// The text pack and the game's UTF-8 decoder.
#include "game/framework/text_pack.h"

#include <vector>

#include "game/framework/pack_reader.h"
#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {
// The out-of-range ids already logged since the texts were last cleared.
LoggedOnce g_badIdsLogged;
}  // namespace

namespace {

enum : jint { kPosTable = 1, kPosEnd };

// Row 0 is the only row, so catchPendingException answering 0 in readTextTable means a
// java_lang_Exception was raised while the table was read.
constexpr CatchTableRow kTableCatches[] = {
    {kClass_java_lang_Exception, kPosTable, kPosEnd}, kCatchTableEnd};

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Reads the table into the text statics; false when the entry cannot be right (logged), or with
// an exception pending when a read failed.
bool readTable(java_io_InputStream* in, jint entrySize, jint* consumed) {
  StaticClass* s = getStatics();
  jint count = cGamePacks::readStreamI32(in);
  if (getPendingException()) return false;
  // Computed in 64 bits because count comes straight from the file: 0x40000000 texts would wrap 4
  // * count to 0 in 32 bits and pass the size check.
  int64_t headSize = 4 + 4 * (int64_t)count;
  if (count < 0 || headSize > entrySize) {
    logMessage("text pack: %d texts do not fit an entry of %d bytes", count, entrySize);
    return false;
  }
  // One slot more than texts, so text i spans offsets i to i + 1. Slot 0 is not written below and
  // has to be 0. Texts of 2, 0 and 1 bytes are stored as ends 2, 2, 3 and give 0, 2, 2, 3.
  IntArray* offsets = newIntArray(count + 1);
  if (!offsets || offsets->m_length != count + 1) {
    logMessage("text pack: the offsets of %d texts cannot be held", count);
    return false;
  }
  s->s_textOffsets = offsets;
  const int64_t room = entrySize - headSize;
  jint previous = 0;
  for (jint i = 1; i <= count; ++i) {
    jint end = cGamePacks::readStreamI32(in);
    if (getPendingException()) return false;
    // Ends may repeat, which marks an empty text, but never fall. This keeps every length
    // getString computes from being negative and every range inside the text bytes.
    if (end < previous || end > room) {
      logMessage("text pack: text %d ends at %d, outside %d..%lld", i - 1, end, previous,
                 (long long)room);
      return false;
    }
    (*s->s_textOffsets)[i] = end;
    previous = end;
  }
  // After the loop previous holds the last end, which is the total of text bytes, or 0 for an
  // empty table.
  ByteArray* bytes = newByteArray(previous);
  if (!bytes || bytes->m_length != previous) {
    logMessage("text pack: %d text bytes cannot be held", previous);
    return false;
  }
  s->s_textBytes = bytes;
  if (cGamePacks::readStreamFully(in, s->s_textBytes, 0, previous) < previous) {
    logMessage("text pack: the text bytes are cut short");
    return false;
  }
  // Set last: while the count is still 0, getString refuses every id, so a half-read table is
  // never used.
  s->s_textCount = count;
  *consumed = (jint)headSize + previous;
  return true;
}

}  // namespace

jint cGameTexts::readTextTable(java_io_InputStream* in, jint entrySize) {
  jint consumed = 0;
  bool ok = readTable(in, entrySize, &consumed);
  // Must run before ok is judged, since readTable also answers false with an exception still
  // pending. A refusal it logged itself arrives here with nothing pending and keeps ok false.
  switch (catchPendingException(kPosTable, kTableCatches)) {
    case kNothingPending:
      break;
    case 0:
      logMessage("text pack: the entry is cut short or cannot be read");
      ok = false;
      break;
    default:
      ok = false;
      break;
  }
  if (!ok) {
    clearTexts();
    return -1;
  }
  return consumed;
}

void cGameTexts::loadTextPack(String* packName, jint index) {
  StaticClass* s = getStatics();
  clearTexts();
  cGamePacks::openPack(packName);
  jint size = cGamePacks::seekPackEntry(index);
  jint consumed = -1;
  // A compressed entry is unpacked whole and parsed from memory, with the unpacked length as the
  // limit; otherwise the table is read directly from the pack stream.
  if (size >= 0 && s->s_packEntryCompressed) {
    ByteArray* bytes = cGamePacks::readPackEntry(index);
    java_io_ByteArrayInputStream* in = bytes ? newByteArrayInputStream(bytes) : nullptr;
    if (in) consumed = readTextTable(in, bytes->m_length);
  } else if (size >= 0) {
    consumed = readTextTable(s->s_packStream, size);
  }
  // Reached on success and failure alike; decoding afterwards needs only the arrays in the
  // statics.
  cGamePacks::closeResourceStream();
  if (consumed < 0) {
    logMessage("text pack entry %d is not loaded; no texts", index);
    return;
  }
  decodeAllTexts();
}

String* cGameTexts::getString(jint id) {
  StaticClass* s = getStatics();
  if (id < 0 || id >= s->s_textCount) {
    // A bad id is usually asked for every frame: one line per id and loaded pack tells it.
    if (g_badIdsLogged.first(id)) logMessage("text id %d is outside the %d loaded texts", id, s->s_textCount);
    return nullptr;
  }
  // Still null while decodeAllTexts fills its array, so those calls fall through to the offset
  // table.
  if (s->s_texts) {
    return id < s->s_texts->m_length ? static_cast<String*>((*s->s_texts)[id]) : nullptr;
  }
  IntArray* offsets = s->s_textOffsets;
  if (!offsets || id + 1 >= offsets->m_length) return nullptr;
  jint start = (*offsets)[id];
  jint end = (*offsets)[id + 1];
  // An empty text answers null, as a bad id does, but without a log line.
  if (start == end) return nullptr;
  return decodeUtf8(s->s_textBytes, start, end - start);
}

String* cGameTexts::decodeUtf8(ByteArray* b, jint off, jint len) {
  if (!b || off < 0 || len < 0 || (int64_t)off + len > b->m_length) {
    logMessage("text bytes %d..%d lie outside their %d bytes", off, off + len, b ? b->m_length : 0);
    return getConstString(kMalformedTextConstant);
  }
  std::vector<jchar> units;
  // Each unit uses up at least one byte, so len is enough room.
  units.reserve((size_t)len);
  // Nothing allocates in the runtime while the body is read.
  const uint8_t* bytes = static_cast<const uint8_t*>(b->m_body);
  const jint end = off + len;
  jint i = off;
  while (i < end) {
    uint8_t c = bytes[i];
    if ((c & 0x80) == 0) {
      units.push_back(c);
      i += 1;
    } else if ((c & 0xE0) == 0xE0 && i + 2 < end && isContinuation(bytes[i + 1]) &&
               isContinuation(bytes[i + 2])) {
      // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
      units.push_back((jchar)((c & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F)));
      i += 3;
    } else if ((c & 0xC0) == 0xC0 && i + 1 < end && isContinuation(bytes[i + 1])) {
      // Also a three-byte lead whose third byte is not a continuation: read as two bytes.
      units.push_back((jchar)((c & 0x1F) << 6 | (bytes[i + 1] & 0x3F)));
      // C3 A9 gives 0xC0 | 0x29 = 0xE9. E2 82 41 gives 0x82, and 41 is then read on its own.
      i += 2;
    } else {
      // One bad sequence replaces the whole text, dropping the units decoded so far. A sequence
      // cut off at end also lands here rather than borrowing bytes of the next text.
      return getConstString(kMalformedTextConstant);
    }
  }
  return newStringFromUnits(units.data(), (jint)units.size());
}

void cGameTexts::decodeAllTexts() {
  StaticClass* s = getStatics();
  jint count = s->s_textCount;
  ObjectArray* texts = newObjectArray(0, count);
  if (!texts || texts->m_length != count) {
    // The texts stay readable from the table, decoded on each call.
    logMessage("text pack: no cache for %d texts", count);
    return;
  }
  for (jint i = 0; i < count; ++i) {
    // texts is held by this frame; its body is found again after each allocation.
    String* text = getString(i);
    (*texts)[i] = text;
  }
  // Published only once filled; from here getString answers from the cache, so the table can be
  // let go before the collection below.
  s->s_texts = texts;
  s->s_textOffsets = nullptr;
  s->s_textBytes = nullptr;
  java_lang_System::gc();
}

void cGameTexts::clearTexts() {
  g_badIdsLogged = LoggedOnce();
  StaticClass* s = getStatics();
  if (s->s_texts) {
    // Needs the old count, so s_textCount is reset only at the end.
    for (jint i = 0; i < s->s_textCount && i < s->s_texts->m_length; ++i) (*s->s_texts)[i] = nullptr;
    s->s_texts = nullptr;
  }
  s->s_textOffsets = nullptr;
  s->s_textBytes = nullptr;
  s->s_textCount = 0;
}

// String construction, the byte decoders and the string operations.
#include "runtime/string.h"

#include <cstdio>
#include <cstring>

#include "runtime/array.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/string_buffer.h"

namespace {

// Capacity of the buffer the UTF-8 and Shift-JIS decoders share; it grows for longer texts.
constexpr jint kDecodingScratchCapacity = 256;

// The longest string: its block size in bytes, terminator included, must stay a 32-bit value.
constexpr jint kMaxStringLength = 0x3FFFFFFE;

void logCheck(const char* message) {
  logMessage("%s", message);
  logStackTrace();
}

// Cuts [offset, offset + count) to [0, length). Answers false when it had to cut.
bool clampRange(jint length, jint& offset, jint& count) {
  if (length < 0) length = 0;
  // The sum is taken in 64 bits so that a large offset and count cannot wrap. With length 10,
  // offset -2 and count 5, the range -2..3 becomes offset 0 and count 3, and the answer is false.
  int64_t begin = offset, end = (int64_t)offset + count;
  bool inside = begin >= 0 && count >= 0 && end <= length;
  if (begin < 0) begin = 0;
  if (begin > length) begin = length;
  if (end > length) end = length;
  // A negative count, or a range wholly outside, ends up as an empty range at a valid offset.
  if (end < begin) end = begin;
  offset = (jint)begin;
  count = (jint)(end - begin);
  return inside;
}

// length itself is a valid answer, since an end index may stand just after the last character.
jint clampIndex(jint i, jint length) { return i < 0 ? 0 : (i > length ? length : i); }

jchar foldUpper(jchar c) { return (c >= 'a' && c <= 'z') ? (jchar)(c - 32) : c; }
jchar foldLower(jchar c) { return (c >= 'A' && c <= 'Z') ? (jchar)(c + 32) : c; }

// A byte of the array read through its owner: the decoders append to a buffer that may grow, and
// that allocation may move the array's body.
jint byteAt(ByteArray* bytes, jint index) { return (uint8_t)(*bytes)[index]; }

// True for 0x80..0xBF, the bytes whose top two bits are 10.
bool isContinuation(jint b) { return (b & 0xC0) == 0x80; }

// The decoders' shared buffer, kept in the context's collector root and cleared for each use.
StringBuffer* decodingScratch() {
  RuntimeContext* rt = getRuntime();
  if (!rt) return nullptr;
  // Made at the first decoding and then reused; the root keeps it alive between calls. The cast
  // below takes whatever the root holds for a StringBuffer, so nothing of another type may be
  // stored there.
  if (!rt->m_extraRoot) {
    StringBuffer* sb = newStringBuffer(kDecodingScratchCapacity);
    if (!sb) return nullptr;
    rt->m_extraRoot = sb;
  }
  StringBuffer* sb = static_cast<StringBuffer*>(rt->m_extraRoot);
  // Drops the previous text. As there is one buffer for all decodings, the caller must copy the
  // result out before the next one starts.
  sb->setLength(0);
  return sb;
}

// UTF-8 as the library reads it: one-, two- and three-byte sequences. A continuation byte of the
// wrong form is logged and its unit kept; a stray lead byte is logged and skipped; a sequence cut
// off by the end of the range is logged and dropped, since its bytes are not there to read.
void decodeUtf8(StringBuffer* out, ByteArray* bytes, jint offset, jint count) {
  jint i = 0;
  while (i < count) {
    jint lead = byteAt(bytes, offset + i);
    if (lead < 0x80) {
      out->append((jchar)lead);
      i += 1;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
      // Both bytes must lie inside the range, even if the array itself goes on after it.
      if (i + 2 > count) {
        logCheck("UTFDataFormatException");
        break;
      }
      jint b2 = byteAt(bytes, offset + i + 1);
      if (!isContinuation(b2)) logCheck("UTFDataFormatException");
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9. The mask on b2 keeps a wrong second byte from
      // disturbing the bits of the lead.
      out->append((jchar)(((lead & 0x1F) << 6) | (b2 & 0x3F)));
      // The second byte is consumed even when it had the wrong form; it is not tried again as a
      // lead.
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (i + 3 > count) {
        logCheck("UTFDataFormatException");
        break;
      }
      jint b2 = byteAt(bytes, offset + i + 1);
      jint b3 = byteAt(bytes, offset + i + 2);
      if (!isContinuation(b2) || !isContinuation(b3)) logCheck("UTFDataFormatException");
      // E3 81 82 gives 0x3000 | 0x40 | 0x02 = 0x3042.
      out->append((jchar)(((lead & 0x0F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F)));
      i += 3;
    } else {
      // Reached for 0x80..0xBF and 0xF0..0xFF. A four-byte sequence therefore logs four times,
      // once for its lead and once for each byte after it, and adds no unit.
      logCheck("UTFDataFormatException");
      i += 1;
    }
  }
}

// Shift-JIS as the device keeps it: a byte in 0x80..0x9F or 0xE0..0xFF starts a double-byte
// character whose unit is the raw code (first << 8 | second), not its Unicode value; every other
// byte is one unit of its own value. A lead byte at the end of the range is logged and dropped.
void decodeShiftJis(StringBuffer* out, ByteArray* bytes, jint offset, jint count) {
  jint i = 0;
  while (i < count) {
    jint b = byteAt(bytes, offset + i);
    // 160..223 are single bytes here, between the two ranges of lead bytes.
    if (b > 127 && (b < 160 || b > 223)) {
      if (i + 2 > count) {
        logCheck("SJISDataFormatException");
        break;
      }
      // 82 A0 becomes the unit 0x82A0. The second byte is taken as it is, without a check of its
      // range.
      out->append((jchar)((b << 8) | byteAt(bytes, offset + i + 1)));
      i += 2;
    } else {
      out->append((jchar)b);
      i += 1;
    }
  }
}

// Stands in for a null string in compareTo: just the terminator, with a count of 1.
const jchar kEmptyUnits[1] = {0};

}  // namespace

// ---- storage ----

jchar* String::reserve(jint count) {
  // Expects a String that holds no heap block yet, since an earlier block is not released here. On
  // success the characters are still to be filled in by the caller; only the count and the
  // terminator are set.
  if (count < 0) count = 0;
  // At the limit the block is 0x3FFFFFFF units, or 0x7FFFFFFE bytes, which still fits a signed
  // 32-bit value.
  if (count > kMaxStringLength) {
    logCheck("String length");
    count = 0;
    m_chars = m_inline;
    m_countPlusOne = 1;
    m_inline[0] = 0;
    return nullptr;
  }
  jint units = count + 1;
  // The last inline unit is left unused: 14 characters need 15 units and stay inline, 15
  // characters need 16 and go to the heap.
  if (units <= kStringInlineUnits - 1) {
    m_chars = m_inline;
  } else {
    m_chars = static_cast<jchar*>(qxl_malloc(sizeof(jchar) * (size_t)units));
    if (!m_chars) {
      // Falling back to the inline buffer leaves a valid empty string, so callers that ignore the
      // null answer can still use the object.
      m_chars = m_inline;
      m_countPlusOne = 1;
      m_inline[0] = 0;
      return nullptr;
    }
    // The block may be moved by compaction, so the heap is given the address of the field that
    // points to it.
    registerRelocField(nullptr, &m_chars);
  }
  m_countPlusOne = units;
  m_chars[count] = 0;
  return m_chars;
}

void String::finalize() {
  // The inline buffer is part of the object and must not go to qxl_free. m_chars is null when no
  // init ever ran, and is set to null afterwards so that a second call frees nothing.
  if (m_chars && m_chars != m_inline) qxl_free(m_chars);
  m_chars = nullptr;
}

// ---- construction ----

void String::init(String* s, CharArray* ca, jint offset, jint count) {
  if (!ca) {
    logCheck("String::init ca=null");
    jchar* units = s->reserve(count);
    if (units) memset(units, 0, sizeof(jchar) * (size_t)(count > 0 ? count : 0));
    return;
  }
  if (!clampRange(ca->m_length, offset, count)) logCheck("String::init range");
  // An array without a body has no units to point at, whatever its length says.
  if (!ca->m_body) count = 0;
  // The lambda captures the array and not its data pointer, so the address is worked out after
  // reserve has allocated.
  initFromCurrent(s, count, [ca, offset] { return ca->data() + offset; });
}

void String::initFromCharArray(String* s, CharArray* ca, jint offset, jint count) {
  init(s, ca, offset, count);
}

void String::initFromUnits(String* s, const jchar* units, jint offset, jint count) {
  // Apart from null, nothing is checked: offset and count must already lie inside the buffer.
  if (!units) count = 0;
  initFromCurrent(s, count, [units, offset] { return units + offset; });
}

void String::initFromString(String* s, String* source, jint begin, jint count) {
  if (!source) count = 0;
  else clampRange(source->length(), begin, count);
  initFromCurrent(s, count, [source, begin] { return source->m_chars + begin; });
}

void String::initFromWideCString(String* s, const jchar* units) {
  jint count = 0;
  if (units) while (units[count] != 0) ++count;
  initFromUnits(s, units, 0, count);
}

void String::initFromCString(String* s, const char* cString) {
  jint count = cString ? (jint)strlen(cString) : 0;
  jchar* units = s->reserve(count);
  if (!units) return;
  // The cast keeps bytes from 0x80 up as units 128..255; a signed char would turn them into units
  // such as 0xFFE9.
  for (jint i = 0; i < count; ++i) units[i] = (uint8_t)cString[i];
}

void String::initFromBytes(String* s, ByteArray* bytes) {
  initFromBytesAs(s, bytes, 0, bytes ? bytes->m_length : 0, TextEncoding::kLatin1);
}

void String::initFromBytesRange(String* s, ByteArray* bytes, jint offset, jint count) {
  initFromBytesAs(s, bytes, offset, count, TextEncoding::kLatin1);
}

void String::initFromBytesEnc(String* s, ByteArray* bytes, String* encoding) {
  initFromBytesAs(s, bytes, 0, bytes ? bytes->m_length : 0, encodingByName(encoding));
}

void String::initFromBytesRangeEnc(String* s, ByteArray* bytes, jint offset, jint count,
                                   String* encoding) {
  initFromBytesAs(s, bytes, offset, count, encodingByName(encoding));
}

void String::initFromBytesAs(String* s, ByteArray* bytes, jint offset, jint count,
                             TextEncoding encoding) {
  if (!bytes) {
    logCheck("String::init bytes=null");
    // Even this failure needs a reserve, which points m_chars at the inline buffer and writes the
    // terminator.
    s->reserve(0);
    return;
  }
  if (!clampRange(bytes->m_length, offset, count)) logCheck("String::init range");
  if (!bytes->m_body) count = 0;
  switch (encoding) {
    case TextEncoding::kLatin1: {
      jchar* units = s->reserve(count);
      // Read the bytes only now: the string's block may have moved the array's body.
      if (units) for (jint i = 0; i < count; ++i) units[i] = (jchar)byteAt(bytes, offset + i);
      return;
    }
    case TextEncoding::kUtf8:
    case TextEncoding::kShiftJis: {
      // The number of units is known only after decoding, so the text is built in the shared
      // buffer first and then copied into a block of the exact size.
      StringBuffer* scratch = decodingScratch();
      if (!scratch) {
        s->reserve(0);
        return;
      }
      if (encoding == TextEncoding::kUtf8) decodeUtf8(scratch, bytes, offset, count);
      else decodeShiftJis(scratch, bytes, offset, count);
      // The buffer's address is read after this string's own allocation, which may have moved it.
      initFromCurrent(s, scratch->m_length, [scratch] { return scratch->m_chars; });
      return;
    }
    case TextEncoding::kUnsupported:
      s->reserve(0);
      return;
  }
}

String* String::valueOf(jint i) {
  // The longest text, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  snprintf(text, sizeof text, "%d", (int)i);
  return newStringFromCString(text);
}

TextEncoding encodingByName(String* name) {
  if (!name) return TextEncoding::kLatin1;
  // The name may be shorter than the known one but not longer: "utf" selects UTF-8, "UTF-8x" does
  // not. This test comes first, so the empty name, a leading part of all of them, selects UTF-8.
  if (name->isLeadingPartOfIgnoreCase("UTF-8") || name->isLeadingPartOfIgnoreCase("UTF8")) {
    return TextEncoding::kUtf8;
  }
  if (name->isLeadingPartOf("ISO-8859-1")) return TextEncoding::kLatin1;
  // Case counts here, so "sjis" falls through to the unsupported answer.
  if (name->isLeadingPartOf("SJIS")) return TextEncoding::kShiftJis;
  logCheck("encoding not supported");
  return TextEncoding::kUnsupported;
}

String* newStringFromCString(const char* cString) {
  String* s = newObject<String>();
  if (s) String::initFromCString(s, cString);
  return s;
}

String* newStringFromBytes(ByteArray* bytes, jint offset, jint count, TextEncoding encoding) {
  String* s = newObject<String>();
  // Null is answered only when the object itself could not be made; if just its block fails, the
  // caller gets an empty string.
  if (s) String::initFromBytesAs(s, bytes, offset, count, encoding);
  return s;
}

String* newStringFromUnits(const jchar* units, jint count) {
  String* s = newObject<String>();
  if (s) String::initFromUnits(s, units, 0, count);
  return s;
}

// ---- operations ----

jboolean String::equals(Object* other) {
  // The class must be checked before the cast below, and it has to be kClass_String exactly.
  if (!other || other->m_classId != kClass_String) return 0;
  if (other == this) return 1;
  return compareTo(static_cast<String*>(other)) == 0;
}

jint String::hashCode() {
  jint h = 0;
  // The terminator adds one more multiplication by 31: "a" gives 31 * 97 + 0 = 3007, not 97. Code
  // that computes or stores a hash elsewhere must include that step to match.
  for (jint i = 0; i < m_countPlusOne; ++i) h = jadd(jmul(31, h), m_chars[i]);
  return h;
}

jint String::compareTo(String* other) {
  const jchar* theirs = other ? other->m_chars : kEmptyUnits;
  jint theirCount = other ? other->m_countPlusOne : 1;
  jint n = m_countPlusOne < theirCount ? m_countPlusOne : theirCount;
  for (jint i = 0; i < n; ++i) {
    // When one string is the start of the other, its terminator meets a character: "ab" against
    // "abc" gives 0 - 99 = -99, not the length difference of -1.
    if (m_chars[i] != theirs[i]) return (jint)m_chars[i] - (jint)theirs[i];
  }
  return m_countPlusOne - theirCount;
}

jboolean String::regionMatches(jboolean ignoreCase, jint toffset, String* other, jint ooffset,
                               jint len) {
  if (!other || toffset < 0 || ooffset < 0) return 0;
  // The subtraction is done in 64 bits so that no len can wrap it. The bound counts the
  // terminator, so in "abc" a region of 3 units from index 1 is allowed and takes in the closing
  // 0.
  if ((int64_t)toffset > (int64_t)m_countPlusOne - len) return 0;
  if ((int64_t)ooffset > (int64_t)other->m_countPlusOne - len) return 0;
  for (jint k = 0; k < len; ++k) {
    jchar a = m_chars[toffset + k], b = other->m_chars[ooffset + k];
    if (a == b) continue;
    if (ignoreCase && (foldUpper(a) == foldUpper(b) || foldLower(a) == foldLower(b))) continue;
    return 0;
  }
  return 1;
}

jboolean String::startsWith(String* prefix, jint offset) {
  // An offset equal to the length passes, so an empty prefix matches at the very end.
  if (!prefix || offset < 0 || offset >= m_countPlusOne) return 0;
  jint n = prefix->length();
  if ((int64_t)offset + n > length()) return 0;
  for (jint k = 0; k < n; ++k) {
    if (m_chars[offset + k] != prefix->m_chars[k]) return 0;
  }
  return 1;
}

jboolean String::endsWith(String* suffix) {
  if (!suffix) return 0;
  // A suffix longer than this string gives a negative offset, which startsWith answers with 0.
  return startsWith(suffix, length() - suffix->length());
}

jint String::indexOfChar(jint ch, jint from) {
  if (from < 0) from = 0;
  for (jint i = from; i < length(); ++i) {
    // The comparison is made as jint, so a ch that is negative or above 0xFFFF matches nothing
    // instead of being cut to 16 bits.
    if ((jint)m_chars[i] == ch) return i;
  }
  return -1;
}

jint String::indexOf(String* str, jint from) {
  if (!str) return -1;
  jint n = str->length();
  if (n == 1) return indexOfChar(str->m_chars[0], from);
  // The last start tried is length - n: for 4 characters and n = 2, p runs from 0 to 2. An empty
  // str matches at the first p tried, so it is found at from as long as from is not beyond the
  // length.
  for (jint p = from < 0 ? 0 : from; p < m_countPlusOne - n; ++p) {
    jint k = 0;
    while (k < n && m_chars[p + k] == str->m_chars[k]) ++k;
    if (k == n) return p;
  }
  return -1;
}

String* String::substring(jint begin, jint end) {
  jint len = length();
  // Logging does not stop the call: substring(2, 99) of "hello" is logged and still gives "llo".
  if (begin > end || begin < 0 || end > len) logCheck("substring index");
  jint b = clampIndex(begin, len), e = clampIndex(end, len);
  // With begin after end the result is the empty string, and the count passed on is never
  // negative.
  if (e < b) e = b;
  String* s = newObject<String>();
  if (s) initFromString(s, this, b, e - b);
  return s;
}

String* String::replace(jchar oldChar, jchar newChar) {
  // The two early returns hand back this very object without allocating, so the result is not
  // necessarily a new string.
  if (oldChar == newChar) return this;
  jint first = indexOfChar(oldChar, 0);
  if (first < 0) return this;
  String* s = newObject<String>();
  if (!s) return nullptr;
  initFromString(s, this, 0, length());
  // No unit before first can be oldChar. The bound is the copy's own length, so if its block was
  // not had and the copy is empty, nothing is written.
  for (jint i = first; i < s->length(); ++i) {
    if (s->m_chars[i] == oldChar) s->m_chars[i] = newChar;
  }
  return s;
}

String* String::toLowerCase() {
  String* s = newObject<String>();
  if (!s) return nullptr;
  initFromString(s, this, 0, length());
  for (jint i = 0; i < s->length(); ++i) s->m_chars[i] = foldLower(s->m_chars[i]);
  return s;
}

String* String::trim() {
  jint begin = 0, end = length();
  while (begin < end && m_chars[begin] <= ' ') ++begin;
  while (end > begin && m_chars[end - 1] <= ' ') --end;
  String* s = newObject<String>();
  if (s) initFromString(s, this, begin, end - begin);
  return s;
}

ByteArray* String::getBytes() {
  jint n = length();
  ByteArray* bytes = newByteArray(n);
  // An array that came back without a body is handed on as it is, with nothing copied.
  if (!bytes || !bytes->m_body) return bytes;
  // m_chars is read only now, after the array's body was had.
  for (jint i = 0; i < n && i < bytes->m_length; ++i) (*bytes)[i] = (jbyte)(m_chars[i] & 0xFF);
  return bytes;
}

bool String::isLeadingPartOf(const char* known) const {
  if (!known) return false;
  for (jint i = 0; i < length(); ++i) {
    // The check for known's own terminator comes first, so a longer string stops there and does
    // not read past the end of known.
    if (known[i] == 0 || m_chars[i] != (uint8_t)known[i]) return false;
  }
  return true;
}

bool String::isLeadingPartOfIgnoreCase(const char* known) const {
  if (!known) return false;
  for (jint i = 0; i < length(); ++i) {
    // Both sides are folded, so known may be written in either case.
    if (known[i] == 0 || foldLower(m_chars[i]) != foldLower((uint8_t)known[i])) return false;
  }
  return true;
}

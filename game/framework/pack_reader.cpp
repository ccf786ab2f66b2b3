// The resource-pack reader and the little-endian stream readers.
#include "game/framework/pack_reader.h"

#include <cstring>
#include <string>

#include "game/framework/lzma_decoder.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/resources.h"
#include "runtime/statics.h"
#include "runtime/stream.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"

namespace {

// Skipping reads through one kept buffer of this size rather than allocating per skip.
constexpr jint kSkipBufferSize = 256;

// String constant put between a pack's name and the number of one of its further parts.
constexpr jint kPartSuffixConstant = 301;

// Each value marks a call that may throw. A catch row covers the span from its own position up to
// the next one, so the order of the enumerators matters and a new one must not split an existing
// span. kPosEnd only closes the last span.
enum : jint {
  kPosPackByte = 1,
  kPosPackBytes,
  kPosClose,
  kPosStreamByte,
  kPosFully,
  kPosUnpack,
  kPosEnd
};

constexpr CatchTableRow kPackByteCatches[] = {
    {kClass_java_lang_Exception, kPosPackByte, kPosPackBytes}, kCatchTableEnd};
// The row number tells the outcomes apart: 0 is the end of the stream, 1 a real failure.
// java_io_EOFException is itself an Exception, so with the rows swapped every end would be
// reported as a failure.
constexpr CatchTableRow kPackBytesCatches[] = {
    {kClass_java_io_EOFException, kPosPackBytes, kPosClose},
    {kClass_java_lang_Exception, kPosPackBytes, kPosClose}, kCatchTableEnd};
constexpr CatchTableRow kCloseCatches[] = {
    {kClass_java_lang_Exception, kPosClose, kPosStreamByte}, kCatchTableEnd};
constexpr CatchTableRow kFullyCatches[] = {
    {kClass_java_lang_Exception, kPosFully, kPosUnpack}, kCatchTableEnd};
constexpr CatchTableRow kUnpackCatches[] = {
    {kClass_java_lang_Exception, kPosUnpack, kPosEnd}, kCatchTableEnd};

// The open pack's name for log lines (units above 255 shown as '?').
std::string packNameText() {
  String* name = getStatics()->s_packName;
  std::string text;
  for (jint i = 0; name && i < name->length(); ++i) {
    jchar c = name->charAt(i);
    text += c < 256 ? (char)c : '?';
  }
  return name ? text : std::string("(none)");
}

// The resource name of a part of the open pack: the name itself for part 0, else the name,
// string constant #301 and the part number.
String* partResourceName(jint part) {
  StaticClass* s = getStatics();
  if (part == 0) return s->s_packName;
  StringBuffer* name = newStringBuffer(s->s_packName ? s->s_packName->length() + 8 : 8);
  // reopenPartFile treats a null name like a file that cannot be opened.
  if (!name) return nullptr;
  name->appendString(s->s_packName)->appendString(getConstString(kPartSuffixConstant))->appendInt(part);
  return name->toString();
}

// Forgets the open pack entirely after a header or table that cannot be right.
void dropPack(const char* why) {
  // Logged first, because packNameText reads the name that is cleared below.
  logMessage("pack %s: %s; the pack is not read", packNameText().c_str(), why);
  cGamePacks::closeResourceStream();
  StaticClass* s = getStatics();
  // openPack returns at once for the name it already holds, so a name kept here would make the
  // damaged pack count as open.
  s->s_packName = nullptr;
  s->s_packEntryCount = 0;
  s->s_packPartCount = 0;
  s->s_packPartFirst = nullptr;
  s->s_packPart = 0;
  s->s_packOffsets = nullptr;
  s->s_packEntryCompressed = 0;
}

// Little-endian numbers of the pack stream; false when the stream ends or fails inside one.
bool readPackU16(jint* value) {
  jint lo = cGamePacks::readPackByte();
  // After a read that threw, readPackByte closes the stream and answers 0, so a low byte counts
  // only while the stream is still open.
  if (lo < 0 || !getStatics()->s_packStream) return false;
  // Low byte first: 0x2C then 0x01 make 0x2C | 0x01 << 8 = 300.
  jint hi = cGamePacks::readPackByte();
  if (hi < 0) return false;
  *value = lo | hi << 8;
  return true;
}

bool readPackU32(jint* value) {
  jint lo, hi;
  // The low half comes first. A high half of 0x8000 or more makes the result negative, which
  // readPartOffsets refuses as lying before the previous offset.
  if (!readPackU16(&lo) || !getStatics()->s_packStream || !readPackU16(&hi)) return false;
  *value = (jint)((uint32_t)lo | (uint32_t)hi << 16);
  return true;
}

// Opens the file of part s_packPart again, without reading any table; false (logged) when the
// file is missing.
bool reopenPartFile() {
  StaticClass* s = getStatics();
  String* name = partResourceName(s->s_packPart);
  // Overwrites the stream pointer without closing it, so callers must have closed the old stream
  // first.
  s->s_packStream = name ? cGamePacks::openResource(name) : nullptr;
  s->s_packStreamPos = 0;
  if (!s->s_packStream) {
    logMessage("pack %s: part %d cannot be opened", packNameText().c_str(), s->s_packPart);
    return false;
  }
  return true;
}

// Reads part 0's header and table again (after a change back to part 0 or a closed stream).
bool reopenPartZero() {
  StaticClass* s = getStatics();
  String* name = s->s_packName;
  // Cleared so that openPack does not take the pack for already open and return without reading.
  // If the reopening fails, the pack stays forgotten.
  s->s_packName = nullptr;
  cGamePacks::openPack(name);
  return s->s_packName != nullptr && s->s_packOffsets != nullptr;
}

// Throws java_io_EOFException for a stream that ended inside a number or a record.
void throwEndOfStream(const char* what) {
  // This makes a runtime exception pending and then returns normally, so the caller must still
  // return by itself.
  throwNew<java_io_EOFException>(newStringFromCString(what));
}

}  // namespace

// ---- opening and positioning ----

java_io_InputStream* cGamePacks::openResource(String* name) {
  // The leading :: picks the runtime's function; without it this method would call itself.
  return name ? ::openResource(name) : nullptr;
}

void cGamePacks::openPack(String* name) {
  StaticClass* s = getStatics();
  // The same name leaves everything as it stands, including the current part and a stream that has
  // been closed; seekPackEntry reopens that when needed.
  if (s->s_packName && name && s->s_packName->compareTo(name) == 0) return;
  // Also sets the stream position to 0, from which the header reads below count.
  closeResourceStream();
  // Set before the opening so that the log lines can name the pack; the failures below clear it
  // again.
  s->s_packName = name;
  s->s_packEntryCount = 0;
  s->s_packPartCount = 0;
  s->s_packPartFirst = nullptr;
  s->s_packPart = 0;
  s->s_packOffsets = nullptr;
  s->s_packEntryCompressed = 0;
  if (!name) {
    logMessage("pack without a name: nothing is opened");
    return;
  }
  s->s_packStream = openResource(name);
  if (!s->s_packStream) {
    logMessage("pack %s: no such resource", packNameText().c_str());
    s->s_packName = nullptr;
    return;
  }

  jint entries, parts;
  if (!readPackU16(&entries) || !readPackU16(&parts)) return dropPack("the header is cut short");
  // Taken as a signed 16-bit number: 0xFFFF becomes -1 and is refused below. The entry count stays
  // unsigned, 0 to 65535.
  parts = (jshort)parts;
  if (parts < 1) return dropPack("the part count is below 1");
  ShortArray* firsts = newShortArray(parts);
  if (!firsts || firsts->m_length != parts) return dropPack("the part table cannot be held");
  s->s_packPartFirst = firsts;
  jint previous = 0;
  for (jint k = 0; k < parts; ++k) {
    jint first;
    if (!readPackU16(&first)) return dropPack("the part table is cut short");
    first = (jshort)first;
    // Equal starts are allowed and mean an empty part: with starts 0, 5, 5 and 9 entries, part 1
    // holds nothing and part 2 holds entries 5 to 8.
    if (first < previous || first > entries) {
      logMessage("pack %s: part %d begins at entry %d (previous part %d, %d entries)",
                 packNameText().c_str(), k, first, previous, entries);
      return dropPack("the part table does not rise within the pack");
    }
    (*s->s_packPartFirst)[k] = (jshort)first;
    previous = first;
  }
  // readPartOffsets works from these counts and the current part, so they must be set before it is
  // called. The stream now stands right behind the part table, where part 0's offsets begin.
  s->s_packEntryCount = entries;
  s->s_packPartCount = (jshort)parts;
  s->s_packPart = 0;
  if (!readPartOffsets()) dropPack("the offset table of part 0 is damaged");
}

// Reads the current part's offset table from where the stream stands. Part 0's follows the pack
// header, while a further part's file begins with its own. On failure s_packOffsets stays null,
// which makes the next seekPackEntry load the table again.
bool cGamePacks::readPartOffsets() {
  StaticClass* s = getStatics();
  s->s_packOffsets = nullptr;
  jint part = s->s_packPart;
  if (!s->s_packPartFirst || part < 0 || part >= s->s_packPartCount) return false;
  jint first = (*s->s_packPartFirst)[part];
  jint next = part + 1 < s->s_packPartCount ? (*s->s_packPartFirst)[part + 1] : s->s_packEntryCount;
  // One offset more than there are entries, so the last entry has an end too: a last part starting
  // at entry 5 of 12 has 12 - 5 + 1 = 8 offsets for 7 entries.
  jint count = next - first + 1;
  IntArray* offsets = newIntArray(count);
  if (!offsets || offsets->m_length != count) {
    logMessage("pack %s: the offset table of part %d cannot be held", packNameText().c_str(), part);
    return false;
  }
  // The entries begin after the table itself.
  int64_t tableEnd = (int64_t)s->s_packStreamPos + 4 * (int64_t)count;
  // Offsets count from the start of the part's file. With one part and two entries the header
  // takes 6 bytes and the table 12, so the first offset must be at least 18.
  int64_t previous = tableEnd;
  for (jint j = 0; j < count; ++j) {
    jint offset;
    if (!readPackU32(&offset)) {
      logMessage("pack %s: the offset table of part %d is cut short", packNameText().c_str(), part);
      return false;
    }
    // Equal offsets pass and mean an empty entry; a falling one would give a negative size.
    if (offset < previous) {
      logMessage("pack %s: offset %d of part %d is %d, before %lld", packNameText().c_str(), j,
                 part, offset, (long long)previous);
      return false;
    }
    (*offsets)[j] = offset;
    previous = offset;
  }
  s->s_packOffsets = offsets;
  return true;
}

// Leaves the stream at the entry's data and returns its size without the flag byte, or -1 on
// failure. An empty entry returns 0 and has no flag byte.
jint cGamePacks::seekPackEntry(jint index) {
  StaticClass* s = getStatics();
  s->s_packEntryCompressed = 0;
  if (!s->s_packName || !s->s_packPartFirst) {
    logMessage("entry %d asked for while no pack is open", index);
    return -1;
  }
  // Searching from the back finds the last part that starts at or before the entry, which passes
  // over empty parts sharing the same start.
  jint part = s->s_packPartCount - 1;
  while (part >= 0 && (*s->s_packPartFirst)[part] > index) part--;
  // part ends at -1 when even the first part starts above the index; openPack does not require it
  // to start at 0.
  if (index < 0 || index >= s->s_packEntryCount || part < 0) {
    logMessage("pack %s has no entry %d (%d entries)", packNameText().c_str(), index,
               s->s_packEntryCount);
    return -1;
  }

  if (part != s->s_packPart || !s->s_packOffsets) {
    // Another part's table is needed: close, open that part's file and read its table.
    closeResourceStream();
    // Set before the file is opened, because reopenPartFile builds the resource name from it.
    s->s_packPart = part;
    s->s_packOffsets = nullptr;
    // Part 0's file has the pack header in front of its table, so it goes through openPack again.
    if (part == 0) {
      if (!reopenPartZero()) return -1;
    } else {
      if (!reopenPartFile()) return -1;
      if (!readPartOffsets()) {
        closeResourceStream();
        return -1;
      }
    }
  } else if (!s->s_packStream) {
    // The offset table still fits, so a further part only needs its file reopened at byte 0; part
    // 0 has its header and table read anew.
    if (part == 0 ? !reopenPartZero() : !reopenPartFile()) return -1;
  }

  jint j = index - (*s->s_packPartFirst)[part];
  jint offset = (*s->s_packOffsets)[j];
  // With offsets 18, 30, 30 entry 0 takes 12 bytes, a flag byte and 11 of data, and entry 1 takes
  // none.
  jint size = (*s->s_packOffsets)[j + 1] - offset;
  // Returns nothing; a failure shows as a null stream.
  seekPackStream(offset);
  if (!s->s_packStream) {
    logMessage("pack %s: entry %d at byte %d of part %d cannot be reached", packNameText().c_str(),
               index, offset, part);
    return -1;
  }
  if (size > 0) {
    jint flag = readPackByte();
    if (flag < 0 || !s->s_packStream) {
      logMessage("pack %s: the flag byte of entry %d cannot be read", packNameText().c_str(), index);
      return -1;
    }
    // A flag byte of 127 or more marks an LZMA entry; below that the data is stored as it is.
    if ((flag & 0xFF) >= 127) s->s_packEntryCompressed = 1;
    size -= 1;
  }
  return size;
}

void cGamePacks::seekPackStream(jint offset) {
  StaticClass* s = getStatics();
  if (s->s_packStream && s->s_packStreamPos == offset) return;
  // The stream only runs forward, so a target behind the position means starting the file again
  // from byte 0. Reading entries in rising order avoids that.
  if (!s->s_packStream || s->s_packStreamPos > offset) {
    closeResourceStream();
    if (!reopenPartFile()) return;
  }
  skipPackBytes(offset - s->s_packStreamPos);
}

void cGamePacks::skipPackBytes(jint n) {
  StaticClass* s = getStatics();
  if (n <= 0) return;
  if (!s->s_packSkipBuffer) s->s_packSkipBuffer = newByteArray(kSkipBufferSize);
  if (!s->s_packSkipBuffer || s->s_packSkipBuffer->m_length != kSkipBufferSize) {
    s->s_packSkipBuffer = nullptr;
    logMessage("pack %s: no skip buffer", packNameText().c_str());
    // Closing the stream is how this method reports failure to seekPackEntry.
    closeResourceStream();
    return;
  }
  while (n > 0) {
    jint piece = n < kSkipBufferSize ? n : kSkipBufferSize;
    // 600 bytes go as 256, 256 and 88. A short read has already been logged and has closed the
    // stream, so the loop must stop here.
    if (readPackBytes(s->s_packSkipBuffer, 0, piece) < piece) return;
    n -= piece;
  }
}

// ---- reading ----

jint cGamePacks::readPackByte() {
  StaticClass* s = getStatics();
  java_io_InputStream* stream = s->s_packStream;
  if (!stream) return -1;
  jint value = stream->read();
  // Counted before the outcome is known, which is why the log lines below subtract 1.
  s->s_packStreamPos++;
  switch (catchPendingException(kPosPackByte, kPackByteCatches)) {
    case kNothingPending:
      break;
    case 0:
      logMessage("pack %s: a read of part %d failed at byte %d", packNameText().c_str(),
                 s->s_packPart, s->s_packStreamPos - 1);
      closeResourceStream();
      // 0 also occurs as data; the closed stream is what tells a failed read apart.
      return 0;
    default:
      return -1;
  }
  if (value < 0) {
    logMessage("pack %s: part %d ends early, at byte %d", packNameText().c_str(), s->s_packPart,
               s->s_packStreamPos - 1);
    closeResourceStream();
    return -1;
  }
  return value & 0xFF;
}

jint cGamePacks::readPackBytes(ByteArray* buf, jint off, jint len) {
  StaticClass* s = getStatics();
  if (!streamRangeIsValid(buf, off, len, "pack read range")) return 0;
  if (len == 0) return 0;
  java_io_InputStream* stream = s->s_packStream;
  if (!stream) return 0;
  jint done = 0;
  bool failed = false;
  while (done < len) {
    jint n = stream->read(buf, off + done, len - done);
    jint caught = catchPendingException(kPosPackBytes, kPackBytesCatches);
    if (caught != kNothingPending) {
      // The archive's streams throw java_io_EOFException at their end.
      failed = caught != 0;
      break;
    }
    // A count of 0 is treated as the end, or the loop might never finish.
    if (n <= 0) break;
    done += n < len - done ? n : len - done;
  }
  // Moved on before the log line, which reports the position; closing then sets it back to 0.
  s->s_packStreamPos += done;
  if (done < len) {
    logMessage("pack %s: part %d %s at byte %d, %d of %d bytes read", packNameText().c_str(),
               s->s_packPart, failed ? "failed" : "ends early", s->s_packStreamPos, done, len);
    closeResourceStream();
  }
  return done;
}

void cGamePacks::closeResourceStream() {
  StaticClass* s = getStatics();
  java_io_InputStream* stream = s->s_packStream;
  if (stream) {
    stream->close();
    // An exception from close is dropped here, so closing does not disturb the caller.
    catchPendingException(kPosClose, kCloseCatches);
    s->s_packStream = nullptr;
  }
  s->s_packStreamPos = 0;
  java_lang_System::gc();
}

ByteArray* cGamePacks::readPackEntry(jint index) {
  StaticClass* s = getStatics();
  jint size = seekPackEntry(index);
  if (size < 0) return nullptr;
  if (s->s_packEntryCompressed) {
    // readStreamFully adds to this counter, and the check below compares it with the entry's size.
    s->s_arrayBytesRead = 0;
    unpackLzmaEntry(s->s_packStream, size);
    ByteArray* result = s->s_lzmaOut;
    // The static is only a hand-over slot; clearing it keeps the unpacked entry from being held
    // after the caller is done with it.
    s->s_lzmaOut = nullptr;
    switch (catchPendingException(kPosUnpack, kUnpackCatches)) {
      case kNothingPending:
        break;
      case 0:
        result = nullptr;
        break;
      default:
        closeResourceStream();
        return nullptr;
    }
    // An entry counts only if exactly its own bytes were taken from the stream, header included.
    if (!result || s->s_arrayBytesRead != size) {
      // How far a failed entry took the stream does not matter: the next positioning reopens.
      logMessage("pack %s: entry %d is not read", packNameText().c_str(), index);
      closeResourceStream();
      return nullptr;
    }
    // unpackLzmaEntry reads the stream directly, past the position count, so the count is moved on
    // by hand. Otherwise the next seekPackStream would skip the wrong distance.
    s->s_packStreamPos += size;
    return result;
  }
  // An empty entry gives an array of length 0; null is kept for failures.
  ByteArray* result = newByteArray(size);
  if (!result || result->m_length != size) {
    logMessage("pack %s: entry %d of %d bytes cannot be held", packNameText().c_str(), index, size);
    return nullptr;
  }
  if (readPackBytes(result, 0, size) < size) return nullptr;
  return result;
}

// Hands its result over in s_lzmaOut, which stays null on failure, and expects the stream at the
// first byte after the flag.
void cGamePacks::unpackLzmaEntry(java_io_InputStream* in, jint size) {
  StaticClass* s = getStatics();
  s->s_lzmaOut = nullptr;
  // An entry shorter than the header is read only as far as it goes, so the bytes of the next
  // entry are not touched; the rest of header stays zero.
  jint headerBytes = size < kLzmaHeaderSize ? (size > 0 ? size : 0) : kLzmaHeaderSize;
  uint8_t header[kLzmaHeaderSize] = {};
  if (headerBytes > 0) {
    ByteArray* head = newByteArray(headerBytes);
    if (!head || head->m_length != headerBytes) return;
    if (readStreamFully(in, head, 0, headerBytes) < headerBytes) {
      logMessage("LZMA entry of %d bytes ends inside its header", size);
      return;
    }
    std::memcpy(header, head->m_body, (size_t)headerBytes);
  }
  LzmaHeader parsed;
  if (!lzmaParseHeader(header, size, &parsed)) return;

  jint inSize = size - kLzmaHeaderSize;
  s->s_lzmaIn = newByteArray(inSize);
  s->s_lzmaInSize = inSize;
  bool ok = s->s_lzmaIn && s->s_lzmaIn->m_length == inSize;
  if (!ok) {
    logMessage("LZMA entry of %d bytes cannot be held", size);
  } else if (readStreamFully(in, s->s_lzmaIn, 0, inSize) < inSize) {
    logMessage("LZMA entry of %d bytes is cut short", size);
    ok = false;
  }
  if (ok) {
    ByteArray* out = newByteArray(parsed.outSize);
    if (!out || out->m_length != parsed.outSize) {
      logMessage("LZMA output of %d bytes cannot be held", parsed.outSize);
      ok = false;
    } else {
      s->s_lzmaOut = out;
      // The decoder allocates nothing in the runtime, so both bodies stay where they are.
      ok = lzmaDecode(parsed, static_cast<const uint8_t*>(s->s_lzmaIn->m_body), inSize,
                      static_cast<uint8_t*>(out->m_body), parsed.outSize);
      // A partly decoded output is dropped rather than handed over.
      if (!ok) s->s_lzmaOut = nullptr;
    }
  }
  s->s_lzmaIn = nullptr;
  s->s_lzmaInSize = 0;
  java_lang_System::gc();
}

// ---- little-endian stream readers ----

jint cGamePacks::readStreamByte(java_io_InputStream* in) {
  if (!in) return -1;
  jint value = in->read();
  // The exception stays pending for the caller, unlike in readPackByte, where it is caught.
  if (checkPendingException(kPosStreamByte)) return -1;
  if (value >= 0) getStatics()->s_arrayBytesRead++;
  return value;
}

jint cGamePacks::readStreamU8(java_io_InputStream* in) {
  jint value = readStreamByte(in);
  // Tested before the end check so that the stream's own exception is not replaced by an
  // end-of-stream one. The 0 returned here is no data: callers must test for a pending exception.
  if (getPendingException()) return 0;
  if (value < 0) {
    throwEndOfStream("the stream ends inside a record");
    return 0;
  }
  return value & 0xFF;
}

jint cGamePacks::readStreamU16(java_io_InputStream* in) {
  jint lo = readStreamU8(in);
  // Stops before the next byte is read, so nothing more is taken from a stream that has failed.
  if (getPendingException()) return 0;
  jint hi = readStreamU8(in);
  if (getPendingException()) return 0;
  return lo | hi << 8;
}

jint cGamePacks::readStreamI32(java_io_InputStream* in) {
  jint lo = readStreamU16(in);
  if (getPendingException()) return 0;
  jint hi = readStreamU16(in);
  if (getPendingException()) return 0;
  return (jint)((uint32_t)lo | (uint32_t)hi << 16);
}

// Unlike the number readers above, this one catches exceptions itself and reports a failure or an
// early end only through a count below len.
jint cGamePacks::readStreamFully(java_io_InputStream* in, ByteArray* buf, jint off, jint len) {
  if (!streamRangeIsValid(buf, off, len, "readStreamFully range")) return 0;
  if (!in) return 0;
  jint done = 0;
  while (done < len) {
    jint n = in->read(buf, off + done, len - done);
    // A failure ends the read; so does the end of the stream (a count of 0 or -1), which would
    // otherwise never let the loop finish.
    if (catchPendingException(kPosFully, kFullyCatches) != kNothingPending || n <= 0) break;
    done += n < len - done ? n : len - done;
  }
  // Partial reads count as well, which lets readPackEntry see how much of an entry was really
  // taken.
  getStatics()->s_arrayBytesRead += done;
  return done;
}

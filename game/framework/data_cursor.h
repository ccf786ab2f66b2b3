// The data cursor: one read position, s_dataCursor, shared by every parser of a byte array that
// comes from a pack (level entries, game tables, layouts, effect data, trigger rules). Each
// parser sets the cursor (to 0, or to a position it remembered) before its first read, and parsers
// run one at a time.
//
// The scalar readers are little-endian: readByte a signed byte, readShort a signed 16-bit value,
// readInt a 32-bit value. The array readers are big-endian, their count too: a 32-bit count n,
// then n elements (ints of 4 bytes, signed shorts of 2, raw bytes).
//
// The data is untrusted. A scalar read with no array, or with bytes outside the array, logs and
// takes each missing byte as 0; the cursor still advances, so a parser always moves forward. An
// array whose count is negative or asks for more elements than the data still holds logs, answers
// an empty array and leaves the cursor at the end of the data, so whatever the parser reads next
// is 0 as well.
#pragma once

#include "runtime/jtypes.h"

class ByteArray;
class IntArray;
class ShortArray;

struct cGameDataCursor {
  static jint readByte(ByteArray* data);
  static jint readShort(ByteArray* data);
  static jint readInt(ByteArray* data);
  static IntArray* readIntArray(ByteArray* data);
  static ShortArray* readShortArray(ByteArray* data);
  static ByteArray* readByteArray(ByteArray* data);
};

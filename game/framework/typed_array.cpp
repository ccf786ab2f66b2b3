// The typed-array reader.
#include "game/framework/typed_array.h"

#include "game/framework/pack_reader.h"
#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/statics.h"

namespace {

enum : jint { kPosNode = 1, kPosEnd };

constexpr CatchTableRow kNodeCatches[] = {
    {kClass_java_lang_Exception, kPosNode, kPosEnd}, kCatchTableEnd};

enum : jint { kKindByte = 0, kKindShort = 1, kKindInt = 2 };
constexpr jint kWideCount = 0x08;

// An array of the kind whose length really is count (a body the heaps cannot give leaves an
// array with no elements, which must not be filled).
template <class A>
A* checked(A* array, jint count) {
  if (array && array->m_length == count) return array;
  logMessage("typed array of %d elements cannot be held", count);
  return nullptr;
}

// One node and everything below it; null when it failed, with a log line or with the exception
// that ended it still pending.
Object* readNode(java_io_InputStream* in, jint depth) {
  jint type = cGamePacks::readStreamU8(in);
  if (getPendingException()) return nullptr;
  jint count = (type & kWideCount) ? cGamePacks::readStreamU16(in) : cGamePacks::readStreamU8(in);
  if (getPendingException()) return nullptr;
  jint kind = type & 7;
  jint width = (type >> 4) & 15;

  if (kind == kKindByte) {
    ByteArray* a = checked(newByteArray(count), count);
    if (!a) return nullptr;
    if (cGamePacks::readStreamFully(in, a, 0, count) < count) {
      logMessage("typed array: byte[%d] is cut short", count);
      return nullptr;
    }
    return a;
  }
  if (kind == kKindShort) {
    ShortArray* a = checked(newShortArray(count), count);
    if (!a) return nullptr;
    for (jint i = 0; i < count; ++i) {
      jint v = width == 0 ? (jbyte)cGamePacks::readStreamU8(in) : cGamePacks::readStreamU16(in);
      if (getPendingException()) return nullptr;
      (*a)[i] = (jshort)v;
    }
    return a;
  }
  if (kind == kKindInt) {
    IntArray* a = checked(newIntArray(count), count);
    if (!a) return nullptr;
    for (jint i = 0; i < count; ++i) {
      jint v = width == 0   ? (jbyte)cGamePacks::readStreamU8(in)
               : width == 1 ? (jshort)cGamePacks::readStreamU16(in)
                            : cGamePacks::readStreamI32(in);
      if (getPendingException()) return nullptr;
      (*a)[i] = v;
    }
    return a;
  }
  if (depth >= kMaxTypedArrayDepth) {
    logMessage("typed array nests deeper than %d levels", kMaxTypedArrayDepth);
    return nullptr;
  }
  ObjectArray* a = checked(newObjectArray(0, count), count);
  if (!a) return nullptr;
  for (jint i = 0; i < count; ++i) {
    // a is held by this frame while the child is read; its body is found again after.
    Object* child = readNode(in, depth + 1);
    if (!child) return nullptr;
    (*a)[i] = child;
  }
  return a;
}

}  // namespace

Object* cGameTypedArrays::readTypedArray(java_io_InputStream* in) {
  Object* result = readNode(in, 0);
  switch (catchPendingException(kPosNode, kNodeCatches)) {
    case kNothingPending:
      return result;
    case 0:
      logMessage("typed array is damaged or cut short");
      return nullptr;
    default:
      return nullptr;
  }
}

Object* cGameTypedArrays::readPackEntryArrays(jint index) {
  StaticClass* s = getStatics();
  jint size = cGamePacks::seekPackEntry(index);
  s->s_arrayBytesRead = 0;
  if (size < 0) return nullptr;
  if (s->s_packEntryCompressed) {
    ByteArray* bytes = cGamePacks::readPackEntry(index);
    if (!bytes) return nullptr;
    java_io_ByteArrayInputStream* in = newByteArrayInputStream(bytes);
    if (!in) return nullptr;
    return readTypedArray(in);
  }
  if (size == 0) {
    logMessage("pack entry %d is empty and holds no typed array", index);
    return nullptr;
  }
  Object* result = readTypedArray(s->s_packStream);
  s->s_packStreamPos += s->s_arrayBytesRead;
  if (result && s->s_arrayBytesRead > size) {
    logMessage("typed array of pack entry %d takes %d bytes, more than its %d", index,
               s->s_arrayBytesRead, size);
    result = nullptr;
  }
  // After a failure the stream's position is not known; the next positioning reopens the file.
  if (!result) cGamePacks::closeResourceStream();
  return result;
}

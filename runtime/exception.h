// Pending exceptions: the class library's exceptions travel without unwinding.
//
// A throw records the exception in the RuntimeContext and returns normally; the throwing method
// then returns too (with 0 or null). After every call that can throw, the caller checks:
//
//   callThatMayThrow();
//   ZT_RETURN_IF_PENDING(kPos1, 0);                 // no handler here: leave it to our caller
//
// or, where the method has handlers, a static catch table and a switch on the row that matched:
//
//   static constexpr CatchTableRow kCatches[] = {
//       {kClass_java_io_EOFException, kPos1, kPos2}, {kClass_java_lang_Exception, kPos1, kPos3},
//       kCatchTableEnd};
//   switch (catchPendingException(kPos1, kCatches)) {
//     case kNothingPending: break;
//     case 0: ... handle the EOF, the exception is no longer pending ...; break;
//     case 1: ...; break;
//     default: return 0;                             // no row matched: still pending
//   }
//
// Native checks of the runtime and the device layer do not throw: they log a message and a stack
// trace and carry on with a null, zero or unchanged result. The only C++ exception in the program
// is the allocation failure of operator new, which nothing catches.
#pragma once

#include "runtime/object.h"
#include "runtime/runtime_context.h"

class java_io_PrintStream;

struct CatchTableRow {
  jint caughtClassId;  // class of the exceptions the handler catches (0 ends the table)
  jint fromPosition;   // first position id covered
  jint toPosition;     // first position id no longer covered
};
inline constexpr CatchTableRow kCatchTableEnd = {0, 0, 0};
inline constexpr jint kNothingPending = -2;

// Records e (with a stack trace) as the pending exception.
void throwException(Object* e);

// 1 when an exception is pending, recording positionId as where it was seen; 0 otherwise.
inline jint checkPendingException(jint positionId) {
  RuntimeContext* rt = getRuntime();
  if (!rt->m_pendingException) return 0;
  rt->m_pendingPosition = positionId;
  return 1;
}

inline Object* getPendingException() { return getRuntime()->m_pendingException; }

// The index of the first row that covers the recorded position and whose class the pending
// exception belongs to (the exception is then no longer pending), or -1 (it stays pending).
jint findExceptionHandler(const CatchTableRow* table);

// kNothingPending when nothing is pending; otherwise findExceptionHandler's answer.
inline jint catchPendingException(jint positionId, const CatchTableRow* table) {
  if (!checkPendingException(positionId)) return kNothingPending;
  return findExceptionHandler(table);
}

// Clears the pending exception whatever its class (the state dispatcher's safety net).
void clearPendingException();

#define ZT_RETURN_IF_PENDING(position, result) \
  do {                                         \
    if (checkPendingException(position)) return result; \
  } while (0)

// ---- the exception classes ----

class java_lang_Throwable : public Object {
 public:
  static constexpr jint kClassId = kClass_java_lang_Throwable;
  explicit java_lang_Throwable(jint classId = kClassId) : Object(classId) {}

  String* toString() override { return m_message; }

  // The constructors of every exception class: the message is string constant #46, or the one
  // given.
  static void init(java_lang_Throwable* e);
  static void initWithMessage(java_lang_Throwable* e, String* message);

  // Prints m_stackTrace, then writes a newline byte to the print stream's target; a
  // java_io_IOException raised there is dropped. Without a stream: the system error stream, which
  // discards everything.
  static void printStackTrace(java_lang_Throwable* e, java_io_PrintStream* err = nullptr);

  String* m_message{};
  String* m_stackTrace{};
};

#define ZT_EXCEPTION_CLASS(name, super)                                \
  class name : public super {                                          \
   public:                                                             \
    static constexpr jint kClassId = kClass_##name;                    \
    explicit name(jint classId = kClassId) : super(classId) {}         \
  };

ZT_EXCEPTION_CLASS(java_lang_Exception, java_lang_Throwable)
ZT_EXCEPTION_CLASS(java_lang_Error, java_lang_Throwable)
ZT_EXCEPTION_CLASS(java_lang_RuntimeException, java_lang_Exception)
ZT_EXCEPTION_CLASS(java_lang_ArithmeticException, java_lang_RuntimeException)
ZT_EXCEPTION_CLASS(java_lang_IndexOutOfBoundsException, java_lang_RuntimeException)

class java_lang_ArrayIndexOutOfBoundsException : public java_lang_IndexOutOfBoundsException {
 public:
  static constexpr jint kClassId = kClass_java_lang_ArrayIndexOutOfBoundsException;
  explicit java_lang_ArrayIndexOutOfBoundsException(jint classId = kClassId)
      : java_lang_IndexOutOfBoundsException(classId) {}

  // The message is string constant #342 followed by the index in decimal.
  static void initWithIndex(java_lang_ArrayIndexOutOfBoundsException* e, jint index);
};

ZT_EXCEPTION_CLASS(java_lang_IllegalArgumentException, java_lang_RuntimeException)
ZT_EXCEPTION_CLASS(java_lang_IllegalStateException, java_lang_RuntimeException)
ZT_EXCEPTION_CLASS(java_lang_NullPointerException, java_lang_RuntimeException)
ZT_EXCEPTION_CLASS(java_util_EmptyStackException, java_lang_RuntimeException)
ZT_EXCEPTION_CLASS(java_lang_ClassNotFoundException, java_lang_Exception)
ZT_EXCEPTION_CLASS(java_lang_InterruptedException, java_lang_Exception)
ZT_EXCEPTION_CLASS(java_io_IOException, java_lang_Exception)
ZT_EXCEPTION_CLASS(java_io_EOFException, java_io_IOException)
ZT_EXCEPTION_CLASS(java_io_UTFDataFormatException, java_io_IOException)
ZT_EXCEPTION_CLASS(javax_microedition_io_ConnectionNotFoundException, java_io_IOException)
ZT_EXCEPTION_CLASS(javax_microedition_media_MediaException, java_lang_Exception)
ZT_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreException, java_lang_Exception)
ZT_EXCEPTION_CLASS(javax_microedition_rms_InvalidRecordIDException, javax_microedition_rms_RecordStoreException)
ZT_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreFullException, javax_microedition_rms_RecordStoreException)
ZT_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreNotFoundException, javax_microedition_rms_RecordStoreException)
ZT_EXCEPTION_CLASS(javax_microedition_rms_RecordStoreNotOpenException, javax_microedition_rms_RecordStoreException)

#undef ZT_EXCEPTION_CLASS

// Makes, initialises (message constant #46, or the given message) and throws an exception of
// class T in one step; a failed allocation throws nothing (and has been logged).
template <class T>
void throwNew(String* message = nullptr) {
  T* e = newObject<T>();
  if (!e) return;
  if (message) java_lang_Throwable::initWithMessage(e, message); else java_lang_Throwable::init(e);
  throwException(e);
}

// Installed by the program's entry: prints "ERROR: Operator new failed: out of store.\n" and
// raises the standard allocation failure, which nothing catches.
void outOfStoreHandler();

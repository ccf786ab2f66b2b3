// The pending-exception protocol and the exception classes' constructors.
#include "runtime/exception.h"

#include <cstdio>
#include <new>

#include "runtime/class_registry.h"
#include "runtime/constants.h"
#include "runtime/print_stream.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"

void throwException(Object* e) {
  RuntimeContext* rt = getRuntime();
  // Only a Throwable has the trace field, so the class is tested before the cast. A null e skips
  // this and leaves nothing pending.
  if (e && instanceOf(e, kClass_java_lang_Throwable)) {
    static_cast<java_lang_Throwable*>(e)->m_stackTrace = RuntimeContext::makeStackTrace(rt);
  }
  rt->m_pendingException = e;
}

jint findExceptionHandler(const CatchTableRow* table) {
  RuntimeContext* rt = getRuntime();
  Object* pending = rt->m_pendingException;
  if (!table || !pending) return -1;
  // This position was stored by checkPendingException, so that check has to run before the table
  // is searched.
  jint position = rt->m_pendingPosition;
  for (jint row = 0; table[row].caughtClassId != 0; ++row) {
    const CatchTableRow& r = table[row];
    // The range is half open: a row with 1 and 3 covers positions 1 and 2. The first match wins,
    // so a subclass's row must stand before its superclass's.
    if (r.fromPosition <= position && position < r.toPosition && instanceOf(pending, r.caughtClassId)) {
      rt->m_pendingException = nullptr;
      return row;
    }
  }
  return -1;
}

void clearPendingException() { getRuntime()->m_pendingException = nullptr; }

void java_lang_Throwable::init(java_lang_Throwable* e) {
  registerRefFields(e, {&e->m_message, &e->m_stackTrace});
  e->m_message = nullptr;
  e->m_stackTrace = nullptr;
  e->m_message = getConstString(46);
}

void java_lang_Throwable::initWithMessage(java_lang_Throwable* e, String* message) {
  registerRefFields(e, {&e->m_message, &e->m_stackTrace});
  e->m_message = nullptr;
  e->m_stackTrace = nullptr;
  e->m_message = message;
}

void java_lang_ArrayIndexOutOfBoundsException::initWithIndex(
    java_lang_ArrayIndexOutOfBoundsException* e, jint index) {
  registerRefFields(e, {&e->m_message, &e->m_stackTrace});
  e->m_message = nullptr;
  e->m_stackTrace = nullptr;
  StringBuffer* text = newStringBuffer(16);
  // Without a buffer the exception keeps its null message.
  if (!text) return;
  text->appendString(getConstString(342))->appendInt(index);
  e->m_message = text->toString();
}

void java_lang_Throwable::printStackTrace(java_lang_Throwable* e, java_io_PrintStream* err) {
  // Covers position 1, the print, and position 2, the newline.
  static constexpr CatchTableRow kDropIOExceptions[] = {{kClass_java_io_IOException, 1, 3},
                                                        kCatchTableEnd};
  if (!e) return;
  if (!err && getRuntime()->m_statics) err = getRuntime()->m_statics->s_systemErr;
  if (!err) return;
  err->print(e->m_stackTrace);
  // Any exception from the print skips the newline: an IOException has been dropped by now,
  // another class stays pending for the caller.
  if (catchPendingException(1, kDropIOExceptions) != kNothingPending || !err->m_out) return;
  err->m_out->write(10);
  // The answer is not needed: either way the method ends here, with other classes still pending.
  catchPendingException(2, kDropIOExceptions);
}

void outOfStoreHandler() {
  printf("ERROR: Operator new failed: out of store.\n");
  // Nothing catches the exception below, so the program ends abnormally and buffered output could
  // be lost without this flush.
  fflush(stdout);
  throw std::bad_alloc();
}

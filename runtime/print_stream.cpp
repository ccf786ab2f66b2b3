// The print stream and the silent console stream.
#include "runtime/print_stream.h"

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/string.h"

namespace {

// A position for a new call belongs before kPosEnd, so that the single table row from kPosOut to
// kPosEnd still spans it.
enum : jint { kPosOut = 1, kPosPrint, kPosNewline, kPosEnd };

// Every call a print stream makes to its target lies in this one range.
constexpr CatchTableRow kDropIOExceptions[] = {
    {kClass_java_io_IOException, kPosOut, kPosEnd}, kCatchTableEnd};

// Drops a java_io_IOException left by the call at position; answers true when something else
// is still pending (the caller then returns).
bool stillPendingAfter(jint position) {
  // 0 is the index of the table's only row, the java_io_IOException one, so a match there counts
  // the same as nothing pending.
  switch (catchPendingException(position, kDropIOExceptions)) {
    case kNothingPending:
    case 0:
      return false;
    default:
      return true;
  }
}

}  // namespace

// ---- java_io_PrintStream ----

void java_io_PrintStream::init(java_io_PrintStream* self, java_io_OutputStream* out) {
  registerRefFields(self, {&self->m_out});
  self->m_out = out;
}

java_io_PrintStream* newPrintStream(java_io_OutputStream* out) {
  java_io_PrintStream* s = newObject<java_io_PrintStream>();
  if (s) java_io_PrintStream::init(s, out);
  return s;
}

// m_out stays set after closing, so later writes are still passed to the target.
void java_io_PrintStream::close() {
  if (!m_out) return;
  m_out->close();
  // The answer is ignored because no step follows. The call is made to drop the IOException, and
  // any other exception stays pending for the caller.
  stillPendingAfter(kPosOut);
}

void java_io_PrintStream::flush() {
  if (!m_out) return;
  m_out->flush();
  stillPendingAfter(kPosOut);
}

void java_io_PrintStream::write(jint b) {
  if (!m_out) return;
  m_out->write(b);
  stillPendingAfter(kPosOut);
}

void java_io_PrintStream::write(ByteArray* b, jint off, jint len) {
  if (!m_out) return;
  m_out->write(b, off, len);
  stillPendingAfter(kPosOut);
}

// A null b is passed on as a null array with length 0 and not stopped here.
void java_io_PrintStream::write(ByteArray* b) { write(b, 0, b ? b->m_length : 0); }

void java_io_PrintStream::print(String* s) {
  if (!m_out) return;
  if (!s) s = newStringFromCString("null");
  // Either the replacement string or its bytes may be null. Nothing is written then, and whatever
  // is pending is left as it is.
  ByteArray* bytes = s ? s->getBytes() : nullptr;
  if (!bytes) return;
  m_out->write(bytes);
  stillPendingAfter(kPosPrint);
}

void java_io_PrintStream::println(String* s) {
  print(s);
  // print returns nothing, so the pending state is asked for again. An IOException was already
  // dropped inside print, so the newline is still attempted after one, while another exception
  // ends the call here.
  if (checkPendingException(kPosPrint) || !m_out) return;
  m_out->write(10);
  stillPendingAfter(kPosNewline);
}

// ---- java_io_ConsoleOutputStream ----

void java_io_ConsoleOutputStream::init(java_io_ConsoleOutputStream*) {}

java_io_ConsoleOutputStream* newConsoleOutputStream() {
  java_io_ConsoleOutputStream* s = newObject<java_io_ConsoleOutputStream>();
  if (s) java_io_ConsoleOutputStream::init(s);
  return s;
}

void java_io_ConsoleOutputStream::close() {}
void java_io_ConsoleOutputStream::flush() {}
void java_io_ConsoleOutputStream::write(jint) {}
void java_io_ConsoleOutputStream::write(ByteArray*, jint, jint) {}
void java_io_ConsoleOutputStream::write(ByteArray*) {}

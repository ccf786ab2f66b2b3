// Fuzz target: data streams (big-endian numbers, modified UTF-8, exact reads) over an archive
// entry's stream or over a byte array. The input is the stream's bytes, which also choose the
// reads: the first byte picks the stream underneath (bit 0), then every read is chosen by the
// next byte of the stream itself, until the stream ends.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_runtime.h"
#include "platform/resource_archive.h"
#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/data_stream.h"
#include "runtime/exception.h"
#include "runtime/string.h"

namespace {

// A mark and a reset may replay the same reads; the walk is bounded for that reason alone.
constexpr int kMostReads = 4096;

void readAll(java_io_DataInputStream* in) {
  ByteArray* buffer = newByteArray(64);
  if (!buffer) return;
  for (int n = 0; n < kMostReads; ++n) {
    jint op = in->read();
    if (op < 0) break;
    switch (op % 13) {
      case 0: in->readByte(); break;
      case 1: in->readUnsignedShort(); break;
      case 2: in->readShort(); break;
      case 3: in->readInt(); break;
      case 4: {
        String* s = in->readUTF();
        for (jint k = 0; s && k < s->length(); ++k) s->charAt(k);
        break;
      }
      case 5: {  // an exact read whose range comes from the data (and may not fit the buffer)
        jint off = in->read() - 8;
        jint len = in->read();
        in->readFully(buffer, off, len);
        break;
      }
      case 6: in->readFully(buffer); break;
      case 7: in->skip(in->read() - 16); break;
      case 8: in->available(); break;
      case 9: in->mark(in->read()); break;
      case 10: in->reset(); break;
      case 11: {
        jint len = in->read();
        in->read(buffer, 0, len < 64 ? len : 64);
        break;
      }
      default: in->markSupported(); break;
    }
    if (getPendingException()) clearPendingException();
  }
  in->close();
  if (getPendingException()) clearPendingException();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::startRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  java_io_InputStream* under = nullptr;
  if (data[0] & 1) {
    fuzz::installArchive({{"data.bin", fuzz::Bytes(data + 1, data + size)}});
    under = getResourceAsStream(fuzz::newString("/data.bin"));
  } else {
    under = newByteArrayInputStream(fuzz::newByteArrayOf(data + 1, size - 1));
  }
  if (java_io_DataInputStream* in = under ? newDataInputStream(under) : nullptr) readAll(in);
  fuzz::endInput();
  return 0;
}

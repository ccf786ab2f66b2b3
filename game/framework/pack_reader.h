// The resource-pack reader: numbered entries held in one or more part files, stored or
// LZMA-compressed, read through one forward-only stream at a time.
//
// A pack named N is the resource N (part 0) and, for a pack of P > 1 parts, the resources N + s +
// k for k = 1 .. P-1, where s is string constant #301 and k is written in decimal. All numbers
// are little-endian:
//
//   part 0:  u16 E (entries), u16 P (parts), P x u16 first entry index of each part,
//            (n(0) + 1) x u32 offset table, entry data
//   part k:  (n(k) + 1) x u32 offset table, entry data
//
// n(k) = first[k+1] - first[k] (E - first[P-1] for the last part). Offset j of a part is the
// position, from the start of that part's own file, of entry first[k] + j; the table's last value
// is the end of the last entry. An entry of size 0 is empty. Any other entry starts with a flag
// byte: 0..126 means the rest is stored as is, 127..255 that the rest is an LZMA entry (a 13-byte
// header and the range-coded stream, see lzma_decoder.h).
//
// One pack is open at a time and all reader state is static (s_pack... in game_statics.h). The
// part files are read through a stream that only goes forward: s_packStreamPos counts the bytes
// really taken from it, an entry further on is reached by skipping through one kept 256-byte
// buffer, and an entry behind the stream's position closes the stream and reopens the file.
//
// Pack files are untrusted. A header or offset table that cannot be right (a part count below 1,
// first indices that fall or leave the pack, offsets that fall or point into the table) is logged
// and leaves no pack open; an index outside the pack gives no entry. A part file that ends early,
// a stream that fails or an entry that cannot be decoded gives a log line and no entry, and the
// stream is closed whenever its position is no longer known, so that the next positioning reopens
// the file and later entries still read right.
//
// The operations are those of the game's canvas class; they sit in cGamePacks so that the canvas
// class can take them over as its base and keep their names (cGame::openPack and so on).
#pragma once

#include "runtime/jtypes.h"

class ByteArray;
class String;
class java_io_InputStream;

struct cGamePacks {
  // Makes name the open pack and reads its header and the offset table of part 0. Does nothing
  // when name is the open pack (also after closeResourceStream: the tables stay). A missing or
  // damaged pack is logged and leaves no pack open.
  static void openPack(String* name);

  // Positions the stream at the content of entry index of the open pack (past its flag byte),
  // switching to and opening the part file that holds it. Answers the content size (the entry's
  // size less its flag byte; 0 for an empty entry) and sets s_packEntryCompressed; answers -1,
  // logged, when there is no such entry or its part cannot be read.
  static jint seekPackEntry(jint index);

  // The content of entry index, unpacked when it is compressed: an empty array for an empty
  // entry, null (logged) when there is no such entry or it cannot be read or decoded.
  static ByteArray* readPackEntry(jint index);

  // Closes the stream and runs a full collection. The pack stays open: the next positioning
  // reopens the part file it needs.
  static void closeResourceStream();

  // The stream over the named resource of the archive, or null when there is none.
  static java_io_InputStream* openResource(String* name);

  // Reads the offset table of part s_packPart at the stream's position; false (logged, no
  // table) when the table is cut short or damaged.
  static bool readPartOffsets();

  // Moves the stream to offset bytes from the start of the current part file, reopening the file
  // when offset lies behind the stream's position.
  static void seekPackStream(jint offset);

  // Reads and drops n bytes of the stream through s_packSkipBuffer.
  static void skipPackBytes(jint n);

  // One byte of the stream (0..255), or -1 at its end or with no stream. A failed read (logged)
  // gives 0. The end or a failure closes the stream.
  static jint readPackByte();

  // Fills buf[off .. off+len) from the stream. Answers the number of bytes read, len unless the
  // stream ended or failed first; then the stream is closed (logged) and the rest of the range is
  // left as it was.
  static jint readPackBytes(ByteArray* buf, jint off, jint len);

  // Reads an LZMA entry of size content bytes from in and leaves its output in s_lzmaOut, which
  // is null (logged) when the entry is damaged or cannot be held. Counts what it reads in
  // s_arrayBytesRead; runs a full collection after decoding.
  static void unpackLzmaEntry(java_io_InputStream* in, jint size);

  // ---- little-endian readers over any stream; each adds what it consumed to s_arrayBytesRead ----

  // in's read(): 0..255, or -1 at the end of the stream. A failure leaves its exception pending
  // and answers -1.
  static jint readStreamByte(java_io_InputStream* in);
  // One byte, 0..255.
  static jint readStreamU8(java_io_InputStream* in);
  // Two bytes, low first: 0..65535.
  static jint readStreamU16(java_io_InputStream* in);
  // Four bytes, low first.
  static jint readStreamI32(java_io_InputStream* in);
  // These three answer 0 with the exception still pending when a read fails, and throw
  // java_io_EOFException when the stream ends inside the value.

  // Reads buf[off .. off+len) from in until all of it has arrived, the stream ends or a read
  // fails (the exception is caught). Answers the number of bytes read.
  static jint readStreamFully(java_io_InputStream* in, ByteArray* buf, jint off, jint len);
};

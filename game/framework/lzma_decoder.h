// The game's in-memory LZMA decoder for the compressed entries of resource packs.
//
// An LZMA entry is a 13-byte header followed by a range-coded stream, all numbers little-endian:
//
//   offset  size  field
//   0       1     properties d (unsigned): lc = d % 9, lp = (d / 9) % 5, pb = d / 45
//   1       4     dictionary size; not needed, because the whole output stays in memory
//   5       4     uncompressed size, read as a signed 32-bit value; it sizes the output
//   9       4     high half of a 64-bit uncompressed size; ignored
//   13      ...   the range-coded stream
//
// Decoding stops once the header's size has been produced; an end marker that an encoder may
// have written after that point is never read. The whole output is kept, so a match may reach
// back to any byte already produced, whatever the dictionary size says.
//
// The decoder writes only into the output buffer the caller hands it (the pack reader passes the
// body of the byte array it has just made for the entry) and allocates nothing but its own
// probability model and a padded copy of the stream, in ordinary C++ memory. Entries come from data files and are untrusted: a
// bad header, a distance before the start of the output or a stream that runs out before the
// output is complete ends decoding with a log line and a false result, never with an access
// outside the buffers or a loop that does not end.
#pragma once

#include <cstdint>

#include "runtime/jtypes.h"

inline constexpr jint kLzmaHeaderSize = 13;

// Properties bytes run from 0 to 224 (lc 8, lp 4, pb 4); a larger one would give a position state
// beyond the 16 the model holds.
inline constexpr jint kLzmaMaxProperties = 9 * 5 * 5 - 1;

// Largest output accepted. Array bodies live in the 15 MB buffer heap, so a larger entry could
// never be held, and refusing it here keeps a forged size from asking for a huge array.
inline constexpr jint kLzmaMaxOutputSize = 0xF00000;

struct LzmaHeader {
  jint lc = 0;  // literal context bits, 0..8
  jint lp = 0;  // literal position bits, 0..4
  jint pb = 0;  // position bits, 0..4
  uint32_t dictionarySize = 0;
  jint outSize = 0;  // 0..kLzmaMaxOutputSize
};

// Number of probabilities in the model for lc 0..8 and lp 0..4: 1,846 for the match, repeat, distance and
// length coders, then 768 per literal context (properties byte 93 gives 7,990).
jint lzmaModelLength(jint lc, jint lp);

// Reads the header of an LZMA entry whose content (header and stream) is contentSize bytes long.
// content must hold the first min(contentSize, kLzmaHeaderSize) bytes; nothing else is read.
// Fails, with a log line, for content shorter than the header, a properties byte beyond
// kLzmaMaxProperties, and an output size that is negative or beyond kLzmaMaxOutputSize.
bool lzmaParseHeader(const uint8_t* content, jint contentSize, LzmaHeader* header);

// Decodes the stream in[0 .. inSize) (the content after the header) into out[0 .. outSize), where
// outSize must be header.outSize. Answers true when all of the output was produced from the
// stream; on false (logged) the contents of out are unspecified but nothing outside it was
// written. All decoding state is local to the call.
bool lzmaDecode(const LzmaHeader& header, const uint8_t* in, jint inSize, uint8_t* out,
                jint outSize);

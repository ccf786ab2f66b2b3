// Typed-array entries: a compact, self-describing little-endian tree of byte[], short[], int[]
// and Object[] arrays (the math tables and other game tables are stored this way).
//
// Each node is a type byte t, a count and the elements:
//
//   t & 7    kind: 0 byte[], 1 short[], 2 int[], 3..7 Object[]
//   t & 8    the count is a u16 (else a u8)
//   t >> 4   element width w: short[] takes 1 byte sign-extended for w = 0, else 2 bytes;
//            int[] takes 1 byte sign-extended for w = 0, 2 bytes sign-extended for w = 1, else
//            4 bytes; byte[] always 1 byte
//
// An Object[]'s elements are nested nodes, depth first. For example 0x02 0x03 and three bytes is
// an int[3] of signed bytes, and 0x23 0x02 followed by two nodes an Object[2].
//
// Entries are untrusted: a tree that ends early, nests deeper than kMaxTypedArrayDepth or runs
// past its pack entry gives a log line and null. A failed node fails its whole tree, since its
// siblings could only be read from wherever the failure left the stream.
#pragma once

#include "runtime/jtypes.h"

class Object;
class java_io_InputStream;

// Game tables nest two or three levels; the limit keeps damaged data from recursing without end.
inline constexpr jint kMaxTypedArrayDepth = 32;

// The operations are the game canvas class's; see the note in pack_reader.h.
struct cGameTypedArrays {
  // One typed-array entry read from in: a ByteArray, ShortArray, IntArray or ObjectArray; null
  // (logged) when it is damaged, cut short or cannot be held.
  static Object* readTypedArray(java_io_InputStream* in);

  // Entry index of the open pack read as a typed-array tree: a stored entry straight from the pack
  // stream, a compressed one from its unpacked bytes. Null (logged) when there is no such entry,
  // it is empty, or it does not hold one whole tree.
  static Object* readPackEntryArrays(jint index);
};

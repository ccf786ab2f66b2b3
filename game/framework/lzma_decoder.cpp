// The game's in-memory LZMA decoder.
#include "game/framework/lzma_decoder.h"

#include <cstring>
#include <vector>

#include "runtime/log.h"

#define LZMA_INLINE inline __attribute__((always_inline))

namespace {

// Probabilities are 11-bit fixed-point chances of a 0 bit; every one starts at one half and moves
// a 1/32 of the way towards each bit it sees.
constexpr uint32_t kProbabilityBits = 11;
constexpr uint32_t kProbabilityOne = 1u << kProbabilityBits;
constexpr uint16_t kProbabilityStart = kProbabilityOne / 2;
constexpr uint32_t kAdaptShift = 5;

// The range is kept at or above 2^24, so that each renormalisation takes in one whole byte.
constexpr uint32_t kRangeTop = 1u << 24;

// Coder state: 0..6 after a literal (how recent the last match was), 7..11 after a match, a
// repeated match or a short repeat.
constexpr uint32_t kStateCount = 12;
constexpr uint32_t kFirstStateAfterMatch = 7;
constexpr uint32_t kMaxPositionStates = 16;  // pb <= 4

// Lengths are 2..273: 8 low codes and 8 middle codes per position state, then 256 high codes.
constexpr uint32_t kMinMatchLength = 2;
constexpr uint32_t kLengthLowBits = 3;
constexpr uint32_t kLengthMidBits = 3;
constexpr uint32_t kLengthHighBits = 8;
constexpr uint32_t kLengthLowCodes = 1u << kLengthLowBits;
constexpr uint32_t kLengthMidCodes = 1u << kLengthMidBits;

// Distances: a 6-bit slot chosen by the length (2, 3, 4, 5 and more); slots 0..3 are the distance
// itself, slots 4..13 add bits coded with reverse bit trees, slots from 14 add direct bits and 4
// align bits coded with one shared reverse tree.
constexpr uint32_t kDistanceLengthStates = 4;
constexpr uint32_t kDistanceSlotBits = 6;
constexpr uint32_t kFirstTreeSlot = 4;
constexpr uint32_t kFirstDirectSlot = 14;
constexpr uint32_t kTreeDistanceLimit = 1u << (kFirstDirectSlot / 2);  // 128
constexpr uint32_t kAlignBits = 4;

// Layout of the length coders (one for matches, one for repeated matches).
constexpr uint32_t kLengthChoice = 0;
constexpr uint32_t kLengthChoice2 = 1;
constexpr uint32_t kLengthLow = 2;
constexpr uint32_t kLengthMid = kLengthLow + kMaxPositionStates * kLengthLowCodes;
constexpr uint32_t kLengthHigh = kLengthMid + kMaxPositionStates * kLengthMidCodes;
constexpr uint32_t kLengthCoderSize = kLengthHigh + (1u << kLengthHighBits);

// Layout of the whole model: all fixed-size coders first, then one literal coder per context.
// Each literal coder holds a bit tree of 256 nodes for plain literals and two more for the bits
// of a literal decoded while its prediction, the byte at the last distance, still agrees (one tree
// for a predicted 0 bit, one for a predicted 1).
constexpr uint32_t kIsMatch = 0;
constexpr uint32_t kIsRep = kIsMatch + kStateCount * kMaxPositionStates;
constexpr uint32_t kIsRepG0 = kIsRep + kStateCount;
constexpr uint32_t kIsRepG1 = kIsRepG0 + kStateCount;
constexpr uint32_t kIsRepG2 = kIsRepG1 + kStateCount;
constexpr uint32_t kIsRep0Long = kIsRepG2 + kStateCount;
constexpr uint32_t kDistanceSlot = kIsRep0Long + kStateCount * kMaxPositionStates;
constexpr uint32_t kDistanceTree =
    kDistanceSlot + kDistanceLengthStates * (1u << kDistanceSlotBits);
constexpr uint32_t kAlign = kDistanceTree + kTreeDistanceLimit - kFirstDirectSlot;
constexpr uint32_t kMatchLength = kAlign + (1u << kAlignBits);
constexpr uint32_t kRepLength = kMatchLength + kLengthCoderSize;
constexpr uint32_t kLiteral = kRepLength + kLengthCoderSize;
constexpr uint32_t kLiteralCoderSize = 0x300;
static_assert(kLiteral == 1846);

// Most bytes one symbol can take in: a match with a high length code and a distance from the
// highest slot is coded in 48 bits, and each bit takes in at most one byte.
constexpr size_t kMaxSymbolBytes = 48;

// The stream is decoded from a copy followed by this many 0xFF bytes, so that the reads of one
// symbol need no bounds check; running into the padding is noticed between symbols.
constexpr size_t kInputPadding = 64;
static_assert(kInputPadding >= kMaxSymbolBytes);

// The range decoder over the padded copy of the compressed stream.
struct RangeDecoder {
  const uint8_t* m_next;
  const uint8_t* m_end;  // end of the real stream, where the padding starts
  uint32_t m_range;
  uint32_t m_code;

  LZMA_INLINE uint32_t lzmaNextByte() { return *m_next++; }

  // True once a byte of the padding has been read: the stream ended before the output did.
  LZMA_INLINE bool overrun() const { return m_next > m_end; }

  // Takes in the first five bytes. A valid stream starts with a 0 byte (the encoder's carry
  // cache) and its code is always below the range.
  bool lzmaInitRangeDecoder(const uint8_t* padded, size_t size) {
    m_next = padded;
    m_end = padded + size;
    m_range = 0xFFFFFFFFu;
    m_code = 0;
    uint32_t first = lzmaNextByte();
    for (int i = 0; i < 4; ++i) m_code = (m_code << 8) | lzmaNextByte();
    return first == 0 && m_code < m_range && !overrun();
  }

  LZMA_INLINE void normalize() {
    if (m_range < kRangeTop) {
      m_range <<= 8;
      m_code = (m_code << 8) | lzmaNextByte();
    }
  }

  LZMA_INLINE uint32_t bit(uint16_t* probability) {
    uint32_t p = *probability;
    uint32_t bound = (m_range >> kProbabilityBits) * p;
    uint32_t result;
    if (m_code < bound) {
      m_range = bound;
      *probability = (uint16_t)(p + ((kProbabilityOne - p) >> kAdaptShift));
      result = 0;
    } else {
      m_range -= bound;
      m_code -= bound;
      *probability = (uint16_t)(p - (p >> kAdaptShift));
      result = 1;
    }
    normalize();
    return result;
  }

  // A bit tree of count bits, most significant first; answers 0 .. 2^count - 1.
  LZMA_INLINE uint32_t tree(uint16_t* probabilities, uint32_t count) {
    uint32_t node = 1;
    for (uint32_t i = 0; i < count; ++i) node = (node << 1) | bit(probabilities + node);
    return node - (1u << count);
  }

  // A bit tree of count bits, least significant first.
  LZMA_INLINE uint32_t reverseTree(uint16_t* probabilities, uint32_t count) {
    uint32_t node = 1;
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t b = bit(probabilities + node);
      node = (node << 1) | b;
      value |= b << i;
    }
    return value;
  }

  // count bits of even chance, most significant first.
  LZMA_INLINE uint32_t directBits(uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
      m_range >>= 1;
      uint32_t b = m_code >= m_range;
      m_code -= m_range & (0u - b);
      value = (value << 1) | b;
      normalize();
    }
    return value;
  }

  // A match length, 2..273.
  LZMA_INLINE uint32_t length(uint16_t* coder, uint32_t positionState) {
    if (bit(coder + kLengthChoice) == 0)
      return kMinMatchLength + tree(coder + kLengthLow + positionState * kLengthLowCodes,
                                    kLengthLowBits);
    if (bit(coder + kLengthChoice2) == 0)
      return kMinMatchLength + kLengthLowCodes +
             tree(coder + kLengthMid + positionState * kLengthMidCodes, kLengthMidBits);
    return kMinMatchLength + kLengthLowCodes + kLengthMidCodes +
           tree(coder + kLengthHigh, kLengthHighBits);
  }

  // A match distance minus one (0 means the byte just before), for a match of the given length.
  LZMA_INLINE uint32_t distance(uint16_t* model, uint32_t length) {
    uint32_t lengthState = length - kMinMatchLength;
    if (lengthState > kDistanceLengthStates - 1) lengthState = kDistanceLengthStates - 1;
    uint32_t slot =
        tree(model + kDistanceSlot + (lengthState << kDistanceSlotBits), kDistanceSlotBits);
    if (slot < kFirstTreeSlot) return slot;
    uint32_t extraBits = (slot >> 1) - 1;
    uint32_t base = (2 | (slot & 1)) << extraBits;
    if (slot < kFirstDirectSlot) {
      // Each slot's reverse tree takes the nodes 1 .. 2^extraBits - 1 of its own stretch; the
      // stretches of slots 4..13 lie back to back.
      return base + reverseTree(model + kDistanceTree + base - slot - 1, extraBits);
    }
    base += directBits(extraBits - kAlignBits) << kAlignBits;
    return base + reverseTree(model + kAlign - 1, kAlignBits);
  }
};

LZMA_INLINE uint32_t stateAfterLiteral(uint32_t state) {
  return state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
}

}  // namespace

jint lzmaModelLength(jint lc, jint lp) {
  return (jint)(kLiteral + (kLiteralCoderSize << (lc + lp)));
}

bool lzmaParseHeader(const uint8_t* content, jint contentSize, LzmaHeader* header) {
  if (contentSize < kLzmaHeaderSize) {
    logMessage("LZMA entry of %d bytes is shorter than its %d-byte header", contentSize,
               kLzmaHeaderSize);
    return false;
  }
  jint properties = content[0];
  if (properties > kLzmaMaxProperties) {
    logMessage("LZMA properties byte %d is out of range (0 to %d)", properties,
               kLzmaMaxProperties);
    return false;
  }
  auto u32 = [&](int at) {
    return (uint32_t)content[at] | (uint32_t)content[at + 1] << 8 |
           (uint32_t)content[at + 2] << 16 | (uint32_t)content[at + 3] << 24;
  };
  jint outSize = (jint)u32(5);
  if (outSize < 0) {
    logMessage("LZMA output size %d is negative", outSize);
    return false;
  }
  if (outSize > kLzmaMaxOutputSize) {
    logMessage("LZMA output size %d is beyond the limit of %d bytes", outSize,
               kLzmaMaxOutputSize);
    return false;
  }
  header->lc = properties % 9;
  header->lp = properties / 9 % 5;
  header->pb = properties / 45;
  header->dictionarySize = u32(1);
  header->outSize = outSize;
  return true;
}

bool lzmaDecode(const LzmaHeader& header, const uint8_t* in, jint inSize, uint8_t* out,
                jint outSize) {
  if (header.lc < 0 || header.lc > 8 || header.lp < 0 || header.lp > 4 || header.pb < 0 ||
      header.pb > 4 || outSize != header.outSize || outSize < 0 || inSize < 0) {
    logMessage("LZMA decoding called with lc %d, lp %d, pb %d, input %d, output %d of %d bytes",
               header.lc, header.lp, header.pb, inSize, outSize, header.outSize);
    return false;
  }
  if (outSize == 0) return true;

  std::vector<uint16_t> modelStorage((size_t)lzmaModelLength(header.lc, header.lp),
                                     kProbabilityStart);
  uint16_t* model = modelStorage.data();

  std::vector<uint8_t> input((size_t)inSize + kInputPadding, 0xFF);
  if (inSize > 0) std::memcpy(input.data(), in, (size_t)inSize);
  RangeDecoder rc;
  if (!rc.lzmaInitRangeDecoder(input.data(), (size_t)inSize)) {
    logMessage("LZMA stream of %d bytes does not start like a range-coded stream", inSize);
    return false;
  }

  const uint32_t size = (uint32_t)outSize;
  const uint32_t literalShift = 8 - (uint32_t)header.lc;
  const uint32_t lc = (uint32_t)header.lc;
  const uint32_t literalPositionMask = (1u << header.lp) - 1;
  const uint32_t positionMask = (1u << header.pb) - 1;
  uint32_t state = 0;
  uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;  // the last four distances, minus one
  uint32_t pos = 0;
  uint32_t previous = 0;  // the last byte produced

  while (pos < size) {
    if (rc.overrun()) break;
    uint32_t positionState = pos & positionMask;

    if (rc.bit(model + kIsMatch + state * kMaxPositionStates + positionState) == 0) {
      uint16_t* literal =
          model + kLiteral +
          kLiteralCoderSize * (((pos & literalPositionMask) << lc) + (previous >> literalShift));
      uint32_t symbol = 1;
      if (state < kFirstStateAfterMatch) {
        do symbol = (symbol << 1) | rc.bit(literal + symbol);
        while (symbol < 0x100);
      } else {
        // After a match the byte at the last distance predicts this one: while its bits agree
        // with the decoded ones, each bit is coded in the tree for a predicted 0 or the one for
        // a predicted 1; from the first disagreement on, the plain tree takes the rest. rep0 < pos
        // holds, as every distance was checked against the bytes produced.
        uint32_t predicted = out[pos - rep0 - 1];
        do {
          uint32_t predictedBit = (predicted >> 7) & 1;
          predicted <<= 1;
          uint32_t b = rc.bit(literal + ((1 + predictedBit) << 8) + symbol);
          symbol = (symbol << 1) | b;
          if (b != predictedBit) break;
        } while (symbol < 0x100);
        while (symbol < 0x100) symbol = (symbol << 1) | rc.bit(literal + symbol);
      }
      previous = symbol & 0xFF;
      out[pos++] = (uint8_t)symbol;
      state = stateAfterLiteral(state);
      continue;
    }

    uint32_t length;
    if (rc.bit(model + kIsRep + state) == 0) {
      // A match with a new distance.
      length = rc.length(model + kMatchLength, positionState);
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      rep0 = rc.distance(model, length);
      state = state < kFirstStateAfterMatch ? 7 : 10;
    } else {
      // A repeat of one of the last four distances.
      if (rc.bit(model + kIsRepG0 + state) == 0) {
        if (rc.bit(model + kIsRep0Long + state * kMaxPositionStates + positionState) == 0) {
          // Short repeat: one byte from the last distance.
          if (rep0 >= pos) {
            logMessage("LZMA stream is corrupt: repeat of distance %llu at output position %u",
                       (unsigned long long)rep0 + 1, pos);
            return false;
          }
          state = state < kFirstStateAfterMatch ? 9 : 11;
          previous = out[pos - rep0 - 1];
          out[pos++] = (uint8_t)previous;
          continue;
        }
      } else {
        uint32_t chosen;
        if (rc.bit(model + kIsRepG1 + state) == 0) {
          chosen = rep1;
        } else {
          if (rc.bit(model + kIsRepG2 + state) == 0) {
            chosen = rep2;
          } else {
            chosen = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = chosen;
      }
      length = rc.length(model + kRepLength, positionState);
      state = state < kFirstStateAfterMatch ? 8 : 11;
    }

    if (rep0 >= pos) {
      // Also catches the end marker (distance 2^32), which may only follow the complete output.
      logMessage("LZMA stream is corrupt: distance %llu at output position %u",
                 (unsigned long long)rep0 + 1, pos);
      return false;
    }
    uint32_t left = size - pos;
    if (length > left) length = left;
    const uint8_t* from = out + pos - rep0 - 1;
    uint8_t* to = out + pos;
    pos += length;
    // Byte by byte: a distance shorter than the length repeats the bytes this copy produces.
    for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
    previous = out[pos - 1];
  }

  if (rc.overrun()) {
    logMessage("LZMA stream of %d bytes ended early, at output position %u of %u", inSize, pos,
               size);
    return false;
  }
  return true;
}

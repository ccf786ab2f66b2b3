// Tests of the typed-array reader: every kind, width and nesting, damaged trees, and trees read
// from stored and compressed pack entries.
#include "game/framework/typed_array.h"

#include <gtest/gtest.h>

#include "game/framework/pack_reader.h"
#include "game/framework/testing/pack_files.h"
#include "runtime/byte_array_stream.h"
#include "runtime/statics.h"

using namespace packtest;

namespace {

// A tree as text: b[..] byte[], s[..] short[], i[..] int[], o[..] Object[], null.
std::string describe(Object* o) {
  // The whole tree becomes one string, so a single comparison checks kinds, lengths, values and
  // nesting. A null element inside an Object[] prints as null too.
  if (!o) return "null";
  std::string out;
  auto list = [&](const char* tag, jint n, auto element) {
    out += tag;
    out += "[";
    for (jint i = 0; i < n; ++i) out += (i ? "," : "") + element(i);
    out += "]";
  };
  switch (o->m_classId) {
    case kClass_ByteArray: {
      auto* a = static_cast<ByteArray*>(o);
      // std::to_string has no overload for a byte, so the value is promoted to int and prints as a
      // signed number, not as a character.
      list("b", a->m_length, [&](jint i) { return std::to_string((*a)[i]); });
      break;
    }
    case kClass_ShortArray: {
      auto* a = static_cast<ShortArray*>(o);
      list("s", a->m_length, [&](jint i) { return std::to_string((*a)[i]); });
      break;
    }
    case kClass_IntArray: {
      auto* a = static_cast<IntArray*>(o);
      list("i", a->m_length, [&](jint i) { return std::to_string((*a)[i]); });
      break;
    }
    case kClass_ObjectArray: {
      auto* a = static_cast<ObjectArray*>(o);
      list("o", a->m_length, [&](jint i) { return describe((*a)[i]); });
      break;
    }
    default:
      out = "class " + std::to_string(o->m_classId);
  }
  return out;
}

class TypedArrayTest : public PackFixture {
 protected:
  Object* parse(const Bytes& bytes) {
    java_io_ByteArrayInputStream* in = newByteArrayInputStream(byteArrayOf(bytes));
    return cGameTypedArrays::readTypedArray(in);
  }
};

struct TreeCase {
  const char* name;
  Bytes bytes;
  std::string expected;
};

// int[272] of signed bytes with a 16-bit count, and Object[256] of empty byte arrays.
TreeCase wideIntCase() {
  // 0x0A is kind 2 with the wide-count bit 8, and width 0 gives one byte per element. The count
  // bytes 0x10 0x01 make 0x0110 = 272.
  Bytes b = {0x0A, 0x10, 0x01};
  std::string e = "i[";
  for (int i = 0; i < 272; ++i) {
    // The values start at -100 and wrap in a byte: i = 227 gives 127 and i = 228 gives -128, so
    // sign extension is covered over the full byte range.
    b.push_back((uint8_t)(i - 100));
    e += (i ? "," : "") + std::to_string((int8_t)(uint8_t)(i - 100));
  }
  return {"int[272] with a 16-bit count", b, e + "]"};
}
TreeCase wideObjectCase() {
  // 256 is the smallest count that no longer fits one byte, so the wide form is required. Each
  // child is two zero bytes, a byte[] of length 0.
  Bytes b = {0x0B, 0x00, 0x01};
  std::string e = "o[";
  for (int i = 0; i < 256; ++i) {
    b.insert(b.end(), {0x00, 0x00});
    e += i ? ",b[]" : "b[]";
  }
  return {"Object[256]", b, e + "]"};
}

TEST_F(TypedArrayTest, ReadsEveryKindWidthAndNesting) {
  // The type byte packs three fields: 0xF1 is kind 1 with width 15, and any nonzero width makes a
  // short[] element two bytes, so 0x34 0x12 is 0x1234 = 4660. For int[] every width from 2 up
  // means four bytes.
  const TreeCase cases[] = {
      {"empty byte[]", {0x00, 0x00}, "b[]"},
      {"byte[3]", {0x00, 0x03, 1, 0xFF, 0x7F}, "b[1,-1,127]"},
      {"byte[2] with a 16-bit count", {0x08, 0x02, 0x00, 5, 6}, "b[5,6]"},
      {"byte[] ignores the width", {0x70, 0x01, 0x80}, "b[-128]"},
      {"short[] of signed bytes", {0x01, 0x02, 0xFF, 0x05}, "s[-1,5]"},
      {"short[] of 16-bit values", {0x11, 0x03, 1, 0, 0xFF, 0xFF, 0x00, 0x80}, "s[1,-1,-32768]"},
      {"short[] with width 15", {0xF1, 0x01, 0x34, 0x12}, "s[4660]"},
      {"empty short[]", {0x09, 0x00, 0x00}, "s[]"},
      {"int[] of signed bytes", {0x02, 0x03, 1, 0x80, 0x7F}, "i[1,-128,127]"},
      {"int[] of 16-bit values", {0x12, 0x02, 0xFF, 0xFF, 0x00, 0x80}, "i[-1,-32768]"},
      {"int[] of 32-bit values", {0x22, 0x01, 0xFF, 0xFF, 0x00, 0x00}, "i[65535]"},
      {"int[] with width 15", {0xF2, 0x01, 0, 0, 0, 0x80}, "i[-2147483648]"},
      wideIntCase(),
      {"Object[2]", {0x23, 0x02, 0x00, 0x01, 9, 0x02, 0x00}, "o[b[9],i[]]"},
      {"kinds 4 to 7 are Object[]", {0x04, 0x03, 0x05, 0x00, 0x06, 0x00, 0x07, 0x00}, "o[o[],o[],o[]]"},
      {"three levels", {0x03, 0x02, 0x03, 0x01, 0x00, 0x01, 1, 0x11, 0x01, 0x02, 0x01}, "o[o[b[1]],s[258]]"},
      wideObjectCase(),
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    java_io_ByteArrayInputStream* in = newByteArrayInputStream(byteArrayOf(c.bytes));
    // readTypedArray adds to this counter without resetting it; only readPackEntryArrays does
    // that. A direct call has to start from 0 for the size check below to hold.
    getStatics()->s_arrayBytesRead = 0;
    Object* tree = cGameTypedArrays::readTypedArray(in);
    EXPECT_EQ(describe(tree), c.expected);
    // The whole entry and nothing more was read, and counted.
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(getStatics()->s_arrayBytesRead, (jint)c.bytes.size());
  }
}

TEST_F(TypedArrayTest, EveryTruncationOfATreeGivesNull) {
  const Bytes tree = {0x03, 0x03, 0x00, 0x02, 7, 8, 0x11, 0x01, 0x02, 0x01,
                      0x23, 0x01, 0x22, 0x01, 1, 2, 3, 4};
  // The uncut tree must parse, or the nulls below would prove nothing. Its last int is the bytes
  // 1, 2, 3, 4, low byte first: 0x04030201 = 67305985.
  ASSERT_EQ(describe(parse(tree)), "o[b[7,8],s[258],o[i[67305985]]]");
  for (size_t cut = 0; cut < tree.size(); ++cut) {
    SCOPED_TRACE(cut);
    Object* got = nullptr;
    std::string log = logged([&] { got = parse(Bytes(tree.begin(), tree.begin() + cut)); });
    EXPECT_EQ(got, nullptr);
    // A short byte[] body and a failed single read are logged by different messages, and both
    // contain these words.
    EXPECT_NE(log.find("cut short"), std::string::npos) << log;
    // The exception from a read past the end must be caught inside the reader, not left for the
    // caller.
    EXPECT_EQ(getPendingException(), nullptr);
  }
}

TEST_F(TypedArrayTest, NestingIsLimited) {
  auto nested = [](int levels) {
    Bytes b;
    for (int i = 0; i < levels; ++i) b.insert(b.end(), {0x03, 0x01});
    b.insert(b.end(), {0x00, 0x01, 42});
    return b;
  };
  // The Object[] nodes sit at depths 0 to 31 and the byte[] at depth 32. That passes because only
  // Object[] nodes are checked against the limit; one more level puts an Object[] at depth 32 and
  // fails.
  Object* deepest = parse(nested(kMaxTypedArrayDepth));
  ASSERT_NE(deepest, nullptr);
  // Each level prints the two characters "o[", so the innermost array starts at position 64.
  EXPECT_EQ(describe(deepest).find("b[42]"), (size_t)kMaxTypedArrayDepth * 2);
  Object* tooDeep = nullptr;
  std::string log = logged([&] { tooDeep = parse(nested(kMaxTypedArrayDepth + 1)); });
  EXPECT_EQ(tooDeep, nullptr);
  EXPECT_NE(log.find("deeper than"), std::string::npos) << log;
  // A chain far longer than any stack could take ends just as cleanly.
  logged([&] { EXPECT_EQ(parse(nested(100000)), nullptr); });
}

// The five ints take the bytes 1, 0 and 0, and the stream runs out at the fourth, so no part of
// the tree may be returned.
TEST_F(TypedArrayTest, AFailedElementFailsTheWholeTree) {
  // The second element claims five ints and has one byte; the third would be read from there.
  logged([&] { EXPECT_EQ(parse({0x03, 0x03, 0x00, 0x01, 5, 0x02, 0x05, 1, 0x00, 0x00}), nullptr); });
}

// ---- typed arrays in packs ----

TEST_F(TypedArrayTest, ReadsTreesFromStoredAndCompressedEntries) {
  const Bytes tree0 = {0x03, 0x02, 0x12, 0x02, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x02, 3, 4};
  Bytes tree1 = {0x2A, 0x00, 0x01};  // int[256] of 4-byte values, as the math tables are stored
  std::string expected1 = "i[";
  for (int i = 0; i < 256; ++i) {
    // The index stands in both 16-bit halves, so 255 becomes 0x00FF00FF = 16711935 and an element
    // read at the wrong width cannot match.
    putU32(tree1, (uint32_t)(i * 65536 + i));
    expected1 += (i ? "," : "") + std::to_string(i * 65536 + i);
  }
  expected1 += "]";
  const Bytes tree3 = {0x01, 0x02, 0x05, 0xFB};
  // Entry 4 claims three 4-byte ints but holds four bytes of them: read on, the tree would take
  // the next entry's bytes as its own.
  const Bytes runsOver = {0x22, 0x03, 1, 0, 0, 0};
  // These ten bytes also feed the overrun of entry 4, whose tree takes 2 + 12 = 14 bytes where its
  // entry has 6. The read itself succeeds, and only comparing the byte count with the entry size
  // rejects it.
  const Bytes tree5 = {0x02, 0x08, 1, 2, 3, 4, 5, 6, 7, 8};
  addPack("a", {stored(tree0), compressed(tree1), empty(), stored(tree3), stored(runsOver),
                stored(tree5)});
  cGamePacks::openPack(str("a"));

  struct Row { jint index; std::string expected; const char* logged; };
  // The order matters: entry 5 is read just after entry 4's failure closed the stream, and the
  // last row goes back to entry 0 after a missing index. Both must recover. A null in the last
  // column means nothing may be logged.
  const Row rows[] = {
      {0, "o[i[1,-1],b[3,4]]", nullptr},
      {1, expected1, nullptr},
      {2, "null", "empty"},
      {3, "s[5,-5]", nullptr},
      {4, "null", "more than"},
      {5, "i[1,2,3,4,5,6,7,8]", nullptr},
      {6, "null", "has no entry"},
      {0, "o[i[1,-1],b[3,4]]", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    Object* tree = nullptr;
    std::string log = logged([&] { tree = cGameTypedArrays::readPackEntryArrays(r.index); });
    EXPECT_EQ(describe(tree), r.expected);
    if (r.logged) {
      EXPECT_NE(log.find(r.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

TEST_F(TypedArrayTest, StoredTreesReadInOrderKeepOneStream) {
  const Bytes tree = {0x00, 0x03, 1, 2, 3};
  addPack("a", {stored(tree), stored(tree), compressed(tree), stored(tree)});
  cGamePacks::openPack(str("a"));
  for (jint i : {0, 1}) EXPECT_EQ(describe(cGameTypedArrays::readPackEntryArrays(i)), "b[1,2,3]");
  // Entry 1 follows without reopening because the stored read advances s_packStreamPos by the
  // bytes the tree took.
  EXPECT_EQ(opens("a"), 1);
  // A compressed entry is positioned twice, so its file is opened again.
  EXPECT_EQ(describe(cGameTypedArrays::readPackEntryArrays(2)), "b[1,2,3]");
  EXPECT_EQ(describe(cGameTypedArrays::readPackEntryArrays(3)), "b[1,2,3]");
  // The count stays at 2, so after the compressed entry the stream can move on to entry 3 without
  // another open.
  EXPECT_EQ(opens("a"), 2);
}

}  // namespace

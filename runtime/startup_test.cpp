// Tests of the runtime's start-up and shut-down: the string constants, the class initialisers in
// their order, the statics as collector roots, and the tear-down that frees every object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/constants.h"
#include "runtime/gc.h"
#include "runtime/hashtable.h"
#include "runtime/heap.h"
#include "runtime/lang.h"
#include "runtime/object_manager.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/testing/test_text.h"

namespace {

// The bytes served as "/constants.bin"; start copies a test's file here, since the opener is a
// plain function pointer and cannot carry data of its own.
std::vector<uint8_t> g_constantsFile;
// Tells a missing file from an empty one: false makes the opener answer null, while true with no
// bytes gives a stream that ends at once.
bool g_haveConstantsFile = false;

// Makes the opener allocate objects and store them in a static while the constants are still
// loading.
bool g_openerKeepsAStatic = false;

java_io_InputStream* serveConstants(String* name) {
  // The archive layer keeps its index in statics while the constants are being loaded.
  if (g_openerKeepsAStatic) {
    // The array goes into the static before its string is allocated, so during that allocation the
    // static is what keeps the array alive.
    getStatics()->s_resourceNames = newObjectArray(0, 1);
    (*getStatics()->s_resourceNames)[0] = newStringFromCString("an index entry kept in a static");
  }
  if (textOf(name) != "/constants.bin" || !g_haveConstantsFile) return nullptr;
  return streamOver(g_constantsFile.data(), g_constantsFile.size());
}

// A "/constants.bin" image: a count, then u16 length + bytes per entry (raw bytes allowed).
std::vector<uint8_t> constantsFile(int32_t count, const std::vector<std::string>& entries) {
  // The count is written high byte first: 353 becomes 00 00 01 61, and -5 becomes FF FF FF FB. It
  // is independent of the entries, so a test can make the two disagree.
  std::vector<uint8_t> out = {(uint8_t)(count >> 24), (uint8_t)(count >> 16), (uint8_t)(count >> 8),
                              (uint8_t)count};
  for (const std::string& e : entries) {
    // The length also has its high byte first, so "defgh" is stored as 00 05 and then its five
    // bytes.
    out.push_back((uint8_t)(e.size() >> 8));
    out.push_back((uint8_t)e.size());
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

std::string text(String* s) { return textOf(s); }

class StartupTest : public ::testing::Test {
 protected:
  // Starts a runtime on the given file, or on a missing one for null. The opener and the context
  // are installed before init, because init loads the constants through the opener and reaches the
  // statics through the current context. What start-up logs is kept in log.
  void start(const std::vector<uint8_t>* file) {
    g_haveConstantsFile = file != nullptr;
    if (file) g_constantsFile = *file;
    setResourceOpener(serveConstants);
    setRuntime(&context);
    setMachineStackTop(nullptr);
    testing::internal::CaptureStdout();
    RuntimeContext::init(&context);
    log = testing::internal::GetCapturedStdout();
    started = true;
  }
  // Destroys the runtime only if the test has not done so itself, and while the context is still
  // installed. The opener and the game hooks are globals, so they are reset to keep them out of
  // the next test.
  void TearDown() override {
    if (started) {
      context.m_pendingException = nullptr;
      RuntimeContext::destroy(&context);
    }
    setRuntime(nullptr);
    setResourceOpener(nullptr);
    setGameStaticInitializers(nullptr, nullptr);
  }
  // Answers -1 when there is no constant array at all, which a count of 0 would hide.
  jint constantCount() { return getStatics()->s_constants ? getStatics()->s_constants->m_length : -1; }

  // The braces zero every field, as RuntimeContext::init requires.
  RuntimeContext context{};
  std::string log;
  bool started = false;
};

TEST_F(StartupTest, LoadsTheConstantsAsPermanentStrings) {
  auto file = constantsFile(3, {"first", "", "a longer constant with \xc3\xa9 in it"});
  start(&file);
  EXPECT_NE(log.find("new MemoryManagers\nnew ObjectManager\nnew StaticClass\ninit\n"), std::string::npos);
  ASSERT_EQ(constantCount(), 3);
  EXPECT_EQ(text(getConstString(0)), "first");
  // Being marked as not collectable is what lets a constant outlive the collection further down.
  EXPECT_EQ(getConstString(0)->m_collectable, 0);
  EXPECT_EQ(getConstString(1)->length(), 0);
  // The 23 characters before it take indexes 0 to 22, and the two bytes C3 A9 decode to the single
  // unit E9.
  EXPECT_EQ(getConstString(2)->charAt(23), 0xE9);
  // An index beyond the constants answers an empty text, logged once.
  testing::internal::CaptureStdout();
  EXPECT_EQ(getConstString(3)->length(), 0);
  EXPECT_EQ(getConstString(3)->length(), 0);
  EXPECT_EQ(getConstString(-1)->length(), 0);
  // Three lookups give two lines: the second request for index 3 is not logged again, while -1 is
  // a different index and gets its own line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "string constant 3 missing\nstring constant -1 missing\n");
  // The permanent constants survive collections.
  java_lang_System::gc();
  EXPECT_EQ(text(getConstString(0)), "first");
}

// Whatever the damage, start-up must finish with nothing pending. Entries read before the damage
// keep their text; the damaged entry and those after it read as empty.
TEST_F(StartupTest, DamagedConstantsFilesGiveEmptyTexts) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool present;
    jint count;
    std::vector<std::string> readable;  // the texts expected, "" for the empty ones
    const char* logged;
  };
  std::vector<uint8_t> cut = constantsFile(2, {"abc", "defgh"});
  // The full image is 4 + 2 + 3 + 2 + 5 = 16 bytes. Without the last two, the second entry still
  // announces 5 bytes but only 3 follow.
  cut.resize(cut.size() - 2);
  // In the case of the large count, 6 bytes follow the count and an entry takes at least 2 for its
  // length, so at most 3 entries fit. "x" and "y" are read and the third stays empty. In the
  // malformed case "later" is intact but empty too, because loading stops at the first unreadable
  // entry.
  std::vector<Case> cases = {
      {"missing", {}, false, 0, {}, "/constants.bin\nstacktrace:\n"},
      {"empty file", {}, true, 0, {}, "/constants.bin: count 0 unreadable"},
      {"count 0", constantsFile(0, {}), true, 0, {}, nullptr},
      {"cut in a string", cut, true, 2, {"abc", ""}, "/constants.bin: constant 1 unreadable"},
      {"count too large", constantsFile(1000000, {"x", "y"}), true, 3, {"x", "y", ""},
       "count 1000000, the file holds at most 3"},
      {"negative count", constantsFile(-5, {"x"}), true, 0, {}, "count -5"},
      {"malformed UTF-8", constantsFile(3, {"ok", "\xc3", "later"}), true, 3, {"ok", "", ""},
       "/constants.bin: constant 1 unreadable"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.present ? &c.file : nullptr);
    EXPECT_EQ(constantCount(), c.count);
    for (size_t i = 0; i < c.readable.size(); ++i) EXPECT_EQ(text(getConstString((jint)i)), c.readable[i]);
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    EXPECT_EQ(context.m_pendingException, nullptr);
    // Each case gets a complete run of its own: destroy, then a zeroed context for the next init.
    // Clearing started keeps TearDown from destroying the last one again.
    RuntimeContext::destroy(&context);
    context = RuntimeContext{};
    started = false;
  }
}

TEST_F(StartupTest, LibraryClassInitialisersSetTheirStatics) {
  auto file = constantsFile(0, {});
  // 353 entries, because 352 is the highest index the library's initialisers are given a text for
  // here: 343 and 344 are the system property, 351 and 352 the Boolean texts.
  std::vector<std::string> entries(353, "");
  entries[343] = "microedition.platform";
  entries[344] = "desktop";
  entries[351] = "true";
  entries[352] = "false";
  file = constantsFile(353, entries);
  start(&file);
  StaticClass* s = getStatics();
  ASSERT_NE(s->s_systemOut, nullptr);
  // Compares pointers: both statics hold the same print stream.
  EXPECT_EQ(s->s_systemOut, s->s_systemErr);
  ASSERT_NE(s->s_booleanTrue, nullptr);
  ASSERT_NE(s->s_booleanFalse, nullptr);
  EXPECT_EQ(text(s->s_booleanTrue->toString()), "true");
  EXPECT_EQ(text(s->s_booleanFalse->toString()), "false");
  EXPECT_NE(s->s_runtime, nullptr);
  ASSERT_NE(s->s_systemProperties, nullptr);
  EXPECT_EQ(s->s_systemProperties->size(), 1);
  // The key is a newly made string, so the lookup has to match by content and not by identity.
  EXPECT_EQ(text(static_cast<String*>(java_util_Hashtable::get(s->s_systemProperties, newStringFromCString("microedition.platform")))),
            "desktop");
  // Every reference static is in the root table.
  EXPECT_EQ(s->m_rootCount, kStaticRootCapacity);
  bool found = false;
  // The table holds the addresses of the static fields, not the objects, so a static assigned
  // later is still followed.
  for (jint i = 0; i < s->m_rootCount; ++i) found |= s->m_rootTable[i] == (Object**)&s->s_systemProperties;
  EXPECT_TRUE(found);
}

TEST_F(StartupTest, StaticsSetWhileTheConstantsLoadAreAlreadyRoots) {
  g_openerKeepsAStatic = true;
  // Switched on before start, so that the loading of the constants already runs under it.
  setGcStressMode(true);
  auto file = constantsFile(2, {"one", "two constants long enough to need a body"});
  start(&file);
  // Both global switches are reset before the first ASSERT, which would leave the test on failure
  // and carry them into the next one.
  setGcStressMode(false);
  g_openerKeepsAStatic = false;
  ASSERT_NE(getStatics()->s_resourceNames, nullptr);
  EXPECT_EQ(text(static_cast<String*>((*getStatics()->s_resourceNames)[0])), "an index entry kept in a static");
  EXPECT_EQ(text(getConstString(1)), "two constants long enough to need a body");
}

// A global, because a StaticInitializer is a plain function pointer and only a lambda without
// captures converts to one.
std::vector<std::string> g_order;

TEST_F(StartupTest, GameInitialisersRunAroundTheLibrarysInTheirOrder) {
  g_order.clear();
  setGameStaticInitializers(
      [] {
        StaticClass* s = getStatics();
        // Each hook records which statics exist when it runs, so a wrong order shows up as a
        // missing or an extra word in the comparison below.
        g_order.push_back(std::string("game-before") + (s->s_constants ? " constants" : "") +
                          (s->m_rootCount > 0 ? " roots" : "") + (s->s_systemOut ? " system" : ""));
      },
      [] {
        StaticClass* s = getStatics();
        g_order.push_back(std::string("game-after") + (s->s_systemOut ? " system" : "") +
                          (s->s_booleanTrue ? " boolean" : "") + (s->s_runtime ? " runtime" : ""));
      });
  auto file = constantsFile(0, {});
  start(&file);
  EXPECT_EQ(g_order, (std::vector<std::string>{"game-before constants roots", "game-after system boolean"}));
  EXPECT_NE(getStatics()->s_runtime, nullptr);
}

TEST_F(StartupTest, StaticsKeepObjectsAcrossCollectionsAndTearDownFreesEverything) {
  auto file = constantsFile(2, {"one", "two"});
  start(&file);
  StaticClass* s = getStatics();
  s->s_resourceNames = newObjectArray(0, 2);
  (*s->s_resourceNames)[0] = newStringFromCString("kept through a static");
  {
    // Garbage that only a collection would free.
    for (int i = 0; i < 100; ++i) newStringFromCString("garbage that is long enough to have a body");
  }
  java_lang_System::gc();
  ObjectManager* om = getObjectManager();
  bool listed = false;
  for (jint i = 0; i < om->m_count; ++i) listed |= om->m_objects[i] == (Object*)s->s_resourceNames;
  EXPECT_TRUE(listed);
  EXPECT_EQ(text(static_cast<String*>((*s->s_resourceNames)[0])), "kept through a static");
  // The loop alone made 100 strings, so a count under 60 shows that the collection freed garbage
  // and did not merely keep the live objects.
  EXPECT_LT(om->m_count, 60);

  VirtualMemoryManager* objects = context.m_objectHeap;
  VirtualMemoryManager* buffers = context.m_bufferHeap;
  // The shut-down collection frees every object, the permanent constants included, before the
  // heaps go back to the system.
  om->gc(kGcFreeAll);
  // Checked before destroy, which deletes the object manager and both heaps and so leaves no
  // counters to read.
  EXPECT_EQ(om->m_count, 0);
  EXPECT_EQ(objects->m_heapUsed, 0);
  EXPECT_EQ(buffers->m_heapUsed, 0);
  RuntimeContext::destroy(&context);
  // This test has destroyed the runtime itself, so TearDown must not do it again.
  started = false;
  EXPECT_EQ(context.m_statics, nullptr);
  EXPECT_EQ(context.m_objectManager, nullptr);
  EXPECT_EQ(context.m_objectHeap, nullptr);
  EXPECT_EQ(context.m_bufferHeap, nullptr);
  EXPECT_EQ(context.m_midlet, nullptr);
  EXPECT_EQ(context.m_extraRoot, nullptr);
}

}  // namespace

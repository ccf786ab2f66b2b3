// Tests of the object model, the class registry and the pending-exception protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/class_registry.h"
#include "runtime/exception.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/testing/test_text.h"

namespace {

class ObjectModelTest : public ::testing::Test {
 protected:
  // The context is made current before init runs, so that code reached from init finds it through
  // getRuntime. What init prints is captured and dropped, which keeps start-up lines out of the
  // output a test compares.
  void SetUp() override {
    setRuntime(&context);
    testing::internal::CaptureStdout();
    RuntimeContext::init(&context);
    testing::internal::GetCapturedStdout();
  }
  // Some tests end with an exception still pending, so it is cleared before the runtime goes. The
  // context stays current until destroy has returned, because code run during the tear-down may
  // still ask for it.
  void TearDown() override {
    context.m_pendingException = nullptr;
    RuntimeContext::destroy(&context);
    setRuntime(nullptr);
  }
  static std::string text(String* s) { return textOf(s); }
  // Google Test builds a new fixture for each test, so every test starts from a zeroed context of
  // its own.
  RuntimeContext context{};
};

// A class with an interface part, as the game canvas carries one for java_lang_Runnable.
struct RunnablePart {
  virtual void run() = 0;
};
// Carries the class id of cGame without deriving from the canvas classes: instanceOf goes by the
// id in the header and the registry's superclass links, not by the C++ type. RunnablePart is a
// second base with its own vtable pointer, so it lies at another address than the Object part.
class CanvasLike : public Object, public RunnablePart {
 public:
  static constexpr jint kClassId = kClass_cGame;
  explicit CanvasLike(jint classId = kClassId) : Object(classId) {}
  void* getInterface(jint id) override {
    // The cast moves the pointer to the RunnablePart inside the object. The result travels as
    // void*, so the caller must cast it back to exactly RunnablePart*; casting it to CanvasLike*
    // would give a wrong address.
    return id == kClass_java_lang_Runnable ? static_cast<RunnablePart*>(this) : nullptr;
  }
  void run() override { ran = true; }
  bool ran = false;
};

// Samples ids from both ends of the registry and from between. Id 120 is the last one: 121 and -1
// must answer null rather than read outside the records.
TEST_F(ObjectModelTest, RegistryHoldsEveryClassWithItsNameAndSuperclass) {
  struct Case {
    jint id;
    const char* name;
    jint superId;
  } cases[] = {
      {0, "Object", kNoClass},
      {2, "String", 0},
      {20, "java_io_EOFException", 22},
      {27, "java_lang_ArrayIndexOutOfBoundsException", 36},
      {56, "java_util_Stack", 59},
      {70, "javax_microedition_lcdui_Canvas", 74},
      {98, "javax_microedition_rms_RecordStoreNotOpenException", 95},
      {103, "cGame", 70},
      {105, "PmrkZNT2", 87},
      {120, "ITentMenu", 0},
  };
  for (const Case& c : cases) {
    Class* record = classById(c.id);
    ASSERT_NE(record, nullptr) << c.id;
    EXPECT_STREQ(record->m_name, c.name);
    EXPECT_EQ(record->m_id, c.id);
    EXPECT_EQ(record->m_superId, c.superId) << c.name;
  }
  EXPECT_EQ(classById(121), nullptr);
  EXPECT_EQ(classById(-1), nullptr);
}

// A null object is an instance of nothing, not even of Object. The canvas reaches Canvas and
// Displayable through the superclass ids 103, 70, 74, while Runnable is on no such chain and is
// found through its getInterface. An id without a class, such as 500, answers 0.
TEST_F(ObjectModelTest, InstanceOfFollowsTheHierarchyAndInterfaceParts) {
  auto* eof = newObject<java_io_EOFException>();
  auto* ints = newObject<IntArray>();
  auto* canvas = newObject<CanvasLike>();
  auto* plain = newObject<Object>();
  struct Case {
    Object* object;
    jint classId;
    jint expected;
  } cases[] = {
      {nullptr, 0, 0},
      {ints, kClass_Object, 1},
      {ints, kClass_ObjectArray, 0},
      {eof, kClass_java_lang_Exception, 1},
      {eof, kClass_java_io_IOException, 1},
      {eof, kClass_java_lang_Throwable, 1},
      {eof, kClass_java_lang_RuntimeException, 0},
      {canvas, kClass_java_lang_Runnable, 1},
      {canvas, kClass_javax_microedition_lcdui_Canvas, 1},
      {canvas, kClass_javax_microedition_lcdui_Displayable, 1},
      {canvas, kClass_javax_microedition_midlet_MIDlet, 0},
      {plain, kClass_java_lang_Runnable, 0},
      {plain, 500, 0},  // no such class
  };
  for (const Case& c : cases) {
    EXPECT_EQ(instanceOf(c.object, c.classId), c.expected)
        << (c.object ? classById(c.object->m_classId)->m_name : "null") << " of " << c.classId;
  }
}

TEST_F(ObjectModelTest, GetInterfaceAnswersTheInterfacePart) {
  auto* canvas = newObject<CanvasLike>();
  auto* part = static_cast<RunnablePart*>(canvas->getInterface(kClass_java_lang_Runnable));
  ASSERT_NE(part, nullptr);
  EXPECT_NE((void*)part, (void*)canvas);  // a part of its own inside the object
  // The call goes through the part's own vtable and must still set the flag in the whole canvas,
  // which shows that the pointer was adjusted correctly.
  part->run();
  EXPECT_TRUE(canvas->ran);
  EXPECT_EQ(canvas->getInterface(kClass_IDefines), nullptr);
}

TEST_F(ObjectModelTest, BrokenSuperclassChainLogsAndAnswersNo) {
  Class* record = classById(59);
  // No class has the id 4000, so the walk from class 59 towards Object breaks at its first step.
  // The walk must end there with a log line and the answer 0.
  record->m_superId = 4000;
  testing::internal::CaptureStdout();
  EXPECT_EQ(isSubclassOf(record, classById(0)), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "superClass not found\nstacktrace:\n\n");
  // The registry's own record was changed, so the link is mended before anything else walks it,
  // the fixture's tear-down included.
  record->m_superId = 0;
}

TEST_F(ObjectModelTest, BaseOperationsBehaveAsObjectDoes) {
  Object* a = newObject<Object>();
  Object* b = newObject<Object>();
  // Only the id in the header changes; the object remains a plain Object in C++. The text must
  // follow the header, hence Object_id=59.
  a->m_classId = 59;
  EXPECT_TRUE(a->equals(a));
  EXPECT_FALSE(a->equals(b));
  char expected[64];
  snprintf(expected, sizeof expected, "Object_id=59 @0x%llx", (unsigned long long)(uintptr_t)a);
  EXPECT_EQ(text(a->toString()), expected);
  // The address is cut to its low 32 bits and then read as signed, so the hash of an object may be
  // negative.
  EXPECT_EQ(a->hashCode(), (jint)(uint32_t)(uintptr_t)a);
  testing::internal::CaptureStdout();
  EXPECT_EQ(a->clone(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "clone\nstacktrace:\n\n");
  a->m_classId = 0xFFFE;  // read as a signed 16-bit id: -2, no such class
  EXPECT_EQ(Object::getClass(a), nullptr);
}

// No init is run here, so the test sees just what allocate and the C++ constructor leave: the
// header is written and the fields are still null. The newest object is the last entry because add
// appends.
TEST_F(ObjectModelTest, NewObjectsAreZeroedListedAndMarked) {
  auto* e = newObject<java_lang_Exception>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_classId, kClass_java_lang_Exception);
  EXPECT_EQ(e->m_collectable, 1);
  EXPECT_EQ(e->m_marked, 1);
  EXPECT_EQ(e->m_message, nullptr);
  ObjectManager* om = getObjectManager();
  EXPECT_EQ(om->m_objects[om->m_count - 1], e);
  EXPECT_TRUE(context.m_objectHeap->contains(e));
}

TEST_F(ObjectModelTest, ObjectListGrowsFrom512To1024KeepingOrder) {
  ObjectManager* om = getObjectManager();
  // The runtime's start may already have listed objects, so the loop below tops the list up to 512
  // instead of making 512, and the comparison starts at this index.
  jint start = om->m_count;
  std::vector<Object*> made;
  while (om->m_count < 512) made.push_back(newObject<Object>());
  // A full list has not grown yet; it is the next add, needing room for 513 entries, that doubles
  // it.
  EXPECT_EQ(om->m_capacity, 512);
  made.push_back(newObject<Object>());
  EXPECT_EQ(om->m_capacity, 1024);
  EXPECT_EQ(om->m_count, 513);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(om->m_objects[start + (jint)i], made[i]);
  // Growing clears the new half of the array, so the entry just past the count is null and not
  // left-over memory.
  EXPECT_EQ(om->m_objects[513], nullptr);
}

// The second call names one field only and must change nothing: the record keeps two offsets, in
// the order of the first call, each counted in bytes from the start of the object.
TEST_F(ObjectModelTest, FirstRegistrationOfAClassWins) {
  auto* e = newObject<java_lang_Throwable>();
  registerRefFields(e, {&e->m_message, &e->m_stackTrace});
  registerRefFields(e, {&e->m_stackTrace});
  Class* record = classById(kClass_java_lang_Throwable);
  ASSERT_EQ(record->m_refFieldCount, 2);
  EXPECT_EQ(record->m_refFieldOffsets[0], (jint)((char*)&e->m_message - (char*)e));
  EXPECT_EQ(record->m_refFieldOffsets[1], (jint)((char*)&e->m_stackTrace - (char*)e));
}

TEST_F(ObjectModelTest, ObjectHeapExhaustionAnswersNullWithTheLogLine) {
  testing::internal::CaptureStdout();
  // One block as large as the heap's whole size cannot be had. Two lines are expected: "Malloc
  // failed" comes from below allocate, and "Malloc returned null" with its stack trace from
  // allocate itself.
  void* block = allocate((size_t)kObjectHeapSize, kAllocObject);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(block, nullptr);
  EXPECT_NE(out.find("Malloc failed\n"), std::string::npos);
  EXPECT_NE(out.find("Malloc returned null\nstacktrace:\n"), std::string::npos);
}

// ---- pending exceptions ----

enum Position : jint { kPos0 = 0, kPos5 = 5, kPos7 = 7 };

// A row holds a class, a first position and an end position that is not included. EOFException is
// an IOException, yet position 5 lies outside 0 to 5, so row 1 catches it; at position 0 row 0
// does. Catching clears the pending exception, so asking again answers kNothingPending, which
// callers must tell apart from -1.
TEST_F(ObjectModelTest, FirstMatchingCatchRowWins) {
  static constexpr CatchTableRow kTable[] = {
      {kClass_java_io_IOException, 0, 5}, {kClass_java_lang_Exception, 5, 9}, kCatchTableEnd};
  throwNew<java_io_EOFException>();
  Object* thrown = getPendingException();
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(catchPendingException(kPos5, kTable), 1);
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(catchPendingException(kPos5, kTable), kNothingPending);

  throwNew<java_io_EOFException>();
  EXPECT_EQ(catchPendingException(kPos0, kTable), 0);
}

// Position 7 lies within the row's range, but EOFException is no RuntimeException, so the class
// alone rules the row out. The answer -1 leaves the exception pending for the caller's own table,
// and the position is recorded all the same. A table holding just the end row matches nothing.
TEST_F(ObjectModelTest, NoMatchingRowLeavesTheExceptionPending) {
  static constexpr CatchTableRow kTable[] = {{kClass_java_lang_RuntimeException, 0, 100}, kCatchTableEnd};
  static constexpr CatchTableRow kEmpty[] = {kCatchTableEnd};
  throwNew<java_io_EOFException>();
  EXPECT_EQ(catchPendingException(kPos7, kTable), -1);
  EXPECT_NE(getPendingException(), nullptr);
  EXPECT_EQ(context.m_pendingPosition, kPos7);
  EXPECT_EQ(findExceptionHandler(kEmpty), -1);
  EXPECT_NE(getPendingException(), nullptr);
}

jint methodThatPropagates(bool& reachedEnd) {
  throwNew<java_lang_IllegalStateException>();
  // Throwing only records the exception and C++ control runs on, so a method must check after each
  // call that may throw. Here the check returns -1 from the method itself, before reachedEnd is
  // set.
  ZT_RETURN_IF_PENDING(kPos7, -1);
  reachedEnd = true;
  return 0;
}

TEST_F(ObjectModelTest, AMethodWithoutHandlerReturnsAtItsFirstCheck) {
  bool reachedEnd = false;
  EXPECT_EQ(methodThatPropagates(reachedEnd), -1);
  EXPECT_FALSE(reachedEnd);
  EXPECT_TRUE(instanceOf(getPendingException(), kClass_java_lang_RuntimeException));
}

TEST_F(ObjectModelTest, ThrowRecordsAStackTraceAndTheDefaultMessage) {
  auto* e = newObject<java_lang_Exception>();
  java_lang_Throwable::init(e);
  // The pushed name gives the trace its one line below the heading. The trace is stored as text at
  // the throw, so popping the name afterwards does not alter it.
  pushMethodName("ObjectManager::gc()");
  throwException(e);
  popMethodName();
  EXPECT_EQ(text(e->m_stackTrace), "stacktrace:\nObjectManager::gc()\n");
  // The message is string constant #46; with no constants loaded it is the permanent empty text.
  ASSERT_NE(e->m_message, nullptr);
  EXPECT_EQ(e->m_message->length(), 0);
  // Compares pointers: toString must answer the message object itself, not a copy.
  EXPECT_EQ(e->toString(), e->m_message);
}

// ---- log and stack traces ----

TEST_F(ObjectModelTest, StackTraceListsTheMethodNameStackMostRecentFirst) {
  testing::internal::CaptureStdout();
  logStackTrace();
  pushMethodName("outer");
  pushMethodName("inner");
  logStackTrace();
  popMethodName();
  popMethodName();
  // The trace's text ends in a newline and the log adds another, so each trace is followed by a
  // blank line. With no names pushed, the heading stands alone.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "stacktrace:\n\nstacktrace:\ninner\nouter\n\n");
}

TEST_F(ObjectModelTest, MethodNameStackNeverWritesPastItsEnd) {
  for (int i = 0; i < 300; ++i) pushMethodName("deep");
  char buffer[kStackTraceBufferSize];
  size_t n = formatStackTrace(buffer, sizeof buffer);
  EXPECT_EQ(n, sizeof buffer - 1);
  // Pushes beyond the stack's size were counted too, so it takes the same 300 pops to bring the
  // depth back to 0.
  for (int i = 0; i < 300; ++i) popMethodName();
  EXPECT_EQ(context.m_methodNameDepth, 0);
}

TEST(Log, PrintsOneLineAndCutsLongMessages) {
  testing::internal::CaptureStdout();
  logMessage("value=%d", 7);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "value=7\n");
  std::string longText(3000, 'x');
  testing::internal::CaptureStdout();
  logMessage("%s", longText.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  // The newline is printed after the buffer and not formatted into it, so a cut message still ends
  // its line: 1,023 characters, then the newline.
  EXPECT_EQ(out, std::string(kLogBufferSize - 1, 'x') + "\n");
}

// The observer is a plain function pointer and its lambda can capture nothing, so the lines it
// sees are gathered at namespace scope.
std::vector<std::string> g_observed;

TEST(Log, TheObserverSeesEachLineAsPrintedUntilItIsTakenAway) {
  ASSERT_EQ(setLogObserver([](const char* line) { g_observed.emplace_back(line); }), nullptr);
  testing::internal::CaptureStdout();
  logMessage("pack %s: entry %d is not read", "x", 3);
  logMessage("value=%d", 8);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pack x: entry 3 is not read\nvalue=8\n");
  // Taking the observer away answers the lambda that was set. Otherwise it would go on gathering
  // lines from later tests, and "after" would show up in the comparison below.
  EXPECT_NE(setLogObserver(nullptr), nullptr);
  testing::internal::CaptureStdout();
  logMessage("after");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_observed, (std::vector<std::string>{"pack x: entry 3 is not read", "value=8"}));
}

// Pins down results that plain C++ leaves undefined or that trap on some processors. Division
// truncates towards zero, the remainder takes the dividend's sign, and a zero divisor gives 0.
TEST(IntegerSemantics, FollowTheProfile) {
  EXPECT_EQ(jdiv(7, 2), 3);
  EXPECT_EQ(jdiv(-7, 2), -3);
  EXPECT_EQ(jrem(-7, 2), -1);
  EXPECT_EQ(jdiv(5, 0), 0);
  EXPECT_EQ(jrem(5, 0), 0);
  EXPECT_EQ(jdiv(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(jrem(INT32_MIN, -1), 0);
  // Only the low five bits of an int's shift count are used: 33 becomes 1, and 1 shifted by 1 is
  // 2.
  EXPECT_EQ(jshl(1, 33), 2);
  EXPECT_EQ(jshr(-8, 1), -4);
  EXPECT_EQ(jushr(-1, 28), 15);
  EXPECT_EQ(jushr((jlong)-1, 60), 15);
  EXPECT_EQ(jadd(INT32_MAX, 1), INT32_MIN);
  // The product is 2 to the 32nd, whose low 32 bits are all zero; overflow wraps and does not
  // saturate.
  EXPECT_EQ(jmul(0x10000, 0x10000), 0);
  // Conversions from floating point do saturate at the ends of the int range, with NaN giving 0
  // and fractions cut towards zero.
  EXPECT_EQ(jd2i(1e20), INT32_MAX);
  EXPECT_EQ(jd2i(-1e20), INT32_MIN);
  EXPECT_EQ(jd2i(std::nan("")), 0);
  EXPECT_EQ(jf2i(-2.9f), -2);
}

}  // namespace

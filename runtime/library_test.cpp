// Tests of the core library classes: Vector, Stack, Hashtable, Integer, Boolean, Character, Math,
// Random, Date and Calendar, Runtime and Thread.
#include <gtest/gtest.h>

#include <string>

#include "runtime/calendar.h"
#include "runtime/exception.h"
#include "runtime/hashtable.h"
#include "runtime/lang.h"
#include "runtime/random.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"
#include "runtime/testing/test_text.h"
#include "runtime/vector.h"

namespace {

// Checks the library's containers, boxed values, random numbers, calendar and system calls against
// expected values written out in the tests. Values are boxed afresh for most lookups, so these
// succeed only if classes compare by value and not by address. Errors are observed through the
// runtime's pending exception, which pendingClass reads and clears so that one expected error
// doesn't leak into the next check. Logged warnings are checked by capturing standard output
// around the call. The clock and sleep hooks are process-wide, so the test that installs them also
// removes them.
class LibraryTest : public RuntimeFixture {
 protected:
  static std::string text(String* s) { return textOf(s); }
  static java_lang_Integer* boxed(jint v) { return java_lang_Integer::valueOf(v); }
  // Answers -1 when nothing is pending. The class id is read before the exception is cleared.
  static jint pendingClass() {
    Object* e = getPendingException();
    jint id = e ? e->m_classId : -1;
    clearPendingException();
    return id;
  }
};

TEST_F(LibraryTest, VectorGrowsByItsIncrementOrByDoubling) {
  // All cases start at capacity 10. An increment of 0 or below doubles it to 20, while 3 adds just
  // three slots and gives 13.
  struct Case {
    jint increment;
    jint capacityAfter11;
  } cases[] = {{0, 20}, {-5, 20}, {3, 13}};
  for (const Case& c : cases) {
    auto* v = newObject<java_util_Vector>();
    java_util_Vector::init(v, 10, c.increment);
    // The eleventh element is the first that doesn't fit, so the vector grows exactly once.
    for (jint i = 0; i < 11; ++i) java_util_Vector::addElement(v, boxed(i));
    EXPECT_EQ(v->m_elementData->m_length, c.capacityAfter11) << c.increment;
    EXPECT_EQ(v->size(), 11);
    // Growth must carry the old elements over in their order.
    for (jint i = 0; i < 11; ++i)
      EXPECT_EQ(static_cast<java_lang_Integer*>(java_util_Vector::elementAt(v, i))->m_value, i);
  }
}

TEST_F(LibraryTest, VectorOperations) {
  auto* v = newObject<java_util_Vector>();
  java_util_Vector::init(v, 0, 0);
  EXPECT_TRUE(v->isEmpty());
  java_util_Vector::addElement(v, boxed(7));  // capacity 0 grows to 1
  java_util_Vector::addElement(v, nullptr);
  java_util_Vector::addElement(v, boxed(9));
  java_util_Vector::addElement(v, boxed(7));
  EXPECT_EQ(java_util_Vector::indexOf(v, boxed(7), 0), 0);
  // The search starts at index 1, so it passes over the equal element at 0 and finds the one at 3.
  EXPECT_EQ(java_util_Vector::indexOf(v, boxed(7), 1), 3);
  // A stored null is an ordinary element with an index of its own, and the search has to cope with
  // it without calling equals on it.
  EXPECT_EQ(java_util_Vector::indexOf(v, nullptr, 0), 1);
  EXPECT_EQ(java_util_Vector::indexOf(v, boxed(8), 0), -1);
  // A start index equal to the size is a valid way to find nothing.
  EXPECT_EQ(java_util_Vector::indexOf(v, boxed(7), 4), -1);
  EXPECT_TRUE(v->contains(boxed(9)));
  // Removing the null shifts the 9 from index 2 to 1, leaving 7, 9, 7.
  java_util_Vector::removeElementAt(v, 1);
  EXPECT_EQ(v->size(), 3);
  EXPECT_EQ(java_util_Vector::indexOf(v, boxed(9), 0), 1);
  java_util_Vector::insertElementAt(v, boxed(5), 0);
  EXPECT_EQ(java_util_Vector::indexOf(v, boxed(5), 0), 0);
  v->removeAllElements();
  EXPECT_EQ(v->size(), 0);
  // Emptying must null the slots as well as reset the count, as a leftover reference could keep
  // its object reachable.
  EXPECT_EQ((*v->m_elementData)[0], nullptr);
}

TEST_F(LibraryTest, VectorErrorsThrowByThePendingProtocol) {
  auto* v = newObject<java_util_Vector>();
  // The failed init leaves an exception pending; the same object is then initialised again with a
  // valid capacity.
  java_util_Vector::init(v, -1, 0);
  EXPECT_EQ(pendingClass(), kClass_java_lang_IllegalArgumentException);
  java_util_Vector::init(v, 2, 0);
  java_util_Vector::addElement(v, boxed(1));
  // With one element and capacity 2, index 1 lies inside the backing array but past the last
  // element, so the bound has to be the size and not the capacity.
  for (jint index : {-1, 1, 100}) {
    EXPECT_EQ(java_util_Vector::elementAt(v, index), nullptr);
    EXPECT_EQ(pendingClass(), kClass_java_lang_ArrayIndexOutOfBoundsException) << index;
  }
}

TEST_F(LibraryTest, StackPushPopPeekSearch) {
  auto* s = newObject<java_util_Stack>();
  java_util_Stack::init(s);
  EXPECT_TRUE(java_util_Stack::empty(s));
  // Popping an empty stack returns null and also leaves an exception pending, which the next line
  // clears; the final check of this test relies on that.
  EXPECT_EQ(java_util_Stack::pop(s), nullptr);
  EXPECT_EQ(pendingClass(), kClass_java_util_EmptyStackException);
  for (jint i = 1; i <= 3; ++i) java_util_Stack::push(s, boxed(i));
  // Positions count from 1 at the top: after pushing 1, 2, 3, the value 3 is at 1 and the value 1
  // is at 3.
  EXPECT_EQ(java_util_Stack::search(s, boxed(3)), 1);
  EXPECT_EQ(java_util_Stack::search(s, boxed(1)), 3);
  EXPECT_EQ(java_util_Stack::search(s, boxed(4)), -1);
  // Peek leaves the element in place, so the pop after it returns the same 3.
  EXPECT_EQ(static_cast<java_lang_Integer*>(java_util_Stack::peek(s))->m_value, 3);
  EXPECT_EQ(static_cast<java_lang_Integer*>(java_util_Stack::pop(s))->m_value, 3);
  EXPECT_EQ(static_cast<java_lang_Integer*>(java_util_Stack::pop(s))->m_value, 2);
  EXPECT_EQ(s->size(), 1);
  // None of the calls since the empty pop may raise an error, including the search that found
  // nothing.
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_F(LibraryTest, HashtableRehashesAtItsThreshold) {
  // The expected thresholds are three quarters of the bucket count, rounded down: 16 gives 12, 33
  // gives 24, 3 gives 2 and 1 gives 0. A rehash goes to twice the buckets plus one, so 16 becomes
  // 33 and 1 becomes 3.
  struct Case {
    jint capacity;
    jint keys;
    jint bucketsAfter;
    jint thresholdAfter;
  } cases[] = {
      {0, 0, 1, 0},     // one bucket, threshold 0
      {0, 1, 3, 2},     // the first put rehashes to 3 buckets first
      {16, 12, 16, 12}, // 12 keys fit
      {16, 13, 33, 24}, // the 13th rehashes to 33
      {-4, 1, 3, 2},    // a negative capacity is logged and still works
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    java_util_Hashtable* h = newHashtable(c.capacity);
    std::string out = testing::internal::GetCapturedStdout();
    // The warning must appear for the negative capacity and stay absent for the others.
    EXPECT_EQ(c.capacity < 0, out.find("Hashtable initialCapacity") != std::string::npos);
    for (jint k = 0; k < c.keys; ++k) java_util_Hashtable::put(h, boxed(k), boxed(k * 10));
    EXPECT_EQ(h->m_capacity, c.bucketsAfter) << c.capacity << "/" << c.keys;
    EXPECT_EQ(h->m_threshold, c.thresholdAfter);
    EXPECT_EQ(h->size(), c.keys);
    for (jint k = 0; k < c.keys; ++k)
      EXPECT_EQ(static_cast<java_lang_Integer*>(java_util_Hashtable::get(h, boxed(k)))->m_value, k * 10);
  }
}

TEST_F(LibraryTest, HashtablePutGetRemoveWithCollisions) {
  // An Integer's hash code is its value, so the bucket can be worked out by hand: 10 % 7 and 17 %
  // 7 are both 3.
  java_util_Hashtable* h = newHashtable(7);
  // Keys 3, 10 and 17 share bucket 3 of 7.
  for (jint k : {3, 10, 17}) EXPECT_EQ(java_util_Hashtable::put(h, boxed(k), boxed(k + 1)), nullptr);
  EXPECT_EQ(h->size(), 3);
  // Putting an existing key hands back the old value, here 10 + 1 = 11, and leaves the size at 3.
  Object* old = java_util_Hashtable::put(h, boxed(10), boxed(99));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(static_cast<java_lang_Integer*>(old)->m_value, 11);
  EXPECT_EQ(h->size(), 3);
  EXPECT_TRUE(h->contains(boxed(99)));
  // The old value must be gone, which shows that the entry was replaced and not merely hidden by a
  // newer one.
  EXPECT_FALSE(h->contains(boxed(11)));
  // Removing one of several colliding keys must leave the rest of the bucket reachable, so 17 is
  // looked up afterwards.
  EXPECT_EQ(static_cast<java_lang_Integer*>(java_util_Hashtable::remove(h, boxed(3)))->m_value, 4);
  EXPECT_EQ(java_util_Hashtable::get(h, boxed(3)), nullptr);
  EXPECT_EQ(static_cast<java_lang_Integer*>(java_util_Hashtable::get(h, boxed(17)))->m_value, 18);
  EXPECT_EQ(h->size(), 2);
  testing::internal::CaptureStdout();
  // A null value is refused with a log line. The null result alone proves nothing, because a new
  // key returns null too.
  EXPECT_EQ(java_util_Hashtable::put(h, boxed(1), nullptr), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Hashtable put value=null"), std::string::npos);
  h->clear();
  EXPECT_TRUE(h->isEmpty());
  EXPECT_EQ(java_util_Hashtable::get(h, boxed(17)), nullptr);
}

TEST_F(LibraryTest, HashtableWithStringKeys) {
  java_util_Hashtable* h = newHashtable(4);
  // The key stored and the key looked up are two separate strings with the same text, so this
  // needs hashing and equality by content.
  java_util_Hashtable::put(h, newStringFromCString("microedition.locale"), newStringFromCString("en"));
  Object* v = java_util_Hashtable::get(h, newStringFromCString("microedition.locale"));
  EXPECT_EQ(text(static_cast<String*>(v)), "en");
}

TEST_F(LibraryTest, IntegerFormatting) {
  // Covers INT32_MIN, which has no positive counterpart, and radixes 1 and 37, which fall back to
  // 10. Negative numbers print as a sign and magnitude, so -255 in radix 16 is "-ff".
  struct Case {
    jint value;
    jint radix;
    const char* expected;
  } cases[] = {
      {0, 10, "0"}, {-7, 10, "-7"}, {2147483647, 10, "2147483647"}, {INT32_MIN, 10, "-2147483648"},
      {255, 16, "ff"}, {-255, 16, "-ff"}, {35, 36, "z"}, {10, 1, "10"}, {10, 37, "10"}, {5, 2, "101"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(java_lang_Integer::toString(c.value, c.radix)), c.expected);
  EXPECT_EQ(text(java_lang_Integer::toBinaryString(5)), "101");
  // Unlike toString, the binary form shows the raw 32 bits, so -1 has no sign and is all ones.
  EXPECT_EQ(text(java_lang_Integer::toBinaryString(-1)), std::string(32, '1'));
  EXPECT_EQ(text(java_lang_Integer::toBinaryString(0)), "0");
  EXPECT_EQ(text(boxed(-42)->toString()), "-42");
  EXPECT_EQ(boxed(-42)->hashCode(), -42);
  EXPECT_EQ(boxed(-42)->longValue(), -42);
  EXPECT_TRUE(boxed(3)->equals(boxed(3)));
  EXPECT_FALSE(boxed(3)->equals(boxed(4)));
  EXPECT_FALSE(boxed(3)->equals(nullptr));
}

TEST_F(LibraryTest, BooleanAndCharacter) {
  java_lang_Boolean *t = nullptr, *f = nullptr;
  java_lang_Boolean::staticInit(&t, &f);
  ASSERT_TRUE(t && f);
  EXPECT_EQ(t->hashCode(), 1);
  EXPECT_EQ(f->hashCode(), 0);
  EXPECT_FALSE(t->equals(f));
  // Both objects hold 1 and hash to 1; only the class test tells them apart.
  EXPECT_FALSE(t->equals(boxed(1)));
  auto* c = newObject<java_lang_Character>();
  java_lang_Character::init(c, 'x');
  EXPECT_EQ(text(c->toString()), "x");
  EXPECT_EQ(java_lang_Character::toUpperCase('q'), 'Q');
  // Beyond ASCII the case distance is still 32: 0xC9 + 0x20 = 0xE9.
  EXPECT_EQ(java_lang_Character::toLowerCase(0xC9), 0xE9);
  EXPECT_EQ(java_lang_Character::digit('f', 16), 15);
  EXPECT_EQ(java_lang_Character::digit('f', 10), -1);
  EXPECT_TRUE(java_lang_Character::isDigit('7'));
}

TEST_F(LibraryTest, MathOnIntsAndLongs) {
  EXPECT_EQ(java_lang_Math::abs(-5), 5);
  EXPECT_EQ(java_lang_Math::abs(INT32_MIN), INT32_MIN);  // wraps, as the profile does
  EXPECT_EQ(java_lang_Math::max(-3, 2), 2);
  EXPECT_EQ(java_lang_Math::min(-3, 2), -3);
  // 1 << 40 has only zeros in its low 32 bits, so an implementation that narrowed to 32 bits would
  // pick 5 here.
  EXPECT_EQ(java_lang_Math::maxLong(1LL << 40, 5), 1LL << 40);
  EXPECT_EQ(java_lang_Math::minLong(-(1LL << 40), 5), -(1LL << 40));
}

// Known outputs of the profile's generator.
TEST_F(LibraryTest, RandomFollowsThe48BitGenerator) {
  auto* r = newObject<java_util_Random>();
  java_util_Random::init(r, 0);
  EXPECT_EQ(java_util_Random::nextInt(r), -1155484576);
  EXPECT_EQ(java_util_Random::nextInt(r), -723955400);
  // Seeding again restarts the sequence, so the results don't depend on earlier draws. The bounded
  // call below is the second draw from seed 42.
  java_util_Random::init(r, 42);
  EXPECT_EQ(java_util_Random::nextInt(r), -1170105035);
  EXPECT_EQ(java_util_Random::nextInt(r, 10), 3);
  java_util_Random::init(r, 0);
  // Built from the same two draws checked above for seed 0: -1155484576 shifted up by 32 bits,
  // plus -723955400 as a signed low part.
  EXPECT_EQ(java_util_Random::nextLong(r), -4962768465676381896LL);
  // Raw draws can be negative, and a plain signed remainder would then fall below 0.
  for (jint i = 0; i < 1000; ++i) {
    jint v = java_util_Random::nextInt(r, 7);
    ASSERT_TRUE(v >= 0 && v < 7);
  }
}

TEST_F(LibraryTest, CalendarFieldsOfKnownTimes) {
  auto* c = java_util_Calendar::getInstance();
  ASSERT_NE(c, nullptr);
  // Months count from 0 and weekdays from 1 for Sunday, so Thursday 1 January 1970 is month 0,
  // weekday 5. In the second case 3723004 ms is 1 h, 2 min, 3 s and 4 ms. The last case, one
  // millisecond before the epoch, must round down into the previous day and not toward zero. The
  // hours assume no time zone offset.
  struct Case {
    jlong ms;
    jint year, month, day, weekday, hour, minute, second, milli;
  } cases[] = {
      {0, 1970, 0, 1, 5, 0, 0, 0, 0},
      {951782400000LL + 3723004, 2000, 1, 29, 3, 1, 2, 3, 4},  // 2000-02-29 01:02:03.004, a Tuesday
      {-1, 1969, 11, 31, 4, 23, 59, 59, 999},
  };
  for (const Case& k : cases) {
    // One calendar serves all cases, so fields left over from the previous time would show up as
    // failures.
    java_util_Calendar::setTimeInMillis(c, k.ms);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::YEAR), k.year);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::MONTH), k.month);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::DAY_OF_MONTH), k.day);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::DAY_OF_WEEK), k.weekday);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::HOUR_OF_DAY), k.hour);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::MINUTE), k.minute);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::SECOND), k.second);
    EXPECT_EQ(java_util_Calendar::get(c, java_util_Calendar::MILLISECOND), k.milli);
  }
  auto* d = newObject<java_util_Date>();
  java_util_Date::initWithTime(d, 1234);
  auto* e = newObject<java_util_Date>();
  java_util_Date::initWithTime(e, 1234);
  EXPECT_TRUE(d->equals(e));
}

// Kept outside the test because the hook is a plain function pointer and its lambda can't capture.
// Starting at -1 shows whether the hook ran at all.
jlong g_slept = -1;

TEST_F(LibraryTest, RuntimeThreadAndSystem) {
  EXPECT_EQ(java_lang_Runtime::freeMemory(), 1);
  auto* t = newObject<java_lang_Thread>();
  testing::internal::CaptureStdout();
  t->start();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: multithread not supported\n");
  EXPECT_TRUE(instanceOf(t, kClass_java_lang_Runnable));
  // The hook records the time instead of waiting, so the test doesn't pause.
  setSleepHook([](jlong ms) { g_slept = ms; });
  java_lang_Thread::sleep(40);
  EXPECT_EQ(g_slept, 40);
  setSleepHook(nullptr);
  // The top bit of this tick count is set; widening it as a signed value would give -16.
  setSystemClock([]() -> uint32_t { return 0xFFFFFFF0u; });
  EXPECT_EQ(java_lang_System::currentTimeMillis(), 0xFFFFFFF0LL);  // zero high word
  setSystemClock(nullptr);
}

}  // namespace

// A GoogleTest fixture that runs each test on a fresh runtime.
//
// SetUp makes a zeroed RuntimeContext on the system heap, installs it, runs RuntimeContext::init
// (its log lines are captured and dropped) and lets the collector's stack scan reach the end of
// this thread's stack, so that every frame of the test is scanned for roots. TearDown runs the
// shut-down (a collection that frees everything) and uninstalls the context.
//
//   class MyTest : public RuntimeFixture {};
//   TEST_F(MyTest, Something) { IntArray* a = newIntArray(3); ... context()->m_extraRoot = a; }
//
// Collector tests must run with the address sanitizer's fake stacks off
// (ASAN_OPTIONS=detect_stack_use_after_return=0, which CTest sets).
#pragma once

#include <gtest/gtest.h>

#include "runtime/gc.h"
#include "runtime/heap.h"
#include "runtime/lang.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

class RuntimeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_context = new RuntimeContext();
    setRuntime(m_context);
    setMachineStackTop(nullptr);
    testing::internal::CaptureStdout();
    RuntimeContext::init(m_context);
    // The start-up leaves a little garbage (its temporary strings); collect it so that every test
    // begins from the live objects of a started runtime only.
    java_lang_System::gc();
    testing::internal::GetCapturedStdout();
  }

  void TearDown() override {
    m_context->m_pendingException = nullptr;
    RuntimeContext::destroy(m_context);
    setRuntime(nullptr);
    delete m_context;
    m_context = nullptr;
  }

  RuntimeContext* context() const { return m_context; }

  // Replaces the buffer heap by an empty one of the given size, for tests that need an exact
  // layout. The start-up's own bodies (the system properties' buckets) are dropped first, since
  // they would otherwise be released into the new heap.
  void replaceBufferHeap(jint size) {
    getStatics()->s_systemProperties = nullptr;
    java_lang_System::gc();
    ASSERT_EQ(m_context->m_bufferHeap->m_heapUsed, 0);
    m_context->m_bufferHeap->destroy();
    m_context->m_bufferHeap->init(size, true);
  }

 private:
  RuntimeContext* m_context = nullptr;
};

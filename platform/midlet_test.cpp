// Tests of the MIDlet base: the application properties from "app.jad".
#include "platform/midlet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/array.h"
#include "runtime/hashtable.h"
#include "runtime/byte_array_stream.h"
#include "runtime/resources.h"
#include "runtime/string.h"
#include "runtime/testing/runtime_fixture.h"
#include "runtime/testing/test_text.h"

namespace {

// The resource opener is a plain function with no fixture to reach, so start hands it the
// descriptor through these two globals.
std::string g_descriptor;
bool g_haveDescriptor = true;

// A null here makes readAppDescriptor return null, which is how a test plays an absent "app.jad".
java_io_InputStream* serveDescriptor(String* name) {
  if (textOf(name) != "app.jad" || !g_haveDescriptor) return nullptr;
  return streamOver(g_descriptor.data(), g_descriptor.size());
}

class MIDletTest : public RuntimeFixture {
 protected:
  // The opener is installed after the base fixture's set-up and removed before its tear-down.
  void SetUp() override {
    RuntimeFixture::SetUp();
    setResourceOpener(serveDescriptor);
  }
  void TearDown() override {
    setResourceOpener(nullptr);
    RuntimeFixture::TearDown();
  }
  // "(null)" keeps an absent property apart from one whose value is empty.
  static std::string property(javax_microedition_midlet_MIDlet* m, const char* key) {
    String* v = javax_microedition_midlet_MIDlet::getAppProperty(m, newStringFromCString(key));
    return v ? textOf(v) : "(null)";
  }
  // The globals must be set before init, which reads the descriptor at once.
  javax_microedition_midlet_MIDlet* start(const std::string& descriptor, bool present = true) {
    g_descriptor = descriptor;
    g_haveDescriptor = present;
    auto* m = newObject<javax_microedition_midlet_MIDlet>();
    javax_microedition_midlet_MIDlet::init(m);
    context()->m_midlet = m;
    return m;
  }
};

// "Size:480:800" splits at its first colon only, so the value keeps the second one.
TEST_F(MIDletTest, PropertiesAreTheKeyColonValueLines) {
  auto* m = start("MIDlet-Name: X\r\nSize:480:800\n  Padded  :  value with spaces \r\n");
  EXPECT_EQ(property(m, "MIDlet-Name"), "X");
  EXPECT_EQ(property(m, "Size"), "480:800");
  EXPECT_EQ(property(m, "Padded"), "value with spaces");
  EXPECT_EQ(property(m, "Missing"), "(null)");
}

// A line of just ":" is not blank: it stores an empty value under an empty key. In "\r" no colon
// is found at all, so nothing is stored.
TEST_F(MIDletTest, LinesWithoutAColonAndBlankLinesAreSkipped) {
  struct Case {
    const char* descriptor;
    const char* key;
    const char* value;
  } cases[] = {
      {"no colon here\nKey: v\n", "Key", "v"},
      {"\n\n\r\nKey: v", "Key", "v"},
      {"Key: v\nno colon at the end", "Key", "v"},
      {"Empty:\r\n", "Empty", ""},
      {":\n", "", ""},
      {"\r", "Key", "(null)"},
  };
  for (const Case& c : cases) {
    // A new MIDlet per case has its own table, so "Key" from an earlier case cannot satisfy a
    // later one.
    auto* m = start(c.descriptor);
    EXPECT_EQ(property(m, c.key), c.value) << c.descriptor;
  }
}

// Checks that init still makes the table, so lookups have something to search.
TEST_F(MIDletTest, AMissingDescriptorLeavesNoProperties) {
  auto* m = start("", false);
  ASSERT_NE(m->m_appProperties, nullptr);
  EXPECT_EQ(m->m_appProperties->size(), 0);
  EXPECT_EQ(property(m, "MIDlet-Name"), "(null)");
}

}  // namespace

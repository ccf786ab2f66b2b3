// Tests of the resource archive: lookups, the ".bar" rule, damaged archives, and reading an entry
// through its stream.
#include "platform/resource_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/os_services.h"
#include "platform/file.h"
#include "runtime/array.h"
#include "runtime/data_stream.h"
#include "runtime/exception.h"
#include "runtime/resource_input_stream.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "platform/testing/program_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Entry {
  std::string name;
  Bytes data;
};

// High byte first, so 3 becomes 00 03. Bits above the lower sixteen are dropped.
void putU16(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)(v >> 8));
  b.push_back((uint8_t)v);
}
// Shifting the unsigned value gives the two's complement bytes of a negative number too: -1
// becomes four bytes FF.
void putI32(Bytes& b, int32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8_t)((uint32_t)v >> shift));
}

// An archive as the content tool writes it: the index, then the entries' bytes in index order.
Bytes buildArchive(const std::vector<Entry>& entries) {
  // First the size of the whole index is summed up, as this is where the first entry's bytes
  // begin. One entry "a.bin" gives 2 + (2 + 5 + 8) = 17.
  size_t offset = 2;
  for (const Entry& e : entries) offset += 2 + e.name.size() + 8;
  Bytes out;
  putU16(out, (uint32_t)entries.size());
  for (const Entry& e : entries) {
    putU16(out, (uint32_t)e.name.size());
    out.insert(out.end(), e.name.begin(), e.name.end());
    putI32(out, (int32_t)offset);
    putI32(out, (int32_t)e.data.size());
    // Each record holds the running offset, which then moves on by that entry's size. This fits
    // only because the last loop appends the data in the same order.
    offset += e.data.size();
  }
  for (const Entry& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

// The closing zero byte is not included.
Bytes text(const char* s) { return Bytes(s, s + strlen(s)); }

class PlatformArchiveTest : public ProgramFolderFixture {
 protected:

  // Opening the stream empties an existing file, so a second call replaces the content. The
  // temporary stream is closed at the end of the statement, and the bytes are in the file before
  // the next lookup.
  void writeFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream(m_dir + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  }
  // Each test runs on a fresh runtime, so its first lookup reads the archive written here.
  void writeArchive(const Bytes& bytes) const { writeFile("data.bar", bytes); }

  // The whole resource, or false when it is missing.
  static bool lookUp(const char* name, Bytes* content) {
    java_io_InputStream* in = getResourceAsStream(newStringFromCString(name));
    ByteArray* all = readAllBytes(in);
    if (in) in->close();
    // A missing resource is told apart from an empty one: an array of length 0 still counts as
    // found.
    if (!all) return false;
    content->assign((const uint8_t*)all->data(), (const uint8_t*)all->data() + all->m_length);
    return true;
  }

};

TEST_F(PlatformArchiveTest, LookupIgnoresCaseAndOneLeadingSlash) {
  // a.png at offset 100 (5 bytes) and Font.bin at offset 105 (7 bytes), as an index may place them.
  Bytes archive;
  // The three records take 15, 18 and 19 bytes, so with the count the index ends at byte 54, well
  // before the first entry at 100.
  putU16(archive, 3);
  putU16(archive, 5);
  for (char c : std::string("a.png")) archive.push_back((uint8_t)c);
  putI32(archive, 100);
  putI32(archive, 5);
  putU16(archive, 8);
  for (char c : std::string("Font.bin")) archive.push_back((uint8_t)c);
  putI32(archive, 105);
  putI32(archive, 7);
  putU16(archive, 9);
  for (char c : std::string("dir/x.txt")) archive.push_back((uint8_t)c);
  // An empty entry right at the end of the file: 112 + 0 is not greater than 112, so the index
  // keeps it.
  putI32(archive, 112);
  putI32(archive, 0);
  archive.resize(112);
  // Each data byte equals its own position, so a read from a wrong offset shows up in the content.
  for (size_t i = 100; i < 112; ++i) archive[i] = (uint8_t)i;
  writeArchive(archive);

  Bytes font = {105, 106, 107, 108, 109, 110, 111};
  Bytes png = {100, 101, 102, 103, 104};
  // "font.bi" and "font.bin2" need the length comparison, "//font.bin" keeps one slash after the
  // first is skipped, and both "" and "/" leave a length of 0, which no stored name has.
  struct Case {
    const char* name;
    bool found;
    Bytes content;
  } cases[] = {
      {"/FONT.BIN", true, font}, {"font.bin", true, font},  {"Font.bin", true, font},
      {"font.bi", false, {}},    {"font.bin2", false, {}},  {"//font.bin", false, {}},
      {"/a.png", true, png},     {"A.PNG", true, png},      {"dir/X.TXT", true, {}},
      {"x.txt", false, {}},      {"", false, {}},           {"/", false, {}},
  };
  for (const Case& c : cases) {
    Bytes got;
    EXPECT_EQ(lookUp(c.name, &got), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(got, c.content) << c.name;
    }
  }
  EXPECT_EQ(getResourceAsStream(nullptr), nullptr);
  // The count of 3 is below the room for 11 records, so the arrays get exactly the claimed length.
  EXPECT_EQ(getStatics()->s_resourceNames->m_length, 3);
}

TEST_F(PlatformArchiveTest, BarNamesReadTheFileOfThatNameFirst) {
  writeArchive(buildArchive({{"x.bar", text("from archive x")},
                             {"y.bar", text("from archive y")},
                             {"plain.bin", text("archive plain")}}));
  // The ".bar" rule reads the name itself, which is relative to the working folder.
  std::string cwd = fs::current_path().string();
  // The working folder belongs to the whole process, so it is put back at the end of the test.
  ASSERT_EQ(chdir(m_dir.c_str()), 0);
  writeFile("x.bar", text("from file x"));
  // This file must be ignored: a name without the ".bar" ending is looked up in the archive alone.
  writeFile("plain.bin", text("file plain"));
  struct Case {
    const char* name;
    bool found;
    const char* content;
  } cases[] = {
      {"x.bar", true, "from file x"},
      {"X.BAR", true, "from archive x"},  // the suffix test keeps case; the lookup does not
      {"y.bar", true, "from archive y"},   {"plain.bin", true, "archive plain"},
      {"z.bar", false, ""},
  };
  for (const Case& c : cases) {
    Bytes got;
    EXPECT_EQ(lookUp(c.name, &got), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(got, text(c.content)) << c.name;
    }
  }
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(PlatformArchiveTest, MissingArchiveGivesNoResourcesAndIsNotReadAgain) {
  Bytes got;
  testing::internal::CaptureStdout();
  // This failed lookup already sets the archive's file object, which is why the archive written
  // below goes unnoticed.
  EXPECT_EQ(openEntry(newStringFromCString("a.bin")), nullptr);  // no data.bar yet
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("data.bar"), std::string::npos) << log;
  writeArchive(buildArchive({{"a.bin", text("a")}}));
  EXPECT_FALSE(lookUp("a.bin", &got));
}

TEST_F(PlatformArchiveTest, AnArchiveThatIsAPipeIsRefusedWithoutWaiting) {
  makePipe("data.bar");
  // The watch starts before the lookup, as it has to cover the moment when the archive is opened.
  PipeWatch watch(m_dir + "data.bar");
  testing::internal::CaptureStdout();
  Bytes got;
  EXPECT_FALSE(lookUp("a.bin", &got));
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(watch.stop()) << "the archive's open waited for a writer";
  // A general failure to open is logged as "data.bar: ...", so this text proves that the pipe
  // itself was recognised.
  EXPECT_NE(log.find("data.bar is a pipe"), std::string::npos) << log;
}

// A three-entry archive, damaged in one way per case.
TEST_F(PlatformArchiveTest, DamagedArchivesGiveMissingResources) {
  const std::vector<Entry> entries = {
      {"one.bin", text("first entry")}, {"two.bin", text("second")}, {"three.bin", text("third!")}};
  const Bytes good = buildArchive(entries);
  // Where things are in the good archive.
  const size_t record1 = 2, record2 = record1 + 2 + 7 + 8, record3 = record2 + 2 + 7 + 8;
  const size_t dataStart = record3 + 2 + 9 + 8;
  const size_t lastData = dataStart + 11 + 6;
  auto setI32 = [](Bytes& b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + (size_t)k] = (uint8_t)((uint32_t)v >> (24 - 8 * k));
  };
  // The size is captured by value, because the returned function runs long after this call has
  // ended.
  auto cut = [](size_t n) { return [n](Bytes& b) { b.resize(n); }; };
  // logged: the damage is reported (a shorter count is not damage one can see).
  struct Case {
    // Damage to one record's numbers loses that entry alone, while a failing read loses all
    // records from there on. With count 32767 the room is (78 - 2) / 10 = 7 records; the fourth
    // read takes "fi" of "first entry" as a name length of 26217, runs out of file and ends the
    // index with three good records. A size of 7 for the last entry gives 72 + 7 = 79, one more
    // than the file holds.
    const char* what;
    std::function<void(Bytes&)> damage;
    bool one, two, three, logged;
  } cases[] = {
      {"intact", [](Bytes&) {}, true, true, true, false},
      {"empty file", cut(0), false, false, false, true},
      {"one byte", cut(1), false, false, false, true},
      {"count only", cut(2), false, false, false, true},
      {"cut inside the first name", cut(record1 + 5), false, false, false, true},
      {"cut inside the index", cut(record2 + 4), false, false, false, true},
      {"cut before the data", cut(dataStart), false, false, false, true},
      {"cut inside the last entry", cut(lastData + 3), true, true, false, true},
      {"last entry one byte short", cut(good.size() - 1), true, true, false, true},
      {"negative count", [](Bytes& b) { b[0] = 0x80; }, false, false, false, true},
      {"count -1", [](Bytes& b) { b[0] = b[1] = 0xFF; }, false, false, false, true},
      {"count beyond the records", [](Bytes& b) { b[1] = 0x7F; }, true, true, true, true},
      {"count 32767", [](Bytes& b) { b[0] = 0x7F, b[1] = 0xFF; }, true, true, true, true},
      {"fewer records counted", [](Bytes& b) { b[1] = 2; }, true, true, false, false},
      {"negative offset", [=](Bytes& b) { setI32(b, record2 + 9, -1); }, true, false, true, true},
      {"negative size", [=](Bytes& b) { setI32(b, record2 + 13, -6); }, true, false, true, true},
      {"offset past the end",
       [=](Bytes& b) { setI32(b, record1 + 9, (int32_t)good.size()); }, false, true, true, true},
      {"size past the end", [=](Bytes& b) { setI32(b, record3 + 15, 7); }, true, true, false,
       true},
      {"offset and size overflow",
       [=](Bytes& b) {
         // Both numbers are positive, so only the sum can reveal the damage, and it has to be
         // formed without overflow.
         setI32(b, record1 + 9, INT_MAX - 2);
         setI32(b, record1 + 13, INT_MAX - 2);
       },
       false, true, true, true},
      {"huge name length", [=](Bytes& b) { b[record2] = 0xFF; }, true, false, false, true},
      {"bad name text", [=](Bytes& b) { b[record1 + 2] = 0xFF; }, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damage is done to a copy, so that the cases do not add up.
    Bytes archive = good;
    c.damage(archive);
    writeArchive(archive);
    // A fresh index for each case.
    getStatics()->s_resourceArchiveFile = nullptr;
    const bool expected[] = {c.one, c.two, c.three};
    bool found[3];
    Bytes got[3];
    // The index is loaded by the first of the three lookups, so the capture has to start before
    // the loop.
    testing::internal::CaptureStdout();
    for (size_t i = 0; i < entries.size(); ++i) found[i] = lookUp(entries[i].name.c_str(), &got[i]);
    std::string log = testing::internal::GetCapturedStdout();
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(found[i], expected[i]) << entries[i].name;
      if (found[i]) {
        EXPECT_EQ(got[i], entries[i].data) << entries[i].name;
      }
    }
    // The colon belongs to the search: the messages of loadArchiveIndex start with the archive's
    // name and a colon.
    EXPECT_EQ(log.find("data.bar:") != std::string::npos, c.logged) << log;
    // Exceptions raised by reads inside the index must be used up there and not reach the caller
    // of a lookup.
    EXPECT_EQ(getPendingException(), nullptr);
  }
}

TEST_F(PlatformArchiveTest, EntryStreamReadsOnlyItsEntry) {
  writeArchive(buildArchive({{"abc.bin", text("0123456789")}, {"next.bin", text("NEXT")}}));
  javax_microedition_io_ResourceInputStream* in = openEntry(newStringFromCString("/abc.bin"));
  javax_microedition_io_ResourceInputStream* other = openEntry(newStringFromCString("NEXT.BIN"));
  ASSERT_NE(in, nullptr);
  ASSERT_NE(other, nullptr);
  // The count goes from 10 to 9 after read, to 7 after skip(2) and to 4 after the three bytes
  // "345"; skip(100) then takes just those 4.
  EXPECT_EQ(in->available(), 10);
  EXPECT_EQ(in->read(), '0');
  EXPECT_EQ(other->read(), 'N');  // each entry reads through its own handle
  EXPECT_EQ(in->skip(2), 2);
  // The data stream reads through in itself, so both move the same position.
  java_io_DataInputStream* data = newDataInputStream(in);
  ByteArray* b = newByteArray(8);
  data->readFully(b, 0, 3);
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(Bytes((uint8_t*)b->data(), (uint8_t*)b->data() + 3), text("345"));
  EXPECT_EQ(in->available(), 4);
  EXPECT_EQ(in->skip(100), 4);  // cut to the entry
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);  // not the next entry's bytes
  // Asking for one byte at the end of the entry must raise an exception, even though the file goes
  // on with "NEXT".
  data->readFully(b, 0, 1);
  ASSERT_NE(getPendingException(), nullptr);
  EXPECT_EQ(getPendingException()->m_classId, kClass_java_io_EOFException);
  // Cleared so that the reads after it do not start with an exception pending.
  clearPendingException();
  // The second stream continues at its own second byte, whatever was done to the first.
  EXPECT_EQ(other->read(), 'E');
  in->close();
  other->close();
}

TEST_F(PlatformArchiveTest, ArchiveShrunkAfterLoadingEndsTheReadEarly) {
  // Larger than any stdio buffer, so that the reads reach the shrunk file.
  Bytes archive = buildArchive({{"a.bin", Bytes(200000, 7)}});
  writeArchive(archive);
  javax_microedition_io_ResourceInputStream* in = openEntry(newStringFromCString("a.bin"));
  ASSERT_NE(in, nullptr);
  // The archive has 2 + 15 + 200000 = 200017 bytes and keeps 50017, so 50000 bytes of the entry
  // are left behind offset 17. The open stream still has the size of 200000 from the index.
  archive.resize(archive.size() - 150000);
  writeArchive(archive);
  ByteArray* all = readAllBytes(in);  // must end although the entry claims more bytes
  ASSERT_NE(all, nullptr);
  // Only an upper bound is tested, since the exact length could depend on what was buffered before
  // the file shrank.
  EXPECT_LT(all->m_length, 200000);
  in->close();
}

TEST_F(PlatformArchiveTest, BundledArchiveHoldsTheConstantsAndTheDescriptor) {
  std::string folder = executableFolder();
  // The test needs the real archive and is skipped, not failed, where there is none.
  if (!fs::exists(folder + "data.bar")) GTEST_SKIP() << "no data.bar beside the test program";
  // This has to come before the first lookup, which fixes the archive's file for all later ones.
  setProgramFolder(folder);
  // One name has a leading slash and one has none, so both forms of request are tried on the real
  // archive.
  for (const char* name : {"/constants.bin", "app.jad"}) {
    Bytes got;
    EXPECT_TRUE(lookUp(name, &got)) << name;
    EXPECT_FALSE(got.empty()) << name;
  }
  Bytes missing;
  // A name that is absent must still be reported as missing, or the successes above would prove
  // little.
  EXPECT_FALSE(lookUp("no-such-entry.bin", &missing));
}

}  // namespace

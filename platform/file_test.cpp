// Tests of files: path lowering, the stdio input and output streams, their checks, readAllBytes
// and the closing of a collected stream.
#include "platform/file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/object_manager.h"
#include "runtime/string.h"
#include "platform/testing/program_folder_fixture.h"

namespace {

namespace fs = std::filesystem;

class PlatformFileTest : public ProgramFolderFixture {
 protected:

  // The name is joined on with no separator, so m_dir has to end with one.
  std::string path(const std::string& name) const { return m_dir + name; }
  void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller goes on to open it.
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  }
  std::vector<uint8_t> readBytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    // A file that cannot be opened gives an empty vector as well, so an empty result alone does
    // not show that the file exists.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // A file of n bytes valued 0, 1, 2, ... (mod 256).
  void writeCounting(const std::string& name, int n) const {
    std::vector<uint8_t> bytes((size_t)n);
    for (int i = 0; i < n; ++i) bytes[(size_t)i] = (uint8_t)i;
    writeBytes(name, bytes);
  }
  FileInputStream* openIn(const std::string& name) {
    // The path goes through a File and is lowered, while writeBytes uses its name as given. Files
    // made for this call therefore need lower-case names.
    return openFileInput(newStringFromCString(path(name).c_str()));
  }
  FileOutputStream* openOut(const std::string& name) {
    return newFile(newStringFromCString(path(name).c_str()))->openOutputStream();
  }

};

TEST_F(PlatformFileTest, PathIsLoweredAfterTheProgramFolder) {
  // Only strings are compared here, so this folder need not exist on the disk.
  setProgramFolder("/Games/Zt/");
  // The folder has 10 units, so in the second case lowering starts at unit 10 and keeps
  // "/Games/Zt/". The fourth name has 9 units, too few to match, and is lowered from unit 0.
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"Save\\Data", "save\\data"},
      {"/Games/Zt/Rms_Progress.RMS", "/Games/Zt/rms_progress.rms"},
      {"/games/zt/Data.BAR", "/games/zt/data.bar"},  // not the folder (case differs): all lowered
      {"/Games/Zt", "/games/zt"},                     // shorter than the folder
      {"\xC9T\xC9.TXT", "\xC9t\xC9.txt"},             // only A..Z change
      {"", ""},
  };
  for (const Case& c : cases) {
    javax_microedition_io_File* f = newFile(newStringFromCString(c.name));
    EXPECT_EQ(nativeText(f->m_path), c.path) << c.name;
  }
  EXPECT_EQ(nativeText(newFile(nullptr)->m_path), "");
}

TEST_F(PlatformFileTest, ExistsSizeAndMissingFiles) {
  writeCounting("seven.bin", 7);
  fs::create_directory(path("folder.bin"));
  // "SEVEN.BIN" reaches seven.bin through the lowered path. The folder must give the same answers
  // as the missing file, although Linux would let it be opened for reading.
  struct Case {
    const char* name;
    jboolean exists;
    jint size;
  } cases[] = {{"seven.bin", 1, 7}, {"SEVEN.BIN", 1, 7}, {"none.bin", 0, 0}, {"folder.bin", 0, 0}};
  for (const Case& c : cases) {
    String* name = newStringFromCString(path(c.name).c_str());
    javax_microedition_io_File* f = newFile(name);
    EXPECT_EQ(f->exists(), c.exists) << c.name;
    EXPECT_EQ(fileExists(name), c.exists) << c.name;
    // The capture spans both fileSize and openInputStream, since each of them logs a missing file.
    testing::internal::CaptureStdout();
    EXPECT_EQ(f->fileSize(), c.size) << c.name;
    FileInputStream* in = f->openInputStream();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(in != nullptr, c.exists != 0) << c.name;
    // Checked both ways: the message has to appear for a missing file and stay away for one that
    // exists.
    EXPECT_EQ(log.find("file does not exists") != std::string::npos, c.exists == 0) << c.name;
    if (in) in->close();
  }
}

// Nothing but a regular file is opened: a pipe (whose open would wait for a writer) and a
// folder are refused at once, for reading and for writing, with a log line naming what they are.
TEST_F(PlatformFileTest, PipesAndFoldersAreRefusedAtOnce) {
  makePipe("pipe.bin");
  fs::create_directory(path("folder.bin"));
  struct Case {
    const char* name;
    const char* what;
  } cases[] = {{"pipe.bin", "is a pipe"}, {"folder.bin", "is a folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    javax_microedition_io_File* f = newFile(newStringFromCString(path(c.name).c_str()));
    // Started before the first call and stopped after the last, so a wait in any of the opens
    // between them is noticed.
    PipeWatch watch(path(c.name));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(f->exists());
    EXPECT_EQ(f->openInputStream(), nullptr);
    EXPECT_EQ(f->fileSize(), 0);
    // The kind is checked before the open, so O_CREAT and O_TRUNC never get to act on the pipe or
    // folder.
    EXPECT_EQ(f->openOutputStream(), nullptr);
    // unlink alone would remove a pipe; the check in front of it is what makes this false.
    EXPECT_FALSE(f->deleteFile());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(watch.stop()) << "an open waited on the " << c.name;
    EXPECT_NE(log.find(c.what), std::string::npos) << log;
    // Asked after deleteFile, so it also shows that the refused entry is still there.
    EXPECT_TRUE(f->isOtherThanFile());
  }
  // A path with nothing at it is not "other than a file": stat fails and the answer is 0.
  EXPECT_FALSE(newFile(newStringFromCString(path("none.bin").c_str()))->isOtherThanFile());
}

TEST_F(PlatformFileTest, InputStreamReadsSkipsAndMarks) {
  writeCounting("ten.bin", 10);
  FileInputStream* in = openIn("ten.bin");
  ASSERT_NE(in, nullptr);
  // init seeks to the end to measure and then back to the start; without the second seek the first
  // read below would give -1.
  EXPECT_EQ(in->m_size, 10);
  EXPECT_EQ(in->available(), 10);
  EXPECT_EQ(in->read(), 0);
  EXPECT_EQ(in->read(), 1);
  // Two bytes have been read, so the mark is position 2.
  in->mark(0);
  ByteArray* b = newByteArray(10);
  // The offset moves the place in the array, not in the file: file bytes 2, 3 and 4 land in
  // elements 2 to 4.
  EXPECT_EQ(in->read(b, 2, 3), 3);
  EXPECT_EQ((*b)[2], 2);
  EXPECT_EQ((*b)[4], 4);
  in->reset();
  EXPECT_EQ(in->read(), 2);
  EXPECT_TRUE(in->markSupported());

  testing::internal::CaptureStdout();
  EXPECT_EQ(in->skip(-5), -5);  // logged, nothing moved
  EXPECT_NE(testing::internal::GetCapturedStdout().find("bytes >= 0"), std::string::npos);
  EXPECT_EQ(in->read(), 3);
  // The position is 4 after the byte valued 3 was read; skipping 2 makes it 6, which leaves 10 - 6
  // = 4 available.
  EXPECT_EQ(in->skip(2), 2);
  EXPECT_EQ(in->available(), 4);
  EXPECT_EQ(in->read(b, 0, 10), 4);  // 4 left
  EXPECT_EQ((*b)[0], 6);
  EXPECT_EQ((*b)[3], 9);
  // fread gives 0 bytes at the end, which the stream turns into -1; a short read such as the 4
  // above is still a count.
  EXPECT_EQ(in->read(b, 0, 10), -1);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->available(), 0);
  // stdio allows a position beyond the end. Here it becomes 15, and 10 - 15 = -5 is raised to 0 by
  // available.
  EXPECT_EQ(in->skip(5), 5);  // a seek past the end: nothing more to read, nothing available
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
  in->close();
  // The first close sets m_file to null, and the second returns on that; calling fclose twice on
  // one FILE is undefined.
  in->close();
  // The stream reports a bad argument through the log and its return value, not by raising an
  // exception.
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_F(PlatformFileTest, StreamChecksEndTheCallUntouched) {
  writeCounting("ten.bin", 10);
  FileInputStream* in = openIn("ten.bin");
  FileOutputStream* out = openOut("out.bin");
  ByteArray* b = newByteArray(4);
  for (jint i = 0; i < 4; ++i) (*b)[i] = 'a';
  // The array has 4 elements. The first case fails on its offset although -1 + 2 would fit; the
  // others fail on the sum, as 2 + 3 = 5 and 4 + 1 = 5 do.
  struct Case {
    jint off, len;
    const char* message;
  } cases[] = {{-1, 2, "off >= 0"},
               {2, 3, "off + len <= buf->length"},
               {0, 0x7FFFFFFF, "off + len <= buf->length"},
               {4, 1, "off + len <= buf->length"}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    // A bad range answers 0, which keeps it apart from the -1 of a closed stream or the end of the
    // file.
    EXPECT_EQ(in->read(b, c.off, c.len), 0) << c.off << "," << c.len;
    out->write(b, c.off, c.len);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(in->read(nullptr, 0, 1), 0);
  testing::internal::GetCapturedStdout();
  for (jint i = 0; i < 4; ++i) EXPECT_EQ((*b)[i], 'a');
  EXPECT_EQ(in->available(), 10);  // nothing was read
  // Closing flushes the stdio buffer, so bytes wrongly accepted above would now be in the file and
  // the next check would see them.
  out->close();
  EXPECT_TRUE(readBytes("out.bin").empty());
  // A refused range does not count as a failure: m_failed is set when a stdio or sync call fails,
  // not by the argument checks.
  EXPECT_FALSE(out->failed());

  // Both streams are closed from here on, and each call tests m_file before it looks at its
  // arguments.
  in->close();
  testing::internal::CaptureStdout();
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->read(b, 0, 1), -1);
  EXPECT_EQ(in->read(b), -1);
  out->write(1);
  out->write(b, 0, 1);
  out->flush();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("FileInputStream::ensureOpen"), std::string::npos);
  EXPECT_NE(log.find("failed"), std::string::npos);
  EXPECT_TRUE(readBytes("out.bin").empty());
}

TEST_F(PlatformFileTest, OutputStreamWritesAndEmptiesOnOpen) {
  writeCounting("out.bin", 50);
  FileOutputStream* out = openOut("OUT.BIN");  // lowered: the same file, emptied
  ASSERT_NE(out, nullptr);
  ByteArray* b = newByteArray(5);
  for (jint i = 0; i < 5; ++i) (*b)[i] = (jbyte)(10 + i);
  out->write(0x1FF);  // the low 8 bits
  // The array holds 10 to 14. This writes 11, 12, 13 and the next call all five, so with the
  // single 0xFF the file has 1 + 3 + 5 = 9 bytes.
  out->write(b, 1, 3);
  out->write(b);
  // Must come before close, because a closed stream answers false here.
  EXPECT_TRUE(out->syncToDisk());
  out->close();
  EXPECT_FALSE(out->failed());
  EXPECT_EQ(readBytes("out.bin"), (std::vector<uint8_t>{0xFF, 11, 12, 13, 10, 11, 12, 13, 14}));

  javax_microedition_io_File* from = newFile(newStringFromCString(path("out.bin").c_str()));
  javax_microedition_io_File* to = newFile(newStringFromCString(path("moved.bin").c_str()));
  EXPECT_TRUE(from->renameTo(to));
  // renameTo moves the file but leaves both File objects' paths alone, so from still names the old
  // place, now empty.
  EXPECT_FALSE(from->exists());
  EXPECT_EQ(to->fileSize(), 9);
  EXPECT_TRUE(to->deleteFile());
  EXPECT_FALSE(to->exists());
  EXPECT_FALSE(to->deleteFile());

  testing::internal::CaptureStdout();
  // Opening for output creates the file but not the folders leading to it.
  EXPECT_EQ(newFile(newStringFromCString(path("no/such/dir.bin").c_str()))->openOutputStream(),
            nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("failed"), std::string::npos);
}

// A stream that claims bytes are available but never gives one.
class LyingStream : public java_io_InputStream {
 public:
  jint read() override { return -1; }
  // Constant, so the loop in readAllBytes cannot end through its own condition and has to stop on
  // the read's answer.
  jint available() override { return 100; }
};

TEST_F(PlatformFileTest, ReadAllBytes) {
  // More than two blocks: 512 + 512 + 276 = 1300, so the contents are checked across two block
  // borders and in a partly filled last block.
  writeCounting("big.bin", 1300);
  ByteArray* all = readAllBytes(openIn("big.bin"));
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->m_length, 1300);
  for (jint i = 0; i < 1300; ++i) ASSERT_EQ((uint8_t)(*all)[i], (uint8_t)i) << i;

  // Nothing is available, so the loop is never entered. The result is an array of length 0, while
  // null is kept for a null stream.
  writeBytes("empty.bin", {});
  ByteArray* none = readAllBytes(openIn("empty.bin"));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->m_length, 0);
  EXPECT_EQ(readAllBytes(nullptr), nullptr);

  // Ends although available never drops.
  auto* lying = newObject<LyingStream>();
  ByteArray* nothing = readAllBytes(lying);
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->m_length, 0);
}

TEST_F(PlatformFileTest, ProgramFolderStrings) {
  // The byte 0xE9 must become one unit and come back as the same byte; text decoding on the way
  // would change it. The trailing '/' matters because "data.bar" is appended directly.
  setProgramFolder("/Opt/Game \xE9/");
  EXPECT_EQ(nativeText(getProgramFolderString()), "/Opt/Game \xE9/");
  EXPECT_EQ(nativeText(getResourceArchivePath()), "/Opt/Game \xE9/data.bar");
}

// Leaves an open, unflushed output stream behind with only its address.
__attribute__((noinline)) void writeWithoutClosing(FileOutputStream* out) {
  ByteArray* b = newByteArray(3);
  for (jint i = 0; i < 3; ++i) (*b)[i] = (jbyte)(i + 1);
  // Three bytes stay in the stdio buffer, and write does not flush.
  out->write(b);
}

TEST_F(PlatformFileTest, CollectingAnOpenStreamClosesItsFile) {
  writeWithoutClosing(openOut("left.bin"));
  // This reads through a separate open of the file, so it sees only what has left the stream's
  // buffer.
  EXPECT_TRUE(readBytes("left.bin").empty());  // still in the stdio buffer
  // finalize calls close, and its fclose writes the three buffered bytes. No object pointer
  // obtained earlier may be used after this.
  getObjectManager()->gc(kGcFreeAll);          // finalizes every object
  EXPECT_EQ(readBytes("left.bin"), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace

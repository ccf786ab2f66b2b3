// Tests of record stores: the files they write, reading back across opens, ids, deletion,
// enumeration, damaged files and interrupted saves.
#include "platform/record_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "platform/testing/program_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using RecordStore = javax_microedition_rms_RecordStore;

class PlatformRecordStoreTest : public ProgramFolderFixture {
 protected:
  // A folder with capitals and a space: it must be kept as it is.
  PlatformRecordStoreTest() : ProgramFolderFixture("Saved Games") {}
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    // The store files' constants: #49 to #53.
    ObjectArray* constants = newObjectArray(0, 54);
    (*constants)[49] = newStringFromCString("Record store full");
    (*constants)[50] = newStringFromCString("rms_");
    (*constants)[51] = newStringFromCString(".rms");
    (*constants)[52] = newStringFromCString("Record store could not be written");
    (*constants)[53] = newStringFromCString("_r");
    getStatics()->s_constants = constants;
  }
  void TearDown() override {
    getStatics()->s_constants = nullptr;
    ProgramFolderFixture::TearDown();
  }

  Bytes readFile(const std::string& name) const {
    std::ifstream in(m_dir + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void writeFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream(m_dir + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  }
  bool exists(const std::string& name) const { return fs::exists(m_dir + name); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static RecordStore* open(const char* name, bool create = true) {
    testing::internal::CaptureStdout();
    RecordStore* s = RecordStore::openRecordStore(newStringFromCString(name), create ? 1 : 0);
    m_lastLog = testing::internal::GetCapturedStdout();
    return s;
  }
  static ByteArray* array(const Bytes& bytes) {
    ByteArray* a = newByteArray((jint)bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) (*a)[(jint)i] = (jbyte)bytes[i];
    return a;
  }
  static Bytes bytesOf(ByteArray* a) {
    if (!a) return {};
    return Bytes((const uint8_t*)a->data(), (const uint8_t*)a->data() + a->m_length);
  }
  // The class id and message of the pending exception, which is cleared; -1 when none.
  static jint takePending(std::string* message = nullptr) {
    auto* e = static_cast<java_lang_Throwable*>(getPendingException());
    if (!e) return -1;
    if (message) *message = nativeText(e->m_message);
    clearPendingException();
    return e->m_classId;
  }

  static inline std::string m_lastLog;
};

TEST_F(PlatformRecordStoreTest, AddSetAndReadBackAcrossOpens) {
  RecordStore* store = open("save");
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(files().empty());  // a new store writes nothing until its first record
  EXPECT_EQ(store->addRecord(array({7, 8, 9}), 0, 3), 1);
  EXPECT_EQ(readFile("rms_save.rms"), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(readFile("rms_save.rms_r1.rms"), (Bytes{7, 8, 9}));

  RecordStore* again = open("save");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_lastRecordId, 1);
  EXPECT_EQ(again->getNumRecords(), 1);
  EXPECT_EQ(bytesOf(again->getRecord(1)), (Bytes{7, 8, 9}));
  std::string message;
  EXPECT_EQ(again->getRecord(2), nullptr);
  EXPECT_EQ(takePending(&message), kClass_javax_microedition_rms_InvalidRecordIDException);
  EXPECT_EQ(message, "2");

  again->setRecord(1, array({0, 1, 2, 3, 4, 5, 6}), 1, 5);
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(readFile("rms_save.rms_r1.rms"), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(readFile("rms_save.rms"), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(bytesOf(open("save")->getRecord(1)), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(again->getSize(), 5);

  // An empty record and a null one.
  EXPECT_EQ(again->addRecord(nullptr, 0, 0), 2);
  ByteArray* empty = again->getRecord(2);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->m_length, 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"rms_save.rms", "rms_save.rms_r1.rms",
                                               "rms_save.rms_r2.rms"}));  // no temporary left
}

TEST_F(PlatformRecordStoreTest, MissingStoreWithoutCreate) {
  EXPECT_EQ(open("nothing", false), nullptr);
  std::string message;
  EXPECT_EQ(takePending(&message), kClass_javax_microedition_rms_RecordStoreNotFoundException);
  EXPECT_EQ(message, m_dir + "rms_nothing.rms");
  EXPECT_TRUE(files().empty());
}

TEST_F(PlatformRecordStoreTest, NamesMapToFilesInTheFolderAsItIs) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"A:b", "rms_a_b.rms"},       {"a/B", "rms_a_b.rms"}, {"x*?<>|y", "rms_x_____y.rms"},
               {"Progress", "rms_progress.rms"}, {"..", "rms_...rms"}};
  for (const Case& c : cases) {
    RecordStore* s = open(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    s->saveIndex();
    EXPECT_TRUE(exists(c.file)) << c.name;
  }
  // Names differing in case or in the replaced characters share one store.
  RecordStore* first = open("Slot:1");
  first->addRecord(array({42}), 0, 1);
  EXPECT_EQ(bytesOf(open("slot/1")->getRecord(1)), (Bytes{42}));
  EXPECT_TRUE(exists("rms_slot_1.rms_r1.rms"));
}

TEST_F(PlatformRecordStoreTest, IdsDeletionAndEnumeration) {
  RecordStore* store = open("many");
  for (jint i = 1; i <= 3; ++i) {
    EXPECT_EQ(store->addRecord(array(Bytes((size_t)i, (uint8_t)i)), 0, i), i);
  }
  store->deleteRecord(2);
  EXPECT_EQ(takePending(), -1);
  EXPECT_FALSE(exists("rms_many.rms_r2.rms"));
  store->deleteRecord(2);
  EXPECT_EQ(takePending(), kClass_javax_microedition_rms_InvalidRecordIDException);
  EXPECT_EQ(store->getNumRecords(), 2);
  EXPECT_EQ(store->getNextRecordID(), 4);
  EXPECT_EQ(store->addRecord(array({4}), 0, 1), 4);  // ids are never handed out twice
  EXPECT_EQ(store->getSize(), 1 + 3 + 1);

  RecordStore* again = open("many");
  EXPECT_EQ(again->getNumRecords(), 3);
  EXPECT_EQ(again->getNextRecordID(), 5);
  javax_microedition_rms_RecordEnumerationImpl* e = again->enumerateRecords();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->numRecords(), 3);
  std::vector<jint> ids;
  while (e->hasNextElement()) ids.push_back(e->nextRecordId());
  EXPECT_EQ(ids, (std::vector<jint>{1, 3, 4}));
  testing::internal::CaptureStdout();
  EXPECT_EQ(e->nextRecordId(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(takePending(), kClass_javax_microedition_rms_InvalidRecordIDException);
  e->reset();
  EXPECT_EQ(bytesOf(e->nextRecord()), (Bytes{1}));
  EXPECT_EQ(bytesOf(e->nextRecord()), (Bytes{3, 3, 3}));
  struct Case {
    jint id;
  } unknown[] = {{0}, {2}, {5}, {-1}};
  for (const Case& c : unknown) {
    again->setRecord(c.id, array({1}), 0, 1);
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_InvalidRecordIDException) << c.id;
    EXPECT_EQ(again->getRecordSize(c.id), 0);
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_InvalidRecordIDException) << c.id;
  }
}

TEST_F(PlatformRecordStoreTest, ClosedStoreRefusesWork) {
  RecordStore* store = open("closing");
  store->closeRecordStore();
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(readFile("rms_closing.rms"), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(store->addRecord(array({1}), 0, 1), 0);
  EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreNotOpenException);
  EXPECT_EQ(store->getRecord(1), nullptr);
  EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreNotOpenException);
  EXPECT_EQ(open("closing", false)->getNumRecords(), 0);  // a new open works again
}

// Index files as damage or a crash of another program may leave them, beside whole record
// files 1 and 3. Each is rebuilt from the record files: both are listed and read, the next id is
// past the larger of the index's last id and the highest record, no byte of a record changes,
// and the next start reads them all.
TEST_F(PlatformRecordStoreTest, DamagedIndexIsRebuiltFromTheRecordFiles) {
  const Bytes good = {0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3};
  struct Case {
    const char* what;
    Bytes index;
    jint nextId;
  } cases[] = {
      {"empty", {}, 4},
      {"last id cut", {0, 0, 9}, 4},
      {"4 bytes: last id 9 only", {0, 0, 0, 9}, 10},
      {"header only, ids lost", Bytes(good.begin(), good.begin() + 8), 4},
      {"last id cut off the end", Bytes(good.begin(), good.end() - 1), 4},
      {"one byte too many", [&] { Bytes b = good; b.push_back(0); return b; }(), 4},
      {"count above the ids", {0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 3}, 4},
      {"count below the ids", {0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3}, 4},
      {"negative count, last id 12", {0, 0, 0, 12, 0xFF, 0xFF, 0xFF, 0xFF}, 13},
      {"negative last id", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 4},
      {"count above last id", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1}, 4},
      {"id 0", {0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3}, 4},
      {"id above last id", {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3}, 4},
      {"id twice", {0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 3}, 4},
      {"huge count", {0, 0, 0, 3, 0x7F, 0xFF, 0xFF, 0xFF}, 4},
  };
  // Names that are not record files of the store, and a folder with a record's name.
  writeFile("rms_hurt.rms_r01.rms", {1});
  writeFile("rms_hurt.rms_rx.rms", {1});
  writeFile("rms_hurt.rms_r99999999999.rms", {1});
  writeFile("rms_hurt.rms_r1.rms.tmp", {1});
  writeFile("rms_other.rms_r7.rms", {1});
  fs::create_directory(m_dir + "rms_hurt.rms_r5.rms");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"rms_hurt.rms_r4.rms", "rms_hurt.rms_r10.rms", "rms_hurt.rms_r13.rms"})
      fs::remove(m_dir + name);
    writeFile("rms_hurt.rms", c.index);
    writeFile("rms_hurt.rms_r1.rms", {9, 9, 9});
    writeFile("rms_hurt.rms_r3.rms", {3});
    RecordStore* store = open("hurt", false);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(m_lastLog.find("damaged"), std::string::npos) << m_lastLog;
    EXPECT_EQ(store->getNumRecords(), 2);
    EXPECT_EQ(store->getNextRecordID(), c.nextId);
    EXPECT_EQ(bytesOf(store->getRecord(1)), (Bytes{9, 9, 9}));
    EXPECT_EQ(bytesOf(store->getRecord(3)), (Bytes{3}));
    EXPECT_EQ(open("hurt", false)->getNumRecords(), 2);  // a start that saves nothing reads them too
    store->setRecord(1, array({9, 9, 9}), 0, 3);         // as the game saves its one record
    EXPECT_EQ(takePending(), -1);
    EXPECT_EQ(store->addRecord(array({5, 6}), 0, 2), c.nextId);
    EXPECT_EQ(readFile("rms_hurt.rms_r1.rms"), (Bytes{9, 9, 9}));
    EXPECT_EQ(readFile("rms_hurt.rms_r3.rms"), (Bytes{3}));

    RecordStore* again = open("hurt", false);
    EXPECT_EQ(m_lastLog.find("damaged"), std::string::npos) << m_lastLog;  // mended by the save
    EXPECT_EQ(again->getNumRecords(), 3);
    EXPECT_EQ(bytesOf(again->getRecord(1)), (Bytes{9, 9, 9}));
    EXPECT_EQ(bytesOf(again->getRecord(3)), (Bytes{3}));
    EXPECT_EQ(bytesOf(again->getRecord(c.nextId)), (Bytes{5, 6}));
  }
  // Record files without an index (a first save cut short before its index): a store created
  // there lists them and adds after them.
  for (const char* name : {"rms_hurt.rms", "rms_hurt.rms_r4.rms", "rms_hurt.rms_r10.rms",
                           "rms_hurt.rms_r13.rms"})
    fs::remove(m_dir + name);
  RecordStore* created = open("hurt");
  EXPECT_NE(m_lastLog.find("no index"), std::string::npos) << m_lastLog;
  EXPECT_EQ(created->getNumRecords(), 2);
  EXPECT_EQ(created->addRecord(array({4}), 0, 1), 4);
  EXPECT_EQ(readFile("rms_hurt.rms_r1.rms"), (Bytes{9, 9, 9}));

  // A good index is read as it stands, but a record file it does not list is not hidden behind
  // it: the record is listed again (and the last id raised to it), with a log line.
  fs::remove(m_dir + "rms_hurt.rms_r4.rms");
  writeFile("rms_hurt.rms", good);
  writeFile("rms_hurt.rms_r2.rms", {2});
  RecordStore* store = open("hurt", false);
  EXPECT_EQ(m_lastLog.find("damaged"), std::string::npos) << m_lastLog;
  EXPECT_NE(m_lastLog.find("did not list 1 of its record files"), std::string::npos) << m_lastLog;
  EXPECT_EQ(store->getNumRecords(), 3);
  EXPECT_EQ(bytesOf(store->getRecord(2)), (Bytes{2}));
  EXPECT_EQ(store->getNextRecordID(), 4);
  writeFile("rms_hurt.rms_r7.rms", {7});
  RecordStore* raised = open("hurt", false);
  EXPECT_EQ(bytesOf(raised->getRecord(7)), (Bytes{7}));
  EXPECT_EQ(raised->getNextRecordID(), 8);
}

TEST_F(PlatformRecordStoreTest, UnreadableRecordReadsAsMissing) {
  RecordStore* store = open("gone");
  store->addRecord(array({1, 2}), 0, 2);
  store->addRecord(array({3}), 0, 1);
  fs::remove(m_dir + "rms_gone.rms_r1.rms");
  fs::create_directory(m_dir + "rms_gone.rms_r1.rms");  // not a file that can be read
  fs::remove(m_dir + "rms_gone.rms_r2.rms");
  testing::internal::CaptureStdout();
  EXPECT_EQ(store->getRecord(1), nullptr);
  EXPECT_EQ(store->getRecord(2), nullptr);
  EXPECT_EQ(store->getSize(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(takePending(), -1);
  ByteArray* small = newByteArray(1);
  writeFile("rms_gone.rms_r2.rms", {1, 2, 3});
  testing::internal::CaptureStdout();
  EXPECT_EQ(store->getRecordInto(2, small, 0), 0);  // does not fit: nothing read
  EXPECT_NE(testing::internal::GetCapturedStdout().find("does not fit"), std::string::npos);
  EXPECT_EQ((*small)[0], 0);
}

// A save interrupted after its temporary file was written, but before the rename, leaves that
// file beside the old one; a save that cannot write its temporary file fails as a whole.
TEST_F(PlatformRecordStoreTest, InterruptedAndFailedSavesKeepTheOldRecord) {
  RecordStore* store = open("safe");
  store->addRecord(array({1, 1, 1, 1}), 0, 4);
  writeFile("rms_safe.rms_r1.rms.tmp", {6, 6});
  writeFile("rms_safe.rms.tmp", {0, 0});
  RecordStore* again = open("safe", false);
  EXPECT_EQ(again->getNumRecords(), 1);
  EXPECT_EQ(bytesOf(again->getRecord(1)), (Bytes{1, 1, 1, 1}));
  again->setRecord(1, array({2, 2}), 0, 2);  // the leftovers are simply written over
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(readFile("rms_safe.rms_r1.rms"), (Bytes{2, 2}));
  EXPECT_FALSE(exists("rms_safe.rms_r1.rms.tmp"));
  EXPECT_FALSE(exists("rms_safe.rms.tmp"));

  // A folder in the way of the temporary files: the saves take the next free name.
  fs::create_directory(m_dir + "rms_safe.rms_r1.rms.tmp");
  fs::create_directory(m_dir + "rms_safe.rms_r2.rms.tmp");
  fs::create_directory(m_dir + "rms_safe.rms.tmp");
  testing::internal::CaptureStdout();
  again->setRecord(1, array({3, 3, 3}), 0, 3);
  EXPECT_EQ(takePending(), -1);
  EXPECT_EQ(again->addRecord(array({4}), 0, 1), 2);
  EXPECT_EQ(takePending(), -1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile("rms_safe.rms_r1.rms"), (Bytes{3, 3, 3}));
  EXPECT_EQ(readFile("rms_safe.rms_r2.rms"), (Bytes{4}));
  EXPECT_EQ(files(), (std::vector<std::string>{"rms_safe.rms", "rms_safe.rms.tmp",
                                               "rms_safe.rms_r1.rms", "rms_safe.rms_r1.rms.tmp",
                                               "rms_safe.rms_r2.rms", "rms_safe.rms_r2.rms.tmp"}));

  // Every temporary name is taken: nothing can be written, the store stays as it was.
  auto temporaries = [&](const std::string& name, bool block) {
    for (int n = 0; n < 16; ++n) {
      std::string folder = m_dir + name + (n == 0 ? "" : "." + std::to_string(n)) + ".tmp";
      if (block) fs::create_directory(folder);
      else fs::remove(folder);
    }
  };
  temporaries("rms_safe.rms_r1.rms", true);
  temporaries("rms_safe.rms_r3.rms", true);
  temporaries("rms_safe.rms", true);
  std::string message;
  testing::internal::CaptureStdout();
  again->setRecord(1, array({5}), 0, 1);
  EXPECT_EQ(takePending(&message), kClass_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(again->addRecord(array({4}), 0, 1), 0);
  EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
  EXPECT_EQ(message, "Record store could not be written");
  EXPECT_EQ(again->getNumRecords(), 2);
  EXPECT_EQ(again->getNextRecordID(), 3);
  EXPECT_EQ(readFile("rms_safe.rms_r1.rms"), (Bytes{3, 3, 3}));

  // The index cannot be written: the record added is not listed, here or in the next open.
  temporaries("rms_safe.rms_r3.rms", false);
  EXPECT_EQ(again->addRecord(array({4}), 0, 1), 0);
  EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
  again->deleteRecord(1);
  EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("no free temporary name"), std::string::npos) << log;
  EXPECT_EQ(again->getNumRecords(), 2);
  EXPECT_EQ(again->getNextRecordID(), 3);
  EXPECT_EQ(readFile("rms_safe.rms"), (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(bytesOf(open("safe", false)->getRecord(1)), (Bytes{3, 3, 3}));
}

TEST_F(PlatformRecordStoreTest, BadRangeWritesNothing) {
  RecordStore* store = open("range");
  store->addRecord(array({1, 2, 3}), 0, 3);
  struct Case {
    jint offset, count;
  } cases[] = {{-1, 1}, {2, 2}, {0, -1}, {4, 0}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    store->setRecord(1, array({9, 9, 9}), c.offset, c.count);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(takePending(), kClass_javax_microedition_rms_RecordStoreException)
        << c.offset << "," << c.count;
    EXPECT_EQ(readFile("rms_range.rms_r1.rms"), (Bytes{1, 2, 3}));
  }
}

}  // namespace

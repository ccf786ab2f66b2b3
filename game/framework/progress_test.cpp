// Tests of saved progress and options: the record's bytes, save and load across a restart of the
// runtime, damaged, short, out-of-range and missing records, failed and interrupted saves, the
// collectible count, the progress tables and the recording of a won level.
#include "game/framework/progress.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "platform/testing/program_folder_fixture.h"
#include "runtime/array.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr char kProgressFile[] = "rms_progress.rms_r1.rms";
constexpr char kOptionsFile[] = "rms_options.rms_r1.rms";

class ProgressTest : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    startGame();
  }
  void TearDown() override {
    getStatics()->s_constants = nullptr;
    ProgramFolderFixture::TearDown();
  }

  // What the game's start-up gives these tests: the constants of the stores, 15 collectibles,
  // the option on.
  static void startGame() {
    ObjectArray* constants = newObjectArray(0, 161);
    getStatics()->s_constants = constants;
    const std::pair<int, const char*> texts[] = {
        {49, "Record store full"}, {50, "rms_"}, {51, ".rms"},
        {52, "Record store could not be written"}, {53, "_r"},
        {156, "Progress record has a wrong length: "}, {157, "progress"}, {160, "options"}};
    for (const auto& [i, text] : texts) (*getStatics()->s_constants)[i] = newStringFromCString(text);
    getStatics()->s_collectibleCount = 15;
    getStatics()->s_optionFlag = 1;
  }

  // A new run: the runtime is taken down and started again, the tables made with their defaults.
  void restart() {
    getStatics()->s_constants = nullptr;
    RuntimeFixture::TearDown();
    RuntimeFixture::SetUp();
    startGame();
    cGame::createProgressTables();
  }

  // The log of f.
  static std::string logOf(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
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

  static IntArray* row(jint w) { return cGame::levelStatusRow(w); }
  // The record the statics make now, as bytes: a picture of every saved field.
  static Bytes picture() {
    ByteArray* a = cGame::buildProgressRecord();
    return a ? Bytes((const uint8_t*)a->data(), (const uint8_t*)a->data() + a->m_length) : Bytes{};
  }
};

void putI32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)((uint32_t)v >> (8 * i));
}

// Distinct values in every field (k varies them), and the 264 bytes the record must hold for
// them with 15 collectibles, laid out from the fixed offsets.
Bytes setSample(jint k = 0) {
  StaticClass* s = getStatics();
  Bytes b(264, 0);
  s->s_mapWorld = -1;
  b[0] = 0xFF;
  for (jint w = 0; w < 12; ++w) b[1 + w] = (uint8_t)((*s->s_worldProgress)[w] = w - 2);
  b[13] = (uint8_t)(s->s_highestWorld = 6);
  b[14] = (uint8_t)(s->s_progressReserved = -7);
  b[15] = (uint8_t)(s->s_menuHintPending = 0);
  for (jint a = 0; a < 25; ++a) b[16 + a] = (uint8_t)((*s->s_awards)[a] = (a + k) % 2);
  for (jint w = 0; w < 12; ++w) {
    for (jint j = 0; j < 14; ++j) {
      b[41 + 14 * w + j] = (uint8_t)((*cGame::levelStatusRow(w))[j] = (w + j + k) % 5 - 2);
    }
  }
  putI32(b, 209, s->s_totalScore = 0x12345678 + k);
  for (jint i = 0; i < 15; ++i) b[213 + i] = (uint8_t)((*s->s_collectibles)[i] = i % 3 == 0);
  putI32(b, 228, s->s_stat0 = 100000 + k);
  putI32(b, 232, s->s_stat4 = 3600000 + k);
  putI32(b, 236, s->s_stat1 = 4000 + k);
  putI32(b, 240, s->s_stat2 = 70 + k);
  putI32(b, 244, s->s_stat3 = 8 + k);
  putI32(b, 248, s->s_stat10 = -1);
  putI32(b, 252, s->s_stat9 = 45000 + k);
  putI32(b, 256, s->s_stat13 = 123456 + k);
  b[260] = (uint8_t)(s->s_stat14 = -3);
  b[261] = (uint8_t)(s->s_characterChoice = 1);
  b[262] = (uint8_t)(s->s_characterVariant = 1);
  b[263] = (uint8_t)(s->s_world0EndNoticeShown = 1);
  s->s_optionFlag = 0;
  return b;
}

TEST_F(ProgressTest, SavedFieldsComeBackAfterARestart) {
  cGame::createProgressTables();
  const Bytes expected = setSample();
  EXPECT_EQ(logOf([] { cGame::saveProgress(); }), "");
  EXPECT_EQ(readFile(kProgressFile), expected);
  EXPECT_EQ(readFile(kOptionsFile), Bytes{0});

  restart();
  const Bytes fresh = picture();
  EXPECT_EQ(logOf([] { cGame::loadProgress(); }), "");
  EXPECT_EQ(picture(), expected);  // every field, as the record lays them out
  StaticClass* s = getStatics();
  EXPECT_EQ(s->s_mapWorld, -1);
  EXPECT_EQ((*s->s_worldProgress)[0], -2);
  EXPECT_EQ((*row(0))[1], -1);
  EXPECT_EQ(s->s_totalScore, 0x12345678);
  EXPECT_EQ(s->s_progressReserved, -7);
  EXPECT_EQ(s->s_stat14, -3);
  EXPECT_EQ(s->s_stat10, -1);
  EXPECT_EQ(s->s_optionFlag, 0);

  // A second save replaces record 1 (the store keeps one record) and is read back too.
  const Bytes second = setSample(1);
  s->s_optionFlag = 1;
  cGame::saveProgress();
  restart();
  EXPECT_EQ(picture(), fresh);
  cGame::loadProgress();
  EXPECT_EQ(picture(), second);
  EXPECT_EQ(getStatics()->s_optionFlag, 1);
  EXPECT_EQ(readFile("rms_progress.rms"), (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(ProgressTest, FirstRunCreatesEmptyStoresAndKeepsTheDefaults) {
  cGame::createProgressTables();
  const Bytes fresh = picture();
  // A first start is no fault: said in plain words, with the store's file, and no stack trace.
  const std::string log = logOf([] { cGame::loadProgress(); });
  EXPECT_NE(log.find("no saved game found in " + m_dir + "rms_progress.rms"), std::string::npos) << log;
  EXPECT_NE(log.find("no saved options found in " + m_dir + "rms_options.rms"), std::string::npos) << log;
  EXPECT_EQ(log.find("stacktrace"), std::string::npos) << log;
  EXPECT_EQ(picture(), fresh);
  EXPECT_EQ(getStatics()->s_optionFlag, 1);
  EXPECT_TRUE(exists("rms_progress.rms"));
  EXPECT_TRUE(exists("rms_options.rms"));
  EXPECT_FALSE(exists(kProgressFile));
  EXPECT_FALSE(exists(kOptionsFile));
}

TEST_F(ProgressTest, DamagedRecordsReadAsAFreshStartAndStayOnDiskUntilTheNextSave) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"cut short", [](Bytes& b) { b.resize(263); }},
      {"half written", [](Bytes& b) { b.resize(100); }},
      {"too long", [](Bytes& b) { b.push_back(0); }},
      {"map world past the worlds", [](Bytes& b) { b[0] = 12; }},
      {"map world below none", [](Bytes& b) { b[0] = 0xFE; }},
      {"world progress past the last node", [](Bytes& b) { b[4] = 14; }},
      {"world progress below never entered", [](Bytes& b) { b[12] = 0xFD; }},
      {"highest world past the world map", [](Bytes& b) { b[13] = 8; }},
      {"menu hint flag", [](Bytes& b) { b[15] = 2; }},
      {"award", [](Bytes& b) { b[40] = 0xFF; }},
      {"level status above the best grade", [](Bytes& b) { b[41 + 14 * 5 + 3] = 3; }},
      {"level status below locked", [](Bytes& b) { b[208] = 0xFD; }},
      {"collectible", [](Bytes& b) { b[227] = 2; }},
      {"character choice", [](Bytes& b) { b[261] = 2; }},
      {"character variant", [](Bytes& b) { b[262] = 0xFF; }},
      {"notice flag", [](Bytes& b) { b[263] = 7; }},
  };
  cGame::createProgressTables();
  const Bytes fresh = picture();
  const Bytes good = setSample();
  cGame::saveProgress();
  for (const Case& c : cases) {
    Bytes damaged = good;
    c.damage(damaged);
    writeFile(kProgressFile, damaged);
    restart();
    std::string log = logOf([] { cGame::loadProgress(); });
    EXPECT_NE(log.find("saved progress"), std::string::npos) << c.name;
    EXPECT_EQ(picture(), fresh) << c.name;
    EXPECT_EQ(readFile(kProgressFile), damaged) << c.name;
  }
  // The next save writes a sound record over it.
  setSample();
  cGame::saveProgress();
  EXPECT_EQ(readFile(kProgressFile), good);
}

TEST_F(ProgressTest, SavesLandInRecordOneWhateverTheIndexLists) {
  // Indexes that no longer list record 1 while its file is gone: every save still writes record
  // 1 and the next start reads it.
  struct Index {
    const char* what;
    Bytes bytes;
  };
  const Index indexes[] = {
      {"no ids, last id 1", {0, 0, 0, 1, 0, 0, 0, 0}},
      {"only id 2", {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2}},
  };
  for (const Index& index : indexes) {
    SCOPED_TRACE(index.what);
    fs::remove(m_dir + kProgressFile);
    writeFile("rms_progress.rms", index.bytes);
    cGame::createProgressTables();
    for (jint k = 0; k < 2; ++k) {
      const Bytes expected = setSample(k);
      const std::string log = logOf([] { cGame::saveProgress(); });
      EXPECT_EQ(log.find("could not be saved"), std::string::npos) << log;
      EXPECT_EQ(readFile(kProgressFile), expected);
      restart();
      cGame::loadProgress();
      EXPECT_EQ(picture(), expected) << "save " << k;
    }
  }
}

TEST_F(ProgressTest, OptionsByteOtherThanOneIsOff) {
  cGame::createProgressTables();
  cGame::saveProgress();
  struct Case {
    Bytes stored;
    jboolean flag;
    bool logged;
  };
  const Case cases[] = {
      {{1}, 1, false}, {{0}, 0, false}, {{2}, 0, true}, {{0xFF}, 0, true},  // odd values: off, said
      {{}, 1, true},  // an empty or longer record is taken as missing: the option keeps its value
      {{1, 0}, 1, true},
  };
  for (const Case& c : cases) {
    writeFile(kOptionsFile, c.stored);
    getStatics()->s_optionFlag = 1;
    std::string log = logOf([] { cGame::loadOptions(); });
    EXPECT_EQ(getStatics()->s_optionFlag, c.flag) << c.stored.size();
    EXPECT_EQ(!log.empty(), c.logged) << c.stored.size();
  }
}

TEST_F(ProgressTest, FailedSavesAreLoggedOnceAndKeepTheOldProgress) {
  // The store writes to the progress file's name plus ".tmp", or to the first free one of
  // ".1.tmp" to ".15.tmp" when something else is in the way.
  auto blockTemporaryNames = [this](bool block) {
    for (int n = 0; n < 16; ++n) {
      const std::string name =
          m_dir + kProgressFile + (n ? "." + std::to_string(n) : std::string()) + ".tmp";
      if (block) fs::create_directory(name); else fs::remove(name);
    }
  };
  cGame::createProgressTables();
  const Bytes good = setSample();
  cGame::saveProgress();
  // Folders at every temporary name the store may take: the record cannot be replaced.
  blockTemporaryNames(true);
  setSample(1);
  std::string first = logOf([] { cGame::saveProgress(); });
  std::string again = logOf([] { cGame::saveProgress(); });
  EXPECT_NE(first.find("the progress could not be saved"), std::string::npos) << first;
  EXPECT_EQ(again.find("the progress could not be saved"), std::string::npos) << again;
  EXPECT_EQ(first.find("options"), std::string::npos) << first;
  EXPECT_EQ(readFile(kProgressFile), good);
  EXPECT_EQ(getStatics()->s_recordStore, nullptr);

  // A save that works again re-arms the message.
  blockTemporaryNames(false);
  cGame::saveProgress();
  blockTemporaryNames(true);
  EXPECT_NE(logOf([] { cGame::saveProgress(); }).find("the progress could not be saved"),
            std::string::npos);

  restart();
  cGame::loadProgress();
  EXPECT_EQ(getStatics()->s_totalScore, 0x12345678 + 1);
}

// A child saves one progress after another until it is killed at some point of a save; the
// progress read afterwards is always one of them whole, never a mix or a fresh game.
TEST_F(ProgressTest, AKilledSaveLeavesTheOldProgressOrTheNewOneWhole) {
  cGame::createProgressTables();
  setSample(0);
  cGame::saveProgress();
  // What a save killed between writing its temporary file and renaming it leaves behind.
  writeFile(std::string(kProgressFile) + ".tmp", Bytes(100, 0x55));
  restart();
  EXPECT_EQ(logOf([] { cGame::loadProgress(); }), "");
  EXPECT_EQ(picture(), setSample(0));
  for (int delayUs : {0, 300, 1000, 2500, 5000, 9000}) {
    fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testing::internal::CaptureStdout();
      for (jint k = 1;; k = k % 20 + 1) {
        setSample(k);
        cGame::saveProgress();
      }
    }
    usleep((useconds_t)delayUs);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    restart();
    std::string log = logOf([] { cGame::loadProgress(); });
    EXPECT_EQ(log, "") << delayUs;
    jint k = getStatics()->s_totalScore - 0x12345678;
    ASSERT_GE(k, 0) << delayUs;
    ASSERT_LE(k, 20) << delayUs;
    const Bytes loaded = picture();
    EXPECT_EQ(loaded, setSample(k)) << delayUs;  // the fields of one save, all of them
    // A save after the kill works over whatever the child left behind.
    setSample(0);
    cGame::saveProgress();
    EXPECT_EQ(readFile(kProgressFile), setSample(0));
  }
}

TEST_F(ProgressTest, TheRecordIsSizedFromTheCollectibleCount) {
  struct Case {
    jint collectibles, length;
    bool reported;
  };
  const Case cases[] = {{15, 264, false}, {10, 264, true}, {20, 269, true}, {0, 264, true}};
  for (const Case& c : cases) {
    restart();
    getStatics()->s_collectibleCount = c.collectibles;
    cGame::createProgressTables();
    for (jint i = 0; i < c.collectibles; ++i) (*getStatics()->s_collectibles)[i] = 1;
    getStatics()->s_totalScore = 77;
    getStatics()->s_world0EndNoticeShown = 1;
    std::string log = logOf([] { cGame::saveProgress(); });
    const std::string line = "Progress record has a wrong length: " + std::to_string(249 + c.collectibles);
    EXPECT_EQ(log.find(line) != std::string::npos, c.reported) << c.collectibles << log;
    Bytes file = readFile(kProgressFile);
    ASSERT_EQ((jint)file.size(), c.length) << c.collectibles;
    EXPECT_EQ(file[248 + c.collectibles], 1) << c.collectibles;

    restart();
    getStatics()->s_collectibleCount = c.collectibles;
    cGame::createProgressTables();
    cGame::loadProgress();
    EXPECT_EQ(getStatics()->s_totalScore, 77) << c.collectibles;
    EXPECT_EQ(getStatics()->s_world0EndNoticeShown, 1) << c.collectibles;
    for (jint i = 0; i < c.collectibles; ++i) EXPECT_EQ((*getStatics()->s_collectibles)[i], 1);
  }
}

TEST_F(ProgressTest, TheProgressTablesAndANewGame) {
  cGame::createProgressTables();
  StaticClass* s = getStatics();
  ASSERT_EQ(s->s_worldProgress->m_length, 12);
  ASSERT_EQ(s->s_levelStatus->m_length, 12);
  ASSERT_EQ(s->s_awards->m_length, 25);
  ASSERT_EQ(s->s_collectibles->m_length, 15);
  setSample();
  s->s_lastResultLevel = 5;
  s->s_mapSelectedLevel = 4;
  s->s_mapWorld = 3;
  s->s_levelChosenFlag = 1;
  cGame::resetProgress();
  for (jint w = 0; w < 12; ++w) {
    EXPECT_EQ((*s->s_worldProgress)[w], -2);
    ASSERT_EQ(row(w)->m_length, 14);
    EXPECT_EQ((*row(w))[0], 0);
    for (jint j = 1; j < 14; ++j) EXPECT_EQ((*row(w))[j], -2);
  }
  for (jint a = 0; a < 25; ++a) EXPECT_EQ((*s->s_awards)[a], 0);
  for (jint i = 0; i < 15; ++i) EXPECT_EQ((*s->s_collectibles)[i], 0);
  const std::pair<const char*, std::pair<jint, jint>> values[] = {
      {"s_highestWorld", {s->s_highestWorld, 0}},
      {"s_lastResultLevel", {s->s_lastResultLevel, 0}},
      {"s_progressReserved", {s->s_progressReserved, 0}},
      {"s_menuHintPending", {s->s_menuHintPending, 1}},
      {"s_mapSelectedLevel", {s->s_mapSelectedLevel, -1}},
      {"s_mapWorld", {s->s_mapWorld, -1}},
      {"s_stat9", {s->s_stat9, -1}},
      {"s_stat10", {s->s_stat10, -1}},
      {"s_totalScore", {s->s_totalScore, 0}},
      {"s_characterChoice", {s->s_characterChoice, 0}},
      {"s_characterVariant", {s->s_characterVariant, 0}},
      {"s_stat0", {s->s_stat0, 0}},
      {"s_stat1", {s->s_stat1, 0}},
      {"s_stat2", {s->s_stat2, 0}},
      {"s_stat3", {s->s_stat3, 0}},
      {"s_stat4", {s->s_stat4, 0}},
      {"s_stat13", {s->s_stat13, 0}},
      {"s_stat14", {s->s_stat14, 0}},
      {"s_world0EndNoticeShown", {s->s_world0EndNoticeShown, 0}},
      {"s_levelChosenFlag", {s->s_levelChosenFlag, 0}},
  };
  for (const auto& [name, v] : values) EXPECT_EQ(v.first, v.second) << name;
}

TEST_F(ProgressTest, AWonLevelIsRecordedAndSaved) {
  struct Case {
    const char* name;
    jint level, world, previous, mapWorld, highest;
    jboolean pending;
    jint highestAfter;
  };
  const Case cases[] = {
      {"a world's last level raises the highest world", 12, 6, -1, 6, 6, 1, 7},
      {"world 7 unlocks no further world", 12, 7, -1, 7, 7, 0, 7},
      {"finished before: nothing unlocked, the world still rises", 12, 6, 1, 6, 6, 0, 7},
      {"a first win of an inner level", 3, 2, -2, 2, 5, 1, 5},
      {"an inner level finished before", 3, 2, 0, 2, 2, 0, 2},
      {"a last level of a world below the highest", 12, 5, -1, 5, 6, 1, 6},
      {"an inner level of world 9 on a first win", 4, 9, -1, 9, 7, 1, 7},
  };
  cGame::createProgressTables();
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    s->s_levelResultPending = 0;
    s->s_previousLevelResult = c.previous;
    s->s_mapWorld = c.mapWorld;
    s->s_highestWorld = c.highest;
    s->s_totalScore = c.level * 100 + c.world;
    cGame::recordLevelResult(c.level, c.world);
    EXPECT_EQ(s->s_lastResultLevel, c.level) << c.name;
    EXPECT_EQ(s->s_levelResultPending, c.pending) << c.name;
    EXPECT_EQ(s->s_highestWorld, c.highestAfter) << c.name;
    Bytes file = readFile(kProgressFile);
    ASSERT_EQ(file.size(), 264u) << c.name;
    EXPECT_EQ(file[13], c.highestAfter) << c.name;
    EXPECT_EQ(file[209] | file[210] << 8, c.level * 100 + c.world) << c.name;
  }
}

}  // namespace

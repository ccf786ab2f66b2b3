// Damaged files met by the real game: a progress store whose index hides the saved record, a
// level whose entry cannot be read, an archive the game cannot start without, and a fault that
// repeats every frame. Each damage is written by the test from a real save or from the bundled
// archive, in a program folder of the test's own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/framework/startup_check.h"
#include "game/framework/state_machine.h"
#include "game/playtest/testing/playtest_fixture.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

namespace fs = std::filesystem;
using namespace playtest;
using Bytes = std::vector<uint8_t>;


Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}
void putBe32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8_t)(v >> shift));
}
uint32_t le(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= (uint32_t)b.at(at + i) << (8 * i);
  return v;
}
uint32_t be(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + i);
  return v;
}
void setLe(Bytes& b, size_t at, int n, uint32_t v) {
  for (int i = 0; i < n; ++i) b.at(at + i) = (uint8_t)(v >> (8 * i));
}

// The resource archive as entries, and written back with every entry in order after its index;
// an entry's recorded offset and size can be set apart from where its bytes really are.
struct Archive {
  struct Entry {
    std::string name;
    Bytes bytes;
    int64_t offset = -1;  // the offset and size written in the index; -1: where the bytes are
    int64_t size = -1;
  };
  std::vector<Entry> entries;

  static Archive read(const Bytes& file) {
    Archive a;
    const int count = (int16_t)be(file, 0, 2);
    size_t at = 2;
    for (int i = 0; i < count; ++i) {
      const size_t length = be(file, at, 2);
      std::string name(file.begin() + (long)at + 2, file.begin() + (long)(at + 2 + length));
      at += 2 + length;
      const uint32_t offset = be(file, at, 4), size = be(file, at + 4, 4);
      at += 8;
      a.entries.push_back({name, Bytes(file.begin() + offset, file.begin() + offset + size)});
    }
    return a;
  }
  Entry* find(const std::string& name) {
    for (Entry& e : entries) if (e.name == name) return &e;
    return nullptr;
  }
  void remove(const std::string& name) {
    std::erase_if(entries, [&](const Entry& e) { return e.name == name; });
  }
  // Moves the entry to the end, where a cut of the file's end reaches it first.
  void moveToEnd(const std::string& name) {
    Entry e = *find(name);
    remove(name);
    entries.push_back(e);
  }
  Bytes write(int countOverride = -1) const {
    Bytes out;
    const int count = countOverride >= 0 ? countOverride : (int)entries.size();
    out.push_back((uint8_t)(count >> 8));
    out.push_back((uint8_t)count);
    uint32_t offset = 2;
    for (const Entry& e : entries) offset += 2 + (uint32_t)e.name.size() + 8;
    for (const Entry& e : entries) {
      out.push_back((uint8_t)(e.name.size() >> 8));
      out.push_back((uint8_t)e.name.size());
      out.insert(out.end(), e.name.begin(), e.name.end());
      putBe32(out, (uint32_t)(e.offset >= 0 ? e.offset : offset));
      putBe32(out, (uint32_t)(e.size >= 0 ? e.size : (int64_t)e.bytes.size()));
      offset += (uint32_t)e.bytes.size();
    }
    for (const Entry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
  }
};

// A pack of one part as its entries' stored bytes (flag byte first), and written back.
struct Pack {
  std::vector<Bytes> entries;
  static Pack read(const Bytes& bytes) {
    Pack p;
    const uint32_t count = le(bytes, 0, 2);
    EXPECT_EQ(le(bytes, 2, 2), 1u) << "a level pack of one part";
    const size_t table = 6;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t from = le(bytes, table + 4 * i, 4), to = le(bytes, table + 4 * (i + 1), 4);
      p.entries.push_back(Bytes(bytes.begin() + from, bytes.begin() + to));
    }
    return p;
  }
  Bytes write() const {
    Bytes out(6 + 4 * (entries.size() + 1), 0);
    setLe(out, 0, 2, (uint32_t)entries.size());
    setLe(out, 2, 2, 1);
    uint32_t offset = (uint32_t)out.size();
    for (size_t i = 0; i <= entries.size(); ++i) {
      setLe(out, 6 + 4 * i, 4, offset);
      if (i < entries.size()) offset += (uint32_t)entries[i].size();
    }
    for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
  }
};

// String constant index of constants.bin as an archive entry name (a count, then strings of a 16-bit length each).
std::string constantOf(const Bytes& constants, int index) {
  size_t at = 4;
  for (int i = 0; i < index; ++i) at += 2 + be(constants, at, 2);
  const size_t length = be(constants, at, 2);
  std::string name(constants.begin() + (long)at + 2, constants.begin() + (long)(at + 2 + length));
  // A resource name's one leading '/' is not part of the archive's entry name.
  return name.starts_with('/') ? name.substr(1) : name;
}

class DamagedFilesTest : public GameFixture {
 protected:
  std::string path(const std::string& name) const { return m_folder + name; }
};

// ---- the progress store ----

TEST_F(DamagedFilesTest, AnIndexThatHidesTheSavedRecordNeitherLosesItNorStopsTheSaves) {
  const Bytes fresh = progressSeen();
  ASSERT_TRUE(playPlan({{0, 2}}));
  const Bytes saved = progressSeen();
  ASSERT_NE(saved, fresh);
  const Bytes record = readBytes(path(kProgressFile));
  ASSERT_EQ(record.size(), (size_t)kProgressRecordLength);
  const Bytes options = readBytes(path(kOptionsFile));

  struct Index {
    const char* name;
    uint32_t last;
    std::vector<uint32_t> ids;
  };
  const Index indexes[] = {
      {"no ids, last id 1", 1, {}},
      {"only id 2", 2, {2}},
  };
  for (const Index& index : indexes) {
    SCOPED_TRACE(index.name);
    for (const auto& e : fs::directory_iterator(m_folder)) {
      if (e.path().filename() != "data.bar") fs::remove_all(e.path());
    }
    writeBytes(path(kProgressFile), record);
    writeBytes(path(kOptionsFile), options);
    Bytes bytes;
    putBe32(bytes, index.last);
    putBe32(bytes, (uint32_t)index.ids.size());
    for (uint32_t id : index.ids) putBe32(bytes, id);
    writeBytes(path(kProgressIndex), bytes);

    // The next start continues the saved game.
    EXPECT_EQ(progressSeen(), saved);
    // Its saves land in record 1, the first and every later one.
    for (int save = 0; save < 2; ++save) {
      std::string log;
      EXPECT_TRUE(playPlan({{0, 3}}, &log)) << "save " << save;
      EXPECT_EQ(log.find("could not be saved"), std::string::npos) << "save " << save;
      const Bytes after = progressSeen();
      EXPECT_NE(after, saved) << "save " << save;
      EXPECT_EQ(readBytes(path(kProgressFile)).size(), (size_t)kProgressRecordLength);
      EXPECT_FALSE(fs::exists(path("rms_progress.rms_r2.rms")) &&
                   readBytes(path("rms_progress.rms_r2.rms")).size() == (size_t)kProgressRecordLength &&
                   readBytes(path("rms_progress.rms_r2.rms")) == readBytes(path(kProgressFile)))
          << "a save went to record 2";
    }
  }
}

TEST_F(DamagedFilesTest, AFirstStartAndAnOddOptionSayWhatTheyFound) {
  // No saved game at all: said in plain words, with the store's file, and no stack trace.
  std::string log;
  progressSeen(&log);
  EXPECT_NE(log.find("no saved game found in " + path(kProgressIndex)), std::string::npos) << log.substr(0, 3000);
  EXPECT_EQ(log.find("file does not exists"), std::string::npos);

  // An options record of a value no game writes: read as off, and said.
  ASSERT_TRUE(playPlan({{0, 2}}));
  for (uint8_t value : {2, 0x80, 0xFF}) {
    SCOPED_TRACE(value);
    writeBytes(path(kOptionsFile), {value});
    progressSeen(&log);
    EXPECT_NE(log.find("options: the record holds " + std::to_string((int8_t)value) + ", not 0 or 1"),
              std::string::npos);
  }
}

// ---- a fault met every frame ----

TEST_F(DamagedFilesTest, ASpriteDamagedForEveryFrameGivesOneLineAndItsCount) {
  // The splash pack's sprites (the logo, the touch bar, the loading picture) as sprites of no
  // frames: whatever paints them every frame meets the same fault every frame.
  Archive archive = Archive::read(readBytes(path("data.bar")));
  const Archive::Entry* constants = archive.find("constants.bin");
  ASSERT_NE(constants, nullptr);
  Archive::Entry* splash = archive.find(constantOf(constants->bytes, 266));
  ASSERT_NE(splash, nullptr);
  Pack pack = Pack::read(splash->bytes);
  for (Bytes& entry : pack.entries) entry = Bytes(24, 0);
  splash->bytes = pack.write();
  writeBytes(path("data.bar"), archive.write());

  std::string log;
  progressSeen(&log);
  size_t lines = 0, paints = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    ++lines;
    if (line.starts_with("ASprite: paint of frame")) ++paints;
  }
  EXPECT_GT(paints, 0u) << "the damage meets no paint";
  EXPECT_LT(paints, 10u) << log.substr(0, 4000);
  EXPECT_NE(log.find("(repeated "), std::string::npos);
  EXPECT_LT(lines, 400u);
}

// ---- a level that cannot be read ----

// What a run into level 1-1 saw.
struct RefusalRun {
  bool boxShown = false;      // the play state held a box over a refused level
  bool backOnMap = false;     // then the level map came back
  bool levelPlayed = false;   // a round of the level went into play
  Bytes recordAtLoad;         // the progress file as the level began to load, and at the end
  Bytes recordAtEnd;
  std::string log;
};

class DamagedLevelTest : public DamagedFilesTest {
 protected:
  void SetUp() override {
    DamagedFilesTest::SetUp();
    if (m_folder.empty()) return;
    m_archive = Archive::read(readBytes(path("data.bar")));
    const Archive::Entry* constants = m_archive.find("constants.bin");
    ASSERT_NE(constants, nullptr);
    m_levelPack = constantOf(constants->bytes, 0);  // world 0's level pack
    ASSERT_NE(m_archive.find(m_levelPack), nullptr) << m_levelPack;
    // Its entries are read after every pack of the start-up: a cut of the file's end meets it.
    m_archive.moveToEnd(m_levelPack);
  }

  // Starts level 1-1 from a new game on the archive and watches it until the level map is back.
  RefusalRun run(const Bytes& archive, const char* png = nullptr) {
    writeBytes(path("data.bar"), archive);
    RefusalRun seen;
    BotSettings settings;
    settings.seed = 5;
    settings.attempts = 1;
    ScriptedDesktop desktop;
    uint32_t boxFrame = 0;
    bool loadSeen = false;
    settings.everyFrame = [&](jint state) {
      StaticClass* s = getStatics();
      if (state == STATE_LOADING && s->s_loadTarget == 2 && !loadSeen) {
        loadSeen = true;
        seen.recordAtLoad = readBytes(path(kProgressFile));
      }
      if (state == STATE_PLAY && s->s_playPhase == 9 && !seen.levelPlayed) {
        seen.levelPlayed = true;
        desktop.quitAtFrame(desktop.presentedFrames() + 2);
      }
      if (state == STATE_PLAY && s->s_popupOpen && s->s_levelUnplayable && !seen.boxShown) {
        seen.boxShown = true;
        boxFrame = desktop.presentedFrames();
      }
      if (png && seen.boxShown && desktop.presentedFrames() == boxFrame + 20) {
        desktop.writeLastFrame(png);
      }
      if (seen.boxShown && state == STATE_LEVEL_MAP && !seen.backOnMap) {
        seen.backOnMap = true;
        desktop.quitAtFrame(desktop.presentedFrames() + 2);
      }
    };
    PlayerBot bot(desktop, {{0, 0}}, settings);
    testing::internal::CaptureStdout();
    play(desktop, bot);
    seen.log = testing::internal::GetCapturedStdout();
    seen.recordAtEnd = readBytes(path(kProgressFile));
    return seen;
  }

  // The archive with entry 0 of world 0's level pack replaced.
  Bytes withFirstLevel(const Bytes& entry) {
    Archive a = m_archive;
    Pack pack = Pack::read(a.find(m_levelPack)->bytes);
    pack.entries.at(0) = entry;
    a.find(m_levelPack)->bytes = pack.write();
    return a.write();
  }
  // The archive with world 0's level pack's own bytes changed.
  Bytes withLevelPack(const std::function<void(Bytes&)>& change) {
    Archive a = m_archive;
    change(a.find(m_levelPack)->bytes);
    return a.write();
  }
  // A stored level entry: the flag byte 0, then bytes.
  static Bytes stored(Bytes bytes) {
    bytes.insert(bytes.begin(), 0);
    return bytes;
  }

  Archive m_archive;
  std::string m_levelPack;
};

TEST_F(DamagedLevelTest, ALevelThatCannotBeReadIsRefusedAndNothingIsRecorded) {
  const Bytes level = Pack::read(m_archive.find(m_levelPack)->bytes).entries.at(0);
  ASSERT_GT(level.size(), 40u);
  Bytes flipped = level;
  for (size_t i = 14; i < flipped.size() && i < 60; ++i) flipped[i] ^= 0x5A;
  std::mt19937 random(44);
  Bytes noise(300);
  for (uint8_t& b : noise) b = (uint8_t)random();
  // A header of a level with nothing in it, then one byte or count changed.
  Bytes typeNine(91, 0), negativeCount(91, 0), hugeCount(91, 0);
  typeNine[0] = 9;
  setLe(negativeCount, 57, 4, 0xFFFFFFFF);
  setLe(hugeCount, 61, 4, 100000);

  struct Damage {
    const char* name;
    std::function<Bytes()> archive;
  };
  const Damage damages[] = {
      {"world 0's level pack removed", [&] { Archive a = m_archive; a.remove(m_levelPack); return a.write(); }},
      {"the pack's offset in the archive past the end", [&] {
         Archive a = m_archive;
         a.find(m_levelPack)->offset = 1 << 30;
         return a.write();
       }},
      {"the pack's offset in the archive negative", [&] {
         Archive a = m_archive;
         a.find(m_levelPack)->offset = 0xFFFFFFF0u;
         return a.write();
       }},
      {"the pack's size in the archive cut inside level 1-1", [&] {
         Archive a = m_archive;
         const Bytes& pack = a.find(m_levelPack)->bytes;
         a.find(m_levelPack)->size = 6 + 4 * ((int64_t)le(pack, 0, 2) + 1) + 5;
         return a.write();
       }},
      {"the archive cut short in the level pack", [&] {
         Bytes b = m_archive.write();
         b.resize(b.size() - m_archive.find(m_levelPack)->bytes.size() / 2);
         return b;
       }},
      {"the pack's entry count 0", [&] { return withLevelPack([](Bytes& p) { setLe(p, 0, 2, 0); }); }},
      {"the pack's entry count 65535", [&] { return withLevelPack([](Bytes& p) { setLe(p, 0, 2, 65535); }); }},
      {"level 1-1's offset past the pack's end", [&] {
         return withLevelPack([](Bytes& p) { setLe(p, 10, 4, (uint32_t)p.size() + 1000); });
       }},
      {"level 1-1's offset negative", [&] { return withLevelPack([](Bytes& p) { setLe(p, 6, 4, 0xFFFFFFF0u); }); }},
      {"level 1-1's entry empty", [&] { return withFirstLevel({}); }},
      {"level 1-1's entry cut to 12 bytes", [&] { return withFirstLevel(Bytes(level.begin(), level.begin() + 12)); }},
      {"level 1-1's entry with flipped bytes", [&] { return withFirstLevel(flipped); }},
      {"level 1-1's entry of random bytes", [&] { return withFirstLevel(stored(noise)); }},
      {"level 1-1 of level type 9", [&] { return withFirstLevel(stored(typeNine)); }},
      {"level 1-1 with a negative parameter count", [&] { return withFirstLevel(stored(negativeCount)); }},
      {"level 1-1 with more messages than bytes", [&] { return withFirstLevel(stored(hugeCount)); }},
  };
  // ZT_REFUSED_LEVEL_PNG=<file> writes the note over the level of random bytes, for a look.
  const char* png = getenv("ZT_REFUSED_LEVEL_PNG");
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const bool look = std::string(d.name) == "level 1-1's entry of random bytes";
    const RefusalRun r = run(d.archive(), look ? png : nullptr);
    EXPECT_TRUE(r.boxShown) << r.log.substr(r.log.size() > 4000 ? r.log.size() - 4000 : 0);
    EXPECT_TRUE(r.backOnMap);
    EXPECT_FALSE(r.levelPlayed);
    EXPECT_NE(r.log.find("level 0 of world 0 cannot be played"), std::string::npos);
    EXPECT_EQ(r.recordAtEnd, r.recordAtLoad) << "the refused level was recorded";
  }
  // The intact archive, for contrast: the level goes into play.
  const RefusalRun intact = run(m_archive.write());
  EXPECT_FALSE(intact.boxShown);
  EXPECT_TRUE(intact.levelPlayed);
}

// ---- an archive the game cannot start without ----

struct ProgramRun {
  bool exited = false;  // ended by itself within the time allowed
  int status = -1;
  std::string errors;   // standard error
  bool windowSeen = false;
};

class DamagedArchiveTest : public DamagedFilesTest {
 protected:
  void SetUp() override {
    DamagedFilesTest::SetUp();
    if (m_folder.empty()) return;
    m_bundled = readBytes(path("data.bar"));
    m_archive = Archive::read(m_bundled);
    const Archive::Entry* constants = m_archive.find("constants.bin");
    ASSERT_NE(constants, nullptr);
    for (int c : {65, 70, 95, 268, 269}) m_pack[c] = constantOf(constants->bytes, c);
  }

  // Puts what into data.bar's place: bytes, or a thing made by make.
  void place(const std::function<void(const std::string&)>& make) {
    std::error_code ignored;
    fs::remove_all(path("data.bar"), ignored);
    make(path("data.bar"));
  }

  // Runs the program from a copy in the test's folder on whatever is in data.bar's place, with
  // the dummy video driver (a window it opened would stay open: the run is then ended).
  ProgramRun runProgram() {
    ProgramRun r;
    if (!fs::exists(path("zintara2"))) fs::copy_file("zintara2", path("zintara2"));
    const std::string errors = path("errors.txt");
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      const int out = open("/dev/null", O_WRONLY);
      dup2(out, 1);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      const std::string program = path("zintara2");
      execl(program.c_str(), program.c_str(), (char*)nullptr);
      _exit(127);
    }
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(child, &status, WNOHANG) == child) {
        r.exited = true;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!r.exited) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    const Bytes text = readBytes(errors);
    r.errors.assign(text.begin(), text.end());
    return r;
  }

  Bytes withEntry(const std::string& name, const std::function<void(Bytes&)>& change) {
    Archive a = m_archive;
    change(a.find(name)->bytes);
    return a.write();
  }

  Bytes m_bundled;
  Archive m_archive;
  std::map<int, std::string> m_pack;
};

TEST_F(DamagedArchiveTest, WithoutWhatItCannotRunWithoutTheProgramSaysWhatAndEnds) {
  if (!fs::exists("zintara2")) GTEST_SKIP() << "no zintara2 in the working folder";
  auto bytes = [&](Bytes b) { return [b](const std::string& at) { writeBytes(at, b); }; };
  Bytes shortIndex = m_bundled;
  shortIndex.resize(300);
  Bytes badCount = m_bundled;
  badCount[0] = 0x80;  // a negative entry count
  Bytes badName = m_bundled;
  badName[2] = 0xFF;  // the first name's length runs past the index
  Archive noLayouts = m_archive;
  noLayouts.remove(m_pack[70]);
  Bytes cutMiddle = m_bundled;
  cutMiddle.resize(m_bundled.size() / 2);

  struct Damage {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string named;  // what the line must name
  };
  const Damage damages[] = {
      {"no data.bar", [](const std::string&) {}, "data.bar is missing"},
      {"an empty data.bar", bytes({}), "data.bar: its index cannot be read"},
      {"a folder", [](const std::string& at) { fs::create_directory(at); }, "data.bar is not a regular file"},
      {"a pipe", [](const std::string& at) { mkfifo(at.c_str(), 0644); }, "data.bar is not a regular file"},
      {"a device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }, "data.bar is not a regular file"},
      {"a dangling link", [&](const std::string& at) { fs::create_symlink(path("nothing"), at); }, "data.bar is missing"},
      {"a link loop", [&](const std::string& at) {
         fs::create_symlink(path("loop"), at);
         fs::create_symlink(at, path("loop"));
       }, "data.bar is missing"},
      {"cut in its index", bytes(shortIndex), "data.bar"},
      {"cut in the middle", bytes(cutMiddle), "data.bar, entry "},
      {"a negative entry count", bytes(badCount), "data.bar: its index cannot be read"},
      {"a damaged name in the index", bytes(badName), "data.bar"},
      {"constants.bin cut short", bytes(withEntry("constants.bin", [](Bytes& b) { b.resize(b.size() / 2); })),
       "entry constants.bin"},
      {"constants.bin with a damaged count", bytes(withEntry("constants.bin", [](Bytes& b) { b[0] = 0x7F; })),
       "entry constants.bin: its count"},
      {"the layout pack missing", bytes(noLayouts.write()), "entry " + m_pack[70] + " (the layout pack) is missing"},
      {"the layout pack damaged", bytes(withEntry(m_pack[70], [](Bytes& b) {
         for (size_t i = b.size() / 2; i < b.size(); ++i) b[i] ^= 0xA5;
       })), "entry " + m_pack[70] + " (the layout pack)"},
      {"the font pack cut short", bytes(withEntry(m_pack[269], [](Bytes& b) { b.resize(b.size() - 200); })),
       "entry " + m_pack[269] + " (the font pack)"},
      {"the text pack's header damaged", bytes(withEntry(m_pack[268], [](Bytes& b) { setLe(b, 2, 2, 0); })),
       "entry " + m_pack[268] + " (the text pack) is missing or its header is damaged"},
      {"the shared sprites cut to their header", bytes(withEntry(m_pack[65], [](Bytes& b) { b.resize(40); })),
       "entry " + m_pack[65] + " (the shared sprite pack)"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    place(d.make);
    const ProgramRun r = runProgram();
    ASSERT_TRUE(r.exited) << "the program kept running";
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("zintara2 cannot start: " + path("") ), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(d.named), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("README.md"), std::string::npos) << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  }
  // The bundled archive passes the same check, and a damage that costs only a look (a sprite
  // pack the start-up does not read) passes it too.
  place(bytes(m_bundled));
  std::string problem;
  EXPECT_TRUE(checkStartupData(m_folder, &problem)) << problem;
  place(bytes(withEntry(m_pack[95], [](Bytes& b) { b.resize(b.size() / 2); })));
  EXPECT_TRUE(checkStartupData(m_folder, &problem)) << problem;
}

}  // namespace

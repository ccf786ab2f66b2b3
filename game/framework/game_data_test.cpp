// The game data loaders and the init state: on the bundled data.bar, and on damaged copies of
// its packs served in their place.
#include "game/framework/game_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/static_init.h"
#include "game/framework/testing/pack_files.h"
#include "platform/desktop/wave_out.h"
#include "platform/player.h"
#include "platform/resource_archive.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/statics.h"

namespace {

using packtest::Bytes;
using packtest::logged;

// The served packs first, then the bundled archive.
java_io_InputStream* openOverlay(String* name) {
  if (java_io_InputStream* in = packtest::openServed(name)) return in;
  return getResourceAsStream(name);
}

// The hint and tutorial records hold 16-bit fields low byte first, so this builds their (text,
// value) pairs for the damaged packs.
Bytes le16(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) packtest::putU16(b, (uint32_t)v);
  return b;
}
Bytes le32(int v) {
  Bytes b;
  packtest::putU32(b, (uint32_t)v);
  return b;
}
// Negative values narrow to their two's complement byte, so -1 becomes 0xFF, which a signed byte
// field reads back as -1.
Bytes bytes(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) b.push_back((uint8_t)v);
  return b;
}
// High byte first, as the arrays of the game tables are stored, unlike the other packs: 258
// becomes 0, 0, 1, 2.
Bytes be32(int v) { return bytes({(v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255}); }
// A game table array is its i32 element count followed by the elements, so {90, 91} becomes 0 0 0
// 2 0 90 0 91. An empty list still writes its count of 0, which keeps the arrays after it in
// place.
Bytes beShorts(std::initializer_list<int> values) {
  Bytes b = be32((int)values.size());
  for (int v : values) b = packtest::cat(b, bytes({(v >> 8) & 255, v & 255}));
  return b;
}
Bytes beBytes(std::initializer_list<int> values) { return packtest::cat(be32((int)values.size()), bytes(values)); }

// Copies a runtime array to a vector that gtest can compare and print. A null array gives an empty
// vector, so a missing table fails the comparison instead of crashing the test.
template <class A>
std::vector<int> values(A* a) {
  std::vector<int> out;
  for (jint i = 0; a && i < a->m_length; ++i) out.push_back((*a)[i]);
  return out;
}

// Runs each test on the bundled data.bar, with packs given to replacePack shadowing the bundled
// ones of the same name. Packs that were not replaced still come from the archive, so a test needs
// to build only the one it damages.
class GameDataTest : public PackFixture {
 protected:
  void SetUp() override {
    // The skip returns from here before the runtime is set up, which is why TearDown has to check
    // for a context.
    if (!std::ifstream("data.bar").good()) GTEST_SKIP() << "no data.bar in the working folder";
    // The served packs live outside the fixture object, so they are emptied here to keep one
    // test's replacements out of the next.
    packtest::served() = {};
    setResourceOpener(openOverlay);
    // The opener and the static initializers have to be in place before the base set-up below
    // starts the runtime.
    setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                              runGameStaticInitializersAfterLibrary);
    RuntimeFixture::SetUp();
  }
  void TearDown() override {
    // gtest calls TearDown even after a skip in SetUp, and then there is no runtime to take down.
    if (!context()) return;
    PackFixture::TearDown();
    setGameStaticInitializers(nullptr, nullptr);
  }
  // Serves entries (stored) as the pack named by string constant number.
  void replacePack(jint number, const std::vector<Bytes>& entries) {
    // The pack gets the name held by the string constant, which is the name the loader opens, so
    // the overlay finds it before the archive.
    std::vector<Bytes> stored;
    for (const Bytes& e : entries) stored.push_back(packtest::stored(e));
    addPack(packtest::text(getConstString(number)), stored);
  }
};

TEST_F(GameDataTest, BundledGameTablesHoldWhatTheBoardAndTheMathNeed) {
  cGame::loadGameTables();
  StaticClass* s = getStatics();
  EXPECT_EQ(values(s->s_hexDirDx), (std::vector<int>{1, 1, 0, -1, -1, 0}));
  EXPECT_EQ(values(s->s_hexDirDy), (std::vector<int>{0, -1, -1, 0, 1, 1}));
  // Opposite directions lie three apart and their steps cancel: direction 1 is (1, -1) and
  // direction 4 is (-1, 1).
  EXPECT_EQ(values(s->s_hexOppositeDir), (std::vector<int>{3, 4, 5, 0, 1, 2}));
  std::vector<int> kinds;
  for (int k = 7; k <= 28; ++k) kinds.push_back(k);
  EXPECT_EQ(values(s->s_colourKindTable), kinds);
  ASSERT_GT(s->s_effectEventCodes->m_length, 0);
  // The codes and the kinds are parallel arrays: entry i of one belongs to entry i of the other,
  // so the lengths must agree.
  EXPECT_EQ(s->s_effectEventCodes->m_length, s->s_effectEventValues->m_length);
  for (int kind : values(s->s_effectEventValues)) EXPECT_TRUE(kind >= 0 && kind <= 28) << kind;
  // Every streak of 2 or more names one of the combo texts 218..222.
  std::vector<int> combo = values(s->s_comboThresholds);
  ASSERT_TRUE(!combo.empty() && combo.size() <= 5);
  // A first threshold of at most 2 and strictly rising ones after it leave no streak from 2 up
  // without a text, and no threshold that can never be picked.
  EXPECT_LE(combo[0], 2);
  for (size_t i = 1; i < combo.size(); ++i) EXPECT_LT(combo[i - 1], combo[i]);

  // 256 entries cover one quarter of the 1024-step turn; sin1024 mirrors and negates them for the
  // other three.
  ASSERT_EQ(s->s_sinTable1024->m_length, 256);
  ASSERT_EQ(s->s_atanTable1024->m_length, 256);
  for (jint i = 0; i < 256; ++i) {
    // Sines are 16.16 fixed point: entry 128 is 45 degrees, about 46341. The tolerance of 1
    // accepts a rounded or a truncated table.
    EXPECT_NEAR((*s->s_sinTable1024)[i], 65536 * std::sin(2 * M_PI * i / 1024), 1) << i;
    // Index i stands for the tangent i/255. The last entry would be 45 degrees, 128 steps, which a
    // signed byte cannot hold, so 127 is the most expected here.
    const double atan = 1024 * std::atan(i / 255.0) / (2 * M_PI);
    EXPECT_NEAR((*s->s_atanTable1024)[i], std::min(atan, 127.0), 1) << i;
    EXPECT_GE((*s->s_atanTable1024)[i], 0) << i;
  }
}

TEST_F(GameDataTest, InitStateLoadsTheMathTablesAndThenAsksForTheSplash) {
  installInitStateHandler();
  EXPECT_EQ(stateHandler(STATE_INIT), &cGame::handleInitState);
  StaticClass* s = getStatics();
  cGame::handleInitState(MSG_ENTER);
  // One entry more than a quarter of 256 steps, because cos256 also reads the entry of the quarter
  // turn itself, where the cosine is 0.
  ASSERT_EQ(s->s_cosTable->m_length, 65);
  for (jint i = 0; i <= 64; ++i) EXPECT_NEAR((*s->s_cosTable)[i], 256 * std::cos(2 * M_PI * i / 256), 1) << i;
  ASSERT_EQ(s->s_sqrtTable->m_length, 256);
  // Roots are kept times 16, and sqrtFixed shifts that out again: entry 144 is 192, and 192 >> 4
  // is 12.
  for (jint i = 0; i < 256; ++i) EXPECT_NEAR((*s->s_sqrtTable)[i], 16 * std::sqrt(i), 1) << i;
  EXPECT_EQ(s->s_sprites->m_length, kSpriteTableSize);
  EXPECT_EQ(s->s_backgroundImage->m_length, 1);
  EXPECT_EQ(packtest::text(s->s_textEncoding), "UTF-8");
  EXPECT_EQ(s->s_firstTableValue, (*s->s_firstTable)[0]);
  // Entering only loads; the change of state is asked for by the first update.
  EXPECT_FALSE(s->s_stateChangePending);
  cGame::handleInitState(MSG_UPDATE);
  EXPECT_EQ(s->s_nextState, STATE_SPLASH);
  EXPECT_TRUE(s->s_stateChangePending);
  setStateHandler(STATE_INIT, nullptr);
}

TEST_F(GameDataTest, BundledTablesOfWorldsBossesAndTutorials) {
  StaticClass* s = getStatics();
  cGame::loadLevelRamp();
  ASSERT_GT(s->s_rampPack->m_length, 0);
  EXPECT_EQ(s->s_rampLevel->m_length, s->s_rampPack->m_length);
  EXPECT_EQ(s->s_rampValue->m_length, s->s_rampPack->m_length);

  cGame::loadWorldMusicTables();
  ASSERT_GE(s->s_worldMusic->m_length, kWorldCount);
  for (jint w = 0; w < kWorldCount; ++w) {
    // The tables keep sound ids less 4, so 4 is added back before comparing with 13, the first id
    // that is not music.
    EXPECT_LT((*s->s_worldMusic)[w] + 4, 13) << w;
    EXPECT_LT((*s->s_worldFinalMusic)[w] + 4, 13) << w;
    const jint map = (*s->s_worldMusicTable)[w] + 4;
    EXPECT_TRUE(map >= 0 && map < kSoundCount && map != 32 && map != 33) << w;
  }

  // A leftover boss type shows that the loader itself resets it to -1.
  s->s_bossType = 3;
  cGame::loadBossTable();
  EXPECT_EQ(s->s_bossType, -1);
  for (jint w = 0; w < 8; ++w) {
    const jint type = cGame::findTable2664Value(w, 12);
    EXPECT_TRUE(type >= 0 && type <= 5) << w;
    EXPECT_EQ(cGame::findTable2664Value(w, 0), -1) << w;
  }

  cGame::loadTutorialTables();
  // World 0's first level is a plain level; its second is the one tutorial.
  EXPECT_EQ(cGame::findTable3572Value(0, 0), -1);
  EXPECT_EQ(cGame::findTable3572Value(0, 1), 0);
  EXPECT_EQ(cGame::findTable3572Value(3, 4), -1);
  EXPECT_EQ(values(s->s_tutorialGoalReached), std::vector<int>(kTutorialGoalCount, 1));
  ASSERT_GT(s->s_aimGuideRules->m_length, 0);

  cGame::loadTutorial(0);
  // Each step takes two text pairs, so two steps are four pairs, and the end message follows them.
  EXPECT_EQ(s->s_tutorialStepCount, 2);
  EXPECT_EQ((*s->s_tutorialStepText)[0], 7);  // text 432
  EXPECT_EQ(s->s_tutorialEndText, 9);         // text 434
  // There is one script: asking for script 1 loads nothing and keeps script 0.
  std::string log = logged([] { cGame::loadTutorial(1); });
  EXPECT_NE(log.find("tutorial script 1"), std::string::npos);
  EXPECT_EQ(s->s_tutorialStepCount, 2);
}

TEST_F(GameDataTest, HintsKeepTheBlockOfTheWorld) {
  StaticClass* s = getStatics();
  struct Case {
    jint world, mapWorld, count, firstText;
  } cases[] = {
      {2, 2, 2, 8},     // the third block: text 488
      {5, -1, 3, 0},    // no world chosen on the map: world 0's
      {9, 9, 0, -1},    // no hints outside worlds 0..7
  };
  for (const Case& c : cases) {
    // The map's world decides the block: in the second case s_worldIndex is 5, yet the -1 of
    // s_mapWorld selects world 0.
    s->s_worldIndex = c.world;
    s->s_mapWorld = c.mapWorld;
    // loadHintMessages reads from whichever pack is open, so the caller opens it before and closes
    // it after.
    cGamePacks::openPack(getConstString(kHintPackConstant));
    cGame::loadHintMessages();
    cGamePacks::closeResourceStream();
    EXPECT_EQ(s->s_tutorialMessageCount, c.count) << c.world;
    if (c.count) {
      EXPECT_EQ((*s->s_tutorialMessageTexts)[0], c.firstText) << c.world;
    }
  }
}

TEST_F(GameDataTest, CountsBeyondTheDataAreCut) {
  StaticClass* s = getStatics();
  // A ramp that claims 1000 records but holds 2.
  replacePack(kRampPackConstant, {packtest::cat(le32(1000), bytes({0, 0, 1, 0, 5, 2}))});
  std::string log = logged([] { cGame::loadLevelRamp(); });
  EXPECT_NE(log.find("level ramp"), std::string::npos);
  // Six bytes follow the count, room for two records of three bytes, so the count of 1000 is cut
  // to 2. The values are the third byte of each record.
  EXPECT_EQ(values(s->s_rampValue), (std::vector<int>{1, 2}));
  // A boss table with a negative count, and a missing tutorial pack entry: empty tables.
  replacePack(kBossPackConstant, {le32(-5)});
  replacePack(kTutorialPackConstant, {});
  logged([] {
    cGame::loadBossTable();
    cGame::loadTutorialTables();
  });
  // The table must be empty rather than null even after a negative count; a lookup in it then
  // finds nothing and answers -1.
  ASSERT_NE(s->s_table2664, nullptr);
  EXPECT_EQ(s->s_table2664->m_length, 0);
  EXPECT_EQ(cGame::findTable2664Value(0, 12), -1);
  EXPECT_EQ(cGame::findTable3572Value(0, 0), -1);
  EXPECT_EQ(s->s_aimGuideRules->m_length, 0);
}

TEST_F(GameDataTest, WorldMusicSkipsRecordsOutsideItsTable) {
  // Three records: world 1, world 20 (outside the table of 3) and world -1.
  replacePack(kWorldMusicPackConstant,
              {packtest::cat(le32(3), bytes({1, 5, 6, 7, 20, 1, 1, 1, 0xFF, 2, 2, 2}))});
  std::string log = logged([] { cGame::loadWorldMusicTables(); });
  EXPECT_NE(log.find("world 20"), std::string::npos);
  StaticClass* s = getStatics();
  std::vector<int> play = values(s->s_worldMusic);
  ASSERT_EQ(play.size(), (size_t)kWorldCount);
  // The record of world 1 is (1, 5, 6, 7), and its third byte is the play music.
  EXPECT_EQ(play[1], 6);
  // With the one good entry cleared, all the others must be 0, which shows that the records of
  // worlds 20 and -1 wrote nowhere in the table.
  play[1] = 0;
  EXPECT_EQ(play, std::vector<int>(kWorldCount, 0));
}

TEST_F(GameDataTest, TutorialScriptsAreCheckedAgainstTheirTables) {
  StaticClass* s = getStatics();
  // Script 0: 20 step entries (more than the 12 the tables hold), then its end pair. Script 1:
  // one step and an end pair.
  Bytes script0 = le32(21);
  for (int i = 0; i < 20; ++i) script0 = packtest::cat(script0, le16({i + 1, 100 + i}));
  script0 = packtest::cat(script0, le16({9, 400}));
  Bytes script1 = packtest::cat(le32(3), le16({3, 200, 0, 210, 5, 300}));
  replacePack(kTutorialPackConstant, {le32(0), packtest::cat(packtest::cat(le32(2), script0), script1)});

  std::string log = logged([] { cGame::loadTutorial(0); });
  EXPECT_NE(log.find("the first 12 are kept"), std::string::npos);
  // Twelve kept pairs at two a step make 6 steps, although the script holds 20 step pairs.
  EXPECT_EQ(s->s_tutorialStepCount, 6);
  EXPECT_EQ((*s->s_tutorialStepText)[11], 11);
  // The end message comes from the script's last pair, (9, 400), not from the first pair that was
  // cut; its text is stored plus one, so 9 gives 8.
  EXPECT_EQ(s->s_tutorialEndText, 8);
  EXPECT_EQ(s->s_tutorialEndArg, 400);

  cGame::loadTutorial(1);  // read after the long script, from its own place
  EXPECT_EQ(s->s_tutorialStepCount, 1);
  EXPECT_EQ((*s->s_tutorialStepText)[0], 2);
  // A stored text of 0 becomes -1, since texts are stored plus one.
  EXPECT_EQ((*s->s_tutorialStepText)[1], -1);
  EXPECT_EQ(s->s_tutorialEndText, 4);

  // The pack has two scripts, so 2 is the first index past the end and -1 lies before the start.
  // Both must leave script 1 loaded.
  for (jint t : {2, -1}) {
    log = logged([t] { cGame::loadTutorial(t); });
    EXPECT_NE(log.find("none is loaded"), std::string::npos) << t;
    EXPECT_EQ(s->s_tutorialStepCount, 1) << t;
  }
}

TEST_F(GameDataTest, ALongHintBlockDoesNotShiftTheBlocksAfterIt) {
  StaticClass* s = getStatics();
  Bytes block0 = le32(9);
  for (int i = 0; i < 9; ++i) block0 = packtest::cat(block0, le16({i, 1}));
  Bytes block1 = packtest::cat(le32(1), le16({42, 2}));
  // Hints are read from entry 1, so an empty entry 0 fills the place before it.
  replacePack(kHintPackConstant, {Bytes{}, packtest::cat(block0, block1)});
  s->s_worldIndex = 1;
  s->s_mapWorld = 1;
  cGamePacks::openPack(getConstString(kHintPackConstant));
  logged([] { cGame::loadHintMessages(); });
  // World 1's block starts after all nine records of world 0, including those that do not fit the
  // message tables.
  EXPECT_EQ(s->s_tutorialMessageCount, 1);
  EXPECT_EQ((*s->s_tutorialMessageTexts)[0], 42);
  EXPECT_EQ((*s->s_tutorialMessageKinds)[0], 2);
  s->s_worldIndex = 0;
  logged([] { cGame::loadHintMessages(); });
  EXPECT_EQ(s->s_tutorialMessageCount, kLevelMessageCapacity);
  cGamePacks::closeResourceStream();
}

TEST_F(GameDataTest, DamagedGameTablesKeepTheBoardsDirections) {
  // Directions of the wrong length or range, and event codes without as many kinds.
  Bytes entry0 = packtest::cat(beShorts({}), beShorts({90, 91, 92}));
  // Three event codes but one kind: only the pairs that are complete survive, here (90, 4).
  entry0 = packtest::cat(entry0, beShorts({4}));
  entry0 = packtest::cat(entry0, beBytes({1, 1, 0}));
  entry0 = packtest::cat(entry0, beBytes({0, -1, -1, 0, 1, 1}));
  // The 9 is no direction, as they run 0..5. One bad value makes the loader refuse the whole
  // table, and the board keeps its usual opposites.
  entry0 = packtest::cat(entry0, beBytes({3, 4, 5, 0, 1, 9}));
  replacePack(kGameTablePackConstant, {entry0});
  std::string log = logged([] { cGame::loadGameTables(); });
  EXPECT_NE(log.find("the dx table"), std::string::npos);
  EXPECT_NE(log.find("the opposite table"), std::string::npos);
  StaticClass* s = getStatics();
  EXPECT_EQ(values(s->s_hexDirDx), (std::vector<int>{1, 1, 0, -1, -1, 0}));
  EXPECT_EQ(values(s->s_hexOppositeDir), (std::vector<int>{3, 4, 5, 0, 1, 2}));
  EXPECT_EQ(values(s->s_effectEventCodes), (std::vector<int>{90}));
  EXPECT_EQ(values(s->s_effectEventValues), (std::vector<int>{4}));
  ASSERT_NE(s->s_sinTable1024, nullptr);
  // The replaced pack has no entry 1, where the sine quarter is stored, so the table is empty but
  // not null.
  EXPECT_EQ(s->s_sinTable1024->m_length, 0);
  EXPECT_EQ(s->s_colourKindTable->m_length, kSpecialKindCount);
}

}  // namespace

namespace {

// The bundled data with a wave-out device that nothing plays through.
class GameSoundTest : public GameDataTest {
 protected:
  void SetUp() override {
    // The device is started and set before the base set-up, so it is there before a player is
    // made. TearDown goes the other way and detaches it once the players are closed.
    m_device.startOutput(22050);
    setWaveOutDevice(&m_device);
    GameDataTest::SetUp();
  }
  void TearDown() override {
    GameDataTest::TearDown();  // closes every player
    setWaveOutDevice(nullptr);
  }
  WaveOut m_device;
};

TEST_F(GameSoundTest, SoundsArePreparedAheadAndDamagedOnesAreLeftSilent) {
  StaticClass* s = getStatics();
  cGamePacks::openPack(getConstString(91));
  cGame::loadSounds();
  cGamePacks::closeResourceStream();
  for (jint id = 0; id < kSoundCount; ++id) {
    auto* player = static_cast<MediaPlayer*>((*s->s_soundPlayers)[id]);
    ASSERT_NE(player, nullptr) << id;
    EXPECT_EQ(player->getState(), MediaPlayer::PREFETCHED) << id;
    EXPECT_EQ(packtest::text(player->getContentType()), "audio/x-wav") << id;
    EXPECT_EQ((*s->s_soundIsMusic)[id], id < 13 ? 1 : 0) << id;
  }

  // A pack of two: a sound cut inside its header and an entry that is no WAV; the rest missing.
  replacePack(91, {Bytes{'R', 'I', 'F', 'F', 1, 2}, Bytes(64, 7)});
  cGamePacks::openPack(getConstString(91));
  std::string log = logged([] { cGame::loadSounds(); });
  cGamePacks::closeResourceStream();
  // The pack has entries 0 and 1 only, so sound 2 is the first without data.
  EXPECT_NE(log.find("sound 2 has no player"), std::string::npos);
  for (jint id : {0, 1}) {
    auto* player = static_cast<MediaPlayer*>((*s->s_soundPlayers)[id]);
    ASSERT_NE(player, nullptr) << id;
    // Both entries could be read, so their players exist, but neither holds a usable WAV and they
    // never get past UNREALIZED.
    EXPECT_EQ(player->getState(), MediaPlayer::UNREALIZED) << id;
  }
  EXPECT_EQ((*s->s_soundPlayers)[kSoundCount - 1], nullptr);
  // Failed sounds must not leave a Java exception pending, or code that runs after the loader
  // would meet it.
  EXPECT_EQ(getPendingException(), nullptr);
}

}  // namespace

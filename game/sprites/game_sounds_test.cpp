// The game's sound requests: music protected against effects, the set-up, the content types, and
// every sound of the bundled sound pack played through the mixing core.
#include "game/sprites/game_sounds.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/framework/pack_reader.h"
#include "game/framework/static_init.h"
#include "game/sprites/testing/sound_fixture.h"
#include "runtime/constants.h"
#include "runtime/statics.h"

namespace {

using P = javax_microedition_media_Player;

// Music tracks 0 and 1, effects 13 and 14; sound 20 has no player.
constexpr jint kSounds[] = {0, 1, 13, 14};

}  // namespace

class GameSoundsTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    if (!context()) return;
    StaticClass* s = getStatics();
    for (jint id : kSounds) {
      // Each sound's samples are its id, one second long.
      MediaPlayer* p = playerOver(wavtest::wav16(std::vector<int16_t>(22050, (int16_t)(id + 1))));
      ASSERT_NE(p, nullptr);
      (*s->s_soundPlayers)[id] = p;
      (*s->s_soundIsMusic)[id] = id < 13 ? 1 : 0;
      p->prefetch();
    }
  }
  // The sound whose player is playing, or -1.
  jint playing() {
    jint found = -1;
    for (jint id : kSounds) {
      if (playerPartOf((*getStatics()->s_soundPlayers)[id])->getState() == P::STARTED) {
        EXPECT_EQ(found, -1) << "two sounds play";
        found = id;
      }
    }
    return found;
  }
};

TEST_F(GameSoundsTest, RequestsReplaceTheCurrentSoundButNeverCutTheMusic) {
  struct Case {
    const char* requests;  // sound ids to request in turn; "e" lets everything play to its end,
                           // "s" stops the current sound
    jint playing, current;
  } cases[] = {
      {"0 13", 0, 0},       // an effect under music is dropped
      {"13 14", 14, 14},    // an effect replaces an effect
      {"13 0", 0, 0},       // music replaces an effect
      {"0 1", 1, 1},        // music replaces music
      {"0 e 13", 13, 13},   // finished music no longer blocks effects
      {"13 e 13", 13, 13},  // a finished sound starts again
      {"s", -1, -1},
      {"0 s", -1, -1},
      {"13 20", -1, -1},    // a sound without a player stops the current one and plays nothing
  };
  for (const Case& c : cases) {
    cGameSounds::stopSound();
    std::istringstream in(c.requests);
    for (std::string r; in >> r;) {
      if (r == "e") pull(30000);
      else if (r == "s") cGameSounds::stopSound();
      else cGameSounds::playSound(std::stoi(r), 1);
    }
    EXPECT_EQ(playing(), c.playing) << c.requests;
    EXPECT_EQ(getStatics()->s_currentSoundId, c.current) << c.requests;
    EXPECT_EQ(getPendingException(), nullptr);
  }
}

TEST_F(GameSoundsTest, TheSoundThatPlaysIsNotRestarted) {
  MediaPlayer* e = static_cast<MediaPlayer*>((*getStatics()->s_soundPlayers)[13]);
  cGameSounds::playSound(13, 1);
  pull(2205);
  cGameSounds::playSound(13, 1);
  EXPECT_EQ(e->getMediaTime(), 100000);
  EXPECT_EQ(getStatics()->s_currentSoundLoops, 1);
  // The loop count given reaches the player only at a later prefetch: the sound plays once.
  cGameSounds::playSound(14, 5);
  EXPECT_EQ(getStatics()->s_currentSoundLoops, 5);
  pull(22050);
  EXPECT_EQ(playing(), -1);
}

TEST_F(GameSoundsTest, SetUpMakesTheEngineAndTheContentTypes) {
  cGameSounds::initSounds();
  StaticClass* s = getStatics();
  EXPECT_TRUE(s->s_soundEngineOn);
  EXPECT_EQ(s->s_soundEngineVolume, 100);
  EXPECT_EQ(s->s_soundData->m_length, kSoundCount);
  ASSERT_NE(s->s_soundContentTypes, nullptr);
  ASSERT_EQ(s->s_soundContentTypes->m_length, 3);
  const jint constants[] = {113, 111, 135};
  for (jint i = 0; i < 3; ++i) {
    EXPECT_EQ(textOf(cGameSounds::getSoundContentType(i)), textOf(getConstString(constants[i])));
  }
  EXPECT_EQ(textOf(cGameSounds::getSoundContentType(0)), "audio/x-wav");
  EXPECT_EQ(cGameSounds::getSoundContentType(3), getConstString(46));
  EXPECT_EQ(cGameSounds::getSoundContentType(-1), getConstString(46));
}

class BundledSoundsTest : public SoundFixture {};

TEST_F(BundledSoundsTest, EverySoundOfThePackPlays) {
  cGamePacks::openPack(getConstString(91));
  ASSERT_GE(getStatics()->s_packEntryCount, kSoundCount);
  ObjectArray* players = newObjectArray(0, kSoundCount);
  context()->m_extraRoot = players;
  std::string log = packtest::logged([&] {
    for (jint i = 0; i < kSoundCount; ++i) {
      SCOPED_TRACE("sound " + std::to_string(i));
      ByteArray* bytes = cGamePacks::readPackEntry(i);
      ASSERT_NE(bytes, nullptr);
      MediaPlayer* p = javax_microedition_media_Manager::createPlayer(
          newByteArrayInputStream(bytes), getConstString(113));
      ASSERT_NE(p, nullptr);
      (*players)[i] = p;
      p->realize();
      p->prefetch();
      ASSERT_EQ(p->getState(), P::PREFETCHED);
      EXPECT_GT(p->getDuration(), 0);
    }
    // All of them in memory at once, as after the start-up load; each one heard in turn.
    for (jint i = 0; i < kSoundCount; ++i) {
      SCOPED_TRACE("sound " + std::to_string(i));
      MediaPlayer* p = static_cast<MediaPlayer*>((*players)[i]);
      p->start();
      EXPECT_EQ(p->getState(), P::STARTED);
      int loudest = 0;
      for (int16_t v : pull(4410)) loudest = std::max(loudest, std::abs((int)v));
      EXPECT_GT(loudest, 300);
      p->stop();
      EXPECT_EQ(p->getState(), P::PREFETCHED);
    }
  });
  EXPECT_EQ(log, "");
  context()->m_extraRoot = nullptr;
}

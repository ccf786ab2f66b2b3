// The sound-channel engine: its command queue, the commands on a channel with and without sound
// data, and the loop of the Runnable part.
#include "game/sprites/sound_channels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sprites/game_sounds.h"
#include "game/sprites/testing/sound_fixture.h"
#include "runtime/lang.h"
#include "runtime/statics.h"

namespace {

using P = javax_microedition_media_Player;
using QX = QXLibSoundChannels;

// The channel's queued commands, oldest first, as command numbers (0: cancelled).
std::vector<jint> queued(jint channel) {
  StaticClass* s = getStatics();
  std::vector<jint> out;
  const jint head = (*s->s_channelQueueHead)[channel];
  for (jint i = 0; i < (*s->s_channelQueueCount)[channel]; ++i) {
    out.push_back((*s->s_channelQueue)[(channel * 7 + (head + i) % 7) * 5]);
  }
  return out;
}

jint channelState(jint channel) { return (*getStatics()->s_channelState)[channel]; }
Object* channelPlayer(jint channel) { return (*getStatics()->s_channelPlayers)[channel]; }

}  // namespace

class SoundChannelsTest : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    if (!context()) return;
    cGameSounds::initSounds();
  }
  // Gives sound id its bytes: a WAV of samples.
  void giveData(jint sound, size_t samples) {
    wavtest::Bytes wav = wavtest::wav16(std::vector<int16_t>(samples, 1000));
    ByteArray* bytes = newByteArray((jint)wav.size());
    memcpy(bytes->data(), wav.data(), wav.size());
    (*getStatics()->s_soundData)[sound] = bytes;
  }
};

TEST_F(SoundChannelsTest, QueueingCancelsCommandsOfTheSameKind) {
  struct Case {
    std::vector<std::vector<jint>> commands;  // {command, priority}
    std::vector<jint> queue;
  } cases[] = {
      {{{SOUND_CMD_STOP, 0}, {SOUND_CMD_STOP, 0}}, {0, SOUND_CMD_STOP}},
      {{{SOUND_CMD_PLAY, 5}, {SOUND_CMD_PLAY, 3}}, {0, SOUND_CMD_PLAY}},
      {{{SOUND_CMD_PLAY, 3}, {SOUND_CMD_PLAY, 7}}, {SOUND_CMD_PLAY, SOUND_CMD_PLAY}},
      {{{SOUND_CMD_PREPARE, 4}, {SOUND_CMD_PREPARE, 4}}, {0, SOUND_CMD_PREPARE}},
      {{{SOUND_CMD_PAUSE, 9}, {SOUND_CMD_RESUME, 1}, {SOUND_CMD_PAUSE, 1}},
       {0, SOUND_CMD_RESUME, SOUND_CMD_PAUSE}},
  };
  for (const Case& c : cases) {
    for (const auto& cmd : c.commands) QX::queueSoundCommand(0, cmd[0], 2, cmd[1], 0, 1);
    EXPECT_EQ(queued(0), c.queue);
    EXPECT_EQ(QX::getQueuedField(0, 0), c.queue[0]);
    EXPECT_EQ(QX::getQueuedField(0, 1), 2);
    QX::updateSoundChannels();
    EXPECT_TRUE(queued(0).empty());
    EXPECT_EQ(channelState(0), 0);  // without sound data nothing ever plays
  }
}

TEST_F(SoundChannelsTest, AnEighthCommandIsRefusedAndLogged) {
  for (jint i = 0; i < 7; ++i) QX::queueSoundCommand(0, SOUND_CMD_FREE + (i % 2) * 4, i, 0, 0, 1);
  std::string log = packtest::logged([] { QX::queueSoundCommand(0, SOUND_CMD_STOP, 9, 0, 0, 1); });
  EXPECT_NE(log, "");
  EXPECT_EQ(queued(0).size(), 7u);
  EXPECT_EQ(QX::getQueuedField(0, 1), 0);  // the oldest is still the first one queued
  // A channel that does not exist is logged too, and nothing is queued anywhere.
  EXPECT_NE(packtest::logged([] { QX::queueSoundCommand(1, SOUND_CMD_STOP, 0, 0, 0, 1); }), "");
  QX::updateSoundChannels();
  EXPECT_TRUE(queued(0).empty());
}

TEST_F(SoundChannelsTest, ChannelsPlayPauseResumeAndStopTheirSound) {
  giveData(5, 4000);
  QX::queueSoundCommand(0, SOUND_CMD_PLAY, 5, 2, 77, 0);
  QX::updateSoundChannels();
  EXPECT_EQ(channelState(0), 2);
  EXPECT_TRUE(QX::isChannelPlaying(0));
  StaticClass* s = getStatics();
  EXPECT_EQ((*s->s_channelSound)[0], 5);
  EXPECT_EQ((*s->s_channelParam)[0], 77);
  pull(1000);
  EXPECT_TRUE(QX::isChannelPlaying(0));
  QX::queueSoundCommand(0, SOUND_CMD_PAUSE, 0, 0, 0, 0);
  QX::updateSoundChannels();
  EXPECT_EQ(channelState(0), 3);
  EXPECT_FALSE(QX::isChannelPlaying(0));
  QX::queueSoundCommand(0, SOUND_CMD_RESUME, 0, 0, 0, 0);
  QX::updateSoundChannels();
  EXPECT_EQ(channelState(0), 2);
  EXPECT_EQ(pull(1), std::vector<int16_t>{1000});
  // A less important sound does not take the playing channel.
  giveData(6, 10);
  QX::queueSoundCommand(0, SOUND_CMD_PLAY, 6, 3, 0, 1);
  QX::updateSoundChannels();
  EXPECT_EQ((*s->s_channelSound)[0], 5);
  QX::queueSoundCommand(0, SOUND_CMD_STOP, 0, 0, 0, 0);
  QX::updateSoundChannels();
  EXPECT_EQ(channelState(0), 0);
  EXPECT_EQ(channelPlayer(0), nullptr);
  EXPECT_EQ(pull(1), std::vector<int16_t>{0});
  EXPECT_EQ(playerTableCount(), 0);  // stopped, closed and collected

  // A sound played once falls back to prepared at the next step that has work.
  QX::queueSoundCommand(0, SOUND_CMD_PLAY, 6, 3, 0, 1);
  QX::updateSoundChannels();
  pull(100);
  QX::queueSoundCommand(0, 0, 0, 0, 0, 0);
  QX::updateSoundChannels();
  EXPECT_EQ(channelState(0), 1);
  // Forgetting the sound idles the channel and lets its player go.
  QX::freeSound(6);
  EXPECT_EQ(channelState(0), 0);
  EXPECT_EQ(channelPlayer(0), nullptr);
  EXPECT_EQ((*s->s_soundData)[6], nullptr);
  EXPECT_EQ(playerTableCount(), 0);
}

TEST_F(SoundChannelsTest, NothingHappensBeforeTheTablesOrOnceTheLoopIsOff) {
  StaticClass* s = getStatics();
  s->s_soundEngineOn = 0;
  QX::queueSoundCommand(0, SOUND_CMD_STOP, 0, 0, 0, 0);
  s->s_soundEngineOn = 1;
  EXPECT_TRUE(queued(0).empty());

  // The loop steps every 40 ms while its flag is set.
  static int s_sleeps;
  s_sleeps = 0;
  setSleepHook([](jlong ms) {
    EXPECT_EQ(ms, 40);
    if (++s_sleeps == 3) getStatics()->s_soundThreadRunning = 0;
  });
  QX::runSoundLoop();
  EXPECT_EQ(s_sleeps, 0);
  s->s_soundThreadRunning = 1;
  QX::queueSoundCommand(0, SOUND_CMD_STOP, 0, 0, 0, 0);
  QX::runSoundLoop();
  EXPECT_EQ(s_sleeps, 3);
  EXPECT_TRUE(queued(0).empty());
  setSleepHook(nullptr);
}

// Sound players: the state machine, the WAV header, loop counts, volume, the player table, the
// exceptions, damaged files and the completion, over a wave-out device pulled by the test.
#include "platform/player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/wave_out.h"
#include "platform/testing/wav_files.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/gc.h"
#include "runtime/testing/runtime_fixture.h"
#include "runtime/testing/test_text.h"

namespace {

using P = javax_microedition_media_Player;
using wavtest::Bytes;

// Whatever f logs must go to standard output to be seen here. The capture cannot be nested, so f
// must not call logOf itself, and text printed by a failing expectation inside f lands in the
// answer too.
std::string logOf(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Answers -1 when nothing is pending. Clearing the exception keeps one case from being mistaken
// for the result of the next.
jint pendingClass() {
  Object* e = getPendingException();
  jint id = e ? e->m_classId : -1;
  clearPendingException();
  return id;
}

}  // namespace

// No audio thread runs unless a test starts one: sound advances only when a test renders, so
// completions come at a known frame and states can be checked without waiting.
class PlayerTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    // The same rate as the wav16 sounds, so one pulled frame is exactly one sample and the tests
    // can compare values directly.
    m_device.startOutput(22050);
    setWaveOutDevice(&m_device);
  }
  void TearDown() override {
    RuntimeFixture::TearDown();  // collects every player, which closes its stream
    // Uninstalled only after the players are collected, because closing their streams still needs
    // the device.
    setWaveOutDevice(nullptr);
    EXPECT_EQ(playerTableCount(), 0);
  }

  // Answers null, with the exception left pending, when the player table is full.
  MediaPlayer* playerOver(const Bytes& wav, const char* type = "audio/x-wav") {
    java_io_InputStream* in = streamOver(wav.data(), wav.size());
    String* t = newStringFromCString(type);
    return javax_microedition_media_Manager::createPlayer(in, t);
  }
  // The next frames of the output, left channel only.
  std::vector<int16_t> pull(size_t frames) {
    // The output is interleaved stereo, so n frames take 2n values and the left samples sit at the
    // even indexes.
    std::vector<int16_t> out(frames * 2);
    m_device.render(out.data(), frames);
    std::vector<int16_t> left;
    for (size_t i = 0; i < frames; ++i) left.push_back(out[2 * i]);
    return left;
  }

  WaveOut m_device;
};

TEST_F(PlayerTest, StateMachine) {
  // Each row: the operations from a new player, then the state they leave.
  struct Case {
    const char* ops;  // r realize, p prefetch, s start, t stop, d deallocate, c close, e end of play
    jint state;
  } cases[] = {
      {"", P::UNREALIZED},  {"r", P::REALIZED},   {"p", P::PREFETCHED}, {"s", P::STARTED},
      {"rr", P::REALIZED},  {"pt", P::PREFETCHED}, {"st", P::PREFETCHED}, {"se", P::PREFETCHED},
      {"ses", P::STARTED},  {"pd", P::REALIZED},   {"sd", P::STARTED},   {"std", P::REALIZED},
      {"d", P::UNREALIZED}, {"c", P::CLOSED},     {"sc", P::CLOSED},    {"cs", P::CLOSED},
      {"pdp", P::PREFETCHED},
  };
  for (const Case& c : cases) {
    MediaPlayer* p = playerOver(wavtest::wav16({1, 2, 3, 4}));
    ASSERT_NE(p, nullptr);
    for (const char* op = c.ops; *op; ++op) {
      switch (*op) {
        case 'r': p->realize(); break;
        case 'p': p->prefetch(); break;
        case 's': p->start(); break;
        case 't': p->stop(); break;
        case 'd': p->deallocate(); break;
        case 'c': p->close(); break;
        // Ten frames are more than the four samples, so the buffer runs out and its completion has
        // arrived before the state is read.
        case 'e': pull(10); break;
      }
    }
    EXPECT_EQ(p->getState(), c.state) << c.ops;
    // Without this a row ending in STARTED would go on sounding into the next row's pulls, and its
    // entry of the player table would stay taken.
    p->close();
  }
}

// The durations come from whole-number steps: 22050 / 1000 gives 22 frames per millisecond, times
// 2 bytes is 44, and 44000 / 44 is 1000 ms. Stereo doubles the divisor to 88 and halves the time.
// 999 / 1000 is already 0, hence -1.
TEST_F(PlayerTest, HeaderGivesDurationAndInterfaces) {
  struct Case {
    uint16_t channels, bits;
    uint32_t rate, dataSize;
    jlong durationUs;
  } cases[] = {
      {1, 16, 22050, 44000, 1000000},
      {2, 16, 22050, 44000, 500000},
      {1, 8, 8000, 8000, 1000000},
      {1, 16, 999, 100, -1},  // under 1000 Hz: no bytes per millisecond, no duration
  };
  for (const Case& c : cases) {
    MediaPlayer* p = playerOver(wavtest::wavBytes({1, c.channels, c.rate, c.bits}, Bytes(c.dataSize)));
    EXPECT_EQ(p->getDuration(), -1);
    // The log is caught and dropped, since these rows check the duration alone.
    logOf([&] { p->realize(); });
    EXPECT_EQ(p->getDuration(), c.durationUs) << c.channels << " " << c.rate;
  }
  MediaPlayer* p = playerOver(wavtest::wav16({0}));
  Object* o = p;
  EXPECT_EQ(o->getInterface(kClass_javax_microedition_media_Player), playerPartOf(p));
  EXPECT_EQ(o->getInterface(kClass_javax_microedition_media_Controllable), playerPartOf(p));
  // The parts are separate bases at different addresses, and getInterface answers an untyped
  // pointer. The cast moves p to its volume part; comparing with plain p would compare the start
  // of the whole object.
  EXPECT_EQ(o->getInterface(kClass_javax_microedition_media_control_VolumeControl),
            static_cast<javax_microedition_media_control_VolumeControl*>(p));
  EXPECT_EQ(o->getInterface(kClass_java_lang_Runnable), nullptr);
  EXPECT_EQ(p->getControl(newStringFromCString("VolumeControl")), o);
  EXPECT_EQ(p->getControl(newStringFromCString("ToneControl")), nullptr);
  ObjectArray* controls = p->getControls();
  ASSERT_EQ(controls->m_length, 1);
  EXPECT_EQ((*controls)[0], o);
}

TEST_F(PlayerTest, EachStartPlaysTheSamplesFromTheirBeginning) {
  MediaPlayer* p = playerOver(wavtest::wav16({100, 200, 300}));
  p->start();  // realizes, prefetches and starts in one call
  // The fourth frame lies past the three samples, so it is silent.
  EXPECT_EQ(pull(4), (std::vector<int16_t>{100, 200, 300, 0}));
  EXPECT_EQ(p->getState(), P::PREFETCHED);
  p->start();
  // Stops one sample short of the end, leaving 300 to tell a resume from a rewind, which would
  // give 100 again.
  EXPECT_EQ(pull(2), (std::vector<int16_t>{100, 200}));
  // setMediaTime(0) resumes without rewinding; a later time is only logged.
  EXPECT_EQ(p->setMediaTime(0), 0);
  EXPECT_EQ(pull(1), std::vector<int16_t>{300});
  std::string log = logOf([&] { EXPECT_EQ(p->setMediaTime(5000), 5000); });
  EXPECT_EQ(log, "WARNING: setMediaTime(long64 now) not implemented for now > 0\n");
  // A second prefetch reads the samples again from just after the header.
  p->deallocate();
  // deallocate does nothing while STARTED, so REALIZED also proves that pulling the one remaining
  // sample completed the buffer.
  EXPECT_EQ(p->getState(), P::REALIZED);
  p->start();
  EXPECT_EQ(pull(3), (std::vector<int16_t>{100, 200, 300}));
}

TEST_F(PlayerTest, LoopCountReachesTheBufferAtTheNextPrefetch) {
  MediaPlayer* p = playerOver(wavtest::wav16({7, 8}));
  p->setLoopCount(-1);
  p->prefetch();
  p->start();
  // 2500 passes over the two samples, far beyond any small count.
  pull(5000);
  EXPECT_EQ(p->getState(), P::STARTED);  // 0x7FFFFFFF plays: until stopped
  p->stop();
  // An already prefetched player keeps its buffer's count.
  p->setLoopCount(3);
  p->start();
  pull(100);
  // A count of 3 would have ended after 6 frames, so the buffer still carries the endless count
  // from its prefetch.
  EXPECT_EQ(p->getState(), P::STARTED);
  // The stop has to come first, as deallocate leaves a STARTED player alone and the following
  // prefetch would then not pick up the 3.
  p->stop();
  p->deallocate();
  p->prefetch();  // takes the 3
  p->start();
  // Three passes of two samples fill six frames; the seventh is silence.
  EXPECT_EQ(pull(7), (std::vector<int16_t>{7, 8, 7, 8, 7, 8, 0}));
  p->deallocate();
  p->prefetch();  // back to 1
  p->start();
  EXPECT_EQ(pull(3), (std::vector<int16_t>{7, 8, 0}));
}

// 2205 frames at 22050 Hz are a tenth of a second, 100000 microseconds.
TEST_F(PlayerTest, MediaTimeCountsWhatWasPlayed) {
  MediaPlayer* p = playerOver(wavtest::wav16(std::vector<int16_t>(22050, 1)));
  p->start();
  pull(2205);
  EXPECT_EQ(p->getMediaTime(), 100000);
  p->stop();
  EXPECT_EQ(p->getMediaTime(), 0);
  EXPECT_EQ(playerOver(wavtest::wav16({1}))->getMediaTime(), -1);  // no stream yet
}

// The device volume holds one 16-bit half per channel, each 65535 * level / 100 rounded down: 50
// gives 32767 (0x7FFF) and 20 gives 13107 (0x3333). setLevel answers its argument even where the
// level kept is clamped.
TEST_F(PlayerTest, VolumeLevelsAndMute) {
  MediaPlayer* p = playerOver(wavtest::wav16({10000}));
  EXPECT_EQ(p->getLevel(), -1);
  p->prefetch();
  EXPECT_EQ(p->getLevel(), 100);  // read from the stream's full volume
  const uint32_t stream = 1;      // the first stream opened on a fresh device
  struct Case {
    std::function<void()> op;
    jint level;
    uint32_t deviceVolume;
  } cases[] = {
      {[&] { EXPECT_EQ(p->setLevel(150), 150); }, 100, 0xFFFFFFFF},
      {[&] { p->setLevel(50); }, 50, 0x7FFF7FFF},
      {[&] { p->setLevel(-3); }, 0, 0},
      {[&] { p->setLevel(20); p->setMute(true); }, 20, 0},
      {[&] { p->setMute(false); }, 20, 0x33333333},
  };
  // The rows share one player and build on each other: the last finds level 20 only because muting
  // in the row before silenced the device without touching the level.
  for (const Case& c : cases) {
    c.op();
    uint32_t v = 0;
    ASSERT_TRUE(m_device.getVolume(stream, v));
    EXPECT_EQ(p->getLevel(), c.level);
    EXPECT_EQ(v, c.deviceVolume);
  }
  p->setMute(true);
  EXPECT_TRUE(p->isMuted());
  p->start();
  EXPECT_EQ(pull(1), std::vector<int16_t>{0});
}

// Between realize and the first prefetch the level is still -1. Unmuting must not apply that as a
// volume, since clamped it would be 0 and the sound would play silent.
TEST_F(PlayerTest, UnmuteBeforeTheFirstPrefetchKeepsTheVolume) {
  MediaPlayer* p = playerOver(wavtest::wav16({10000}));
  p->realize();
  p->setMute(true);
  p->setMute(false);
  EXPECT_EQ(p->getLevel(), -1);
  p->start();
  EXPECT_EQ(p->getLevel(), 100);
  // Also finishes the first sound, so the second player is heard alone below.
  EXPECT_EQ(pull(1), std::vector<int16_t>{10000});
  // Muted before the device was even open: it plays silent once it is.
  MediaPlayer* q = playerOver(wavtest::wav16({10000}));
  q->setMute(true);
  q->start();
  EXPECT_EQ(pull(1), std::vector<int16_t>{0});
  q->setMute(false);
  q->start();
  EXPECT_EQ(pull(1), std::vector<int16_t>{10000});
}

// The rows must stay in this order: one player goes from unrealized through realized to closed,
// and each expected exception depends on the state reached.
TEST_F(PlayerTest, ErrorsArePendingExceptionsOfTheirClasses) {
  MediaPlayer* p = playerOver(wavtest::wav16({1}));
  struct Case {
    const char* what;
    std::function<void()> op;
    jint exceptionClass;
  } cases[] = {
      {"loop count 0", [&] { p->setLoopCount(0); }, kClass_java_lang_IllegalArgumentException},
      {"type unrealized", [&] { EXPECT_EQ(p->getContentType(), nullptr); },
       kClass_java_lang_IllegalStateException},
      {"type realized", [&] { p->realize(); EXPECT_EQ(textOf(p->getContentType()), "audio/x-wav"); }, -1},
      {"duration closed", [&] { p->close(); p->getDuration(); }, kClass_java_lang_IllegalStateException},
      {"media time closed", [&] { p->getMediaTime(); }, kClass_java_lang_IllegalStateException},
      {"type closed", [&] { p->getContentType(); }, kClass_java_lang_IllegalStateException},
  };
  for (const Case& c : cases) {
    c.op();
    EXPECT_EQ(pendingClass(), c.exceptionClass) << c.what;
  }
}

TEST_F(PlayerTest, FortyPlayersAtATime) {
  ObjectArray* players = newObjectArray(0, 40);
  // The root keeps all forty alive through the collection below; the local pointer is not relied
  // on for that.
  context()->m_extraRoot = players;
  for (jint i = 0; i < 40; ++i) (*players)[i] = playerOver(wavtest::wav16({1}));
  EXPECT_EQ(playerTableCount(), 40);
  std::string log;
  log = logOf([&] { EXPECT_EQ(playerOver(wavtest::wav16({1})), nullptr); });
  EXPECT_EQ(pendingClass(), kClass_javax_microedition_media_MediaException);
  EXPECT_NE(log, "");
  // Closing makes room at once, although the array still refers to the closed object.
  static_cast<MediaPlayer*>((*players)[5])->close();
  EXPECT_NE(playerOver(wavtest::wav16({1})), nullptr);
  EXPECT_EQ(pendingClass(), -1);
  // A player nothing refers to any more is collected and gives its entry back.
  (*players)[6] = nullptr;
  java_lang_System::gc();
  EXPECT_EQ(playerTableCount(), 39);
  context()->m_extraRoot = nullptr;
}

TEST_F(PlayerTest, StreamAndContentTypeLiveAsLongAsThePlayer) {
  MediaPlayer* p = playerOver(wavtest::wav16({123, 456}), "audio/x-wav-type");
  context()->m_extraRoot = p;
  // Nothing but the player refers to the stream, its bytes and the type any more.
  java_lang_System::gc();
  // Header and samples are first read here, after the collection, so a stream freed too early
  // would show.
  p->start();
  EXPECT_EQ(textOf(p->getContentType()), "audio/x-wav-type");
  // Has no effect while STARTED; only the one after stop drops the samples, so the last start must
  // read them from the stream again.
  p->deallocate();
  p->stop();
  p->deallocate();
  java_lang_System::gc();
  p->start();
  EXPECT_EQ(pull(2), (std::vector<int16_t>{123, 456}));
  context()->m_extraRoot = nullptr;
}

// Each sound is started twice but may log only one line. Every row fails at realize, which is why
// the state stays UNREALIZED.
TEST_F(PlayerTest, DamagedOrUnplayableFilesLeaveASilentPlayerAndOneLogLine) {
  Bytes good = wavtest::wav16({1, 2, 3, 4});
  Bytes notRiff = good;
  notRiff[0] = 'X';
  struct Case {
    const char* what;
    Bytes wav;
  } cases[] = {
      {"not RIFF", notRiff},
      {"header cut", Bytes(good.begin(), good.begin() + 30)},
      {"empty", {}},
      {"compressed", wavtest::wavBytes({2, 1, 22050, 16}, Bytes(8))},
      {"24 bits", wavtest::wavBytes({1, 1, 22050, 24}, Bytes(9))},
      {"no rate", wavtest::wavBytes({1, 1, 0, 16}, Bytes(8))},
      {"six channels", wavtest::wavBytes({1, 6, 22050, 16}, Bytes(12))},
  };
  for (const Case& c : cases) {
    MediaPlayer* p = playerOver(c.wav);
    std::string log = logOf([&] {
      p->start();
      p->start();
    });
    EXPECT_EQ(p->getState(), P::UNREALIZED) << c.what;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what << ": " << log;
    EXPECT_EQ(pull(2), (std::vector<int16_t>{0, 0}));
  }
  // A null stream is logged too.
  MediaPlayer* none = javax_microedition_media_Manager::createPlayer(nullptr, nullptr);
  EXPECT_NE(logOf([&] { none->realize(); }), "");
  EXPECT_EQ(none->getState(), P::UNREALIZED);
}

// Bytes 40 to 43 hold the data size, lowest byte first, so these make 0x80000000. That is one more
// than a signed 32-bit value can hold, and a signed reading would turn it negative. The stream
// really has three samples of 2 bytes, 6 in all.
TEST_F(PlayerTest, DataSizeBeyondTheStreamIsCutToIt) {
  Bytes wav = wavtest::wav16({500, 600, 700});
  wav[40] = 0x00;
  wav[41] = 0x00;
  wav[42] = 0x00;
  wav[43] = 0x80;  // 2 GB claimed
  MediaPlayer* p = playerOver(wav);
  std::string log = logOf([&] { p->prefetch(); });
  EXPECT_NE(log.find("claims 2147483648 sample bytes, the stream holds 6"), std::string::npos) << log;
  EXPECT_EQ(p->getState(), P::PREFETCHED);
  p->start();
  EXPECT_EQ(pull(4), (std::vector<int16_t>{500, 600, 700, 0}));
  EXPECT_EQ(p->getState(), P::PREFETCHED);
}

TEST_F(PlayerTest, NoDeviceMeansSilentPlayersWithoutFurtherLogging) {
  // The device stays installed but has no output, so opening a stream fails.
  m_device.stopOutput();
  MediaPlayer* p = playerOver(wavtest::wav16({1, 2}));
  std::string log = logOf([&] {
    p->start();
    p->setLevel(50);
    p->setMute(true);
  });
  EXPECT_EQ(log, "");
  EXPECT_EQ(p->getState(), P::UNREALIZED);
  EXPECT_EQ(p->getDuration(), 0);  // the header was read all the same: 4 bytes at 44 per ms
}

TEST_F(PlayerTest, CompletionIsNeverLostToTheAudioThread) {
  // A one-frame sound started again and again while another thread pulls samples without pause:
  // each play must come back to PREFETCHED.
  MediaPlayer* p = playerOver(wavtest::wav16({1}));
  // Prepared ahead so that each start in the loop only queues the buffer, right against the
  // running audio thread.
  p->prefetch();
  std::atomic<bool> running{true};
  std::thread audio([&] {
    std::vector<int16_t> out(64);
    while (running) m_device.render(out.data(), 32);
  });
  int lost = 0;
  for (int i = 0; i < 500; ++i) {
    p->start();
    // The limit turns a lost completion into a count instead of an endless wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (p->getState() == P::STARTED && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    if (p->getState() != P::PREFETCHED) lost++;
  }
  // Must precede the join, or the audio loop never ends. Failures are only counted until then,
  // because leaving the test with the thread unjoined would end the whole program.
  running = false;
  audio.join();
  EXPECT_EQ(lost, 0);
}

// The mixing core and the wave-out device, pulled for samples without an audio thread.
#include "platform/desktop/wave_out.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/mixer.h"

namespace {

// Checks the software mixer and the streaming device built on it by asking for a few frames at a
// time and comparing exact sample values. The mixer cases go through mix(), which calls
// mixVoices() directly on hand-made voices. The device cases follow the order a player needs:
// start the output, open a stream, prepare a buffer, write it, then pull frames with render().
// Output is interleaved stereo, so each frame takes two int16_t values and a mono source appears
// twice.
WaveFormat pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  WaveFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  // A frame is one sample for every channel: 2 channels at 16 bits give 4 bytes, 1 channel at 8
  // bits gives 1.
  f.blockAlign = (uint16_t)(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.bitsPerSample = bits;
  return f;
}

// Lays samples out low byte first, as 16-bit PCM data is stored; -2000 (0xF830) becomes 0x30,
// 0xF8.
std::vector<uint8_t> le16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  for (int16_t s : samples) {
    b.push_back((uint8_t)s);
    b.push_back((uint8_t)((uint16_t)s >> 8));
  }
  return b;
}

// The voice keeps a bare pointer into data, so the vector must outlive the mixing and must not
// reallocate meanwhile. The length is in bytes, not samples.
MixVoice voiceOver(const std::vector<uint8_t>& data, WaveFormat f, uint32_t plays = 1) {
  MixVoice v;
  v.playing = true;
  v.format = f;
  v.data = data.data();
  v.length = (uint32_t)data.size();
  v.playsLeft = plays;
  return v;
}

// Mixes frames frames at 22050 and answers the interleaved output.
std::vector<int16_t> mix(std::vector<MixVoice>& voices, size_t frames, uint32_t master = kFullVolume,
                         std::vector<char>* endedOut = nullptr) {
  // The non-zero fill exposes frames the mixer leaves unwritten: silence has to be stored as 0,
  // not skipped.
  std::vector<int16_t> out(frames * 2, 12345);
  // Room for eight voices; a test that passes more needs a larger array.
  bool ended[8] = {};
  mixVoices(voices.data(), voices.size(), out.data(), frames, 22050, master, ended);
  if (endedOut) endedOut->assign(ended, ended + voices.size());
  return out;
}

}  // namespace

// In a volume the low 16 bits are the left gain and the high 16 bits the right. With the mono
// stream at 0x7FFF on the left, 1000 scales to 499 and adds to 300 for 799, while -2000 scales to
// -999, rounding toward zero, and adds to 500 for -499. The last case shows each stream is rounded
// before summing: 499 + 199 is 698, whereas halving the sum 1400 would give 699.
TEST(Mixer, SumsStreamsWithTheirVolumesAndTheMasterGain) {
  const auto mono = le16({1000, -2000});
  const auto stereo = le16({300, 400, 500, 600});
  struct Case {
    uint32_t monoVolume, master;
    std::vector<int16_t> expected;
  } cases[] = {
      {kFullVolume, kFullVolume, {1300, 1400, -1500, -1400}},
      // The mono stream at half on the left, silent on the right; the stereo one at full volume.
      {0x00007FFF, kFullVolume, {799, 400, -499, 600}},
      // The master halves both streams on the right (each rounded down) and silences the left.
      {kFullVolume, 0x7FFF0000, {0, 698, 0, -700}},
  };
  for (const Case& c : cases) {
    std::vector<MixVoice> voices = {voiceOver(mono, pcm(1, 22050, 16)),
                                    voiceOver(stereo, pcm(2, 22050, 16))};
    voices[0].volume = c.monoVolume;
    EXPECT_EQ(mix(voices, 2, c.master), c.expected) << std::hex << c.monoVolume << " " << c.master;
  }
}

TEST(Mixer, ConvertsEightBitsResamplesAndSaturates) {
  // 8-bit unsigned: 0x80 is silence, 0xFF the top.
  const std::vector<uint8_t> eight = {0x80, 0xFF, 0x00};
  std::vector<MixVoice> v8 = {voiceOver(eight, pcm(1, 22050, 8))};
  // Each byte is centred on 0x80 and scaled by 256: 127 * 256 is 32512 and -128 * 256 is -32768.
  EXPECT_EQ(mix(v8, 3), (std::vector<int16_t>{0, 0, 32512, 32512, -32768, -32768}));

  // Half the output rate: every second output frame is interpolated, the last frame is held.
  const auto slow = le16({0, 1000});
  std::vector<MixVoice> vs = {voiceOver(slow, pcm(1, 11025, 16))};
  // The source advances half a frame per output frame, through positions 0, 0.5, 1 and 1.5; the
  // last has no successor to blend with, so 1000 repeats.
  EXPECT_EQ(mix(vs, 4), (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1000, 1000}));

  const auto loud = le16({30000, -30000});
  std::vector<MixVoice> two = {voiceOver(loud, pcm(1, 22050, 16)), voiceOver(loud, pcm(1, 22050, 16))};
  // The sums, 60000 and -60000, clamp to the int16_t limits instead of wrapping.
  EXPECT_EQ(mix(two, 2), (std::vector<int16_t>{32767, 32767, -32768, -32768}));
}

// Two plays of three samples make six frames. The first call takes four and wraps into the second
// play; the next takes the remaining two, pads with zeros and reports the end in that same call.
// The position lives in the voice, so the same vector must be passed to both calls.
TEST(Mixer, PlaysTheCountThenStopsAndReportsTheEnd) {
  const auto data = le16({1, 2, 3});
  std::vector<MixVoice> voices = {voiceOver(data, pcm(1, 22050, 16), 2)};
  std::vector<char> ended;
  std::vector<int16_t> out = mix(voices, 4, kFullVolume, &ended);
  EXPECT_EQ(out, (std::vector<int16_t>{1, 1, 2, 2, 3, 3, 1, 1}));
  EXPECT_FALSE(ended[0]);
  out = mix(voices, 4, kFullVolume, &ended);
  EXPECT_EQ(out, (std::vector<int16_t>{2, 2, 3, 3, 0, 0, 0, 0}));
  EXPECT_TRUE(ended[0]);
  EXPECT_FALSE(voices[0].playing);

  // Forever keeps going; an empty buffer ends at once.
  std::vector<MixVoice> forever = {voiceOver(data, pcm(1, 22050, 16), kLoopForever)};
  mix(forever, 1000, kFullVolume, &ended);
  EXPECT_TRUE(forever[0].playing);
  std::vector<MixVoice> empty = {voiceOver({}, pcm(1, 22050, 16))};
  mix(empty, 1, kFullVolume, &ended);
  EXPECT_TRUE(ended[0]);
}

namespace {

struct Done {
  std::vector<uint32_t> handles;
};
// Counts finished buffers only, ignoring other messages; user is the pointer given to open().
void recordDone(uint32_t handle, uint32_t message, void* user) {
  if (message == WaveOut::kWaveDone) static_cast<Done*>(user)->handles.push_back(handle);
}

}  // namespace

// Handles run from 1 to kMaxStreams, which leaves 0 free to mean failure. A closed handle is
// reused by the next open.
TEST(WaveOutDevice, OpensOnlyPlayableFormatsWhileTheOutputIsOpen) {
  WaveOut device;
  EXPECT_EQ(device.deviceCount(), 0u);
  EXPECT_EQ(device.open(pcm(1, 22050, 16), nullptr, nullptr), 0u);
  device.startOutput(22050);
  EXPECT_EQ(device.deviceCount(), 1u);
  WaveFormat bad[] = {pcm(1, 22050, 16), pcm(3, 22050, 16), pcm(1, 22050, 24), pcm(1, 100, 16),
                      pcm(1, 96000, 16), pcm(2, 22050, 16)};
  bad[0].formatTag = 3;
  // Stereo at 16 bits needs 4 bytes a frame, so a block of 2 contradicts the other fields and is
  // refused.
  bad[5].blockAlign = 2;
  for (const WaveFormat& f : bad) EXPECT_EQ(device.open(f, nullptr, nullptr), 0u);
  for (uint32_t i = 1; i <= WaveOut::kMaxStreams; ++i) {
    EXPECT_EQ(device.open(pcm(2, 8000, 8), nullptr, nullptr), i);
  }
  EXPECT_EQ(device.open(pcm(1, 22050, 16), nullptr, nullptr), 0u);
  EXPECT_TRUE(device.close(7));
  EXPECT_EQ(device.open(pcm(1, 22050, 16), nullptr, nullptr), 7u);
}

TEST(WaveOutDevice, CompletesPlayedAndResetBuffersAndNeverReadsAClosedOne) {
  WaveOut device;
  device.startOutput(22050);
  Done done;
  const uint32_t h = device.open(pcm(1, 22050, 16), recordDone, &done);
  auto data = le16({100, 200});
  WaveBuffer buffer;
  buffer.data = data.data();
  buffer.length = (uint32_t)data.size();
  EXPECT_FALSE(device.write(h, buffer));  // not prepared
  ASSERT_TRUE(device.prepare(h, buffer));
  ASSERT_TRUE(device.write(h, buffer));
  EXPECT_FALSE(device.unprepare(h, buffer));  // queued
  std::vector<int16_t> out(8);
  device.render(out.data(), 1);
  EXPECT_EQ(out[0], 100);
  EXPECT_TRUE(done.handles.empty());
  device.render(out.data(), 4);
  // The second render resumes at the second sample, then runs out of data, which triggers the
  // single completion report.
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(done.handles, std::vector<uint32_t>{h});
  EXPECT_TRUE(device.unprepare(h, buffer));
  uint32_t ms = 0;
  ASSERT_TRUE(device.positionMs(h, ms));
  EXPECT_EQ(ms, 0u);  // two frames are less than a millisecond

  // Reset returns the buffer with a report; the position starts again.
  ASSERT_TRUE(device.prepare(h, buffer));
  buffer.loops = kLoopForever;
  device.write(h, buffer);
  std::vector<int16_t> second(22050 * 2);
  device.render(second.data(), 22050);
  ASSERT_TRUE(device.positionMs(h, ms));
  // 22050 frames at 22050 Hz are one second; counting the two earlier frames as well would still
  // truncate to 1000.
  EXPECT_EQ(ms, 1000u);
  device.reset(h);
  EXPECT_EQ(done.handles.size(), 2u);
  EXPECT_FALSE(buffer.queued);
  ASSERT_TRUE(device.positionMs(h, ms));
  EXPECT_EQ(ms, 0u);

  // A closed stream's buffer is let go without a report and never mixed again.
  device.write(h, buffer);
  EXPECT_TRUE(device.close(h));
  EXPECT_FALSE(buffer.queued);
  // Overwrites in place, so any read through the old pointer would mix 0x5555 instead of silence.
  // The size is unchanged, so the storage does not move.
  data.assign(data.size(), 0x55);
  device.render(out.data(), 4);
  EXPECT_EQ(out, std::vector<int16_t>(8, 0));
  EXPECT_EQ(done.handles.size(), 2u);
}

TEST(WaveOutDevice, DeviceVolumeIsTheMasterGain) {
  WaveOut device;
  device.startOutput(22050);
  const uint32_t h = device.open(pcm(1, 22050, 16), nullptr, nullptr);
  auto data = le16({20000});
  WaveBuffer buffer;
  buffer.data = data.data();
  buffer.length = 2;
  device.prepare(h, buffer);
  uint32_t v = 0;
  ASSERT_TRUE(device.getVolume(WaveOut::kDeviceHandle, v));
  EXPECT_EQ(v, kFullVolume);
  ASSERT_TRUE(device.setVolume(WaveOut::kDeviceHandle, 0x00007FFF));
  ASSERT_TRUE(device.setVolume(h, 0x7FFF7FFF));
  device.write(h, buffer);
  std::vector<int16_t> out(2);
  device.render(out.data(), 1);
  // On the left both gains apply, each just under a half, so 20000 falls just short of 5000 and
  // truncates to 4999. On the right the master is 0, which silences the stream whatever its own
  // volume.
  EXPECT_EQ(out, (std::vector<int16_t>{4999, 0}));
}

// Test support for the sound tests of this layer: the game's statics over the bundled data.bar,
// a wave-out device the test pulls samples from, and players over small WAV files.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/sprites/testing/sprite_fixture.h"
#include "platform/desktop/wave_out.h"
#include "platform/player.h"
#include "platform/testing/wav_files.h"
#include "runtime/testing/test_text.h"

class SoundFixture : public BundledGameFixture {
 protected:
  void SetUp() override {
    m_device.startOutput(22050);
    setWaveOutDevice(&m_device);
    BundledGameFixture::SetUp();
  }
  void TearDown() override {
    BundledGameFixture::TearDown();  // closes every player
    setWaveOutDevice(nullptr);
  }

  // A new player over a 16-bit mono file of the samples (null when the heap is exhausted).
  static MediaPlayer* playerOver(const wavtest::Bytes& wav) {
    java_io_InputStream* in = streamOver(wav.data(), wav.size());
    return javax_microedition_media_Manager::createPlayer(in, packtest::str("audio/x-wav"));
  }
  // The next frames of the output, left channel only.
  std::vector<int16_t> pull(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    m_device.render(out.data(), frames);
    std::vector<int16_t> left;
    for (size_t i = 0; i < frames; ++i) left.push_back(out[2 * i]);
    return left;
  }

  WaveOut m_device;
};

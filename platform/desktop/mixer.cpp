// The mixing core of the wave-out device.
#include "platform/desktop/mixer.h"

#include <algorithm>

namespace {

// Output frames mixed at a time into the accumulator on the stack.
constexpr size_t kChunkFrames = 256;

int32_t sampleAt(const MixVoice& v, uint64_t frame, int channel) {
  const uint8_t* p = v.data + frame * v.format.blockAlign;
  if (v.format.channels == 2) p += channel * (v.format.bitsPerSample / 8);
  if (v.format.bitsPerSample == 8) return ((int32_t)p[0] - 128) * 256;
  return (int16_t)(uint16_t)(p[0] | (p[1] << 8));
}

// One half of a volume word scaled by the same half of the master word: 0..0xFFFF.
uint32_t gainOf(uint32_t volume, uint32_t master, int shift) {
  return (uint32_t)((uint64_t)((volume >> shift) & 0xFFFF) * ((master >> shift) & 0xFFFF) / 0xFFFF);
}

// Mixes up to frames frames of one voice into acc; answers true when its last play ended.
bool mixVoice(MixVoice& v, int32_t* acc, size_t frames, uint32_t outRate, uint32_t master) {
  const uint64_t sourceFrames = v.format.blockAlign ? v.length / v.format.blockAlign : 0;
  if (sourceFrames == 0 || outRate == 0 || v.playsLeft == 0) {
    v.playing = false;
    return true;
  }
  const uint64_t step = ((uint64_t)v.format.samplesPerSec << 32) / outRate;
  const uint32_t gain[2] = {gainOf(v.volume, master, 0), gainOf(v.volume, master, 16)};
  for (size_t i = 0; i < frames; ++i) {
    const uint64_t index = v.position >> 32;
    const int64_t frac = (int64_t)((v.position >> 16) & 0xFFFF);
    // The last frame of a play is held rather than blended with the next play's first.
    const uint64_t next = index + 1 < sourceFrames ? index + 1 : index;
    for (int c = 0; c < 2; ++c) {
      const int32_t s0 = sampleAt(v, index, c);
      const int32_t s1 = sampleAt(v, next, c);
      const int32_t s = s0 + (int32_t)(((int64_t)(s1 - s0) * frac) >> 16);
      acc[2 * i + c] += (int32_t)((int64_t)s * gain[c] / 0xFFFF);
    }
    v.outputFrames++;
    v.position += step;
    while ((v.position >> 32) >= sourceFrames) {
      if (v.playsLeft != kLoopForever && --v.playsLeft == 0) {
        v.playing = false;
        return true;
      }
      v.position -= sourceFrames << 32;
    }
  }
  return false;
}

}  // namespace

bool waveFormatPlayable(const WaveFormat& f) {
  return f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= kMinWaveRate &&
         f.samplesPerSec <= kMaxWaveRate && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

void mixVoices(MixVoice* voices, size_t count, int16_t* out, size_t frames, uint32_t outRate,
               uint32_t masterVolume, bool* ended) {
  for (size_t k = 0; k < count; ++k) ended[k] = false;
  int32_t acc[2 * kChunkFrames];
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(kChunkFrames, frames - done);
    std::fill_n(acc, 2 * n, 0);
    for (size_t k = 0; k < count; ++k) {
      MixVoice& v = voices[k];
      if (!v.playing) continue;
      // Nothing that could be read: the voice ends at once.
      if (!v.data || !waveFormatPlayable(v.format)) v.length = 0;
      if (mixVoice(v, acc, n, outRate, masterVolume)) ended[k] = true;
    }
    for (size_t i = 0; i < 2 * n; ++i) {
      out[2 * done + i] = (int16_t)std::clamp<int32_t>(acc[i], -32768, 32767);
    }
    done += n;
  }
}

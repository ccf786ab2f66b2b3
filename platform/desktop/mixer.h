// The mixing core of the wave-out device: PCM voices summed into one 16-bit stereo output.
//
// A pure function over plain structs, with no lock, thread or clock of its own: the audio
// callback calls it with the device's lock held, and tests call it directly and look at the
// samples. Each voice plays its buffer from the first byte, as many times as its play count
// says, converted on the way: 8-bit unsigned samples become signed 16-bit, mono goes to both
// channels, and a rate other than the output's is resampled by linear interpolation. Every voice
// is scaled by its own volume word and by the master volume word (low half left, high half
// right, 0..0xFFFF each), then the sum is saturated to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>

// The format fields of a PCM sound, as the WAV header gives them.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint32_t kMinWaveRate = 4000;
inline constexpr uint32_t kMaxWaveRate = 48000;
// The play count that means "until stopped".
inline constexpr uint32_t kLoopForever = 0x7FFFFFFF;
inline constexpr uint32_t kFullVolume = 0xFFFFFFFF;

// PCM, 1 or 2 channels, 8 or 16 bits, a rate of 4000..48000 and the block align these give.
bool waveFormatPlayable(const WaveFormat& format);

struct MixVoice {
  bool playing = false;
  WaveFormat format;
  const uint8_t* data = nullptr;  // the queued buffer; read only while playing
  uint32_t length = 0;            // bytes; a trailing part frame is never read
  uint32_t playsLeft = 0;         // the current play included; kLoopForever never counts down
  uint64_t position = 0;          // source frames read, 32.32 fixed point
  uint32_t volume = kFullVolume;
  uint64_t outputFrames = 0;      // output frames played since the voice was opened or reset
};

// Adds frames stereo frames of every playing voice to out (2 x frames samples, interleaved left
// and right) at outRate. A voice whose last play ends inside the block stops playing and gets
// its entry of ended (count entries) set; the caller reports those. out is overwritten, not
// added to: silence when nothing plays.
void mixVoices(MixVoice* voices, size_t count, int16_t* out, size_t frames, uint32_t outRate,
               uint32_t masterVolume, bool* ended);

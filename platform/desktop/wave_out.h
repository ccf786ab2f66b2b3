// The wave-out device: one stream per sound player, all mixed into the desktop's audio output.
//
// The sound players were written for a device where every player opens its own output stream,
// queues one prepared buffer and is told on another thread when the buffer has played. This class
// keeps that model over a single audio output: up to 40 streams (handles 1..40), each playing one
// queued buffer a number of times, summed by the mixing core (mixer.h) whenever the output asks
// for samples (render). With no output open the device reports no devices and opens nothing.
//
// Volumes are 32-bit words, low half the left channel, high half the right, 0..0xFFFF each.
// Handle 0 names the device itself: its volume is the master gain over every stream (the volume
// keys change it). A stream's volume starts full.
//
// Threads: render runs on the audio thread, everything else on the game thread; one recursive
// lock guards all of it. The completion callback (message kWaveDone) runs inside render or reset
// with the lock held, so a caller that holds the lock (lock()/unlock()) across a state change and
// a write can never see the completion come in between. A buffer is read only while queued, and
// unprepare refuses a queued buffer, so the memory of an unprepared buffer may be freed at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/desktop/mixer.h"

// The one playback buffer of a stream: the caller owns the memory and this record.
struct WaveBuffer {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t loops = 1;  // plays per write; kLoopForever plays until reset
  bool prepared = false;
  bool queued = false;  // set by write, cleared when it has played or the stream was reset
};

class WaveOut {
 public:
  static constexpr uint32_t kMaxStreams = 40;
  static constexpr uint32_t kDeviceHandle = 0;
  // The completion message: a queued buffer has played all its loops or was returned by reset.
  static constexpr uint32_t kWaveDone = 957;
  using Callback = void (*)(uint32_t handle, uint32_t message, void* user);

  // The audio output opened (samples at rate per second) or closed. Streams stay open when the
  // output closes, but nothing plays.
  void startOutput(uint32_t rate);
  void stopOutput();
  // 1 while the audio output is open, else 0.
  uint32_t deviceCount();
  uint32_t outputRate();

  // Opens a stream in a playable format (waveFormatPlayable): its handle, or 0 when the format
  // is not playable, no output is open or all 40 streams are taken.
  uint32_t open(const WaveFormat& format, Callback callback, void* user);
  // Whether the stream's volume can be set (every open stream).
  bool supportsVolume(uint32_t handle);
  bool prepare(uint32_t handle, WaveBuffer& buffer);
  // False while the buffer is queued.
  bool unprepare(uint32_t handle, WaveBuffer& buffer);
  // Queues a prepared buffer from its first byte, loops plays in a row (a buffer already queued
  // starts again from its first byte).
  bool write(uint32_t handle, WaveBuffer& buffer);
  // Stops at once: the queued buffer comes back (completion), the position goes back to 0.
  bool reset(uint32_t handle);
  // Resumes a paused stream. Streams are never paused, so it changes nothing (no rewind).
  bool restart(uint32_t handle);
  // Milliseconds played since the stream was opened or last reset.
  bool positionMs(uint32_t handle, uint32_t& ms);
  bool getVolume(uint32_t handle, uint32_t& volume);
  bool setVolume(uint32_t handle, uint32_t volume);
  // Resets and releases the stream; no callback comes for it afterwards.
  bool close(uint32_t handle);

  // The audio output's pull: frames stereo frames of 16-bit samples (2 x frames values), every
  // queued buffer mixed in at the master volume; silence while nothing plays.
  void render(int16_t* out, size_t frames);

  // The device's lock, for a caller that must change its own state and write in one step.
  void lock() { m_lock.lock(); }
  void unlock() { m_lock.unlock(); }

 private:
  struct Stream {
    bool open = false;
    Callback callback = nullptr;
    void* user = nullptr;
    WaveBuffer* queued = nullptr;
    MixVoice voice;
  };
  Stream* streamOf(uint32_t handle);
  // Takes the queued buffer back and reports it done (the lock is held).
  void complete(uint32_t handle, Stream& s);

  std::recursive_mutex m_lock;
  uint32_t m_outputRate = 0;
  uint32_t m_masterVolume = kFullVolume;
  Stream m_streams[kMaxStreams];
};

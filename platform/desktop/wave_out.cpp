// The wave-out device over the desktop's one audio output.
#include "platform/desktop/wave_out.h"

using Guard = std::lock_guard<std::recursive_mutex>;

// A rate other than 0 is what marks the output as open everywhere in this class.
void WaveOut::startOutput(uint32_t rate) {
  Guard g(m_lock);
  m_outputRate = rate;
}

// Queued buffers stay queued and no completion is reported; render writes silence until a new rate
// is set.
void WaveOut::stopOutput() {
  Guard g(m_lock);
  m_outputRate = 0;
}

uint32_t WaveOut::deviceCount() {
  Guard g(m_lock);
  return m_outputRate ? 1 : 0;
}

uint32_t WaveOut::outputRate() {
  Guard g(m_lock);
  return m_outputRate;
}

// The caller must hold the lock. Handle n lives in slot n - 1; handle 0, the device, and closed
// streams give null.
WaveOut::Stream* WaveOut::streamOf(uint32_t handle) {
  if (handle == 0 || handle > kMaxStreams) return nullptr;
  Stream& s = m_streams[handle - 1];
  return s.open ? &s : nullptr;
}

uint32_t WaveOut::open(const WaveFormat& format, Callback callback, void* user) {
  Guard g(m_lock);
  if (!m_outputRate || !waveFormatPlayable(format)) return 0;
  for (uint32_t i = 0; i < kMaxStreams; ++i) {
    Stream& s = m_streams[i];
    if (s.open) continue;
    // Wipes the slot, so nothing of an earlier stream with this handle carries over.
    s = Stream{};
    s.open = true;
    s.callback = callback;
    s.user = user;
    s.voice.format = format;
    return i + 1;
  }
  return 0;
}

bool WaveOut::supportsVolume(uint32_t handle) {
  Guard g(m_lock);
  return streamOf(handle) != nullptr;
}

bool WaveOut::prepare(uint32_t handle, WaveBuffer& buffer) {
  Guard g(m_lock);
  if (!streamOf(handle)) return false;
  buffer.prepared = true;
  return true;
}

bool WaveOut::unprepare(uint32_t handle, WaveBuffer& buffer) {
  Guard g(m_lock);
  if (!streamOf(handle) || buffer.queued) return false;
  buffer.prepared = false;
  return true;
}

bool WaveOut::write(uint32_t handle, WaveBuffer& buffer) {
  Guard g(m_lock);
  Stream* s = streamOf(handle);
  if (!s || !buffer.prepared) return false;
  // A different buffer still waiting is released without a callback; only the new one will be
  // reported.
  if (s->queued && s->queued != &buffer) s->queued->queued = false;
  s->queued = &buffer;
  buffer.queued = true;
  MixVoice& v = s->voice;
  v.data = buffer.data;
  v.length = buffer.length;
  // A loop count of 0 still plays once.
  v.playsLeft = buffer.loops ? buffer.loops : 1;
  v.position = 0;
  v.playing = true;
  // Nothing to play: the buffer is done at once.
  if (buffer.data == nullptr || buffer.length < s->voice.format.blockAlign) complete(handle, *s);
  return true;
}

// The buffer is released before the callback runs, so the callback may unprepare it or write
// again; the recursive lock allows that on the same thread. With nothing queued there is no
// report, so a reset after the end does not repeat it.
void WaveOut::complete(uint32_t handle, Stream& s) {
  s.voice.playing = false;
  s.voice.data = nullptr;
  if (!s.queued) return;
  s.queued->queued = false;
  s.queued = nullptr;
  if (s.callback) s.callback(handle, kWaveDone, s.user);
}

bool WaveOut::reset(uint32_t handle) {
  Guard g(m_lock);
  Stream* s = streamOf(handle);
  if (!s) return false;
  complete(handle, *s);
  s->voice.outputFrames = 0;
  s->voice.position = 0;
  return true;
}

bool WaveOut::restart(uint32_t handle) {
  Guard g(m_lock);
  return streamOf(handle) != nullptr;
}

bool WaveOut::positionMs(uint32_t handle, uint32_t& ms) {
  Guard g(m_lock);
  Stream* s = streamOf(handle);
  if (!s || !m_outputRate) return false;
  // Frames are counted at the output rate, not the stream's: 22050 frames at 44100 per second are
  // 500 ms.
  ms = (uint32_t)(s->voice.outputFrames * 1000 / m_outputRate);
  return true;
}

bool WaveOut::getVolume(uint32_t handle, uint32_t& volume) {
  Guard g(m_lock);
  if (handle == kDeviceHandle) {
    volume = m_masterVolume;
    return true;
  }
  Stream* s = streamOf(handle);
  if (!s) return false;
  volume = s->voice.volume;
  return true;
}

bool WaveOut::setVolume(uint32_t handle, uint32_t volume) {
  Guard g(m_lock);
  if (handle == kDeviceHandle) {
    m_masterVolume = volume;
    return true;
  }
  Stream* s = streamOf(handle);
  if (!s) return false;
  s->voice.volume = volume;
  return true;
}

// The handle is refused from here on until open hands the slot out again.
bool WaveOut::close(uint32_t handle) {
  Guard g(m_lock);
  Stream* s = streamOf(handle);
  if (!s) return false;
  // The buffer goes back without a report: the stream's owner is closing it.
  if (s->queued) s->queued->queued = false;
  *s = Stream{};
  return true;
}

void WaveOut::render(int16_t* out, size_t frames) {
  Guard g(m_lock);
  if (!m_outputRate) {
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = 0;
    return;
  }
  MixVoice voices[kMaxStreams];
  bool ended[kMaxStreams];
  // The mixer works on copies, which the loop below stores back for open streams.
  for (uint32_t i = 0; i < kMaxStreams; ++i) voices[i] = m_streams[i].voice;
  mixVoices(voices, kMaxStreams, out, frames, m_outputRate, m_masterVolume, ended);
  for (uint32_t i = 0; i < kMaxStreams; ++i) {
    Stream& s = m_streams[i];
    if (!s.open) continue;
    // Must come before complete, which clears the voice and may let the callback queue a new
    // buffer; storing the copy afterwards would undo both.
    s.voice = voices[i];
    if (ended[i]) complete(i + 1, s);
  }
}

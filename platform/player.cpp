// Sound players over the wave-out device.
#include "platform/player.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/wave_out.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/stream.h"
#include "runtime/string.h"

// The native half of a Player: what it knows of its sound and its stream on the device.
struct NativePlayer {
  WaveFormat m_format;
  jlong m_durationUs = -1;
  uint32_t m_dataSize = 0;
  WaveOut* m_device = nullptr;  // the device m_waveOut was opened on
  uint32_t m_waveOut = 0;       // the stream's handle, 0 when none is open
  WaveBuffer m_header;
  std::atomic<jint> m_playerState{javax_microedition_media_Player::UNREALIZED};
  jint m_loopCount = 1;
  uint8_t m_muted = 0;
  jint m_level = -1;
  uint32_t m_volumeHandle = 0;  // the stream whose volume the volume part sets, 0 for none
  uint32_t m_unmutedVolume = kFullVolume;  // the stream's volume before a mute with no level
  jint m_tableIndex = -1;
  bool m_unplayableLogged = false;  // a sound that cannot be realized is logged once, not per request
};

namespace {

using P = javax_microedition_media_Player;

constexpr jint kPlayerTableSize = 40;
constexpr jint kWavHeaderSize = 44;

NativePlayer* g_players[kPlayerTableSize] = {};
WaveOut* g_device = nullptr;

// The completion: the buffer has played (or was returned by a reset), the player is prefetched
// again. Runs on the audio thread with the device's lock held; the player's close takes its stream
// off the device under the same lock before the player goes, so user is always alive here.
void onWaveDone(uint32_t, uint32_t message, void* user) {
  if (message != WaveOut::kWaveDone) return;
  auto* p = static_cast<NativePlayer*>(user);
  jint expected = P::STARTED;
  p->m_playerState.compare_exchange_strong(expected, P::PREFETCHED);
}

// A stream operation left an exception: an ordinary one is taken and logged, and the step fails.
bool streamFailed(const char* what) {
  Object* e = getPendingException();
  if (!e) return false;
  if (instanceOf(e, kClass_java_lang_Exception)) {
    clearPendingException();
    logMessage("Player: the sound's stream failed while %s", what);
  }
  return true;
}

uint16_t u16At(const jbyte* b, int at) { return (uint16_t)((uint8_t)b[at] | ((uint8_t)b[at + 1] << 8)); }
uint32_t u32At(const jbyte* b, int at) { return u16At(b, at) | ((uint32_t)u16At(b, at + 2) << 16); }

uint32_t levelToVolume(jint level) {
  uint32_t v = (uint32_t)level * 0xFFFF / 100;
  return v | (v << 16);
}

// True the first time a player finds its sound unplayable.
bool firstFailure(NativePlayer* n) {
  const bool first = !n->m_unplayableLogged;
  n->m_unplayableLogged = true;
  return first;
}

void freeBuffer(NativePlayer* n) {
  free(const_cast<uint8_t*>(n->m_header.data));
  n->m_header = WaveBuffer{};
}

}  // namespace

void setWaveOutDevice(WaveOut* device) { g_device = device; }
WaveOut* waveOutDevice() { return g_device; }

jint playerTableCount() {
  jint n = 0;
  for (NativePlayer* p : g_players) n += p ? 1 : 0;
  return n;
}

javax_microedition_media_Player* playerPartOf(Object* object) {
  return object ? static_cast<javax_microedition_media_Player*>(
                      object->getInterface(kClass_javax_microedition_media_Player))
                : nullptr;
}

MediaPlayer* javax_microedition_media_Manager::createPlayer(java_io_InputStream* stream,
                                                            String* contentType) {
  jint slot = -1;
  for (jint i = 0; i < kPlayerTableSize && slot < 0; ++i) {
    if (!g_players[i]) slot = i;
  }
  if (slot < 0) {
    logMessage("Player: all %d players are in use", kPlayerTableSize);
    throwNew<javax_microedition_media_MediaException>();
    return nullptr;
  }
  MediaPlayer* player = newObject<MediaPlayer>();
  if (!player) return nullptr;
  MediaPlayer::init(player, stream, contentType);
  if (!player->m_native) return nullptr;
  player->m_native->m_tableIndex = slot;
  g_players[slot] = player->m_native;
  return player;
}

void MediaPlayer::init(MediaPlayer* self, java_io_InputStream* source, String* contentType) {
  registerRefFields(self, {&self->m_source, &self->m_contentType});
  self->m_source = source;
  self->m_contentType = contentType;
  self->m_native = new (std::nothrow) NativePlayer();
  if (!self->m_native) logMessage("Player: out of memory");
}

void MediaPlayer::finalize() {
  if (!m_native) return;
  close();
  delete m_native;
  m_native = nullptr;
}

void* MediaPlayer::getInterface(jint interfaceClassId) {
  switch (interfaceClassId) {
    case kClass_javax_microedition_media_Controllable:
    case kClass_javax_microedition_media_Player:
      return static_cast<javax_microedition_media_Player*>(this);
    case kClass_javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
      return nullptr;
  }
}

// ---- the controls ----

Object* MediaPlayer::getControl(String* name) {
  static const char kVolumeControl[] = "VolumeControl";
  const jint n = (jint)sizeof kVolumeControl - 1;
  if (!name || name->length() != n) return nullptr;
  for (jint i = 0; i < n; ++i) {
    if ((char)(name->charAt(i) & 0xFF) != kVolumeControl[i]) return nullptr;
  }
  return this;
}

ObjectArray* MediaPlayer::getControls() {
  ObjectArray* controls = newObjectArray(0, 1);
  if (controls) (*controls)[0] = this;
  return controls;
}

// ---- the life cycle ----

void MediaPlayer::realize() {
  NativePlayer* n = m_native;
  if (!n || n->m_playerState != UNREALIZED) return;
  // The header: the first 44 bytes of the stream, read again from its start.
  if (!m_source) {
    if (firstFailure(n)) logMessage("Player: no stream to read the sound from");
    return;
  }
  m_source->reset();
  if (streamFailed("going back to its start")) return;
  ByteArray* head = newByteArray(kWavHeaderSize);
  if (!head) return;
  jint got = m_source->read(head);
  if (streamFailed("reading the WAV header")) return;
  const jbyte* b = head->data();
  if (got < kWavHeaderSize || memcmp(b, "RIFF", 4) != 0) {
    if (firstFailure(n)) {
      logMessage("Player: the sound is not a WAV file (%s)", got < kWavHeaderSize ? "too short" : "no RIFF");
    }
    return;
  }
  WaveFormat& f = n->m_format;
  f.formatTag = u16At(b, 20);
  f.channels = u16At(b, 22);
  f.samplesPerSec = u32At(b, 24);
  f.avgBytesPerSec = u32At(b, 28);
  f.blockAlign = u16At(b, 32);
  f.bitsPerSample = u16At(b, 34);
  n->m_dataSize = u32At(b, 40);
  const uint32_t bytesPerMs = (f.samplesPerSec / 1000) * f.channels * f.bitsPerSample / 8;
  if (bytesPerMs != 0) n->m_durationUs = (jlong)(n->m_dataSize / bytesPerMs) * 1000;

  // The device: no device at all has been logged by the desktop already.
  WaveOut* device = g_device;
  if (!device || device->deviceCount() == 0) return;
  for (uint32_t id = 0; id < device->deviceCount() && !n->m_waveOut; ++id) {
    n->m_waveOut = device->open(f, onWaveDone, n);
  }
  if (!n->m_waveOut) {
    if (firstFailure(n)) {
      logMessage("Player: the sound cannot be played (format %u, %u channels, %u Hz, %u bits)",
                 f.formatTag, f.channels, f.samplesPerSec, f.bitsPerSample);
    }
    return;
  }
  n->m_device = device;
  n->m_playerState = REALIZED;
  if (device->supportsVolume(n->m_waveOut)) {
    n->m_volumeHandle = n->m_waveOut;
    if (n->m_muted) device->setVolume(n->m_volumeHandle, 0);
  }
}

void MediaPlayer::prefetch() {
  NativePlayer* n = m_native;
  if (!n) return;
  if (n->m_playerState == UNREALIZED) realize();
  if (n->m_playerState != REALIZED) return;
  // The samples, read from just after the header whatever an earlier prefetch left.
  m_source->reset();
  if (streamFailed("going back to its start")) return;
  m_source->skip(kWavHeaderSize);
  if (streamFailed("skipping the WAV header")) return;
  jint available = m_source->available();
  if (streamFailed("measuring the samples")) return;
  uint32_t size = n->m_dataSize;
  if (available < 0) available = 0;
  if (size > (uint32_t)available) {
    logMessage("Player: the WAV header claims %u sample bytes, the stream holds %d", size, available);
    size = (uint32_t)available;
  }
  size -= size % (n->m_format.blockAlign ? n->m_format.blockAlign : 1);

  freeBuffer(n);
  uint8_t* buffer = size ? static_cast<uint8_t*>(calloc(size, 1)) : nullptr;
  if (size && !buffer) {
    logMessage("Player: no memory for %u sample bytes", size);
    return;
  }
  if (size) {
    ByteArray* samples = newByteArray((jint)size);
    if (!samples) {
      free(buffer);
      return;
    }
    jint off = 0;
    while ((uint32_t)off < size) {
      jint got = m_source->read(samples, off, (jint)size - off);
      if (streamFailed("reading the samples") || got <= 0) break;
      off += got;
    }
    if ((uint32_t)off < size) logMessage("Player: %d of %u sample bytes could be read", off, size);
    memcpy(buffer, samples->data(), (size_t)off);
  }
  n->m_header.data = buffer;
  n->m_header.length = size;
  n->m_header.loops = (uint32_t)n->m_loopCount;
  n->m_loopCount = 1;

  WaveOut* device = n->m_device;
  if (!device->prepare(n->m_waveOut, n->m_header)) {
    freeBuffer(n);
    return;
  }
  uint32_t volume = 0;
  if (n->m_muted) {
    if (n->m_level < 0) n->m_level = (jint)((n->m_unmutedVolume & 0xFFFF) * 100 / 0xFFFF);
  } else if (device->getVolume(n->m_waveOut, volume)) {
    n->m_level = (jint)((volume & 0xFFFF) * 100 / 0xFFFF);
  }
  n->m_playerState = PREFETCHED;
}

void MediaPlayer::start() {
  NativePlayer* n = m_native;
  if (!n) return;
  if (n->m_playerState == UNREALIZED) realize();
  if (n->m_playerState == REALIZED) prefetch();
  if (n->m_playerState != PREFETCHED) return;
  // STARTED before the buffer is queued, under the device's lock: the completion of a short sound
  // can only come after it.
  WaveOut* device = n->m_device;
  device->lock();
  n->m_playerState = STARTED;
  if (!device->write(n->m_waveOut, n->m_header)) {
    n->m_playerState = PREFETCHED;
    logMessage("Player: the sound could not be queued");
  }
  device->unlock();
}

void MediaPlayer::stop() {
  NativePlayer* n = m_native;
  if (!n || n->m_playerState != STARTED) return;
  n->m_device->reset(n->m_waveOut);
  n->m_playerState = PREFETCHED;
}

void MediaPlayer::deallocate() {
  NativePlayer* n = m_native;
  if (!n || n->m_playerState != PREFETCHED) return;
  if (!n->m_device->unprepare(n->m_waveOut, n->m_header)) return;
  freeBuffer(n);
  n->m_playerState = REALIZED;
}

void MediaPlayer::close() {
  NativePlayer* n = m_native;
  if (!n || n->m_playerState == CLOSED) return;
  stop();
  deallocate();
  // Off the device first: from then on the audio thread neither reads the buffer nor reports.
  if (n->m_waveOut) n->m_device->close(n->m_waveOut);
  n->m_waveOut = 0;
  n->m_volumeHandle = 0;
  freeBuffer(n);
  if (n->m_tableIndex >= 0 && g_players[n->m_tableIndex] == n) g_players[n->m_tableIndex] = nullptr;
  n->m_tableIndex = -1;
  n->m_playerState = CLOSED;
}

// ---- times, state, type, loops ----

jlong MediaPlayer::setMediaTime(jlong now) {
  NativePlayer* n = m_native;
  if (now > 0) {
    logMessage("WARNING: setMediaTime(long64 now) not implemented for now > 0");
  } else if (n && n->m_waveOut) {
    n->m_device->restart(n->m_waveOut);
  }
  return now;
}

jlong MediaPlayer::getMediaTime() {
  NativePlayer* n = m_native;
  if (!n || n->m_playerState == CLOSED) {
    throwNew<java_lang_IllegalStateException>();
    return 0;
  }
  uint32_t ms = 0;
  if (!n->m_waveOut || !n->m_device->positionMs(n->m_waveOut, ms)) return -1;
  return (jlong)ms * 1000;
}

jint MediaPlayer::getState() { return m_native ? m_native->m_playerState.load() : CLOSED; }

jlong MediaPlayer::getDuration() {
  if (!m_native || m_native->m_playerState == CLOSED) {
    throwNew<java_lang_IllegalStateException>();
    return 0;
  }
  return m_native->m_durationUs;
}

String* MediaPlayer::getContentType() {
  jint state = getState();
  if (state == CLOSED || state == UNREALIZED) {
    throwNew<java_lang_IllegalStateException>();
    return nullptr;
  }
  return m_contentType;
}

void MediaPlayer::setLoopCount(jint count) {
  if (count == 0) {
    throwNew<java_lang_IllegalArgumentException>();
    return;
  }
  if (m_native) m_native->m_loopCount = count > 0 ? count : (jint)kLoopForever;
}

// ---- volume ----

jint MediaPlayer::getLevel() { return m_native ? m_native->m_level : -1; }

jboolean MediaPlayer::isMuted() { return m_native ? m_native->m_muted : 0; }

jint MediaPlayer::setLevel(jint level) {
  NativePlayer* n = m_native;
  if (!n) return level;
  n->m_level = level < 0 ? 0 : (level > 100 ? 100 : level);
  if (n->m_volumeHandle) n->m_device->setVolume(n->m_volumeHandle, levelToVolume(n->m_level));
  return level;
}

void MediaPlayer::setMute(jboolean mute) {
  NativePlayer* n = m_native;
  if (!n) return;
  const bool wasMuted = n->m_muted != 0;
  n->m_muted = mute ? 1 : 0;
  if (!n->m_volumeHandle) return;
  WaveOut* device = n->m_device;
  if (mute) {
    // With no level known yet, the stream's own volume is what an unmute brings back.
    if (!wasMuted && n->m_level < 0) device->getVolume(n->m_volumeHandle, n->m_unmutedVolume);
    device->setVolume(n->m_volumeHandle, 0);
  } else if (n->m_level >= 0) {
    if (n->m_level > 100) n->m_level = 100;
    device->setVolume(n->m_volumeHandle, levelToVolume(n->m_level));
  } else {
    device->setVolume(n->m_volumeHandle, n->m_unmutedVolume);
  }
}

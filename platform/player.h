// Sound players: javax_microedition_media_Manager makes a Player over a stream of WAV data, and the
// Player plays it on the wave-out device (platform/desktop/wave_out.h).
//
// A Player reads the canonical 44-byte PCM WAV header at realize (only "RIFF" is checked; the
// format fields and the data size are taken as they stand), opens a stream in that format, reads
// the samples whole into native memory at prefetch and queues them as one buffer at start:
//
//   UNREALIZED (100) --realize--> REALIZED (200) --prefetch--> PREFETCHED (300) --start-->
//   STARTED (400) --the buffer has played, or stop--> PREFETCHED; deallocate: PREFETCHED -->
//   REALIZED; close: any state --> CLOSED (0).
//
// A failed step leaves the state where it was. The loop count set by setLoopCount reaches the
// buffer at the next prefetch, which then goes back to 1; starting a prefetched player again plays
// its prepared buffer from the beginning. setMediaTime(0) resumes the stream without rewinding it.
//
// The runtime object is a registered class whose reference fields are the stream and the content
// type, so the collector keeps both for as long as the Player lives; a collected Player closes its
// stream and gives its entry of the player table back. At most 40 players exist at a time.
//
// Failures never end the program: no wave device, a stream that is not a RIFF file, a format the
// device cannot play or a data size beyond the stream leave a log line (the device's absence is
// logged once, by the desktop; an unplayable sound once per player, however often it is asked
// for) and a player that plays nothing or less. The errors of the media
// interfaces are pending exceptions: java_lang_IllegalArgumentException (setLoopCount(0)),
// java_lang_IllegalStateException (times and content type of a closed or unrealized player) and
// javax_microedition_media_MediaException (a 41st player).
//
// Threads: the completion arrives on the audio thread; the state is an atomic word, and start sets
// STARTED and queues the buffer under the device's lock, so a short sound's completion can never
// be lost in between.
#pragma once

#include "runtime/object.h"

class ObjectArray;
class String;
class WaveOut;
class java_io_InputStream;
struct NativePlayer;

// The player part of a Player (interfaces javax_microedition_media_Controllable and
// javax_microedition_media_Player), slots in this order.
struct javax_microedition_media_Player {
  static constexpr jint CLOSED = 0;
  static constexpr jint UNREALIZED = 100;
  static constexpr jint REALIZED = 200;
  static constexpr jint PREFETCHED = 300;
  static constexpr jint STARTED = 400;

  // The Player object itself for "VolumeControl" (its volume part is getInterface(86)), else null.
  virtual Object* getControl(String* name) = 0;
  // One element: the Player object, as getControl("VolumeControl") answers it.
  virtual ObjectArray* getControls() = 0;
  virtual void realize() = 0;
  virtual void prefetch() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void deallocate() = 0;
  virtual void close() = 0;
  // Time 0 or before: resumes the stream (no rewind); a later time is logged and ignored.
  // Answers the time given.
  virtual jlong setMediaTime(jlong now) = 0;
  // Microseconds played since realize or the last stop; -1 when not known.
  virtual jlong getMediaTime() = 0;
  virtual jint getState() = 0;
  // Microseconds; -1 until realized.
  virtual jlong getDuration() = 0;
  virtual String* getContentType() = 0;
  // Plays per start from the next prefetch on: a positive count, or until stopped for a negative
  // one; 0 is refused.
  virtual void setLoopCount(jint count) = 0;
};

// The volume part (interface javax_microedition_media_control_VolumeControl).
struct javax_microedition_media_control_VolumeControl {
  // 0..100; -1 until the first prefetch has read the stream's volume.
  virtual jint getLevel() = 0;
  virtual jboolean isMuted() = 0;
  // Clamps to 0..100 and applies it; answers the level given.
  virtual jint setLevel(jint level) = 0;
  virtual void setMute(jboolean mute) = 0;
};

// The runtime object behind both parts.
class MediaPlayer : public Object,
                    public javax_microedition_media_Player,
                    public javax_microedition_media_control_VolumeControl {
 public:
  static constexpr jint kClassId = kClass_javax_microedition_media_Player;
  explicit MediaPlayer(jint classId = kClassId) : Object(classId) {}

  static void init(MediaPlayer* self, java_io_InputStream* source, String* contentType);

  // slot 0: closes the player and releases its native part.
  void finalize() override;
  // 81 and 84: the player part; 86: the volume part; null for any other id.
  void* getInterface(jint interfaceClassId) override;

  Object* getControl(String* name) override;
  ObjectArray* getControls() override;
  void realize() override;
  void prefetch() override;
  void start() override;
  void stop() override;
  void deallocate() override;
  void close() override;
  jlong setMediaTime(jlong now) override;
  jlong getMediaTime() override;
  jint getState() override;
  jlong getDuration() override;
  String* getContentType() override;
  void setLoopCount(jint count) override;

  jint getLevel() override;
  jboolean isMuted() override;
  jint setLevel(jint level) override;
  void setMute(jboolean mute) override;

  java_io_InputStream* m_source{};  // header and samples are read from it
  String* m_contentType{};
  NativePlayer* m_native{};         // system heap; null once finalized
};

class javax_microedition_media_Manager {
 public:
  // A new Player over the stream in state UNREALIZED; null with a pending
  // javax_microedition_media_MediaException when 40 players exist already.
  static MediaPlayer* createPlayer(java_io_InputStream* stream, String* contentType);
};

// The player part of an object (getInterface(84)), or null.
javax_microedition_media_Player* playerPartOf(Object* object);

// The wave-out device the players open their streams on; installed by the host, null when there
// is none (then every player stays UNREALIZED).
void setWaveOutDevice(WaveOut* device);
WaveOut* waveOutDevice();

// Entries of the player table in use.
jint playerTableCount();

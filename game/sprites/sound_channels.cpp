// The sound-channel engine.
#include "game/sprites/sound_channels.h"

#include "game/sprites/game_sounds.h"
#include "platform/player.h"
#include "runtime/array.h"
#include "runtime/byte_array_stream.h"
#include "runtime/exception.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/statics.h"

namespace {

using P = javax_microedition_media_Player;

constexpr jint kStepPauseMs = 40;

// Channel states.
constexpr jint kIdle = 0;
constexpr jint kPrepared = 1;
constexpr jint kPlaying = 2;
constexpr jint kPaused = 3;

// The length of s_channelQueueCount is the number of channels, so a loop can count up from 0 until
// this fails; such a loop also ends once the engine is turned off.
bool channelValid(StaticClass* s, jint channel) {
  return s->s_soundEngineOn && s->s_channelQueueCount && channel >= 0 &&
         channel < s->s_channelQueueCount->m_length;
}

// The reference points into the array's body, which the collector may move, so use it at once and
// do not keep it across a call that may allocate.
jint& at(IntArray* a, jint i) { return (*a)[i]; }

P* channelPlayer(StaticClass* s, jint channel) {
  return playerPartOf((*s->s_channelPlayers)[channel]);
}

}  // namespace

void QXLibSoundChannels::initSoundTables(jint sounds) {
  StaticClass* s = getStatics();
  const jint channels = s->s_soundChannelCount > 0 ? s->s_soundChannelCount : 0;
  if (sounds < 0) sounds = 0;
  s->s_soundEngineOn = 0;
  s->s_soundData = newObjectArray(0, sounds);
  s->s_soundTypes = newIntArray(sounds);
  s->s_channelPlayers = newObjectArray(0, channels);
  s->s_channelSound = newIntArray(channels);
  s->s_channelPriority = newIntArray(channels);
  s->s_channelParam = newIntArray(channels);
  s->s_channelLoops = newIntArray(channels);
  s->s_channelState = newIntArray(channels);
  s->s_channelQueue = newIntArray(channels * kSoundQueueLength * kSoundCommandFields);
  s->s_channelQueueHead = newIntArray(channels);
  s->s_channelQueueCount = newIntArray(channels);
  if (!s->s_soundData || !s->s_soundTypes || !s->s_channelPlayers || !s->s_channelSound ||
      !s->s_channelPriority || !s->s_channelParam || !s->s_channelLoops || !s->s_channelState ||
      !s->s_channelQueue || !s->s_channelQueueHead || !s->s_channelQueueCount) {
    return;  // the heap is exhausted (logged): the engine stays off
  }
  for (jint c = 0; c < channels; ++c) at(s->s_channelSound, c) = -1;
  s->s_soundEngineOn = 1;
}

void QXLibSoundChannels::queueSoundCommand(jint channel, jint command, jint sound, jint priority,
                                           jint param, jint loops) {
  StaticClass* s = getStatics();
  if (!s->s_soundEngineOn) return;
  if (!channelValid(s, channel)) {
    logMessage("sound channel %d does not exist", channel);
    return;
  }
  IntArray* q = s->s_channelQueue;
  const jint head = at(s->s_channelQueueHead, channel);
  const jint count = at(s->s_channelQueueCount, channel);
  // Cancelled commands still hold their slots and count here. The refusal comes before the
  // cancelling, so a refused command leaves the queue as it was.
  if (count >= kSoundQueueLength) {
    logMessage("sound channel %d: %d commands wait already, command %d is dropped", channel,
               count, command);
    return;
  }
  const bool byPriority = command == SOUND_CMD_PREPARE || command == SOUND_CMD_PLAY;
  for (jint i = 0; i < count; ++i) {
    // Channel 1 with head 5 and i = 3 gives (7 + 8 % 7) x 5 = 40, the second slot of that channel.
    const jint base = (channel * kSoundQueueLength + (head + i) % kSoundQueueLength) * kSoundCommandFields;
    if (at(q, base) != command) continue;
    // Only the command number is cleared, so the slots need no shifting and the step passes over
    // this one. A waiting play of priority 5 gives way to a new one of 3, while a waiting 3 stays
    // ahead of a new 7.
    if (!byPriority || at(q, base + 2) >= priority) at(q, base) = 0;
  }
  const jint base = (channel * kSoundQueueLength + (head + count) % kSoundQueueLength) * kSoundCommandFields;
  at(q, base) = command;
  at(q, base + 1) = sound;
  at(q, base + 2) = priority;
  at(q, base + 3) = param;
  at(q, base + 4) = loops;
  at(s->s_channelQueueCount, channel) = count + 1;
}

jint QXLibSoundChannels::getQueuedField(jint channel, jint field) {
  StaticClass* s = getStatics();
  // The count is not checked: call this only while a command waits, since an empty queue still
  // yields whatever its head slot last held.
  if (!channelValid(s, channel) || field < 0 || field >= kSoundCommandFields) return 0;
  const jint head = at(s->s_channelQueueHead, channel);
  return at(s->s_channelQueue, (channel * kSoundQueueLength + head) * kSoundCommandFields + field);
}

void QXLibSoundChannels::updateSoundChannels() {
  StaticClass* s = getStatics();
  if (!s->s_soundEngineOn) return;
  for (jint c = 0; channelValid(s, c); ++c) {
    // A sound that ends by itself leaves the state at playing. Without this step, playing the same
    // sound again would keep its Player but find the state not prepared, and playChannel would
    // turn it away.
    if (at(s->s_channelQueueCount, c) > 0 && at(s->s_channelState, c) == kPlaying &&
        !isChannelPlaying(c)) {
      at(s->s_channelState, c) = kPrepared;
    }
    while (at(s->s_channelQueueCount, c) > 0) {
      // The state is read and written through its array each time: a Player may allocate, and
      // the collector may then move the array's body.
      P* player = channelPlayer(s, c);
      const jint state = at(s->s_channelState, c);
      switch (getQueuedField(c, 0)) {
        case SOUND_CMD_PREPARE: prepareChannel(c); break;
        case SOUND_CMD_FREE: stopChannel(c); break;
        case SOUND_CMD_PLAY: playChannel(c); break;
        case SOUND_CMD_STOP:
          if (player) {
            player->stop();
            at(s->s_channelState, c) = kPrepared;
            stopChannel(c);
          }
          break;
        case SOUND_CMD_PAUSE:
          if (state == kPlaying && player) {
            player->stop();
            at(s->s_channelState, c) = kPaused;
          }
          break;
        case SOUND_CMD_RESUME:
          if (state == kPaused && player) {
            player->start();
            at(s->s_channelState, c) = kPlaying;
          }
          break;
        default: break;  // cancelled
      }
      // The head moves on only now, because the command bodies read their fields from the oldest
      // slot. From 6 it wraps to 0.
      at(s->s_channelQueueHead, c) = (at(s->s_channelQueueHead, c) + 1) % kSoundQueueLength;
      at(s->s_channelQueueCount, c) -= 1;
      if (Object* e = getPendingException()) {
        // Anything but an Exception stays pending for the caller. The command is already off the
        // queue, and what remains waits for the next call.
        if (!instanceOf(e, kClass_java_lang_Exception)) return;
        clearPendingException();
      }
    }
  }
}

void QXLibSoundChannels::prepareChannel(jint channel) {
  StaticClass* s = getStatics();
  if (!channelValid(s, channel)) return;
  const jint sound = getQueuedField(channel, 1);
  const jint priority = getQueuedField(channel, 2);
  // While a sound of priority 2 plays, one of 3 is turned away, but another sound of priority 2
  // replaces it.
  if (isChannelPlaying(channel) && at(s->s_channelPriority, channel) < priority) return;
  if (at(s->s_channelSound, channel) == sound && at(s->s_channelState, channel) != kIdle) return;
  // The old Player goes before the new sound is looked up, so a sound without bytes or a failed
  // creation leaves the channel idle and silent.
  stopChannel(channel);
  ObjectArray* data = s->s_soundData;
  Object* bytes = data && sound >= 0 && sound < data->m_length ? (*data)[sound] : nullptr;
  if (!bytes || !instanceOf(bytes, kClass_ByteArray)) return;
  java_io_ByteArrayInputStream* in = newByteArrayInputStream(static_cast<ByteArray*>(bytes));
  if (!in) return;
  IntArray* types = s->s_soundTypes;
  String* type = cGameSounds::getSoundContentType(
      types && sound < types->m_length ? (*types)[sound] : 0);
  MediaPlayer* player = javax_microedition_media_Manager::createPlayer(in, type);
  ZT_RETURN_IF_PENDING(1, );
  if (!player) return;
  (*s->s_channelPlayers)[channel] = player;
  player->realize();
  player->prefetch();
  at(s->s_channelState, channel) = kPrepared;
  at(s->s_channelSound, channel) = sound;
}

void QXLibSoundChannels::playChannel(jint channel) {
  StaticClass* s = getStatics();
  if (!channelValid(s, channel)) return;
  prepareChannel(channel);
  ZT_RETURN_IF_PENDING(1, );
  P* player = channelPlayer(s, channel);
  // prepareChannel returns nothing, so the state tells its outcome: idle when there were no bytes,
  // playing when the current sound was kept. A paused channel that holds the same sound is also
  // left alone; it takes a resume to restart it.
  if (at(s->s_channelState, channel) != kPrepared || !player) return;
  const jint loops = getQueuedField(channel, 4);
  // A loop count of 0 in the command means endless, which a Player expects as -1.
  player->setLoopCount(loops == 0 ? -1 : loops);
  ZT_RETURN_IF_PENDING(2, );
  player->start();
  at(s->s_channelState, channel) = kPlaying;
  at(s->s_channelSound, channel) = getQueuedField(channel, 1);
  at(s->s_channelPriority, channel) = getQueuedField(channel, 2);
  at(s->s_channelParam, channel) = getQueuedField(channel, 3);
  at(s->s_channelLoops, channel) = loops;
}

void QXLibSoundChannels::stopChannel(jint channel) {
  StaticClass* s = getStatics();
  if (!channelValid(s, channel)) return;
  if (P* player = channelPlayer(s, channel)) {
    player->stop();
    player->deallocate();
    player->close();
    (*s->s_channelPlayers)[channel] = nullptr;
  }
  // The slot is empty by now, so the collection can reclaim the Player. s_channelSound keeps its
  // number; it is the idle state that makes prepareChannel build a new Player for the same sound.
  java_lang_System::gc();
  at(s->s_channelState, channel) = kIdle;
}

void QXLibSoundChannels::freeSound(jint sound) {
  StaticClass* s = getStatics();
  if (!s->s_soundEngineOn || sound < 0) return;
  if (s->s_soundData && sound < s->s_soundData->m_length) (*s->s_soundData)[sound] = nullptr;
  for (jint c = 0; channelValid(s, c); ++c) {
    if (at(s->s_channelSound, c) != sound) continue;
    at(s->s_channelState, c) = kIdle;
    (*s->s_channelPlayers)[c] = nullptr;
  }
  java_lang_System::gc();
}

// Asks the Player itself, because s_channelState goes on saying playing after a sound has run out.
jboolean QXLibSoundChannels::isChannelPlaying(jint channel) {
  StaticClass* s = getStatics();
  if (!channelValid(s, channel)) return 0;
  P* player = channelPlayer(s, channel);
  return player && player->getState() == P::STARTED;
}

// The flag is read once per turn, so clearing it ends the loop after the current step and its
// pause.
void QXLibSoundChannels::runSoundLoop() {
  while (getStatics()->s_soundThreadRunning) {
    updateSoundChannels();
    java_lang_Thread::sleep(kStepPauseMs);
  }
}

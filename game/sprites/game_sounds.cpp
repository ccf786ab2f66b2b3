// The game's sound requests and its sound set-up.
#include "game/sprites/game_sounds.h"

#include "game/framework/cgame.h"
#include "game/framework/static_init.h"
#include "game/sprites/sound_channels.h"
#include "platform/player.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

using P = javax_microedition_media_Player;

constexpr jint kSoundEngineVolume = 100;
// String constants: the three content types, the encoding of their bytes, the empty string.
constexpr jint kContentTypeConstants[] = {113, 111, 135};
constexpr jint kEncodingConstant = 265;
constexpr jint kEmptyConstant = 46;

// An id outside the table, such as the -1 that stands for no current sound, counts as an effect,
// and so does every id while the table is missing.
bool isMusic(StaticClass* s, jint sound) {
  ByteArray* music = s->s_soundIsMusic;
  return music && sound >= 0 && sound < music->m_length && (*music)[sound] == 1;
}

// Drops a pending java_lang_Exception; answers whether anything else stays pending.
bool dropException() {
  Object* e = getPendingException();
  if (!e) return false;
  // Anything but an Exception is left pending, so the caller has to return and let it travel on.
  if (!instanceOf(e, kClass_java_lang_Exception)) return true;
  clearPendingException();
  return false;
}

}  // namespace

void cGameSounds::initSounds() {
  StaticClass* s = getStatics();
  QXLibSoundChannels::initSoundTables(kSoundCount);
  s->s_soundEngineVolume = kSoundEngineVolume;
  if (dropException()) return;
  ObjectArray* types = newObjectArray(0, 3);
  // Stored before it is filled: a set-up that ends early leaves the later slots null, and
  // getSoundContentType answers those with the empty-string constant.
  s->s_soundContentTypes = types;
  for (jint i = 0; types && i < 3; ++i) {
    String* type = getConstString(kContentTypeConstants[i]);
    ByteArray* bytes = type ? type->getBytes() : nullptr;
    // A dropped Exception does not end the loop, so the remaining types are still converted.
    if (dropException()) return;
    (*types)[i] = bytes;
  }
}

void cGameSounds::playSound(jint sound, jint loops) {
  StaticClass* s = getStatics();
  if (P* current = playerPartOf(s->s_currentSoundPlayer)) {
    if (current->getState() == P::STARTED) {
      // Music goes on under effects; the sound that plays already is not restarted.
      if (isMusic(s, s->s_currentSoundId) && !isMusic(s, sound)) return;
      // Reached only while the Player is STARTED, so a finished sound can be requested again. The
      // early return also keeps the earlier s_currentSoundLoops.
      if (sound == s->s_currentSoundId) return;
    }
    // Resets the current id to -1 before the new Player is looked up. With 13 playing, a request
    // for 20, which has no Player, stops 13 and leaves -1.
    stopSound();
  }
  ObjectArray* players = s->s_soundPlayers;
  Object* next = players && sound >= 0 && sound < players->m_length ? (*players)[sound] : nullptr;
  s->s_currentSoundPlayer = next;
  P* player = playerPartOf(next);
  if (!player) return;
  player->setLoopCount(loops);
  ZT_RETURN_IF_PENDING(1, );
  player->start();
  ZT_RETURN_IF_PENDING(2, );
  // Set only once start has returned with nothing pending, so a failed start is not recorded as
  // the current sound.
  s->s_currentSoundId = sound;
  s->s_currentSoundLoops = loops;
}

void cGameSounds::stopSound() {
  StaticClass* s = getStatics();
  P* current = playerPartOf(s->s_currentSoundPlayer);
  // s_currentSoundPlayer is kept; playSound checks its state again before relying on it.
  if (current && current->getState() == P::STARTED) current->stop();
  s->s_currentSoundId = -1;
}

String* cGameSounds::getSoundContentType(jint index) {
  ObjectArray* types = getStatics()->s_soundContentTypes;
  if (!types || index < 0 || index >= types->m_length) return getConstString(kEmptyConstant);
  Object* bytes = (*types)[index];
  if (!bytes || !instanceOf(bytes, kClass_ByteArray)) return getConstString(kEmptyConstant);
  String* type = newObject<String>();
  if (type) String::initFromBytesEnc(type, static_cast<ByteArray*>(bytes), getConstString(kEncodingConstant));
  return type;
}

void cGameSounds::installFrameworkHooks() {
  GameSoundHooks hooks;
  hooks.playSound = playSound;
  hooks.stopSound = stopSound;
  hooks.queueSoundCommand = QXLibSoundChannels::queueSoundCommand;
  hooks.updateSoundChannels = QXLibSoundChannels::updateSoundChannels;
  setGameSoundHooks(hooks);
}

// QXLibPlayer: plays one animation of a sprite at a screen position and paints its current
// animation frame. It is the game's only animation clock: every scene actor owns one, the effect
// groups share one per particle animation, and screens make their own.
//
// Time runs in milliseconds. An animation frame lasts its time value from the sprite data times
// s_animTimeUnit (40 ms); an update takes at most one animation-frame step, so a long frame time
// leaves its surplus in m_time for the following updates to use up one step each. m_loops counts
// the passes still to come after this one (negative: for ever).
//
//   state    m_ended  m_anim   left by
//   reset    true     -1       init, setSprite -> idle
//   idle     false    -1       setAnim(a >= 0) -> playing
//   playing  false    >= 0     last frame with m_loops 0 -> ended; setAnim(other) restarts;
//                              setSprite -> idle; reset -> reset
//   ended    true     last     setAnim(any, also the same) -> playing from frame 0
//
// An ended player keeps painting its last animation frame. A player without a sprite, or whose
// animation the sprite does not have, neither advances nor paints.
//
// The class's Runnable part belongs to the sound-channel engine that the class also carries.
#pragma once

#include "game/sprites/sound_channels.h"
#include "runtime/lang.h"
#include "runtime/object.h"

class ASprite;

class QXLibPlayer : public Object, public java_lang_Runnable, public QXLibSoundChannels {
 public:
  static constexpr jint kClassId = kClass_QXLibPlayer;
  explicit QXLibPlayer(jint classId = kClassId) : Object(classId) {}

  // The constructor body: fields cleared, reset, then the sprite and position; the player is
  // left idle (no animation, not ended).
  static void init(QXLibPlayer* self, ASprite* sprite, jint x, jint y);
  // The constructor body of an actor's player: fields cleared and reset, no sprite.
  static void initReset(QXLibPlayer* self);

  // slot 5: the Runnable part for java_lang_Runnable, else null.
  void* getInterface(jint interfaceClassId) override;
  // slot 6: position, flags and sprite cleared, no animation, ended, unscaled.
  virtual void reset();
  // slot 7: update by the last frame's time, s_frameMs.
  virtual void updateByFrameTime();

  void run() override;

  // A new sprite; unless the player is idle already it becomes idle. Position and flags stay.
  void setSprite(ASprite* sprite);
  // Plays anim loops times (0 or -1: for ever). A running anim is not restarted; an ended one
  // is. anim -1 stops without touching the frame and time.
  void setAnim(jint anim, jint loops);
  // Milliseconds of the current animation frame; 0 without an animation.
  jint getFrameDuration() const;
  // Advances by dt milliseconds, at most one animation-frame step.
  void update(jint dt);
  // Paints the current animation frame on s_drawGraphics (scaled by m_scale per cent unless it
  // is -1), then clears the one-shot pixel effects 0xDE0.
  void render();

  // The sprite has animation m_anim and it has frames; false for no sprite or no animation.
  bool hasPlayableAnim() const;
  // Animation frames of the current animation (0 when it cannot be played).
  jint frameCount() const;

  jint m_x{};
  jint m_y{};
  jint m_flags{};
  ASprite* m_sprite{};
  jint m_anim{};
  jint m_frame{};
  jint m_time{};
  jint m_loops{};
  jboolean m_ended{};
  jint m_scale{};
};

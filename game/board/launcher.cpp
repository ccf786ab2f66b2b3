// The launcher: its set-up, the per-frame aiming update with its state machine, the colour
// change of the loaded and next bubbles, the round-end puffs and the object a container bubble
// releases, which the player steers while the launcher is hidden.
#include "game/board/launcher.h"

#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/framework/input.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Pixels from the launcher's base up to the dead line.
constexpr jint kDeadLineRise = 136;
constexpr jint kTurnSpeed = 9000000;  // 16.16 angle steps per second (about 137 steps)
constexpr jint kNextSlotDx = 62;
constexpr jint kNextSlotRise = 66;
constexpr jint kReloadMs = 250;
// Shots closer together than this count as rapid; the third in a row brings the cooldown below.
constexpr jint kRapidGapMs = 500;
constexpr jint kCooldownMs = 3000;
constexpr jint kDeadLineText = 223;
constexpr jint kDeadLineFont = 3;
constexpr jint kSteerAccel = 12800;    // 24.8 px/s per second (50 px/s^2)
constexpr jint kFloatMaxVx = 10240;    // 24.8 px/s (40 px/s)
constexpr jint kFloatRiseAccel = 2048; // 24.8 px/s per second (8 px/s^2)

// The special-bubble slots belong to the level mechanics (BoardHooks).
void markSpecialSlots() {
  // The hook is optional; a board without level mechanics may leave it empty.
  if (boardHooks().markSpecialSlots) boardHooks().markSpecialSlots();
}

bool keyHeld(jint a, jint b) { return cGameInput::isKeyDown(a) || cGameInput::isKeyDown(b); }

bool isTutorial() { return getStatics()->s_levelScript == 2; }

// A static may still point to an actor that has gone back to the pool, so a null test alone is not
// enough.
bool actorLive(const cActor* a) { return a && a->m_kind != ACTOR_KIND_FREE; }

void place(cActor* a, jint x, jint y) {
  if (!actorLive(a)) return;
  a->m_x = x;
  a->m_y = y;
}

// The launcher shows the frame of its angle: 0 straight up, 1..25 aiming right, 26..50 left.
void showAimFrame() {
  StaticClass* s = getStatics();
  cActor* launcher = s->s_launcherActor;
  if (!actorLive(launcher) || !launcher->m_player) return;
  const jint count = s->s_launcherFrameCount;
  const jint h = count / 2;
  const jint a = s->s_aimAngle;
  jint frame;
  if (a > 0) {
    // The angle is positive to the left. With 51 frames h is 25, so 100 steps left give 26 + 25 *
    // 100 / 219 = 37 and 100 steps right give 11. At 219 steps left the sum is 51, which the next
    // line cuts to 50.
    frame = 26 + jshr(jdiv(jmul(h, a), 219), 16);
    if (frame > count - 1) frame = count - 1;
  } else {
    frame = jshr(jdiv(jmul(h, jsub(0, a)), 219), 16);
  }
  QXLibPlayer* p = launcher->m_player;
  p->setAnim(0, launcher->m_state == ACTOR_STATE_LOOP ? -1 : 1);
  // Read after setAnim, since the number belongs to the chosen animation. One with fewer frames
  // wraps round instead of being read past its end.
  const jint frames = p->frameCount();
  if (frames > 0) {
    while (frame >= frames) frame -= frames;
  }
  p->m_frame = frame < 0 ? 0 : frame;
  p->m_time = 0;
}

// Keys turn at a fixed speed, and a pointer above the launcher then replaces the angle outright.
// The limit is applied last, so it holds for both.
void turn(StaticClass* s) {
  jint& speed = s->s_aimAngularSpeed;
  if (s->s_shooterState == SHOOTER_HIDDEN) {
    speed = 0;
  } else if (keyHeld(10, kKeyLeft)) {
    // Changing straight from right to left stands still for one frame before it turns the other
    // way; the right key does the same.
    speed = speed < 0 ? 0 : kTurnSpeed;
  } else if (keyHeld(12, kKeyRight)) {
    speed = speed > 0 ? 0 : -kTurnSpeed;
  } else {
    speed = 0;
  }
  // Dividing first keeps the product within 32 bits: 9000 * 40 ms is 360000, about 5.5 steps,
  // while 9000000 times a frame of 239 ms would overflow.
  s->s_aimAngle = jadd(s->s_aimAngle, jmul(speed / 1000, s->s_frameMs));
  const jint baseY = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
  // -1 means no pointer. One level with or below the loaded bubble is ignored, because it would
  // aim sideways or down.
  if (s->s_pointerX != -1 && s->s_pointerY != -1 && s->s_pointerY < baseY) {
    // In the 1024-step circle with y downwards, straight up is 768, so a pointer right above the
    // launcher gives 0, one to its left a positive angle and one to its right a negative angle.
    const jint steps = 768 - cGameMath::atan1024(s->s_pointerY - baseY, s->s_pointerX - s->s_shooterX);
    s->s_aimAngle = jshl(steps, 16);
  }
  if (s->s_aimAngle > s->s_aimLimit) s->s_aimAngle = s->s_aimLimit;
  if (s->s_aimAngle < jsub(0, s->s_aimLimit)) s->s_aimAngle = jsub(0, s->s_aimLimit);
  if (s->s_aimAngle != s->s_prevAimAngle) showAimFrame();
}

void showDeadLineText(StaticClass* s) {
  ASprite* font = cGameSprites::spriteAt(kDeadLineFont);
  const jint line = font ? font->getLineHeight() : 0;
  cActor::spawnFloatingText(kDeadLineText, s->s_screenWidth / 4, s->s_deadLineY - line, 1);
}

// The loaded and the next bubble in their places, or on their way during the reload movement.
void placeBubbles(StaticClass* s) {
  const jint x = s->s_shooterX, y = s->s_shooterY;
  if (s->s_reloadMs <= 0) {
    place(s->s_shotBubbleActor, x, y - LAUNCHER_BUBBLE_RISE);
    place(s->s_nextBubbleActor, x + kNextSlotDx, y - kNextSlotRise);
    return;
  }
  // An open popup stops the movement where it is, and the reload time with it.
  if (s->s_popupOpen) return;
  // The share of the reload still to go, in 16.16, falling from 1 to 0. At 125 of 250 ms it is one
  // half: the loaded bubble is 31 px right of its place and 5 - 40 = 35 px above it, at the top of
  // its arc, and the next bubble is 6 px below its slot.
  const jint p = jdiv(jshl(s->s_reloadMs, 16), kReloadMs);
  const jint arc = jshr(jmul(40, cGameMath::sin1024(jshr(jmul(512, p), 16))), 16);
  place(s->s_shotBubbleActor, x + jshr(jmul(kNextSlotDx, p), 16),
        y + jshr(jmul(10, p), 16) - arc - LAUNCHER_BUBBLE_RISE);
  place(s->s_nextBubbleActor, x + kNextSlotDx,
        y - kNextSlotRise + jdiv(jmul(12, s->s_reloadMs), kReloadMs));
  s->s_reloadMs = jsub(s->s_reloadMs, s->s_frameMs);
  if (s->s_reloadMs < 0) s->s_reloadMs = 0;
}

bool fireAsked(StaticClass* s) {
  // Returns before any input is asked, so a fire event that arrives during the cooldown stays in
  // the queue.
  if (s->s_cooldownMs > 0 || s->s_fireBlocked) return false;
  return cGameInput::isTapInAimArea() || cGameInput::isKeyPressedNow(kKeySelect) ||
         cGameInput::isKeyPressedNow(kKeyTouchSelect) || cGameEvents::takeEvent(EVENT_FIRE);
}

// Called after the request has been taken, so a refused shot is forgotten and not fired later.
bool fireRefused(StaticClass* s) {
  const bool tutorial = isTutorial();
  if (tutorial && s->s_looseBubbleSeen) return true;
  cActor* thrower = s->s_sceneActor1;
  if (actorLive(thrower) && thrower->m_player && thrower->m_player->m_anim == 1) return true;
  return tutorial && (s->s_popBurstsActive > 0 || s->s_tutorialState == 2);
}

// Bit k of the mask stands for colour k. With mask 5, kinds 0 and 2 are present and kind 1 is
// missing; kinds outside 0 to 6 do not count as missing.
bool isMissingColour(jint kind, jint mask) { return kind >= 0 && kind < 7 && !(mask & (1 << kind)); }

// A colour that has gone from the board is replaced in the launcher once the scripted colours
// are used up (and the script is not endless).
void replaceGoneColours(StaticClass* s) {
  // An empty mask has to stop here too, because every colour would count as missing.
  if (s->s_shotsFired < s->s_colourScriptLength || s->s_colourScriptRepeats == -1 || isTutorial() ||
      s->s_levelType == 4 || s->s_colourMask <= 0) {
    return;
  }
  // The swap copies both pending kinds, so both start from the present ones. Otherwise changing
  // one bubble would give the other a leftover colour.
  s->s_pendingShotColour = s->s_loadedKind;
  s->s_pendingNextColour = s->s_nextKind;
  if (isMissingColour(s->s_loadedKind, s->s_colourMask)) {
    cGameLauncher::setShooterColour(cGameNextColour::pickNextColour());
  }
  if (isMissingColour(s->s_nextKind, s->s_colourMask)) {
    cGameLauncher::setShooterNextColour(cGameNextColour::pickNextColour());
  }
}

void updateReady(StaticClass* s) {
  cActor::setVisible(s->s_shotBubbleActor, 1);
  cActor::setVisible(s->s_nextBubbleActor, 1);
  // The guide is hidden during the cooldown, when a shot would not be accepted.
  s->s_aimGuideFlag = s->s_cooldownMs <= 0;
  if (fireAsked(s)) {
    if (fireRefused(s)) return;
    // The timer runs from throw to throw. Shots at 0, 300 and 600 ms give the counts 0, 1 and 2,
    // and 2 starts the cooldown in releaseShot; a gap of 500 ms or more begins again at 0.
    s->s_rapidShots = s->s_shooterTimer >= kRapidGapMs ? 0 : s->s_rapidShots + 1;
    cGameSceneActors::playSceneActorsShot();
    s->s_shooterTimer = 0;
    // The bubble does not fly yet: the throwing state waits for EVENT_RELEASE_SHOT.
    s->s_shooterState = SHOOTER_THROWING;
    return;
  }
  replaceGoneColours(s);
}

void releaseShot(StaticClass* s) {
  Bubble* b = cGameBoard::allocBubble();
  if (b) {
    s->s_shotsFired += 1;
    const jint y = s->s_type3WarnFrames > 0 ? s->s_shakeBaseY : s->s_shooterY;
    b->m_x = jshl(s->s_shooterX, 16);
    b->m_y = jshl(y - LAUNCHER_BUBBLE_RISE, 16);
    const jint a = jshr(s->s_aimAngle, 16);
    // Offsets of a half and three quarters of the circle make angle 0 fly straight up and positive
    // angles fly left. At 128 steps, which is 45 degrees, both factors are about -0.71: up and to
    // the left.
    b->m_vx = jmul(cGameMath::sin1024(a + 512), s->s_shotSpeed);
    b->m_vy = jmul(cGameMath::sin1024(a + 768), s->s_shotSpeed);
    b->updateMoveDir();
    b->m_kind = s->s_loadedKind;
  } else {
    // No bubble left to fly: the launcher reloads, but nothing was shot, so nothing is counted.
    logMessage("launcher: no free bubble for the shot of kind %d; the shot is dropped",
               s->s_loadedKind);
  }
  // Set with or without a bubble, so that an empty pool cannot leave the launcher waiting in the
  // throwing state.
  s->s_shooterState = SHOOTER_SHOT_GONE;
  if (s->s_rapidShots >= 2) {
    s->s_cooldownMs = kCooldownMs;
    s->s_rapidShots = 0;
  }
  markSpecialSlots();
}

// Separate ifs in this order let a state pass control on within the same frame: a released shot
// goes straight to the loading of the next bubble. Ready stands first, so a launcher that becomes
// ready further down accepts its next shot one frame later.
void runStates(StaticClass* s) {
  if (s->s_shooterState == SHOOTER_READY) {
    updateReady(s);
  }
  if (s->s_shooterState == SHOOTER_THROWING) {
    s->s_aimGuideFlag = 0;
    if (cGameEvents::takeEvent(EVENT_RELEASE_SHOT)) releaseShot(s);
  }
  if (s->s_shooterState == SHOOTER_SHOT_GONE) {
    s->s_aimGuideFlag = 0;
    cGameNextColour::loadShooter();
  }
  if (s->s_shooterState == SHOOTER_LOADING) {
    s->s_aimGuideFlag = 0;
    // In the tutorial the launcher waits for the end of the reload movement; elsewhere it may fire
    // while the bubbles are still moving.
    if (!isTutorial() || s->s_reloadMs <= 0) s->s_shooterState = SHOOTER_READY;
  }
  if (s->s_shooterState == SHOOTER_COLOUR_CHANGE) {
    s->s_aimGuideFlag = 0;
    if (cGameEvents::takeEvent(EVENT_COLOUR_SWAP)) {
      s->s_loadedKind = s->s_pendingShotColour;
      cActor::setAnim(s->s_shotBubbleActor, s->s_loadedKind, ACTOR_STATE_LOOP, 1);
      s->s_nextKind = s->s_pendingNextColour;
      cActor::setAnim(s->s_nextBubbleActor, s->s_nextKind, ACTOR_STATE_LOOP, 1);
    }
    // Asked after the swap, so the new kinds are in place before the launcher is ready, even when
    // both events come in one frame.
    if (cGameEvents::takeEvent(EVENT_COLOUR_SWAP_DONE)) s->s_shooterState = SHOOTER_READY;
  }
  if (s->s_shooterState == SHOOTER_HIDDEN) {
    cActor::setVisible(s->s_launcherActor, 0);
    s->s_aimGuideFlag = 0;
    if (cGameEvents::takeEvent(EVENT_SHOW_LAUNCHER)) {
      cActor::setVisible(s->s_launcherActor, 1);
      // Returns to the state saved when the launcher was hidden, which may be in the middle of a
      // throw or a colour change.
      s->s_shooterState = s->s_prevShooterState;
    }
  }
  if (s->s_shooterState == SHOOTER_ROUND_OVER) s->s_aimGuideFlag = 0;
}

// The colour-change effect over a launcher slot: its frame 3 swaps the kinds, its end returns
// the launcher to ready. Without the effect (its sprite missing, no actor free) the kinds swap
// at once, so the launcher can never wait for an event that will not come.
void startColourChange(jint x, jint y) {
  StaticClass* s = getStatics();
  ASprite* overlay = s->s_bubbleOverlaySprite;
  cActor* fx = cActor::spawnAnim(overlay, 0, x, y, 0, 400, ACTOR_STATE_ONCE_EVENT, 1,
                                 EVENT_COLOUR_SWAP_DONE);
  // Needs more than three frames, because frame 3 sends the swap event that the colour-change
  // state waits for.
  if (fx && fx->m_player && fx->m_player->frameCount() > 3) {
    fx->m_frameEvent = EVENT_COLOUR_SWAP;
    fx->m_frameEventFrame = 3;
    s->s_shooterState = SHOOTER_COLOUR_CHANGE;
    return;
  }
  if (fx) {
    // Clears the event before the release, so that the unused effect has no end to report.
    fx->m_endEvent = 0;
    cActor::release(fx);
  }
  logMessage("launcher: no colour-change effect to show; the colours change at once");
  // The state is left as it was, since there is no effect to wait for.
  s->s_loadedKind = s->s_pendingShotColour;
  cActor::setAnim(s->s_shotBubbleActor, s->s_loadedKind, ACTOR_STATE_LOOP, 1);
  s->s_nextKind = s->s_pendingNextColour;
  cActor::setAnim(s->s_nextBubbleActor, s->s_nextKind, ACTOR_STATE_LOOP, 1);
}

cActor* respawn(cActor* old, ASprite* sprite, jint x, jint y, jint depth) {
  if (actorLive(old)) cActor::release(old);
  return cActor::spawnAnim(sprite, 0, x, y, 0, depth, ACTOR_STATE_LOOP, 1, 0);
}

// A cosine moved by three quarters of the 256-step circle: phase 0 reads step 192, which is 0, and
// phase 64 reads step 0, the maximum.
jint sine256(jint phase) { return cGameMath::cos256((phase + 192) & 255); }

}  // namespace

void cGameLauncher::initShooter() {
  StaticClass* s = getStatics();
  s->s_shooterY = s->s_screenHeight;
  s->s_deadLineY = s->s_screenHeight - kDeadLineRise;
  s->s_aimAngle = s->s_prevAimAngle = s->s_aimAngularSpeed = 0;
  s->s_shotSpeed = SHOT_SPEED;
  s->s_shotsFired = 0;
  ASprite* bubbles = cGameSprites::spriteAt(SPRITE_BUBBLES);
  s->s_nextBubbleActor = respawn(s->s_nextBubbleActor, bubbles, 0, 0, 401);
  s->s_shotBubbleActor = respawn(s->s_shotBubbleActor, bubbles, 0, 0, 300);
  s->s_launcherActor = respawn(s->s_launcherActor, s->s_launcherSprite, s->s_shooterX,
                               s->s_shooterY - LAUNCHER_BUBBLE_RISE, 300);
  cActor::freeze(s->s_launcherActor);
  // No state has this value; the real one comes with the loading below.
  s->s_shooterState = -1;
  // A next kind must be known before loadShooter runs, as it is when a shot reloads the launcher.
  s->s_nextKind = cGameNextColour::pickNextColour();
  cGameNextColour::loadShooter();
  s->s_shooterTimer = 0;
  s->s_rapidShots = 0;
  cGameAimGuide::createAimGuideDots();
}

// Runs once per frame: aim first, then the events that hide or block, then the movements, and the
// state machine last, so that a shot leaves at this frame's angle.
void cGameLauncher::updateAiming() {
  StaticClass* s = getStatics();
  s->s_deadLineY = s->s_shooterY - kDeadLineRise;
  // Kept before turn(), which redraws the launcher only when the angle differs from this value.
  s->s_prevAimAngle = s->s_aimAngle;
  // Holding an ordinary key never wins a level: no key of play queues the level's win.
  turn(s);
  if (cGameEvents::takeEvent(EVENT_DEAD_LINE_TEXT)) showDeadLineText(s);
  bool hidden = false;
  // At most one of the hide, block and unblock events is taken per frame; the others wait in the
  // queue.
  if (cGameEvents::takeEvent(EVENT_HIDE_LAUNCHER)) {
    // A second hide event must not save the hidden state as the one to return to, or the launcher
    // could not come back.
    if (s->s_shooterState != SHOOTER_HIDDEN) {
      s->s_prevShooterState = s->s_shooterState;
      s->s_shooterState = SHOOTER_HIDDEN;
    }
    hidden = true;
  } else if (cGameEvents::takeEvent(EVENT_BLOCK_FIRE)) {
    s->s_fireBlocked = 1;
  } else if (cGameEvents::takeEvent(EVENT_UNBLOCK_FIRE)) {
    s->s_fireBlocked = 0;
  }
  if (!hidden && s->s_shooterState != SHOOTER_HIDDEN) {
    ShortArray* codes = s->s_effectEventCodes;
    ShortArray* values = s->s_effectEventValues;
    const jint n = codes ? codes->m_length : 0;
    const jint k = n > 0 ? cGameEvents::takeFirstEvent(codes, n) : -1;
    if (k >= 0) {
      if (values && k < values->m_length) {
        // k is the place of the event in the code list and also picks the kind from the values
        // beside it. The next bubble's pending kind is set to its present one because the swap
        // copies both.
        s->s_pendingNextColour = s->s_nextKind;
        setShooterColour((*values)[k]);
      } else {
        logMessage("launcher: effect event %d has no kind; ignored", k);
      }
    }
    placeBubbles(s);
    place(s->s_launcherActor, s->s_shooterX, s->s_shooterY - LAUNCHER_BUBBLE_RISE);
    // True in the one frame in which the cooldown runs out, for example from 40 ms with a 40 ms
    // frame; the thrower then returns to its base animation. The cooldown goes on below zero
    // afterwards, so it is tested against > 0 and not for equality. While the launcher is hidden
    // it stands still.
    if (s->s_cooldownMs > 0 && jsub(s->s_cooldownMs, s->s_frameMs) <= 0) {
      cActor::setAnim(s->s_sceneActor1, s->s_sceneActor1BaseAnim, ACTOR_STATE_LOOP, 1);
      if (actorLive(s->s_sceneActor1)) s->s_sceneActor1->m_nextAnim = -1;
    }
    s->s_cooldownMs = jsub(s->s_cooldownMs, s->s_frameMs);
  }
  // Also runs while the launcher is hidden, because the event that shows it again is taken there.
  runStates(s);
  if (!s->s_roundOver && s->s_playPhase == PLAY_PHASE_PLAYING) {
    s->s_shooterTimer = jadd(s->s_shooterTimer, s->s_frameMs);
  }
  cGameAimGuide::updateAimGuide();
}

// The caller sets s_pendingNextColour first, since the swap changes both bubbles;
// setShooterNextColour likewise relies on s_pendingShotColour.
void cGameLauncher::setShooterColour(jint kind) {
  StaticClass* s = getStatics();
  s->s_pendingShotColour = kind;
  startColourChange(s->s_shooterX, s->s_shooterY - LAUNCHER_BUBBLE_RISE);
}

void cGameLauncher::setShooterNextColour(jint kind) {
  StaticClass* s = getStatics();
  s->s_pendingNextColour = kind;
  startColourChange(s->s_shooterX + kNextSlotDx, s->s_shooterY - kNextSlotRise);
}

void cGameLauncher::replaceShooterBubbleActors() {
  StaticClass* s = getStatics();
  ASprite* puffs = cGameSprites::spriteAt(SPRITE_POP_BURST);
  cActor** actors[2] = {&s->s_shotBubbleActor, &s->s_nextBubbleActor};
  for (cActor** slot : actors) {
    cActor* a = *slot;
    if (!actorLive(a)) continue;
    const jint x = a->m_x;
    cActor::release(a);
    // The released actor goes back to the pool, where another spawn may take it: the static
    // lets go of it so that no later release can free that other actor.
    *slot = nullptr;
    cActor::spawnAnim(puffs, 0, x, s->s_shooterY - LAUNCHER_BUBBLE_RISE, 2, 0,
                      ACTOR_STATE_ONCE_EVENT, 1, 0);
  }
  // runStates has no way out of this state, so no shot is accepted until another function sets a
  // new one.
  s->s_shooterState = SHOOTER_ROUND_OVER;
}

// Position and speeds are 24.8, and the speed upwards is positive although y grows downwards. In
// each frame the object rises, is steered, sways, is held inside the field and is then tested for
// contact. Without an object only the clock advances.
void cGameLauncher::updateFloatingObject() {
  StaticClass* s = getStatics();
  const jint dt = s->s_frameMs;
  s->s_kind40Time = jadd(s->s_kind40Time, dt);
  cActor* obj = s->s_heldBubbleActor;
  if (!obj) return;
  s->s_kind40Y = jsub(s->s_kind40Y, jdiv(jmul(s->s_kind40Speed, dt), 1000));
  s->s_kind40Speed = jadd(s->s_kind40Speed, jdiv(jmul(kFloatRiseAccel, dt), 1000));
  const jint py = jshr(jadd(s->s_kind40Y, 128), 8);
  // Once it is more than 18 px above the highest bubble line, the flight ends without a hit.
  if (py < s->s_minBubbleY - 18) {
    endFloatingObject();
    return;
  }
  const jint a = jdiv(jmul(kSteerAccel, dt), 1000);
  const jint px = jshr(jadd(s->s_kind40X, 128), 8);
  jint& vx = s->s_kind40Vx;
  // A pointer anywhere takes the place of the keys. With neither, the speed falls to 0 by the same
  // step and stops there without changing sign.
  if (s->s_pointerX != -1) {
    if (s->s_pointerX < px) vx = jsub(vx, a);
    else if (s->s_pointerX > px) vx = jadd(vx, a);
  } else if (keyHeld(10, kKeyLeft)) {
    vx = jsub(vx, a);
  } else if (keyHeld(12, kKeyRight)) {
    vx = jadd(vx, a);
  } else if (vx > 0) {
    vx = vx > a ? vx - a : 0;
  } else if (vx < 0) {
    vx = vx < -a ? vx + a : 0;
  }
  // Two waves of 4 s and 1.2 s are added for the sway. It moves the position directly, so the
  // speed limit below does not include it.
  const jlong t = s->s_kind40Time;
  const jint s1 = sine256((jint)((256 * t / 4000) % 256));
  const jint s2 = sine256((jint)((256 * t / 1200) % 256));
  s->s_kind40X = jadd(s->s_kind40X, jdiv(jmul(jadd(jmul(8, s1), jmul(12, s2)), dt), 1000));
  if (vx > kFloatMaxVx) vx = kFloatMaxVx;
  if (vx < -kFloatMaxVx) vx = -kFloatMaxVx;
  s->s_kind40X = jadd(s->s_kind40X, jdiv(jmul(vx, dt), 1000));
  // The field edges are stored in 16.16 and brought to 24.8 here.
  const jint left = jshr(s->s_fieldLeftX, 8), right = jshr(s->s_fieldRightX, 8);
  if (s->s_kind40X < left || s->s_kind40X > right) {
    s->s_kind40X = s->s_kind40X < left ? left : right;
    vx = 0;
  }
  place(obj, jshr(jadd(s->s_kind40X, 128), 8), jshr(jadd(s->s_kind40Y, 128), 8));
  // The contact test works in 16.16, hence the shifts by 8, and takes downward motion as positive,
  // hence the sign of the rise.
  if (!cGameBoard::findContact(jshl(s->s_kind40X, 8), jshl(s->s_kind40Y, 8), jshl(vx, 8),
                               jsub(0, jshl(s->s_kind40Speed, 8)))) {
    return;
  }
  Bubble* hit = s->s_contactBubble;
  if (!hit) return;
  // A holder stops the object. Any other bubble is knocked out, its cluster is broken up, and the
  // object flies on.
  if (hit->isHolder()) {
    endFloatingObject();
    return;
  }
  // Read before the bubble is detached, because breakBunch needs the cluster it is leaving.
  const jint bunch = hit->m_bunch;
  hit->detachFromBunch();
  cGameBoard::breakBunch(bunch);
}

// The actor plays its end animation on its own, while the static lets go of it so that
// updateFloatingObject does not move it any more. The queued event brings the launcher back
// through runStates.
void cGameLauncher::endFloatingObject() {
  StaticClass* s = getStatics();
  cActor* obj = s->s_heldBubbleActor;
  if (actorLive(obj) && obj->m_player) {
    obj->m_player->reset();
    obj->m_player->setSprite(cGameSprites::spriteAt(SPRITE_FLOAT_OBJECT_END));
    obj->m_player->m_x = obj->m_x;
    obj->m_player->m_y = obj->m_y;
    cActor::setAnim(obj, 4, ACTOR_STATE_ONCE_EVENT, 1);
  }
  s->s_heldBubbleActor = nullptr;
  s->s_shooterTimer = 0;
  cGameEvents::pushEvent(EVENT_SHOW_LAUNCHER);
}

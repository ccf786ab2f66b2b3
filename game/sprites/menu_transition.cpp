// Menu transitions, the main menu's arrows and the results panel's release.
#include "game/sprites/menu_transition.h"

#include "game/framework/navigation.h"
#include "game/framework/state_machine.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Only notes the wanted state and raises the pending flag; the state does not change inside this
// call.
void requestState(jint state) {
  StaticClass* s = getStatics();
  s->s_nextState = state;
  s->s_stateChangePending = 1;
}

// The carousel menus whose opening ends with a back key on the right.
bool hasBackKey(jint menu) {
  return menu == 2 || menu == 5 || menu == 6 || menu == 13 || menu == 18 || menu == 20;
}

// Carries out the pending action once the closing time is back at 0. The box actions set the phase
// to 1 again, so the screen reopens from time 0. A value outside the four actions does nothing but
// is still cleared.
void closingEnded(jboolean apply, bool slow) {
  StaticClass* s = getStatics();
  if (apply) {
    switch (s->s_pendingTransition) {
      case TRANSITION_TARGET_STATE:
        requestState(s->s_targetState);
        break;
      case TRANSITION_LOADING:
        requestState(STATE_LOADING);
        break;
      case TRANSITION_OPEN_BOX:
        s->s_transitionPhase = 1;
        s->s_popupOpen = 1;
        if (slow) s->s_carouselSpeed = kCarouselBoxSpeed;
        break;
      case TRANSITION_CLOSE_BOX:
        s->s_popupOpen = 0;
        s->s_transitionPhase = 1;
        if (s->s_msgIconPlayer) {
          s->s_msgIconPlayer->setSprite(cGameSprites::spriteAt(kMessageIconSprite));
        }
        break;
      default:
        break;
    }
  }
  // Cleared even when apply is false: left set, it would make updateTransition start another
  // closing in the next frame.
  s->s_pendingTransition = TRANSITION_NONE;
}

// Moves the transition by one frame. With a duration of 200 and 40 ms frames, an opening from 0
// ends in the sixth call (240 is past 200) and a closing from 200 ends in the fifth, when the time
// reaches 0.
bool updateTransition(jboolean apply, jint duration, bool slow) {
  StaticClass* s = getStatics();
  // Only an idle screen takes up the request. The phase becomes -1 here, and the same call already
  // takes the first closing step below.
  if (s->s_pendingTransition != TRANSITION_NONE && s->s_transitionPhase == 0) {
    if (slow) {
      cGameNavigation::clearSoftKeys();
      cGameNavigation::snapCarouselRotation();
    }
    s->s_transitionPhase = -1;
  }
  if (s->s_transitionPhase == 1) {
    s->s_transitionTime += s->s_frameMs;
    s->s_repaintNeeded = 1;
    if (s->s_transitionTime <= duration) return false;
    // The overshoot is cut off, so a later closing starts from exactly the duration.
    s->s_transitionTime = duration;
    s->s_transitionPhase = 0;
    // Menu 0 is not among the back key menus, so at most one of these two calls runs; any other
    // menu keeps its keys.
    if (slow && s->s_carouselMenu == 0) cGameNavigation::setSoftKeys(-1, -1, 0);
    if (slow && hasBackKey(s->s_carouselMenu)) cGameNavigation::setSoftKeys(2, -1, 0);
    return true;
  }
  if (s->s_transitionPhase != -1) return false;
  s->s_transitionTime -= s->s_frameMs;
  s->s_repaintNeeded = 1;
  if (s->s_transitionTime > 0) return false;
  s->s_transitionTime = 0;
  // Must come before closingEnded, which may set the phase to 1 for a box; the other way round,
  // that reopening would be lost.
  s->s_transitionPhase = 0;
  closingEnded(apply, slow);
  return true;
}

// The y of rectangle 0 of the player's current animation frame, its offsets added (0 without).
jint frameTop(QXLibPlayer* p, IntArray* scratch) {
  if (!p || !p->m_sprite || !scratch || scratch->m_length < 4) return 0;
  // Zeroed so that the answer is 0 when the sprite writes no rectangle, instead of what the
  // scratch held before.
  for (jint i = 0; i < 4; ++i) (*scratch)[i] = 0;
  p->m_sprite->getAFrameRect(p->m_anim, p->m_frame, 0, scratch, 0, true);
  return (*scratch)[1];
}

// Rectangle 0 of carousel item item into the scratch rectangle; false without one.
bool itemRect(jint item, IntArray* scratch) {
  // True means only that the scratch is large enough and the item was asked for.
  if (!scratch || scratch->m_length < 4) return false;
  cGameNavigation::getCarouselItemRect(item, scratch, 0);
  return true;
}

}  // namespace

bool cGameTransitions::updateMenuTransition(jboolean apply) {
  return updateTransition(apply, kMenuTransitionMs, false);
}

bool cGameTransitions::updateSlowMenuTransition(jboolean apply) {
  return updateTransition(apply, kSlowMenuTransitionMs, true);
}

void cGameTransitions::updateMenuArrowButtons() {
  StaticClass* s = getStatics();
  QXLibPlayer* a = s->s_menuArrowPlayerA;
  QXLibPlayer* b = s->s_menuArrowPlayerB;
  if (a) a->update(s->s_frameMs);
  if (b) b->update(s->s_frameMs);
  IntArray* r = s->s_rectScratch;
  if (itemRect(0, r)) {
    s->s_arrowLeftX = (*r)[0] + (*r)[2] + kMenuArrowGap;
    // Read out before frameTop, which overwrites the same scratch array.
    const jint itemY = (*r)[1];
    // Taking off the frame's own top offset lines its rectangle up with the item: item y 200 and a
    // frame top of -6 give 206.
    s->s_arrowLeftY = itemY - frameTop(a, r);
  }
  // Integer division: with 5 items the middle one is item 2.
  if (itemRect(s->s_menuItemCount / 2, r)) {
    s->s_arrowRightX = (*r)[0] - kMenuArrowGap;
    const jint itemY = (*r)[1];
    s->s_arrowRightY = itemY - frameTop(b, r);
  }
}

void cGameTransitions::releaseResultsPanel() {
  StaticClass* s = getStatics();
  s->s_panelTexts = nullptr;
  s->s_panelValueTexts = nullptr;
  s->s_panelLineInfo = nullptr;
  if (ObjectArray* players = s->s_panelPlayers) {
    // The slots are emptied as well, so another holder of this array does not keep the players
    // reachable.
    for (jint i = 0; i < players->m_length; ++i) (*players)[i] = nullptr;
  }
  s->s_panelPlayers = nullptr;
  s->s_panelPlayer = nullptr;
  cActor::release(s->s_panelActor);
  // The actor is back in the pool: keeping it here would let a second release free whoever
  // takes that actor next.
  s->s_panelActor = nullptr;
}

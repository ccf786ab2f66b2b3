/*
 * Runs the systems of a level once per call, in the order of a fixed table of functions. The boss
 * row picks its update at run time, and the HUD and popup rows go through the screens' hooks. An
 * installed observer hears each system's number just before it runs.
 */
#include "game/play/play_tick.h"

#include "game/framework/input.h"
#include "game/play/play_services.h"
#include "game/sprites/actors.h"
#include "game/sprites/event_queue.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using S = cGamePlayServices;

TickObserver g_observer = nullptr;

// The hook is looked up on each call, so a newly installed one takes effect at the next tick; a
// null one skips the system.
void hudUpdate() {
  if (auto f = playScreenHooks().updateHud) f();
}
void floatingPopupUpdate() {
  if (auto f = playScreenHooks().updateFloatingPopup) f();
}

// The systems in their order; the boss (19) is chosen by s_bossType.
using System = void (*)();
constexpr System kSystems[kTickSystemCount] = {
    cActor::updateAll,         S::updateLevelType2,     S::updateLevelType3,
    S::updatePathMovers,       S::updateLevelType5,     S::updateLevelType6,
    S::updateLevelType7,       S::updateLevelType8,     S::updateSceneActors,
    S::updateField,            cGameEvents::consumePopEndEvents,
    S::updateItemDrop,         S::updateItemThrower,    S::updateWalkers,
    S::updateIncomingBubbles,  S::showComboText,        S::evalTriggers,
    hudUpdate,                 cGamePlayTick::updateBoss, floatingPopupUpdate};

// Counted from 1, so it names kSystems[18]; moving the boss row means changing this too.
constexpr jint kBossSystem = 19;

System bossUpdate(jint type) {
  switch (type) {
    case 0:
    case 4: return S::updateThrowerBoss;
    case 1: return S::updateBossType1;
    case 2:
    case 5: return S::updateJumperBoss;
    case 3: return S::updateBossType3;
    default: return nullptr;
  }
}

}  // namespace

void setTickObserver(TickObserver observer) { g_observer = observer; }

void cGamePlayTick::updatePlayTick() {
  StaticClass* s = getStatics();
  if (s->s_currentAction != ACTION_NONE) s->s_actionTaken = 1;
  tickGameSystems();
  // Sorted last, because the systems may have changed the actors' y.
  cActor::resortList(1);
}

void cGamePlayTick::tickGameSystems() {
  for (jint i = 0; i < kTickSystemCount; ++i) {
    // updateBoss reports 19 itself once it has an update, so with type -1 the observer gets 18,
    // then 20.
    if (g_observer && i + 1 != kBossSystem) g_observer(i + 1);
    kSystems[i]();
  }
}

void cGamePlayTick::updateBoss() {
  System update = bossUpdate(getStatics()->s_bossType);
  if (!update) return;
  if (g_observer) g_observer(kBossSystem);
  update();
}

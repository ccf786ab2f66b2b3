// The top-level state machine: the step, the dispatcher and the handler table.
#include "game/framework/state_machine.h"

#include "game/framework/input.h"
#include "game/framework/static_init.h"
#include "platform/graphics.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The handlers by state (index 0 unused). The table belongs to the program, not to one run: the
// program installs the screens' handlers once, before the host starts.
StateHandler g_handlers[kStateCount + 1] = {};
// A state whose handler has not been installed is reported once.
bool g_reportedMissing[kStateCount + 1] = {};
ScreenServices g_services;

bool isUnusedState(jint state) {
  return state == 7 || state == 11 || state == 16 || state == 19 || state == 21;
}

void callService(void (*service)()) {
  if (service) service();
}

}  // namespace

bool stateHasHandlerSlot(jint state) {
  return state >= 1 && state <= kStateCount && !isUnusedState(state);
}

void setStateHandler(jint state, StateHandler handler) {
  if (!stateHasHandlerSlot(state)) {
    logMessage("setStateHandler: state %d takes no handler", state);
    return;
  }
  g_handlers[state] = handler;
  g_reportedMissing[state] = false;
}

StateHandler stateHandler(jint state) {
  return stateHasHandlerSlot(state) ? g_handlers[state] : nullptr;
}

void setScreenServices(const ScreenServices& services) { g_services = services; }

void cGameStates::resetStateMachine() {
  StaticClass* s = getStatics();
  s->s_gameState = STATE_INIT;
  s->s_nextState = -1;
  s->s_stateChangePending = 0;
  s->s_stateEntered = 1;
}

void cGameStates::dispatchStateMessage(jint msg) {
  StaticClass* s = getStatics();
  if (s->s_gameState != s->s_lastDispatchedState) {
    // A soft key's press animation of the previous state must not play on into the new one.
    callService(g_services.stopSoftKeyAnimation);
    s->s_lastDispatchedState = s->s_gameState;
  }
  const jint state = s->s_gameState;
  StateHandler handler = stateHandler(state);
  if (!handler) {
    if (stateHasHandlerSlot(state) && !g_reportedMissing[state]) {
      g_reportedMissing[state] = true;
      logMessage("state %d has no handler yet: its messages are ignored", state);
    }
    return;
  }
  handler(msg);
  // Whatever the handler left pending is printed and dropped, so that no error stops the game.
  // The system streams discard their output, so the log names the exception too.
  if (Object* e = getPendingException()) {
    clearPendingException();
    logMessage("state %d, message %d: exception of class %d dropped", state, msg, e->m_classId);
    if (instanceOf(e, kClass_java_lang_Throwable)) {
      java_lang_Throwable::printStackTrace(static_cast<java_lang_Throwable*>(e));
    }
  }
}

void cGameStates::stepState() {
  StaticClass* s = getStatics();
  if (s->s_stateChangePending) {
    dispatchStateMessage(MSG_LEAVE);
    s->s_gameState = s->s_nextState;
    s->s_stateChangePending = 0;
    s->s_stateEntered = 1;
    s->s_nextState = -1;
  }
  if (s->s_stateEntered) {
    s->s_stateEntered = 0;
    s->s_stateTimeMs = 0;
    dispatchStateMessage(MSG_ENTER);
  }

  if (!s->s_popupOpen) {
    dispatchStateMessage(MSG_UPDATE);
    if (!s->s_popupOpen) {
      dispatchStateMessage(MSG_PAINT);
      if (s->s_ignorePointer) {
        s->s_pointerX = -1;
        s->s_pointerY = -1;
      }
      callService(g_services.updateSoftKeys);
      ZT_RETURN_IF_PENDING(1, );
    }
  } else {
    callService(g_services.updateMessageBox);
    ZT_RETURN_IF_PENDING(2, );
    if (s->s_repaintNeeded || s->s_repaintAll) {
      dispatchStateMessage(MSG_PAINT);
      s->s_repaintNeeded = 0;
      if (s->s_popupOpen) {
        callService(g_services.paintMessageBoxContent);
        ZT_RETURN_IF_PENDING(3, );
      }
    }
    if (s->s_popupOpen) {
      callService(g_services.paintMessageBoxFrame);
      ZT_RETURN_IF_PENDING(4, );
      callService(g_services.updateMessageBoxSoftKeys);
      ZT_RETURN_IF_PENDING(5, );
    } else {
      if (s->s_drawGraphics) s->s_drawGraphics->setClip(0, 0, kGameScreenWidth, kGameScreenHeight);
      cGameInput::clearKeyStates();
      dispatchStateMessage(MSG_UPDATE);
    }
  }

  s->s_stateTimeMs = jadd(s->s_stateTimeMs, s->s_frameMs);
  cGameInput::advanceInputLatch();
}

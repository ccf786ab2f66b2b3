/*
 * Steps a tutorial through its script, one state per call, while s_levelScript is 2. A step opens
 * its text, waits until a shot has settled, then either moves on to the next step or wave, or
 * shows the failure text and ends. Ending sets s_levelScript to 1 one call later, after which
 * updates return at once.
 */
#include "game/play/tutorial_script.h"

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/play/play_services.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

using levelread::get;
using levelread::put;

namespace {

constexpr jint kStepStart = 0;
constexpr jint kWaitShot = 1;
constexpr jint kAfterSuccess = 2;
constexpr jint kLoadWave = 3;
constexpr jint kEnd = 4;

// Opens a plain box for the record's text value at centre y; nothing for a value below 0 or
// without the screens' box.
void openTutorialBox(jint value, jint centreY) {
  auto open = playScreenHooks().openMessageBox;
  // s_popupOpen stays untouched when no box opens, so the script runs on without a pause.
  if (value < 0 || !open) return;
  open(value + kTutorialTextBase, kTutorialFont, centreY);
  getStatics()->s_popupOpen = 1;
}

// A step outside the goal array counts as not reached.
bool goalReached(jint step) {
  BoolArray* goals = getStatics()->s_tutorialGoalReached;
  return levelread::has(goals, step) && (*goals)[step];
}

void startStep() {
  StaticClass* s = getStatics();
  // Texts lie in pairs: step 3 opens with entry 6 and fails with entry 7.
  const jint entry = 2 * s->s_tutorialStep;
  put(s->s_tutorialGoalReached, s->s_tutorialStep, 0);
  openTutorialBox(get(s->s_tutorialStepText, entry, -1), get(s->s_tutorialStepArg, entry));
  s = getStatics();
  s->s_triggerTimerA = 0;
  s->s_tutorialWait = 0;
  s->s_bubblesPopping = 0;
  // Cleared so that the previous step's shot cannot settle this one.
  s->s_looseBubbleSeenInTutorial = 0;
  s->s_tutorialState = kWaitShot;
}

void waitForShot() {
  StaticClass* s = getStatics();
  // A shot has been seen in this step, none is loose now, nothing pops and the board has not
  // changed since the last update.
  const bool settled = s->s_looseBubbleSeenInTutorial && !s->s_looseBubbleSeen &&
                       !s->s_bubblesPopping && !s->s_boardLooksChanged;
  if (settled) {
    if (goalReached(s->s_tutorialStep)) {
      s->s_gridWave += 1;
      s->s_tutorialStep += 1;
      s->s_tutorialState = kAfterSuccess;
    } else {
      cGameTutorial::showTutorialMessage();
    }
  } else if (!s->s_looseBubbleSeenInTutorial) {
    cGameLevelSupport::findAimGuide(s->s_tutorialIndex, s->s_tutorialStep);
  }
}

void afterSuccess() {
  StaticClass* s = getStatics();
  // From a wait of 0, the first call lowers it to -1 and returns; the second goes on.
  if (s->s_tutorialWait >= 0) {
    s->s_tutorialWait -= 1;
    return;
  }
  s->s_tutorialWait -= 1;
  if (s->s_tutorialStep >= s->s_tutorialStepCount) {
    openTutorialBox(s->s_tutorialEndText, s->s_tutorialEndArg);
    getStatics()->s_tutorialState = kEnd;
  } else if (s->s_gridWave < s->s_gridWaveCount) {
    // The pool is emptied one call before the wave is loaded.
    cGameBoard::resetBubblePool();
    getStatics()->s_tutorialState = kLoadWave;
  } else {
    // The next step plays on the last wave again, without reloading it.
    s->s_gridWave -= 1;
    // With 2 waves, s_gridWave goes from 2 back to 1; skipping kLoadWave keeps the board as it
    // stands.
    s->s_tutorialState = kStepStart;
    s->s_shooterTimer = 0;
  }
}

void loadWave() {
  cGameLevels::loadLevelData();
  StaticClass* s = getStatics();
  s->s_tutorialWait -= 1;
  s->s_shooterState = SHOOTER_READY;
  s->s_shooterTimer = 0;
  s->s_colourScriptLeft = s->s_colourScriptLength;
  const jint next = cGameNextColour::pickNextColour();
  getStatics()->s_nextKind = next;
  cGameNextColour::loadShooter();
  getStatics()->s_tutorialState = kStepStart;
}

}  // namespace

void cGameTutorial::showTutorialMessage() {
  StaticClass* s = getStatics();
  // Every bubble on the dead line asks in the same frame: the message shows once.
  if (s->s_levelScript != 2 || s->s_tutorialState == kEnd) return;
  const jint entry = 2 * s->s_tutorialStep + 1;
  openTutorialBox(get(s->s_tutorialStepText, entry, -1), get(s->s_tutorialStepArg, entry));
  // Set even when the step has no failure text, so a missed goal still ends the script.
  getStatics()->s_tutorialState = kEnd;
}

void cGameTutorial::updateTutorialScript() {
  StaticClass* s = getStatics();
  if (s->s_levelScript != 2) return;
  s->s_aimGuideShown = 0;
  switch (s->s_tutorialState) {
    case kStepStart: startStep(); break;
    case kWaitShot: waitForShot(); break;
    case kAfterSuccess: afterSuccess(); break;
    case kLoadWave: loadWave(); break;
    case kEnd:
      s->s_tutorialWait -= 1;
      s->s_levelScript = 1;
      break;
    default:
      s->s_tutorialState = kEnd;
      break;
  }
  // Cleared after the state has read it, so a later change holds back the next call's settled
  // test.
  getStatics()->s_boardLooksChanged = 0;
}

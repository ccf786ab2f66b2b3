/*
 * Steps a round through its phases, one call a frame: s_playPhase picks the work, and each phase
 * sets the next one. A round normally runs through the level's messages, the banner, play, the
 * round's end, the celebration, end messages, awards and results to leaving; a lost round is asked
 * about a retry instead of getting awards. Phases wait for each other through queued events and
 * s_phaseTimer, and share their state through the statics. Boxes, popups and panels are reached
 * through hooks that may be unset, in which case the phase moves on without them. Leaving only
 * names the load targets and states that follow; the loading chain does the releasing.
 */
#include "game/play/play_phases.h"

#include "game/framework/cgame.h"
#include "game/play/loading_chain.h"
#include "game/play/play_services.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/game_sounds.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using S = cGamePlayServices;

// The message tables hold text numbers relative to this base: an entry of 5 opens text 485.
constexpr jint kMessageTextBase = 480;
constexpr jint kMessageFont = 3;
// Added to the collectible's index: collectible 3 is described by text 693.
constexpr jint kCollectibleTextBase = 690;
constexpr jint kCollectibleText = 215;
constexpr jint kContinueText = 214;
constexpr jint kScoredAwardText = 687;
constexpr jint kWorld0EndText = 688;
constexpr jint kSoundWon = 2;
constexpr jint kSoundLost = 3;
constexpr jint kSoundCollectible = 19;
constexpr jint kBannerDepth = 1100;
constexpr jint kBannerShowMs = 1500;
// This and the end time below are measured on s_phaseTimer, which phases 12 and 15 set to 0 just
// before the celebration.
constexpr jint kFireworksMs = 2350;
constexpr jint kCelebrationEndMs = 4050;
constexpr jint kFireworksList = 7;
constexpr jint kFireworksDepth = 100;
constexpr jint kDarken = (jint)0xCC000000;
constexpr jint kAnswerBack = 3;
constexpr jint kAnswerYes = 1;
constexpr jint kBunches = 10;
constexpr jint kLastWorld = 7;
constexpr jint kLevelMapWorldsBelow = 11;  // worlds from here on show the other banner
// The note of a level whose data cannot be read.
constexpr jint kUnplayableLevelText = 762;
constexpr jint kRefusedLevelFill = 0x102040;

StaticClass* st() { return getStatics(); }

// A null array or an index outside it reads as 0, so a message without a kind counts as kind 0: it
// is not skipped as a hint, and its icon becomes -1.
jint intAt(const IntArray* a, jint i) { return a && i >= 0 && i < a->m_length ? (*a)[i] : 0; }
jint shortAt(const ShortArray* a, jint i) {
  return a && i >= 0 && i < a->m_length ? (*a)[i] : 0;
}

// The status of level of world (-2 when there is no such entry).
jint levelStatus(jint world, jint level) {
  // A row keeps level n at index n + 1, so index 0 belongs to level -1, and a row of 4 entries
  // covers levels -1 to 2.
  IntArray* row = cGame::levelStatusRow(world);
  if (!row || level + 1 < 0 || level + 1 >= row->m_length) return -2;
  return (*row)[level + 1];
}
// Uses the same shift by one as levelStatus; a value for an entry that does not exist is dropped
// silently.
void setLevelStatus(jint world, jint level, jint value) {
  IntArray* row = cGame::levelStatusRow(world);
  if (row && level + 1 >= 0 && level + 1 < row->m_length) (*row)[level + 1] = value;
}

// Each way into PHASE_PLAY goes through here: after the banner, from a tutorial's messages, and
// when a round is abandoned before play.
void queuePlayBegins() {
  cGameEvents::pushEvent(EVENT_PLAY_BEGINS_B);
  cGameEvents::pushEvent(EVENT_PLAY_BEGINS_A);
}
// Can run before phase 3 has spawned a banner, when the round is abandoned early.
void releaseBanner() {
  StaticClass* s = st();
  cActor::releaseAndClear(s->s_introActor);
}
void softKeysOff() { S::setSoftKeys(-1, -1, 0); }

// Does not raise s_popupOpen; the caller does that after a box was opened.
void openIconMessageBox(jint text, jint icon) {
  if (auto f = playScreenHooks().openIconMessageBox) f(text, kMessageFont, icon, 1);
}
void showTimedMessage(jint text) {
  if (auto f = playScreenHooks().showTimedMessage) f(text);
}

// Messages a box is opened for: the round waits while one is up, which only the screens' box
// can close; without the screens, nothing is opened and the phase moves on.
bool screensShowBoxes() { return playScreenHooks().openIconMessageBox != nullptr; }

// The targets that lead back to where the level was chosen: the level map (s_levelChosenFlag),
// else the screen s_returnState names, else the main menu.
void setReturnTarget(StaticClass* s) {
  // Set up in two steps: s_targetState follows the release of the level, and if it is the loading
  // state, s_nextLoadTarget and s_nextTargetState say what to load and where to go then.
  s->s_targetState = STATE_LOADING;
  if (s->s_levelChosenFlag) {
    s->s_nextTargetState = STATE_LEVEL_MAP;
    s->s_nextLoadTarget = 6;
  } else {
    switch (s->s_returnState) {
      case STATE_EXTRA_LEVELS:
        s->s_nextLoadTarget = 8;
        s->s_nextTargetState = STATE_EXTRA_LEVELS;
        break;
      case STATE_EXTRA_MENU:
        s->s_nextLoadTarget = 1;
        s->s_nextTargetState = STATE_EXTRA_MENU;
        break;
      case STATE_LEVEL_GRID:
        // The grid is entered straight after the release, so no further load target is set.
        s->s_targetState = STATE_LEVEL_GRID;
        break;
      default:
        s->s_nextLoadTarget = 1;
        s->s_nextTargetState = STATE_MAIN_MENU;
        break;
    }
  }
  // Reset only after the switch has read it. A second call would find no matching case and,
  // without s_levelChosenFlag, lead to the main menu.
  s->s_returnState = STATE_PLAY;
}

// A level whose entry could not be read is never played: a note says so, and once it is
// closed the round is left as one that did not happen.
void refuseLevel() {
  StaticClass* s = st();
  logMessage("play: level %d of world %d cannot be played; back to where it was chosen",
             s->s_levelIndex, s->s_worldIndex);
  softKeysOff();
  // The empty stand-in level paints nothing: the game's background picture goes under the note
  // so that nothing of the loading screen is left behind it.
  // The boxes paint over the backdrop image, so it gets the picture too.
  ObjectArray* background = s->s_backgroundImage;
  for (javax_microedition_lcdui_Graphics* g : {s->s_frameGraphics, s->s_backdropGraphics}) {
    if (!g) continue;
    // The clip is widened first, since a smaller one left by earlier drawing would cut off the
    // fill and the picture.
    g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
    g->setColor(kRefusedLevelFill);
    g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
    if (background && background->m_length > 0 && (*background)[0]) {
      g->drawImage(static_cast<javax_microedition_lcdui_Image*>((*background)[0]), 0, 0, 0);
    }
  }
  if (screensShowBoxes()) {
    openIconMessageBox(kUnplayableLevelText, -1);
    s->s_popupOpen = 1;
  }
  // Target 15 keeps the level's sprites while this is set, and a refused level is not restarted.
  // s_levelUnplayable stays raised, because leaveRound reads it to skip the totals and the save.
  s->s_retryLevel = 0;
  s->s_playPhase = PHASE_LEAVE;
}

}  // namespace

void cGamePlay::updatePlayPhase() {
  StaticClass* s = st();
  // The event is only looked at, not taken: the switch below then runs play in this same call,
  // which takes it and ends the round. The begin events are queued here because the phases that
  // would queue them are passed over.
  if (s->s_playPhase < PHASE_PLAY && cGameEvents::isEventQueued(EVENT_ROUND_ABANDONED)) {
    s->s_playPhase = PHASE_PLAY;
    queuePlayBegins();
    releaseBanner();
  }
  const jint dt = s->s_frameMs;
  switch (s->s_playPhase) {
    case 0:
      if (s->s_levelUnplayable) {
        refuseLevel();
        break;
      }
      // The restart flag is used up here, at the cost of one more frame in phase 1. Left set, it
      // would make endRound treat the new round as abandoned and go straight to leaving.
      s->s_retryTutorial = 0;
      s->s_playPhase = s->s_retryLevel ? 1 : 2;
      s->s_retryLevel = 0;
      break;
    case 1:
      s->s_playPhase = 2;
      break;
    case 2:
      showLevelMessages();
      break;
    case 3:
      S::setSoftKeys(-2, -1, 0);
      cGameEvents::pushEvent(EVENT_BANNER_BEGINS);
      // The end event is given with the spawn, and phase 4 waits for it. The same event also marks
      // the end of the closing animation in phase 7, which works because takeEvent removes it each
      // time.
      s->s_introActor = cActor::spawnAnim(cGameSprites::spriteAt(kBannerSprite), 0,
                                          s->s_screenWidth / 2, s->s_screenHeight / 2, 1,
                                          kBannerDepth, ACTOR_STATE_ONCE, 3, EVENT_BANNER_ENDED);
      st()->s_playPhase = 4;
      break;
    case 4:
      if (cGameEvents::takeEvent(EVENT_BANNER_ENDED)) {
        s->s_introTimer = 0;
        // Phases 5 and 6 run the same code here; only the number tells the two banners apart.
        s->s_playPhase = s->s_worldIndex < kLevelMapWorldsBelow ? 5 : 6;
      }
      break;
    case 5:
    case 6:
      s->s_introTimer += dt;
      if (s->s_introTimer > kBannerShowMs) {
        if (cActor* banner = s->s_introActor) {
          cActor::setAnimThen(banner, 2, ACTOR_STATE_ONCE, 1, -1, -1);
          banner->m_endEvent = EVENT_BANNER_ENDED;
        } else {
          // No banner could be shown: its end comes at once.
          cGameEvents::pushEvent(EVENT_BANNER_ENDED);
        }
        s->s_playPhase = 7;
      }
      break;
    case 7:
      if (cGameEvents::takeEvent(EVENT_BANNER_ENDED)) {
        queuePlayBegins();
        releaseBanner();
        st()->s_playPhase = PHASE_PLAY;
      }
      break;
    case PHASE_PLAY:
      play();
      break;
    case PHASE_ROUND_END:
      endRound();
      break;
    case 11:
      // Counts down the 2000 ms set by endRound. Zero is not yet the end: with frames of 50 ms the
      // 40th reaches 0 and the 41st moves on.
      s->s_phaseTimer -= dt;
      if (s->s_phaseTimer < 0) {
        S::endSpecialSlots();
        st()->s_playPhase = 12;
      }
      break;
    case 12:
      // endRound has set s_levelCollectible to -1 if it was found in an earlier round, so the
      // popup appears only for a new one.
      if (s->s_roundWon && s->s_levelCollectible >= 0) {
        if (auto f = playScreenHooks().startFloatingPopup) f(s->s_screenWidth / 2, s->s_screenHeight / 2, 1);
        st()->s_playPhase = 13;
      } else {
        s->s_phaseTimer = 0;
        s->s_playPhase = PHASE_CELEBRATION;
      }
      break;
    case 13: {
      // Without the hook the popup counts as arrived, otherwise the round would wait here forever.
      auto arrived = playScreenHooks().floatingPopupArrived;
      if (!arrived || arrived()) st()->s_playPhase = 14;
      break;
    }
    case 14:
      if (s->s_soundOn) cGameSounds::playSound(kSoundCollectible, 1);
      if (auto f = playScreenHooks().openTwoTextMessageBox) {
        f(kCollectibleText, kCollectibleTextBase + st()->s_levelCollectible, kMessageFont);
        st()->s_popupOpen = 1;
      }
      if (auto f = playScreenHooks().releaseFloatingPopup) f();
      st()->s_playPhase = 15;
      break;
    case 15:
      // The timer starts from 0 here and not in phase 14, so the time the collectible's box was
      // open does not count towards the celebration.
      s->s_phaseTimer = 0;
      s->s_playPhase = PHASE_CELEBRATION;
      break;
    case PHASE_CELEBRATION:
      celebrate();
      break;
    case 17:
      showEndMessages();
      break;
    case 19:
      showAwards();
      break;
    case 20:
      s->s_transitionTime += dt;
      if (s->s_transitionTime > 1000) {
        S::paintPlayfield(1, 1, kDarken);
        if (auto f = playScreenHooks().openResultsPanel) f(st()->s_levelType);
        s = st();
        s->s_transitionTime = 0;
        // Replaces the 200 left by showAwards, so that showResults starts updating the panel
        // without a delay.
        s->s_phaseTimer = 0;
        s->s_playPhase = 21;
      }
      break;
    case 21:
      showResults();
      break;
    case 22:
      askContinue();
      break;
    case PHASE_LEAVE:
      leaveRound();
      break;
    default:
      break;
  }
}

// Opens at most one message a call and stays in phase 2 until s_hintStep reaches the count; only
// then does the round go on to the banner or to play.
void cGamePlay::showLevelMessages() {
  StaticClass* s = st();
  const jint c = s->s_tutorialMessageCount;
  // A won level has a grade of 0 to 2 in its status, so 0 or more means it was won before. The -2
  // of a missing entry counts as not replayed.
  const bool replayed = s->s_levelChosenFlag == 1 && levelStatus(s->s_mapWorld, s->s_levelIndex) >= 0;
  bool skipHints = false;
  if (!s->s_optionFlag || replayed) {
    s->s_msgResultPending = 0;
    skipHints = true;
  } else if (s->s_msgResultPending) {
    s->s_msgResultPending = 0;
    // The answer belongs to the box opened by an earlier call; going back from it skips the hints
    // that follow.
    skipHints = s->s_msgAnswer == kAnswerBack;
  }
  if (skipHints) {
    // Skips up to the next kind 0, which is shown even with hints off. With kinds 2, 1, 0, 3 and
    // hints off, the first call shows entry 2, and the next one skips entry 3 and moves on.
    while (s->s_hintStep < c && intAt(s->s_tutorialMessageKinds, s->s_hintStep) != 0) {
      s->s_hintStep += 1;
    }
  }
  if (s->s_hintStep < c && screensShowBoxes()) {
    const jint i = s->s_hintStep;
    openIconMessageBox(intAt(s->s_tutorialMessageTexts, i) + kMessageTextBase,
                       intAt(s->s_tutorialMessageKinds, i) - 1);
    s = st();
    s->s_popupOpen = 1;
    s->s_hintStep += 1;
    return;
  }
  cActor::setVisible(s->s_launcherActor, 1);
  // A tutorial has no banner, so the soft keys and begin events that phases 3 and 7 would handle
  // are done here.
  if (s->s_levelScript == 2) {
    s->s_playPhase = PHASE_PLAY;
    S::setSoftKeys(-2, -1, 0);
    queuePlayBegins();
  } else {
    s->s_playPhase = 3;
  }
}

void cGamePlay::play() {
  StaticClass* s = st();
  const jint dt = s->s_frameMs;
  s->s_levelTime += dt;
  s->s_playFrames += 1;
  // The event restarts the timer at 0 without adding this frame, and clears that timer's own latch
  // bit only.
  if (cGameEvents::takeEvent(EVENT_TRIGGER_TIMER_A)) {
    s->s_triggerTimerA = 0;
    s->s_triggerTimerLatch &= ~0x200;
  } else {
    s->s_triggerTimerA += dt;
  }
  if (cGameEvents::takeEvent(EVENT_TRIGGER_TIMER_B)) {
    s->s_triggerTimerB = 0;
    s->s_triggerTimerLatch &= ~0x800;
  } else {
    s->s_triggerTimerB += dt;
  }
  S::updateTutorialScript();
  s = st();
  // The order decides when several ends are queued in one frame: a loss comes before a win, and
  // both before abandoning. Only a loss raises the fail count.
  if (cGameEvents::takeEvent(EVENT_LEVEL_LOST)) {
    if (s->s_musicOn) cGameSounds::playSound(kSoundLost, 1);
    s->s_roundWon = 0;
    s->s_levelFailCount += 1;
    s->s_playPhase = PHASE_ROUND_END;
  } else if (cGameEvents::takeEvent(EVENT_LEVEL_WON)) {
    if (s->s_musicOn) cGameSounds::playSound(kSoundWon, 1);
    s->s_playPhase = PHASE_ROUND_END;
    s->s_roundWon = 1;
  } else if (cGameEvents::takeEvent(EVENT_ROUND_ABANDONED)) {
    s->s_roundWon = 0;
    s->s_playPhase = PHASE_ROUND_END;
    // Makes endRound skip the grading and leaveRound choose the restart in place.
    s->s_retryLevel = 1;
    if (s->s_levelScript == 2) s->s_retryTutorial = 1;
  }
  if (s->s_retryLevel) S::paintPlayfield(1, 0, 0);
}

// Does its work in one frame: drops the bunches, grades a won round, pays its time bonus and
// stores the grade, then hands over to phase 11. An abandoned round goes to PHASE_LEAVE before any
// grading.
void cGamePlay::endRound() {
  StaticClass* s = st();
  softKeysOff();
  cActor::setVisible(s->s_launcherActor, 0);
  s->s_endMessageIndex = 0;
  s->s_roundOver = 1;
  // Without a boss, or after a win, every bunch drops. A round lost to a boss drops them only for
  // boss type 3.
  if (s->s_bossType == -1 || s->s_roundWon) {
    for (jint i = 0; i < kBunches; ++i) S::dropBunch(i, 0);
  } else {
    S::notifyBossLevelEnd();
    if (st()->s_bossType == 3) {
      for (jint i = 0; i < kBunches; ++i) S::dropBunch(i, 0);
    }
  }
  cGameEvents::pushEvent(EVENT_ROUND_FINISHED);
  S::replaceShooterBubbleActors();
  s = st();
  s->s_levelGrade = 0;
  // Read before the new grade is stored below, as the bonus depends on what was reached earlier.
  s->s_previousLevelResult = levelStatus(s->s_worldIndex, s->s_levelIndex);
  if (s->s_retryLevel) {
    s->s_playPhase = PHASE_LEAVE;
    s->s_awardCursor = -1;
    return;
  }
  S::playSceneActorsRoundEnd(s->s_roundWon);
  s = st();
  if (s->s_roundWon) {
    if (S::isCollectibleFound(s->s_levelCollectible)) {
      s->s_levelCollectible = -1;
    } else if (s->s_levelCollectible >= 0) {
      // Marked as found, but s_levelCollectible keeps its value so that phase 12 can still present
      // it.
      IntArray* found = s->s_collectibles;
      if (found && s->s_levelCollectible < found->m_length) (*found)[s->s_levelCollectible] = 1;
    }
    // The times are strict limits. With 40000 for grade 2 and 60000 for grade 1, a time of 35000
    // gives 2, 40000 gives 1 and 60000 gives 0.
    if (s->s_levelTime < s->s_gradeTime2) {
      s->s_levelGrade = 2;
    } else if (s->s_levelTime < s->s_gradeTime1) {
      s->s_levelGrade = 1;
    }
    const jint previous = s->s_previousLevelResult;
    jint bonus = 0;
    // Pays only the part not earned before. With a time bonus of 1000, grade 2 pays 1000 at first
    // but 500 after an earlier grade 1, and grade 1 pays 500 once; reaching the same grade again
    // pays nothing.
    if (s->s_levelGrade == 2) {
      bonus = previous < 1 ? s->s_timeBonus : previous == 1 ? jshr(s->s_timeBonus, 1) : 0;
    } else if (s->s_levelGrade == 1) {
      bonus = previous < 1 ? jshr(s->s_timeBonus, 1) : 0;
    }
    if (bonus != 0) S::addScore(bonus, 1);
    s = st();
    // The stored grade only rises, so a slower replay cannot lower it.
    if (s->s_levelGrade > s->s_previousLevelResult) {
      setLevelStatus(s->s_worldIndex, s->s_levelIndex, s->s_levelGrade);
    }
  }
  s->s_phaseTimer = 2000;
  s->s_playPhase = 11;
  s->s_awardCursor = -1;
}

void cGamePlay::celebrate() {
  StaticClass* s = st();
  const jint dt = s->s_frameMs;
  // True only in the frame that crosses 2350 ms, so the effects start once: with 100 ms frames it
  // holds at 2300 and no longer at 2400.
  if (s->s_roundWon && s->s_phaseTimer < kFireworksMs && s->s_phaseTimer + dt >= kFireworksMs) {
    for (jint def = 2; def <= 4; ++def) {
      cActor::spawnEffectGroup(def, 0, st()->s_screenWidth / 2, st()->s_screenHeight / 2,
                               kFireworksDepth, kFireworksList);
    }
    s = st();
  }
  if (s->s_phaseTimer > kCelebrationEndMs) {
    // Level type 2 skips the end messages and awards: it keeps its longest time and highest stage,
    // saves, and opens its results at once.
    if (s->s_levelType == 2) {
      S::paintPlayfield(1, 1, kDarken);
      s = st();
      if (s->s_levelTime > s->s_stat13) s->s_stat13 = s->s_levelTime;
      if (s->s_type2Stage > s->s_stat14) s->s_stat14 = s->s_type2Stage;
      cGame::saveProgress();
      if (auto f = playScreenHooks().openResultsPanel) f(2);
      s = st();
      s->s_playPhase = 21;
      s->s_transitionTime = 0;
      s->s_phaseTimer = 0;
    } else {
      s->s_playPhase = 17;
    }
    cActor::releaseList(kFireworksList);
    s = st();
  }
  // A tap is turned into an action first, so that the check below treats it like the select key.
  if (cGame::isTapOnScreen()) s->s_currentAction = kKeyTouchSelect;
  const jint action = cGame::getReleasedAction();
  if (action == kKeySoftLeft || action == kKeySelect || action == kKeyTouchSelect) {
    // Moves the timer to the end instead of leaving here, so the exit above still releases the
    // effects' list in a later call. A key pressed before 2350 ms skips the effects altogether.
    s->s_phaseTimer = kCelebrationEndMs;
  }
  s->s_phaseTimer += dt;
}

// Like the level's messages, shows one a call, with s_endMessageIndex as the position, and moves
// on when none is left.
void cGamePlay::showEndMessages() {
  StaticClass* s = st();
  const jint i = s->s_endMessageIndex;
  const bool won = s->s_roundWon;
  const jint count = won ? s->s_wonMessageCount : s->s_lostMessageCount;
  if (i < count && screensShowBoxes()) {
    ShortArray* texts = won ? s->s_wonMessageTexts : s->s_lostMessageTexts;
    ShortArray* kinds = won ? s->s_wonMessageKinds : s->s_lostMessageKinds;
    openIconMessageBox(shortAt(texts, i) + kMessageTextBase, shortAt(kinds, i) - 1);
    s = st();
    s->s_popupOpen = 1;
    s->s_endMessageIndex = i + 1;
    return;
  }
  softKeysOff();
  if (won) {
    s->s_playPhase = 19;
  } else {
    // An answer still pending from an earlier box would otherwise be taken by askContinue as the
    // answer to its own question.
    s->s_msgResultPending = 0;
    s->s_playPhase = 22;
  }
  S::paintPlayfield(1, 0, 0);
}

// Runs again after each popup. s_awardCursor holds the award shown last, from which the hook
// searches on; endRound starts it at -1.
void cGamePlay::showAwards() {
  StaticClass* s = st();
  const jint last = s->s_awardCursor;
  auto find = playScreenHooks().findNextEarnedAward;
  const jint a = find ? find(last) : -1;
  s = st();
  s->s_awardCursor = a;
  IntArray* awards = s->s_awards;
  if (a >= 0 && awards && a < awards->m_length) {
    (*awards)[a] = 1;
    if (auto f = playScreenHooks().showAwardPopup) f(a);
    st()->s_popupOpen = 1;
    return;
  }
  if (a >= 0) s->s_awardCursor = -1;  // an award the table does not hold ends the search
  // Tests the award of the previous call, so the text follows that award's popup. The cursor is
  // already -1 here, so the next call does not test the same award again.
  if (S::isScoredAwardId(last) && playScreenHooks().showTimedMessage) {
    showTimedMessage(kScoredAwardText);
    st()->s_popupOpen = 1;
    return;
  }
  // The hook is checked first, so the notice is not taken when there is nothing to show it with.
  if (playScreenHooks().showTimedMessage && S::takeWorld0EndNotice()) {
    showTimedMessage(kWorld0EndText);
    st()->s_popupOpen = 1;
    return;
  }
  s = st();
  s->s_transitionPhase = 1;
  s->s_transitionTime = 0;
  s->s_phaseTimer = 200;
  s->s_resultsStage = 0;
  s->s_playPhase = 20;
}

// Works in two stages: stage 0 updates the panel until it reports its end, then stage 1 lets 200
// ms of closing transition pass before the panel is released.
void cGamePlay::showResults() {
  StaticClass* s = st();
  s->s_touchBarForced = 0;
  s->s_phaseTimer -= s->s_frameMs;
  if (auto f = playScreenHooks().updateMenuTransition) f(1);
  s = st();
  if (s->s_phaseTimer >= 0) return;
  if (s->s_resultsStage == 0) {
    auto update = playScreenHooks().updateResultsPanel;
    // Without the hook the panel counts as finished.
    if (!update || update()) {
      s = st();
      s->s_resultsStage = 1;
      s->s_transitionPhase = -1;
      s->s_phaseTimer = 200;
    }
    return;
  }
  s->s_resultsStage = 0;
  if (auto f = playScreenHooks().releaseResultsPanel) f();
  s = st();
  // Type 2 has not been through the question yet, so it is asked here even after a win.
  if (s->s_levelType == 2) {
    s->s_msgResultPending = 0;
    s->s_playPhase = 22;
  } else {
    s->s_playPhase = PHASE_LEAVE;
  }
}

// Needs two passes when there is a box: the first opens it and returns, the second finds
// s_msgResultPending raised and reads the answer. Without a box the default answer is used in the
// same call.
void cGamePlay::askContinue() {
  StaticClass* s = st();
  auto open = playScreenHooks().openQuestionBox;
  if (!s->s_msgResultPending) {
    if (!open) {
      // No box to ask with: the question takes its default answer, no.
      s->s_msgAnswer = 0;
      s->s_msgResultPending = 1;
    } else {
      open(kContinueText, 1, 0);
      s = st();
      s->s_transitionPhase = 1;
      s->s_popupOpen = 1;
      return;
    }
  }
  // Cleared once used, so that the next question does not take this answer for its own.
  s->s_msgResultPending = 0;
  if (s->s_msgAnswer == kAnswerYes) {
    s->s_retryLevel = 1;
    s->s_touchBarForced = 0;
  }
  s->s_playPhase = PHASE_LEAVE;
}

namespace {

// Only a won round can set a best time; the result is recorded after it, so that the one save
// at the end of the round holds every value of the round. A level started from the grids is
// not on a level map: its round is saved as it stands.
void keepWonResult(StaticClass* s) {
  // A reference, so the line below updates whichever record applies. -1 means no time yet: the
  // first win is always kept, and after 42000 a time of 39500 replaces it while 45000 does not.
  jint& best = s->s_bossType == -1 ? s->s_stat9 : s->s_stat10;
  if (best == -1 || best > s->s_levelTime) best = s->s_levelTime;
  if (s->s_levelChosenFlag) {
    // Takes the level first and then the world, the reverse of setLevelStatus; both are plain
    // numbers, so a swap would still compile.
    cGame::recordLevelResult(s->s_levelIndex, s->s_worldIndex);
  } else {
    cGame::saveProgress();
  }
}

}  // namespace

// The level's release is requested first in every case; the branches differ in what follows it and
// in what is counted and saved. A refused level counts nothing, a restart adds no totals, and a
// finished round adds its totals before it is saved.
void cGamePlay::leaveRound() {
  StaticClass* s = st();
  s->s_loadTarget = LOAD_LEAVE_LEVEL;
  s->s_nextState = STATE_LOADING;
  s->s_stateChangePending = 1;
  if (s->s_levelUnplayable) {
    // A refused level adds nothing and saves nothing: it goes back to where it was chosen.
    s->s_levelUnplayable = 0;
    setReturnTarget(s);
    return;
  }
  if (s->s_retryLevel) {
    // s_retryLevel stays set, because the release needs it to keep the sprites that the restart
    // relies on; phase 0 clears it later.
    s->s_nextLoadTarget = LOAD_LEVEL_RESTART;
    s->s_nextTargetState = STATE_PLAY;
    s->s_targetState = STATE_LOADING;
    // A won round played again (the bonus levels ask after a win too) keeps its result: its
    // grade is already in the level status, and its unlocking and save must not be skipped.
    if (s->s_roundWon) keepWonResult(s);
    return;
  }
  // Added before any of the saves below, so that the saved progress includes this round.
  s->s_stat2 += s->s_statDropEvents;
  s->s_stat1 += s->s_statBubblesDropped;
  s->s_stat4 += s->s_levelTime;
  s->s_stat0 += s->s_statBubblesPopped;
  s->s_stat3 += s->s_targetsHit;
  if (!s->s_levelChosenFlag) {
    setReturnTarget(s);
    cGame::saveProgress();
    return;
  }
  const bool won = s->s_roundWon;
  // Must come before the cutscene case, which overwrites two of the values set here; in the other
  // order the level map would replace the cutscene.
  setReturnTarget(s);
  if (won && s->s_levelIndex == kLastLevel && s->s_worldIndex == kLastWorld) {
    s->s_nextTargetState = STATE_CUTSCENE;
    s->s_nextLoadTarget = 11;
  }
  if (won) {
    keepWonResult(s);
  } else {
    cGame::saveProgress();
  }
}

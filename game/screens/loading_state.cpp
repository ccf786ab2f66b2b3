// The loading state: one loader step per frame for the load target the road chose, the progress
// bar over a whole (possibly chained) load, the tips screens and the wait for a confirmation.
#include "game/framework/cgame.h"
#include "game/play/loading_chain.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/string.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Carries one load from entry to hand-over. beginLoad sets the counters on entry, each update runs
// one loading step, and once the load is done the state moves on to s_targetState. A load in two
// legs passes through this state twice: the first leg's target state is STATE_LOADING itself, and
// s_loadChained tells the second entry to keep the running counts. Painting picks between tips, a
// blinking prompt and the bar from the same shared flags. Both painting helpers use s_rectScratch,
// so neither may count on its contents after the other has run.
constexpr jint kLoadingSprite = 2;
constexpr jint kBarY = 230;
constexpr jint kBarColour = 0xCDE000;
constexpr jint kFirstTip = 746;
constexpr jint kTipEnd = 761;

StaticClass* st() { return getStatics(); }

void paintTips(javax_microedition_lcdui_Graphics* g) {
  StaticClass* s = st();
  IntArray* r = s->s_rectScratch;
  if (!r || r->m_length < 4) return;
  for (jint i = 0; i < 4; ++i) (*r)[i] = 0;
  // A negative result means no box is painted, yet it still goes on to the heading. The heading's
  // result is then handed to the body, so the three calls must keep this order.
  const jint framed = cGameMenus::getTextElementRect(0, r);
  if (framed >= 0) {
    g->setColor(0xDD000000);
    g->fillRect((*r)[0], (*r)[1], (*r)[2], (*r)[3]);
    cGameScreens::paintNineSliceBox((*r)[0], (*r)[1], (*r)[2], (*r)[3], 0);
  }
  cGameMenus::paintMenuScreen(-1);
  cGameMenus::paintMenuScreen(0);
  // Level tips come in pairs of texts, two ids per page: page 3 gives heading 92 and body 93.
  const jint heading = s->s_loadingTipsShown ? TEXT_TIPS_HEADING : 86 + 2 * s->s_page;
  const jint body = s->s_loadingTipsShown ? s->s_loadingTipText : 87 + 2 * s->s_page;
  const jint next = cGameMenus::paintNextTextElement(0, framed, cGame::getString(heading), 0);
  cGameMenus::paintNextTextElement(0, next, cGame::getString(body), 0);
}

void paintBar(javax_microedition_lcdui_Graphics* g) {
  StaticClass* s = st();
  ASprite* loading = cGameSprites::spriteAt(kLoadingSprite);
  IntArray* r = s->s_rectScratch;
  if (!loading || !r || r->m_length < 4) return;
  loading->paintFrame(g, 1, 0, kBarY, 0);
  for (jint i = 0; i < 4; ++i) (*r)[i] = 0;
  loading->getFrameRect(1, 0, r, 0);
  const jint x = (*r)[0], y = (*r)[1], w = (*r)[2], h = (*r)[3];
  // The product is widened to jlong so that many steps times a wide bar cannot overflow. With 5 of
  // 20 steps done and a width of 200, 50 pixels are filled; a total of 0 gives an empty bar.
  jint filled = s->s_loadStepsTotal > 0 ? (jint)((jlong)s->s_loadStepsDone * w /
                                                 s->s_loadStepsTotal)
                                        : 0;
  // The step count may run past the total, so the fill is held to the bar's own width.
  if (filled > w) filled = w;
  if (filled < 0) filled = 0;
  g->setColor(kBarColour);
  g->fillRect(x, y + kBarY, filled, h);
  if (QXLibPlayer* marker = s->s_loadingMarkerPlayer) {
    // The marker rides on the right end of the fill, at half the bar's height.
    marker->m_x = x + filled;
    marker->m_y = y + jshr(h, 1) + kBarY;
    marker->render();
  }
}

}  // namespace

void cGameScreens::beginLoad() {
  StaticClass* s = st();
  s->s_loadingDone = 0;
  s->s_loadingActive = 1;
  s->s_textScrollY = 0;
  s->s_loadStepCount = cGameLoading::getLoadStepCount(s->s_loadTarget);
  cGameSounds::stopSound();
  s->s_tipsEnabled = 0;
  // Only a fresh load resets the counts. If the legs take 10 and 6 steps, the total is 16 from the
  // start, and the second leg goes on from where the first stopped instead of emptying the bar.
  if (!s->s_loadChained) {
    s->s_loadStepsDone = 0;
    s->s_loadStepsTotal = s->s_loadStepCount;
    if (s->s_targetState == STATE_LOADING) {
      s->s_loadStepsTotal += cGameLoading::getLoadStepCount(s->s_nextLoadTarget);
    }
    s->s_tipsEnabled = 1;
  }
  // The flag serves one entry only; the update sets it again if another leg follows.
  s->s_loadChained = 0;
}

// Finds the largest value among the entries at or before the current world and level. The scan
// stops at the first later entry, so the three arrays must be ordered by world, then level. With
// entries (0,2) value 1, (0,5) value 3 and (1,0) value 4, world 0 level 5 gives 3. A missing array
// gives 0.
jint cGameScreens::getMaxRampValue() {
  StaticClass* s = st();
  ByteArray* pack = s->s_rampPack;
  ByteArray* level = s->s_rampLevel;
  ByteArray* value = s->s_rampValue;
  if (!pack || !level || !value) return 0;
  jint n = pack->m_length;
  if (level->m_length < n) n = level->m_length;
  if (value->m_length < n) n = value->m_length;
  jint best = 0;
  for (jint i = 0; i < n; ++i) {
    const jint w = (*pack)[i], l = (*level)[i];
    const bool counts = w < s->s_worldIndex || (w == s->s_worldIndex && l <= s->s_levelIndex);
    if (!counts) break;
    if ((*value)[i] > best) best = (*value)[i];
  }
  return best;
}

void cGameScreens::handleLoadingState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER: {
      screenSupport::setSoftKeys(-1, -1, 0);
      // Has to come before the tips are chosen, because it decides s_tipsEnabled.
      beginLoad();
      s->s_loadingTipsShown = 0;
      s->s_levelTipsShown = 0;
      // The first leg of a chain that ends in a level also counts, so both legs show level tips.
      const bool levelLoad = s->s_loadTarget == LOAD_LEVEL ||
                             (s->s_targetState == STATE_LOADING &&
                              s->s_nextLoadTarget == LOAD_LEVEL);
      if (levelLoad) {
        s->s_levelTipsShown = 1;
        // Kept from before the screen is opened, so the second leg can go back to the page the
        // first one drew at random.
        const jint savedPage = s->s_page;
        screenSupport::openMenuScreen(16, 17);
        s->s_page = s->s_tipsEnabled ? cGame::randomInt(1, getMaxRampValue() + 1) : savedPage;
      } else if (s->s_loadTarget != 0) {
        s->s_loadingTipsShown = 1;
        screenSupport::openMenuScreen(17, 19);
        if (s->s_tipsEnabled) s->s_loadingTipText = cGame::randomInt(kFirstTip, kTipEnd);
      }
      break;
    }
    case MSG_UPDATE: {
      cGameLoading::runLoadingStep();
      if (cGameInput::isTapOnScreen()) s->s_currentAction = kKeyTouchSelect;
      const jint a = cGameInput::getReleasedAction();
      const bool tips = s->s_levelTipsShown || s->s_loadingTipsShown;
      // Only the last leg waits for the player: a first leg goes straight on to the second, and a
      // restart shows no prompt to answer.
      const bool waits = tips && s->s_targetState != STATE_LOADING &&
                         s->s_loadTarget != LOAD_LEVEL_RESTART;
      const bool confirmed = a == kKeySelect || a == kKeyTouchSelect;
      if ((!waits || confirmed) && s->s_loadingActive && s->s_loadingDone) {
        // beginLoad reads this when the state is entered again.
        if (s->s_targetState == STATE_LOADING) s->s_loadChained = 1;
        goState(s->s_targetState);
        // The target states move up one place here, the load targets in MSG_LEAVE; -1 marks the
        // emptied slot.
        s->s_targetState = s->s_nextTargetState;
        s->s_loadingActive = 0;
        s->s_nextTargetState = -1;
      }
      break;
    }
    case MSG_PAINT: {
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      // Once a level load has handed over, its remaining paint goes to the backdrop surface, or to
      // the frame when there is none.
      if (!s->s_loadingActive && s->s_loadTarget == LOAD_LEVEL) {
        g = s->s_backdropGraphics ? s->s_backdropGraphics : s->s_frameGraphics;
        s->s_drawGraphics = g;
      }
      if (!g) break;
      g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
      if (s->s_loadTarget != 0) {
        if (ASprite* loading = cGameSprites::spriteAt(kLoadingSprite)) {
          loading->paintFrame(g, 0, 0, 0, 0);
        }
      } else if (s->s_backdropImage) {
        g->drawImage(s->s_backdropImage, 0, 0, 0);
      }
      const bool tips = s->s_levelTipsShown || s->s_loadingTipsShown;
      if (tips) paintTips(g);
      if (s->s_loadTarget == LOAD_LEVEL_RESTART ||
          (s->s_retryLevel == 1 && s->s_loadTarget == LOAD_LEAVE_LEVEL)) {
        if (s->s_backdropImage && g != s->s_backdropGraphics) {
          g->drawImage(s->s_backdropImage, 0, 0, 0);
        }
      } else if (s->s_loadingDone && tips && s->s_loadTarget < LOAD_LEAVE_LEVEL) {
        // Bit 0x200 flips every 512 ms, so the prompt blinks, about half a second on and half a
        // second off.
        if (java_lang_System::currentTimeMillis() & 0x200) {
          cGameSprites::drawFontString(3, 1, cGame::getString(TEXT_PRESS_TO_GO_ON),
                                       jshr(s->s_screenWidth, 1), s->s_screenHeight - 116,
                                       ANCHOR_HCENTER | ANCHOR_VCENTER);
        }
      } else {
        paintBar(g);
      }
      // Undoes the switch to the backdrop surface made above.
      s->s_drawGraphics = s->s_frameGraphics;
      break;
    }
    case MSG_LEAVE:
      // On a chained load this makes the second target current for the next beginLoad.
      s->s_loadTarget = s->s_nextLoadTarget;
      s->s_nextLoadTarget = -1;
      s->s_ignorePointer = 0;
      break;
    default:
      break;
  }
}

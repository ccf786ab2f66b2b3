/*
 * Plays a story from constant tables: each scene's rows become actors, and its dialogue pairs or
 * timing records become an array kept in the statics. handleSceneState drives it, and on each
 * update updateCutscene advances a step clock and then handles a closed box, the text scroll, the
 * script or the dialogue, whichever applies first. When a scene's lines or records run out,
 * initCutscene builds the next one. That function has to paint the old actors into the backdrop
 * before it releases them, because the backdrop is all that remains of them. The flyers have
 * arrays and clocks of their own and are stepped separately from the scene.
 */
#include "game/screens/cutscene.h"

#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/framework/state_machine.h"
#include "game/levels/boss.h"
#include "game/screens/menus.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

StaticClass* st() { return getStatics(); }

constexpr jint kPortraitSprite = 44;
constexpr jint kPortraitAnim = 22;
constexpr jint kFlyerSprite = 24;
constexpr jint kDialogueFont = 3;
constexpr jint kLoadLeaveCutscene = 22;
constexpr jint kLoadMainMenu = 1;
constexpr jint kTextEndTimes = 622;  // the line at which the two friends start cheering
constexpr jint kCheerAnim = 12;

// One actor of a scene; y = kOnPortrait puts it on top of the portrait stand (240 - h), and
// yAlt / zAlt (when not -1) replace y / z when the second character was chosen.
constexpr jint kOnPortrait = -9999;
struct SceneActor {
  jint sprite, tag, x, y, anim, z, yAlt, zAlt;
};

constexpr SceneActor kScene0[] = {{15, 0, 180, 600, 5, 100, -1, -1},
                                  {16, 0, 300, 600, 11, 100, -1, -1},
                                  {17, 0, 220, 600, 15, 100, -1, -1},
                                  {44, 0, 100, kOnPortrait, 22, 200, -1, -1},
                                  {44, 0, 100, 240, 16, 300, -1, -1}};
// kScript1 addresses these rows by index (0, 5, 2, 4 and 6), so inserting or reordering a row
// means changing the script too. With the second character, row 0 stands at y 646 instead of 640
// and row 5 gets z 400 instead of 200.
constexpr SceneActor kScene1[] = {{15, 0, 240, 640, 0, 300, 646, -1},
                                  {16, 0, 300, 600, 11, 300, -1, -1},
                                  {17, 0, 280, 640, 0, 300, -1, -1},
                                  {44, 0, 100, kOnPortrait, 22, 100, -1, -1},
                                  {44, 0, 100, 240, 9, 101, -1, -1},
                                  {25, 0, 302, 616, 28, 200, -1, 400},
                                  {30, 1, 100, 240, 16, 100, -1, -1}};
// openDialogueLine makes rows 1 and 2 cheer by index, so those two must keep their places.
constexpr SceneActor kScene2[] = {{15, 0, 120, 600, 2, 100, -1, -1},
                                  {16, 0, 330, 604, 10, 100, -1, -1},
                                  {17, 0, 260, 600, 15, 100, -1, -1},
                                  {44, 0, 100, kOnPortrait, 22, 200, -1, -1},
                                  {44, 0, 100, 240, 10, 300, -1, -1},
                                  {30, 1, 260, 590, 1, 300, -1, -1}};
constexpr SceneActor kScene3[] = {{16, 0, 270, 620, 20, 100, -1, -1},
                                  {17, 0, 200, 620, 18, 100, -1, -1},
                                  {15, 0, 96, 630, 6, 100, -1, -1},
                                  {46, 0, 80, 580, 4, 100, -1, -1},
                                  {46, 0, 240, 560, 5, 100, -1, -1},
                                  {46, 0, 420, 580, 6, 100, -1, -1},
                                  {44, 0, 100, kOnPortrait, 22, 200, -1, -1},
                                  {44, 0, 100, 240, 9, 300, -1, -1}};

// (game text, portrait kind) pairs.
constexpr jint kDialogue0[] = {615, 3, 616, 0, 617, 1};
constexpr jint kDialogue2[] = {618, 3, 619, 0, 620, 3, 621, 1, 622, 3, 623, 0};
constexpr jint kDialogue3[] = {624, 3, 625, 0};
// {delay ms, actor, animation, state}; actor -1 ends the scene.
constexpr jint kScript1[] = {3000, 0, 1,  30, 0,    5, 46, 30, 1000, 0,  0,  20, 1500, 2, 1,  30,
                             2000, 4, 17, 30, 1200, 6, 15, 30, 3000, -1, -1, -1};

// Copies a constant table into a runtime array, the form the statics hold. The length comes from
// the table itself, and the result is null if the array can't be made.
template <size_t N>
IntArray* intTable(const jint (&values)[N]) {
  IntArray* a = newIntArray(static_cast<jint>(N));
  if (a) {
    for (size_t i = 0; i < N; ++i) (*a)[static_cast<jint>(i)] = values[i];
  }
  return a;
}

// The height of frame 0 of the portrait stand's top animation.
jint portraitStandHeight() {
  StaticClass* s = st();
  ASprite* sp = cGameSprites::spriteAt(kPortraitSprite);
  IntArray* r = s->s_rectScratch;
  if (!sp || !r || r->m_length < 4) return 0;
  sp->getAFrameBounds(r, kPortraitAnim, 0, 0, 0, 0);
  return (*r)[3] - (*r)[1];
}

// Spawns one actor per table row and keeps the row's index as the actor's number, which sceneActor
// later looks up. The caller must have released the previous scene's actors, since the array in
// the statics is simply replaced.
template <size_t N>
void buildActors(const SceneActor (&table)[N], jint h) {
  StaticClass* s = st();
  ObjectArray* actors = newObjectArray(0, static_cast<jint>(N));
  s = st();
  s->s_sceneActors = actors;
  if (!actors) return;
  const bool second = s->s_characterChoice != 0;
  for (size_t i = 0; i < N; ++i) {
    const SceneActor& e = table[i];
    // With a stand 90 pixels high, kOnPortrait becomes y 150. The alternative y is applied
    // afterwards, so it would win over kOnPortrait as well.
    jint y = e.y == kOnPortrait ? 240 - h : e.y;
    if (second && e.yAlt != -1) y = e.yAlt;
    const jint z = second && e.zAlt != -1 ? e.zAlt : e.z;
    (*actors)[static_cast<jint>(i)] =
        cActor::spawnAnim(cGameSprites::spriteAt(e.sprite), e.tag, e.x, y, e.anim, z,
                          ACTOR_STATE_LOOP, 1, 0);
  }
}

cActor* sceneActor(jint i) {
  ObjectArray* a = st()->s_sceneActors;
  if (!a || i < 0 || i >= a->m_length) return nullptr;
  return static_cast<cActor*>((*a)[i]);
}

jint randomBelow(jint n) { return cGameBosses::randomBelow(n); }

// The upper end is excluded. Equal ends return at once, so randomBelow is not asked for a number
// below 0.
jint randomIn(jint lo, jint hi) { return hi == lo ? lo : lo + randomBelow(hi - lo); }

// Queues two steps: the loading state with load 22 now, then load 1 and the main menu after it. It
// only marks the change as pending, so the rest of the current update still runs.
void leaveCutscene() {
  StaticClass* s = st();
  s->s_loadTarget = kLoadLeaveCutscene;
  s->s_targetState = STATE_LOADING;
  s->s_nextLoadTarget = kLoadMainMenu;
  s->s_nextTargetState = STATE_MAIN_MENU;
  s->s_nextState = STATE_LOADING;
  s->s_stateChangePending = 1;
}

// Expects a dialogue array with a full pair at s_cutsceneLine; updateCutscene checks both before
// calling.
void openDialogueLine() {
  StaticClass* s = st();
  IntArray* d = s->s_cutsceneDialogue;
  const jint text = (*d)[s->s_cutsceneLine];
  const jint kind = (*d)[s->s_cutsceneLine + 1];
  cGameScreens::openIconMessageBox(text, kDialogueFont, kind, 1);
  s = st();
  // Half the text height is added to half the screen height: 640 and a text of 100 give 370. It is
  // set after the box is opened, because it depends on that line's text.
  s->s_msgCentreY = (s->s_screenHeight + s->s_msgTextHeight) / 2;
  s->s_popupOpen = 1;
  if (s->s_cutsceneScene == 2 && text == kTextEndTimes) {
    cActor::setAnim(sceneActor(1), kCheerAnim, ACTOR_STATE_LOOP, 1);
    cActor::setAnim(sceneActor(2), kCheerAnim, ACTOR_STATE_LOOP, 1);
  }
  // The wait for the next line starts from zero here. The count relies on updateCutscene not being
  // run while the box is up, as it does not test s_popupOpen itself.
  s->s_cutsceneStepTime = 0;
  s->s_cutsceneLine += 2;
}

// Runs at most one record per call, so even a delay of 0 takes effect one update after the record
// before it.
void stepScript() {
  StaticClass* s = st();
  IntArray* sc = s->s_cutsceneScript;
  const jint p = s->s_cutsceneScriptPos;
  if (p < 0 || p + 3 >= sc->m_length) return;
  // The delay is met when the clock equals it: at 40 ms a frame, 3000 ms is reached on the 75th
  // update.
  if (s->s_cutsceneStepTime < (*sc)[p]) return;
  const jint actor = (*sc)[p + 1];
  if (actor < 0) {
    cGameCutscenes::initCutscene(s->s_cutsceneScene + 1);
    // initCutscene has already replaced the script and reset the clock and position, so the writes
    // below must not run on the new scene.
    return;
  }
  cActor::setAnim(sceneActor(actor), (*sc)[p + 2], (*sc)[p + 3], 1);
  s->s_cutsceneStepTime = 0;
  s->s_cutsceneScriptPos = p + 4;
}

}  // namespace

// List 4 is painted before list 1, so list 1 ends up on top.
void cGameCutscenes::paintActorLayers(jboolean toBackdrop) {
  StaticClass* s = st();
  if (toBackdrop) {
    // Without a backdrop the actors are painted into the frame instead.
    s->s_drawGraphics = s->s_backdropGraphics ? s->s_backdropGraphics : s->s_frameGraphics;
  }
  if (s->s_drawGraphics) s->s_drawGraphics->setClip(0, 0, 480, 800);
  cActor::paintList(4);
  cActor::paintList(1);
  s = st();
  if (toBackdrop) {
    // The earlier draw target is not saved: after a backdrop paint, drawing goes to the secondary
    // graphics if there is one, else to the frame.
    s->s_drawGraphics = s->s_secondaryGraphics ? s->s_secondaryGraphics : s->s_frameGraphics;
  }
}

void cGameCutscenes::releaseSceneActors() {
  StaticClass* s = st();
  ObjectArray* a = s->s_sceneActors;
  for (jint i = 0; a && i < a->m_length; ++i) {
    cActor::release(static_cast<cActor*>((*a)[i]));
    (*a)[i] = nullptr;
  }
  s->s_sceneActors = nullptr;
}

// Can be called for a scene out of sequence, since it takes whatever actors are live as the
// previous picture. An unknown number returns before anything is changed, so the current scene
// goes on.
void cGameCutscenes::initCutscene(jint scene) {
  if (scene < 0 || scene >= kCutsceneScenes) {
    logMessage("cutscene: no scene %d", scene);
    return;
  }
  StaticClass* s = st();
  // A new run starts on a cleared backdrop, or the pictures of an earlier run would show behind
  // scene 0.
  if (scene == 0) {
    if (s->s_backdropGraphics && s->s_backdropImage) {
      s->s_backdropGraphics->setColor(0);
      s->s_backdropGraphics->fillRect(0, 0, s->s_backdropImage->m_width,
                                      s->s_backdropImage->m_height);
    }
  } else {
    paintActorLayers(1);
  }
  s = st();
  // Both are cleared because updateCutscene tests the script first: one left over from scene 1
  // would keep scene 2's dialogue from opening.
  s->s_cutsceneDialogue = nullptr;
  s->s_cutsceneScript = nullptr;
  s->s_cutsceneLine = 0;
  s->s_cutsceneScriptPos = 0;
  s->s_cutsceneStepTime = 0;
  // Scene 4 keeps the live actors of the scene before it, so they go on moving behind the closing
  // text. The flyers are not released here for any scene, which lets scene 3's fly on as well.
  if (scene != 4) {
    releaseSceneActors();
    cGamePixelEffects::setPixelEffect(1, 0);
  }
  const jint h = portraitStandHeight();
  switch (scene) {
    case 0:
      buildActors(kScene0, h);
      st()->s_cutsceneDialogue = intTable(kDialogue0);
      break;
    case 1:
      buildActors(kScene1, h);
      st()->s_cutsceneScript = intTable(kScript1);
      break;
    case 2:
      buildActors(kScene2, h);
      st()->s_cutsceneDialogue = intTable(kDialogue2);
      break;
    case 3:
      buildActors(kScene3, h);
      st()->s_cutsceneDialogue = intTable(kDialogue3);
      createTimedEventActors();
      break;
    default: {
      // An empty dialogue has no line to open; scene 4 advances through scrollTextStep alone.
      st()->s_cutsceneDialogue = newIntArray(0);
      screenSupport::setSoftKeys(0, -1, 0);
      cGameScreens::initScrollingText();
      break;
    }
  }
  st()->s_cutsceneScene = scene;
}

// At most one of the branches below runs per update, while the actors and flyers move on every
// one, whichever branch was taken.
void cGameCutscenes::updateCutscene() {
  StaticClass* s = st();
  s->s_cutsceneStepTime += s->s_frameMs;
  // The answer is cleared as it is read, so it counts once. Any answer but back simply lets the
  // scene go on, and the next line waits for its delay.
  if (s->s_msgResultPending) {
    s->s_msgResultPending = 0;
    if (s->s_msgAnswer == kIconBoxBack) leaveCutscene();
  } else if (s->s_cutsceneScene == 4) {
    scrollTextStep();
  } else if (s->s_cutsceneScript) {
    // The test is strictly greater: at 40 ms a frame, 50 updates make exactly 2000 ms and open
    // nothing, and the 51st opens the line.
    stepScript();
  } else if (s->s_cutsceneDialogue && s->s_cutsceneStepTime > kCutsceneDialogueDelayMs) {
    // For the six values of kDialogue0, lines open at positions 0, 2 and 4. At 6 no pair is left
    // and the next scene starts, after the same delay as a line.
    if (s->s_cutsceneLine + 1 < s->s_cutsceneDialogue->m_length) {
      openDialogueLine();
    } else if (s->s_cutsceneScene < 4) {
      initCutscene(s->s_cutsceneScene + 1);
    }
  }
  cActor::updateAll();
  updateTimedEvents();
}

void cGameCutscenes::createTimedEventActors() {
  // Returns any earlier flyers first, so entering scene 3 again does not leave a second set
  // behind.
  releaseTimedEventActors();
  ObjectArray* actors = newObjectArray(0, kCutsceneFlyers);
  IntArray* times = newIntArray(kCutsceneFlyers);
  IntArray* durations = newIntArray(kCutsceneFlyers);
  IntArray* startY = newIntArray(kCutsceneFlyers);
  IntArray* endY = newIntArray(kCutsceneFlyers);
  BoolArray* leftward = newBoolArray(kCutsceneFlyers);
  // Nothing is stored until all six arrays exist. updateTimedEvents tests only the actors array
  // and then uses the others unchecked, so they must be present together or not at all.
  if (!actors || !times || !durations || !startY || !endY || !leftward) return;
  StaticClass* s = st();
  s->s_timedEventActors = actors;
  s->s_timedEventTimes = times;
  s->s_timedEventDuration = durations;
  s->s_timedEventStartY = startY;
  s->s_timedEventEndY = endY;
  s->s_timedEventLeftward = leftward;
  for (jint i = 0; i < kCutsceneFlyers; ++i) {
    cActor* a = cActor::spawnAnim(cGameSprites::spriteAt(kFlyerSprite), 0, 0, 0, 1, 200,
                                  ACTOR_STATE_LOOP, 1, 0);
    cActor::setVisible(a, 0);
    (*actors)[i] = a;
    (*times)[i] = randomBelow(1999) - 2000;
  }
}

// Each flyer's clock also tells its phase: below 0 it waits hidden, from 0 on it flies.
void cGameCutscenes::updateTimedEvents() {
  StaticClass* s = st();
  ObjectArray* actors = s->s_timedEventActors;
  if (!actors) return;
  IntArray& t = *s->s_timedEventTimes;
  IntArray& dur = *s->s_timedEventDuration;
  IntArray& y0 = *s->s_timedEventStartY;
  IntArray& y1 = *s->s_timedEventEndY;
  BoolArray& left = *s->s_timedEventLeftward;
  const jint w = s->s_screenWidth, hgt = s->s_screenHeight;
  for (jint i = 0; i < kCutsceneFlyers; ++i) {
    cActor* a = static_cast<cActor*>((*actors)[i]);
    const jint before = t[i];
    t[i] = before + s->s_frameMs;
    // True only on the update where the clock crosses zero, so a flight's random values are drawn
    // once and hold until it ends.
    if (before < 0 && t[i] >= 0) {
      dur[i] = randomBelow(2000) + 1000;
      y1[i] = randomIn(0, hgt / 4);
      // On a height of 640 the start lies at 160 to 319 and the end at 0 to 159, so a flyer always
      // climbs.
      y0[i] = randomIn(hgt / 4, hgt / 2);
      left[i] = randomBelow(2) == 0;
      cActor::setVisible(a, 1);
      cActor::setAnim(a, left[i] ? 0 : 1, ACTOR_STATE_LOOP, 1);
    }
    if (t[i] < 0 || !a) continue;
    const jint d = dur[i] > 0 ? dur[i] : 1;
    // Both ends lie 50 pixels outside the screen, so a flyer comes in from beyond the edge. At
    // width 480 a leftward flight runs from 530 to -50.
    const jint fromX = left[i] ? w + 50 : -50;
    const jint toX = left[i] ? -50 : w + 50;
    // Capped at the duration, so a long frame cannot carry the flyer past its end point.
    const jint tt = t[i] < d ? t[i] : d;
    // Straight-line movement, multiplied in 64 bits before dividing to keep precision without
    // overflow. A rightward flight at width 480, 500 ms into 1000, is at -50 + 580 * 500 / 1000 =
    // 240.
    a->m_x = fromX + static_cast<jint>(static_cast<jlong>(toX - fromX) * tt / d);
    a->m_y = y0[i] + static_cast<jint>(static_cast<jlong>(y1[i] - y0[i]) * tt / d);
    if (t[i] > d) {
      cActor::setVisible(a, 0);
      // Set to -1, the next frame of at least 1 ms crosses zero again and starts a new flight with
      // fresh values.
      t[i] = -1;
    }
  }
}

// Clears the actors array along with the rest, which is what makes updateTimedEvents return at
// once. Can be called when there are no flyers.
void cGameCutscenes::releaseTimedEventActors() {
  StaticClass* s = st();
  ObjectArray* a = s->s_timedEventActors;
  for (jint i = 0; a && i < a->m_length; ++i) {
    cActor::release(static_cast<cActor*>((*a)[i]));
    (*a)[i] = nullptr;
  }
  s->s_timedEventActors = nullptr;
  s->s_timedEventTimes = nullptr;
  s->s_timedEventDuration = nullptr;
  s->s_timedEventStartY = nullptr;
  s->s_timedEventEndY = nullptr;
  s->s_timedEventLeftward = nullptr;
}

void cGameCutscenes::scrollTextStep() {
  StaticClass* s = st();
  // The position is in 1/256 pixels, and adding 128 rounds it to the nearest pixel. With a text
  // height of 300 it restarts only below -300, not at -300 itself.
  if (jshr(s->s_textScrollY + 128, 8) < -s->s_scrollTextHeight) {
    s->s_textScrollY = jmul(s->s_screenHeight, 256);
  }
  // Multiplying before dividing keeps the fraction of a pixel: 40 ms gives 409 units, about 1.6
  // pixels. This also runs on the update that restarts the text.
  s->s_textScrollY -= static_cast<jint>(40LL * 256 * s->s_frameMs / 1000);
}

void cGameCutscenes::handleSceneState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      if (s->s_game) s->s_game->sizeChanged(480, 640);
      cGameMenus::clearSoftKeys();
      cGameScreens::startOpeningTransition();
      s = st();
      s->s_repaintNeeded = 1;
      // An answer left from an earlier box would be taken by the first update, and a back answer
      // would leave the story at once.
      s->s_msgResultPending = 0;
      initCutscene(0);
      cGameScreens::playMusic(MUSIC_MENU);
      break;
    case MSG_UPDATE: {
      const jint action = cGameInput::getReleasedAction();
      updateCutscene();
      cGamePixelEffects::updatePixelEffects(st()->s_frameMs);
      s = st();
      // The scene is tested after the update but the key was read before it, so a release on the
      // very frame that starts scene 4 already leaves.
      if (s->s_cutsceneScene == 4 &&
          (action == kKeySoftLeft || action == kKeySelect || action == kKeyTouchSelect)) {
        s->s_loadTarget = kLoadLeaveCutscene;
        s->s_targetState = STATE_LOADING;
        s->s_nextLoadTarget = kLoadMainMenu;
        s->s_nextTargetState = STATE_MAIN_MENU;
        cGameScreens::goState(STATE_LOADING);
      }
      break;
    }
    case MSG_PAINT:
      // The backdrop holds the earlier scenes' pictures; the live actors go over it.
      if (s->s_drawGraphics && s->s_backdropImage) {
        s->s_drawGraphics->drawImage(s->s_backdropImage, 0, 0, 0);
      }
      paintActorLayers(0);
      // Painted last, so the closing text lies over the actors.
      if (st()->s_cutsceneScene == 4) cGameScreens::paintScrollingText();
      break;
    case MSG_LEAVE:
      if (s->s_game) s->s_game->sizeChanged(480, 800);
      // Scene 4 keeps the flyers alive, so they are given back here, when the state ends.
      releaseTimedEventActors();
      cGameSounds::stopSound();
      break;
    default:
      break;
  }
}

// The HUD of play: its actors, values and texts; the floating popup; the banners of the play
// phases; and the installation of the hooks through which the lower layers reach all of it.
#include "game/screens/hud.h"

#include "game/board/board.h"
#include "game/framework/cgame.h"
#include "game/framework/navigation.h"
#include "game/play/play_services.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/menu_transition.h"
#include "game/screens/screens.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"

namespace {

constexpr jint kHudFont = 3;
constexpr jint kBannerFont = 4;
constexpr jint kAnchorCentre = ANCHOR_HCENTER | ANCHOR_VCENTER;
constexpr jint kLayoutFrame = 1;
constexpr jint kBarFrame = 4;
// Indices of rectangles in the layout frame. They place the HUD's texts, the progress bar and the
// boss markers, so the art decides the positions.
constexpr jint kNumberRect = 1, kClockRect = 2, kScoreRect = 3, kCounterRect = 4;
constexpr jint kMarkerCount = 3;
constexpr jint kBossScript = 3;
// Both banner painters clear these bits of s_pixelEffects after they have drawn their text.
constexpr jint kPixelEffectBits = 0xDE0;
// String constants and game texts.
constexpr jint kEmpty = 46, kSpace = 146, kCountSeparator = 185, kLevelSeparator = 262;
constexpr jint kLevelText = 293, kSecondIntroText = 294, kWonText = 216, kLostText = 217;
constexpr jint kBonusLabelText = 295;
constexpr jint kBonusWorld = 11;
// The play phases whose banners are painted here.
constexpr jint kPhaseIntro = 5, kPhaseIntroOther = 6, kPhaseRoundEnd = 16, kPhaseResults = 21;

StaticClass* st() { return getStatics(); }
javax_microedition_lcdui_Graphics* g() { return getStatics()->s_drawGraphics; }

// Returns null so that a field can be released and cleared in one statement, leaving no pointer to
// a released actor behind.
cActor* released(cActor* a) {
  cActor::release(a);
  return nullptr;
}

// An animated HUD actor of sprite slot at (x, y), looping; null without the sprite.
cActor* spawnHud(jint slot, jint anim, jint x, jint y, jint depth, jint list) {
  ASprite* sprite = cGameSprites::spriteAt(slot);
  if (!sprite) return nullptr;
  return cActor::spawnAnim(sprite, 0, x, y, anim, depth, ACTOR_STATE_LOOP, list, 0);
}

// Rectangle index of the HUD's layout frame: {x, y, w, h}; zeros without the sprite.
void hudRect(jint index, jint out[4]) {
  // The zeros come first, so a missing sprite or array leaves a defined, empty rectangle.
  for (jint i = 0; i < 4; ++i) out[i] = 0;
  ASprite* hud = cGameSprites::spriteAt(kHudSprite);
  IntArray* rect = getStatics()->s_rectScratch;
  if (!rect || rect->m_length < 4) rect = newIntArray(4);
  if (!hud || !rect) return;
  hud->getFrameRect(kLayoutFrame, index, rect, 0);
  // The values are copied out because the scratch array is shared and the next call overwrites it.
  for (jint i = 0; i < 4; ++i) out[i] = (*rect)[i];
}

// Null means there is no buffer. The callers then return early and the text shown before stays in
// place.
StringBuffer* startText() {
  StringBuffer* sb = newStringBuffer(16);
  if (sb) sb->appendString(getConstString(kEmpty));
  return sb;
}

// text in font entry font with palette (when the font has it) at (x, y); the font's palette
// is put back afterwards.
void drawText(jint font, jint palette, String* text, jint x, jint y, jint anchor) {
  ASprite* sprite = cGameSprites::spriteAt(font);
  if (!sprite || !g() || !text) return;
  // The font sprite is shared, so the palette chosen here must not remain for its next user. An
  // index the font does not have leaves the current palette in use.
  const jint saved = sprite->m_currentPalette;
  if (palette >= 0 && palette < sprite->m_paletteCount) sprite->m_currentPalette = palette;
  sprite->drawString(g(), text, x, y, anchor, false);
  sprite->m_currentPalette = saved;
}

void drawInRect(jint index, String* text) {
  jint r[4];
  hudRect(index, r);
  // The text is centred on the rectangle's middle: {10, 20, 60, 16} gives the point (40, 28).
  drawText(kHudFont, 0, text, r[0] + r[2] / 2, r[1] + r[3] / 2, kAnchorCentre);
}

cActor* markerAt(jint k) {
  ObjectArray* markers = st()->s_hudMarkers;
  if (!markers || k < 0 || k >= markers->m_length) return nullptr;
  return static_cast<cActor*>((*markers)[k]);
}

// The big font's line spacing from the first modules of its first glyph frame.
void takeLineSpacingFromFirstGlyph(ASprite* font) {
  // The spacing is the vertical distance between the second and third modules of frame 0: offsets
  // 12 and 40 give 28. With fewer than three modules the font keeps the spacing it has.
  if (!font->hasFrame(0) || !font->m_frameFirstModule || !font->m_fmY) return;
  const jint first = (*font->m_frameFirstModule)[0];
  if (first >= 0 && first + 2 < font->m_fmY->m_length && font->frameModuleCount(0) > 2) {
    font->m_lineSpacing = (*font->m_fmY)[first + 2] - (*font->m_fmY)[first + 1];
  }
}

void paintIntroBanner() {
  StaticClass* s = st();
  if (s->s_playPhase == kPhaseIntro) {
    // The plain label is built again on each paint before the prefix is added, so the prefix does
    // not pile up. s_hudNumberText keeps the string it was given in createHudActors and is not
    // changed by this.
    cGameHudScreens::buildLevelLabel();
    StringBuffer* sb = newStringBuffer(16);
    if (sb) {
      sb->appendString(cGame::getString(kLevelText));
      sb->appendString(getConstString(kSpace));
      sb->appendString(st()->s_levelLabel);
      String* label = sb->toString();
      // If the joined string cannot be made, the banner shows the label without its prefix.
      if (label) st()->s_levelLabel = label;
    }
  } else {
    s->s_levelLabel = cGame::getString(kSecondIntroText);
  }
  s = st();
  ASprite* font = cGameSprites::spriteAt(kBannerFont);
  const jint p = cGameHudScreens::introBannerPercent(s->s_introTimer);
  // A percentage of 0 ends the paint before the font or the effect bits are touched.
  if (!font || !g() || !s->s_levelLabel || p <= 0) return;
  // Needed before each drawing, because paintRoundEndText sets the spacing of this same font to 0.
  takeLineSpacingFromFirstGlyph(font);
  font->drawStringScaled(g(), s->s_levelLabel, s->s_screenWidth / 2, s->s_screenHeight / 2,
                         kAnchorCentre, p);
  s->s_pixelEffects &= ~kPixelEffectBits;
}

void paintRoundEndText() {
  StaticClass* s = st();
  ASprite* font = cGameSprites::spriteAt(kBannerFont);
  const jint t = s->s_phaseTimer;
  // A value from 0 up is a scale in percent, -1 means full size and -2 means that the text is
  // over.
  const jint p = cGameHudScreens::roundEndTextPercent(t);
  String* text = cGame::getString(s->s_roundWon ? kWonText : kLostText);
  const jint x = s->s_screenWidth / 2, y = s->s_screenHeight / 2;
  if (font && g() && text && p != -2) {
    // The new spacing stays with the font after this stretch, so the later full-size drawing uses
    // it too.
    if (t < 400) font->m_lineSpacing = 0;
    if (p >= 0) {
      font->drawStringScaled(g(), text, x, y, kAnchorCentre, p);
    } else if (t >= 2050) {
      const bool won = s->s_roundWon;
      if (won) {
        if (s->s_blendPalette >= 0 && s->s_blendPalette < font->m_paletteCount) {
          font->m_currentPalette = s->s_blendPalette;
        }
        // A won round's text blends toward s_blendPalette over 300 ms: 0 at 2050, 127 at 2200 and
        // 255 from 2350 on, where it is held.
        const jint amount = (t - 2050) * 255 / 300;
        font->setBlendAmount(amount < 255 ? amount : 255);
      }
      font->drawString(g(), text, x, y, kAnchorCentre, false);
      if (won) {
        // The blend amount and the palette belong to the shared font, so both are put back right
        // after drawing.
        font->setBlendAmount(0);
        font->m_currentPalette = 0;
      }
    } else {
      font->drawString(g(), text, x, y, kAnchorCentre, false);
    }
    st()->s_pixelEffects &= ~kPixelEffectBits;
  }
  // List 7 is painted even when the text is not, for example after 2750 ms.
  cActor::paintList(7);
}

}  // namespace

// Each hook table is read, changed in the entries listed here and set again, so entries installed
// by others survive. Setting a fresh table instead would lose them.
void cGameHudScreens::install() {
  BoardHooks board = boardHooks();
  board.createHudActors = createHudActors;
  board.paintHud = paintHud;
  board.paintPlayOverlay = paintPlayOverlay;
  board.setCounterText = setCounterText;
  board.setHudNumberText = setHudNumberText;
  board.showHudMarkers = showHudMarkers;
  board.startFloatingPopup = startFloatingPopup;
  board.showAwardPopup = cGameScreens::showAwardPopup;
  setBoardHooks(board);

  PlayScreenHooks play = playScreenHooks();
  play.releaseEffectActors = releaseEffectActors;
  play.releaseHudActors = releaseHudActors;
  play.updateHud = updateHud;
  play.startFloatingPopup = startFloatingPopup;
  play.floatingPopupArrived = floatingPopupArrived;
  play.releaseFloatingPopup = releaseFloatingPopup;
  play.updateFloatingPopup = updateFloatingPopup;
  play.openResultsPanel = cGameResults::openResultsPanel;
  play.updateResultsPanel = cGameResults::updateResultsPanel;
  play.releaseResultsPanel = cGameTransitions::releaseResultsPanel;
  play.findNextEarnedAward = cGameAwards::findNextEarnedAward;
  // The hook passes a number where the target takes a bool, so a small adapter converts any
  // nonzero value to true.
  play.updateMenuTransition = [](jint apply) { cGameTransitions::updateMenuTransition(apply != 0); };
  setPlayScreenHooks(play);
}

// ---- the HUD ----

void cGameHudScreens::releaseHudActors() {
  StaticClass* s = st();
  s->s_hudFrameActor = released(s->s_hudFrameActor);
  s->s_hudLineActor = released(s->s_hudLineActor);
  s->s_hudModeActor = released(s->s_hudModeActor);
  s->s_hudExtraActor = released(s->s_hudExtraActor);
  // The marker array itself is kept for createHudActors to fill again; only its actors go.
  if (ObjectArray* markers = s->s_hudMarkers) {
    for (jint k = 0; k < markers->m_length; ++k) {
      cActor::release(static_cast<cActor*>((*markers)[k]));
      (*markers)[k] = nullptr;
    }
  }
  s->s_hudNumberText = nullptr;
}

// The two effect lists are walked alike, and either may be null.
void cGameHudScreens::releaseEffectActors() {
  StaticClass* s = st();
  s->s_levelEffectActor = released(s->s_levelEffectActor);
  for (ObjectArray* list : {s->s_effectActors, s->s_effectActors2}) {
    for (jint i = 0; list && i < list->m_length; ++i) {
      Object* o = (*list)[i];
      // Entries can be empty or of another class, so the class is checked before the cast.
      if (!o || o->m_classId != kClass_cActor) continue;
      cActor* a = static_cast<cActor*>(o);
      // A free actor has already been given back and must not be released again.
      if (a->m_kind != ACTOR_KIND_FREE) cActor::release(a);
    }
  }
}

void cGameHudScreens::createHudActors() {
  // The old actors go first, so building the HUD again does not leave a second set in the actor
  // lists.
  releaseHudActors();
  StaticClass* s = st();
  if (s->s_levelType == 2) {
    // Type 2 levels show a running number, which starts as 1 because setHudNumberText adds one.
    // The other types show the level's label.
    setHudNumberText(0);
  } else {
    buildLevelLabel();
    st()->s_hudNumberText = st()->s_levelLabel;
  }
  s = st();
  s->s_stageProgress = 0;
  s->s_bubbleBelowLine = 0;
  s->s_hudFrameActor = spawnHud(kHudSprite, 0, 0, 0, 100, 3);
  st()->s_hudLineActor = spawnHud(kHudLineSprite, 0, 0, st()->s_deadLineY, 200, 5);
  s = st();
  const jint type = s->s_levelType;
  // Adds the mode actor and, unless extraAnim is negative, one extra actor in front of or behind
  // it according to its depth of 300.
  auto modeAndExtra = [](jint extraAnim) {
    st()->s_hudModeActor = spawnHud(kHudSprite, 4, 0, 0, 200, 3);
    if (extraAnim >= 0) st()->s_hudExtraActor = spawnHud(kHudSprite, extraAnim, 0, 0, 300, 3);
  };
  // The script is tested before the type, so a boss level gets markers whatever its type is.
  if (s->s_levelScript == kBossScript) {
    modeAndExtra(3);
    jint r[4];
    hudRect(kCounterRect, r);
    // Quarters of the width space three markers evenly: a width of 80 puts them 20, 40 and 60 from
    // the left edge.
    const jint quarter = r[2] / 4;
    for (jint k = 0; k < kMarkerCount; ++k) {
      cActor* m = spawnHud(kHudSprite, 5, r[0] + (k + 1) * quarter, r[1] + r[3] / 2, 400, 3);
      ObjectArray* markers = st()->s_hudMarkers;
      if (markers && k < markers->m_length) (*markers)[k] = m;
    }
    // The count may have been set before these actors existed, so it is applied once the array is
    // filled.
    showHudMarkers(st()->s_hudMarkerCount);
  } else if (type == 4) {
    modeAndExtra(1);
  } else if (type >= 5 && type <= 7) {
    modeAndExtra(2);
  } else if (type == 2) {
    modeAndExtra(-1);
  }
}

void cGameHudScreens::updateHud() {
  StaticClass* s = st();
  if (cActor* line = s->s_hudLineActor) {
    line->m_x = 0;
    line->m_y = s->s_deadLineY;
    // The line changes palette for 64 of every 128 ms: level time 130 gives 2 and is on, 100 is
    // off. It stops once the round is over.
    const bool blink = s->s_bubbleBelowLine && !s->s_roundOver && (s->s_levelTime & 127) < 64;
    line->m_palette = blink ? 1 : 0;
  }
  jint limit = 0;
  IntArray* params = s->s_levelParams;
  if (params && params->m_length > 3) limit = (*params)[3];
  // Whole seconds are cut off, not rounded: with a limit of 60000 and a level time of 1500 the
  // countdown shows 58. Past the limit, or without one, it stays at 0.
  jint seconds = s->s_hudCountdown ? jsub(limit, s->s_levelTime) / 1000 : s->s_levelTime / 1000;
  if (seconds < 0) seconds = 0;
  // The digits are written into the array that paintHud reads, so the clock on screen is as of the
  // last update.
  formatClock(seconds, s->s_clockChars);
  s->s_shownScore = s->s_score;
}

void cGameHudScreens::paintHud() {
  StaticClass* s = st();
  drawInRect(kNumberRect, s->s_hudNumberText);
  if (ByteArray* clock = st()->s_clockChars) {
    jchar units[5];
    const jint n = clock->m_length < 5 ? clock->m_length : 5;
    // Going through uint8_t keeps a byte above 127 from turning into a wrong character by sign
    // extension.
    for (jint i = 0; i < n; ++i) units[i] = (jchar)(uint8_t)(*clock)[i];
    drawInRect(kClockRect, newStringFromUnits(units, n));
  }
  drawInRect(kScoreRect, cGameResults::formatStatValue(st()->s_shownScore, st()->s_firstTableValue));
  s = st();
  const jint type = s->s_levelType;
  // Levels of types 4 to 7 show a text in the counter box, while type 2 shows a bar there.
  if (type >= 4 && type <= 7) {
    drawInRect(kCounterRect, s->s_counterText);
  } else if (type == 2) {
    ASprite* hud = cGameSprites::spriteAt(kHudSprite);
    if (!hud || !g()) return;
    jint r[4];
    hudRect(kCounterRect, r);
    javax_microedition_lcdui_Graphics* gr = g();
    // The bar is cut to length with the clip, so the old clip is saved and put back; otherwise
    // everything painted later would be cut as well.
    const jint cx = gr->getClipX(), cy = gr->getClipY();
    const jint cw = gr->getClipWidth(), ch = gr->getClipHeight();
    jint progress = st()->s_stageProgress;
    // Limiting the progress keeps the clip between empty and the full box. At 35 percent a box 120
    // wide shows 42 pixels.
    progress = progress < 0 ? 0 : (progress > 100 ? 100 : progress);
    gr->setClip(r[0], r[1], r[2] * progress / 100, r[3]);
    hud->paintFrame(gr, kBarFrame, r[0], r[1], 0);
    gr->setClip(cx, cy, cw, ch);
  }
}

// Takes what is left but shows what is done: 5 to go out of 12 reads as 7, the separator and 12.
void cGameHudScreens::setCounterText(jint toGo) {
  StringBuffer* sb = startText();
  if (!sb) return;
  const jint total = st()->s_targetsShown;
  sb->appendInt(jsub(total, toGo));
  sb->appendString(getConstString(kCountSeparator));
  sb->appendInt(total);
  String* text = sb->toString();
  if (text) st()->s_counterText = text;
}

void cGameHudScreens::setHudNumberText(jint n) {
  StringBuffer* sb = startText();
  if (!sb) return;
  sb->appendInt(jadd(n, 1));
  String* text = sb->toString();
  if (text) st()->s_hudNumberText = text;
}

// The markers light from the right: 1 shows only the last, 2 the last two and 3 all. The count is
// stored even when no markers exist, for createHudActors to apply later.
void cGameHudScreens::showHudMarkers(jint n) {
  st()->s_hudMarkerCount = n;
  for (jint k = 0; k < kMarkerCount; ++k) {
    if (cActor* m = markerAt(k)) cActor::setVisible(m, n >= kMarkerCount - k);
  }
}

void cGameHudScreens::buildLevelLabel() {
  StaticClass* s = st();
  const jint w = s->s_worldIndex, l = s->s_levelIndex;
  // The bonus world has a label of its own: its intro banner builds none, so a label kept from
  // before would show the last level-map level's intro text ("Level 1-3"), wider than the box.
  if (w >= kBonusWorld) {
    if (String* label = cGame::getString(kBonusLabelText)) s->s_levelLabel = label;
    return;
  }
  StringBuffer* sb = newStringBuffer(16);
  if (!sb) return;
  // World 2, level 4 reads as 3, the separator and 5.
  if (w < 8) {
    sb->appendInt(w + 1);
    sb->appendString(getConstString(kLevelSeparator));
    sb->appendInt(l + 1);
  } else {
    sb->appendString(getConstString(kEmpty));
    // Worlds 8 to 10 are numbered straight through, ten levels each: world 8, level 0 is 1 and
    // world 10, level 9 is 30.
    sb->appendInt(l + 10 * w - 79);
  }
  String* label = sb->toString();
  if (label) st()->s_levelLabel = label;
}

// Fills five characters in place, and needs seconds of 0 or more, which updateHud ensures. Minutes
// start again from 0 after 99; 3725 seconds reads 62:05.
void cGameHudScreens::formatClock(jint seconds, ByteArray* chars) {
  if (!chars || chars->m_length < 5) return;
  const jint minutes = jrem(seconds / 60, 100);
  const jint rest = jrem(seconds, 60);
  (*chars)[0] = (jbyte)('0' + minutes / 10);
  (*chars)[1] = (jbyte)('0' + minutes % 10);
  (*chars)[2] = ':';
  (*chars)[3] = (jbyte)('0' + rest / 10);
  (*chars)[4] = (jbyte)('0' + rest % 10);
}

// ---- the floating popup ----

void cGameHudScreens::startFloatingPopup(jint x, jint y, jboolean rising) {
  StaticClass* s = st();
  s->s_popupRising = rising;
  // Popup positions are kept in 1/256 pixel, so slow movement is not lost between frames. A rising
  // popup goes from the screen's bottom edge up to y, a falling one from y down to that edge.
  s->s_popupX = jshl(x, 8);
  if (rising) {
    s->s_popupY = jshl(s->s_screenHeight, 8);
    s->s_popupLimitY = jshl(y, 8);
  } else {
    s->s_popupY = jshl(y, 8);
    s->s_popupLimitY = jshl(s->s_screenHeight, 8);
  }
  // Released before the sprite is looked up, so a missing sprite leaves no popup, and
  // floatingPopupArrived then reports true.
  s->s_popupActor = released(s->s_popupActor);
  ASprite* sprite = cGameSprites::spriteAt(kFloatingPopupSprite);
  if (!sprite) return;
  // Adding 128, half a pixel, before the shift rounds to the nearest pixel: 2688, which is 10.5,
  // becomes 11.
  cActor* a = cActor::spawnAnim(sprite, 1, jshr(s->s_popupX + 128, 8), jshr(s->s_popupY + 128, 8),
                                s->s_levelCollectible, 1100, ACTOR_STATE_LOOP, 1, 0);
  st()->s_popupActor = a;
}

void cGameHudScreens::updateFloatingPopup() {
  StaticClass* s = st();
  cActor* a = s->s_popupActor;
  if (!a) return;
  // The speed is in 1/256 pixel per second: 51200 over 20 ms gives 1024, or 4 pixels. The product
  // is taken in 64 bits so it cannot overflow before the division.
  const jint step = (jint)((jlong)s->s_frameMs * s->s_popupSpeed / 1000);
  if (s->s_popupRising) {
    s->s_popupY = jsub(s->s_popupY, step);
    // Stopping exactly on the limit matters, because floatingPopupArrived compares for equality.
    if (s->s_popupY < s->s_popupLimitY) s->s_popupY = s->s_popupLimitY;
  } else {
    s->s_popupY = jadd(s->s_popupY, step);
    if (s->s_popupY > s->s_popupLimitY) {
      s->s_popupActor = released(a);
      // The actor has been given back, so its position must not be written any more.
      return;
    }
  }
  a->m_x = jshr(s->s_popupX + 128, 8);
  a->m_y = jshr(s->s_popupY + 128, 8);
}

// No popup counts as arrived, so a wait on this also ends when a falling one has left the screen
// or none could be made.
jboolean cGameHudScreens::floatingPopupArrived() {
  StaticClass* s = st();
  return !s->s_popupActor || s->s_popupY == s->s_popupLimitY;
}

void cGameHudScreens::releaseFloatingPopup() {
  StaticClass* s = st();
  s->s_popupActor = released(s->s_popupActor);
}

// ---- the play banners ----

jint cGameHudScreens::introBannerPercent(jint t) {
  // Grows for 500 ms, holds for 500 and shrinks for 500: 250 gives 50, 1250 gives 50 again, and
  // from 1500 on it is 0.
  if (t < 500) return t * 100 / 500;
  if (t < 1000) return 100;
  const jint p = 100 - (t - 1000) * 100 / 500;
  return p > 0 ? p : 0;
}

jint cGameHudScreens::roundEndTextPercent(jint t) {
  // The text drops from 300 percent at 0 to 80 just at 400, then springs back to 100 by 550; 200
  // gives 190 and 475 gives 90.
  if (t < 400) return 80 + (400 - t) * 220 / 400;
  if (t < 550) return 80 + (t - 400) * 20 / 150;
  if (t < 2750) return -1;
  return -2;
}

void cGameHudScreens::paintPlayOverlay() {
  switch (st()->s_playPhase) {
    case kPhaseIntro:
    case kPhaseIntroOther:
      paintIntroBanner();
      break;
    case kPhaseRoundEnd:
      paintRoundEndText();
      break;
    case kPhaseResults:
      cGameNavigation::clipZoom();
      cGameResults::paintResultsPanel();
      break;
    default:
      break;
  }
}

// The field's per-frame update in its fixed order, the hide and reveal of colours, and the paint
// of the bubbles and of the play screen's layers.
#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/framework/text_pack.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// The special-bubble slots and the row previews belong to the level mechanics (BoardHooks).
void updateSpecialSlots() {
  if (boardHooks().updateSpecialSlots) boardHooks().updateSpecialSlots();
}
// With no hook installed the answer is false, so nextWave is not held back.
bool isSpecialSlotFlying() {
  return boardHooks().isAnySpecialSlotFlying && boardHooks().isAnySpecialSlotFlying();
}
// State 0, also the answer without a hook, leaves Bubble::paint on the frame of the bubble's own
// kind.
jint specialSlotState(const Bubble* b) {
  return boardHooks().specialSlotState ? boardHooks().specialSlotState(b) : 0;
}
void paintRowPreviews() {
  if (boardHooks().paintRowPreviews) boardHooks().paintRowPreviews();
}
// Scaffolding: the cell-walking boss's line comes with the bosses.
void paintBossLine() {}
// Scaffolding: the orbiting boss's effects come with the bosses.
void paintBossEffects() {}
void paintSpecialSlotEffects() {
  if (boardHooks().paintSpecialSlotEffects) boardHooks().paintSpecialSlotEffects();
}
// The stage notice of level type 2: game text 227, blinking every 256 ms, at the screen's
// centre while its time runs.
void paintLevelType2Notice() {
  StaticClass* s = getStatics();
  if (s->s_levelType != 2 || s->s_roundOver || s->s_type2NoticeMs <= 0) return;
  if ((java_lang_System::currentTimeMillis() & 0x100) == 0) return;
  ASprite* font = cGameSprites::spriteAt(4);
  String* text = cGameTexts::getString(227);
  if (!font || !text || !s->s_drawGraphics) return;
  font->drawMultilineString(s->s_drawGraphics, text, s->s_screenWidth / 2, s->s_screenHeight / 2,
                            3, 0, text->length());
}
void paintHud() { cGameHud::paintHud(); }
void paintPlayOverlay() { cGameHud::paintPlayOverlay(); }

// Read afresh on each call, because paintPlayfield swaps s_drawGraphics while the layers are being
// painted.
javax_microedition_lcdui_Graphics* g() { return getStatics()->s_drawGraphics; }

void setFullClip() {
  StaticClass* s = getStatics();
  if (g()) g()->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
}

// Hide is taken before reveal, so when both are queued in one frame the board ends revealed. The
// third event turns holders into ordinary bubbles and schedules the pop-on-touch bubbles to pop.
void takeColourEvents() {
  StaticClass* s = getStatics();
  if (cGameEvents::takeEvent(EVENT_HIDE_COLOURS)) {
    cGameBoard::setColoursHidden(true, false);
    s->s_coloursHidden = 1;
  }
  if (cGameEvents::takeEvent(EVENT_REVEAL_COLOURS)) {
    cGameBoard::setColoursHidden(false, false);
    s->s_coloursHidden = 0;
  }
  if (!cGameEvents::takeEvent(EVENT_POP_ON_TOUCH_GONE)) return;
  bool changed = false;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (!b) continue;
    if (b->isHolder()) {
      b->restartLookTransition(0);
      b->m_flags &= ~BUBBLE_FLAG_HOLDER;
      // The bunch's count must follow the flag; a bubble without a bunch has no count to lower.
      if (cGame_CBubbleBunch* c = cGameBoard::bunch(b->m_bunch)) c->m_holderCount -= 1;
      changed = true;
    }
    if (b->m_kind == BUBBLE_KIND_POP_ON_TOUCH) b->schedulePop(0, false);
  }
  // One sound stands for the whole sweep, however many holders changed.
  if (changed) cGameBoard::playSound(SOUND_LAND);
}

// Moves on once the board is clear and no special slot is in flight. With s_gridWaveCount 2, the
// first clear raises s_gridWave to 1 and loads a wave; the second raises it to 2, which is no
// longer below the count, and the win is queued.
void nextWave() {
  StaticClass* s = getStatics();
  if ((s->s_levelType != 0 && s->s_levelType != 8) || s->s_levelScript != 1) return;
  if (cGameBoard::countNonEmptyBunches(false) > 0 || isSpecialSlotFlying() || s->s_roundOver) return;
  s->s_gridWave += 1;
  if (s->s_gridWave < s->s_gridWaveCount) {
    if (boardHooks().loadNextWave) boardHooks().loadNextWave();
    else logMessage("board: no wave loader installed, wave %d not loaded", s->s_gridWave);
  } else {
    cGameEvents::pushEvent(EVENT_LEVEL_WON);
  }
}

}  // namespace

// The order matters: events first, then finished bubbles leave the pool, then positions and grid
// cells are renewed, and only then do bubbles move. The census, bounds and bunch contacts follow
// the movement, so they work on this frame's positions.
void cGameBoard::updateField() {
  StaticClass* s = getStatics();
  s->s_bubbleAnimPhase = (s->s_bubbleAnimPhase + 1) % 5;
  takeColourEvents();
  updateBunches();
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = liveBubble(i);
    if (b && b->isPopping()) releaseBubble(b->m_poolIndex);
  }
  // A dirty bubble moved in the last update or had its look changed. Its current pixel becomes the
  // previous one, which updateMovement compares against to detect the next move. Level type 8
  // skips the single cell updates and rebuilds the grid once instead.
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = liveBubble(i);
    if (!b || !(b->m_flags & BUBBLE_FLAG_DIRTY)) continue;
    b->m_flags &= ~BUBBLE_FLAG_DIRTY;
    b->m_prevPx = b->m_px;
    b->m_prevPy = b->m_py;
    if (s->s_levelType != 8) b->updateSpatialCell();
  }
  if (s->s_levelType == 8) rebuildSpatialGrid();
  // Both are cleared before the bubbles run, since their updates set the contact flag and add to
  // the moved count.
  s->s_shotContactFlag = 0;
  s->s_movedBubbles = 0;
  if (s->s_liveBubbleCount > 0) {
    // updateMovement adds one to s_updateStart for each moved bubble, so it can pass the live
    // count: 13 with 10 bubbles wraps to 3. The remainder keeps the sign of the dividend, hence
    // the correction for a negative start.
    s->s_updateStart = jrem(s->s_updateStart, s->s_liveBubbleCount);
    if (s->s_updateStart < 0) s->s_updateStart += s->s_liveBubbleCount;
    // The start is copied because update() changes s_updateStart during the walk; reading it live
    // would skip some bubbles and repeat others.
    const jint start = s->s_updateStart;
    for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
      if (Bubble* b = liveBubble((i + start) % s->s_liveBubbleCount)) b->update();
    }
  }
  cGameCensus::countBoardBubbles();
  computeBunchBounds();
  bunchContacts();
  updateSpecialSlots();
  cGameLauncher::updateFloatingObject();
  nextWave();
  // updateMovement ignores the dead line until this timer has run down to zero or below.
  s->s_holdTimerMs = jsub(s->s_holdTimerMs, s->s_frameMs);
  if (s->s_boardDirty) {
    rebuildSpatialGrid();
    s->s_boardDirty = 0;
  }
}

// Hiding touches only bubbles in a bunch, and the flag test keeps a repeated call from restarting
// their transitions. Revealing goes by the flag alone, so it also reaches a bubble that has left
// its bunch since. With instant set, the look changes without a transition.
void cGameBoard::setColoursHidden(bool hide, bool instant) {
  StaticClass* s = getStatics();
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = liveBubble(i);
    if (!b) continue;
    if (hide) {
      if (b->m_bunch >= 0 && !(b->m_flags & BUBBLE_FLAG_COLOUR_HIDDEN) &&
          b->m_kind != BUBBLE_KIND_NO_HIDE) {
        // The outgoing look is recorded before the transition restarts: the colour when hiding,
        // the hidden frame when revealing.
        b->m_shownFrame = b->m_kind;
        if (!instant) b->restartLookTransition(0);
        b->m_flags |= BUBBLE_FLAG_COLOUR_HIDDEN;
      }
    } else if (b->m_flags & BUBBLE_FLAG_COLOUR_HIDDEN) {
      b->m_shownFrame = FRAME_HIDDEN;
      if (!instant) b->restartLookTransition(0);
      b->m_flags &= ~BUBBLE_FLAG_COLOUR_HIDDEN;
    }
    b->m_flags |= BUBBLE_FLAG_DIRTY;
  }
}

// Later choices of frame override earlier ones: kind, slot state, holder, hidden colour, and last
// the outgoing look of a running transition. Painting also advances the wobble, so it is counted
// in paints and not in milliseconds.
void Bubble::paint() {
  StaticClass* s = getStatics();
  if (isPopping() || m_kind == BUBBLE_KIND_EMPTY_SHELL) return;
  jint x = m_px, y = m_py;
  if (m_wobbleLeft > 0 && m_wobbleLength > 0) {
    // Progress runs over three quarters of a 1024-unit circle. With length 12, 8 left gives 256,
    // the sine's peak. Past that the sine is halved and raised by half, so the swing eases from
    // full size towards zero instead of turning negative.
    const jint p = (m_wobbleLength - m_wobbleLeft) * 768 / m_wobbleLength;
    jint sn = cGameMath::sin1024(p);
    if (p > 256) sn = sn / 2 + 32768;
    const jint a = jmul(m_wobbleAmp, sn);
    y += jshr(jmul(cGameMath::sin1024(m_wobbleAngle), jshr(a, 16)), 16);
    x += jshr(jmul(cGameMath::sin1024(m_wobbleAngle + 256), jshr(a, 16)), 16);
    m_wobbleLeft -= 1;
  }
  jint frame = m_kind;
  if (m_kind == KIND_SPECIAL) {
    const jint state = specialSlotState(this);
    if (state == 1) frame = FRAME_SLOT_CHARGED;
    else if (state >= 2) frame = FRAME_SLOT_FULL;
  }
  if (isHolder()) frame = FRAME_HOLDER;
  // From look step 5 up the outgoing frame is still shown; below 5 the current look is. A holder
  // keeps its own frame throughout.
  if (m_lookStep < 5) {
    if (m_flags & (BUBBLE_FLAG_COLOUR_HIDDEN | BUBBLE_FLAG_HIDDEN_COLOUR)) frame = FRAME_HIDDEN;
  } else if (!isHolder()) {
    frame = m_lookFrom;
  }
  const bool big = m_flags & BUBBLE_FLAG_BIG;
  // Only the seven colours and the hidden frame have big versions; other frames are drawn as they
  // are.
  if (big) {
    if (frame < 7) frame += FRAME_BIG;
    else if (frame == FRAME_HIDDEN) frame = FRAME_BIG_HIDDEN;
  }
  ASprite* sp = s->s_bubblePaintSprite;
  javax_microedition_lcdui_Graphics* gr = g();
  if (sp && gr) {
    sp->paintFrame(gr, frame, x, y, 0);
    // The seven walker frames share one overlay, whose palette picks the colour. An index past the
    // palette count leaves the palette as it was.
    if (frame >= BUBBLE_KIND_WALKER && frame < BUBBLE_KIND_WALKER + 7) {
      if (ASprite* overlay = cGameSprites::spriteAt(SPRITE_WALKER_OVERLAY)) {
        if (frame - BUBBLE_KIND_WALKER < overlay->m_paletteCount) {
          overlay->m_currentPalette = frame - BUBBLE_KIND_WALKER;
        }
        overlay->paintFrame(gr, 5, x, y, 0);
      }
    }
  }
  // Keeps the frame really drawn, after all overrides and the shift for big bubbles.
  m_shownFrame = frame;
  cGame_CBubbleBunch* c = cGameBoard::bunch(m_bunch);
  if (sp && gr && c && c->m_type == 0 && c->m_hasHangers &&
      (m_flags & (BUBBLE_FLAG_ANCHOR | BUBBLE_FLAG_ITEM))) {
    sp->paintFrame(gr, FRAME_ANCHOR_MARK, x, y, 0);
  }
  if (m_lookStep >= 1 && m_lookDelay < 1 && s->s_bubbleOverlaySprite && gr) {
    s->s_bubbleOverlaySprite->paintAFrame(gr, big ? 4 : 0, m_lookStep, x, y, 0);
  }
  m_flags &= ~BUBBLE_FLAG_MOVED;
}

// The clip starts at the ceiling line, so nothing of a bubble shows above it. Big bubbles are
// painted first, then the seven colours, then the other kinds, so later passes cover earlier ones.
void cGameBoard::paintBubbles() {
  StaticClass* s = getStatics();
  if (g()) g()->setClip(0, s->s_ceilingY, s->s_screenWidth, s->s_screenHeight);
  for (jint pass = 0; pass < 3; ++pass) {
    for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
      Bubble* b = liveBubble(i);
      if (!b) continue;
      const bool big = b->m_flags & BUBBLE_FLAG_BIG;
      const jint want = big ? 0 : (b->m_kind < 7 ? 1 : 2);
      if (want == pass) b->paint();
    }
  }
  if (s->s_levelScript != 2 || s->s_tutorialState == 0 || !s->s_bubbleOverlaySprite || !g()) return;
  static constexpr jint kMarks[3] = {BUBBLE_FLAG_TUTORIAL_MARK0, BUBBLE_FLAG_TUTORIAL_MARK1,
                                     BUBBLE_FLAG_TUTORIAL_MARK2};
  if (s->s_tutorialStep < 0 || s->s_tutorialStep > 2) return;
  const jint mark = kMarks[s->s_tutorialStep];
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = liveBubble(i);
    if (b && b->m_kind != BUBBLE_KIND_EMPTY_SHELL && (b->m_flags & mark)) {
      // The phase runs 0 to 4, so the halved frame goes 0, 0, 1, 1, 2.
      s->s_bubbleOverlaySprite->paintAFrame(g(), 2, s->s_bubbleAnimPhase >> 1, b->m_px, b->m_py, 0);
    }
  }
}

// Paints the layers from back to front, either on the screen or into the backdrop image. The
// helpers draw through s_drawGraphics, so redirecting that one field sends them all to the
// backdrop.
void cGameBoard::paintPlayfield(bool toBackdrop, bool flash, jint flashColour) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* screen = s->s_drawGraphics;
  setFullClip();
  if (toBackdrop) {
    if (s->s_backdropGraphics && s->s_backdropImage) {
      s->s_backdropGraphics->setColor(0);
      s->s_backdropGraphics->fillRect(0, 0, s->s_backdropImage->m_width,
                                      s->s_backdropImage->m_height);
      s->s_drawGraphics = s->s_backdropGraphics;
    }
  }
  // From phase 18 on the stored backdrop stands in for the whole field and only the overlay is
  // live. A call that paints the backdrop itself must not take this way out.
  if (s->s_playPhase >= 18 && !toBackdrop) {
    if (s->s_backdropImage && g()) g()->drawImage(s->s_backdropImage, 0, 0, 0);
    paintPlayOverlay();
    return;
  }
  cActor::paintList(4);
  paintRowPreviews();
  cGameAimGuide::paintAimGuide();
  paintBunchDecorations(5);
  cActor::paintList(5);
  paintBubbles();
  if (s->s_bossType == 1) paintBossLine();
  paintBunchDecorations(1);
  cActor::paintList(1);
  if (s->s_bossType == 3) paintBossEffects();
  paintSpecialSlotEffects();
  paintLevelType2Notice();
  // paintBubbles left the clip starting at the ceiling; the HUD and the last actors need the full
  // screen.
  setFullClip();
  cActor::paintList(3);
  paintHud();
  // The flash covers the field and the HUD but not the play overlay, which is painted after it.
  if (flash && g()) {
    g()->setColor(flashColour);
    g()->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
  }
  // The target is put back before the overlay, so the overlay does not become part of the
  // backdrop.
  if (toBackdrop) s->s_drawGraphics = s->s_secondaryGraphics ? s->s_secondaryGraphics : screen;
  paintPlayOverlay();
}

// Only the pointers are dropped here. The paint code checks them for null, so bubbles are not
// drawn until sprites are set again.
void cGameBoard::resetBubbleSprites() {
  StaticClass* s = getStatics();
  s->s_popBurstsActive = 0;
  // The special-bubble slots end and go (the level mechanics); the board lets go of its sprites.
  if (boardHooks().releaseSpecialSlots) boardHooks().releaseSpecialSlots();
  s->s_bubblePaintSprite = nullptr;
  s->s_bubblePaintSprite2 = nullptr;
  s->s_bubbleOverlaySprite = nullptr;
}

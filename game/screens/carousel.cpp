// The carousel: the menu items hanging on a rope, swinging in when the menu opens, swaying when
// the selection moves and swinging out when it closes.
#include "game/framework/cgame.h"
#include "game/screens/menus.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kOneLineAnim = 1;
constexpr jint kRopeFrame = 2;
constexpr jint kRopeEndFrame = 3;
constexpr jint kHighlightOffset = 5;
constexpr jint kFlashOffset = 2;
constexpr jint kFlashPasses = 3;
constexpr jint kCharLimit = 300;
constexpr jint kAnchorCentre = 3;
constexpr jint kOpenSwing = 210;
constexpr jint kTurnSwing = 15;

// Measures one rectangle of the sprite and returns a single value of it; the callers read 2 as a
// width and 3 as a height. With ofAnim the frame argument is an animation number, measured at its
// first frame. A missing sprite or a failed allocation gives 0.
jint rectValue(ASprite* sp, jint frame, jint index, jint which, bool ofAnim) {
  IntArray* r = newIntArray(4);
  if (!r || !sp) return 0;
  if (ofAnim) sp->getAFrameRect(frame, 0, index, r, 0, 1);
  else sp->getFrameRect(frame, index, r, 0);
  return (*r)[which];
}

// Expects a menu item list and an index below s_menuItemCount, as neither is checked here. The
// mask strips the extra bits an entry carries beside its text id.
String* itemText(jint i) {
  IntArray* items = getStatics()->s_menuItems;
  return cGame::getString((*items)[i] & kItemIdMask);
}

// Element 0 of a wrapped text holds its line count. Null, empty or zero all count as one line, so
// an item without text still takes up a row.
jint lineCount(ShortArray* lines) { return (lines && lines->m_length > 0 && (*lines)[0] > 0) ? (*lines)[0] : 1; }

// The swing of the column (A) and the ring's phase step along it (q).
void swing(jint* a, jint* q) {
  StaticClass* s = getStatics();
  *a = (s->s_carouselSwingTurn + s->s_carouselSwingOpen) * cGame::cos256(s->s_carouselAngle * 256 / 360);
  const jint count = s->s_menuItemCount;
  IntArray* pos = s->s_carouselPositions;
  // The y of the last item, the odd entry of the last pair. The step is whole degrees per pixel: a
  // last item at 150 gives 2, one beyond 360 gives 0, and then the rope and items share one phase.
  const jint lastY = (count > 0 && pos && 2 * count <= pos->m_length) ? (*pos)[2 * count - 1] : 0;
  *q = jdiv(360, lastY);
}

// Works in 256ths of a pixel and adds 128 to round before the shift: on a 480 wide screen a sum of
// 200 gives 240 + 1 = 241.
jint ringX(jint a, jint phase) {
  StaticClass* s = getStatics();
  return s->s_screenWidth / 2 +
         jshr(a + s->s_carouselRingAmplitude * cGame::cos256(phase * 256 / 360) + 128, 8);
}

}  // namespace

void cGameMenus::initCarouselMenu(jint menu, jint font) {
  StaticClass* s = getStatics();
  s->s_carouselLocked = 0;
  s->s_carouselRingVisible = 1;
  clearSoftKeys();
  disableOption(ITEM_LEVEL_GRID, 1);
  if (s->s_mapWorld == -1) disableOption(ITEM_CONTINUE, 1);
  if (s->s_levelType == 2) disableOption(225, 1);
  if (s->s_optionFlag) replaceOption(192, 191); else replaceOption(191, 192);
  if (s->s_soundOn) replaceOption(186, 185); else replaceOption(185, 186);
  if (s->s_musicOn) replaceOption(184, 183); else replaceOption(183, 184);
  s->s_carouselTurnState = 2;
  s->s_carouselCloseFace = -1;
  s->s_carouselFace = 0;
  s->s_carouselTurnTime = 0;
  s->s_carouselSpeed = 120;
  s->s_carouselRingSpeed = 160;
  s->s_carouselRingAmplitude = 1;
  s->s_carouselFont = font;
  s->s_carouselMenu = menu;
  ASprite* sp = cGameSprites::spriteAt(kCarouselSprite);
  s->s_carouselItemHeight = rectValue(sp, kOneLineAnim, 0, 3, true);
  const jint boxW = rectValue(sp, kOneLineAnim, 1, 2, true);
  // This player is created once and kept when the menu is built again, unlike the item players
  // below.
  if (!s->s_carouselFlashPlayer) {
    QXLibPlayer* f = newObject<QXLibPlayer>();
    if (f) QXLibPlayer::init(f, sp, 0, 0);
    s->s_carouselFlashPlayer = f;
  }
  // Read after the options above are disabled or swapped, because the arrays and loops below are
  // sized by it.
  const jint count = s->s_menuItemCount;
  s->s_carouselItems = newObjectArray(0, count);
  s->s_carouselPositions = newIntArray(2 * count);
  s->s_listRowTops = newIntArray(count);
  s->s_listRowBottoms = newIntArray(count);
  IntArray* heights = newIntArray(count);
  if (!s->s_carouselItems || !s->s_carouselPositions || !s->s_listRowTops ||
      !s->s_listRowBottoms || !heights) {
    return;
  }
  ASprite* f = cGameSprites::spriteAt(font);
  jint total = 0;
  for (jint i = 0; i < count; ++i) {
    QXLibPlayer* p = newObject<QXLibPlayer>();
    if (!p) return;
    QXLibPlayer::init(p, cGameSprites::spriteAt(kCarouselSprite), 0, 0);
    (*s->s_carouselItems)[i] = p;
    const jint lines = f ? lineCount(f->wrapText(itemText(i), boxW)) : 1;
    // Animation 1 is the one-line box and 2 the taller one: one line gives 1, two or more give 2.
    // The painting code adds its offsets to this number, so the order of the animations matters.
    p->setAnim((lines - 1 < 1 ? lines - 1 : 1) + 1, -1);
    (*heights)[i] = lines * s->s_carouselItemHeight;
    total += (*heights)[i];
  }
  const jint h = s->s_screenHeight;
  const jint top = 19 * h / 100;
  const jint bottom = 9 * h / 100;
  // Shares the free height among the gaps, then holds it between 10 and 16. At height 640, five
  // items of 60 leave 640 - 57 - 121 - 300 = 162, so 27, cut to 16. The count + 1 also keeps an
  // empty menu from dividing by zero.
  jint gap = jdiv(h - bottom - top - total, count + 1);
  if (gap > 16) gap = 16;
  if (gap < 10) gap = 10;
  s->s_carouselGap = gap;
  jint y = top;
  IntArray* rect = newIntArray(4);
  for (jint i = 0; i < count && rect; ++i) {
    // y is the centre of an item, so each step adds half of both neighbours. With top 121, gap 16
    // and heights of 60 the centres are 167 and 243.
    y += (*heights)[i] / 2 + (i > 0 ? (*heights)[i - 1] / 2 : 0) + gap;
    (*s->s_carouselPositions)[2 * i] = 0;
    (*s->s_carouselPositions)[2 * i + 1] = y;
    // Must follow the position writes, since the rectangle is offset by them. The x is still 0
    // here, but just the top and height are used.
    getCarouselItemRect(i, rect, 0);
    (*s->s_listRowTops)[i] = (*rect)[1];
    (*s->s_listRowBottoms)[i] = (*rect)[1] + (*rect)[3];
  }
  // At 90 degrees the cosine is zero and the column would show no swing; 360 puts it at full
  // swing.
  if (s->s_carouselAngle == 90) s->s_carouselAngle = 360;
  updateCarouselRing();
}

void cGameMenus::updateCarouselRing() {
  StaticClass* s = getStatics();
  s->s_carouselRingAngle =
      jrem(s->s_carouselRingAngle + s->s_frameMs * s->s_carouselRingSpeed / 1000, 360);
  // Falls from 210 at transition time 0 to 0 at 1000, passing 105 at 500.
  s->s_carouselSwingOpen = (jint)(kOpenSwing - s->s_transitionTime * kOpenSwing / 1000);
  s->s_carouselSwingTurn = s->s_carouselTurnTime * kTurnSwing / kCarouselTurnMs;
  jint a = 0;
  jint q = 0;
  swing(&a, &q);
  IntArray* pos = s->s_carouselPositions;
  // Only x is rewritten; y stays as initCarouselMenu laid it out and sets the phase, so items ride
  // the same wave as the rope segments.
  for (jint i = 0; pos && i < s->s_menuItemCount && 2 * i + 1 < pos->m_length; ++i) {
    (*pos)[2 * i] = ringX(a, s->s_carouselRingAngle + (*pos)[2 * i + 1] * q);
  }
}

// Adjusts the speed so that the closing swing ends on a multiple of 180 degrees, where the cosine
// peaks. From angle 0 at speed 120 with 1000 ms, 120 is predicted, 60 is missing, and the speed
// becomes 180.
void cGameMenus::snapCarouselRotation() {
  StaticClass* s = getStatics();
  const jint t = (jint)s->s_transitionTime;
  const jint predicted = jrem(s->s_carouselAngle + (jint)((jlong)s->s_carouselSpeed * t / 1000), 360);
  // An angle already on a multiple of 180 gets a further half turn, not zero.
  const jint extra = (predicted / 180 + 1) * 180 - predicted;
  s->s_carouselTurnState = 2;
  // The face the swing ends on, where the closing transition's last frame puts it.
  s->s_carouselCloseFace = jrem(predicted + extra, 360);
  s->s_carouselSpeed += jdiv(extra * 1000, t);
}

// Gives the rectangle in screen coordinates; index 0 is used for the whole box and 1 for its text
// area. On a bad item or missing data rect is left untouched, so callers see its old values.
void cGameMenus::getCarouselItemRect(jint item, IntArray* rect, jint index) {
  StaticClass* s = getStatics();
  ObjectArray* items = s->s_carouselItems;
  IntArray* pos = s->s_carouselPositions;
  if (!rect || rect->m_length < 4 || !items || !pos || item < 0 || item >= items->m_length ||
      2 * item + 1 >= pos->m_length) {
    return;
  }
  QXLibPlayer* p = static_cast<QXLibPlayer*>((*items)[item]);
  if (!p || !p->m_sprite) return;
  p->m_sprite->getAFrameRect(p->m_anim, p->m_frame, index, rect, 0, 1);
  (*rect)[0] += (*pos)[2 * item];
  (*rect)[1] += (*pos)[2 * item + 1];
}

void cGameMenus::paintCarousel() {
  StaticClass* s = getStatics();
  if (s->s_carouselRingVisible == 1) paintCarouselItems();
  // Drawn after the items, so the backdrop covers the upper end of the rope where they overlap.
  QXLibPlayer* b = s->s_carouselBackdropPlayer;
  if (b) {
    b->m_x = s->s_screenWidth / 2;
    b->m_y = 0;
    b->render();
  }
  paintNextTextElement(-1, -1, cGame::getString(s->s_menuTitleText), 0);
}

void cGameMenus::paintCarouselItems() {
  StaticClass* s = getStatics();
  ASprite* sp = cGameSprites::spriteAt(kCarouselSprite);
  ObjectArray* items = s->s_carouselItems;
  IntArray* pos = s->s_carouselPositions;
  const jint count = s->s_menuItemCount;
  if (!sp || !items || !pos || count <= 0 || items->m_length < count || pos->m_length < 2 * count) {
    return;
  }
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  jint a = 0;
  jint q = 0;
  swing(&a, &q);
  const jint segH = rectValue(sp, kRopeFrame, 0, 3, false);
  // Whole segments down to the last item's centre: 500 over 60 gives 8, starting at 0 to 420.
  const jint n = jdiv((*pos)[2 * count - 1], segH);
  for (jint k = 0; k < n; ++k) {
    sp->paintFrame(g, kRopeFrame, ringX(a, s->s_carouselRingAngle + k * segH * q), k * segH, 0);
  }
  ASprite* font = cGameSprites::spriteAt(s->s_carouselFont);
  IntArray* rect = newIntArray(4);
  if (!rect) return;
  for (jint i = 0; i < count; ++i) {
    items = s->s_carouselItems;
    pos = s->s_carouselPositions;
    const jint x = (*pos)[2 * i];
    const jint y = (*pos)[2 * i + 1];
    QXLibPlayer* p = static_cast<QXLibPlayer*>((*items)[i]);
    if (!p) continue;
    if (font && font->m_paletteCount > 0) font->m_currentPalette = 0;
    p->m_x = x;
    p->m_y = y;
    p->render();
    const jint anim = p->m_anim;
    if (i == s->s_menuSelection) {
      sp->paintFrame(s->s_drawGraphics, anim + kHighlightOffset, x, y, 0);
      QXLibPlayer* f = s->s_carouselFlashPlayer;
      const jint flash = anim + kFlashOffset;
      if (f && !f->m_ended) {
        // A running flash follows the selection and restarts only when the new item's box has the
        // other size.
        if (f->m_anim != flash) f->setAnim(flash, kFlashPasses);
        f->m_x = x, f->m_y = y, f->update(s->s_frameMs), f->render();
      }
      if (f && s->s_listTapped) {
        f->setAnim(flash, kFlashPasses);  // restarts an ended flash, keeps a running one
        f->m_x = x, f->m_y = y, f->update(s->s_frameMs), f->render();
        // Cleared once used, so one tap starts the flash once.
        s->s_listTapped = 0;
      }
    }
    getCarouselItemRect(i, rect, 1);
    if (!font) continue;
    ShortArray* lines = font->wrapText(itemText(i), (*rect)[2]);
    if (i == count - 1) {
      // Half the text's height below the centre is the item's lower edge, where the rope's end
      // hangs.
      sp->paintFrame(s->s_drawGraphics, kRopeEndFrame, x,
                     y + lineCount(lines) * s->s_carouselItemHeight / 2, 0);
    }
    const jint maxLines = jdiv((*rect)[3], font->getLineHeight() + font->getLineSpacing());
    font->drawPage(s->s_drawGraphics, itemText(i), lines, (*rect)[0] + (*rect)[2] / 2,
                   (*rect)[1] + (*rect)[3] / 2, 0, maxLines, kAnchorCentre, kCharLimit);
  }
}

// Navigation helpers of the menu screens and the text formatter.
#include "game/framework/navigation.h"

#include "game/framework/input.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"

namespace {

MenuScreenServices g_services;

// The transition time at which a screen is fully open for the zoom clip.
constexpr jlong kZoomOpenMs = 200;
// A key turn of the carousel starts on these actions (up and down, by key or by direction).
bool isCarouselTurnAction(jint action) {
  return action == 1 || action == 14 || action == 2 || action == 8;
}
bool isPageBackAction(jint action) { return action == 3 || action == 10; }
bool isPageOnAction(jint action) { return action == 4 || action == 12; }

// The held arrows, the taps on them, and the page step the released action asks for (-1, 0, 1).
jint pageArrowStep() {
  StaticClass* s = getStatics();
  s->s_leftArrowHeld =
      cGameInput::isPointerInRect(kPageArrowLeftX, kPageArrowY, kPageArrowSize, kPageArrowSize);
  s->s_rightArrowHeld =
      cGameInput::isPointerInRect(kPageArrowRightX, kPageArrowY, kPageArrowSize, kPageArrowSize);
  if (cGameInput::isTapInRect(kPageArrowLeftX, kPageArrowY, kPageArrowSize, kPageArrowSize)) {
    s->s_currentAction = 3;
  }
  if (cGameInput::isTapInRect(kPageArrowRightX, kPageArrowY, kPageArrowSize, kPageArrowSize)) {
    s->s_currentAction = 4;
  }
  const jint action = cGameInput::getReleasedAction();
  if (isPageBackAction(action)) return -1;
  if (isPageOnAction(action)) return 1;
  return 0;
}

}  // namespace

void setMenuScreenServices(const MenuScreenServices& services) { g_services = services; }

// ---- the screens' services ----

void cGameNavigation::clearSoftKeys() {
  // The soft keys belong to the menus, which install these services; without them there are none.
  if (g_services.clearSoftKeys) g_services.clearSoftKeys();
}

void cGameNavigation::setSoftKeys(jint right, jint left, jboolean overDialog) {
  if (g_services.setSoftKeys) g_services.setSoftKeys(right, left, overDialog);
}

void cGameNavigation::snapCarouselRotation() {
  if (g_services.snapCarouselRotation) g_services.snapCarouselRotation();
}

void cGameNavigation::updateCarouselRing() {
  if (g_services.updateCarouselRing) g_services.updateCarouselRing();
}

void cGameNavigation::getCarouselItemRect(jint item, IntArray* rect, jint index) {
  // Without the carousel's service the rectangle stays as it was.
  if (g_services.getCarouselItemRect) g_services.getCarouselItemRect(item, rect, index);
}

jint cGameNavigation::paintNextTextElement(jint minLevel, jint after, String* text,
                                           jboolean boxed) {
  if (g_services.paintNextTextElement) {
    return g_services.paintNextTextElement(minLevel, after, text, boxed);
  }
  return -1;  // no menus installed: no text elements
}

// ---- zoom clip and carousel ----

void cGameNavigation::clipZoom() {
  StaticClass* s = getStatics();
  if (!s->s_drawGraphics) return;
  const jlong t = s->s_transitionTime;
  const jint w = (jint)((jlong)s->s_screenWidth * t / kZoomOpenMs);
  const jint h = (jint)((jlong)s->s_screenHeight * t / kZoomOpenMs);
  s->s_drawGraphics->setClip(jshr(s->s_screenWidth - w, 1), jshr(s->s_screenHeight - h, 1), w, h);
}

void cGameNavigation::updateCarouselMenu() {
  StaticClass* s = getStatics();
  if (s->s_carouselTurnState == 1) {
    s->s_carouselTurnTime -= s->s_frameMs;
    if (s->s_carouselTurnTime < 0) {
      s->s_carouselAngle = 90;
      s->s_carouselTurnTime = 0;
      s->s_carouselTurnState = 0;
    }
  } else if (s->s_carouselTurnState == 2 && s->s_transitionTime >= 1000) {
    s->s_carouselAngle = 90;
    s->s_carouselTurnTime = 0;
    s->s_carouselTurnState = 0;
  }
  const jint action = cGameInput::getReleasedAction();
  if (isCarouselTurnAction(action) && s->s_carouselTurnState == 0) {
    s->s_carouselFace = jrem(s->s_carouselFace + 1, 2);
    s->s_carouselAngle += 180 * s->s_carouselFace;
    s->s_carouselTurnState = 1;
    s->s_carouselTurnTime = kCarouselTurnMs;
  }
  if (s->s_carouselTurnState != 0) {
    s->s_carouselAngle =
        jrem(s->s_carouselAngle + jdiv(s->s_frameMs * s->s_carouselSpeed, 1000), 360);
  }
  // The per-frame steps are truncated, so a closing swing falls short of the face its speed was
  // set for: its last frame lands on that face, and the column leaves the screen square.
  if (s->s_carouselTurnState == 2 && s->s_carouselCloseFace >= 0 && s->s_transitionTime <= 0) {
    s->s_carouselAngle = s->s_carouselCloseFace;
    s->s_carouselCloseFace = -1;
  }
  updateCarouselRing();
  s->s_carouselRingVisible = (s->s_popupOpen || s->s_carouselLocked == 1) ? 0 : 1;
}

// ---- pages ----

void cGameNavigation::updateTwoPageArrows() {
  StaticClass* s = getStatics();
  s->s_page += pageArrowStep();
  if (s->s_page < 0) s->s_page = 0;
  if (s->s_page > 1) s->s_page = 1;
  s->s_pageFirstEntry = s->s_page == 0 ? 0 : kFirstPageEntries;
  s->s_pageEndEntry = s->s_page == 0 ? kFirstPageEntries : s->s_menuItemCount;
}

void cGameNavigation::updatePageArrows() {
  StaticClass* s = getStatics();
  const jint step = pageArrowStep();
  if (step < 0 && s->s_page > 0) s->s_page -= 1;
  if (step > 0 && s->s_page < s->s_pagedGridCount - 1) s->s_page += 1;
}

void cGameNavigation::setPageNumberText() {
  StaticClass* s = getStatics();
  StringBuffer* sb = newStringBuffer(16);
  if (!sb) return;
  sb->appendString(getConstString(46));
  sb->appendInt(s->s_page + 1);
  String* number = sb->toString();
  const jint at = paintNextTextElement(0, -1, number, false);
  if (at >= 0) paintNextTextElement(0, at, getConstString(0), false);
}

void cGameNavigation::setPagedGridSize(jint menu) {
  StaticClass* s = getStatics();
  if (menu == 15) {
    s->s_pagedGridCount = 30;
    s->s_pagedGridCellSize = 114;
    s->s_prevPageArrowElement = 9;
    s->s_nextPageArrowElement = 10;
  } else if (menu == 19) {
    s->s_pagedGridCount = 14;
    s->s_pagedGridCellSize = 86;
    s->s_prevPageArrowElement = 8;
    s->s_nextPageArrowElement = 9;
  }
}

// ---- statistics ----

jint cGameNavigation::getStatistic(jint id) {
  StaticClass* s = getStatics();
  switch (id) {
    case STAT_0: return s->s_stat0;
    case STAT_1: return s->s_stat1;
    case STAT_2: return s->s_stat2;
    case STAT_3: return s->s_stat3;
    case STAT_4: return s->s_stat4;
    case STAT_9: return s->s_stat9;
    case STAT_10: return s->s_stat10;
    case STAT_13: return s->s_stat13;
    case STAT_14: return s->s_stat14 + 1;
    case STAT_LEVELS_DONE_PERCENT:
    case STAT_WORLDS_REACHED:
    case STAT_AWARDS:
    case STAT_COLLECTIBLES:
    case STAT_AWARD_SCORE:
    case STAT_EXTRA_LEVELS_DONE:
      if (g_services.computedStatistic) return g_services.computedStatistic(id);
      // The screens compute these from the progress tables; without them they are 0.
      return 0;
    default:
      return 0;
  }
}

// ---- text formatting ----

String* cGameNavigation::formatText(String* format, ObjectArray* args) {
  if (!format || format->indexOfChar('%') < 0) return format;
  StringBuffer* sb = newStringBuffer(format->length() + 16);
  if (!sb) return format;
  sb->appendString(getConstString(46));
  // Characters are read through format each time: the buffer's growth may move its body.
  auto copy = [&](jint from, jint to) {
    for (jint k = from; k < to; ++k) sb->append(format->charAt(k));
  };
  const jint length = format->length();
  jint copied = 0;
  jint from = 0;
  for (;;) {
    const jint i = format->indexOfChar('%', from);
    if (i < 0 || i == length - 1) break;
    // The digit two places on; a '%' second to last has none and stays in the text.
    const jint digit = i + 2 < length ? format->charAt(i + 2) - '0' : -1;
    if (digit < 0 || digit > 9) {
      from = i + 1;
      continue;
    }
    copy(copied, i);
    if (args && digit < args->m_length) {
      Object* arg = (*args)[digit];
      sb->appendObject(arg);
    } else {
      logMessage("formatText: no argument %d (%d given)", digit, args ? args->m_length : 0);
    }
    copied = from = i + 3;
  }
  copy(copied, length);
  return sb->toString();
}

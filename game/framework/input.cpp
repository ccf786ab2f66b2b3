// Game keys, key maps, actions, the pointer latch and the hit tests.
#include "game/framework/input.h"

#include "game/framework/static_init.h"
#include "runtime/array.h"
#include "runtime/hashtable.h"
#include "runtime/lang.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// A held key stops counting here (a byte state).
constexpr jint kHeldLimit = 126;
// A key pressed and released before any frame saw the press: the next frame sees it pressed and
// the one after released, so a quick tap is neither lost to the readers of presses nor taken for
// a held key. A held key never counts this far.
constexpr jbyte kTapHeldBack = 127;
constexpr jint kKeyMapCapacity = 16;

struct KeyMapping {
  jint keyCode;
  jint gameKey;
};

// Digits, star, hash and the two soft keys.
constexpr KeyMapping kKeypadMap[] = {
    {48, 6},  {49, 7},  {50, 1},  {51, 9},  {52, 3},  {53, 5},  {54, 4},
    {55, 13}, {56, 2},  {57, 15}, {42, 16}, {35, 17}, {-6, 18}, {-7, 19},
};
// Fire and the arrows.
constexpr KeyMapping kNavMap[] = {{-5, 5}, {-1, 1}, {-2, 2}, {-3, 3}, {-4, 4}};

void putMapping(java_util_Hashtable* map, const KeyMapping& m) {
  if (!map) return;
  java_lang_Integer* key = java_lang_Integer::valueOf(m.keyCode);
  java_lang_Integer* value = java_lang_Integer::valueOf(m.gameKey);
  if (key && value) java_util_Hashtable::put(map, key, value);
}

jint lookUp(java_util_Hashtable* map, java_lang_Integer* key) {
  if (!map || !key) return -1;
  Object* value = java_util_Hashtable::get(map, key);
  if (!value || !instanceOf(value, kClass_java_lang_Integer)) return -1;
  return (jbyte) static_cast<java_lang_Integer*>(value)->m_value;
}

// The live state byte of game key k, or null when the arrays are missing or k is no game key.
jbyte* liveState(jint k) {
  ByteArray* live = getStatics()->s_keyStateLive;
  if (!live || k < 0 || k >= live->m_length) return nullptr;
  return &(*live)[k];
}

jint snapshotState(jint k) {
  ByteArray* keys = getStatics()->s_keyState;
  if (!keys || k < 0 || k >= keys->m_length) return 0;
  return (*keys)[k];
}

// The lowest game key whose snapshot state passes the test, or -1.
template <class Test>
jint lowestKey(Test test) {
  for (jint k = 0; k < kGameKeyCount; ++k) {
    if (test(snapshotState(k))) return k;
  }
  return -1;
}

bool inRange(jint lo, jint v, jint hi) { return lo <= v && v <= hi; }

}  // namespace

// ---- keys ----

void cGameInput::createKeyMaps() {
  StaticClass* s = getStatics();
  s->s_keypadKeyMap = newHashtable(kKeyMapCapacity);
  s->s_navKeyMap = newHashtable(kKeyMapCapacity);
}

void cGameInput::initKeyMaps() {
  createKeyMaps();
  for (const KeyMapping& m : kKeypadMap) putMapping(getStatics()->s_keypadKeyMap, m);
  for (const KeyMapping& m : kNavMap) putMapping(getStatics()->s_navKeyMap, m);
}

jint cGameInput::getGameKey(jint keyCode) {
  StaticClass* s = getStatics();
  java_lang_Integer* key = java_lang_Integer::valueOf(keyCode);
  jint k = lookUp(s->s_keypadKeyMap, key);
  if (k < 0) k = lookUp(s->s_navKeyMap, key);
  return k >= 0 && k < kGameKeyCount ? k : 0;
}

void cGameInput::recordKeyPressed(jint keyCode) {
  jbyte* state = liveState(getGameKey(keyCode));
  // Pressed again before the frame: the tap's release is dropped and the key is down.
  if (state && (*state <= 0 || *state == kTapHeldBack)) *state = 1;
}

void cGameInput::recordKeyReleased(jint keyCode) {
  jbyte* state = liveState(getGameKey(keyCode));
  if (!state || *state <= 0 || *state == kTapHeldBack) return;
  *state = *state == 1 ? kTapHeldBack : (jbyte)-*state;
}

void cGameInput::updateKeyStates() {
  StaticClass* s = getStatics();
  ByteArray* live = s->s_keyStateLive;
  ByteArray* keys = s->s_keyState;
  if (!live || !keys) return;
  for (jint k = 0; k < kGameKeyCount && k < live->m_length && k < keys->m_length; ++k) {
    jbyte& state = (*live)[k];
    if (state == kTapHeldBack) {
      (*keys)[k] = 1;
      state = -2;  // released after the one frame that saw the press
      continue;
    }
    (*keys)[k] = state;
    if (state < 0) {
      state = 0;  // the release has been reported once
    } else if (state > 0 && state < kHeldLimit) {
      ++state;
      if (k == kKeySoftLeft || k == kKeySoftRight) state = (jbyte)-state;
    }
  }
}

void cGameInput::clearKeyStates() {
  StaticClass* s = getStatics();
  for (ByteArray* a : {s->s_keyStateLive, s->s_keyState}) {
    for (jint k = 0; a && k < a->m_length; ++k) (*a)[k] = 0;
  }
}

bool cGameInput::isKeyDown(jint key) { return snapshotState(key) > 0; }

bool cGameInput::isKeyPressedNow(jint key) { return snapshotState(key) == 1; }

jint cGameInput::getPressedAction() {
  StaticClass* s = getStatics();
  if (s->s_currentAction != ACTION_NONE) {
    s->s_actionTaken = 1;
    return s->s_currentAction;
  }
  return lowestKey([](jint state) { return state == 1; });
}

jint cGameInput::getReleasedAction() {
  StaticClass* s = getStatics();
  if (s->s_currentAction != ACTION_NONE) {
    s->s_actionTaken = 1;
    return s->s_currentAction;
  }
  return lowestKey([](jint state) { return state < 0; });
}

// ---- pointer ----

void cGameInput::recordPointerPressed(jint x, jint y) {
  StaticClass* s = getStatics();
  s->s_pointerX = x;
  s->s_pointerY = y;
}

void cGameInput::recordPointerDragged(jint x, jint y) { recordPointerPressed(x, y); }

void cGameInput::recordPointerReleased(jint x, jint y) {
  StaticClass* s = getStatics();
  s->s_releaseX = x;
  s->s_releaseY = y;
  s->s_releasePending = 1;
}

void cGameInput::advanceInputLatch() {
  StaticClass* s = getStatics();
  if (s->s_releasePending) {
    s->s_pointerX = -1;
    s->s_pointerY = -1;
    s->s_releasePending = 0;
  }
  s->s_tapX = s->s_releaseX;
  s->s_tapY = s->s_releaseY;
  s->s_releaseX = -1;
  s->s_releaseY = -1;
  if (s->s_actionTaken) {
    s->s_currentAction = ACTION_NONE;
    s->s_heldAction = ACTION_NONE;
    s->s_actionTaken = 0;
  }
}

// ---- hit tests ----

bool cGameInput::isTapInRect(jint x, jint y, jint w, jint h) {
  StaticClass* s = getStatics();
  return inRange(x, s->s_tapX, jadd(x, w)) && inRange(y, s->s_tapY, jadd(y, h));
}

bool cGameInput::isPointerInRect(jint x, jint y, jint w, jint h) {
  StaticClass* s = getStatics();
  return inRange(x, s->s_pointerX, jadd(x, w)) && inRange(y, s->s_pointerY, jadd(y, h));
}

bool cGameInput::isTapOnScreen() { return inRange(0, getStatics()->s_tapY, kGameScreenHeight); }

bool cGameInput::isTapInAimArea() {
  StaticClass* s = getStatics();
  return 0 < s->s_tapY && s->s_tapY < jadd(s->s_deadLineY, 20);
}

bool cGameInput::isTapInContentArea() {
  StaticClass* s = getStatics();
  const jint cornerW = s->s_softKeyCornerWidth;
  return (0 <= s->s_tapY && s->s_tapY < jsub(s->s_screenHeight, s->s_softKeyCornerHeight)) ||
         (cornerW < s->s_tapX && s->s_tapX < jsub(kGameScreenWidth, cornerW));
}

jint cGameInput::findListRow(jint x, jint y) {
  StaticClass* s = getStatics();
  IntArray* tops = s->s_listRowTops;
  IntArray* bottoms = s->s_listRowBottoms;
  IntArray* centres = s->s_carouselPositions;
  if (!tops || !bottoms || !centres) return -1;
  jint count = tops->m_length < bottoms->m_length ? tops->m_length : bottoms->m_length;
  jint lo = 0;
  jint hi = count - 1;
  while (lo <= hi) {
    jint mid = (lo + hi) / 2;
    if ((*tops)[mid] > y) {
      hi = mid - 1;
    } else if (y <= (*bottoms)[mid]) {
      if (2 * mid >= centres->m_length) return -1;
      jint cx = (*centres)[2 * mid];
      return inRange(jsub(cx, kListRowHalfWidth), x, jadd(cx, kListRowHalfWidth)) ? mid : -1;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

void cGameInput::updateListHover() {
  StaticClass* s = getStatics();
  jint row = findListRow(s->s_pointerX, s->s_pointerY);
  if (row >= 0) s->s_menuSelection = row;
}

void cGameInput::selectListRowByTap() {
  StaticClass* s = getStatics();
  if (findListRow(s->s_tapX, s->s_tapY) < 0) return;
  s->s_currentAction = kKeyTouchSelect;
  s->s_listTapped = 1;
}

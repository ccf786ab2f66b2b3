// The layout tables: parsing the templates and the screens, numbering the player slots, the
// template states and the text elements of the open screen.
#include "game/framework/cgame.h"
#include "game/framework/pack_reader.h"
#include "game/screens/menus.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Turns the layout pack into nested arrays of shorts and looks after the players of its animated
// elements. loadLayoutPack drives the order: tables, templates, screens, then slot numbers, then
// the first players, and each step needs the results of the one before it. Parsing walks the bytes
// several times through one shared position, s_dataCursor, so array sizes are known before
// elements are stored. An element is a short array holding type, x, y and then its parameters. The
// lookups answer null or 0 for anything absent, which lets the painting and text methods run on
// incomplete layouts.
constexpr jint kRecordHeaderBytes = 10;
constexpr jint kLayoutPackConstant = 70;

bool isMainType(jint type) {
  switch (type) {
    case LAYOUT_OPTION_LIST: case LAYOUT_LEVEL_MAP: case LAYOUT_WORLD_MAP:
    case LAYOUT_CHOICE_GRID: case LAYOUT_HINT_LIST: case LAYOUT_PAGED_PICTURE:
    case LAYOUT_STATISTICS: case LAYOUT_CAROUSEL: case LAYOUT_GRID_SELECT:
    case LAYOUT_PAGED_GRID: case LAYOUT_SCREEN_PLAIN:
      return true;
    default:
      return false;
  }
}

// Inside a template only LAYOUT_ANIM is animated; a screen has two more such types. makeElement
// and the loops over slots must ask this with the same inTemplate value, because only elements
// accepted here are given room for a slot and a visible flag.
bool isAnimated(jint type, bool inTemplate) {
  if (inTemplate) return type == LAYOUT_ANIM;
  return type == LAYOUT_ANIM || type == LAYOUT_FIGURE_ANIM || type == LAYOUT_PAGE_ANIM;
}

// One record read at the data cursor.
struct Record {
  jint type = 0;
  jint x = 0;
  jint y = 0;
  jint n = 0;
  jint start = 0;  // position of the first parameter
};

// Reads the next record's head and skips its parameters. False at the end of the data, and for
// a record that the data cuts short or whose count is negative (logged; the rest is dropped).
bool nextRecord(ByteArray* data, const char* what, Record* r) {
  StaticClass* s = getStatics();
  const jint length = data ? data->m_length : 0;
  // Works from s_dataCursor, so a pass has to set it to 0 before its first call. Null data has
  // length 0 and ends at once.
  const jint at = s->s_dataCursor;
  if (at >= length) return false;
  if (length - at < kRecordHeaderBytes) {
    logMessage("layout %s: a record cut short at byte %d of %d is dropped", what, at, length);
    s->s_dataCursor = length;
    return false;
  }
  r->type = cGame::readShort(data);
  cGame::readShort(data);  // reserved
  r->x = cGame::readShort(data);
  r->y = cGame::readShort(data);
  r->n = cGame::readShort(data);
  r->start = s->s_dataCursor;
  // Compares the count with half the bytes left rather than doubling it first. With 7 bytes left,
  // 3 parameters fit and 4 are refused.
  if (r->n < 0 || r->n > (length - r->start) / 2) {
    logMessage("layout %s: record of type %d at byte %d gives %d parameters, %d bytes are left",
               what, r->type, at, r->n, length - r->start);
    // Moving the cursor to the end makes any further call return false too, so each pass over the
    // same data stops at the same record and the counts of one pass hold for the next.
    s->s_dataCursor = length;
    return false;
  }
  // The cursor goes past the parameters whether or not anyone reads them; makeElement returns to
  // them through start.
  s->s_dataCursor = r->start + 2 * r->n;
  return true;
}

// The element of a record: type, x, y and the parameters, with the run-time shorts of an animated
// element. An animated record without exactly five parameters would put its slot and visible
// flag on its data: it is logged and kept as a record that is never painted.
ShortArray* makeElement(ByteArray* data, const Record& r, jint dx, jint dy, bool inTemplate,
                        const char* what) {
  StaticClass* s = getStatics();
  jint type = r.type;
  jint extra = 0;
  if (isAnimated(type, inTemplate)) {
    if (r.n == kAnimParams) {
      // The run-time shorts come straight after the parameters: five parameters fill indexes 3 to
      // 7, so the added ones begin at 8.
      extra = LAYOUT_RUNTIME_SHORTS;
    } else {
      logMessage("layout %s: animated element of type %d has %d parameters, not %d; it is not shown",
                 what, type, r.n, kAnimParams);
      type = 0;
    }
  }
  // Index i of an element is parameter i - 3. A record with 4 parameters that is not animated
  // gives 7 shorts.
  ShortArray* e = newShortArray(r.n + 3 + extra);
  if (!e) return nullptr;
  (*e)[0] = (jshort)type;
  (*e)[1] = (jshort)(r.x - dx);
  (*e)[2] = (jshort)(r.y - dy);
  // nextRecord has already moved on to the next record. The position is put back after the
  // parameters are read, or the caller's walk would read this record's data again.
  const jint back = s->s_dataCursor;
  s->s_dataCursor = r.start;
  for (jint i = 0; i < r.n; ++i) (*e)[3 + i] = (jshort)cGame::readShort(data);
  s->s_dataCursor = back;
  return e;
}

// Null stands for a number outside the table as well as for a screen that has no data, so callers
// need one test for both.
ObjectArray* screenAt(jint screen) {
  ObjectArray* screens = getStatics()->s_screenLayouts;
  if (!screens || screen < 0 || screen >= screens->m_length) return nullptr;
  return static_cast<ObjectArray*>((*screens)[screen]);
}

void newPlayerFor(ShortArray* e) {
  StaticClass* s = getStatics();
  // The slot must have been given by assignLayoutPlayerSlots, and s_layoutPlayers must exist by
  // then. Without the array, or with a slot beyond it, the element gets no player and its visible
  // flag stays as it was.
  const jint slot = cGameMenus::param(e, kElementSlot);
  ObjectArray* players = s->s_layoutPlayers;
  if (!players || slot < 0 || slot >= players->m_length) {
    logMessage("layout: element of type %d has player slot %d outside the %d slots", (*e)[0], slot,
               players ? players->m_length : 0);
    return;
  }
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (!p) return;
  QXLibPlayer::init(p, cGameSprites::spriteAt(cGameMenus::param(e, 4) + kElementSpriteBase),
                    (*e)[1], (*e)[2]);
  p->setAnim(cGameMenus::param(e, 5), -1);
  players = s->s_layoutPlayers;
  (*players)[slot] = p;
  (*e)[kElementVisible] = 1;
}

}  // namespace

// ---- access ----

jint cGameMenus::param(ShortArray* element, jint i) {
  // A parameter that the data leaves out reads as 0, the same as one stored as 0. The index counts
  // from the type, so the first parameter is 3.
  if (!element || i < 0 || i >= element->m_length) return 0;
  return (*element)[i];
}

ShortArray* cGameMenus::screenHeader(jint screen) {
  ObjectArray* sc = screenAt(screen);
  if (!sc || sc->m_length < 1) return nullptr;
  return static_cast<ShortArray*>((*sc)[0]);
}

ShortArray* cGameMenus::screenElement(jint screen, jint e) {
  ObjectArray* sc = screenAt(screen);
  // Entry 0 is the header, not an element, so numbering starts at 1 and an index of 0 or -1 found
  // in a header leads to null.
  if (!sc || e < 1 || e >= sc->m_length) return nullptr;
  return static_cast<ShortArray*>((*sc)[e]);
}

// One less than the array length because of the header. Loops over elements therefore run from 1
// up to and including this count.
jint cGameMenus::screenElementCount(jint screen) {
  ObjectArray* sc = screenAt(screen);
  return sc ? sc->m_length - 1 : 0;
}

ObjectArray* cGameMenus::layoutTemplate(jint templ) {
  ObjectArray* all = getStatics()->s_layoutTemplates;
  if (!all || templ < 0 || templ >= all->m_length) return nullptr;
  return static_cast<ObjectArray*>((*all)[templ]);
}

// ---- parsing ----

void cGameMenus::createLayoutTables() {
  getStatics()->s_screenLayouts = newObjectArray(0, kLayoutScreens);
}

void cGameMenus::parseLayoutTemplates(ByteArray* data) {
  // Three passes: count the templates, size each one, fill them. For the records start, A, B,
  // start, C the first pass finds 2, the second makes arrays of 3 and 2 entries, and the third
  // puts each start record in entry 0 with its elements behind it.
  StaticClass* s = getStatics();
  Record r;
  // Pass 1: the templates.
  jint count = 0;
  bool first = true;
  s->s_dataCursor = 0;
  while (nextRecord(data, "templates", &r)) {
    if (first && r.type != LAYOUT_TEMPLATE_START) {
      logMessage("layout templates: the data begins with a record of type %d, not a template; "
                 "the records before the first template are skipped", r.type);
    }
    first = false;
    if (r.type == LAYOUT_TEMPLATE_START) ++count;
  }
  ObjectArray* all = newObjectArray(0, count);
  if (!all) return;
  s->s_layoutTemplates = all;
  // Pass 2: the size of each.
  jint t = -1;
  jint k = 0;
  s->s_dataCursor = 0;
  while (nextRecord(data, "templates", &r)) {
    if (r.type == LAYOUT_TEMPLATE_START) {
      // A template's size is known when the next one starts; k + 1 leaves room for its start
      // record.
      if (t >= 0) (*s->s_layoutTemplates)[t] = newObjectArray(0, k + 1);
      ++t;
      k = 0;
    } else if (t >= 0) {
      ++k;
    }
  }
  // No start record follows the last template, so its array is made after the loop.
  if (t >= 0) (*s->s_layoutTemplates)[t] = newObjectArray(0, k + 1);
  // Pass 3: the elements, placed relative to their template's origin.
  t = -1;
  jint i = 0;
  jint ox = 0;
  jint oy = 0;
  s->s_dataCursor = 0;
  while (nextRecord(data, "templates", &r)) {
    if (r.type == LAYOUT_TEMPLATE_START) {
      ++t;
      i = 0;
      // The start record keeps its own position, and the elements are stored as offsets from it.
      // With a start at (100, 40), an element at (112, 45) becomes (12, 5); paintTemplateState
      // adds the start position back.
      ox = r.x;
      oy = r.y;
      ShortArray* e = makeElement(data, r, 0, 0, true, "templates");
      ObjectArray* tp = layoutTemplate(t);
      if (tp && e) (*tp)[0] = e;
    } else if (t >= 0) {
      ++i;
      ShortArray* e = makeElement(data, r, ox, oy, true, "templates");
      ObjectArray* tp = layoutTemplate(t);
      if (tp && e && i < tp->m_length) (*tp)[i] = e;
    }
  }
}

void cGameMenus::parseScreenLayouts(jint screen, ByteArray* data) {
  StaticClass* s = getStatics();
  // Screen 0 is refused because entry 0 of the pack holds the templates.
  if (!s->s_screenLayouts || screen < 1 || screen >= s->s_screenLayouts->m_length) {
    logMessage("layout: screen %d is outside the screen table", screen);
    return;
  }
  Record r;
  jint count = 0;
  s->s_dataCursor = 0;
  while (nextRecord(data, "screen", &r)) ++count;
  ObjectArray* sc = newObjectArray(0, count + 1);
  if (!sc) return;
  (*s->s_screenLayouts)[screen] = sc;
  ShortArray* header = newShortArray(4);
  if (!header) return;
  sc = screenAt(screen);
  (*sc)[0] = header;
  // Stays -1 when no record has a main type. screenElement answers null for that, so users of the
  // header see no main element. With several main records the last one wins.
  jint mainIndex = -1;
  jint i = 1;
  s->s_dataCursor = 0;
  while (i <= count && nextRecord(data, "screen", &r)) {
    if (isMainType(r.type)) {
      mainIndex = i;
      (*header)[kHeaderType] = (jshort)r.type;
    }
    // Elements count from 1, so 0 can mean that no list item was found yet, and the first one
    // found is kept. The figure entry below works the other way: a later figure replaces an
    // earlier one.
    if (r.type == LAYOUT_LIST_ITEM && (*header)[kHeaderFirstItem] == 0) {
      (*header)[kHeaderFirstItem] = (jshort)i;
    }
    if (r.type == LAYOUT_FIGURE_ANIM) (*header)[kHeaderFigure] = (jshort)i;
    ShortArray* e = makeElement(data, r, 0, 0, false, "screen");
    if (!e) return;
    header = screenHeader(screen);
    sc = screenAt(screen);
    (*sc)[i] = e;
    ++i;
  }
  (*header)[kHeaderMain] = (jshort)mainIndex;
}

// Numbers the animated elements without gaps, templates first. If the templates hold 3 of them,
// they get slots 0 to 2 and the first on a screen gets 3. It has to run after all parsing, since
// an element parsed later would have no number of its own.
void cGameMenus::assignLayoutPlayerSlots() {
  StaticClass* s = getStatics();
  jint counter = 0;
  ObjectArray* all = s->s_layoutTemplates;
  for (jint t = 0; all && t < all->m_length; ++t) {
    ObjectArray* tp = layoutTemplate(t);
    for (jint i = 0; tp && i < tp->m_length; ++i) {
      ShortArray* e = static_cast<ShortArray*>((*tp)[i]);
      if (e && (*e)[0] == LAYOUT_ANIM) (*e)[kElementSlot] = (jshort)counter++;
    }
  }
  for (jint sc = 0; sc < kLayoutScreens; ++sc) {
    for (jint i = 1; i <= screenElementCount(sc); ++i) {
      ShortArray* e = screenElement(sc, i);
      if (e && isAnimated((*e)[0], false)) (*e)[kElementSlot] = (jshort)counter++;
    }
  }
  // The counter ends one past the highest slot, which is just the length needed.
  if (counter > 0) s->s_layoutPlayers = newObjectArray(0, counter);
}

void cGameMenus::loadLayoutPack() {
  StaticClass* s = getStatics();
  cGame::openPack(getConstString(kLayoutPackConstant));
  createLayoutTables();
  // A missing entry 0 gives null, which parses as an empty set of templates; a missing screen is
  // skipped and its table entry stays unset.
  ByteArray* data = cGame::readPackEntry(0);
  parseLayoutTemplates(data);
  for (jint sc = 1; sc < kLayoutScreens; ++sc) {
    data = cGame::readPackEntry(sc);
    if (data) parseScreenLayouts(sc, data);
  }
  cGame::closeResourceStream();
  // The players are made only after this, because newPlayerFor needs both the slot in the element
  // and the array it points into.
  assignLayoutPlayerSlots();
  createGroupPlayers(0);
  createGroupPlayers(1);
  createScreenPlayers(1);
  s->s_dataCursor = 0;
}

// ---- players ----

void cGameMenus::releaseTemplatePlayers(jint templ) {
  // Empties the slots but keeps their numbers, so createGroupPlayers can fill the same ones again.
  ObjectArray* tp = layoutTemplate(templ);
  ObjectArray* players = getStatics()->s_layoutPlayers;
  for (jint i = 0; tp && i < tp->m_length; ++i) {
    ShortArray* e = static_cast<ShortArray*>((*tp)[i]);
    if (!e || (*e)[0] != LAYOUT_ANIM) continue;
    const jint slot = (*e)[kElementSlot];
    if (players && slot >= 0 && slot < players->m_length) (*players)[slot] = nullptr;
    (*e)[kElementVisible] = 0;
  }
}

// Empties the slots of one screen; unlike releaseTemplatePlayers it does not touch the visible
// flags.
void cGameMenus::releaseScreenPlayers(jint screen) {
  ObjectArray* players = getStatics()->s_layoutPlayers;
  for (jint i = 1; i <= screenElementCount(screen); ++i) {
    ShortArray* e = screenElement(screen, i);
    if (!e || !isAnimated((*e)[0], false)) continue;
    const jint slot = (*e)[kElementSlot];
    if (players && slot >= 0 && slot < players->m_length) (*players)[slot] = nullptr;
  }
}

void cGameMenus::createGroupPlayers(jint templ) {
  ObjectArray* tp = layoutTemplate(templ);
  for (jint i = 0; tp && i < tp->m_length; ++i) {
    ShortArray* e = static_cast<ShortArray*>((*tp)[i]);
    if (e && (*e)[0] == LAYOUT_ANIM) newPlayerFor(e);
    tp = layoutTemplate(templ);
  }
}

void cGameMenus::createScreenPlayers(jint screen) {
  for (jint i = 1; i <= screenElementCount(screen); ++i) {
    ShortArray* e = screenElement(screen, i);
    if (e && isAnimated((*e)[0], false)) newPlayerFor(e);
  }
}

// ---- templates ----

jint cGameMenus::findTemplateState(jint templ, jint state) {
  // Gives the index of the marker whose parameter equals state. Failing that, the last marker for
  // state 1 serves, and -1 means neither exists. With markers for 1 and 2 at indexes 1 and 4,
  // state 2 gives 4 and state 5 gives 1.
  ObjectArray* tp = layoutTemplate(templ);
  jint fallback = -1;
  for (jint i = 0; tp && i < tp->m_length; ++i) {
    ShortArray* e = static_cast<ShortArray*>((*tp)[i]);
    if (!e || (*e)[0] != LAYOUT_STATE_MARKER) continue;
    if (param(e, 3) == state) return i;
    if (param(e, 3) == 1) fallback = i;
  }
  return fallback;
}

// Follows the run of list items from the first one: items at 5, 6 and 7 give 7. Another type in
// between ends the run, and a screen without list items gives 0.
jint cGameMenus::lastListElement(jint screen) {
  ShortArray* header = screenHeader(screen);
  jint i = header ? (*header)[kHeaderFirstItem] : 0;
  while (true) {
    ShortArray* next = screenElement(screen, i + 1);
    if (!next || (*next)[0] != LAYOUT_LIST_ITEM) break;
    ++i;
  }
  return i;
}

bool cGameMenus::usesTitleTemplate(jint screen) {
  ShortArray* header = screenHeader(screen);
  if (!header) return false;
  return param(screenElement(screen, (*header)[kHeaderMain]), 10) == 1;
}

void cGameMenus::paintTemplateState(jint screen, jint x, jint y, jint state, String* text,
                                    jboolean useTitleTemplate, jint minLevel, jint templ) {
  // A negative templ means the screen's main element decides. If that element is missing, param
  // gives 0 and template 0 is painted.
  if (templ < 0) {
    ShortArray* header = screenHeader(screen);
    ShortArray* main = header ? screenElement(screen, (*header)[kHeaderMain]) : nullptr;
    templ = (useTitleTemplate && usesTitleTemplate(screen)) ? param(main, 11) : param(main, 7);
  }
  ObjectArray* tp = layoutTemplate(templ);
  if (!tp || tp->m_length < 1) {
    logMessage("layout: screen %d paints template %d, which the layout does not have", screen,
               templ);
    return;
  }
  const jint marker = findTemplateState(templ, state);
  ShortArray* head = static_cast<ShortArray*>((*tp)[0]);
  const jint w = param(head, 3);
  const jint h = param(head, 4);
  jint x0 = x + param(head, 1);
  jint y0 = y + param(head, 2);
  // Parameter 5 shifts the origin vertically, parameter 6 horizontally: 1 centres the template on
  // the point, 2 puts its far edge there. With w = 60 and x0 = 100, the left side lands at 70 or
  // at 40.
  switch (param(head, 5)) {
    case 1: y0 -= jshr(h, 1); break;
    case 2: y0 -= h; break;
    default: break;
  }
  switch (param(head, 6)) {
    case 1: x0 -= jshr(w, 1); break;
    case 2: x0 -= w; break;
    default: break;
  }
  // Painting starts behind the chosen marker and runs to the next one or the end. Without a marker
  // it starts at element 1.
  for (jint i = marker + 1; i < tp->m_length; ++i) {
    if (marker < 0 && i == 0) continue;  // the template's own record draws nothing
    ShortArray* e = static_cast<ShortArray*>((*tp)[i]);
    if (!e) continue;
    paintLayoutElement(e, x0, y0, text, minLevel, true, false);
    tp = layoutTemplate(templ);
    // The closing marker has itself been passed to paintLayoutElement before the loop ends.
    if ((*e)[0] == LAYOUT_STATE_MARKER) break;
  }
}

// ---- text elements of the open screen ----

jint cGameMenus::getTextElementRect(jint after, IntArray* rect) {
  // The returned index can be passed back as after to reach the next text element; a negative
  // after starts from the beginning and -1 reports the end. A null or short rect is left alone,
  // which paintNextTextElement uses to search only.
  const jint screen = getStatics()->s_currentScreen;
  for (jint i = after < 0 ? 1 : after + 1; i <= screenElementCount(screen); ++i) {
    ShortArray* e = screenElement(screen, i);
    if (!e || (*e)[0] != LAYOUT_TEXT) continue;
    if (rect && rect->m_length >= 4) {
      (*rect)[0] = (*e)[1];
      (*rect)[1] = (*e)[2];
      (*rect)[2] = param(e, 4);
      (*rect)[3] = param(e, 5);
    }
    return i;
  }
  return -1;
}

jint cGameMenus::paintNextTextElement(jint minLevel, jint after, String* text, jboolean boxed) {
  const jint screen = getStatics()->s_currentScreen;
  const jint i = getTextElementRect(after, nullptr);
  if (i < 0) return -1;
  paintLayoutElement(screenElement(screen, i), 0, 0, text, minLevel, false, boxed);
  return i;
}

void cGameMenus::paintNthTextElement(jint minLevel, jint n, String* text, jboolean boxed) {
  const jint screen = getStatics()->s_currentScreen;
  jint count = -1;
  for (jint i = 1; i <= screenElementCount(screen); ++i) {
    if (count >= n) {
      paintLayoutElement(screenElement(screen, i), 0, 0, text, minLevel, false, boxed);
      return;
    }
    ShortArray* e = screenElement(screen, i);
    if (e && (*e)[0] == LAYOUT_TEXT) ++count;
  }
}

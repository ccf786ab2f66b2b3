// The bubble pool, the per-bubble helpers and the board's hooks.
#include "game/board/board.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Empty until setBoardHooks is called, which is why the callers below test a hook before using it.
BoardHooks g_hooks;

// The pool is exhausted: logged once until a bubble could be taken again.
bool g_poolExhaustedLogged = false;

jint iabs(jint v) { return v < 0 ? jsub(0, v) : v; }

// The path-search markers of the actors reach a bubble's cell and path fields through these.
Bubble* asBubble(Object* o) {
  return o && o->m_classId == kClass_Bubble ? static_cast<Bubble*>(o) : nullptr;
}
jint pathColumn(Object* o) { Bubble* b = asBubble(o); return b ? b->m_col : 0; }
jint pathRow(Object* o) { Bubble* b = asBubble(o); return b ? b->m_row : 0; }
// No bubble counts as the largest jint, farther than any real path distance.
jint pathDistance(Object* o) { Bubble* b = asBubble(o); return b ? b->m_pathDistance : 0x7FFFFFFF; }
void setPath(Object* o, Object* parent, jint distance) {
  Bubble* b = asBubble(o);
  if (!b) return;
  // A parent that is not a bubble is stored as null.
  b->m_pathParent = asBubble(parent);
  b->m_pathDistance = distance;
}

}  // namespace

// Replaces the whole set: a hook left empty in the new one is gone, not kept from before.
void setBoardHooks(const BoardHooks& hooks) { g_hooks = hooks; }
const BoardHooks& boardHooks() { return g_hooks; }

// Tells the runtime about the reference fields. It has to run before the neighbour array is
// allocated and stored, as createBubblePool does.
void Bubble::init(Bubble* self) {
  registerRefFields(self, {&self->m_parent, &self->m_neighbours, &self->m_pathParent});
}

// Returns a bubble to its idle state but keeps its pool index and its neighbour array. Only its
// own links are cleared, so a bubble whose neighbours live on must go through unlinkNeighbours
// first.
void Bubble::reset() {
  m_x = -1000 * 65536;
  m_y = -1000 * 65536;
  m_vx = m_vy = 0;
  m_moveDir = -1;
  m_px = m_py = m_prevPx = m_prevPy = 0;
  m_wobbleLeft = 0;
  // Out of the spatial grid: a loose bubble's bucket is given up.
  m_bunch = BUNCH_LOOSE;
  updateSpatialCell();
  m_kind = 0;
  m_shownFrame = 0;
  m_col = m_row = 0;
  // Negative means no pop is scheduled; from 0 upwards the bubble counts as popping.
  m_popTimer = -1;
  m_lookStep = 0;
  m_lookDelay = 0;
  m_specialSlot = -1;
  m_parent = nullptr;
  m_flags = BUBBLE_FLAG_DIRTY;
  for (jint d = 0; d < 6; ++d) setNeighbour(d, nullptr);
}

// Previous and current pixel become equal, so a bubble that was just placed does not appear to
// have moved there.
void Bubble::syncPixelPos() {
  m_px = m_prevPx = jshr(m_x, 16);
  m_py = m_prevPy = jshr(m_y, 16);
  m_flags |= BUBBLE_FLAG_DIRTY;
}

bool Bubble::overlapsRect(jint x, jint y, jint w, jint h) const {
  // A bubble counts as a box reaching 18 pixels each way, edges included: for x 100 and w 50,
  // centres from 82 to 168 overlap.
  return m_px >= x - 18 && m_px <= x + w + 18 && m_py >= y - 18 && m_py <= y + h + 18;
}

// Takes pixels, unlike manhattanDistance, which takes 16.16 values. The sums are made in 64 bits,
// so distant points do not overflow.
bool Bubble::isWithinContact(jint px, jint py) const {
  const jlong dx = (jlong)px - m_px;
  const jlong dy = (jlong)py - m_py;
  // 1296 is 36 squared, and the test is strict: 35 pixels apart is contact, 36 is not.
  return dx * dx + dy * dy < 1296;
}

jint Bubble::manhattanDistance(jint x, jint y) const {
  return jadd(iabs(jsub(x, m_x)), iabs(jsub(y, m_y)));
}

// Null gives 0, the same as a bubble on the very same spot, so a caller that cares must check
// first.
jint Bubble::manhattanTo(const Bubble* o) const { return o ? manhattanDistance(o->m_x, o->m_y) : 0; }

jint cGameBoard::manhattan(jint x1, jint y1, jint x2, jint y2) {
  return jadd(iabs(jsub(x2, x1)), iabs(jsub(y2, y1)));
}

Bubble* Bubble::root() {
  Bubble* b = this;
  // A chain of satellites is never longer than the pool; the bound keeps a bad cycle finite.
  for (jint i = 0; b->m_parent && i < BUBBLE_POOL_SIZE; ++i) b = b->m_parent;
  return b;
}

// The transition is kept on the root, so a satellite restarts the look of its whole group. It
// starts from the frame now shown, which avoids a jump if an earlier transition was still running.
void Bubble::restartLookTransition(jint delay) {
  Bubble* r = root();
  r->m_lookFrom = r->m_shownFrame;
  r->m_lookStep = 9;
  r->m_lookDelay = delay;
  getStatics()->s_boardLooksChanged = 1;
}

void Bubble::startWobble(jint dirIndex, bool small) {
  StaticClass* s = getStatics();
  if (s->s_levelType == 2 || s->s_levelType == 3) return;
  Bubble* b = root();
  // Each of the six directions gets a sector of 170 units centred on it: for dirIndex 1 the result
  // lies between 85 and 254. The cluster's own angle is added below, so the wobble follows its
  // rotation.
  jint angle = jsub(jadd(cGameMath::random(170), jmul(dirIndex, 170)), 85);
  if (b->m_bunch >= 0) angle = jadd(angle, cGameBoard::bunchAngle1024(b->m_bunch));
  b->m_wobbleAngle = angle;
  b->m_wobbleAmp = small ? cGameMath::randomBetween(6, 12) : cGameMath::randomBetween(12, 24);
  b->m_wobbleLength = b->m_wobbleLeft = cGameMath::randomBetween(6, 8);
}

// Sorts the velocity into six directions: 0 right, 1 down right, 2 down left, 3 left, 4 up left, 5
// up right. Pure left or right needs the horizontal part to be the larger one: (-5, 3) gives 3,
// while (-3, -5) gives 4.
void Bubble::updateMoveDir() {
  const jint a = iabs(m_vy);
  const bool up = m_vy < 0;
  if (m_vx < 0) {
    m_moveDir = jsub(0, m_vx) > a ? 3 : (up ? 4 : 2);
  } else if (m_vx == 0) {
    StaticClass* s = getStatics();
    s->s_randomSeed = jadd(jmul(s->s_randomSeed, 1664525), 1013904223);
    // Straight vertical motion lies between two directions, so the generator decides. Bit 16 is
    // used because the low bits of such a generator repeat after very few steps.
    const bool bit = s->s_randomSeed & 0x10000;
    m_moveDir = bit ? (up ? 5 : 1) : (up ? 4 : 2);
  } else {
    m_moveDir = m_vx <= a ? (up ? 5 : 1) : 0;
  }
}

Bubble* Bubble::neighbour(jint d) const {
  if (!m_neighbours || d < 0 || d >= 6 || d >= m_neighbours->m_length) return nullptr;
  return static_cast<Bubble*>((*m_neighbours)[d]);
}

void Bubble::setNeighbour(jint d, Bubble* b) {
  if (!m_neighbours || d < 0 || d >= 6 || d >= m_neighbours->m_length) return;
  (*m_neighbours)[d] = b;
}

// Gives the plain neighbour closest to the direction of motion, or null. For a satellite its
// parent is tested and returned. At equal distance the lower direction index wins, since only a
// smaller distance replaces the best.
Bubble* Bubble::findNeighbourAlongMotion() {
  Bubble* best = nullptr;
  jint bestDistance = 99;
  for (jint i = 0; i < 6; ++i) {
    Bubble* n = neighbour(i);
    if (!n || !(n->isPlain() || isPlainColour(n->m_parent))) continue;
    const jint d = iabs(m_moveDir - i);
    // Directions form a ring: from 0 to 5 the difference is 5, but the distance is 1.
    const jint distance = d < 4 ? d : 6 - d;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = n->m_parent ? n->m_parent : n;
    }
  }
  return best;
}

void Bubble::unlinkNeighbours() {
  for (jint d = 0; d < 6; ++d) {
    Bubble* n = neighbour(d);
    if (!n) continue;
    setNeighbour(d, nullptr);
    // The link back is cleared only if it still names this bubble; the neighbour may have been
    // linked to another one since.
    if (n->neighbour(hexOpposite(d)) == this) n->setNeighbour(hexOpposite(d), nullptr);
  }
}

// The first s_liveBubbleCount entries are the bubbles in use and the rest are free. The bound here
// is the array, so free bubbles can be reached too, which allocBubble needs.
Bubble* cGameBoard::liveBubble(jint i) {
  ObjectArray* live = getStatics()->s_liveBubbles;
  return live && i >= 0 && i < live->m_length ? static_cast<Bubble*>((*live)[i]) : nullptr;
}

Bubble* cGameBoard::poolBubble(jint i) {
  ObjectArray* pool = getStatics()->s_bubblePool;
  return pool && i >= 0 && i < pool->m_length ? static_cast<Bubble*>((*pool)[i]) : nullptr;
}

void cGameBoard::createBubblePool() {
  StaticClass* s = getStatics();
  if (!s->s_bubblePool || !s->s_liveBubbles) {
    logMessage("bubble pool: the pool tables are missing, no bubbles made");
    return;
  }
  for (jint i = 0; i < BUBBLE_POOL_SIZE && i < s->s_bubblePool->m_length; ++i) {
    // Slots already filled are kept, so a second call makes only what is missing.
    if ((*s->s_bubblePool)[i]) continue;
    Bubble* b = newObject<Bubble>();
    if (!b) {
      logMessage("bubble pool: only %d bubbles could be made", i);
      break;
    }
    Bubble::init(b);
    b->m_poolIndex = (jshort)i;
    // Kept reachable while its neighbour array is allocated.
    (*s->s_bubblePool)[i] = b;
    (*s->s_liveBubbles)[i] = b;
    b->m_neighbours = newObjectArray(0, 6);
    b->m_cellX = b->m_cellY = -1;
    b->reset();
  }
  s->s_liveBubbleCount = 0;
}

// The first free bubble sits right behind those in use, so taking it only raises the count.
// Callers must handle null when the pool is exhausted.
Bubble* cGameBoard::allocBubble() {
  StaticClass* s = getStatics();
  Bubble* b = s->s_liveBubbleCount < BUBBLE_POOL_SIZE ? liveBubble(s->s_liveBubbleCount) : nullptr;
  if (!b) {
    if (!g_poolExhaustedLogged) {
      logMessage("bubble pool: all %d bubbles are in use, none taken", s->s_liveBubbleCount);
      g_poolExhaustedLogged = true;
    }
    return nullptr;
  }
  g_poolExhaustedLogged = false;
  s->s_shotLostFlag = 0;
  s->s_liveBubbleCount += 1;
  b->m_flags |= BUBBLE_FLAG_IN_USE;
  return b;
}

// The walkers and the special-bubble slots belong to the level mechanics (BoardHooks).
static void releaseWalkerOn(Bubble* b) {
  // A hook that was not installed is skipped.
  if (boardHooks().releaseWalkerOnBubble) boardHooks().releaseWalkerOnBubble(b);
}
static void releaseSpecialSlotOf(Bubble* b) {
  if (boardHooks().onSpecialBubbleReleased) boardHooks().onSpecialBubbleReleased(b);
}

// Looks the bubble up in the live table, because shuffling and earlier releases change the order
// there while the pool index stays fixed. A bubble already released lies behind the count, is not
// found, and so cannot be released twice. An index of -1 is ignored silently.
void cGameBoard::releaseBubble(jint poolIndex) {
  StaticClass* s = getStatics();
  Bubble* b = poolBubble(poolIndex);
  if (!b) {
    if (poolIndex != -1) logMessage("bubble pool: no bubble %d to release", poolIndex);
    return;
  }
  jint at = -1;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    if (liveBubble(i) == b) {
      at = i;
      break;
    }
  }
  if (at < 0) {
    logMessage("bubble pool: bubble %d is not in use, not released", poolIndex);
    return;
  }
  // The last live bubble takes the gap: of A, B, C, D, releasing B leaves A, D, C in use and B
  // behind them. A loop that releases while walking upwards would therefore step over D.
  s->s_liveBubbleCount -= 1;
  // The event, the hooks and the unlinking come before reset(), which wipes the kind, the special
  // slot and the links they read.
  if (b->m_kind == BUBBLE_KIND_POP_ON_TOUCH) cGameEvents::pushEvent(EVENT_POP_ON_TOUCH_GONE);
  releaseWalkerOn(b);
  releaseSpecialSlotOf(b);
  b->unlinkNeighbours();
  (*s->s_liveBubbles)[at] = (*s->s_liveBubbles)[s->s_liveBubbleCount];
  (*s->s_liveBubbles)[s->s_liveBubbleCount] = b;
  b->reset();
}

// Empties the board at once. All bubbles are reset, so links vanish on both sides without
// unlinking; the release hooks and the pop-on-touch event are not triggered.
void cGameBoard::resetBubblePool() {
  StaticClass* s = getStatics();
  for (jint i = 0; i < BUBBLE_POOL_SIZE; ++i) {
    if (Bubble* b = poolBubble(i)) b->reset();
  }
  s->s_liveBubbleCount = 0;
  resetAllBunches();
  clearSpatialGrid();
  if (s->s_heldBubbleActor) cActor::release(s->s_heldBubbleActor);
  s->s_heldBubbleActor = nullptr;
}

void cGameBoard::shuffleLiveBubbles() {
  StaticClass* s = getStatics();
  const jint n = s->s_liveBubbleCount;
  for (jint i = 0; i < n; ++i) {
    s->s_randomSeed = jadd(jmul(s->s_randomSeed, 1664525), 1013904223);
    // The unsigned shift keeps the value between 0 and 65535, so the remainder below is never
    // negative. A single bubble is handled apart because the divisor would be 0.
    const jint value = jushr(s->s_randomSeed, 16);
    const jint j = n == 1 ? 0 : value % (n - 1);
    Object* t = (*s->s_liveBubbles)[i];
    (*s->s_liveBubbles)[i] = (*s->s_liveBubbles)[j];
    (*s->s_liveBubbles)[j] = t;
  }
}

jboolean cGameBoard::isPopBurstActive() { return getStatics()->s_popBurstsActive > 0; }

void cGameBoard::playSound(jint id) {
  if (getStatics()->s_soundOn) cGameSounds::playSound(id, 1);
}

// Installed when the board's library is linked: the markers of the path search use the bubbles'
// own fields from the start.
static const bool g_pathAccessInstalled = [] {
  setBubblePathAccess({pathColumn, pathRow, pathDistance, setPath});
  return true;
}();

// The spawn functions through which the board, the levels and the screens make actors. Each
// takes a free actor and answers null, doing nothing, when the pool is exhausted.
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// What the actors see of a bubble until the board installs its accessors (cGameBoard's pool):
// cell (0, 0) and no recorded path.
jint defaultColumn(Object*) { return 0; }
jint defaultRow(Object*) { return 0; }
jint defaultPathDistance(Object*) { return 0x7FFFFFFF; }
void defaultSetPath(Object*, Object*, jint) {}

BubblePathAccess g_bubblePath{defaultColumn, defaultRow, defaultPathDistance, defaultSetPath};

// The pool is exhausted: logged once until an actor was found free again.
bool g_poolExhaustedLogged = false;

cActor* takeFree(const char* what) {
  cActor* actor = cActor::findFree();
  if (!actor) {
    if (!g_poolExhaustedLogged) {
      logMessage("cActor: all %d actors are in use, %s not spawned", ACTOR_POOL_SIZE, what);
      g_poolExhaustedLogged = true;
    }
    return nullptr;
  }
  g_poolExhaustedLogged = false;
  return actor;
}

// The spawners' parameter block, with its first n elements set.
IntArray* params(std::initializer_list<jint> values) {
  IntArray* p = getStatics()->s_actorParams;
  if (!p) return nullptr;
  jint i = 0;
  for (jint v : values) {
    if (i < p->m_length) (*p)[i] = v;
    ++i;
  }
  return p;
}

void clearListFields(cActor* a) {
  a->m_list = -1;
  a->m_next = nullptr;
  a->m_prev = nullptr;
}

// The actor set up by init is listed, or answered null when init left it free.
cActor* listed(cActor* a, jint list) {
  if (a->m_kind == ACTOR_KIND_FREE) return nullptr;
  clearListFields(a);
  cActor::insertInList(a, list);
  return a;
}

}  // namespace

void setBubblePathAccess(const BubblePathAccess& access) {
  g_bubblePath = access;
  if (!g_bubblePath.column) g_bubblePath.column = defaultColumn;
  if (!g_bubblePath.row) g_bubblePath.row = defaultRow;
  if (!g_bubblePath.pathDistance) g_bubblePath.pathDistance = defaultPathDistance;
  if (!g_bubblePath.setPath) g_bubblePath.setPath = defaultSetPath;
}

cActor* cActor::spawnAnim(ASprite* sprite, jint palette, jint x, jint y, jint anim, jint z,
                          jint state, jint list, jint endEvent) {
  cActor* a = takeFree("an animation");
  if (!a) return nullptr;
  init(a, ACTOR_KIND_ANIM, params({x, y, z}));
  a->m_palette = palette;
  a->m_state = state;
  QXLibPlayer* player = a->m_player;
  player->setSprite(sprite);
  player->m_x = x;
  player->m_y = y;
  // After a new sprite the player has no animation, so anim starts from frame 0.
  player->setAnim(anim, state == ACTOR_STATE_LOOP ? -1 : 1);
  clearListFields(a);
  if (list >= 0) insertInList(a, list);
  a->m_endEvent = endEvent;
  return a;
}

cActor* cActor::spawnAnimAt(ASprite* sprite, jint palette, jint x, jint y, jint anim, jint z,
                            jint state, jint list) {
  return spawnAnim(sprite, palette, x, y, anim, z, state, list, 0);
}

cActor* cActor::spawnGradient(jint x, jint y, jint width, jint height, jint colourA,
                              jint colourB, jint direction, jint z, jint list) {
  cActor* a = takeFree("a gradient box");
  if (!a) return nullptr;
  init(a, ACTOR_KIND_GRADIENT, params({x, y, z, width, height, colourA, colourB, direction}));
  return listed(a, list);
}

cActor* cActor::spawnEffectGroup(jint def, jint palette, jint x, jint y, jint z, jint list) {
  cActor* a = takeFree("an effect emitter");
  if (!a) return nullptr;
  a->m_palette = palette;
  init(a, ACTOR_KIND_EMITTER, params({x, y, z, def}));
  // Without a group the actor stays free; answering it would hand out an actor that the next
  // spawn may take.
  return listed(a, list);
}

cActor* cActor::spawnFloatingText(jint textId, jint x, jint y, jint list) {
  cActor* a = takeFree("a floating text");
  if (!a) return nullptr;
  init(a, ACTOR_KIND_FLOAT_TEXT, params({x, y, textId}));
  return listed(a, list);
}

cActor* cActor::spawnAtBubble(Object* bubble, jint distance, Object* predecessor) {
  cActor* a = takeFree("a path marker");
  if (!a) return nullptr;
  const jint column = g_bubblePath.column(bubble);
  const jint row = g_bubblePath.row(bubble);
  init(a, ACTOR_KIND_POINT, params({column, row, distance}));
  cActor* m = listHead(ACTOR_LIST_PATH);
  while (m && !(m->m_x == column && m->m_y == row)) m = m->m_next;
  clearListFields(a);
  if (m && g_bubblePath.pathDistance(bubble) <= distance) {
    // The cell has an entry at least as short already: nothing is queued.
    release(a);
    return nullptr;
  }
  g_bubblePath.setPath(bubble, predecessor, distance);
  release(m);
  insertInList(a, ACTOR_LIST_PATH);
  return a;
}

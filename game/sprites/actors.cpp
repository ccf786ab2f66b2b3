// The actor pool and the draw lists.
#include "game/sprites/actors.h"

#include "game/sprites/anim_player.h"
#include "game/sprites/effect_groups.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

bool validList(jint list) { return list >= 0 && list < ACTOR_LIST_COUNT; }

ObjectArray* drawLists() {
  ObjectArray* lists = getStatics()->s_drawLists;
  return lists && lists->m_length >= ACTOR_LIST_COUNT ? lists : nullptr;
}

void setHead(jint list, cActor* actor) {
  if (ObjectArray* lists = drawLists()) (*lists)[list] = actor;
}

// The order resortList keeps: by key, then by y.
jint compareKeyThenY(const cActor* a, const cActor* b) {
  const jint ka = cActor::depthKey(a);
  const jint kb = cActor::depthKey(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  if (a->m_y != b->m_y) return a->m_y < b->m_y ? -1 : 1;
  return 0;
}

// Links actor in front of before (at the tail when before is null).
void linkBefore(cActor* actor, jint list, cActor* before, cActor* tail) {
  actor->m_list = list;
  if (before) {
    actor->m_next = before;
    actor->m_prev = before->m_prev;
    if (before->m_prev) {
      before->m_prev->m_next = actor;
    } else {
      setHead(list, actor);
    }
    before->m_prev = actor;
  } else {
    actor->m_next = nullptr;
    actor->m_prev = tail;
    if (tail) {
      tail->m_next = actor;
    } else {
      setHead(list, actor);
    }
  }
}

}  // namespace

void cActor::init(cActor* self) {
  registerRefFields(self, {&self->m_next, &self->m_prev, &self->m_player});
  self->m_list = -1;
  self->m_kind = ACTOR_KIND_FREE;
  self->m_effectGroup = -1;
}

void* cActor::getInterface(jint interfaceClassId) {
  return interfaceClassId == kClass_IActorData ? static_cast<IActorData*>(this) : nullptr;
}

jint cActor::depthKey(const cActor* a) {
  const jint zy = jadd(jshl(a->m_z, 10), jshr(jadd(a->m_y, 128), 8));
  return jadd(jshl(zy, 10), jshr(jadd(a->m_x, 128), 8));
}

cActor* cActor::listHead(jint list) {
  ObjectArray* lists = drawLists();
  return lists && validList(list) ? static_cast<cActor*>((*lists)[list]) : nullptr;
}

cActor* cActor::poolAt(jint index) {
  ObjectArray* pool = getStatics()->s_actorPool;
  if (!pool || index < 0 || index >= pool->m_length) return nullptr;
  return static_cast<cActor*>((*pool)[index]);
}

void cActor::createPool() {
  StaticClass* s = getStatics();
  // An earlier pool's actors give their effect groups back and leave the lists.
  releaseAll();
  if (ObjectArray* lists = drawLists()) {
    for (jint i = 0; i < ACTOR_LIST_COUNT; ++i) (*lists)[i] = nullptr;
  }
  if (!s->s_actorPool) {
    logMessage("cActor: no actor pool to fill");
    return;
  }
  const jint n = s->s_actorPool->m_length < ACTOR_POOL_SIZE ? s->s_actorPool->m_length
                                                            : ACTOR_POOL_SIZE;
  for (jint i = 0; i < n; ++i) {
    cActor* actor = newObject<cActor>();
    // Stored in the pool (a root) before the player is allocated.
    (*getStatics()->s_actorPool)[i] = actor;
    if (!actor) continue;
    init(actor);
    actor->m_frameEvent = 0;
    actor->m_frameEvent2 = 0;
    QXLibPlayer* player = newObject<QXLibPlayer>();
    actor->m_player = player;
    if (player) QXLibPlayer::initReset(player);
  }
}

cActor* cActor::findFree() {
  ObjectArray* pool = getStatics()->s_actorPool;
  const jint n = pool ? pool->m_length : 0;
  for (jint i = 0; i < n; ++i) {
    cActor* actor = static_cast<cActor*>((*pool)[i]);
    // An actor without a player (the heap ran out while the pool was made) is never handed out.
    if (actor && actor->m_kind == ACTOR_KIND_FREE && actor->m_player) return actor;
  }
  return nullptr;
}

void cActor::release(cActor* actor) {
  if (!actor || actor->m_kind == ACTOR_KIND_FREE) return;
  actor->m_kind = ACTOR_KIND_FREE;
  unlinkFromList(actor);
  if (actor->m_player) actor->m_player->reset();
  if (actor->m_effectGroup >= 0) {
    cGameEffects::giveBackEffectGroup(actor->m_effectGroup);
    actor->m_effectGroup = -1;
  }
}

void cActor::unlinkFromList(cActor* actor) {
  if (!actor) return;
  if (validList(actor->m_list)) {
    if (actor->m_prev) {
      actor->m_prev->m_next = actor->m_next;
    } else if (listHead(actor->m_list) == actor) {
      setHead(actor->m_list, actor->m_next);
    }
    if (actor->m_next) actor->m_next->m_prev = actor->m_prev;
  }
  actor->m_list = -1;
  actor->m_next = nullptr;
  actor->m_prev = nullptr;
}

void cActor::insertInList(cActor* actor, jint list) {
  if (!actor) return;
  if (!validList(list)) {
    logMessage("cActor: no draw list %d", list);
    return;
  }
  if (actor->m_list >= 0) unlinkFromList(actor);
  const jint key = depthKey(actor);
  cActor* m = listHead(list);
  cActor* tail = nullptr;
  while (m && key > depthKey(m)) {
    tail = m;
    m = m->m_next;
  }
  linkBefore(actor, list, m, tail);
}

void cActor::resortList(jint list) {
  cActor* a = listHead(list);
  while (a) {
    cActor* next = a->m_next;
    if ((a->m_flags & ACTOR_FLAG_SORT_BY_Y) && a->m_prev && compareKeyThenY(a->m_prev, a) > 0) {
      // Back in front of the first actor that comes strictly after it: one exists before its
      // old place, so it only ever moves towards the head, and the walk goes on where it was.
      unlinkFromList(a);
      cActor* m = listHead(list);
      cActor* tail = nullptr;
      while (m && compareKeyThenY(m, a) <= 0) {
        tail = m;
        m = m->m_next;
      }
      linkBefore(a, list, m, tail);
    }
    a = next;
  }
}

void cActor::updateAll() {
  // The members of a list are taken before its first update, so that an update releasing or
  // moving any actor (itself, its successor) leaves the others their turn; an actor no longer in
  // the list when its turn comes is skipped.
  cActor* members[ACTOR_POOL_SIZE];
  for (jint list = 0; list < ACTOR_LIST_COUNT; ++list) {
    jint n = 0;
    for (cActor* a = listHead(list); a; a = a->m_next) {
      if (n == ACTOR_POOL_SIZE) {
        logMessage("cActor: draw list %d holds more than %d actors", list, ACTOR_POOL_SIZE);
        break;
      }
      members[n++] = a;
    }
    for (jint i = 0; i < n; ++i) {
      if (members[i]->m_list == list) members[i]->update();
    }
  }
}

void cActor::paintList(jint list) {
  cActor* a = listHead(list);
  while (a) {
    a->paint();
    a = a->m_next;
  }
}

void cActor::releaseList(jint list) {
  while (cActor* head = listHead(list)) {
    if (head->m_kind == ACTOR_KIND_FREE) {
      unlinkFromList(head);
    } else {
      release(head);
    }
  }
}

void cActor::releaseAll() {
  ObjectArray* pool = getStatics()->s_actorPool;
  const jint n = pool ? pool->m_length : 0;
  for (jint i = 0; i < n; ++i) {
    cActor* actor = static_cast<cActor*>((*pool)[i]);
    if (!actor) continue;
    if (actor->m_kind != ACTOR_KIND_FREE) {
      release(actor);
    } else if (actor->m_list >= 0) {
      unlinkFromList(actor);
    }
  }
}

jboolean cActor::isListEmpty(jint list) { return listHead(list) == nullptr; }

void cActor::setVisible(cActor* actor, jboolean visible) {
  if (!actor) return;
  if (visible) {
    actor->m_flags &= ~ACTOR_FLAG_HIDDEN;
  } else {
    actor->m_flags |= ACTOR_FLAG_HIDDEN;
  }
}

void cActor::freeze(cActor* actor) {
  if (actor) actor->m_flags |= ACTOR_FLAG_FROZEN;
}

void cActor::unfreeze(cActor* actor) {
  if (actor) actor->m_flags &= ~ACTOR_FLAG_FROZEN;
}

// Scene actors: everything that moves on a game screen and is not a bubble of the board. The
// actors come from one fixed pool of 300 cActor (s_actorPool), made once with a player each and
// never allocated during play; releasing only marks an actor free (m_kind -1).
//
// An actor in use can sit in one of eight draw lists (heads in s_drawLists), intrusive doubly
// linked lists kept in ascending depth-key order from head to tail, so the head is painted first
// (lowest). The key is
//
//   (((z << 10) + ((y + 128) >> 8)) << 10) + ((x + 128) >> 8)     (32-bit, wrapping)
//
// depth first, then the 256-pixel band of y, then that of x. A new actor goes in front of the
// first member whose key is not smaller, so among equal keys the last inserted is painted below.
// Actors with flag 1 are kept in (key, y) order by resortList, which walks the list once.
//
// The kinds (emitter, point, floating text, gradient box, animation, animation with a queued
// follow-up) and what each does per frame are in actor_kinds.cpp; the spawn functions, which
// answer null when the pool is exhausted, in spawners.cpp. Actors report to the game through the
// event-code queue: frame events when the player shows a given animation frame, and end events.
#pragma once

#include "game/framework/static_init.h"
#include "runtime/array.h"
#include "runtime/object.h"

class ASprite;
class QXLibPlayer;

inline constexpr jint ACTOR_POOL_SIZE = kActorPoolSize;
inline constexpr jint ACTOR_LIST_COUNT = kDrawListCount;

inline constexpr jint ACTOR_KIND_FREE = -1;
inline constexpr jint ACTOR_KIND_EMITTER = 1;
inline constexpr jint ACTOR_KIND_POINT = 2;
inline constexpr jint ACTOR_KIND_FLOAT_TEXT = 4;
inline constexpr jint ACTOR_KIND_GRADIENT = 5;
inline constexpr jint ACTOR_KIND_ANIM = 100;
inline constexpr jint ACTOR_KIND_ANIM_QUEUED = 101;

// Animated actors: played once, then the end event and release; looped, with the end event on
// every update that shows the last frame; played once, the end event once, then kept.
inline constexpr jint ACTOR_STATE_ONCE_EVENT = 10;
inline constexpr jint ACTOR_STATE_LOOP = 20;
inline constexpr jint ACTOR_STATE_ONCE = 30;

inline constexpr jint ACTOR_FLAG_SORT_BY_Y = 1;
inline constexpr jint ACTOR_FLAG_HIDDEN = 4;
inline constexpr jint ACTOR_FLAG_FROZEN = 8;

// The draw list of the board's path-search markers.
inline constexpr jint ACTOR_LIST_PATH = 6;
// Floating texts are drawn over everything of their list.
inline constexpr jint ACTOR_FLOAT_TEXT_DEPTH = 1100;
// The sprite-table slot of the floating texts' font.
inline constexpr jint ACTOR_FLOAT_TEXT_FONT = 3;

// The constant-only interface of the actors' data.
struct IActorData {};

class cActor : public Object, public IActorData {
 public:
  static constexpr jint kClassId = kClass_cActor;
  explicit cActor(jint classId = kClassId) : Object(classId) {}

  // The constructor body: the reference fields registered, then free and in no list.
  static void init(cActor* self);

  // slot 5: the IActorData part (never called through: it has no operations), else null.
  void* getInterface(jint interfaceClassId) override;
  // slot 6: the per-frame behaviour of the actor's kind (actor_kinds.cpp).
  virtual void update();
  // slot 7: paints the actor by its kind on s_drawGraphics.
  virtual void paint();

  // ---- the pool and the draw lists (actors.cpp) ----

  // Fills s_actorPool with 300 new free actors, each with a reset player. Actors of an earlier
  // pool are released first (so their effect groups are given back) and the lists emptied.
  static void createPool();
  // The first free actor in pool order, null when all are in use.
  static cActor* findFree();
  // Back to the pool: free, unlinked, player reset, effect group stopped and given back. Other
  // fields keep their values. Nothing for null or a free actor.
  static void release(cActor* actor);
  // release, then the holder is cleared, so that a static never keeps a freed actor.
  static void releaseAndClear(cActor*& actor) {
    release(actor);
    actor = nullptr;
  }
  static void unlinkFromList(cActor* actor);
  // Links an actor that is in no list into list by its key.
  static void insertInList(cActor* actor, jint list);
  // Moves each actor of the list that has ACTOR_FLAG_SORT_BY_Y and stands after one with a larger
  // (key, y) back to its place; one walk, ending for any keys and positions.
  static void resortList(jint list);
  // update of every actor of lists 0..7; each actor in a list when its list's turn comes is
  // updated once, whatever the updates before it release or move.
  static void updateAll();
  static void paintList(jint list);
  static void releaseList(jint list);
  static void releaseAll();
  static jboolean isListEmpty(jint list);
  static void setVisible(cActor* actor, jboolean visible);
  static void freeze(cActor* actor);
  static void unfreeze(cActor* actor);

  static jint depthKey(const cActor* actor);
  // The head of list, null when empty or not a list.
  static cActor* listHead(jint list);
  // The pool actor at index, or null.
  static cActor* poolAt(jint index);

  // ---- kinds and animation control (actor_kinds.cpp) ----

  // Sets up actor as kind from params (s_actorParams as the spawners fill it); an unknown kind or
  // an emitter without an effect group leaves the actor free. Nothing for a null actor.
  static void init(cActor* actor, jint kind, IntArray* params);
  // Makes actor an animated actor playing anim in state; restart starts anim again from frame 0
  // when it is running already.
  static void setAnim(cActor* actor, jint anim, jint state, jboolean restart);
  // Plays anim and then, unless nextAnim is -1, nextAnim in nextState; flag takes no part.
  static void setAnimThen(cActor* actor, jint anim, jint state, jint flag, jint nextAnim,
                          jint nextState);
  static void checkFrameEvents(cActor* actor);
  // The animation has ended (or cannot be played at all).
  bool animFinished() const;
  // The player stands on the last frame of its animation.
  bool onLastFrame() const;

  // ---- spawners (spawners.cpp); each answers null when no actor is free ----

  // An animated actor of sprite; list < 0 leaves it unlisted.
  static cActor* spawnAnim(ASprite* sprite, jint palette, jint x, jint y, jint anim, jint z,
                           jint state, jint list, jint endEvent);
  static cActor* spawnAnimAt(ASprite* sprite, jint palette, jint x, jint y, jint anim, jint z,
                             jint state, jint list);
  static cActor* spawnGradient(jint x, jint y, jint width, jint height, jint colourA,
                               jint colourB, jint direction, jint z, jint list);
  // An emitter of effect definition def; null also when no effect group could be started.
  static cActor* spawnEffectGroup(jint def, jint palette, jint x, jint y, jint z, jint list);
  static cActor* spawnFloatingText(jint textId, jint x, jint y, jint list);
  // A path-search marker of bubble's cell at distance in list 6, replacing a longer one of the
  // cell; null (nothing queued) when the cell has one at least as short already.
  static cActor* spawnAtBubble(Object* bubble, jint distance, Object* predecessor);

  // ---- fields ----

  jint m_nextAnim{};
  jint m_nextState{};
  cActor* m_next{};
  cActor* m_prev{};
  jint m_list{};
  jint m_kind{};
  jint m_state{};
  jint m_effectGroup{};
  jint m_x{};
  jint m_y{};
  jint m_z{};
  jint m_controlX{};
  jint m_controlY{};
  jint m_steps{};
  jint m_targetX{};
  jint m_targetY{};
  jint m_flags{};
  jint m_textId{};
  jint m_age{};
  jint m_palette{};
  jint m_colour2{};
  QXLibPlayer* m_player{};
  jint m_frameEvent{};
  jint m_frameEventFrame{};
  jint m_frameEvent2{};
  jint m_frameEvent2Frame{};
  jint m_endEvent{};
};

// What the path-search markers read and write of a board bubble. The board installs its own
// accessors; until then the defaults stand.
struct BubblePathAccess {
  jint (*column)(Object* bubble);
  jint (*row)(Object* bubble);
  jint (*pathDistance)(Object* bubble);
  void (*setPath)(Object* bubble, Object* predecessor, jint distance);
};
void setBubblePathAccess(const BubblePathAccess& access);

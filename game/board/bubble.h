// The bubbles of the board and the ten clusters that hold them.
//
// Every bubble on the play screen is one of BUBBLE_POOL_SIZE Bubble objects made once by the level
// start (s_bubblePool, never reordered); s_liveBubbles holds the same objects with the first
// s_liveBubbleCount in use, the rest free. A bubble in use is in a cluster (m_bunch >= 0), loose
// (-1: the shot in flight) or detached (-2: falling or flung away); any of them ends with
// BUBBLE_FLAG_POPPING and goes back to the pool at the next field update.
//
// Positions are 16.16 pixels. A cluster (cGame_CBubbleBunch, s_bunches) is a hexagonal grid
// with its own origin and rotation: cell (c, r) lies at ((2c + r) x 18.5, -r x 33) px from the
// origin, rows counting upward, and direction d steps (kHexDx[d], kHexDy[d]) clockwise from the
// right. Neighbour links (m_neighbours) are made when a bubble is put into a cell and cut when it
// leaves; they are the only adjacency the match and connection walks use. The screen-wide spatial
// grid (8 x 8 px buckets, one bubble each) files the cluster bubbles for the shot's contact search.
#pragma once

#include "runtime/array.h"
#include "runtime/object.h"

class cActor;

inline constexpr jint BUBBLE_POOL_SIZE = 170;
inline constexpr jint BUNCH_COUNT = 10;
inline constexpr jint BUNCH_CAPACITY = 180;

inline constexpr jint BUBBLE_FLAG_HOLDER = 0x1;
inline constexpr jint BUBBLE_FLAG_HIDDEN_COLOUR = 0x2;
inline constexpr jint BUBBLE_FLAG_NEVER_POPS = 0x4;
inline constexpr jint BUBBLE_FLAG_BIG = 0x8;
inline constexpr jint BUBBLE_FLAG_ITEM = 0x10;
inline constexpr jint BUBBLE_FLAG_TUTORIAL_MARK0 = 0x20;
inline constexpr jint BUBBLE_FLAG_TUTORIAL_MARK1 = 0x40;
inline constexpr jint BUBBLE_FLAG_TUTORIAL_MARK2 = 0x80;
inline constexpr jint BUBBLE_FLAG_IN_USE = 0x2000;
inline constexpr jint BUBBLE_FLAG_ANCHOR = 0x4000;
inline constexpr jint BUBBLE_FLAG_VISITED = 0x8000;
inline constexpr jint BUBBLE_FLAG_POPPING = 0x10000;
inline constexpr jint BUBBLE_FLAG_MOVED = 0x20000;
inline constexpr jint BUBBLE_FLAG_DIRTY = 0x40000;
inline constexpr jint BUBBLE_FLAG_FALLING = 0x80000;
inline constexpr jint BUBBLE_FLAG_TOUCHING = 0x200000;
inline constexpr jint BUBBLE_FLAG_RING = 0x400000;
inline constexpr jint BUBBLE_FLAG_COLOUR_HIDDEN = 0x800000;
inline constexpr jint BUBBLE_FLAG_BOUNCED = 0x1000000;

inline constexpr jint BUBBLE_KIND_BOMB = 7;
inline constexpr jint BUBBLE_KIND_LINE_DIAGONAL = 8;
inline constexpr jint BUBBLE_KIND_LINE_ROW = 9;
inline constexpr jint BUBBLE_KIND_WILDCARD = 10;
inline constexpr jint BUBBLE_KIND_POP_ON_TOUCH = 12;
inline constexpr jint BUBBLE_KIND_CONTAINER_SEALED = 13;
inline constexpr jint BUBBLE_KIND_COLOUR_BOMB = 14;  // 14..20
inline constexpr jint BUBBLE_KIND_PAINT = 21;        // 21..27
inline constexpr jint BUBBLE_KIND_PIERCING = 28;
inline constexpr jint BUBBLE_KIND_WALKER = 29;  // 29..35
inline constexpr jint KIND_SPECIAL = 36;
inline constexpr jint BUBBLE_KIND_POPUP = 37;  // 37, 38
inline constexpr jint BUBBLE_KIND_EMPTY_SHELL = 39;
inline constexpr jint BUBBLE_KIND_CONTAINER = 40;
inline constexpr jint BUBBLE_KIND_NO_HIDE = 43;

inline constexpr jint FRAME_HOLDER = 41;
inline constexpr jint FRAME_HIDDEN = 42;
inline constexpr jint FRAME_SLOT_CHARGED = 45;
inline constexpr jint FRAME_SLOT_FULL = 46;
inline constexpr jint FRAME_BIG = 47;
inline constexpr jint FRAME_BIG_HIDDEN = 54;
inline constexpr jint FRAME_ANCHOR_MARK = 62;

// Roles by m_bunch.
inline constexpr jint BUNCH_LOOSE = -1;
inline constexpr jint BUNCH_DETACHED = -2;

// The hexagonal directions: column and row steps, clockwise on screen from the right. The game
// data carries the same tables; the board relies on exactly these.
inline constexpr jint kHexDx[6] = {1, 1, 0, -1, -1, 0};
inline constexpr jint kHexDy[6] = {0, -1, -1, 0, 1, 1};
inline constexpr jint hexOpposite(jint d) { return d < 3 ? d + 3 : d - 3; }

class Bubble : public Object {
 public:
  static constexpr jint kClassId = kClass_Bubble;
  explicit Bubble(jint classId = kClassId) : Object(classId) {}

  // The constructor body: the reference fields registered.
  static void init(Bubble* self);

  // slot 6: off screen at (-1000, -1000), out of the spatial grid, kind 0, loose, no pop, no look
  // change, no slot, no big bubble, only BUBBLE_FLAG_DIRTY, no neighbours.
  virtual void reset();
  // slot 7: one frame: the movement (flight, fall or cell), the pop countdown and the look change.
  virtual void update();
  // slot 8: paints the bubble on s_drawGraphics.
  virtual void paint();

  bool isHolder() const { return m_flags & BUBBLE_FLAG_HOLDER; }
  bool isPlain() const { return m_kind < 7 && !isHolder(); }
  static bool isPlainColour(const Bubble* b) { return b && b->isPlain(); }
  bool isPopping() const { return m_flags & BUBBLE_FLAG_POPPING; }
  bool inBunch() const { return m_bunch >= 0; }

  void syncPixelPos();
  bool overlapsRect(jint x, jint y, jint w, jint h) const;
  bool isWithinContact(jint px, jint py) const;
  jint manhattanDistance(jint x, jint y) const;
  jint manhattanTo(const Bubble* other) const;
  // The bubble reached through m_parent until it is null.
  Bubble* root();
  void restartLookTransition(jint delay);
  void startWobble(jint dirIndex, bool small);
  void updateMoveDir();
  Bubble* findNeighbourAlongMotion();
  // Neighbour d (null when d is outside 0..5 or there is none).
  Bubble* neighbour(jint d) const;
  void setNeighbour(jint d, Bubble* b);
  void unlinkNeighbours();
  void updateCellPosition();
  void updateSpatialCell();
  bool canAttachAt(jint dir);
  bool canAttachOnSide(jint dir, jint side);
  // Requests the root's pop delay units of 62.5 ms from now (never postponing one due earlier).
  void schedulePop(jint delay, bool stopMotion);
  void detachFromBunch();

  jshort m_poolIndex{};
  jint m_x{};
  jint m_y{};
  jint m_vx{};
  jint m_vy{};
  jint m_moveDir{};
  jint m_impactVx{};
  jint m_impactVy{};
  jint m_px{};
  jint m_py{};
  jint m_prevPx{};
  jint m_prevPy{};
  jint m_wobbleAngle{};
  jint m_wobbleAmp{};
  jint m_wobbleLeft{};
  jint m_wobbleLength{};
  jint m_cellX{};
  jint m_cellY{};
  jint m_kind{};
  jint m_shownFrame{};
  jint m_bunch{};
  jint m_bunchAtUpdate{};
  jint m_col{};
  jint m_row{};
  jint m_popTimer{};
  jint m_flags{};
  jint m_walkDepth{};
  jint m_visitOrder{};
  jint m_lookFrom{};
  jint m_lookStep{};
  jint m_lookDelay{};
  jint m_specialSlot{};
  Bubble* m_parent{};
  ObjectArray* m_neighbours{};
  Bubble* m_pathParent{};
  jint m_pathDistance{};

 private:
  // false when the update ends with the movement
  bool updateMovement();
  bool updateFlight();
  void updatePopAndLook();
  void pop();
};

class cGame_CBubbleBunch : public Object {
 public:
  static constexpr jint kClassId = kClass_cGame_CBubbleBunch;
  explicit cGame_CBubbleBunch(jint classId = kClassId) : Object(classId) {}

  // Registers the six reference fields and clears every field.
  static void initFields(cGame_CBubbleBunch* self);

  Bubble* bubbleAt(jint i) const {
    return m_bubbles && i >= 0 && i < m_count && i < m_bubbles->m_length
               ? static_cast<Bubble*>((*m_bubbles)[i])
               : nullptr;
  }
  cActor* extraActor(jint i) const;

  jint m_type{};
  jint m_partner{};
  jint m_colourA{};
  jint m_colourB{};
  jint m_period{};
  jint m_variant{};
  jint m_stage{};
  jint m_param{};
  jint m_steps{};
  jint m_fromX{};
  jint m_timer{};
  jint m_timer2{};
  jint m_slideMs{};
  jint m_delay{};
  jboolean m_active{};
  ObjectArray* m_bubbles{};
  jshort m_count{};
  jshort m_prevCount{};
  Bubble* m_anchor{};
  jshort m_holderCount{};
  jshort m_placedCount{};
  jshort m_missCount{};
  jshort m_prevMissCount{};
  jint m_x{};
  jint m_y{};
  jint m_targetX{};
  jint m_targetY{};
  jint m_vx{};
  jint m_vy{};
  jboolean m_hold{};
  jint m_countdown{};
  cActor* m_actor{};
  cActor* m_actor2{};
  ObjectArray* m_extraActors{};
  jint m_fallSpeed{};
  jboolean m_pushPending{};
  jint m_angle{};
  jint m_sin{};
  jint m_cos{};
  jint m_angularSpeed{};
  jint m_stretch{};
  jint m_hangerCount{};
  IntArray* m_hangerCols{};
  jboolean m_hasHangers{};
  jint m_minX{};
  jint m_maxX{};
  jint m_minY{};
  jint m_maxY{};
};

// The level mechanics stepped over injected frame times on a small board: path movers, the item
// drop and thrower, incoming bubbles, special-bubble slots, walkers, the chain on the track and
// the lines of level types 5 to 7, with the damaged and empty tables that must not divide by
// zero or read past their ends; and what the level start clears and clamps for them.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "game/board/testing/board_fixture.h"
#include "game/framework/game_math.h"
#include "game/levels/level_checks.h"
#include "game/levels/level_data.h"
#include "game/levels/level_mechanics.h"
#include "game/levels/testing/level_fixture.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/event_queue.h"

using levelread::get;
using levelread::put;

namespace {

using M = cGameMechanics;

class MechanicsTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_ceilingY = 40;
    s->s_soundOn = 0;
    s->s_awards = newIntArray(30);
    s->s_levelType = 0;
    M::installMechanicsHooks();
  }
  static StaticClass* st() { return getStatics(); }
  static void clearQueue() { st()->s_eventCount = 0; }

  // A fixed cluster i at (x, y) px with one plain bubble of kind at its cell (0, 0).
  static Bubble* single(jint i, jint x, jint y, jint kind = 1) {
    makeBunch(i, x, y, 10);
    return place(i, 0, 0, kind);
  }
  static void useAllOfThePool() {
    while (cGameBoard::allocBubble()) {
    }
  }
};

// ---- shared helpers ----

TEST_F(MechanicsTest, PackedPointsKeepTheirSignAndRandomIndicesAreNeverNegative) {
  for (auto [x, y] : {std::pair{-5, -7}, std::pair{480, 260}, std::pair{-32768, 32767}, std::pair{0, -1}}) {
    const jint p = M::packPoint(x, y);
    EXPECT_EQ(std::make_pair(M::unpackX(p), M::unpackY(p)), std::make_pair(x, y));
  }
  // A generator state whose next 32-bit value is -2^31, the one value whose absolute value stays
  // negative: the index is 2^31 mod 7 = 2.
  const jlong next = 0x800000000000LL;
  jlong inverse = 1;  // the multiplier's inverse modulo 2^48, by Newton's steps
  for (int k = 0; k < 6; ++k) inverse = (inverse * (2 - java_util_Random::kMultiplier * inverse)) & java_util_Random::kMask;
  st()->s_random->m_seed = ((next - java_util_Random::kAddend) * inverse) & java_util_Random::kMask;
  EXPECT_EQ(M::randomIndex(7), 2);
}

// ---- path movers ----

class PathMoversTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    StaticClass* s = st();
    s->s_levelType = kLevelTypePaths;
    s->s_playFrames = 1;
    const jint wx[3] = {100, 300, 300}, wy[3] = {100, 100, 300};
    for (jint i = 0; i < 3; ++i) {
      put(s->s_waypointX, i, wx[i]);
      put(s->s_waypointY, i, wy[i]);
    }
    s->s_waypointCount = 3;
    s->s_pathCount = 1;
    put(s->s_pathLength, 0, 3);
    ByteArray* points = levelread::row<ByteArray>(s->s_pathWaypoints, 0);
    IntArray* times = levelread::row<IntArray>(s->s_pathTimes, 0);
    for (jint i = 0; i < 3; ++i) {
      put(points, i, i);
      put(times, i, 400);
    }
    s->s_moverCount = 1;
    sequence({0, 2, 0, -1});
    M::recreatePathMoverActors();
  }
  static void sequence(std::vector<int> v) {
    StaticClass* s = st();
    for (size_t i = 0; i < v.size(); ++i) put(s->s_moverSequence, (jint)i, v[i]);
    s->s_moverSequenceLength = (jint)v.size();
    s->s_moverSequencePos = 0;
    put(s->s_moverState, 0, -1);
  }
  static std::tuple<int, int, int, int> mover() {
    StaticClass* s = st();
    return {get(s->s_moverState, 0, -1), get(s->s_moverSegment, 0), get(s->s_moverX, 0),
            get(s->s_moverY, 0)};
  }
};

TEST_F(PathMoversTest, APathOfThreePointsIsWalkedAsThreeSegmentsThenTheNextPairIsTaken) {
  // (frame, path, segment, x, y) after each update of 40 ms; 400 ms per segment.
  const std::vector<std::tuple<int, int, int, int, int>> table = {
      {1, 0, 0, 100, 100},  {2, 0, 0, 120, 100},  {10, 0, 1, 280, 100}, {11, 0, 1, 300, 100},
      {12, 0, 1, 300, 120}, {17, 0, 1, 300, 220}, {21, 0, 2, 300, 300}, {22, 0, 2, 280, 280},
      {30, -1, 3, 120, 120}, {31, 0, 0, 100, 100}};
  size_t row = 0;
  for (int f = 1; f <= 34; ++f) {
    M::updatePathMovers();
    if (row < table.size() && std::get<0>(table[row]) == f) {
      auto [frame, path, seg, x, y] = table[row++];
      EXPECT_EQ(mover(), std::make_tuple(path, seg, x, y)) << "frame " << frame;
    }
  }
  EXPECT_EQ(row, table.size());
  // The second pair carries no item: the item actor is hidden.
  EXPECT_EQ(get(st()->s_moverItem, 0), -1);
  EXPECT_EQ(st()->s_moversLaunched, 2);
}

TEST_F(PathMoversTest, BadSequencesAndPathsLeaveTheMoverIdleAndZeroTimesMoveOn) {
  // An odd sequence wraps inside its pair: the item comes from the start, never past the end.
  sequence({0, 3, 0});
  M::updatePathMovers();
  EXPECT_EQ(get(st()->s_moverItem, 0), 3);
  put(st()->s_moverState, 0, -1);
  M::updatePathMovers();
  EXPECT_EQ(get(st()->s_moverItem, 0), 0);
  EXPECT_EQ(st()->s_moverSequencePos, 1);
  // An empty sequence and a path without points never start the mover.
  sequence({});
  M::updatePathMovers();
  EXPECT_EQ(get(st()->s_moverState, 0, -1), -1);
  put(st()->s_pathLength, 0, 0);
  sequence({0, 1});
  M::updatePathMovers();
  EXPECT_EQ(get(st()->s_moverState, 0, -1), -1);
  // A segment of 0 ms leaves the mover where it is for that frame and moves it on.
  put(st()->s_pathLength, 0, 3);
  put(levelread::row<IntArray>(st()->s_pathTimes, 0), 0, 0);
  sequence({0, 1});
  M::updatePathMovers();
  EXPECT_EQ(mover(), std::make_tuple(0, 1, 100, 100));
}

TEST_F(PathMoversTest, TheFirstTouchScoresAndDropsTheItemLaterTouchesOnlyPop) {
  StaticClass* s = st();
  s->s_targetsLeft = 2;
  M::updatePathMovers();  // carrying item 2 at (100, 100)
  Bubble* shot = shoot(0, 110, 95, 0, -800);
  M::hitPathMovers(shot);
  EXPECT_GE(shot->m_popTimer, 0);
  EXPECT_EQ(s->s_score, 100);
  EXPECT_EQ(s->s_targetsHit, 1);
  EXPECT_EQ(s->s_targetsLeft, 1);
  EXPECT_EQ(get(s->s_moverItem, 0), -1);
  Bubble* item = cGameBoard::liveBubble(live() - 1);
  EXPECT_EQ(std::make_tuple(item->m_kind, item->m_bunch, item->m_px, item->m_py),
            std::make_tuple(2, BUNCH_DETACHED, 100, 100));
  EXPECT_TRUE(item->m_flags & BUBBLE_FLAG_FALLING);
  // The hit mover flies off sideways and rises: 400 px/s right (it faced right), 60 px/s up.
  M::updatePathMovers();
  EXPECT_EQ(std::make_pair(get(s->s_moverX, 0), get(s->s_moverY, 0)), std::make_pair(116, 98));
  Bubble* second = shoot(0, 116, 98, 0, -800);
  M::hitPathMovers(second);
  EXPECT_GE(second->m_popTimer, 0);
  EXPECT_EQ(s->s_score, 100);
  EXPECT_EQ(s->s_targetsHit, 1);
}

TEST_F(PathMoversTest, AnItemWithThePoolUsedUpStillCountsSoTheLevelStaysWinnable) {
  StaticClass* s = st();
  s->s_targetsLeft = 1;
  M::updatePathMovers();
  Bubble* shot = shoot(0, 100, 100, 0, -800);
  useAllOfThePool();
  const jint before = live();
  clearQueue();
  M::hitPathMovers(shot);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(s->s_targetsLeft, 0);
  EXPECT_TRUE(queuedEvent(EVENT_MECH_LEVEL_WON));
}

// ---- the item drop and the item thrower ----

class ItemsTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    st()->s_lastBubbleKind = 3;
    st()->s_lowShotDir = 0;
    spot = single(0, 240, 100);
    M::createItemDropActors();
    M::createItemActorsC();
  }
  static std::tuple<int, int, int> drop() {
    StaticClass* s = st();
    return {s->s_itemDropState, s->s_itemDropX, s->s_itemDropY};
  }
  Bubble* spot = nullptr;
};

TEST_F(ItemsTest, TheCarrierFliesInHoldsAttachesItsBubbleAndLeaves) {
  M::startItemDrop();
  EXPECT_EQ(st()->s_itemDropDuration, 1411);  // 271 px at 192 px per second
  // (frame, state, x, y): in from the right, easing out to the free cell (258, 133) beside the
  // spot bubble, a hold, then out to the left, easing in.
  const std::vector<std::tuple<int, int, int, int>> table = {
      {1, 1, 530, 320}, {18, 1, 342, 191}, {35, 1, 258, 133}, {36, 2, 258, 133},
      {37, 3, 258, 133}, {58, 3, 170, 186}, {77, 3, -34, 310}};
  size_t row = 0;
  for (int f = 1; f <= 78; ++f) {
    clearQueue();
    M::updateItemDrop();
    if (row < table.size() && std::get<0>(table[row]) == f) {
      auto [frame, state, x, y] = table[row++];
      EXPECT_EQ(std::make_tuple(state, x, y), drop()) << "frame " << frame;
    }
    if (f == 36) {
      EXPECT_EQ(cGameBoard::findBubbleInCell(0, 1, -1), nullptr);
    }
    if (f == 37) {
      Bubble* b = cGameBoard::findBubbleInCell(0, 1, -1);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->m_kind, 3);
    }
  }
  EXPECT_EQ(st()->s_itemDropState, 0);
  EXPECT_TRUE(queuedEvent(EVENT_ITEM_DROP_LEFT));
}

TEST_F(ItemsTest, ACarrierScoresOnceAFlightAndAHitOneDropsItsBubble) {
  StaticClass* s = st();
  M::startItemDrop();
  M::updateItemDrop();
  Bubble* shot = shoot(0, s->s_itemDropX - 10, s->s_itemDropY, -800, 0);
  clearQueue();
  M::hitItemDrop(shot);
  EXPECT_GE(shot->m_popTimer, 0);
  EXPECT_EQ(s->s_itemDropState, 3);
  EXPECT_EQ(s->s_score, 100);
  EXPECT_EQ(s->s_targetsHit, 1);
  EXPECT_TRUE(queuedEvent(EVENT_ITEM_HIT));
  Bubble* fell = cGameBoard::liveBubble(live() - 1);
  EXPECT_EQ(std::make_tuple(fell->m_kind, fell->m_bunch), std::make_tuple(3, BUNCH_DETACHED));
  EXPECT_TRUE(fell->m_flags & BUBBLE_FLAG_FALLING);
  // A second shot of the same flight only pops on it.
  Bubble* again = shoot(0, s->s_itemDropX, s->s_itemDropY, -800, 0);
  M::hitItemDrop(again);
  EXPECT_GE(again->m_popTimer, 0);
  EXPECT_EQ(s->s_score, 100);
  EXPECT_EQ(s->s_targetsHit, 1);
  // A crossing is a new flight: its first hit scores again, and it drops nothing.
  for (int f = 0; f < 80 && s->s_itemDropState != 0; ++f) M::updateItemDrop();
  M::launchItemDrop(300, true);
  M::updateItemDrop();
  const jint before = live();
  M::hitItemDrop(shoot(0, s->s_itemDropX, 300, 800, 0));
  EXPECT_EQ(s->s_score, 200);
  EXPECT_EQ(live(), before + 1);  // only the shot itself
}

TEST_F(ItemsTest, RequestsWaitForTheBusyFigureALostSpotDropsAndNoLengthLeavesSafely) {
  StaticClass* s = st();
  M::startItemThrower();
  ASSERT_EQ(s->s_itemCPhase, 1);
  cGameEvents::pushEvent(EVENT_ITEM_DROP_START);
  M::updateItemDrop();
  EXPECT_EQ(s->s_itemDropPending, 1);
  EXPECT_EQ(s->s_itemDropState, 0);
  s->s_itemCPhase = 0;
  M::updateItemDrop();
  EXPECT_EQ(s->s_itemDropPending, 0);
  EXPECT_EQ(s->s_itemDropState, 1);
  // The spot bubble pops on the way: the carrier lets its bubble fall where it is.
  spot->schedulePop(0, false);
  M::updateItemDrop();
  EXPECT_EQ(s->s_itemDropState, 3);
  // A leave of no length (the carrier already at the far side) takes 1 ms, not a division by 0.
  s->s_itemDropState = 1;
  s->s_itemDropX = -50;
  M::dropBubbleFromItem();
  EXPECT_EQ(s->s_itemDropDuration, 1);
  M::updateItemDrop();
  EXPECT_EQ(s->s_itemDropState, 0);
}

TEST_F(ItemsTest, TheThrowerThrowsIntoTheFreeCellOrLeavesWithoutThrowingWhenHit) {
  StaticClass* s = st();
  // Without its sprite the thrower's animations end at once, so the throw starts next frame.
  M::startItemThrower();
  EXPECT_EQ(s->s_itemCActor->m_x, 480);
  cActor::updateAll();
  M::updateItemThrower();
  ASSERT_EQ(s->s_itemCPhase, 2);
  EXPECT_TRUE(s->s_itemCThrowing);
  // (throw ms, x, y) of the thrown bubble: from 60 px inside the edge to the cell (258, 133).
  const jint y0 = s->s_itemCActor->m_y;
  // The throw's first 40 ms are flown in the frame it starts.
  EXPECT_EQ(std::make_pair(s->s_itemCActor2->m_x, s->s_itemCActor2->m_y),
            std::make_pair(420 + (258 - 420) * 40 / 300, y0 + (133 - y0) * 40 / 300));
  M::updateItemThrower();
  EXPECT_EQ(s->s_itemCActor2->m_x, 420 + (258 - 420) * 80 / 300);
  for (int f = 0; f < 6; ++f) M::updateItemThrower();
  EXPECT_FALSE(s->s_itemCThrowing);
  ASSERT_NE(cGameBoard::findBubbleInCell(0, 1, -1), nullptr);
  cActor::updateAll();
  M::updateItemThrower();
  EXPECT_EQ(s->s_itemCPhase, 0);

  // With its sprite: a shot into the entering thrower's rectangle stops the throw.
  spritetest::TestSprite t;
  t.flags |= SPRITE_FLAG_RECT_LISTS;
  t.palettes = {{0x00FF00FF, kRed}};
  t.modules = {spritetest::TestModule::image(4, 4, spritetest::Bytes(16, 1))};
  t.frames = {spritetest::TestFrame({{0, 0, 0, 0}}, {{-20, -40, 40, 80}})};
  for (int a = 0; a <= THROWER_HIT_RIGHT; ++a) t.anims.push_back({{0, 3, 0, 0, 0}});
  (*s->s_sprites)[SPRITE_THROWER] = loadSprite(t.encode());
  M::createItemActorsC();
  M::startItemThrower();
  Bubble* shot = shoot(0, 470, s->s_itemCActor->m_y + 30, 800, 0);
  M::hitItemThrower(shot);
  EXPECT_EQ(s->s_itemCPhase, 3);
  EXPECT_GE(shot->m_popTimer, 0);
  for (int f = 0; f < 20; ++f) {
    cActor::updateAll();
    M::updateItemThrower();
    EXPECT_FALSE(s->s_itemCThrowing);
  }
  EXPECT_EQ(s->s_itemCPhase, 0);
}

// ---- incoming bubbles ----

class IncomingTest : public MechanicsTest {};

TEST_F(IncomingTest, ABubbleFliesACurveForASecondAndLandsUnderItsTarget) {
  StaticClass* s = st();
  single(0, 240, 100);
  M::createIncomingSlots(1);
  M::launchIncomingBubble(0, 4);
  ASSERT_NE((*s->s_incomingActors)[0], nullptr);
  EXPECT_EQ(get(s->s_incomingSide, 0), 1);
  // The slot is busy: another launch does nothing.
  M::launchIncomingBubble(0, 5);
  EXPECT_EQ(get(s->s_incomingKind, 0), 4);
  // Mid-flight the point is on the curve from (240, 100) over (249, 40) to the cell (258, 133),
  // worked in pixels (16.16 ends would overflow the products).
  for (int f = 0; f < 13; ++f) M::updateIncomingBubbles();
  const double u = 520 * 256 / 1000 / 256.0, v = 1 - u;
  EXPECT_NEAR(s->s_curveX, v * v * 240 + u * u * 258 + 2 * u * v * 249, 1.0);
  EXPECT_NEAR(s->s_curveY, v * v * 100 + u * u * 133 + 2 * u * v * 40, 1.0);
  for (int f = 0; f < 12; ++f) M::updateIncomingBubbles();
  Bubble* landed = cGameBoard::findBubbleInCell(0, 1, -1);
  ASSERT_NE(landed, nullptr);
  EXPECT_EQ(landed->m_kind, 4);
  EXPECT_EQ((*s->s_incomingActors)[0], nullptr);
}

TEST_F(IncomingTest, ATargetThatPopsTakesTheBubbleAndABoardWithoutFreeCellsGetsNone) {
  StaticClass* s = st();
  Bubble* target = single(0, 240, 100);
  M::createIncomingSlots(2);
  M::launchIncomingBubble(0, 4);
  target->schedulePop(0, false);
  const jint before = live();
  M::updateIncomingBubbles();
  EXPECT_EQ((*s->s_incomingActors)[0], nullptr);
  EXPECT_EQ(live(), before);
  // A bubble right above the dead line has no free cell below it: nothing is launched.
  cGameBoard::resetBubblePool();
  cGameBoard::resetAllBunches();
  single(1, 240, 490);
  M::launchIncomingBubble(1, 4);
  EXPECT_EQ((*s->s_incomingActors)[0], nullptr);
  EXPECT_EQ((*s->s_incomingActors)[1], nullptr);
  // Without slot tables the feature is off.
  M::releaseIncomingProjectiles();
  EXPECT_FALSE(cGameLevelSupport::hasIncomingSlots());
  M::launchIncomingBubble(1, 4);
  M::updateIncomingBubbles();
}

// ---- special-bubble slots ----

class SpecialSlotsTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    StaticClass* s = st();
    // Effect definition 0: a glow of 60 entries.
    spritetest::Bytes d = {1, 12};
    for (int v : {0, 0, 0, 0, 0, 0, 1, 100, 60, 10000, 0, 0}) spritetest::put16(d, v);
    d.push_back(2);
    d.push_back(6);
    for (int v : {0, 0, 1000, 0, 0, 0}) spritetest::put16(d, v);
    cGameEffects::createSpriteAnimPlayers();
    cGameEffects::loadEffectDefinitions(packtest::byteArrayOf(d));
    put(s->s_levelParams, 12, 4000);
    cGameLevels::createSpecialSlots();
    special = single(0, 300, 200, KIND_SPECIAL);
    place(0, 1, 0, 1);
    place(0, 2, 0, 1);
    s->s_specialCount = 1;
    put(s->s_specialFlag, 0, true);
    put(s->s_specialBubble, 0, static_cast<Object*>(special));
    special->m_specialSlot = 0;
  }
  static jint state() { return get(st()->s_specialState, 0); }
  static jint group() { return get(st()->s_specialGroup, 0); }
  static jint slots() {
    return group() < 0 ? -1 : (*static_cast<IntArray*>((*st()->s_effectGroups)[group()]))[EFFECT_GROUP_SLOTS];
  }
  static std::pair<jint, jint> point(IntArray* a) {
    return {M::unpackX(get(a, 0)), M::unpackY(get(a, 0))};
  }
  Bubble* special = nullptr;
};

TEST_F(SpecialSlotsTest, ChargesCountOncePerShotDecayAndTheThirdLaunchesTheGlow) {
  M::updateSpecialSlots();
  ASSERT_GE(group(), 0);
  EXPECT_EQ(slots(), 15);
  M::chargeSpecialSlot(0);
  M::chargeSpecialSlot(0);  // the same shot: counted once
  EXPECT_EQ(std::make_pair(state(), slots()), std::make_pair(1, 30));
  // Left alone, the charge drops back just over 4 seconds later.
  for (int f = 0; f < 100; ++f) M::updateSpecialSlots();
  EXPECT_EQ(state(), 1);
  M::updateSpecialSlots();
  EXPECT_EQ(std::make_pair(state(), slots()), std::make_pair(0, 15));
  for (int k = 0; k < 3; ++k) {
    M::markSpecialSlots();
    M::chargeSpecialSlot(0);
  }
  EXPECT_EQ(state(), 3);
  EXPECT_TRUE(M::isAnySpecialSlotFlying());
  EXPECT_EQ(point(st()->s_specialStart), std::make_pair(300, 200));
  EXPECT_EQ(point(st()->s_specialControl), std::make_pair(190, 230));
  // The second half starts once, when the flight passes 1500 ms: from the old control point to
  // the target point (80, 260).
  for (int f = 0; f < 38; ++f) M::updateSpecialSlots();
  EXPECT_EQ(point(st()->s_specialStart), std::make_pair(190, 230));
  EXPECT_EQ(point(st()->s_specialControl), std::make_pair(80, 260));
  for (int f = 0; f < 10; ++f) M::updateSpecialSlots();
  EXPECT_EQ(point(st()->s_specialStart), std::make_pair(190, 230));
  // The first half swerved left of the straight line, the second swerves right.
  IntArray& g = *static_cast<IntArray*>((*st()->s_effectGroups)[group()]);
  EXPECT_GT(g[EFFECT_GROUP_X], 190);
  clearQueue();
  for (int f = 0; f < 27; ++f) M::updateSpecialSlots();
  EXPECT_EQ(state(), 5);
  EXPECT_TRUE(queuedEvent(EVENT_MECH_LEVEL_LOST));
}

TEST_F(SpecialSlotsTest, ABlastedBubbleStopsItsGlowAndRetiringPicksTheSideByHalfThePlayHeight) {
  M::updateSpecialSlots();
  M::chargeSpecialSlot(0);
  const jint g = group();
  M::onSpecialBubbleBlasted(special);
  EXPECT_EQ(std::make_pair(state(), group()), std::make_pair(0, -2));
  EXPECT_EQ((*st()->s_specialBubble)[0], nullptr);
  EXPECT_EQ((*static_cast<IntArray*>((*st()->s_effectGroups)[g]))[EFFECT_GROUP_TIME_LEFT], 0);
  // The side: x below 320 (half of the 640 px play area) leaves by the left edge.
  for (auto [x, side] : {std::pair{300, 0}, std::pair{330, 480}}) {
    put(st()->s_specialGroup, 0, -1);
    put(st()->s_specialBubble, 0, static_cast<Object*>(special));
    special->m_px = x;
    M::retireSpecialSlot(0);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(point(st()->s_specialControl), std::make_pair(side, 320)) << x;
  }
  // The level's tear-down ends the slots and drops their tables; nothing runs on without them.
  cGameBoard::resetBubbleSprites();
  EXPECT_EQ(st()->s_specialCount, 0);
  EXPECT_EQ(st()->s_specialState, nullptr);
  M::updateSpecialSlots();
  M::chargeSpecialSlot(0);
  EXPECT_EQ(M::specialSlotStateOf(special), 0);
}

TEST_F(SpecialSlotsTest, ADroppedSpecialBubbleHopsAndKnocksBubblesOut) {
  M::updateSpecialSlots();
  M::chargeSpecialSlot(0);
  M::markSpecialSlots();
  M::chargeSpecialSlot(0);
  ASSERT_EQ(state(), 2);
  for (jint c = 0; c < 4; ++c) place(1, c, 0, 2);
  makeBunch(1, 100, 300);
  // The special bubble falls with its part: no flight to the target, the glow hops instead.
  cGameBoard::dropBunch(0, false);
  EXPECT_EQ(state(), 6);
  EXPECT_EQ(get(st()->s_specialSubState, 0), 4);
  auto* target = static_cast<Bubble*>((*st()->s_specialBubble)[0]);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->m_bunch, 1);
  for (int f = 0; f < 51; ++f) M::updateSpecialSlots();
  EXPECT_EQ(target->m_bunch, BUNCH_DETACHED);
  EXPECT_EQ(get(st()->s_specialSubState, 0), 3);
}

// ---- walkers ----

class WalkersTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    M::createWalkerSlots();
    makeBunch(0, 200, 200);
    walker = place(0, 0, 0, BUBBLE_KIND_WALKER + 2);
    place(0, 1, 0, 0);
    place(0, 2, 0, 1);
  }
  static cActor* actor(jint i) { return static_cast<cActor*>((*st()->s_walkerActors)[i]); }
  Bubble* walker = nullptr;
};

TEST_F(WalkersTest, AWalkerStepsEveryTwoSecondsPaintsWhatItReachesAndVanishesAtTheTenthCheck) {
  M::spawnWalker(walker, 3);
  ASSERT_NE(actor(0), nullptr);
  EXPECT_EQ(get(st()->s_walkerDir, 0), 0);
  // (ms, x): the eased walk from (200, 200) to the next bubble at (237, 200).
  for (auto [ms, x] : {std::pair{40, 201}, std::pair{240, 217}, std::pair{480, 237}}) {
    while (get(st()->s_walkerTimer, 0) < ms) M::updateWalkers();
    const double k = (256 - std::lround(256 * std::cos(2 * M_PI * (128 * ms / 500) / 256))) / 2;
    EXPECT_NEAR(actor(0)->m_x, 200 + 37 * k / 256, 1.0) << ms;
    EXPECT_EQ(actor(0)->m_x, x) << ms;
  }
  Bubble* first = cGameBoard::findBubbleInCell(0, 1, 0);
  EXPECT_EQ(first->m_kind, 0);
  M::updateWalkers();  // past 500 ms: the bubble takes the walker's colour
  EXPECT_EQ(first->m_kind, 2);
  EXPECT_EQ(first->m_lookStep, 9);
  // On to (2, 0), then back and forth (the only way out), until the tenth check.
  int frames = 0;
  while (actor(0) && frames < 1000) {
    M::updateWalkers();
    ++frames;
  }
  EXPECT_EQ(actor(0), nullptr);
  // Ten checks, each 51 frames (2040 ms) after its step began; 13 frames were run above.
  EXPECT_EQ(frames, 10 * 51 - 13);
  EXPECT_EQ(cGameBoard::findBubbleInCell(0, 2, 0)->m_kind, 2);
}

TEST_F(WalkersTest, AStuckWalkerVanishesAtOnceAndAFourthOneIsNotReleased) {
  // Nothing but a holder next to it: no direction at the spawn, so it never steps.
  cGameBoard::findBubbleInCell(0, 1, 0)->m_flags |= BUBBLE_FLAG_HOLDER;
  M::spawnWalker(walker, 3);
  EXPECT_EQ(actor(0), nullptr);
  cGameBoard::findBubbleInCell(0, 1, 0)->m_flags &= ~BUBBLE_FLAG_HOLDER;
  for (int i = 0; i < 3; ++i) M::spawnWalker(walker, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(actor(i), nullptr);
  const jint used = live();
  M::spawnWalker(walker, 3);
  EXPECT_EQ(live(), used);
  // A bubble going back to the pool takes the walkers standing on it.
  cGameMechanics::releaseWalkerOnBubble(cGameBoard::findBubbleInCell(0, 1, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(actor(i), nullptr);
}

// ---- the chain on the track ----

class TrackTest : public MechanicsTest {
 protected:
  // A chain of n bubbles on the moves, from (100, 100) px at one track unit per second.
  void chain(std::vector<int> moves, jint n, jint speed = 0x10000) {
    StaticClass* s = st();
    s->s_levelType = kLevelTypeTrack;
    s->s_trackOriginX = 100 << 16;
    s->s_trackOriginY = 100 << 16;
    s->s_trackSpeed = speed;
    s->s_trackMoves = newByteArray((jint)moves.size());
    s->s_trackLength = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
      put(s->s_trackMoves, (jint)i, moves[i]);
      s->s_trackLength += moves[i] < 4 ? 0x10000 : 0xC90F;
    }
    s->s_chainLength = n;
    ByteArray* records = newByteArray(3 * n);
    for (jint i = 0; i < n; ++i) put(records, 3 * i, i % 3);
    s->s_dataCursor = 0;
    M::buildTrackChain(records, n);
  }
  static std::pair<jint, jint> origin(jint i) {
    return {cGameBoard::bunch(i)->m_x >> 16, cGameBoard::bunch(i)->m_y >> 16};
  }
};

TEST_F(TrackTest, TheChainIsSpacedAThirdOfAUnitAndTurnsWithTheTrack) {
  chain({0, 4, 3, 2, 2}, 3);
  // Straight to the right: 37 px apart; a third of a unit later the next one.
  EXPECT_EQ(origin(0), std::make_pair(100, 100));
  EXPECT_EQ(origin(1), std::make_pair(136, 100));
  EXPECT_EQ(origin(2), std::make_pair(173, 100));
  EXPECT_EQ(cGameBoard::bunch(2)->m_angle, 0);
  // One second on: the rear bubble stands where the turn (code 4) begins, the front one is a
  // third of a unit into it and has turned by about a third of 90 degrees.
  for (int f = 0; f < 25; ++f) M::updateLevelType8();
  EXPECT_EQ(origin(0), std::make_pair(210, 100));
  EXPECT_EQ(cGameBoard::bunch(0)->m_angle, 0);
  EXPECT_NEAR(cGameBoard::bunch(2)->m_angle >> 8, 90 * 0x5555 * 2 / 0xC90F, 1);
}

TEST_F(TrackTest, AGapStopsTheFrontUntilTheRearReachesItThenClosesAndTheTrackWraps) {
  chain({0, 0, 0, 0, 2, 2, 2, 2}, 4);
  cGameBoard::clearBunchBubbles(1);  // the second bubble popped
  cGameBoard::resetBunch(1, true);
  const auto front = origin(2);
  for (int f = 0; f < 5; ++f) M::updateLevelType8();
  EXPECT_EQ(origin(2), front);  // the front part stands
  EXPECT_GT(origin(0).first, 100);
  int f = 0;
  while (st()->s_chainLength == 4 && f++ < 100) M::updateLevelType8();
  EXPECT_EQ(st()->s_chainLength, 3);
  EXPECT_EQ((std::vector<int>{get(st()->s_chainBunches, 0), get(st()->s_chainBunches, 1),
                              get(st()->s_chainBunches, 2)}),
            (std::vector<int>{0, 2, 3}));
  // The gap closed a frame's step short of a third of a unit behind the front part.
  EXPECT_NEAR(origin(2).first - origin(0).first, 37, 3);
  // Round and round: the track position stays within one loop.
  for (int k = 0; k < 300; ++k) {
    M::updateLevelType8();
    ASSERT_TRUE(st()->s_trackScroll >= 0 && st()->s_trackScroll < st()->s_trackLength);
  }
}

// The clusters are made once for the whole game: a level before this one left colours of -1
// (pick one at random), a partner and timers in them. The chain starts from clean parameters,
// so its anchors draw no random colour.
TEST_F(TrackTest, TheChainStartsFromCleanClusterParameters) {
  for (jint i = 0; i < 3; ++i) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    c->m_partner = 2;
    c->m_colourA = c->m_colourB = -1;
    c->m_period = 900;
    c->m_variant = 3;
  }
  cGameMath::seedRandom(77);
  chain({0, 0, 2, 2}, 3);
  const jint next = cGameMath::randomInt(0, 1 << 30);
  cGameMath::seedRandom(77);
  EXPECT_EQ(next, cGameMath::randomInt(0, 1 << 30)) << "the chain drew random numbers";
  for (jint i = 0; i < 3; ++i) {
    const cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    EXPECT_EQ((std::vector<jint>{c->m_partner, c->m_colourA, c->m_colourB, c->m_period, c->m_variant}),
              (std::vector<jint>{-1, 0, 0, 0, 0}))
        << "cluster " << i;
  }
}

TEST_F(TrackTest, NoMovesANegativeSpeedAndAnEmptyBoardAreHandled) {
  chain({}, 2);
  M::updateLevelType8();
  EXPECT_EQ(origin(0), std::make_pair(100, 100));
  cGameBoard::resetBubblePool();
  cGameBoard::resetAllBunches();
  chain({0, 1, 2, 3}, 2, -0x10000);
  for (int f = 0; f < 30; ++f) {
    M::updateLevelType8();
    ASSERT_TRUE(st()->s_trackScroll >= 0 && st()->s_trackScroll < st()->s_trackLength);
  }
  for (jint i = 0; i < 2; ++i) cGameBoard::resetBunch(i, true);
  clearQueue();
  M::updateLevelType8();
  EXPECT_TRUE(queuedEvent(EVENT_MECH_LEVEL_WON));
}

// ---- the lines of level types 5, 6 and 7 ----

class LinesTest : public MechanicsTest {
 protected:
  void SetUp() override {
    MechanicsTest::SetUp();
    StaticClass* s = st();
    // Template 0: three bubbles in a row.
    s->s_type5RowCount = 1;
    put(s->s_blockCounts, 0, 3);
    for (jint i = 0; i < 3; ++i) {
      put(levelread::row<ByteArray>(s->s_blockTable2612, 0), i, i - 1);
      put(levelread::row<ByteArray>(s->s_blockTable2620, 0), i, 1);
    }
  }
};

TEST_F(LinesTest, SlidingLinesWrapRoundTheirSpanAndAnEmptiedLineRefillsOffScreen) {
  StaticClass* s = st();
  s->s_levelType = kLevelTypeScrolling;
  s->s_type5RowCount = 2;
  put(s->s_blockCounts, 1, 3);
  s->s_type5RowSpacing = 100 << 16;
  s->s_type5HalfSpan = 300 << 16;
  s->s_type5RowSpeed = -(500 << 16);
  put(s->s_type5RowX, 0, -(50 << 16));
  put(s->s_type5RowX, 1, 250 << 16);
  put(s->s_type5RowY, 0, 100 << 16);
  put(s->s_type5RowY, 1, 200 << 16);
  s->s_type5ItemTimer = 0;
  cGameBoard::addBubbleLine(1, 1, 250 << 16, 200 << 16, 0, -1);
  M::updateLevelType5();
  // Line 0 passed the span's left end (240 - 300 px) and wraps to its right end; it is empty and
  // now off screen on the right, so it is refilled there.
  EXPECT_EQ(get(s->s_type5RowX, 0), 540 << 16);
  EXPECT_EQ(cGameBoard::bunch(0)->m_count, 3);
  EXPECT_EQ(get(s->s_type5RowX, 1), 230 << 16);
  EXPECT_EQ(cGameBoard::bunch(1)->m_x, 230 << 16);
  // An emptied line on screen stays empty.
  cGameBoard::clearBunchBubbles(1);
  cGameBoard::resetBunch(1, true);
  M::updateLevelType5();
  EXPECT_EQ(cGameBoard::bunch(1)->m_count, 0);
}

TEST_F(LinesTest, TimedLinesStartOnceEachAndALineDueWithEveryClusterBusyIsLost) {
  StaticClass* s = st();
  s->s_levelType = kLevelTypeDrops;
  s->s_playFrames = 5;
  s->s_targetsLeft = 3;
  s->s_type6Health = 100;
  s->s_type6LineCount = 3;
  const jint times[3] = {0, 400, 800};
  for (jint i = 0; i < 3; ++i) {
    put(s->s_type6LineTime, i, times[i]);
    put(s->s_type6LineDef, i, 0);
    put(s->s_type6LineX, i, 240);
    put(s->s_type6LineSpeed, i, 20);
  }
  // The board is empty: line 0 starts at once, and only once.
  M::updateLevelType6();
  EXPECT_EQ(cGameBoard::countNonEmptyBunches(false), 1);
  EXPECT_EQ(get(s->s_type6LineTime, 0), -1);
  EXPECT_EQ(s->s_type6NextLine, 1);
  EXPECT_EQ(cGameBoard::bunch(0)->m_fallSpeed, 20 << 16);
  // Every cluster busy when line 1 is due: it is lost; line 2 still starts on time.
  for (jint i = 1; i < BUNCH_COUNT; ++i) single(i, 240, 300);
  while (s->s_type6Clock < 400) M::updateLevelType6();
  EXPECT_EQ(get(s->s_type6LineTime, 1), -1);
  EXPECT_EQ(s->s_type6NextLine, 2);
  cGameBoard::clearBunchBubbles(5);
  cGameBoard::resetBunch(5, true);
  while (s->s_type6Clock < 800) M::updateLevelType6();
  EXPECT_EQ(cGameBoard::bunch(5)->m_count, 3);
  EXPECT_EQ(s->s_type6NextLine, 3);
  // A line below the dead line costs health and gives back the target its drop takes.
  M::onDeadLineType6(cGameBoard::bunch(5)->bubbleAt(0));
  s->s_type6Health = 0;
  clearQueue();
  M::updateLevelType6();
  EXPECT_TRUE(queuedEvent(EVENT_MECH_LEVEL_LOST));
}

TEST_F(LinesTest, AnnouncedRowsWaitForAFreeClusterAndAZeroDelayPaintsSafely) {
  StaticClass* s = st();
  s->s_levelType = kLevelTypeRows;
  s->s_rowTableCount = 2;
  s->s_rowInterval = 1000;
  s->s_rowLaunchDelay = 0;
  s->s_rowFallSpeed = 12;
  loadBoardSprites();
  (*s->s_sprites)[SPRITE_ROW_PREVIEWS] = s->s_bubblePaintSprite;
  for (jint i = 0; i < BUNCH_COUNT; ++i) single(i, 240, 300);
  for (int f = 0; f < 5; ++f) M::updateLevelType7();
  EXPECT_EQ(s->s_rowsLaunched, 0);  // due, but every cluster is busy
  // Without a delay the due row's preview stands at full size (frame 3) at the launch height.
  newCanvas(480, 640);
  M::paintRowPreviews();
  EXPECT_EQ(at(240, 128), argbToRgb565(kColours[3]));
  EXPECT_EQ(at(203, 128), argbToRgb565(kColours[3]));
  cGameBoard::clearBunchBubbles(3);
  cGameBoard::resetBunch(3, true);
  M::updateLevelType7();
  EXPECT_EQ(s->s_rowsLaunched, 1);
  EXPECT_EQ(cGameBoard::bunch(3)->m_type, 13);
  EXPECT_EQ(cGameBoard::bunch(3)->m_fallSpeed, 24);
  EXPECT_EQ(cGameBoard::bunch(3)->m_y, (640 * 20 / 100) << 16);
}

}  // namespace

// ---- the level start ----

namespace {

class MechanicsLevelStartTest : public LevelFixture {};

TEST_F(MechanicsLevelStartTest, TheLevelStartForgetsTheBubblesOfTheRoundBeforeAndClampsTheChain) {
  levels::Header h;
  h.type = kLevelTypeGrid;
  levels::Entry e = h.encode();
  e.s8(1);
  levels::bunch(e, 500, 250, 0, 0, {6, 0, 0, 1000, 0}, {{0, 0, 1, 0}, {1, 0, KIND_SPECIAL, 0}});
  e.i32(0);
  e.i32(0);
  useLevel(e);
  StaticClass* s = st();
  Bubble* stale = cGameBoard::poolBubble(5);
  s->s_attachSpotBubble = stale;
  s->s_contactBubble = stale;
  cGameMechanics::createWalkerSlots();
  (*s->s_walkerBubbles)[0] = stale;
  cGameLevels::startLevel();
  EXPECT_EQ(s->s_attachSpotBubble, nullptr);
  EXPECT_EQ(s->s_contactBubble, nullptr);
  EXPECT_EQ((*s->s_walkerBubbles)[0], nullptr);
  // The grid's special bubble is the first slot's bubble.
  ASSERT_EQ(s->s_specialCount, 1);
  auto* special = static_cast<Bubble*>((*s->s_specialBubble)[0]);
  ASSERT_NE(special, nullptr);
  EXPECT_EQ(special->m_kind, KIND_SPECIAL);

  // A chain of 12 records keeps the 10 that fit the clusters and reads the rest.
  levels::Entry t;
  t.s16(500).s16(100).s16(300).i32(4).s8(0).s8(1).s8(2).s8(3).i32(12);
  for (int i = 0; i < 12; ++i) t.s8(i % 3).s16(0);
  t.s8(42);
  cGameBoard::resetBubblePool();
  cGameBoard::resetAllBunches();
  std::string log = packtest::logged([&] { parseBlock(t, cGameLevels::parseLevelType8); });
  EXPECT_EQ(cursor(), (jint)t.size() - 1);
  EXPECT_EQ(s->s_chainLength, 10);
  EXPECT_EQ(cGameBoard::countNonEmptyBunches(false), 10);
  EXPECT_NE(log.find("only 10"), std::string::npos) << log;
}

}  // namespace

// The launcher: aiming by keys and by the pen, the limits and frames, the throw that releases the
// shot on its frame event, the refusals and the rapid-fire cool-down, the colour change, the
// round-end puffs and the released object of a container bubble.
#include <gtest/gtest.h>

#include <functional>

#include "game/board/launcher.h"
#include "game/board/testing/board_fixture.h"
#include "game/framework/input.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"

namespace {

class LauncherTest : public BoardFixture {
 protected:
  // A sprite of anims animations, each of frames steps of 40 ms over one small module.
  ASprite* stepSprite(int anims, int frames) {
    using spritetest::TestModule;
    spritetest::TestSprite t;
    // Palette entry 0 has zero alpha and entry 1 is red; the sixteen pixels of the 4 by 4 module
    // are all index 1.
    t.palettes = {{0x00FF00FF, kRed}};
    t.modules = {TestModule::image(4, 4, spritetest::Bytes(16, 1))};
    t.frames = {{{{0, 0, 0, 0}}}};
    for (int a = 0; a < anims; ++a) {
      std::vector<spritetest::TestAFrame> steps;
      for (int f = 0; f < frames; ++f) steps.push_back({0, 1, 0, 0, 0});
      t.anims.push_back(steps);
    }
    return loadSprite(t.encode(), 1, true, false);
  }

  // The sprites have to be in their slots before the position, the scene actors and the launcher
  // are set up: initShooterPosition, for one, keeps the pointer it finds in the launcher slot.
  void SetUp() override {
    BoardFixture::SetUp();
    StaticClass* s = getStatics();
    loadBoardSprites();
    s->s_keyState = newByteArray(kGameKeyCount);
    // Minus one stands for no pen and no tap, so the key tests are not steered by a pointer.
    s->s_pointerX = s->s_pointerY = -1;
    s->s_tapY = -1;
    // Six steps let the colour-change effect pass its frame 3 and reach its end within the eight
    // ticks the tests allow. The launcher's 51 frames below match s_launcherFrameCount.
    s->s_bubbleOverlaySprite = stepSprite(1, 6);
    (*s->s_sprites)[SPRITE_LAUNCHER] = stepSprite(1, 51);
    (*s->s_sprites)[SPRITE_CHARACTER_A] = stepSprite(21, 3);
    (*s->s_sprites)[SPRITE_CHARACTER_B] = stepSprite(21, 3);
    (*s->s_sprites)[SPRITE_SCENE_FIGURE] = stepSprite(3, 2);
    (*s->s_sprites)[SPRITE_SCENE_PROP] = stepSprite(1, 1);
    cGameLevelSupport::initShooterPosition();
    cGameSceneActors::initSceneActorSprites();
    cGameSceneActors::createSceneActors();
    cGameLauncher::initShooter();
  }

  // The launcher set up afresh for the next case of a table.
  static void fresh() {
    // Clears whatever an earlier case may have left behind: held keys, queued events, a blocked
    // launcher, tutorial flags. The scene actors are made again too, since a thrower still in its
    // throw would refuse the next case's shot.
    StaticClass* s = getStatics();
    releaseKeys();
    s->s_eventCount = 0;
    s->s_tapY = -1;
    s->s_levelScript = 1;
    s->s_looseBubbleSeen = 0;
    s->s_popBurstsActive = 0;
    s->s_tutorialState = 0;
    s->s_fireBlocked = 0;
    s->s_colourMask = 0;
    cGameSceneActors::createSceneActors();
    cGameLauncher::initShooter();
  }

  // State 1 is a fresh press and 2 a key held down; firing needs 1, while turning works with 2.
  static void key(jint k, jbyte state) { (*getStatics()->s_keyState)[k] = state; }
  static void releaseKeys() {
    for (jint k = 0; k < kGameKeyCount; ++k) key(k, 0);
  }
  // One frame of play: the actors (whose frame events reach the queue), then the launcher.
  static void tick() {
    // The order matters: an event queued by an animation step is taken by the launcher in the same
    // frame, which is why a shot leaves in the very tick that reaches the throw's second step.
    cActor::updateAll();
    cGameLauncher::updateAiming();
  }
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  static jint state() { return getStatics()->s_shooterState; }
  static jint launcherFrame() { return getStatics()->s_launcherActor->m_player->m_frame; }
  // Fires with the fire key and plays frames until the throw released the shot.
  static void fire() {
    // The press lasts for one tick, which starts the throw. The loop is bounded so that a throw
    // that never finishes fails an expectation instead of hanging, and it ends at once if the shot
    // was refused.
    key(kKeySelect, 1);
    tick();
    releaseKeys();
    for (int i = 0; i < 10 && state() != SHOOTER_READY; ++i) tick();
  }
};

// Speeds are angle units per second. At 9000000 a 40 ms frame adds 9000000 / 1000 * 40 = 360000,
// about 5.5 of the 1024 steps. Pressing against the current turn gives speed 0 for that frame, so
// the angle stays put.
TEST_F(LauncherTest, KeysTurnAtTheirSpeedAndAReversalStopsForOneFrame) {
  struct Case {
    jint speedBefore, heldKey, speed;
  } cases[] = {
      {0, kKeyLeft, 9000000},         {0, 10, 9000000},   {0, kKeyRight, -9000000},
      {0, 12, -9000000},              {-9000000, kKeyLeft, 0}, {9000000, kKeyRight, 0},
      {9000000, 0, 0},
  };
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    releaseKeys();
    // A heldKey of 0 means that no key is down, which must stop the turn.
    if (c.heldKey) key(c.heldKey, 2);
    s->s_aimAngle = 0;
    s->s_aimAngularSpeed = c.speedBefore;
    cGameLauncher::updateAiming();
    EXPECT_EQ(s->s_aimAngularSpeed, c.speed) << c.heldKey << " from " << c.speedBefore;
    EXPECT_EQ(s->s_aimAngle, c.speed / 1000 * 40);
  }
}

// The pen is measured from the bubble's place at (240, 564). For (140, 464) both offsets are 100
// px, so the angle is 45 degrees, or 128 of 1024 steps. For (0, 560) the direction is almost
// level, about 253 steps, and is cut to the limit of 219.
TEST_F(LauncherTest, ThePenAimsAboveTheLauncherAndTheAngleIsClampedWithItsFrame) {
  struct Case {
    jint x, y, angleSteps, frame;
  } cases[] = {
      {240, 300, 0, 0},       // straight up
      {140, 464, 128, 40},    // 45 degrees to the left
      {340, 464, -128, 14},   // 45 degrees to the right
      {0, 560, 219, 50},      // far left: the left limit
      {479, 560, -219, 25},   // far right: the right limit
  };
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    // Starting 5 steps off makes sure that the expected 0 for straight up comes from the pen and
    // not from the old angle.
    s->s_aimAngle = 5 << 16;
    s->s_pointerX = c.x;
    s->s_pointerY = c.y;
    cGameLauncher::updateAiming();
    EXPECT_EQ(s->s_aimAngle, c.angleSteps << 16) << c.x << "," << c.y;
    EXPECT_EQ(launcherFrame(), c.frame) << c.x << "," << c.y;
  }
  // On or below the launcher's line the pen does not aim.
  s->s_aimAngle = 7 << 16;
  // The y of 564 lies exactly on the bubble's line, the first height at which the pen is ignored,
  // so the angle set just before must survive.
  s->s_pointerX = 100;
  s->s_pointerY = 640 - 76;
  cGameLauncher::updateAiming();
  EXPECT_EQ(s->s_aimAngle, 7 << 16);
}

TEST_F(LauncherTest, HoldingAnOrdinaryKeyNeverWinsTheLevel) {
  // Every key is held at once, so no single key or combination of them may queue the win.
  for (jint k = 0; k < kGameKeyCount; ++k) key(k, 2);
  ticks(3);
  EXPECT_FALSE(queuedEvent(EVENT_LEVEL_WON));
}

TEST_F(LauncherTest, WithoutAColourChangeEffectTheColoursChangeAtOnce) {
  StaticClass* s = getStatics();
  ticks(2);
  // With no effect sprite there is no animation to queue the swap events, so waiting for them
  // would leave the launcher stuck in the colour change.
  s->s_bubbleOverlaySprite = nullptr;
  // The pending next colour is set to the present one so that changing the loaded bubble leaves
  // the next one as it is.
  s->s_pendingNextColour = s->s_nextKind;
  cGameLauncher::setShooterColour(6);
  EXPECT_EQ(s->s_loadedKind, 6);
  EXPECT_EQ(state(), SHOOTER_READY);
}

// The dead line runs 136 px above s_shooterY: 640 gives 504 and 600 gives 464.
TEST_F(LauncherTest, TheDeadLineFollowsTheLauncherInEveryUpdate) {
  StaticClass* s = getStatics();
  EXPECT_EQ(s->s_deadLineY, 504);
  s->s_shooterY = 600;
  cGameLauncher::updateAiming();
  EXPECT_EQ(s->s_deadLineY, 464);
}

TEST_F(LauncherTest, TheThrowReleasesTheShotOnItsSecondFrame) {
  StaticClass* s = getStatics();
  ticks(2);
  ASSERT_EQ(state(), SHOOTER_READY);
  const jint loaded = s->s_loadedKind, next = s->s_nextKind;
  s->s_pointerX = 140;
  s->s_pointerY = 464;
  cGameLauncher::updateAiming();
  // The live count is also the index at which the new bubble will appear, so it is taken before
  // firing and used for the lookup below.
  const jint before = live();
  key(kKeySelect, 1);
  tick();
  releaseKeys();
  EXPECT_EQ(state(), SHOOTER_THROWING);
  EXPECT_EQ(s->s_sceneActor1->m_player->m_anim, 1);
  // The press only starts the throwing animation; no bubble exists until the release event
  // arrives.
  EXPECT_EQ(live(), before);
  tick();  // the throw reaches its second frame: the shot leaves
  EXPECT_EQ(live(), before + 1);
  EXPECT_EQ(s->s_shotsFired, 1);
  EXPECT_EQ(state(), SHOOTER_READY);
  Bubble* shot = cGameBoard::liveBubble(before);
  EXPECT_EQ(shot->m_kind, loaded);
  EXPECT_EQ(shot->m_x, 240 << 16);
  EXPECT_EQ(shot->m_y, (640 - 76) << 16);
  EXPECT_LT(shot->m_vx, 0);  // to the upper left, at 45 degrees
  EXPECT_LT(shot->m_vy, 0);
  // In 16.16 one percent of a pixel is about 655, so the allowance is one percent of 800. Both
  // components are negative and nearly equal at 45 degrees.
  EXPECT_NEAR(shot->m_vx, shot->m_vy, 800 * 655);  // within 1 %
  // The next bubble has moved up to be the loaded one in the same update that released the shot.
  EXPECT_EQ(s->s_loadedKind, next);
  EXPECT_EQ(s->s_reloadMs, 250);
}

// Each case starts from a ready launcher and changes only what it names. The tap cases bracket the
// limit: with the dead line at 504, y 523 still fires and 524 does not. The last three cases set
// level script 2, the tutorial, where loose bubbles, running pops or state 2 hold the shot back.
TEST_F(LauncherTest, FireIsRefusedOrTakenByItsConditions) {
  struct Case {
    const char* what;
    std::function<void(StaticClass*)> setUp;
    bool fires;
  } cases[] = {
      {"the fire key", [](StaticClass*) { key(kKeySelect, 1); }, true},
      {"the touch bar's fire", [](StaticClass*) { key(kKeyTouchSelect, 1); }, true},
      {"a held fire key", [](StaticClass*) { key(kKeySelect, 2); }, false},
      {"the fire event", [](StaticClass*) { cGameEvents::pushEvent(EVENT_FIRE); }, true},
      {"a tap 19 px below the dead line", [](StaticClass* s) { s->s_tapY = 504 + 19; }, true},
      {"a tap 20 px below the dead line", [](StaticClass* s) { s->s_tapY = 504 + 20; }, false},
      {"a tap at y 0", [](StaticClass* s) { s->s_tapY = 0; }, false},
      {"during the cool-down",
       [](StaticClass* s) { key(kKeySelect, 1), s->s_cooldownMs = 100; }, false},
      {"fire blocked",
       [](StaticClass*) { key(kKeySelect, 1), cGameEvents::pushEvent(EVENT_BLOCK_FIRE); }, false},
      {"the thrower still throws",
       [](StaticClass* s) { key(kKeySelect, 1), cActor::setAnim(s->s_sceneActor1, 1, 20, 1); },
       false},
      {"a loose bubble in a tutorial",
       [](StaticClass* s) { key(kKeySelect, 1), s->s_levelScript = 2, s->s_looseBubbleSeen = 1; },
       false},
      {"pops running in a tutorial",
       [](StaticClass* s) { key(kKeySelect, 1), s->s_levelScript = 2, s->s_popBurstsActive = 1; },
       false},
      {"tutorial state 2",
       [](StaticClass* s) { key(kKeySelect, 1), s->s_levelScript = 2, s->s_tutorialState = 2; },
       false},
  };
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    fresh();
    ticks(2);
    ASSERT_EQ(state(), SHOOTER_READY);
    c.setUp(s);
    // One direct update, not a tick, so the actors cannot advance between the set-up and the
    // decision; otherwise the throw set for the thrower could move on.
    cGameLauncher::updateAiming();
    EXPECT_EQ(state() == SHOOTER_THROWING, c.fires) << c.what;
  }
}

TEST_F(LauncherTest, ThreeQuickShotsStartTheCoolDownAndAPauseResetsTheCount) {
  StaticClass* s = getStatics();
  // Twenty ticks are 800 ms, so the first shot counts as following a pause.
  ticks(20);  // more than 500 ms since the launcher was set up
  fire();
  fire();
  EXPECT_LE(s->s_cooldownMs, 0);
  fire();
  // The third quick shot sets the 3000 ms and returns the count to 0, ready for the next series.
  EXPECT_EQ(s->s_cooldownMs, 3000);
  EXPECT_EQ(s->s_rapidShots, 0);
  // While it runs the guide is off, firing is refused and the thrower waits.
  ticks(2);
  EXPECT_FALSE(s->s_aimGuideFlag);
  // A tick does not include the scene figures, so their update is called here to let the thrower
  // take up its waiting animation, number 4.
  cGameSceneActors::updateSceneActors();
  EXPECT_EQ(s->s_sceneActor1->m_player->m_anim, 4);
  key(kKeySelect, 1);
  tick();
  releaseKeys();
  EXPECT_EQ(state(), SHOOTER_READY);
  // Eighty ticks are 3200 ms, longer than what is left of the 3000 ms.
  ticks(80);  // the cool-down ends: the thrower is back in its base animation
  EXPECT_LE(s->s_cooldownMs, 0);
  EXPECT_EQ(s->s_sceneActor1->m_player->m_anim, 0);
  EXPECT_TRUE(s->s_aimGuideFlag);
  // A pause of 500 ms or more before a shot starts the count again.
  fire();
  // Thirteen ticks are 520 ms, just over the 500 ms pause; the shot after it leaves the count at
  // 0.
  ticks(13);
  fire();
  EXPECT_EQ(s->s_rapidShots, 0);
}

// The first half pushes both events by hand and calls only the launcher's update, so the effect's
// own animation cannot queue them early. The second half lets the animation do it.
TEST_F(LauncherTest, TheColourChangeSwapsOnItsFrameEventAndEndsOnItsEndEvent) {
  StaticClass* s = getStatics();
  ticks(2);
  const jint next = s->s_nextKind;
  s->s_pendingNextColour = next;
  cGameLauncher::setShooterColour(5);
  EXPECT_EQ(state(), SHOOTER_COLOUR_CHANGE);
  // Without the swap event an update must not change the colour yet.
  cGameLauncher::updateAiming();
  EXPECT_NE(s->s_loadedKind, 5);
  cGameEvents::pushEvent(EVENT_COLOUR_SWAP);
  cGameLauncher::updateAiming();
  EXPECT_EQ(s->s_loadedKind, 5);
  EXPECT_EQ(s->s_nextKind, next);
  // The loaded bubble's actor shows its kind as the animation number, so it must change together
  // with s_loadedKind.
  EXPECT_EQ(s->s_shotBubbleActor->m_player->m_anim, 5);
  EXPECT_EQ(state(), SHOOTER_COLOUR_CHANGE);
  cGameEvents::pushEvent(EVENT_COLOUR_SWAP_DONE);
  cGameLauncher::updateAiming();
  EXPECT_EQ(state(), SHOOTER_READY);

  // The effect itself queues both: its frame 3, then its end.
  cGameLauncher::setShooterNextColour(2);
  ticks(8);
  EXPECT_EQ(s->s_nextKind, 2);
  EXPECT_EQ(state(), SHOOTER_READY);

  // A level's effect event recolours the loaded bubble to its kind.
  s->s_effectEventCodes = newShortArray(2);
  s->s_effectEventValues = newShortArray(2);
  (*s->s_effectEventCodes)[0] = 60, (*s->s_effectEventCodes)[1] = 61;
  (*s->s_effectEventValues)[0] = 7, (*s->s_effectEventValues)[1] = 10;
  cGameEvents::pushEvent(61);
  ticks(8);
  EXPECT_EQ(s->s_loadedKind, 10);
  EXPECT_EQ(s->s_nextKind, 2);
}

// The mask holds colour 4 alone, so the loaded 0 and the next 1 are both gone from the board. They
// are replaced only with no repeats and no script length left; a repeat count of -1 or a remaining
// length of 5 keeps them.
TEST_F(LauncherTest, AColourGoneFromTheBoardIsReplacedOnceTheScriptIsUsedUp) {
  struct Case {
    jint repeats, length;
    bool replaced;
  } cases[] = {{0, 0, true}, {-1, 0, false}, {0, 5, false}};
  StaticClass* s = getStatics();
  for (const Case& c : cases) {
    fresh();
    ticks(2);
    s->s_colourScriptRepeats = c.repeats;
    s->s_colourScriptLength = c.length;
    s->s_colourMask = 1 << 4;
    s->s_pickRollChance = 0;
    s->s_loadedKind = 0;
    s->s_nextKind = 1;
    // Ten ticks leave room for the replacement to play its six-step effect to the end.
    ticks(10);
    EXPECT_EQ(s->s_loadedKind == 4 && s->s_nextKind == 4, c.replaced) << c.repeats << " " << c.length;
  }
}

TEST_F(LauncherTest, ADryPoolDropsTheShotUncountedAndTheLauncherReloads) {
  StaticClass* s = getStatics();
  ticks(2);
  // Takes bubbles until the pool returns null, so the throw finds none to release.
  while (cGameBoard::allocBubble()) {
  }
  const jint next = s->s_nextKind;
  fire();
  // The throw still runs to its end and the next colour moves up, but a shot that never existed is
  // not counted.
  EXPECT_EQ(s->s_shotsFired, 0);
  EXPECT_EQ(s->s_loadedKind, next);
  EXPECT_EQ(state(), SHOOTER_READY);
}

TEST_F(LauncherTest, HiddenWhileTheObjectFloatsAndPuffsAtTheLauncherAtTheRoundEnd) {
  StaticClass* s = getStatics();
  ticks(2);
  cGameEvents::pushEvent(EVENT_HIDE_LAUNCHER);
  tick();
  EXPECT_EQ(state(), SHOOTER_HIDDEN);
  EXPECT_TRUE(s->s_launcherActor->m_flags & ACTOR_FLAG_HIDDEN);
  key(kKeySelect, 1);
  tick();
  EXPECT_EQ(state(), SHOOTER_HIDDEN);
  // The fire key is still down from above, yet the update that shows the launcher ends ready and
  // does not start a throw.
  cGameEvents::pushEvent(EVENT_SHOW_LAUNCHER);
  tick();
  EXPECT_EQ(state(), SHOOTER_READY);
  EXPECT_FALSE(s->s_launcherActor->m_flags & ACTOR_FLAG_HIDDEN);

  // The positions are kept now because the bubble actors are gone after the call.
  const jint shotX = s->s_shotBubbleActor->m_x, nextX = s->s_nextBubbleActor->m_x;
  cGameLauncher::replaceShooterBubbleActors();
  EXPECT_EQ(state(), SHOOTER_ROUND_OVER);
  EXPECT_EQ(s->s_shotBubbleActor, nullptr);
  int puffs = 0;
  for (cActor* a : members(1)) {
    // Other actors share this list, so the puffs are recognised by their sprite.
    if (a->m_player->m_sprite != cGameSprites::spriteAt(SPRITE_POP_BURST)) continue;
    EXPECT_TRUE(a->m_x == shotX || a->m_x == nextX);
    EXPECT_EQ(a->m_y, 640 - 76);
    ++puffs;
  }
  EXPECT_EQ(puffs, 2);
}

TEST_F(LauncherTest, TheReleasedObjectRisesIsSteeredAndEndsAboveTheBubbles) {
  StaticClass* s = getStatics();
  // Puts the upper edge of the bubbles at y 200, which decides where the object ends.
  s->s_minBubbleY = 200;
  cGameBoard::spawnFallingObject(240, 400);
  ASSERT_NE(s->s_heldBubbleActor, nullptr);
  cGameLauncher::updateAiming();
  EXPECT_EQ(state(), SHOOTER_HIDDEN);
  key(kKeyRight, 2);
  for (int i = 0; i < 10; ++i) cGameLauncher::updateFloatingObject();
  EXPECT_GT(s->s_kind40Vx, 0);
  EXPECT_LT(s->s_kind40Y, 400 << 8);
  // The object's height is held in 1/256 px; adding 128 before the shift rounds it to the nearest
  // pixel.
  EXPECT_EQ(s->s_heldBubbleActor->m_y, (s->s_kind40Y + 128) >> 8);
  releaseKeys();
  for (int i = 0; i < 2000 && s->s_heldBubbleActor; ++i) cGameLauncher::updateFloatingObject();
  EXPECT_EQ(s->s_heldBubbleActor, nullptr);
  EXPECT_LE((s->s_kind40Y + 128) >> 8, 200 - 18);
  // The object ends once it is 18 px above the bubbles, at 182 or higher on the screen; the
  // further 4 px allow for the step of its last frame.
  EXPECT_GE((s->s_kind40Y + 128) >> 8, 200 - 18 - 4);
  ticks(2);  // back to the state it was hidden in (loading), then ready
  EXPECT_EQ(state(), SHOOTER_READY);
}

TEST_F(LauncherTest, TheReleasedObjectKnocksABubbleOffAndStopsAtAHolder) {
  StaticClass* s = getStatics();
  // With the edge at 0 the object does not end before it reaches the bubbles, which hang around y
  // 100.
  s->s_minBubbleY = 0;
  makeBunch(0, 240, 100);
  Bubble* top = place(0, 0, 0, 1, BUBBLE_FLAG_ANCHOR);
  Bubble* low = place(0, 0, -1, 2);
  ASSERT_TRUE(top && low);
  ASSERT_GT(low->m_py, top->m_py);
  cGameBoard::rebuildSpatialGrid();
  cGameBoard::spawnFallingObject(low->m_px, low->m_py + 60);
  // A bubble knocked off has a negative bunch number, which ends the loop; the object starts 60 px
  // below it.
  for (int i = 0; i < 300 && low->m_bunch >= 0; ++i) cGameLauncher::updateFloatingObject();
  EXPECT_LT(low->m_bunch, 0);
  EXPECT_NE(s->s_heldBubbleActor, nullptr);  // it goes on rising
  EXPECT_EQ(top->m_bunch, 0);

  // The same bubble becomes a holder only now, so the first half shows the object passing on after
  // a hit and the second shows it ending at one.
  top->m_flags |= BUBBLE_FLAG_HOLDER;
  for (int i = 0; i < 300 && s->s_heldBubbleActor; ++i) cGameLauncher::updateFloatingObject();
  EXPECT_EQ(s->s_heldBubbleActor, nullptr);
  EXPECT_EQ(top->m_bunch, 0);
  // The event is still queued because only the object's update ran here, not the launcher's, which
  // would have taken it.
  EXPECT_TRUE(queuedEvent(EVENT_SHOW_LAUNCHER));
}

}  // namespace

// Every boss level of the bundled boss table played headless through the real loading chain and
// the play phases: won by three shots at the boss and lost by a round that ends lost (the
// jumper and the orbiting boss then play their round end, and with the orbiting boss every
// cluster drops); each boss's first frame is written to a picture.
#include <gtest/gtest.h>

#include <string>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/cgame.h"
#include "game/levels/boss.h"
#include "game/play/play_phases.h"
#include "game/play/play_tick.h"
#include "game/play/testing/bundled_play_fixture.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sprites.h"
#include "platform/desktop/screenshot.h"

namespace {

using playtest::runTarget;

class BossRoundsTest : public BundledPlayFixture {
 protected:
  void SetUp() override {
    startGame(480, 640);
    if (IsSkipped() || HasFatalFailure()) return;
    runTarget(LOAD_STARTUP);
  }

  static void frame() {
    cGamePlay::updatePlayPhase();
    cGamePlayTick::updatePlayTick();
    cGameLauncher::updateAiming();
  }
  static bool playTo(jint phase, int frames = 500) {
    for (int i = 0; i < frames && getStatics()->s_playPhase < phase; ++i) frame();
    return getStatics()->s_playPhase >= phase;
  }
  // A shot just above the boss's feet, flying up: it meets the boss's hit box before any bubble.
  static void shootAtBoss() {
    StaticClass* s = getStatics();
    cActor* boss = s->s_bossActor;
    Bubble* b = cGameBoard::allocBubble();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(b, nullptr);
    const jint dy = s->s_bossType == BOSS_TYPE_3 ? 0 : 40;
    b->m_kind = 0;
    b->m_x = boss->m_x << 16;
    b->m_y = (boss->m_y - dy) << 16;
    b->m_vy = -SHOT_SPEED << 16;
    b->syncPixelPos();
    b->updateMoveDir();
  }
  // A shot from below the field flying up into its lowest bubble.
  static void shootAtLowestBubble() {
    StaticClass* s = getStatics();
    Bubble* low = nullptr;
    for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
      Bubble* b = cGameBoard::liveBubble(i);
      if (b && b->inBunch() && !b->isPopping() && (!low || b->m_py > low->m_py)) low = b;
    }
    Bubble* b = cGameBoard::allocBubble();
    if (!low || !b) return;
    b->m_kind = 6;
    b->m_x = low->m_px << 16;
    b->m_y = 560 << 16;
    b->m_vy = -SHOT_SPEED << 16;
    b->syncPixelPos();
    b->updateMoveDir();
  }
  void writeScreen(const std::string& name) {
    g()->setColor(0x203050);
    g()->fillRect(0, 0, 480, 640);
    cGamePlayServices::paintPlayfield(0, 0, 0);
    javax_microedition_lcdui_Image* image = canvas();
    ASSERT_TRUE(writeRgb565Png((testing::TempDir() + name).c_str(),
                               reinterpret_cast<uint16_t*>(image->m_pixels->m_body), image->m_width,
                               image->m_height, image->m_stride / 2));
  }
};

// The boss levels of the bundled table, (world, level, boss type).
struct BossLevel {
  jint world, level, type;
};
constexpr BossLevel kBossLevels[] = {{0, 12, 0}, {1, 12, 2}, {2, 12, 1}, {3, 12, 3}, {4, 12, 4},
                                     {5, 12, 5}, {6, 12, 1}, {7, 12, 0}, {11, 0, 3}};

TEST_F(BossRoundsTest, EveryBossLevelIsWonWithThreeHitsAndLostByARoundLost) {
  StaticClass* s = getStatics();
  for (const BossLevel& l : kBossLevels) {
    SCOPED_TRACE("world " + std::to_string(l.world) + " level " + std::to_string(l.level));
    loadLevel(l.world, l.level);
    ASSERT_EQ(s->s_bossType, l.type);
    ASSERT_EQ(s->s_levelScript, 3);
    ASSERT_TRUE(playTo(PHASE_PLAY));
    ASSERT_NE(s->s_bossActor, nullptr);
    ASSERT_NE(s->s_bossActor->m_player->m_sprite, nullptr) << "the boss's sprite is loaded";
    EXPECT_EQ(s->s_bossHitPoints, 3);
    for (int i = 0; i < 30; ++i) frame();
    writeScreen("boss_" + std::to_string(l.world) + "_" + std::to_string(l.level) + ".png");
    // Three hits, each once the boss can be hit again (the thrower after its hurt time, the
    // walker while it hangs knocked off, the jumper once it has landed).
    int shots = 0;
    for (int i = 0; i < 3000 && s->s_playPhase < PHASE_ROUND_END; ++i) {
      if (s->s_bossHitPoints > 0 && s->s_bossActor && cGameBosses::isBossHittable() &&
          !s->s_looseBubbleSeen && (l.type != BOSS_TYPE_1 || s->s_bossState == 5) &&
          ((l.type != BOSS_JUMPER && l.type != BOSS_JUMPER_ALT) || s->s_bossState <= 1)) {
        shootAtBoss();
        ++shots;
      } else if (l.type == BOSS_TYPE_1 && s->s_bossState == 5 && s->s_bossType1SubState == 0 &&
                 s->s_bubblesPopping && !s->s_looseBubbleSeen) {
        shootAtLowestBubble();  // a landing shot settles the pops the knocked-off walker waits for
      } else if (l.type == BOSS_TYPE_1 && s->s_bossState != 5 && s->s_bossState != 1001 &&
                 !s->s_looseBubbleSeen) {
        shootAtBoss();  // knocks it off its wheel: no point lost
        ++shots;
      }
      frame();
    }
    EXPECT_GE(s->s_playPhase, PHASE_ROUND_END);
    EXPECT_EQ(s->s_roundWon, 1);
    EXPECT_EQ(s->s_bossHitPoints, 0);
    EXPECT_LE(shots, 12);
    runTarget(LOAD_LEAVE_LEVEL);
    EXPECT_EQ(s->s_bossType, BOSS_NONE);
    EXPECT_EQ(s->s_bossActor, nullptr);

    // Lost: the round ends lost; the bosses with a round end play it.
    loadLevel(l.world, l.level);
    ASSERT_TRUE(playTo(PHASE_PLAY));
    for (int i = 0; i < 10; ++i) frame();
    cGameEvents::pushEvent(EVENT_LEVEL_LOST);
    ASSERT_TRUE(playTo(PHASE_ROUND_END, 20));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(s->s_roundWon, 0);
    const bool closes = l.type == BOSS_JUMPER || l.type == BOSS_JUMPER_ALT || l.type == BOSS_TYPE_3;
    if (closes && s->s_bossState >= 2 && s->s_bossState <= 5) {
      EXPECT_EQ(s->s_jumperPendingRoundEnd, 1);  // in the air: it closes when it lands
    } else {
      EXPECT_EQ(s->s_bossState == BOSS_STATE_ROUND_END, closes) << s->s_bossState;
    }
    if (l.type == BOSS_TYPE_3) {
      // Phase 10 dropped every cluster after the boss's round end.
      EXPECT_EQ(cGameBoard::countNonEmptyBunches(true), 0);
    }
    runTarget(LOAD_LEAVE_LEVEL);
  }
}

}  // namespace

// A long, varied session in one process on the scripted clock: every world's levels in order from
// the level map, the extra levels, the bonus level, a visit to each side screen (options, help,
// awards, statistics, the camp) and then the last level with the ending. Neither heap may turn a
// request away in all of it (the body heap would then take the body from the system heap), and
// the census of the body heap at its highest point is printed: what the sprite table holds, slot
// by slot, and what lies outside it.
//
// The test command runs a sample (a few levels of each part of the game); ZT_LONG_SESSION=1 plays
// all of it (scripts/playthrough.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/framework/cgame.h"
#include "game/framework/progress.h"
#include "game/framework/state_machine.h"
#include "game/playtest/testing/playtest_fixture.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "platform/desktop/input_map.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/heap.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using namespace playtest;

constexpr jint kMapWorlds = 8;
constexpr jint kLoadLeaveMenus = 25;
constexpr jint kLoadHub = 5;

// ---- the census of the body heap ----

jint bodyBytes(const Array* a) {
  return a ? a->m_length * a->elementSize() : 0;
}

struct SlotShare {
  jint slot = -1;
  jint imageBytes = 0;
  jint images = 0;
  jint rawBytes = 0;
  jint widest = 0, tallest = 0;  // the largest module image
  int players = 0;               // outside the table: the animation players that hold it
};

// A sprite's module images (every palette) and its raw pixel data, in body bytes.
SlotShare shareOf(ASprite* sprite) {
  SlotShare share;
  if (!sprite) return share;
  share.rawBytes = bodyBytes(sprite->m_pixelData);
  ObjectArray* palettes = sprite->m_moduleImages;
  for (jint p = 0; palettes && p < palettes->m_length; ++p) {
    auto* images = static_cast<ObjectArray*>((*palettes)[p]);
    for (jint m = 0; images && m < images->m_length; ++m) {
      auto* image = static_cast<javax_microedition_lcdui_Image*>((*images)[m]);
      if (!image) continue;
      ++share.images;
      share.imageBytes += bodyBytes(image->m_pixels);
      if (image->m_width * image->m_height > share.widest * share.tallest) {
        share.widest = image->m_width;
        share.tallest = image->m_height;
      }
    }
  }
  return share;
}

struct BodyCensus {
  jint used = 0;
  jint largestFree = 0;
  jint freeFragments = 0;
  std::vector<SlotShare> slots;  // the sprite table, largest first
  jint tableBytes = 0;           // images and raw data of the sprite table
  jint strays = 0;               // sprites alive outside the table (held elsewhere or garbage)
  jint strayBytes = 0;
  // Those of them of 64 KB or more, each with the players that hold it.
  std::vector<SlotShare> strayShares;
  jint imageBytes = 0;           // every Image's pixels, the table's included
  uint32_t frame = 0;
  jint state = 0;
};

BodyCensus takeBodyCensus() {
  BodyCensus c;
  RuntimeContext* rt = getRuntime();
  VirtualMemoryManager* heap = rt->m_bufferHeap;
  c.used = heap->m_heapUsed;
  c.freeFragments = heap->m_freeFragmentCount;
  for (Fragment* f = heap->m_head; f; f = f->m_next) c.largestFree = std::max(c.largestFree, f->m_size);
  StaticClass* s = getStatics();
  std::vector<Object*> table;
  if (ObjectArray* sprites = s->s_sprites) {
    for (jint k = 0; k < sprites->m_length; ++k) {
      auto* sprite = static_cast<ASprite*>((*sprites)[k]);
      if (!sprite) continue;
      table.push_back(sprite);
      SlotShare share = shareOf(sprite);
      share.slot = k;
      c.tableBytes += share.imageBytes + share.rawBytes;
      c.slots.push_back(share);
    }
  }
  std::sort(c.slots.begin(), c.slots.end(), [](const SlotShare& a, const SlotShare& b) {
    return a.imageBytes + a.rawBytes > b.imageBytes + b.rawBytes;
  });
  ObjectManager* om = getObjectManager();
  for (jint i = 0; i < om->m_count; ++i) {
    Object* o = om->m_objects[i];
    if (!o) continue;
    if (o->m_classId == kClass_javax_microedition_lcdui_Image) {
      c.imageBytes += bodyBytes(static_cast<javax_microedition_lcdui_Image*>(o)->m_pixels);
    } else if (o->m_classId == kClass_ASprite &&
               std::find(table.begin(), table.end(), o) == table.end()) {
      SlotShare share = shareOf(static_cast<ASprite*>(o));
      ++c.strays;
      c.strayBytes += share.imageBytes + share.rawBytes;
      if (share.imageBytes + share.rawBytes >= 65536) {
        int held = 0;
        for (jint j = 0; j < om->m_count; ++j) {
          Object* p = om->m_objects[j];
          if (p && p->m_classId == kClass_QXLibPlayer && static_cast<QXLibPlayer*>(p)->m_sprite == (ASprite*)o) ++held;
        }
        share.players = held;
        c.strayShares.push_back(share);
      }
    }
  }
  return c;
}

std::string show(const BodyCensus& c) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line,
                "body heap at frame %u (state %d): %d of %d B used, %d free fragments, the largest %d B\n",
                c.frame, c.state, c.used, kBufferHeapSize, c.freeFragments, c.largestFree);
  out += line;
  std::snprintf(line, sizeof line,
                "  sprite table %d B in %zu sprites; sprites outside it %d (%d B); all images' pixels %d B\n",
                c.tableBytes, c.slots.size(), c.strays, c.strayBytes, c.imageBytes);
  out += line;
  for (size_t k = 0; k < c.slots.size() && k < 16; ++k) {
    const SlotShare& s = c.slots[k];
    std::snprintf(line, sizeof line, "  slot %2d: %7d B in %3d module images (largest %d x %d), %6d B raw\n",
                  s.slot, s.imageBytes, s.images, s.widest, s.tallest, s.rawBytes);
    out += line;
  }
  for (const SlotShare& s : c.strayShares) {
    std::snprintf(line, sizeof line, "  outside: %7d B in %3d module images (largest %d x %d), %6d B raw, held by %d players\n",
                  s.imageBytes, s.images, s.widest, s.tallest, s.rawBytes, s.players);
    out += line;
  }
  return out;
}

// ---- the visit to the side screens ----

// One step of the visit: on state, either leave by the road the main menu's item takes (on the
// menu's first frame, before the bot moves), choose a menu item with the keys, or go back.
struct VisitStep {
  enum Kind { Road, Choose, Back } kind;
  jint state;
  jint target;  // the state the road leads to, or the item to choose
};

class SideScreenVisit {
 public:
  explicit SideScreenVisit(ScriptedDesktop& desktop) : m_desktop(desktop) {
    m_steps = {
        {VisitStep::Road, STATE_MAIN_MENU, STATE_OPTIONS},
        {VisitStep::Back, STATE_OPTIONS, 0},
        {VisitStep::Road, STATE_MAIN_MENU, STATE_OPTIONS},
        {VisitStep::Choose, STATE_OPTIONS, ITEM_HELP},
        {VisitStep::Back, STATE_PAGED_SCREEN_29, 0},
        {VisitStep::Back, STATE_OPTIONS, 0},
        {VisitStep::Road, STATE_MAIN_MENU, STATE_EXTRA_MENU},
        {VisitStep::Choose, STATE_EXTRA_MENU, ITEM_AWARDS},
        {VisitStep::Back, STATE_PAGED_SCREEN_24, 0},
        {VisitStep::Choose, STATE_EXTRA_MENU, ITEM_STATISTICS},
        {VisitStep::Back, STATE_PAGED_SCREEN_26, 0},
        {VisitStep::Back, STATE_EXTRA_MENU, 0},
        {VisitStep::Road, STATE_MAIN_MENU, STATE_HUB},
        {VisitStep::Back, STATE_HUB, 0},
    };
  }

  bool started() const { return m_started; }
  bool done() const { return m_next >= m_steps.size(); }
  void start() { m_started = true; }

  // Once a frame, with the state and the frames it has been shown.
  void frame(jint state, uint32_t framesInState) {
    if (!m_started || done()) return;
    const VisitStep& step = m_steps[m_next];
    if (state != step.state) return;
    const uint32_t now = m_desktop.presentedFrames();
    switch (step.kind) {
      case VisitStep::Road:
        if (framesInState != 1) return;
        road(step.target);
        ++m_next;
        return;
      case VisitStep::Back:
        // Shown for a second and a half, so that its pictures are built and painted.
        if (framesInState < 40 || now < m_waitUntil) return;
        // The camp's first visit opens with its messages: each is tapped away first.
        if (getStatics()->s_tutorialMessagesQueued) {
          m_desktop.injectKeyTap(now, now + 1, KEY_CODE_FIRE);
          m_waitUntil = now + 20;
          return;
        }
        m_desktop.injectKeyTap(now, now + 1, KEY_CODE_SOFT_RIGHT);
        m_waitUntil = now + 40;
        ++m_next;
        return;
      case VisitStep::Choose: {
        if (framesInState < 30 || now < m_waitUntil) return;
        const jint on = cGameMenus::selectedItem();
        if (on == step.target) {
          m_desktop.injectKeyTap(now, now + 1, KEY_CODE_FIRE);
          m_waitUntil = now + 40;
          m_turns = 0;
          ++m_next;
          return;
        }
        // Down through the list; up when down came back to where it was.
        if (on == m_lastItem && ++m_turns > 2) m_up = !m_up;
        m_lastItem = on;
        m_desktop.injectKeyTap(now, now + 1, m_up ? KEY_CODE_UP : KEY_CODE_DOWN);
        m_waitUntil = now + 12;
        return;
      }
    }
  }

 private:
  // The roads of the main menu's items: the options and the extras close to their screens; the
  // camp is the level map's, taken from the menus for the world played last.
  void road(jint target) {
    StaticClass* s = getStatics();
    if (target == STATE_HUB) {
      if (s->s_mapWorld < 0 || s->s_mapWorld >= kMapWorlds) s->s_mapWorld = kMapWorlds - 1;
      s->s_worldIndex = s->s_mapWorld;
      s->s_returnState = STATE_LEVEL_MAP;
      cGameScreens::goLoading(kLoadLeaveMenus, kLoadHub, STATE_HUB);
    } else {
      cGameScreens::closeToState(target);
    }
  }

  ScriptedDesktop& m_desktop;
  std::vector<VisitStep> m_steps;
  size_t m_next = 0;
  bool m_started = false;
  uint32_t m_waitUntil = 0;
  jint m_lastItem = -1;
  int m_turns = 0;
  bool m_up = false;
};

// ---- the session ----

std::vector<LevelRef> wholeSession() {
  std::vector<LevelRef> plan;
  for (jint world = 0; world < kMapWorlds; ++world) {
    for (const LevelRef& r : wholeWorld(world)) {
      if (!(world == kMapWorlds - 1 && r.level == kLastLevel)) plan.push_back(r);
    }
  }
  for (jint world = kMapWorlds; world < kWorldCount; ++world) {
    for (const LevelRef& r : wholeWorld(world)) plan.push_back(r);
  }
  plan.push_back({kMapWorlds - 1, kLastLevel});
  return plan;
}

// The sample: the start of the game, a world in the middle, an extra level, a boss, the bonus
// level, then the visit and the ending.
std::vector<LevelRef> sampleSession() {
  return {{0, 0}, {0, 1}, {0, 2}, {3, 1}, {4, 12}, {8, 0}, {11, 0}, {7, 12}};
}

class LongSessionTest : public GameFixture {};

TEST_F(LongSessionTest, NeitherHeapFallsBackInAWholeSession) {
  const bool whole = getenv("ZT_LONG_SESSION") != nullptr;
  const std::vector<LevelRef> plan = whole ? wholeSession() : sampleSession();
  BotSettings settings;
  settings.seed = 4040;
  ScriptedDesktop desktop;
  SideScreenVisit visit(desktop);
  PlayerBot* botRef = nullptr;
  std::vector<jint> entered;
  jint lastState = -1;
  uint32_t framesInState = 0;
  jint objectFailures = 0, bodyFailures = 0;
  jint bodyPeak = 0, objectPeak = 0;
  BodyCensus highest, firstFallBack;
  settings.everyFrame = [&](jint state) {
    if (state != lastState) {
      lastState = state;
      framesInState = 0;
      entered.push_back(state);
    }
    ++framesInState;
    RuntimeContext* rt = getRuntime();
    objectFailures = rt->m_objectHeap->m_failedAllocs;
    if (bodyFailures == 0 && rt->m_bufferHeap->m_failedAllocs > 0) {
      firstFallBack = takeBodyCensus();
      firstFallBack.frame = desktop.presentedFrames();
      firstFallBack.state = state;
    }
    bodyFailures = rt->m_bufferHeap->m_failedAllocs;
    bodyPeak = rt->m_bufferHeap->m_heapPeak;
    objectPeak = rt->m_objectHeap->m_heapPeak;
    // The census when the heap stands higher than at the last one (by 64 KB, to keep it rare).
    if (rt->m_bufferHeap->m_heapUsed > highest.used + 65536) {
      highest = takeBodyCensus();
      highest.frame = desktop.presentedFrames();
      highest.state = state;
    }
    // The visit begins on the main menu once only the ending is left to play.
    if (!visit.started() && state == STATE_MAIN_MENU && framesInState == 1 &&
        botRef->outcomes().size() + 1 == plan.size()) {
      visit.start();
    }
    visit.frame(state, framesInState);
  };
  PlayerBot bot(desktop, plan, settings);
  botRef = &bot;
  HostRun run = play(desktop, bot);
  ASSERT_TRUE(run.started);

  for (const LevelOutcome& o : bot.outcomes()) {
    EXPECT_TRUE(o.won) << "level " << o.ref.world << "-" << o.ref.level << ": " << o.note;
  }
  EXPECT_TRUE(bot.finished()) << bot.journal();
  EXPECT_EQ(bot.outcomes().size(), plan.size()) << bot.journal();
  EXPECT_TRUE(visit.done()) << "the visit to the side screens stopped short";
  auto wasEntered = [&](jint state) {
    return std::find(entered.begin(), entered.end(), state) != entered.end();
  };
  for (jint state : {STATE_OPTIONS, STATE_PAGED_SCREEN_29, STATE_EXTRA_MENU, STATE_PAGED_SCREEN_24,
                     STATE_PAGED_SCREEN_26, STATE_HUB, STATE_CUTSCENE}) {
    EXPECT_TRUE(wasEntered(state)) << "state " << state << " was never shown";
  }
  std::printf("%zu levels, %u frames (%.1f min of game time)\n", bot.outcomes().size(),
              desktop.presentedFrames(), desktop.presentedFrames() * 0.04 / 60);
  std::printf("highest point: body heap %d of %d B, object heap %d of %d B\n", bodyPeak,
              kBufferHeapSize, objectPeak, kObjectHeapSize);
  std::printf("%s", show(highest).c_str());
  EXPECT_EQ(bodyFailures, 0) << "bodies taken from the system heap; the census after the first:\n"
                             << show(firstFallBack);
  EXPECT_EQ(objectFailures, 0) << "objects the object heap could not hold";
  // A released sprite goes with its players: none keeps one alive outside the sprite table.
  for (const SlotShare& stray : highest.strayShares) {
    EXPECT_EQ(stray.players, 0) << "a sprite of " << stray.imageBytes + stray.rawBytes
                                << " B outside the sprite table is held by players";
  }
  if (HasFailure() || getenv("ZT_BOT_JOURNAL")) std::printf("%s", bot.journal().c_str());
}

}  // namespace

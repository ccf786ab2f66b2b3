// Test support for the level parsers: level entries written by the test itself and a fixture
// with the game's statics, the 480 x 640 play area of a level load, the board's pool and clusters
// and packs served from memory.
//
//   levels::Header h;
//   h.type = 0;
//   levels::Entry e = h.encode();
//   e.s8(1);                         // one bunch
//   levels::bunch(e, 500, 250, 0, 0, {6, 0, 0, 1000, 0}, {{0, 0, 1, 0}});
//   e.i32(0); e.i32(0);              // no colour script, no trigger rules
//   useLevel(e);                     // s_levelData, header parsed, body position kept
#pragma once

#include <string>
#include <vector>

#include "game/board/board.h"
#include "game/levels/level_data.h"
#include "game/sprites/testing/sprite_fixture.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace levels {

using packtest::Bytes;

// Little-endian signed writers.
struct Entry {
  Bytes b;
  Entry& s8(int v) {
    b.push_back((uint8_t)v);
    return *this;
  }
  Entry& s16(int v) {
    s8(v);
    return s8(v >> 8);
  }
  Entry& i32(int v) {
    s16(v);
    return s16(v >> 16);
  }
  Entry& raw(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  size_t size() const { return b.size(); }
};

struct Message {
  int text, kind;
};

// The header of a level entry; params holds the values written, paramCount the count written.
struct Header {
  int type = 0, flags = 0, theme = 0, repeats = 0, countdown = 0, collectible = -1;
  int gradeTime = 600, bonus = 100, slack = 300;
  int pick[3] = {0, 0, 0};
  std::vector<int> weights = std::vector<int>(22, 0);
  std::vector<int> params = std::vector<int>(13, 1);
  int paramCount = -1;  // -1: params.size()
  std::vector<Message> intro, won, lost;

  Entry encode() const {
    Entry e;
    e.s8(type).s8(flags).s16(theme);
    e.raw(Bytes(8, 0));
    e.s8(repeats).s8(countdown).s8(0).s8(collectible);
    e.i32(0).i32(gradeTime).i32(bonus).i32(slack);
    for (int v : pick) e.s8(v);
    for (int v : weights) e.s8(v);
    e.i32(paramCount >= 0 ? paramCount : (int)params.size());
    for (int v : params) e.i32(v);
    auto messages = [&](const std::vector<Message>& list) {
      e.i32((int)list.size());
      for (const Message& m : list) e.s16(m.text).s16(m.kind).raw(Bytes(5, 0));
    };
    messages(intro);
    e.raw(Bytes(9, 0));
    messages(won);
    messages(lost);
    return e;
  }
};

struct BubbleRecord {
  int column, row, kind, flags;
};

inline void bubbles(Entry& e, const std::vector<BubbleRecord>& list) {
  e.i32((int)list.size());
  for (const BubbleRecord& r : list) e.s8(r.column).s8(r.row).s8(r.kind).i32(r.flags);
}

// One bunch record of a grid: position in thousandths, wave, type, parameters 1..5, bubbles.
inline void bunch(Entry& e, int x, int y, int wave, int type, std::vector<int> params,
                  const std::vector<BubbleRecord>& list) {
  params.resize(5, 0);
  e.s16(x).s16(y).s8(wave).s8(type).s8(params[0]).s8(params[1]).s8(params[2]).s16(params[3]);
  e.s8(params[4]);
  bubbles(e, list);
}

// Row templates of types 5, 6 and 7.
inline void templates(Entry& e, const std::vector<std::vector<BubbleRecord>>& list) {
  e.s8((int)list.size());
  for (const auto& t : list) bubbles(e, t);
}

// n bubbles of kind in consecutive columns of row 0.
inline std::vector<BubbleRecord> line(int n, int kind = 1) {
  std::vector<BubbleRecord> out;
  for (int i = 0; i < n; ++i) out.push_back({i, 0, kind, 0});
  return out;
}

}  // namespace levels

class LevelFixture : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    StaticClass* s = getStatics();
    s->s_screenWidth = 480;
    s->s_screenHeight = 640;
    s->s_collectibles = newIntArray(15);
    cGameBoard::createBubblePool();
    cGameBoard::createBunches();
  }

  static StaticClass* st() { return getStatics(); }

  // The entry as the current level: s_levelData, the header parsed, the body's position kept.
  void useLevel(const levels::Entry& e) {
    StaticClass* s = getStatics();
    s->s_levelData = packtest::byteArrayOf(e.b);
    s->s_dataCursor = 0;
    s->s_gridWave = 0;
    s->s_gridWaveCount = 1;
    cGameLevels::parseLevelHeader(s->s_levelData);
    s->s_levelDataBodyPos = s->s_dataCursor;
  }
  // The block bytes alone, parsed by parse with the cursor at 0.
  template <class F>
  void parseBlock(const levels::Entry& e, F parse) {
    StaticClass* s = getStatics();
    s->s_levelData = packtest::byteArrayOf(e.b);
    s->s_dataCursor = 0;
    parse(s->s_levelData);
  }
  static jint cursor() { return getStatics()->s_dataCursor; }

  // The board's cluster bubbles, cluster by cluster in the order they were placed.
  static std::vector<Bubble*> gridBubbleList() {
    std::vector<Bubble*> out;
    for (jint i = 0; i < kBunchCount; ++i) {
      cGame_CBubbleBunch* c = cGameBoard::bunch(i);
      for (jint k = 0; c && k < c->m_count; ++k) out.push_back(c->bubbleAt(k));
    }
    return out;
  }
  // The same as (bunch, column, row, kind) rows.
  static std::vector<std::vector<int>> gridBubbles() {
    std::vector<std::vector<int>> out;
    for (Bubble* b : gridBubbleList()) out.push_back({b->m_bunch, b->m_col, b->m_row, b->m_kind});
    return out;
  }
  // One field of the first n clusters.
  template <class F>
  static std::vector<int> bunchValues(jint n, F field) {
    std::vector<int> out;
    for (jint i = 0; i < n; ++i) out.push_back((int)field(*cGameBoard::bunch(i)));
    return out;
  }
  // One field of every cluster bubble, in the order of gridBubbleList.
  template <class F>
  static std::vector<int> bubbleValues(F field) {
    std::vector<int> out;
    for (Bubble* b : gridBubbleList()) out.push_back((int)field(*b));
    return out;
  }
  static jint liveBubbles() { return getStatics()->s_liveBubbleCount; }
  template <class A>
  static std::vector<int> values(A* a, jint n = -1) {
    std::vector<int> out;
    if (!a) return out;
    if (n < 0) n = a->m_length;
    for (jint i = 0; i < n && i < a->m_length; ++i) out.push_back((int)(*a)[i]);
    return out;
  }
  template <class A>
  static std::vector<int> rowValues(ObjectArray* t, jint i, jint n) {
    return values(static_cast<A*>((*t)[i]), n);
  }
};

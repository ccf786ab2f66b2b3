// The next colour of the launcher (scripted, special by chance and weight, or a colour of the
// board), the loading of the launcher, the colour sets of a level, the colours of a new row and
// the small colour pickers the clusters share.
#include <bit>

#include "game/board/board.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Length of the index range that the weights table and the kind table share: special i runs from 0
// to 21.
constexpr jint kSpecialKinds = 22;
// Bits 0 to 6 set, one for each of the seven plain colours.
constexpr jint kAllColours = 127;
constexpr jint kColourDraws = 20;
constexpr jint kRowCells = 11;
constexpr jint kMaxTriples = 3;

// A null table or an index outside it reads as 0, so callers need no checks of their own. Entries
// are signed: a stored -5 comes back as -5.
jint byteAt(ByteArray* a, jint i) { return a && i >= 0 && i < a->m_length ? (*a)[i] : 0; }

// Turns a special's index into a bubble kind. Without a table entry the specials follow the plain
// colours 0 to 6, so index 0 becomes kind 7 and index 4 becomes kind 11.
jint kindOfSpecial(jint i) {
  ShortArray* table = getStatics()->s_colourKindTable;
  return table && i >= 0 && i < table->m_length ? (*table)[i] : 7 + i;
}

// The cast is needed because std::popcount accepts unsigned types only.
jint bitCount(jint mask) { return std::popcount((uint32_t)mask); }

// A special kind: on level type 2 one allowed by the current colour set, each equally likely;
// else by the weights, never a kind of weight 0.
jint pickSpecialKind() {
  // Both branches end in a plain colour when no special is allowed, so a won roll in
  // pickNextColour does not guarantee a special.
  StaticClass* s = getStatics();
  if (s->s_levelType == 2) {
    IntArray* masks = s->s_colourSetMask;
    const jint i = s->s_colourSetIndex;
    const jint mask = masks && i >= 0 && i < masks->m_length ? (*masks)[i] : 0;
    const jint n = bitCount(mask);
    if (n == 0) return cGameNextColour::randomColourFromMask();
    // With bits 3 and 5 set n is 2, the draw plus one is 1 or 2, and the index found is 3 or 5.
    // The plus one is there because set bits are counted from 1.
    return kindOfSpecial(cGameMath::indexOfNthSetBit(mask, cGameMath::random(n) + 1));
  }
  ByteArray* weights = s->s_pickColourWeights;
  jint total = 0;
  for (jint i = 0; i < kSpecialKinds; ++i) {
    const jint w = byteAt(weights, i);
    if (w > 0) total += w;
  }
  if (total < 1) return cGameNextColour::randomColourFromMask();
  // With weight 5 at index 1 and weight 1 at index 4 the total is 6: draws 0 to 4 stop at index 1,
  // draw 5 at index 4. Both loops must skip the same entries, or the sum would no longer reach the
  // total.
  const jint r = cGameMath::random(total);
  jint sum = 0;
  for (jint i = 0; i < kSpecialKinds; ++i) {
    const jint w = byteAt(weights, i);
    if (w > 0) sum += w;
    // The running sum passes the draw only at a kind that has weight.
    if (sum > r) return kindOfSpecial(i);
  }
  return kindOfSpecial(kSpecialKinds - 1);
}

// Hands out the script from its end to its start: with 3 entries left of {1, 2, 3} the calls give
// 3, 2, 1. The counter is lowered before the read, so it is also the index of the entry just
// given.
jint nextScriptedKind(StaticClass* s) {
  ByteArray* script = s->s_colourScript;
  const jint length = script ? script->m_length : 0;
  if (s->s_colourScriptLeft > length) {
    logMessage("next colour: %d scripted entries left of a script of %d; clamped",
               s->s_colourScriptLeft, length);
    s->s_colourScriptLeft = length;
  }
  if (s->s_colourScriptLeft <= 0) {
    s->s_colourScriptLeft = 0;
    return cGameNextColour::randomColourFromMask();
  }
  s->s_colourScriptLeft -= 1;
  const jint c = (*script)[s->s_colourScriptLeft];
  // The refill happens in the call that gives the last entry, so a count of 0 means the script is
  // over for good; pickNextColour relies on that before it rolls for specials. Repeats of -1
  // refill without end, and a value of 1 plays the script twice in all.
  if (s->s_colourScriptLeft == 0) {
    if (s->s_colourScriptRepeats == -1) {
      s->s_colourScriptLeft = s->s_colourScriptLength;
    } else if (s->s_colourScriptRepeats > 0) {
      s->s_colourScriptLeft = s->s_colourScriptLength;
      s->s_colourScriptRepeats -= 1;
    }
  }
  return c;
}

jint colourDraw(jint colours) { return cGameMath::random(colours); }

}  // namespace

// Sources are tried in order: the special roll, the colour from the incoming slots, the lowest
// cluster's colour on level type 6, the script, then a random draw. A script entry is used up only
// when no earlier source gave a colour.
jint cGameNextColour::pickNextColour() {
  StaticClass* s = getStatics();
  jint m = s->s_colourMask;
  if (m == 0 || s->s_levelType == 4) m = kAllColours;
  jint result;
  // The roll is skipped while script entries remain. A chance of 100 beats each draw from 0 to 99,
  // and a chance of 0 or less never wins.
  if (s->s_colourScriptLeft == 0 && s->s_pickRollChance > cGameMath::random(100)) {
    result = pickSpecialKind();
    s->s_pickRollChance = s->s_pickRollChanceStart;
  } else {
    jint c = -1;
    if (cGameLevelSupport::hasIncomingSlots()) {
      c = cGameLevelSupport::findTopType7BunchColour();
      // Giving the loaded kind again is refused here, which hands the choice to the sources below.
      if (c == s->s_loadedKind) c = -1;
    }
    if (s->s_levelType == 6 && cGameMath::randomInt(0, 2) == 0) {
      const jint lowest = pickLowestBunchColour(s->s_loadedKind);
      if (lowest != -1) c = lowest;
    }
    if (c == -1) {
      if (s->s_colourScriptLeft > 0) {
        c = nextScriptedKind(s);
      } else {
        for (jint i = 0; i < kColourDraws; ++i) {
          c = cGameMath::random(7);
          if (m & (1 << c)) break;
          c = -1;
        }
        // Twenty draws missed the board's colours: one of them is taken directly, so the
        // launcher is never given a colour that is not on the board.
        if (c == -1) c = randomColourFromMask();
      }
    }
    result = c;
  }
  // Tested after the pick, so the step is also added after a special has reset the chance: start
  // 10 and step 5 leave 15 for the next roll. The pick that empties a script adds it too.
  if (s->s_colourScriptLeft == 0) {
    s->s_pickRollChance = jadd(s->s_pickRollChance, s->s_pickRollChanceStep);
  }
  return result;
}

void cGameNextColour::loadShooter() {
  StaticClass* s = getStatics();
  s->s_shooterState = SHOOTER_LOADING;
  s->s_prevShooterState = SHOOTER_LOADING;
  // The queued kind moves up before the new pick, because pickNextColour compares its candidates
  // with s_loadedKind and must see the kind about to be fired.
  s->s_loadedKind = s->s_nextKind;
  s->s_nextKind = pickNextColour();
  if (cActor* shot = s->s_shotBubbleActor) {
    cActor::setAnim(shot, s->s_loadedKind, ACTOR_STATE_LOOP, 1);
    cActor::setVisible(shot, 1);
    shot->m_x = s->s_shooterX + 62;
    shot->m_y = s->s_shooterY - 66;
  }
  if (cActor* next = s->s_nextBubbleActor) {
    cActor::setAnim(next, s->s_nextKind, ACTOR_STATE_LOOP, 1);
    cActor::setVisible(next, 1);
    next->m_x = 0;
    next->m_y = -100;
  }
  s->s_reloadMs = 250;
}

void cGameNextColour::applyColourSet(jint index) {
  StaticClass* s = getStatics();
  // The display gets the index asked for, before it is limited to the sets that exist.
  cGameHud::setHudNumberText(index);
  // With 2 sets, index 7 becomes 1. With no sets at all the result is -1, which the next test
  // turns into 0; byteAt then supplies zeros for missing tables.
  jint idx = index >= s->s_colourSetCount ? s->s_colourSetCount - 1 : index;
  if (idx < 0) {
    logMessage("colour sets: set %d of %d does not exist; set 0 is used", index, s->s_colourSetCount);
    idx = 0;
  }
  s->s_colourSetIndex = idx;
  s->s_shotsFired = 0;
  s->s_missStreak = 0;
  s->s_specialPopCount = 0;
  s->s_type2PatternChance = (jbyte)byteAt(s->s_colourSetE, idx);
  // A negative start chance delays specials: from -5 with a step of 22, the first roll cannot win
  // and the second has a chance of 17.
  s->s_pickRollChance = (jbyte)byteAt(s->s_colourSetH, idx);
  s->s_pickRollChanceStart = (jbyte)byteAt(s->s_colourSetI, idx);
  s->s_pickRollChanceStep = (jbyte)byteAt(s->s_colourSetJ, idx);
}

// Finds the first entry not below r, walking from the middle. In {10, 30, 60, 90}, 31 gives 2 and
// 60 gives 2. Values up to the first entry and values above the last one both give 0, as do an
// empty and a null table.
jint cGameNextColour::thresholdIndex(ByteArray* a, jint r) {
  const jint n = a ? a->m_length : 0;
  jint i = n / 2;
  // Each step moves one way only (down past larger entries, up past smaller ones), so the walk
  // ends within n + 1 steps whatever the entries; the bound guards a table that is not sorted.
  for (jint guard = 0; guard <= n + 1; ++guard) {
    if (i <= 0 || i >= n) return 0;
    const jint v = (*a)[i];
    if (r < v) {
      if (r > (*a)[i - 1]) return i;
      i -= 1;
    } else if (r == v) {
      return i;
    } else {
      i += 1;
    }
  }
  return 0;
}

// Fills s_rowColours for one row: triples first, then pairs, then single draws for the cells still
// untaken. The threshold tables of the current colour set decide how many triples and pairs are
// asked for.
void cGameNextColour::generateRowColours() {
  StaticClass* s = getStatics();
  if (!s->s_rowColours || s->s_rowColours->m_length < kRowCells) s->s_rowColours = newIntArray(kRowCells);
  // The array may have failed to allocate, so this must come before the row is dereferenced.
  if (getPendingException()) return;
  IntArray& row = *s->s_rowColours;
  const jint k = s->s_colourSetIndex;
  const jint colours = byteAt(s->s_colourSetA, k);
  // The class is checked before the cast; a missing or foreign object gives null, which
  // thresholdIndex turns into a count of 0.
  auto table = [](ObjectArray* tables, jint set) -> ByteArray* {
    if (!tables || set < 0 || set >= tables->m_length) return nullptr;
    Object* o = (*tables)[set];
    return o && o->m_classId == kClass_ByteArray ? static_cast<ByteArray*>(o) : nullptr;
  };
  // The index found is itself the count: in {-1, -1, -1, 100} each draw from 0 to 99 ends at index
  // 3, so three triples are asked for.
  jint t = thresholdIndex(table(s->s_colourSetTriples, k), cGameMath::random(100));
  // More than three triples cannot fit in a row of 11.
  if (t > kMaxTriples) t = kMaxTriples;
  jint p = thresholdIndex(table(s->s_colourSetPairs, k), cGameMath::random(100));
  // Three triples leave 11 - 9 = 2 cells, so five requested pairs are cut to one.
  if (kRowCells - 3 * t < 2 * p) p = (kRowCells - 3 * t) / 2;
  bool taken[kRowCells] = {};
  // span is one past the last start open to the current triple, keeping room for those to follow.
  // For three triples it runs 3, 6, 9: the starts are at most 2, 5 and 8, and the last triple ends
  // in cell 10. The argument of random stays at least 1.
  jint span = 12 - 3 * t, pos = 0;
  for (jint i = 0; i < t; ++i) {
    const jint c = colourDraw(colours);
    pos += cGameMath::random(span - pos);
    for (jint j = 0; j < 3 && pos + j < kRowCells; ++j) {
      row[pos + j] = c;
      taken[pos + j] = true;
    }
    span += 3;
    pos += 3;
  }
  for (jint i = 0; i < p; ++i) {
    const jint c = colourDraw(colours);
    jint q = cGameMath::random(kRowCells);
    for (jint guard = 0; taken[q] && guard < kRowCells; ++guard) q = (q + 1) % kRowCells;
    const jint q2 = q == kRowCells - 1 ? 0 : q + 1;
    row[q] = row[q2] = c;
    taken[q] = taken[q2] = true;
  }
  for (jint i = 0; i < kRowCells; ++i) {
    if (!taken[i]) row[i] = colourDraw(colours);
  }
}

// Each set bit is equally likely. A mask of 0 or below means the board's colours are unknown, and
// all seven may come.
jint cGameNextColour::randomColourFromMask() {
  const jint m = getStatics()->s_colourMask;
  if (m <= 0) return cGameMath::random(7);
  const jint k = cGameMath::random(bitCount(m));
  return cGameMath::indexOfNthSetBit(m, k + 1);
}

jint cGameNextColour::pickSignColour(jint n) {
  const jint c = randomColourFromMask();
  if (n > BUNCH_COUNT) n = BUNCH_COUNT;
  for (jint i = 0; i < n; ++i) {
    cGame_CBubbleBunch* b = cGameBoard::bunch(i);
    if (!b || !b->m_active || b->m_type != 7) continue;
    cActor* sign = b->extraActor(1);
    // One redraw, not checked again: with a single colour on the board, drawing until it differs
    // would never end.
    if (sign && sign->m_player && sign->m_player->m_anim == c) return randomColourFromMask();
  }
  return c;
}

// Gives the most frequent plain colour of the lowest cluster, or -1 if no cluster qualifies, which
// pickNextColour takes as no preference.
jint cGameNextColour::pickLowestBunchColour(jint exclude) {
  StaticClass* s = getStatics();
  cGame_CBubbleBunch* lowest = nullptr;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    if (!c || c->m_count <= 0 || c->m_y <= 0) continue;
    // y grows downwards, so the largest m_y is the lowest cluster.
    if (!lowest || c->m_y > lowest->m_y) lowest = c;
  }
  if (!lowest) return -1;
  jint tally[7] = {};
  for (jint i = 0; i < lowest->m_count; ++i) {
    Bubble* b = lowest->bubbleAt(i);
    // Bubbles already scheduled to pop are left out, since they will be gone before the next shot
    // can match them.
    if (!b || b->m_kind == exclude || !b->isPlain() || b->m_popTimer >= 0) continue;
    if (b->m_kind >= 0) tally[b->m_kind] += 1;
  }
  jint best = -1, max = 0;
  for (jint c = 0; c < 7; ++c) {
    if (tally[c] > max) {
      best = c;
      max = tally[c];
    } else if (tally[c] == max) {
      const jint raw = s->s_random ? java_util_Random::nextInt(s->s_random) : 0;
      // Negated as unsigned because the smallest jint has no positive counterpart. A tied colour
      // replaces the earlier one when the value divides by 3; without a generator the value is 0
      // and the later colour wins.
      const uint32_t magnitude = raw < 0 ? 0u - (uint32_t)raw : (uint32_t)raw;
      if (magnitude % 3 == 0) best = c;
    }
  }
  return best;
}

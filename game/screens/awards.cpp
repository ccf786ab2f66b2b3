// The awards' round-end conditions and the counts over the progress tables that the statistics
// and the award score read. (The awards granted during play, 2, 3, 5 and 14, are granted where
// they happen, through cGameBoard::grantPlayAward.)
#include "game/framework/cgame.h"
#include "game/framework/navigation.h"
#include "game/play/play_services.h"
#include "game/screens/hud.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// The world and level counts come from the saved progress (kExtraWorldsEnd, kExtraWorldLevels).
constexpr jint kMainWorlds = kLevelMapWorlds;
constexpr jint kMainWorldLevels = kLastLevel + 1;
constexpr jint kMainLevelsTotal = kMainWorlds * kMainWorldLevels;  // 104
constexpr jint kQuickFinalMs = 30000;
constexpr jint kLongLevelMs = 180000;
constexpr jint kFewShots = 3;
constexpr jint kAllAwards = 24;

StaticClass* st() { return getStatics(); }

jint valueAt(const IntArray* a, jint i) { return a && i >= 0 && i < a->m_length ? (*a)[i] : 0; }

// The status of level entry e (1 = the first level) of world w; -2 when there is none.
jint statusOf(jint w, jint e) {
  IntArray* row = cGame::levelStatusRow(w);
  return row && e >= 0 && e < row->m_length ? (*row)[e] : -2;
}

jint countDone(jint firstWorld, jint endWorld, jint levels) {
  jint n = 0;
  for (jint w = firstWorld; w < endWorld; ++w) {
    for (jint e = 1; e <= levels; ++e) n += statusOf(w, e) >= 0;
  }
  return n;
}

jint countOnes(const IntArray* a) {
  jint n = 0;
  for (jint i = 0; a && i < a->m_length; ++i) n += (*a)[i] == 1;
  return n;
}

bool allCollectiblesFound() {
  IntArray* found = st()->s_collectibles;
  for (jint i = 0; found && i < found->m_length; ++i) {
    if ((*found)[i] == 0) return false;
  }
  return true;
}

bool allOtherAwardsEarned() {
  IntArray* awards = st()->s_awards;
  if (!awards) return false;
  for (jint a = 0; a < AWARD_COUNT && a < awards->m_length; ++a) {
    if (a != kAllAwards && (*awards)[a] == 0) return false;
  }
  return true;
}

}  // namespace

jboolean cGameAwards::roundEndConditionHolds(jint a) {
  StaticClass* s = st();
  const jint shots = s->s_shotsFired;
  // Awards 0, 4 and 6 compare counts with the shots fired, so a round won without a shot would
  // earn them for nothing: they need at least one shot.
  const bool shot = shots > 0;
  switch (a) {
    case 0: return shot && s->s_statMatches >= shots;
    case 1: return s->s_statItemBunchHits > 0 && s->s_statItemBunchHits == s->s_statDropEvents;
    case 4:
      return shot && s->s_statMatches == 0 && s->s_statItemBunchHits == 0 &&
             s->s_statSpecialPops >= shots;
    case 6: return shot && s->s_statWallBounces == shots;
    case 7: return s->s_levelIndex == kLastLevel && s->s_levelTime <= kQuickFinalMs;
    case 8: return s->s_levelTime >= kLongLevelMs;
    case 9: return allCollectiblesFound();
    case 10: return cGame::allLevelsAtLeast(0, 1);
    case 11: return cGame::allLevelsAtLeast(2, 0);
    case 12: return cGame::allLevelsAtLeast(1, 0);
    case 13: return cGame::allLevelsAtLeast(0, 0);
    case 15: return shots <= kFewShots;
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
      return s->s_worldIndex == a - 16 && s->s_levelIndex == kLastLevel;
    case kAllAwards: return allOtherAwardsEarned();
    default: return 0;  // 2, 3, 5 and 14 are granted during play
  }
}

jint cGameAwards::findNextEarnedAward(jint last) {
  StaticClass* s = st();
  if (s->s_levelType == 2) return -1;
  IntArray* awards = s->s_awards;
  for (jint a = last + 1; a < AWARD_COUNT; ++a) {
    if (a < 0) continue;
    if (awards && a < awards->m_length && (*awards)[a] != 0) continue;
    if (roundEndConditionHolds(a)) return a;
  }
  return -1;
}

jint cGameAwards::getLevelsDonePercent() {
  return countDone(0, kMainWorlds, kMainWorldLevels) * 100 / kMainLevelsTotal;
}

jint cGameAwards::countAwards() { return countOnes(st()->s_awards); }

jint cGameAwards::countCollectiblesFound() { return countOnes(st()->s_collectibles); }

jint cGameAwards::getWorldsReached() {
  const jint highest = st()->s_highestWorld;
  if (highest == kMainWorlds - 1 && statusOf(kMainWorlds - 1, kMainWorldLevels) >= 0) {
    return kMainWorlds;
  }
  return highest;
}

jint cGameAwards::countExtraLevelsDone() {
  return countDone(kMainWorlds, kExtraWorldsEnd, kExtraWorldLevels);
}

jboolean cGameAwards::isCollectibleFound(jint n) { return cGamePlayServices::isCollectibleFound(n); }

jint cGameAwards::getAwardScore() {
  StaticClass* s = st();
  IntArray* ids = s->s_scoredAwardIds;
  jint score = 0;
  for (jint i = 0; ids && i < ids->m_length; ++i) {
    score += valueAt(st()->s_awards, (*ids)[i]) == 1 ? 5 : 0;
  }
  return score;
}

jint cGameAwards::computedStatistic(jint id) {
  switch (id) {
    case STAT_LEVELS_DONE_PERCENT: return getLevelsDonePercent();
    case STAT_WORLDS_REACHED: return getWorldsReached();
    case STAT_AWARDS: return countAwards();
    case STAT_COLLECTIBLES: return countCollectiblesFound();
    case STAT_AWARD_SCORE: return getAwardScore();
    case STAT_EXTRA_LEVELS_DONE: return countExtraLevelsDone();
    default: return 0;
  }
}

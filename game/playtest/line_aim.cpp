// The player bot's aim in the line levels: the sliding lines and the timed lines. Each line is a
// cluster that counts one target when it falls whole, and it falls whole when the bubble that
// holds it (its anchor) pops. A shot that cannot reach a group of its colour in such a level is
// worse than none: it sticks under a line, and a timed line that sinks with it reaches the dead
// line sooner. So the aim here, like a careful player's:
//  1. a shot that pops the group holding a line's anchor (the line falls whole), the line nearest
//     the dead line first;
//  2. else a shot that pops some group (the line gets shorter, parts of it may fall);
//  3. else a shot that sets up the anchor's group for the next bubble, while the line is high;
//  4. else a shot sent past every line out of the field (the bubble is simply gone);
//  5. else the shot that sticks highest.
// The lines move (they slide sideways or sink), so every trace leads them: the bubbles are
// placed where their cluster will be when the shot gets there, from the speeds the bot watched.
#include <cmath>
#include <vector>

#include "game/board/board.h"
#include "game/board/bubble.h"
#include "game/board/launcher.h"
#include "game/framework/game_math.h"
#include "game/framework/static_init.h"
#include "game/levels/level_data.h"
#include "game/playtest/player_bot.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

static_assert(BUNCH_COUNT == 10, "PlayerBot::m_lines has one entry per cluster");

namespace {

// The launcher's rapid-fire limit (two shots closer than this start a cool-down), with a frame
// of slack.
constexpr jint kRapidGapMs = 540;
// Frames after which a tap whose shot never flew is forgotten.
constexpr uint32_t kTapForgottenFrames = 25;
// The board's contact distance (a shot stops this close to a bubble centre) and the distance of
// two neighbouring cells' centres (37 px across, 37.7 px on the slant).
constexpr double kContact = 36.0;
constexpr double kCell = 37.5;
constexpr double kShotSpeed = SHOT_SPEED;  // px per second
// A cluster that jumps further than this in a frame was moved (a sliding line wrapping round its
// loop, a refill), not carried by its speed.
constexpr double kJumpPx = 40.0;

struct LineBubble {
  Bubble* b;
  double x, y;
  jint bunch;
  bool known;  // a plain colour the player can see
};

// A bubble shows its colour unless it is hidden or still turns from the look it arrived with
// (a timed line's bubbles come in veiled and show their colours one after another).
bool visibleColour(const Bubble* b) {
  return (b->m_flags & (BUBBLE_FLAG_HIDDEN_COLOUR | BUBBLE_FLAG_COLOUR_HIDDEN)) == 0 &&
         !b->isHolder() && b->m_lookStep < 5;
}

// The six neighbour offsets of a cell, in pixels.
constexpr double kHalf = kCell / 2, kRise = 33.0;
constexpr double kNeighbourDx[6] = {kCell, kHalf, -kHalf, -kCell, -kHalf, kHalf};
constexpr double kNeighbourDy[6] = {0, -kRise, -kRise, 0, kRise, kRise};

}  // namespace

bool PlayerBot::playsLines() const {
  const jint type = getStatics()->s_levelType;
  return getStatics()->s_levelScript == 1 &&
         (type == kLevelTypeScrolling || type == kLevelTypeRows);
}

void PlayerBot::watchLines() {
  StaticClass* s = getStatics();
  const double frameSec = s->s_frameMs > 0 ? s->s_frameMs / 1000.0 : 0.04;
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    LineWatch& w = m_lines[i];
    cGame_CBubbleBunch* c = cGameBoard::bunch(i);
    if (!c || !c->m_active || c->m_count == 0) {
      w = LineWatch{};
      continue;
    }
    if (w.seen) {
      const double dx = (c->m_x - w.x) / 65536.0, dy = (c->m_y - w.y) / 65536.0;
      if (std::fabs(dx) < kJumpPx && std::fabs(dy) < kJumpPx && s->s_frameMs > 0) {
        w.vx = dx / frameSec;
        w.vy = dy / frameSec;
      }
    }
    w.x = c->m_x;
    w.y = c->m_y;
    w.seen = true;
  }
  // The delay between a tap and its shot's release (the thrower's swing), for the lead.
  if (m_tapFrame != 0 && now() > m_tapFrame + kTapForgottenFrames) m_tapFrame = 0;
}

bool PlayerBot::lineShotReady() const {
  StaticClass* s = getStatics();
  if (m_tapFrame != 0 || s->s_shooterTimer < kRapidGapMs) return false;
  // The last shot has landed (or left the field): the board it leaves is the one to aim at.
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (b && b->m_bunch == BUNCH_LOOSE && !b->isPopping()) return false;
  }
  return true;
}

bool PlayerBot::chooseLineShot(jint& outX, jint& outY) const {
  StaticClass* s = getStatics();
  const jint shot = s->s_loadedKind;
  // A bomb or another special shot: the plain aim at a group.
  if (shot < 0 || shot >= 7) return chooseShot(outX, outY);

  std::vector<LineBubble> board;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (!b || !b->inBunch() || b->isPopping() || b->m_bunch >= BUNCH_COUNT) continue;
    board.push_back({b, (double)b->m_px, (double)b->m_py, b->m_bunch, visibleColour(b)});
  }
  // What each cluster offers: its anchor and its lowest bubble (how near the dead line it is).
  double lowest[BUNCH_COUNT];
  Bubble* anchor[BUNCH_COUNT] = {};
  for (jint i = 0; i < BUNCH_COUNT; ++i) {
    lowest[i] = -1e9;
    if (cGame_CBubbleBunch* c = cGameBoard::bunch(i); c && c->m_active) anchor[i] = c->m_anchor;
  }
  // Nothing to aim at: the bot waits for the next line rather than throw its colour away.
  if (board.empty()) return false;
  for (const LineBubble& t : board) lowest[t.bunch] = std::fmax(lowest[t.bunch], t.y);
  auto indexOf = [&](const Bubble* b) -> int {
    for (size_t k = 0; k < board.size(); ++k)
      if (board[k].b == b) return (int)k;
    return -1;
  };
  auto matches = [&](const LineBubble& t) {
    return t.known && (t.b->m_kind == shot || t.b->m_kind == BUBBLE_KIND_WILDCARD);
  };

  const double left = s->s_fieldLeftX / 65536.0, right = s->s_fieldRightX / 65536.0;
  const jint baseY = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
  const jint limit = s->s_aimLimit >> 16;
  const double deadLine = s->s_deadLineY;
  const double delaySec = m_releaseFrames * (s->s_frameMs > 0 ? s->s_frameMs : 40) / 1000.0;

  // Every angle the launcher can take (1024 steps a turn, 0 straight up), with what its shot
  // would do: a score and the kind of outcome (what it does to which cluster).
  const int angles = 2 * limit + 1;
  if (angles < 1) return false;
  std::vector<double> scores(angles, -1e18);
  std::vector<int> outcome(angles, -1);
  enum Outcome { kGone, kLineFalls, kPops, kSetsUp, kSticks };
  std::vector<int> group, queue;
  std::vector<char> mark(board.size()), held(board.size());
  for (int a = 0; a < angles; ++a) {
    const jint steps = a - limit;
    double dx = cGameMath::sin1024(steps + 512) / 65536.0;
    double dy = cGameMath::sin1024(steps + 768) / 65536.0;
    if (dy > -0.05) continue;
    // The flight, with every bubble where its cluster will be when the shot gets there.
    double x = s->s_shooterX, y = baseY, travelled = 0;
    int hit = -1, bounces = 0;
    double hitX = 0, hitY = 0;
    for (int step = 0; step < 1000 && hit < 0; ++step) {
      x += dx * 3;
      y += dy * 3;
      travelled += 3;
      if (x < left) { x = 2 * left - x; dx = -dx; ++bounces; }
      if (x > right) { x = 2 * right - x; dx = -dx; ++bounces; }
      if (y < -kContact) break;
      const double t = delaySec + travelled / kShotSpeed;
      for (size_t k = 0; k < board.size(); ++k) {
        const LineWatch& w = m_lines[board[k].bunch];
        const double bx = board[k].x + w.vx * t, by = board[k].y + w.vy * t;
        const double ex = bx - x, ey = by - y;
        if (ex * ex + ey * ey < kContact * kContact) {
          hit = (int)k;
          hitX = bx;
          hitY = by;
          break;
        }
      }
    }
    if (hit < 0) {
      // Past every line and out of the field: the bubble is gone, nothing piles up.
      scores[a] = 20000 - bounces;
      outcome[a] = kGone;
      continue;
    }
    const LineBubble& h = board[hit];
    const jint bunch = h.bunch;
    // The cell the shot takes beside the bubble it touches, on the board as it stands now.
    const double cx = x - hitX, cy = y - hitY;
    int dir = 0;
    double bestDot = -1e9;
    for (int d = 0; d < 6; ++d) {
      const double dot = cx * kNeighbourDx[d] + cy * kNeighbourDy[d];
      if (dot > bestDot) { bestDot = dot; dir = d; }
    }
    const double landX = h.x + kNeighbourDx[dir], landY = h.y + kNeighbourDy[dir];
    const double landYThen = hitY + kNeighbourDy[dir];
    // The group of the shot's colour it joins (the cells around the landing cell, then their
    // same-coloured neighbours).
    std::fill(mark.begin(), mark.end(), 0);
    group.clear();
    for (size_t k = 0; k < board.size(); ++k) {
      if (board[k].bunch != bunch || !matches(board[k])) continue;
      const double ex = board[k].x - landX, ey = board[k].y - landY;
      if (ex * ex + ey * ey < 42.0 * 42.0) {
        mark[k] = 1;
        group.push_back((int)k);
      }
    }
    for (size_t q = 0; q < group.size(); ++q) {
      Bubble* b = board[group[q]].b;
      for (jint d = 0; d < 6; ++d) {
        const int k = indexOf(b->neighbour(d));
        if (k < 0 || mark[k] || board[k].bunch != bunch || !matches(board[k])) continue;
        mark[k] = 1;
        group.push_back(k);
      }
    }
    const int anchorAt = indexOf(anchor[bunch]);
    const bool anchorInGroup = anchorAt >= 0 && mark[anchorAt];
    // Nearer the dead line means more urgent (0 at the top, 1 at the line).
    const double urgency = std::fmin(1.0, std::fmax(0.0, lowest[bunch] / deadLine));
    if (group.size() >= 2 && anchorInGroup) {
      scores[a] = 1e6 + urgency * 1e4 - bounces;
      outcome[a] = kLineFalls * 16 + bunch;
    } else if (group.size() >= 2) {
      // What else falls: the cluster's bubbles that no longer hang on its anchor.
      int dropped = 0;
      if (anchorAt >= 0) {
        std::fill(held.begin(), held.end(), 0);
        queue.assign(1, anchorAt);
        held[anchorAt] = 1;
        for (size_t q = 0; q < queue.size(); ++q) {
          Bubble* b = board[queue[q]].b;
          for (jint d = 0; d < 6; ++d) {
            const int k = indexOf(b->neighbour(d));
            if (k < 0 || held[k] || mark[k] || board[k].bunch != bunch) continue;
            held[k] = 1;
            queue.push_back(k);
          }
        }
        for (size_t k = 0; k < board.size(); ++k)
          if (board[k].bunch == bunch && !held[k] && !mark[k]) ++dropped;
      }
      scores[a] = 1e5 + ((double)group.size() + dropped) * 1000 + urgency * 500 - bounces;
      outcome[a] = kPops * 16 + bunch;
    } else if (group.size() == 1 && anchorInGroup && landYThen < deadLine - 4 * kCell &&
               urgency < 0.6) {
      // The anchor's colour next to it: the next bubble of this colour lets the line fall.
      scores[a] = 30000 - landYThen - bounces;
      outcome[a] = kSetsUp * 16 + bunch;
    } else {
      // It sticks: the higher, the longer before anything reaches the dead line.
      scores[a] = -landYThen - bounces;
      outcome[a] = kSticks * 16 + bunch;
    }
  }
  // The trace is not the flight to the pixel: a shot that only grazes its target may miss it.
  // So an angle counts with its margin, the angles on either side that do the same, and the best
  // outcome is taken where that margin is widest.
  constexpr int kWantedMargin = 3;
  auto marginAt = [&](int a) {
    int m = 0;
    while (m < kWantedMargin && a - m - 1 >= 0 && a + m + 1 < angles &&
           outcome[a - m - 1] == outcome[a] && outcome[a + m + 1] == outcome[a]) {
      ++m;
    }
    return m;
  };
  int best = -1;
  double bestValue = -1e18;
  for (int a = 0; a < angles; ++a) {
    if (outcome[a] < 0) continue;
    const int margin = marginAt(a);
    // A shot without margin counts as the next outcome down.
    const double value = (margin >= 1 ? scores[a] : scores[a] / 10 - 1e4) + margin * 0.25;
    if (value > bestValue) {
      bestValue = value;
      best = a;
    }
  }
  if (best < 0) return false;
  m_lineAimScore = bestValue;
  // A pen point on the chosen direction that the launcher reads back as that very angle.
  const jint steps = best - limit;
  const double dx = cGameMath::sin1024(steps + 512) / 65536.0;
  const double dy = cGameMath::sin1024(steps + 768) / 65536.0;
  for (double r = 200; r > 40; r -= 1) {
    const jint px = (jint)std::lround(s->s_shooterX + dx * r);
    const jint py = (jint)std::lround(baseY + dy * r);
    if (px < 0 || px >= kGameScreenWidth || py <= 0 || py >= baseY) continue;
    if (launcherStepsForPen(px, py) == steps) {
      outX = px;
      outY = py;
      return true;
    }
  }
  outX = (jint)std::lround(s->s_shooterX + dx * 120);
  outY = (jint)std::lround(baseY + dy * 120);
  return true;
}

#include "game/playtest/player_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/board/board.h"
#include "game/board/bubble.h"
#include "game/board/launcher.h"
#include "game/framework/cgame.h"
#include "game/framework/game_math.h"
#include "game/framework/progress.h"
#include "game/framework/state_machine.h"
#include "game/levels/boss.h"
#include "game/play/loading_chain.h"
#include "game/play/play_phases.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "platform/desktop/input_map.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

PlayerBot* g_bot = nullptr;
StateHandler g_real[kStateCount + 1] = {};
bool g_wrapped[kStateCount + 1] = {};

template <jint State>
void wrappedHandler(jint msg) {
  if (g_real[State]) g_real[State](msg);
  if (msg == MSG_UPDATE && g_bot) g_bot->onStateUpdate(State);
}

template <jint... States>
void wrapAll(std::integer_sequence<jint, States...>) {
  auto wrapOne = [](jint state, StateHandler wrapper) {
    if (state < 1 || !stateHasHandlerSlot(state)) return;
    g_real[state] = stateHandler(state);
    g_wrapped[state] = true;
    setStateHandler(state, wrapper);
  };
  (wrapOne(States, wrappedHandler<(States < 1 ? 1 : States)>), ...);
}

// The message box's services as the screens install them, with the box's input watched.
ScreenServices boxServices(bool watched) {
  ScreenServices services;
  services.updateMessageBox = watched ? [] {
    if (g_bot) g_bot->onBoxFrame();
    cGameScreens::updateMessageBox();
  } : cGameScreens::updateMessageBox;
  services.paintMessageBoxContent = cGameScreens::paintMessageBoxContent;
  services.paintMessageBoxFrame = cGameScreens::paintMessageBoxFrame;
  services.updateMessageBoxSoftKeys = cGameMenus::updateMessageBoxSoftKeys;
  services.updateSoftKeys = cGameMenus::updateSoftKeys;
  return services;
}

// Game texts of the questions the bot answers.
constexpr jint kTextContinue = 214;
// Items of the pause menu.
constexpr jint kItemRestart = 211;
constexpr jint kItemLeaveLevel = 225;
constexpr jint kItemToMainMenu = 224;
// Shots before a pause, restart or leave of the plan.
constexpr jint kShotsBeforeIntent = 2;
// Frames between a shot and the next: the flight across the field and the pops.
constexpr uint32_t kShotGapFrames = 30;
// Frames a screen of the round's end is given to go on with the fire key before it is tapped.
constexpr uint32_t kKeyFramesBeforeTap = 100;
// Load targets of the roads into a level: the menus' resources released (from the main menu) or
// the level map's (from the level map), then the level.
constexpr jint kLoadLeaveMenus = 25;
constexpr jint kLoadLeaveLevelMap = 18;
// The world map's road into a level map: its resources released, the level map's loaded.
constexpr jint kLoadLeaveWorldMap = 21;
constexpr jint kLoadLevelMap = 6;
// Worlds with a level map.
constexpr jint kMapWorlds = 8;
// The level maps of worlds 0..7 are screens 2..9.
constexpr jint kMapScreenFirst = 2;
// Frames a screen is given to settle (its opening transition) before the bot acts on it.
constexpr uint32_t kSettleFrames = 30;
// The board's contact distance between two bubble centres, and the spacing of a group's cells.
constexpr double kContact = 36.0;
constexpr double kNeighbour = 40.0;

jint statusAt(jint world, jint column) {
  IntArray* row = cGameProgress::levelStatusRow(world);
  if (!row || column < 0 || column >= row->m_length) return -3;
  return (*row)[column];
}

struct Target {
  double x, y;
  jint kind;
  bool known;   // the colour is visible
};

// The boss as a shot meets it: the rectangle of its actor's current frame, widened by the shot's
// radius, as the shot's flight tests it. hittable: a hit there costs the boss a hit point (while
// it is hurt a shot there only falls away).
struct BossTarget {
  bool present = false;
  bool hittable = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  bool contains(double x, double y) const {
    return present && x >= left && x <= right && y >= top && y <= bottom;
  }
};

BossTarget bossTarget() {
  BossTarget t;
  StaticClass* s = getStatics();
  jint x = 0, y = 0, w = 0, h = 0;
  if (s->s_levelScript != 3 || !cGameBoard::bossHitRect(x, y, w, h)) return t;
  constexpr double kShotRadius = 18.0;
  t.present = true;
  t.hittable = s->s_bossState != BOSS_STATE_HIT && cGameBosses::isBossHittable();
  t.left = (double)x - kShotRadius;
  t.top = (double)y - kShotRadius;
  t.right = t.left + w + 2 * kShotRadius;
  t.bottom = t.top + h + 2 * kShotRadius;
  return t;
}

}  // namespace

PlayerBot::PlayerBot(ScriptedDesktop& desktop, std::vector<LevelRef> plan, BotSettings settings)
    : m_aimRandom(settings.aimSeed), m_desktop(desktop), m_plan(std::move(plan)), m_settings(settings) {}

void PlayerBot::install() {
  g_bot = this;
  wrapAll(std::make_integer_sequence<jint, kStateCount + 1>{});
  setScreenServices(boxServices(true));
}

void PlayerBot::uninstall() {
  for (jint state = 1; state <= kStateCount; ++state) {
    if (g_wrapped[state]) setStateHandler(state, g_real[state]);
    g_wrapped[state] = false;
    g_real[state] = nullptr;
  }
  setScreenServices(boxServices(false));
  if (g_bot == this) g_bot = nullptr;
}

uint32_t PlayerBot::frameLimit() const {
  const uint64_t perAttempt = (uint64_t)m_settings.attemptBudgetMs / 40 + 2000;
  const uint64_t frames = 2000 + m_plan.size() * (uint64_t)m_settings.attempts * perAttempt;
  return frames > 0xFFFFFFF0u ? 0xFFFFFFF0u : (uint32_t)frames;
}

uint32_t PlayerBot::now() const { return m_desktop.presentedFrames(); }

void PlayerBot::tapKey(jint keyCode) { m_desktop.injectKeyTap(now(), now() + 1, keyCode); }

void PlayerBot::tapPen(jint x, jint y) { m_desktop.injectPenTap(now(), now() + 1, x, y); }

void PlayerBot::note(const std::string& line) {
  m_journal += "frame " + std::to_string(now()) + ": " + line + "\n";
}

void PlayerBot::onStateUpdate(jint state) {
  StaticClass* s = getStatics();
  m_clockMs += s->s_frameMs;
  if (m_settings.everyFrame) m_settings.everyFrame(state);
  if (state != m_lastState) {
    m_states.push_back(state);
    m_lastState = state;
    m_lastProgress = now();
    m_waitUntil = now() + kSettleFrames;
  }
  if (m_done) return;
  if (now() - m_lastProgress > m_settings.stuckFrames) {
    note("stuck on state " + std::to_string(state) + ", phase " + std::to_string(s->s_playPhase));
    if (m_inLevel) {
      m_outcomes.back().note = "stuck on state " + std::to_string(state);
      m_outcomes.back().givenUp = true;
      finishLevel();
    }
    m_done = true;
    m_desktop.quitAtFrame(now());
    return;
  }
  switch (state) {
    case STATE_SPLASH:
    case STATE_SOUND_PROMPT:
    case STATE_TITLE:
    case STATE_CUTSCENE:
      if (now() >= m_waitUntil) {
        tapKey(KEY_CODE_FIRE);
        m_waitUntil = now() + 10;
      }
      break;
    case STATE_LOADING:
      // The tips wait for a confirmation once the load is done.
      if (s->s_loadingDone && now() >= m_waitUntil) {
        tapKey(KEY_CODE_FIRE);
        m_waitUntil = now() + 10;
      }
      break;
    case STATE_MAIN_MENU:
    case STATE_LEVEL_MAP:
      if (now() >= m_waitUntil) startNextLevel(state);
      break;
    case STATE_CHARACTER_CHOICE:
      // The choice the cursor stands on (a new game's first figure).
      if (m_inLevel && now() >= m_waitUntil) {
        tapKey(KEY_CODE_FIRE);
        m_waitUntil = now() + 20;
      }
      break;
    case STATE_WORLD_MAP:
      if (m_inLevel && now() >= m_waitUntil) worldMapFrame();
      break;
    case STATE_PLAY:
      playFrame();
      break;
    case STATE_PAUSE:
      pauseFrame();
      break;
    default:
      break;
  }
}

void PlayerBot::onBoxFrame() {
  StaticClass* s = getStatics();
  m_clockMs += s->s_frameMs;
  if (m_settings.everyFrame) m_settings.everyFrame(s->s_gameState);
  if (m_done || now() < m_waitUntil) return;
  // A box that is closing has taken its answer: a key tapped now would reach the screen under it.
  if (s->s_pendingTransition == TRANSITION_CLOSE_BOX) return;
  jint wanted = 1;
  if (s->s_msgTextId == kTextContinue) {
    // Another round of the same level only after a lost one, while attempts are left.
    const bool retry = m_inLevel && !s->s_roundWon && m_outcomes.back().ref.intent != Intent::Lose &&
                       m_outcomes.back().attempts < m_settings.attempts;
    wanted = retry ? 1 : 0;
  } else if (s->s_msgTextId == TEXT_RESTART_QUESTION) {
    wanted = m_pauseGoal == PauseGoal::Restart ? 1 : 0;
  } else if (s->s_msgTextId == TEXT_LEAVE_LEVEL) {
    wanted = m_pauseGoal == PauseGoal::LeaveLevel ? 1 : 0;
  } else if (s->s_msgTextId == TEXT_LEAVE_TO_MENU) {
    wanted = m_pauseGoal == PauseGoal::ToMainMenu ? 1 : 0;
  } else if (s->s_msgTextId == TEXT_QUIT_QUESTION) {
    wanted = 0;
  }
  if (s->s_msgType == MSGBOX_QUESTION && s->s_msgTextId != m_lastQuestion) {
    m_lastQuestion = s->s_msgTextId;
    note("question " + std::to_string(s->s_msgTextId) + ": answering " + (wanted ? "yes" : "no"));
  }
  if (s->s_msgType == MSGBOX_QUESTION && s->s_msgAnswer != wanted) {
    tapKey(KEY_CODE_DOWN);
  } else {
    tapKey(KEY_CODE_FIRE);
    const jint id = s->s_msgTextId;
    if ((id == TEXT_RESTART_QUESTION || id == TEXT_LEAVE_LEVEL || id == TEXT_LEAVE_TO_MENU) &&
        wanted == 1) {
      m_pauseGoal = PauseGoal::None;
    }
  }
  m_waitUntil = now() + 8;
  m_lastProgress = now();
}

void PlayerBot::startNextLevel(jint fromState) {
  if (m_inLevel) {
    // Back from a round: the attempt was lost when no win ended it.
    LevelOutcome& o = m_outcomes.back();
    const bool planned = (o.ref.intent == Intent::Lose && o.attempts > 0) ||
                         (o.ref.intent == Intent::LeaveToMenu && m_intentDone);
    if (o.won || o.givenUp || o.attempts >= m_settings.attempts || planned) {
      finishLevel();
    }
  }
  if (!m_inLevel) {
    if (fromState == STATE_MAIN_MENU && m_settings.atMainMenu) m_settings.atMainMenu(m_next);
    if (m_next >= m_plan.size()) {
      note("plan done");
      m_done = true;
      m_desktop.quitAtFrame(now() + 1);
      return;
    }
    LevelOutcome o;
    o.ref = m_plan[m_next++];
    o.statusBefore = statusAt(o.ref.world, o.ref.level + 1);
    o.nextStatusBefore = statusAt(o.ref.world, o.ref.level + 2);
    m_outcomes.push_back(o);
    m_inLevel = true;
    m_attemptStartMs = m_clockMs;
    m_intentDone = false;
    m_pauseGoal = PauseGoal::None;
    m_roundLive = false;
  }
  // From the main menu a level of a world with a level map is reached through the menus: the
  // game continued (or a new one begun, through the character choice), the world map, the
  // level map.
  if (fromState == STATE_MAIN_MENU && g_real[STATE_MAIN_MENU] &&
      m_outcomes.back().ref.world < kMapWorlds) {
    const jint item = getStatics()->s_mapWorld == -1 ? ITEM_NEW_GAME : ITEM_CONTINUE;
    if (chooseMenuItem(item)) return;
    note("no item " + std::to_string(item) + " on the main menu");
  }
  // On the level map of the level's world the figure walks to the level's node and the map
  // starts it; anywhere else the level is started by the road the map would take.
  if (fromState == STATE_LEVEL_MAP && g_real[STATE_LEVEL_MAP] &&
      m_outcomes.back().ref.world == getStatics()->s_mapWorld) {
    if (walkTheMap()) return;
  }
  startLevel(fromState);
}

bool PlayerBot::chooseMenuItem(jint item) {
  const jint on = cGameMenus::selectedItem();
  if (on == item) {
    m_lastMenuItem = -1;
    m_menuTurns = 0;
    tapKey(KEY_CODE_FIRE);
    m_waitUntil = now() + kSettleFrames;
    return true;
  }
  if (on == m_lastMenuItem && ++m_menuTurns > 2) return false;  // looked both ways: not there
  if (on == m_lastMenuItem) m_menuUp = !m_menuUp;
  m_lastMenuItem = on;
  tapKey(m_menuUp ? KEY_CODE_UP : KEY_CODE_DOWN);
  m_waitUntil = now() + kSettleFrames;  // the carousel turns before the next move
  return true;
}

void PlayerBot::worldMapFrame() {
  StaticClass* s = getStatics();
  if (s->s_worldMapMarkerState != WORLDMAP_AT_REST) return;
  const LevelRef r = m_outcomes.back().ref;
  if (s->s_mapWorld == r.world) {
    tapKey(KEY_CODE_FIRE);
  } else {
    // A world the figure cannot pick (not reached yet in this game): its level map opens by the
    // road the world map takes.
    note("world " + std::to_string(r.world) + " is not picked on the world map (at " +
         std::to_string(s->s_mapWorld) + "): its level map is opened by the world map's road");
    s->s_worldIndex = r.world;
    s->s_mapWorld = r.world;
    s->s_returnState = STATE_WORLD_MAP;
    s->s_loadTarget = kLoadLeaveWorldMap;
    s->s_targetState = STATE_LOADING;
    s->s_nextLoadTarget = kLoadLevelMap;
    s->s_nextTargetState = STATE_LEVEL_MAP;
    cGameScreens::goState(STATE_LOADING);
  }
  m_waitUntil = now() + kSettleFrames;
}

bool PlayerBot::walkTheMap() {
  StaticClass* s = getStatics();
  LevelOutcome& o = m_outcomes.back();
  if (s->s_mapCursorMove != MAP_AT_REST || s->s_mapPhase != MAP_PHASE_NORMAL) return true;
  const jint goal = o.ref.level + 1;
  const jint at = s->s_mapSelectedLevel;
  const jint world = s->s_mapWorld;
  if (at == goal) {
    cGameMath::seedRandom((jlong)m_settings.seed * 1000003 + o.attempts * 7919 + o.ref.world * 131 +
                          o.ref.level);
    note("level " + std::to_string(o.ref.world) + "-" + std::to_string(o.ref.level) + " attempt " +
         std::to_string(o.attempts + 1) + ", chosen on the level map");
    m_roundLive = false;
    m_pauseGoal = PauseGoal::None;
    m_intentDone = false;
    m_lastShots = 0;
    tapKey(KEY_CODE_FIRE);
    m_waitUntil = now() + kSettleFrames;
    return true;
  }
  // The shortest walk over the links the map lets the figure follow (forward onto an open node
  // from a finished one, back onto a finished node).
  auto follows = [&](jint from, jint to) {
    if (to < 0 || to >= LEVEL_NODE_COUNT || from < 0 || from >= LEVEL_NODE_COUNT) return false;
    const jint a = statusAt(world, from), b = statusAt(world, to);
    return (b >= -1 && to > from && a >= 0) || (b >= 0 && to < from && a >= -1);
  };
  jint firstStep[LEVEL_NODE_COUNT];
  bool seen[LEVEL_NODE_COUNT] = {};
  std::vector<jint> queue = {at};
  if (at < 0 || at >= LEVEL_NODE_COUNT) return false;
  seen[at] = true;
  firstStep[at] = -1;
  for (size_t q = 0; q < queue.size(); ++q) {
    const jint node = queue[q];
    for (jint d = 0; d < 4; ++d) {
      const jint next = cGameMaps::getElementLink(node, d);
      if (!follows(node, next) || seen[next]) continue;
      seen[next] = true;
      firstStep[next] = node == at ? d : firstStep[node];
      queue.push_back(next);
    }
  }
  if (!seen[goal]) {
    note("level " + std::to_string(o.ref.world) + "-" + std::to_string(o.ref.level) +
         " cannot be reached on the level map from node " + std::to_string(at));
    o.note = "not reachable on the level map";
    return false;
  }
  static constexpr jint kDirectionKeys[4] = {KEY_CODE_UP, KEY_CODE_DOWN, KEY_CODE_LEFT,
                                             KEY_CODE_RIGHT};
  tapKey(kDirectionKeys[firstStep[goal]]);
  m_waitUntil = now() + 6;
  return true;
}

void PlayerBot::startLevel(jint fromState) {
  StaticClass* s = getStatics();
  LevelOutcome& o = m_outcomes.back();
  const LevelRef r = o.ref;
  cGameMath::seedRandom((jlong)m_settings.seed * 1000003 + o.attempts * 7919 + r.world * 131 +
                        r.level);
  s->s_worldIndex = r.world;
  s->s_levelIndex = r.level;
  s->s_retryLevel = 0;
  if (r.world < kMapWorlds) {
    // The level map's road: the result is recorded and the round returns to the map. Leaving
    // the map releases the players of the map shown (s_mapWorld's); when the level is another
    // world's, those are released here, since the release runs after the world has changed.
    if (fromState == STATE_LEVEL_MAP && s->s_mapWorld != r.world && s->s_mapWorld >= 0 &&
        s->s_mapWorld < kMapWorlds) {
      cGameMenus::releaseScreenPlayers(kMapScreenFirst + s->s_mapWorld);
    }
    s->s_mapWorld = r.world;
    s->s_levelChosenFlag = 1;
    s->s_returnState = STATE_LEVEL_MAP;
  } else {
    s->s_levelChosenFlag = 0;
    s->s_returnState = STATE_MAIN_MENU;
  }
  s->s_loadTarget = fromState == STATE_LEVEL_MAP ? kLoadLeaveLevelMap : kLoadLeaveMenus;
  s->s_targetState = STATE_LOADING;
  s->s_nextLoadTarget = LOAD_LEVEL;
  s->s_nextTargetState = STATE_PLAY;
  cGameScreens::goState(STATE_LOADING);
  m_roundLive = false;
  m_pauseGoal = PauseGoal::None;
  m_intentDone = false;
  m_lastShots = 0;
  note("level " + std::to_string(r.world) + "-" + std::to_string(r.level) + " attempt " +
       std::to_string(o.attempts + 1));
}

void PlayerBot::playFrame() {
  StaticClass* s = getStatics();
  if (!m_inLevel) return;
  LevelOutcome& o = m_outcomes.back();
  const jint phase = s->s_playPhase;
  const bool begins = phase == PHASE_PLAY && m_prevPhase != PHASE_PLAY;
  m_prevPhase = phase;
  if (phase == PHASE_PLAY) {
    if (begins) {
      m_roundLive = true;
      m_attemptStartMs = m_clockMs;
      for (LineWatch& w : m_lines) w = LineWatch{};
      m_tapFrame = 0;
      o.levelType = s->s_levelType;
      o.bossType = s->s_bossType;
      o.levelScript = s->s_levelScript;
    }
    // A picture of the play screen after the round's fourth shot, on request.
    if (s->s_shotsFired == 4 && m_lastShots == 3) {
      if (const char* png = getenv("ZT_BOT_PLAY_PNG")) m_desktop.writeLastFrame(png);
    }
    if (s->s_shotsFired != m_lastShots) {
      m_lastShots = s->s_shotsFired;
      m_lastProgress = m_lastShotFrame = now();
      if (m_tapFrame != 0) m_releaseFrames = now() - m_tapFrame;
      m_tapFrame = 0;
    }
    const bool lines = playsLines();
    if (lines) watchLines();
    if (now() < m_waitUntil) return;
    if (m_pauseGoal != PauseGoal::None) {
      pause(m_pauseGoal);  // the pause menu did not open yet
      return;
    }
    if (m_clockMs - m_attemptStartMs > m_settings.attemptBudgetMs) {
      giveUpRound();
      return;
    }
    // Like a player, the bot fires whenever the launcher is ready; it only gives its last shot
    // the frames to land and pop first.
    if (s->s_shooterState != SHOOTER_READY) return;
    if (lines ? !lineShotReady() : now() < m_lastShotFrame + kShotGapFrames) return;
    const Intent intent = o.ref.intent;
    if (!m_intentDone && s->s_shotsFired >= kShotsBeforeIntent) {
      m_intentDone = true;
      if (intent == Intent::PauseAndWin) {
        note("paused");
        pause(PauseGoal::Resume);
        return;
      }
      if (intent == Intent::RestartAndWin) {
        note("restarting");
        o.attempts += 1;
        o.shots += s->s_shotsFired;
        m_roundLive = false;
        pause(PauseGoal::Restart);
        return;
      }
      if (intent == Intent::LeaveToMenu) {
        note("leaving to the main menu");
        o.note = "left to the main menu as planned";
        m_roundLive = false;
        pause(PauseGoal::ToMainMenu);
        return;
      }
    }
    jint x = 0, y = 0;
    const bool aimed = lines && intent != Intent::Lose ? chooseLineShot(x, y)
                                                       : chooseShot(x, y, intent == Intent::Lose);
    if (aimed) {
      if (intent != Intent::Lose) missAim(x, y);
      tapPen(x, y);
      m_tapFrame = now();
      if (lines && getenv("ZT_BOT_AIM_LOG")) {
        note("shot " + std::to_string(s->s_shotsFired + 1) + " kind " + std::to_string(s->s_loadedKind) +
             " at " + std::to_string(x) + "," + std::to_string(y) + " expects " +
             std::to_string((long long)m_lineAimScore) + ", release " + std::to_string(m_releaseFrames));
      }
      m_waitUntil = now() + 4;
    }
    return;
  }
  if (phase >= PHASE_ROUND_END) {
    if (m_roundLive) roundEnded();
    if (phase != m_endPhase) {
      m_endPhase = phase;
      m_endPhaseSince = now();
    }
    if (now() >= m_waitUntil) {
      // The end of a round waits for the player: the fire key first; a screen that has not gone
      // on after a while is tapped (the way a player with the pen would).
      if (now() - m_endPhaseSince < kKeyFramesBeforeTap) {
        tapKey(KEY_CODE_FIRE);
      } else {
        if (m_tappedPhase != phase) {
          m_tappedPhase = phase;
          note("play phase " + std::to_string(phase) + " did not go on with the fire key: tapped the screen");
        }
        tapPen(kGameScreenWidth / 2, 320);
      }
      m_waitUntil = now() + 12;
    }
  }
}

void PlayerBot::roundEnded() {
  StaticClass* s = getStatics();
  LevelOutcome& o = m_outcomes.back();
  m_roundLive = false;
  o.attempts += 1;
  o.shots += s->s_shotsFired;
  o.won = s->s_roundWon != 0;
  o.gameMs += m_clockMs - m_attemptStartMs;
  m_lastProgress = now();
  m_tapFrame = 0;
  if (!o.won) {
    if (const char* png = getenv("ZT_BOT_LOST_PNG")) m_desktop.writeLastFrame(png);
  }
  note(std::string("round ") + (o.won ? "won" : "lost") + " after " +
       std::to_string(s->s_shotsFired) + " shots, " + std::to_string(s->s_levelTime) + " ms");
}

void PlayerBot::giveUpRound() {
  if (const char* png = getenv("ZT_BOT_GIVE_UP_PNG")) m_desktop.writeLastFrame(png);
  StaticClass* s = getStatics();
  note("the round took longer than its budget (phase " + std::to_string(s->s_playPhase) +
       ", launcher " + std::to_string(s->s_shooterState) + ", loose " +
       std::to_string(s->s_looseBubbleSeen) + ", box " + std::to_string(s->s_popupOpen) +
       ", bubbles " + std::to_string(s->s_liveBubbleCount) + ", fire blocked " +
       std::to_string(s->s_fireBlocked) + ", cooldown " + std::to_string(s->s_cooldownMs) +
       ", thrower anim " +
       std::to_string(s->s_sceneActor1 && s->s_sceneActor1->m_player ? s->s_sceneActor1->m_player->m_anim : -1) +
       ", held object " + std::to_string(s->s_heldBubbleActor != nullptr) +
       "): restarted through the pause menu");
  for (jint i = 0, shown = 0; i < s->s_liveBubbleCount && shown < 4; ++i) {
    if (Bubble* b = cGameBoard::liveBubble(i); b && !b->inBunch()) {
      ++shown;
      note("  bubble " + std::to_string(i) + " bunch " + std::to_string(b->m_bunch) + " at " +
           std::to_string(b->m_px) + "," + std::to_string(b->m_py) + " v " +
           std::to_string(b->m_vx) + "," + std::to_string(b->m_vy) + " kind " +
           std::to_string(b->m_kind) + " flags " + std::to_string(b->m_flags));
    }
  }
  LevelOutcome& o = m_outcomes.back();
  o.attempts += 1;
  o.shots += s->s_shotsFired;
  o.gameMs += m_clockMs - m_attemptStartMs;
  m_attemptStartMs = m_clockMs;
  m_roundLive = false;
  const bool leave = o.attempts >= m_settings.attempts;
  if (leave) {
    o.note = "no win within the game-time budget";
    o.givenUp = true;
  }
  pause(leave ? PauseGoal::LeaveLevel : PauseGoal::Restart);
}

void PlayerBot::pause(PauseGoal goal) {
  m_pauseGoal = goal;
  m_lastPauseItem = -1;
  m_pauseUp = false;
  tapKey(KEY_CODE_SOFT_RIGHT);
  m_waitUntil = now() + kSettleFrames;
}

void PlayerBot::pauseFrame() {
  if (now() < m_waitUntil) return;
  jint item = -1;
  switch (m_pauseGoal) {
    case PauseGoal::Restart: item = kItemRestart; break;
    case PauseGoal::LeaveLevel: item = kItemLeaveLevel; break;
    case PauseGoal::ToMainMenu: item = kItemToMainMenu; break;
    default: break;
  }
  if (item < 0) {
    // Back to play (a pause of the plan, or one the game opened by itself).
    m_pauseGoal = PauseGoal::None;
    tapKey(KEY_CODE_SOFT_RIGHT);
  } else if (cGameMenus::selectedItem() != item) {
    const jint on = cGameMenus::selectedItem();
    if (on == m_lastPauseItem) {
      // The end of the list: the item is not in this menu. A level the menu cannot leave to
      // its chooser is left to the main menu.
      m_pauseUp = !m_pauseUp;
      if (m_pauseGoal == PauseGoal::LeaveLevel) {
        note("no item to leave the level: leaving to the main menu");
        m_pauseGoal = PauseGoal::ToMainMenu;
      }
    }
    m_lastPauseItem = on;
    tapKey(m_pauseUp ? KEY_CODE_UP : KEY_CODE_DOWN);
  } else {
    m_lastPauseItem = -1;
    tapKey(KEY_CODE_FIRE);
  }
  m_waitUntil = now() + 8;
}

void PlayerBot::finishLevel() {
  LevelOutcome& o = m_outcomes.back();
  o.statusAfter = statusAt(o.ref.world, o.ref.level + 1);
  o.nextStatusAfter = statusAt(o.ref.world, o.ref.level + 2);
  m_inLevel = false;
  note("level " + std::to_string(o.ref.world) + "-" + std::to_string(o.ref.level) +
       (o.won ? " won" : " not won") + " in " + std::to_string(o.attempts) + " rounds");
}

// ---- the aim ----

jint PlayerBot::launcherStepsForPen(jint x, jint y) {
  StaticClass* s = getStatics();
  const jint baseY = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
  jint steps = 768 - cGameMath::atan1024(y - baseY, x - s->s_shooterX);
  if (steps > 512) steps -= 1024;
  return steps;
}

void PlayerBot::missAim(jint& x, jint& y) {
  const double spread = m_settings.aimErrorDegrees;
  if (spread <= 0) return;
  StaticClass* s = getStatics();
  // A normal error (Box-Muller over the generator's own uniform numbers, the same on every
  // library), cut at three times the spread.
  auto uniform = [this] { return ((double)m_aimRandom() + 0.5) / 4294967296.0; };
  const double u = uniform(), v = uniform();
  double degrees = spread * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
  degrees = std::max(-3 * spread, std::min(3 * spread, degrees));
  // The launcher's angle for the pen point, in steps of 1024 a turn (positive to the left).
  const jint baseY = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
  const jint steps = launcherStepsForPen(x, y);
  // The launcher turns no further than its limit, and neither does the pen point.
  const double limit = s->s_aimLimit / 65536.0;
  const double turnedSteps = std::max(-limit, std::min(limit, steps + degrees * 1024.0 / 360.0));
  const double turned = turnedSteps * 2.0 * M_PI / 1024.0;
  // A pen point at that angle, close enough to the launcher to stay on the screen and far
  // enough to stay above the line below which a tap no longer fires, up to the limit.
  const double reach = 220;
  x = s->s_shooterX - (jint)std::lround(reach * std::sin(turned));
  y = baseY - (jint)std::lround(reach * std::cos(turned));
  if (y >= baseY) y = baseY - 1;
}

bool PlayerBot::chooseShot(jint& outX, jint& outY, bool toLose) const {
  StaticClass* s = getStatics();
  std::vector<Target> board;
  for (jint i = 0; i < s->s_liveBubbleCount; ++i) {
    Bubble* b = cGameBoard::liveBubble(i);
    if (!b || !b->inBunch() || b->isPopping()) continue;
    const bool hidden = (b->m_flags & (BUBBLE_FLAG_HIDDEN_COLOUR | BUBBLE_FLAG_COLOUR_HIDDEN)) != 0;
    board.push_back({(double)b->m_px, (double)b->m_py, b->m_kind, !hidden && !b->isHolder()});
  }
  const jint shot = s->s_loadedKind;
  // On a boss level the boss is a target of its own: three hits win the round, and once its
  // cluster is gone they are the only way left.
  const BossTarget boss = toLose ? BossTarget{} : bossTarget();
  const double left = s->s_fieldLeftX / 65536.0, right = s->s_fieldRightX / 65536.0;
  const double ceiling = s->s_ceilingY;
  const jint baseY = s->s_shooterY - LAUNCHER_BUBBLE_RISE;
  const jint limit = s->s_aimLimit >> 16;
  auto matches = [&](const Target& t) {
    return t.known && (t.kind == shot || t.kind == BUBBLE_KIND_WILDCARD);
  };
  // The candidate pen points: a line above the launcher and the two screen edges, each giving
  // the launcher's angle as the pen aiming gives it.
  std::vector<std::pair<jint, jint>> points;
  const jint lineY = baseY - 160;
  for (jint x = 2; x < kGameScreenWidth - 2; x += 3) points.push_back({x, lineY});
  for (jint y = lineY + 3; y < s->s_deadLineY + 16; y += 3) {
    points.push_back({2, y});
    points.push_back({kGameScreenWidth - 3, y});
  }
  double bestScore = -1e18;
  bool found = false;
  for (auto [px, py] : points) {
    if (py <= 0 || py >= baseY) continue;
    jint steps = launcherStepsForPen(px, py);
    if (steps > limit) steps = limit;
    if (steps < -limit) steps = -limit;
    double dx = cGameMath::sin1024(steps + 512) / 65536.0;
    double dy = cGameMath::sin1024(steps + 768) / 65536.0;
    if (dy > -0.05) continue;
    double x = s->s_shooterX, y = baseY;
    int hit = -1;
    int bounces = 0;
    bool bossHit = false;
    for (int step = 0; step < 800 && hit < 0 && !bossHit; ++step) {
      x += dx * 3;
      y += dy * 3;
      if (x < left) { x = 2 * left - x; dx = -dx; ++bounces; }
      if (x > right) { x = 2 * right - x; dx = -dx; ++bounces; }
      if (y <= ceiling + kContact / 2) break;
      for (size_t k = 0; k < board.size(); ++k) {
        const double ex = board[k].x - x, ey = board[k].y - y;
        if (ex * ex + ey * ey < kContact * kContact) { hit = (int)k; break; }
      }
      if (hit < 0 && boss.contains(x, y)) bossHit = true;
    }
    // The group the shot would join: the same-colour bubbles next to where it stops, and those
    // joined to them.
    double score;
    if (bossHit) {
      // A hit point taken beats any group; a shot at the hurt boss falls away and piles nothing.
      score = boss.hittable ? 1000 - bounces * 0.5 : 5 - bounces * 0.5;
    } else if (hit < 0) {
      // A shot that touches nothing leaves the field and is lost.
      score = -1e9;
    } else {
      std::vector<char> in(board.size(), 0);
      std::vector<size_t> queue;
      for (size_t k = 0; k < board.size(); ++k) {
        const double ex = board[k].x - x, ey = board[k].y - y;
        if (matches(board[k]) && ex * ex + ey * ey < kNeighbour * kNeighbour * 1.2) {
          in[k] = 1;
          queue.push_back(k);
        }
      }
      for (size_t q = 0; q < queue.size(); ++q) {
        const Target& a = board[queue[q]];
        for (size_t k = 0; k < board.size(); ++k) {
          if (in[k] || !matches(board[k])) continue;
          const double ex = board[k].x - a.x, ey = board[k].y - a.y;
          if (ex * ex + ey * ey < kNeighbour * kNeighbour) {
            in[k] = 1;
            queue.push_back(k);
          }
        }
      }
      const double group = (double)queue.size();
      if (toLose) {
        // Nothing of its colour near, as low as it can land.
        score = -group * 100 + y;
      } else {
        score = group >= 2 ? 100 + group * 10 : group * 10;
        // A miss piles up: the higher it lands, the longer before it reaches the dead line.
        score -= y / 100.0 + bounces * 0.5;
      }
    }
    if (score > bestScore) {
      bestScore = score;
      outX = px;
      outY = py;
      found = true;
    }
  }
  return found;
}

// A player bot for the headless host: it watches the running game once per frame (from the state
// machine's updates and the message box's input) and answers with input scripted into the
// desktop double for the next frame, the way a player at the keys and the pen would. It plays a
// list of levels: it takes the start-up screens, starts each level from the screen the game is on
// (the road the menus give, or the level map's own road while a screen is not built), aims every
// shot at a group of its colour, goes through the round's end, retries a lost round and moves on.
//
//   ScriptedDesktop desktop;
//   PlayerBot bot(desktop, {{0, 0}, {0, 1}});
//   bot.install();                          // after cGameScreens::installScreens
//   HostRun run = runHost(desktop, newGameMIDlet, bot.frameLimit());
//   bot.uninstall();
//   for (const LevelOutcome& o : bot.outcomes()) ...
//
// Everything runs on the desktop double's scripted clock; the bot ends the run with the quit event
// once its list is done. The aim: every shot the launcher could fire is traced from the launcher
// through the wall bounces to the first bubble it touches (the board's contact distance), and the
// shot that lands next to the largest group of its own colour is taken; colours the player cannot
// see (hidden bubbles) never count.
//
// For a look at what the bot saw: ZT_BOT_PLAY_PNG=<file> writes the frame after a round's fourth
// shot, ZT_BOT_GIVE_UP_PNG=<file> the frame at which a round ran out of its game-time budget,
// ZT_BOT_LOST_PNG=<file> the frame at which a round was lost.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/scripted_desktop.h"
#include "runtime/jtypes.h"

// What the bot means to do with a level of its plan.
enum class Intent {
  Win,          // play to a win
  Lose,         // shoot where nothing matches until the pile passes the dead line
  PauseAndWin,  // pause after the first shots, resume, then win
  RestartAndWin,// restart the round through the pause menu after the first shots, then win
  LeaveToMenu,  // leave to the main menu through the pause menu after the first shots
};

struct LevelRef {
  jint world = 0;
  jint level = 0;
  Intent intent = Intent::Win;
};

struct LevelOutcome {
  LevelRef ref;
  bool won = false;
  int attempts = 0;          // rounds played
  int shots = 0;             // shots fired over every attempt
  int64_t gameMs = 0;        // game time from the first start to the last round's end
  jint levelType = -1;       // as the level load reported it
  jint bossType = -1;
  jint levelScript = 0;      // 1 normal, 2 tutorial, 3 boss
  jint statusBefore = -3;    // the level's and its successor's status on the level map before
  jint nextStatusBefore = -3;//   the first attempt and after the last (-3: no such entry)
  jint statusAfter = -3;
  jint nextStatusAfter = -3;
  bool givenUp = false;      // stuck, or no win within the budget of every attempt
  std::string note;          // why a level was given up
};

struct BotSettings {
  uint32_t seed = 1;               // the game's random generator, per attempt seed + attempt
  int attempts = 3;                // rounds per level before it is given up
  int64_t attemptBudgetMs = 300000;// game time of one round before the bot restarts it
  uint32_t stuckFrames = 3000;     // frames on one screen without progress before giving up
  // A person's aim: every shot leaves at the bot's chosen angle plus a random error drawn from a
  // normal spread of this many degrees (cut at three times it), from a generator seeded with
  // aimSeed. 0, the default, aims exactly.
  double aimErrorDegrees = 0;
  uint32_t aimSeed = 1;
  // Called when the bot is about to start the plan's next level from the main menu (the same
  // point of every cycle of a soak), with the number of levels started so far.
  std::function<void(size_t started)> atMainMenu;
  // Called once per frame (from the state's update or the open box's input), with the state.
  std::function<void(jint state)> everyFrame;
};

class PlayerBot {
 public:
  PlayerBot(ScriptedDesktop& desktop, std::vector<LevelRef> plan, BotSettings settings = {});

  // Wraps every state handler and the message box's input (install after the screens have been
  // installed; uninstall puts the wrapped ones back).
  void install();
  void uninstall();

  // A frame count that the plan cannot reach unless the bot is stuck: the host run's limit.
  uint32_t frameLimit() const;

  const std::vector<LevelOutcome>& outcomes() const { return m_outcomes; }
  bool finished() const { return m_done; }
  // The states entered, in order (each change once).
  const std::vector<jint>& statesEntered() const { return m_states; }
  // Lines of what the bot did (levels started, rounds ended, give-ups), for a failing test.
  const std::string& journal() const { return m_journal; }

  // Called from the wrappers.
  void onStateUpdate(jint state);
  void onBoxFrame();

  // The aim for the board as it stands: the pen point (x, y) to tap; false when no shot is
  // possible. Public for the tests of the aim.
  bool chooseShot(jint& x, jint& y, bool toLose = false) const;
  // The aim of the line levels (sliding and timed lines, see line_aim.cpp): the shot that lets
  // the most urgent line fall whole, leading the lines' motion; a shot that could only pile up
  // under a line is sent past the lines instead. False when no shot is possible.
  bool chooseLineShot(jint& x, jint& y) const;
  // Watches the clusters' motion for the lead of that aim (once a frame of a line level).
  void watchLines();
  // The pen point for a shot at the launcher angle of pen point (x, y) turned by a person's aim
  // error (the settings' spread); (x, y) stay as they are when the bot aims exactly. Public for
  // the tests of the aim.
  void missAim(jint& x, jint& y);
  // The launcher's angle that a tap at pen point (x, y) aims it at, in steps of 1024 a turn
  // (positive to the left, 0 straight up), before the launcher's limit.
  static jint launcherStepsForPen(jint x, jint y);

 private:
  uint32_t now() const;
  void tapKey(jint keyCode);
  void tapPen(jint x, jint y);
  void note(const std::string& line);
  void startNextLevel(jint fromState);
  void startLevel(jint fromState);
  // One step of the walk to the level's node on the level map; false when the map cannot take
  // the figure there.
  bool walkTheMap();
  // Moves the main menu's selection to item and chooses it; false when the menu has no item.
  bool chooseMenuItem(jint item);
  void worldMapFrame();
  jint m_lastMenuItem = -1;
  int m_menuTurns = 0;
  bool m_menuUp = false;
  void playFrame();
  void boxFrame();
  void roundEnded();
  void giveUpRound();
  void finishLevel();

  // The line levels (line_aim.cpp): whether the level is one, the clusters' speeds as watched
  // from frame to frame, and whether the launcher may fire again without its rapid-fire pause.
  bool playsLines() const;
  bool lineShotReady() const;
  struct LineWatch {
    jint x = 0, y = 0;       // the cluster's origin last frame (16.16)
    double vx = 0, vy = 0;   // px per second
    bool seen = false;
  };
  LineWatch m_lines[10];
  uint32_t m_tapFrame = 0;       // the frame of the last aimed tap, 0 once its shot flew
  uint32_t m_releaseFrames = 4;  // frames from a tap to its shot's release, as last measured
  mutable double m_lineAimScore = 0;  // what the last line aim expected, for the journal

  std::mt19937 m_aimRandom;      // the aim error's generator
  ScriptedDesktop& m_desktop;
  std::vector<LevelRef> m_plan;
  BotSettings m_settings;
  std::vector<LevelOutcome> m_outcomes;
  std::vector<jint> m_states;
  std::string m_journal;

  size_t m_next = 0;            // the plan's next level
  bool m_inLevel = false;       // a level of the plan is under way
  bool m_roundLive = false;     // play was seen in this round and its end not yet
  enum class PauseGoal { None, Resume, Restart, LeaveLevel, ToMainMenu };
  void pause(PauseGoal goal);
  void pauseFrame();
  PauseGoal m_pauseGoal = PauseGoal::None;
  jint m_lastPauseItem = -1;    // the pause menu's item before the last move
  bool m_pauseUp = false;       // the direction the bot moves through the pause menu
  bool m_intentDone = false;    // the level's pause, restart or leave has been done
  bool m_done = false;
  uint32_t m_waitUntil = 0;     // no new input before this frame
  uint32_t m_lastProgress = 0;  // the frame of the last state change or shot
  jint m_lastState = -1;
  jint m_prevPhase = -1;
  jint m_lastQuestion = -1;
  uint32_t m_lastShotFrame = 0;
  jint m_endPhase = -1;          // the phase of the round's end the bot is waiting on
  uint32_t m_endPhaseSince = 0;
  jint m_tappedPhase = -1;       // the last phase that needed a tap
  int64_t m_attemptStartMs = 0; // s_levelTime is per round; this counts the game clock
  int64_t m_clockMs = 0;
  jint m_lastShots = 0;
};

// The HUD of play, the play banners and the floating popup (hud.cpp); the awards with their
// conditions and the progress counts (awards.cpp); the results panel, the statistics screen's
// lines, the number and time formatting and the screen title (results_panel.cpp).
//
// The board, the levels and the play phases sit below the screens, so they reach these through
// their hook tables (BoardHooks with cGameHud in game/board/board.h, PlayScreenHooks in
// game/play/play_services.h, MenuScreenServices' computed statistics in
// game/framework/navigation.h); cGameHudScreens::install fills them.
//
// The HUD's layout is the rectangles of frame 1 of sprite 56: 1 the number text, 2 the clock,
// 3 the score, 4 the counter, the type-2 progress bar (frame 4 of the sprite, clipped to the
// per-cent width) or the three boss markers. Every HUD text is font 3, centred in its rectangle.
#pragma once

#include "runtime/jtypes.h"

class ByteArray;
class String;

// Sprite-table slots of the HUD, the popup and the results panel.
inline constexpr jint kHudSprite = 56;
inline constexpr jint kHudLineSprite = 57;
inline constexpr jint kFloatingPopupSprite = 30;
inline constexpr jint kResultsBackSprite = 33;
inline constexpr jint kGradeSprite = 27;
inline constexpr jint kCoverTileSprite = 25;
inline constexpr jint kTileRevealSprite = 35;
inline constexpr jint kScreenHeaderSprite = 20;
// The awards.
inline constexpr jint AWARD_COUNT = 25;
inline constexpr jint AWARD_NAME_TEXT = 637;

struct cGameHudScreens {
  // Fills the hooks of the board, the play phases and the menus with the operations below.
  static void install();

  // ---- the HUD ----
  static void createHudActors();
  static void releaseHudActors();
  static void releaseEffectActors();
  static void updateHud();
  static void paintHud();
  // s_counterText := (s_targetsShown - toGo) "/" s_targetsShown.
  static void setCounterText(jint toGo);
  // s_hudNumberText := n + 1.
  static void setHudNumberText(jint n);
  static void showHudMarkers(jint n);
  // s_levelLabel from s_worldIndex and s_levelIndex ("3-5"; extra worlds count on from 1, 11
  // and 21; worlds from 11 on leave it).
  static void buildLevelLabel();
  // "MM:SS" into chars (at least 5 bytes, else unchanged): minutes mod 100.
  static void formatClock(jint seconds, ByteArray* chars);

  // ---- the floating popup ----
  static void startFloatingPopup(jint x, jint y, jboolean rising);
  static void updateFloatingPopup();
  static jboolean floatingPopupArrived();
  static void releaseFloatingPopup();

  // ---- the play banners ----
  static void paintPlayOverlay();
  // The scale in per cent of the level-introduction banner after t ms, and of the round-end
  // text after t ms (-1: drawn unscaled; -2: not drawn).
  static jint introBannerPercent(jint t);
  static jint roundEndTextPercent(jint t);
};

struct cGameAwards {
  // The lowest award after last that is not earned and whose round-end condition holds, or -1
  // (always -1 in a level of type 2). Marks nothing.
  static jint findNextEarnedAward(jint last);
  // The round-end condition of award a (false for the awards granted during play).
  static jboolean roundEndConditionHolds(jint a);
  static jint getLevelsDonePercent();
  static jint countAwards();
  static jint countCollectiblesFound();
  static jint getWorldsReached();
  static jint countExtraLevelsDone();
  static jboolean isCollectibleFound(jint n);
  static jint getAwardScore();
  // The statistics of ids 5 to 8, 11 and 12, computed from the progress.
  static jint computedStatistic(jint id);
};

struct cGameResults {
  // Decimal digits, grouped by three with the thousands separator from 1000 on.
  static String* formatStatValue(jint value, jint style);
  // "M:SS" with the minutes and seconds below 10 padded; also kept in s_timeText.
  static String* formatTime(jint seconds);
  // The set-up of the statistics screen's lines (layout screen type 19).
  static void openStatisticsScreen();
  static void openResultsPanel(jint kind);
  static jboolean updateResultsPanel();
  static void paintResultsPanel();
  static void buildResultsTexts();
  static void buildMoverResultsTexts();
  static void buildType2ResultsTexts();
  // The time bonus of the round (0 when the grade does not improve the level's status).
  static jint timeBonus();
  // The cover tile's animation 0..4 for a raw 32-bit random number: its magnitude modulo 5.
  static jint coverTileAnim(jint raw);
  // Targets hit in per cent of the movers launched; 0 when none was launched.
  static jint moverAccuracy();
  // Frame 0 of the screen header sprite at the top centre and text boxed under it in font 4.
  static void paintScreenTitle(String* text);
};

// The number and time formatting, the statistics screen's lines, the results panel after a round
// (its texts, cover tiles, reveal, skip and paint) and the boxed screen title.
#include "game/framework/cgame.h"
#include "game/framework/input.h"
#include "game/framework/navigation.h"
#include "game/screens/hud.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/random.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"
#include "runtime/string_buffer.h"

namespace {

// Turns the round's statistics into formatted text lines, lays them out in three parallel tables
// (name, value, y) and runs the results panel that shows them. openResultsPanel builds the lines
// for one kind of round and then makes cover tiles sized from the value texts. updateResultsPanel
// swaps the tiles one by one for a reveal animation, and paintResultsPanel draws texts first and
// tiles on top. The statistics screen fills the same tables, so opening either screen replaces the
// other's lines. All state lives in the shared statics, and the build step must precede the tile
// step.
constexpr jint kMainFont = 3;
constexpr jint kTitleFont = 4;
constexpr jint kAnchorCentre = ANCHOR_HCENTER | ANCHOR_VCENTER;
constexpr jint kAnchorLeftMiddle = 6;
constexpr jint kAnchorRightMiddle = ANCHOR_VCENTER | ANCHOR_RIGHT;
constexpr jint kNameX = 44;
constexpr jint kResultLines = 11;
constexpr jint kBonusLine = 8, kBonusY = 436;
constexpr jint kTileWidth = 33;
constexpr jint kTileInset = 18;
constexpr jint kTileAnims = 5;
constexpr jint kRevealMs = 2000;
constexpr jint kFirstRevealDelayMs = 1000;
constexpr jint kSkip = 11;
constexpr jint kSelectFire = 5;
constexpr jint kSelectSoftLeft = 18;
constexpr jint kPixelEffectBits = 0xDE0;
constexpr jint kTitleBoxColour = 0x77000000;
// String constants.
constexpr jint kEmpty = 46, kSpace = 146, kCountSeparator = 185, kValuePrefix = 186;
constexpr jint kIndent = 187, kPerCent = 188, kCountPrefix = 189, kPadOne = 233;
constexpr jint kTimeSeparator = 234, kThousands = 302, kPadTwo = 303;
// Game texts of the results panel.
constexpr jint kResultsTitle = 720, kNoBonusText = 727;

StaticClass* st() { return getStatics(); }
javax_microedition_lcdui_Graphics* g() { return getStatics()->s_drawGraphics; }

// Returns null when the buffer can't be allocated. finish() passes that null on as a null String,
// and drawFontText and textWidth both accept it, so a failed allocation costs one text and not the
// panel.
StringBuffer* startText() {
  StringBuffer* sb = newStringBuffer(24);
  if (sb) sb->appendString(getConstString(kEmpty));
  return sb;
}
String* finish(StringBuffer* sb) { return sb ? sb->toString() : nullptr; }

String* number(jint v) {
  StringBuffer* sb = startText();
  if (sb) sb->appendInt(v);
  return finish(sb);
}

// The three panel tables for n lines.
void makePanelTables(jint n) {
  StaticClass* s = st();
  s->s_panelTexts = newObjectArray(0, n);
  st()->s_panelValueTexts = newObjectArray(0, n);
  st()->s_panelLineInfo = newIntArray(n);
}

// Only the upper bound is checked, so i must not be negative. A line beyond the tables is dropped
// silently. A null name or value is allowed and draws nothing.
void setLine(jint i, jint y, String* name, String* value) {
  StaticClass* s = st();
  ObjectArray* names = s->s_panelTexts;
  ObjectArray* values = s->s_panelValueTexts;
  IntArray* ys = s->s_panelLineInfo;
  if (names && i < names->m_length) (*names)[i] = name;
  if (values && i < values->m_length) (*values)[i] = value;
  if (ys && i < ys->m_length) (*ys)[i] = y;
}

// Game text id, after the indent when indented, followed by the count prefix and n when
// withCount.
String* nameText(jint id, bool indented, bool withCount = false, jint n = 0) {
  StringBuffer* sb = startText();
  if (!sb) return nullptr;
  if (indented) sb->appendString(getConstString(kIndent));
  sb->appendString(cGame::getString(id));
  if (withCount) {
    sb->appendString(getConstString(kCountPrefix));
    sb->appendInt(n);
  }
  return finish(sb);
}

String* stat(jint v) { return cGameResults::formatStatValue(v, st()->s_firstTableValue); }

jint randomTileAnim() {
  java_util_Random* r = st()->s_random;
  return cGameResults::coverTileAnim(r ? java_util_Random::nextInt(r) : 0);
}

// Gives null for a missing array, an index out of range or an empty slot. Callers rely on this
// after a skip, when the array is gone but s_resultsTileCount keeps its value.
QXLibPlayer* tileAt(jint i) {
  ObjectArray* tiles = st()->s_panelPlayers;
  if (!tiles || i < 0 || i >= tiles->m_length) return nullptr;
  return static_cast<QXLibPlayer*>((*tiles)[i]);
}

// The time bonus line and the grade actor beside it.
void setBonusLine() {
  StaticClass* s = st();
  if (s->s_levelGrade <= s->s_previousLevelResult) {
    setLine(kBonusLine, kBonusY, nameText(kNoBonusText, false), nullptr);
    return;
  }
  setLine(kBonusLine, kBonusY, nullptr, stat(cGameResults::timeBonus()));
  if (cActor* grade = st()->s_panelActor) {
    grade->m_x = st()->s_statsValueX;
    grade->m_y = kBonusY;
    cActor::setVisible(grade, 1);
  }
}

// The panel's tables, and lines 0 to 5 that the normal and the type-2 results share: the
// bubbles popped and dropped and the groups popped with the biggest group.
void setBubbleAndGroupLines() {
  makePanelTables(kResultLines);
  StaticClass* s = st();
  const jint popped = s->s_statBubblesPopped, dropped = s->s_statBubblesDropped;
  const jint matches = s->s_statMatches, best = s->s_bestGroupSize;
  setLine(0, 140, nameText(732, false), nullptr);
  setLine(1, 176, nameText(721, true, true, popped), stat(popped * 100));
  setLine(2, 212, nameText(722, true, true, dropped), stat(dropped * 200));
  setLine(3, 248, nameText(733, false), nullptr);
  setLine(4, 284, nameText(723, true, true, matches), stat(matches * 200));
  setLine(5, 320, nameText(724, true, true, best), stat(best * 200));
}

// updateStringSize leaves its result in the shared s_textWidth, so it has to be read before
// another string is measured. A missing font or text counts as width 0.
jint textWidth(String* text) {
  ASprite* font = cGameSprites::spriteAt(kMainFont);
  if (!font || !text) return 0;
  font->updateStringSize(text, nullptr);
  return st()->s_textWidth;
}

// Works in two passes: the first counts the tiles of all values and creates them, the second
// places them line by line.
void makeCoverTiles() {
  StaticClass* s = st();
  ObjectArray* values = s->s_panelValueTexts;
  jint total = 0;
  for (jint i = 0; values && i < values->m_length; ++i) {
    // Adding 32 before dividing by the tile width of 33 rounds up. A value 70 wide gives 102 / 33
    // = 3 tiles, and a null value gives 32 / 33 = 0.
    total += (textWidth(static_cast<String*>((*values)[i])) + 32) / kTileWidth;
  }
  s = st();
  s->s_resultsTileCount = total;
  s->s_panelPlayers = newObjectArray(0, total);
  ASprite* tileSprite = cGameSprites::spriteAt(kCoverTileSprite);
  for (jint k = 0; k < total && st()->s_panelPlayers; ++k) {
    QXLibPlayer* p = newObject<QXLibPlayer>();
    if (!p) break;
    QXLibPlayer::init(p, tileSprite, 0, 0);
    p->setAnim(randomTileAnim(), -1);
    (*st()->s_panelPlayers)[k] = p;
  }
  // Line by line, each line's tiles from the right end of its value leftwards.
  jint next = 0;
  values = st()->s_panelValueTexts;
  for (jint i = 0; values && i < values->m_length; ++i) {
    // Has to be the same formula as in the counting pass. Otherwise next would drift and tiles
    // would land on the wrong line or be left unplaced.
    const jint n = (textWidth(static_cast<String*>((*values)[i])) + 32) / kTileWidth;
    const jint y = (*st()->s_panelLineInfo)[i];
    for (jint k = 0; k < n; ++k, ++next) {
      if (QXLibPlayer* p = tileAt(next)) {
        // Tiles are laid from the right because values are drawn right-aligned at
        // s_statsTextWidth. With that edge at 600, a three-tile value gets tiles at x 582, 549 and
        // 516.
        p->m_x = st()->s_statsTextWidth - kTileInset - kTileWidth * k;
        p->m_y = y;
      }
    }
    values = st()->s_panelValueTexts;
  }
}

void drawFontText(jint palette, String* text, jint x, jint y, jint anchor) {
  ASprite* font = cGameSprites::spriteAt(kMainFont);
  if (!font || !g() || !text) return;
  // The palette belongs to the font sprite, which other texts use too, so it is put back after
  // drawing. A palette index out of range leaves the current one in use.
  const jint saved = font->m_currentPalette;
  if (palette >= 0 && palette < font->m_paletteCount) font->m_currentPalette = palette;
  font->drawString(g(), text, x, y, anchor, false);
  font->m_currentPalette = saved;
}

}  // namespace

jint cGameResults::coverTileAnim(jint raw) {
  // The smallest int has no positive counterpart: its sign bit is dropped, so it gives 0.
  const jint magnitude = (jint)((raw < 0 ? 0u - (uint32_t)raw : (uint32_t)raw) & 0x7FFFFFFF);
  // The magnitude is taken before the remainder because a negative remainder would be no valid
  // animation index. For example, -7 gives 7 % 5 = 2, and the result is always 0 to 4.
  return magnitude % kTileAnims;
}

// ---- formatting ----

String* cGameResults::formatStatValue(jint value, jint style) {
  (void)style;  // every caller asks for style 0, the grouped digits
  // Values below 1000, negative ones included, need no grouping. This also guarantees at least two
  // groups below, so count - 1 is a valid index.
  if (value < 1000) return number(value);
  // Four groups of three digits hold the largest jint: 2147483647 splits into 647, 483, 147 and 2,
  // lowest group first.
  jint groups[4];
  jint count = 0;
  for (jint v = value; v > 0 && count < 4; v /= 1000) groups[count++] = v % 1000;
  StringBuffer* sb = startText();
  if (!sb) return nullptr;
  sb->appendInt(groups[count - 1]);
  for (jint i = count - 2; i >= 0; --i) {
    sb->appendString(getConstString(kThousands));
    // Groups after the leading one need padding or their zeros would vanish. 1005 splits into 5
    // and 1, so the 5 gets the pad for a one-digit group; in 1050 the 50 gets the pad for a
    // two-digit group.
    if (groups[i] < 10) {
      sb->appendString(getConstString(kPadTwo));
    } else if (groups[i] < 100) {
      sb->appendString(getConstString(kPadOne));
    }
    sb->appendInt(groups[i]);
  }
  return finish(sb);
}

String* cGameResults::formatTime(jint seconds) {
  // Minutes are not split into hours: 3725 seconds give m = 62 and r = 5. Each part below 10 is
  // padded, and the finished text is also kept in s_timeText.
  const jint m = seconds / 60;
  const jint r = seconds - 60 * m;
  StringBuffer* sb = startText();
  if (!sb) return nullptr;
  if (m < 10) sb->appendString(getConstString(kPadOne));
  sb->appendInt(m);
  sb->appendString(getConstString(kTimeSeparator));
  if (r < 10) sb->appendString(getConstString(kPadOne));
  sb->appendInt(r);
  String* text = finish(sb);
  st()->s_timeText = text;
  return text;
}

// ---- the statistics screen ----

void cGameResults::openStatisticsScreen() {
  StaticClass* s = st();
  s->s_page = 0;
  const jint n = s->s_menuItemCount;
  makePanelTables(n > 0 ? n : 0);
  // Row positions are kept in 1/256 pixel so that the division by 10 doesn't add up to a visible
  // error. A panel height of 392 gives 360 * 256 / 10 = 9216, which is 36 pixels a row.
  const jint step = ((st()->s_statsPanelHeight - 32) * 256) / 10;
  jint y = 140 * 256;
  auto item = [](jint i) { return cGame::getString(i); };
  auto itemId = [](jint i) -> jint {
    IntArray* items = st()->s_menuItems;
    return items && i >= 0 && i < items->m_length ? (*items)[i] : -1;
  };
  auto withPrefix = [](jint prefix, String* text) {
    StringBuffer* sb = startText();
    if (sb) {
      sb->appendString(getConstString(prefix));
      sb->appendString(text);
    }
    return finish(sb);
  };
  auto ofTotal = [](jint v, jint total) {
    StringBuffer* sb = startText();
    if (sb) {
      sb->appendInt(v);
      sb->appendString(getConstString(kCountSeparator));
      sb->appendInt(total);
    }
    return finish(sb);
  };
  auto statistic = [](jint id) { return cGameNavigation::getStatistic(id); };
  auto time = [&](jint id) { return formatTime(statistic(id) / 1000); };
  for (jint i = 0; i < n; ++i) {
    if (i == 13) y = 140 * 256;
    const jint id = itemId(i);
    // y moves on before the line is placed, so a first line with a text id sits one step below
    // 140. An id of -1 marks a spacer, which takes only 8 pixels.
    y += id == -1 ? 8 * 256 : step;
    // Adding 128, half of 256, rounds to the nearest pixel when the fraction is shifted out.
    const jint lineY = jshr(y + 128, 8);
    String* empty = getConstString(kEmpty);
    String* t = id == -1 ? empty : item(id);
    String* name = empty;
    String* value = empty;
    switch (i) {
      case 0: name = t; break;
      case 1: name = withPrefix(kIndent, t); value = withPrefix(kValuePrefix, stat(statistic(0))); break;
      case 2: name = withPrefix(kIndent, t); value = withPrefix(kValuePrefix, stat(statistic(1))); break;
      case 4: name = t; value = withPrefix(kValuePrefix, number(statistic(2))); break;
      case 5: name = t; value = withPrefix(kValuePrefix, number(statistic(3))); break;
      case 7: name = t; value = time(STAT_4); break;
      case 9: {
        name = t;
        StringBuffer* sb = startText();
        if (sb) {
          sb->appendInt(statistic(STAT_LEVELS_DONE_PERCENT));
          sb->appendString(getConstString(kPerCent));
        }
        value = finish(sb);
        break;
      }
      case 10: name = t; value = ofTotal(statistic(STAT_WORLDS_REACHED), 8); break;
      case 12: name = t; value = ofTotal(statistic(STAT_AWARDS), AWARD_COUNT); break;
      case 13: name = t; value = ofTotal(statistic(STAT_COLLECTIBLES), st()->s_collectibleCount); break;
      case 15: name = t; value = time(STAT_9); break;
      case 16: name = t; value = time(STAT_10); break;
      case 18: case 22: name = t; break;
      case 19: name = withPrefix(kIndent, t); value = withPrefix(kValuePrefix, number(statistic(STAT_AWARD_SCORE))); break;
      case 20: name = withPrefix(kIndent, t); value = withPrefix(kValuePrefix, number(statistic(STAT_EXTRA_LEVELS_DONE))); break;
      case 23: name = withPrefix(kIndent, t); value = time(STAT_13); break;
      case 24: name = withPrefix(kIndent, t); value = number(statistic(STAT_14)); break;
      default: break;  // the spacer lines
    }
    setLine(i, lineY, name, value);
  }
}

// ---- the results texts ----

jint cGameResults::timeBonus() {
  StaticClass* s = st();
  const jint grade = s->s_levelGrade, previous = s->s_previousLevelResult;
  if (grade <= previous) return 0;
  if (grade == 2) return previous != 1 ? s->s_timeBonus : jshr(s->s_timeBonus, 1);
  if (grade == 1) return jshr(s->s_timeBonus, 1);
  return 0;
}

jint cGameResults::moverAccuracy() {
  StaticClass* s = st();
  // No mover launched: nothing was missed either, and nothing to divide by.
  return jdiv(jmul(s->s_targetsHit, 100), s->s_moversLaunched);
}

void cGameResults::buildResultsTexts() {
  StaticClass* s = st();
  // Adds the round's score to the running total, so this must run once per round. Calling it again
  // merely to refresh the texts would count the score twice.
  s->s_totalScore = jadd(s->s_totalScore, s->s_score);
  setBubbleAndGroupLines();
  const jint drops = st()->s_statDropEvents;
  setLine(6, 356, nameText(734, false, true, drops), stat(drops * 200));
  setLine(7, 400, nameText(726, false), formatTime(st()->s_levelTime / 1000));
  setBonusLine();
  setLine(9, 480, nameText(729, false), stat(st()->s_score));
  setLine(10, 516, nameText(730, false), stat(st()->s_totalScore));
}

void cGameResults::buildMoverResultsTexts() {
  StaticClass* s = st();
  const jint a = moverAccuracy();
  const jint hits = s->s_targetsHit;
  // Accuracy above 50 per cent earns a share of the hit points, rising to all of them at 100. With
  // 8 hits out of 10, a is 80 and the bonus is 30 * 800 / 50 = 480.
  const jint bonus = a > 50 ? jdiv(jmul(a - 50, jmul(hits, 100)), 50) : 0;
  // The bonus goes into s_score before s_score goes into the total, so that both final lines
  // include it. Like the normal results, this must run only once per round.
  s->s_score = jadd(s->s_score, bonus);
  s->s_totalScore = jadd(s->s_totalScore, s->s_score);
  makePanelTables(kResultLines);
  s = st();
  jint limit = 0;
  if (s->s_levelParams && s->s_levelParams->m_length > 3) limit = (*s->s_levelParams)[3];
  StringBuffer* accuracy = startText();
  if (accuracy) {
    accuracy->appendString(getConstString(kIndent));
    accuracy->appendString(cGame::getString(738));
    accuracy->appendString(getConstString(kSpace));
    accuracy->appendInt(a);
    accuracy->appendString(getConstString(kPerCent));
  }
  setLine(0, 140, nameText(735, false), nullptr);
  setLine(1, 176, nameText(736, true, true, st()->s_moversLaunched), nullptr);
  setLine(2, 212, nameText(737, true, true, hits), stat(hits * 100));
  setLine(3, 248, finish(accuracy), nullptr);
  setLine(4, 284, nameText(739, true), stat(bonus));
  setLine(5, 320, nameText(741, false), nullptr);
  setLine(6, 356, nameText(740, true), formatTime(limit / 1000));
  setLine(7, 392, nameText(726, true), formatTime(st()->s_levelTime / 1000));
  setBonusLine();
  setLine(9, 480, nameText(729, false), stat(st()->s_score));
  setLine(10, 516, nameText(730, false), stat(st()->s_totalScore));
}

void cGameResults::buildType2ResultsTexts() {
  StaticClass* s = st();
  const jint seconds = s->s_levelTime / 1000;
  s->s_score = jadd(s->s_score, seconds * 10);
  setBubbleAndGroupLines();
  const jint stage = st()->s_type2Stage;
  setLine(6, 364, nameText(743, false, true, stage), stat(stage * 200));
  setLine(7, 400, nameText(742, false), formatTime(seconds));
  setLine(8, 436, nameText(744, false), stat(seconds * 10));
  setLine(9, 488, nameText(731, false), stat(st()->s_score));
}

// ---- the results panel ----

void cGameResults::openResultsPanel(jint kind) {
  screenSupport::setSoftKeys(0, -1, 0);
  StaticClass* s = st();
  s->s_resultsKind = kind;
  ASprite* back = cGameSprites::spriteAt(kResultsBackSprite);
  QXLibPlayer* player = newObject<QXLibPlayer>();
  if (player) {
    QXLibPlayer::init(player, back, 0, 0);
    player->setAnim(0, -1);
    if (back && back->m_paletteCount > 1) back->m_currentPalette = 1;
  }
  st()->s_panelPlayer = player;
  // The actor of an earlier panel is released before its pointer is replaced. The new one starts
  // hidden, and stays so unless setBonusLine finds a better grade.
  cActor::release(st()->s_panelActor);
  st()->s_panelActor = nullptr;
  if (ASprite* grades = cGameSprites::spriteAt(kGradeSprite)) {
    cActor* grade = cActor::spawnAnim(grades, 0, 0, 0, st()->s_levelGrade, 0, ACTOR_STATE_LOOP, -1, 0);
    cActor::setVisible(grade, 0);
    st()->s_panelActor = grade;
  }
  if (kind == 4) {
    buildMoverResultsTexts();
  } else if (kind == 2) {
    buildType2ResultsTexts();
  } else {
    buildResultsTexts();
  }
  s = st();
  s->s_resultsDelay = kFirstRevealDelayMs;
  s->s_resultsRevealTimer = 0;
  s->s_resultsRevealed = 0;
  s->s_resultsTileCount = 0;
  s->s_resultsDone = 0;
  // Comes last because it measures the finished value texts and sets s_resultsTileCount, which was
  // zeroed just above.
  makeCoverTiles();
}

// Returns true only when a skip is pressed after the panel is done. The first skip merely uncovers
// everything, and a further press is needed to close.
jboolean cGameResults::updateResultsPanel() {
  StaticClass* s = st();
  const jint dt = s->s_frameMs;
  s->s_leftSoftKey = -1;
  s->s_rightSoftKey = -1;
  if (cActor* grade = s->s_panelActor) grade->update();
  s = st();
  s->s_resultsDelay -= dt;
  for (jint i = 0; i < s->s_resultsTileCount; ++i) {
    if (QXLibPlayer* p = tileAt(i)) p->update(dt);
  }
  if (cGameInput::isTapOnScreen()) s->s_heldAction = kSkip;
  s->s_ignorePointer = 0;
  // The desktop's Enter (the fire key, action 5) and the left soft key (18) skip and close the
  // panel as the select key (11) does: a player on the keyboard alone must get past it.
  const jint pressed = cGameInput::getPressedAction();
  const jint a = (pressed == kSelectFire || pressed == kSelectSoftLeft) ? kSkip : pressed;
  if (!s->s_resultsDone && a == kSkip) {
    s->s_ignorePointer = 1;
    s->s_resultsDone = 1;
    if (s->s_resultsDelay >= 0) s->s_resultsDelay = -1;
    // Dropping the tiles uncovers all values at once, and marking them all as revealed lets the
    // next call take the finished branch. The delay is forced below zero so that it can't hold
    // that call back.
    s->s_panelPlayers = nullptr;
    s->s_resultsRevealed = s->s_resultsTileCount;
    return 0;
  }
  if (s->s_resultsDelay >= 0) return 0;
  s->s_resultsRevealTimer -= dt;
  if (s->s_resultsDone) s->s_resultsRevealTimer = -1;
  // Also catches a panel without tiles, which keeps the division by s_resultsTileCount below from
  // dividing by zero.
  if (s->s_resultsRevealed >= s->s_resultsTileCount) {
    s->s_resultsDone = 1;
    return a == kSkip;
  }
  if (s->s_resultsRevealTimer < 0) {
    if (QXLibPlayer* p = tileAt(s->s_resultsRevealed)) {
      // The cover becomes a reveal animation with a loop count of 1 instead of the endless -1.
      // Once it has ended, paintResultsPanel stops drawing it and the value shows.
      p->setSprite(cGameSprites::spriteAt(kTileRevealSprite));
      p->setAnim(0, 1);
    }
    s = st();
    // The whole reveal is spread over about two seconds: 20 tiles give 100 ms each. At most one
    // tile opens per call, so slow frames stretch the time.
    s->s_resultsRevealTimer = kRevealMs / s->s_resultsTileCount;
    s->s_resultsRevealed += 1;
  }
  return 0;
}

void cGameResults::paintResultsPanel() {
  StaticClass* s = st();
  if (QXLibPlayer* back = s->s_panelPlayer) {
    // The palette is stored in the sprite and not in the player, so it is set again before every
    // render in case something else has changed it.
    if (back->m_sprite && back->m_sprite->m_paletteCount > 1) back->m_sprite->m_currentPalette = 1;
    back->m_x = 0;
    back->m_y = 0;
    back->render();
  }
  paintScreenTitle(cGame::getString(kResultsTitle));
  s = st();
  ObjectArray* names = s->s_panelTexts;
  ObjectArray* values = s->s_panelValueTexts;
  IntArray* ys = s->s_panelLineInfo;
  for (jint i = 0; ys && i < ys->m_length; ++i) {
    const jint y = (*ys)[i];
    if (names && i < names->m_length) {
      drawFontText(0, static_cast<String*>((*names)[i]), kNameX, y, kAnchorLeftMiddle);
    }
    if (values && i < values->m_length) {
      drawFontText(1, static_cast<String*>((*values)[i]), st()->s_statsTextWidth, y,
                   kAnchorRightMiddle);
    }
  }
  if (cActor* grade = st()->s_panelActor) grade->paint();
  // Tiles are drawn after the texts, since they hide the values only by lying on top of them.
  for (jint i = 0; i < st()->s_resultsTileCount; ++i) {
    QXLibPlayer* p = tileAt(i);
    if (!p || p->m_anim < 0 || (p->m_ended && p->m_loops >= 0)) continue;
    p->render();
    st()->s_pixelEffects &= ~kPixelEffectBits;
  }
}

// ---- the screen title ----

void cGameResults::paintScreenTitle(String* text) {
  StaticClass* s = st();
  if (!g()) return;
  if (ASprite* header = cGameSprites::spriteAt(kScreenHeaderSprite)) {
    header->paintFrame(g(), 0, s->s_screenWidth / 2, 0, 0);
  }
  ASprite* font = cGameSprites::spriteAt(kTitleFont);
  if (!font || !text) return;
  font->updateStringSize(text, nullptr);
  s = st();
  const jint tw = s->s_textWidth, th = s->s_textHeight;
  // The box reaches 20 pixels past the text on each side. On a screen 640 wide, a title 200 wide
  // gives bx = 200 and a box width of 240, which is centred.
  const jint bx = (s->s_screenWidth - tw) / 2 - 20;
  g()->setColor(kTitleBoxColour);
  g()->fillRect(bx, 4, tw + 40, th + 32);
  cGameScreens::paintNineSliceBox(bx, 4, tw + 40, th + 32, 1);
  // The box starts at 4 and is th + 32 high, so its middle is 4 + th / 2 + 16, the same th / 2 +
  // 20 used for the text.
  font->drawString(g(), text, st()->s_screenWidth / 2, th / 2 + 20, kAnchorCentre, false);
}

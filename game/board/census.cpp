// The board census that the level rules, the next-colour choice and the HUD read, and the
// countdown of dropped clusters of the line levels.
#include "game/board/board.h"
#include "game/sprites/event_queue.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

// One pass over the bubble pool rebuilds the board's counters in the statics, from colours and
// field quarters to pops still pending. The old pending count is read before it is overwritten, so
// the step to zero can be reported as an event. The countdown further down is separate: dropBunch
// runs it when a cluster falls, and it changes only s_targetsLeft and the text showing it.
void cGameCensus::countBoardBubbles() {
  StaticClass* s = getStatics();
  IntArray* colours = s->s_colourCounts;
  s->s_onlyTopRowLeft = 1;
  if (colours) {
    for (jint k = 0; k < colours->m_length; ++k) (*colours)[k] = 0;
  }
  s->s_looseBubbleSeen = 0;
  s->s_colourMask = 0;
  jint q1 = 0, q2 = 0, q3 = 0, q4 = 0, past90 = 0;
  s->s_minBubbleY = s->s_screenHeight;
  const jint oldPending = s->s_pendingPopCount;
  jint pending = 0;
  bool belowLine = false;
  for (jint i = 0; i < BUBBLE_POOL_SIZE; ++i) {
    Bubble* b = cGameBoard::poolBubble(i);
    if (!b || !(b->m_flags & BUBBLE_FLAG_IN_USE)) continue;
    if (b->m_kind >= 0 && b->m_kind < 7) {
      if (colours && b->m_kind < colours->m_length) (*colours)[b->m_kind] += 1;
      // Unlike the count above, the mask leaves out holders and bubbles already due to pop.
      if (!b->isHolder() && b->m_popTimer < 0) s->s_colourMask |= 1 << b->m_kind;
    }
    if (b->m_bunch != BUNCH_LOOSE && b->m_popTimer != -1) ++pending;
    if (b->m_bunch >= 0) {
      if (b->m_row != 0) s->s_onlyTopRowLeft = 0;
      // The quarter is judged 18 px below the bubble's position.
      const jlong y = (jlong)b->m_y + 18 * 65536;
      if (y < s->s_fieldLine25) ++q1;
      else if (y < s->s_fieldLine50) ++q2;
      else if (y < s->s_fieldLine75) ++q3;
      else ++q4;
      if (y > s->s_fieldLine90) ++past90;
      if (b->m_py + 18 > s->s_deadLineY) belowLine = true;
      if (b->m_py < s->s_minBubbleY) s->s_minBubbleY = b->m_py;
    } else if (b->m_bunch == BUNCH_LOOSE) {
      s->s_looseBubbleSeen = 1;
      if (s->s_levelScript == 2) s->s_looseBubbleSeenInTutorial = 1;
    }
  }
  s->s_bubblesInQuarter1 = q1;
  s->s_bubblesInQuarter2 = q2;
  s->s_bubblesInQuarter3 = q3;
  s->s_bubblesInQuarter4 = q4;
  s->s_bubblesPast90 = past90;
  s->s_pendingPopCount = pending;
  // The weights are 1, 2, 4 and 8 downwards: one bubble in each quarter scores 15.
  s->s_fieldFillScore = q1 + 2 * (q2 + 2 * (q3 + 2 * q4));
  if (!s->s_looseBubbleSeen) s->s_shotKicksBunch = 0;
  s->s_bubbleBelowLine = belowLine;
  if (oldPending > 0 && pending == 0) cGameEvents::pushEvent(EVENT_POPS_SETTLED);
}

void cGameCensus::countDownBunchDrop() {
  StaticClass* s = getStatics();
  if (s->s_levelType < 5 || s->s_levelType > 7) return;
  if (!s->s_roundOver) {
    s->s_targetsLeft -= 1;
    // Tested for exactly 0, so drops that take the count below it push no second win.
    if (s->s_targetsLeft == 0) cGameEvents::pushEvent(EVENT_LEVEL_WON);
  }
  cGameHud::setCounterText(s->s_targetsLeft);
}

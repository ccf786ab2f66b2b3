// The event-code queue: game events (a bubble popped, an animation reached a frame, a round was
// won) travel as small integer codes through one queue of at most 40 entries, s_eventQueue with
// its first s_eventCount entries valid, in arrival order.
//
// A code's low byte is the event number (1..255, 0 is no event); bit 0x100 queues it even when the
// same number is queued already, bit 0x200 makes a take report it but leave it queued. The other
// bits are stored and handed back untouched. Entries match by their low byte only.
//
// A full queue drops new codes, with a log line, except the codes that end or restart a round
// (won, lost, abandoned): those take the place of the oldest entry that is neither persistent nor
// one of them, so a burst of other events can never lose the end of a round. The ends of the
// board's pop bursts are counted by the burst actors themselves (countPopBurstEnd) rather than
// queued, so they are counted exactly once whatever else fills the queue.
#pragma once

#include "game/framework/static_init.h"
#include "runtime/array.h"
#include "runtime/jtypes.h"

inline constexpr jint EVENT_QUEUE_MAX = kEventQueueCapacity;
inline constexpr jint EVENT_REPEATABLE = 0x100;
inline constexpr jint EVENT_PERSISTENT = 0x200;

inline constexpr jint EVENT_POP_BURST_END = 26;
inline constexpr jint EVENT_LEVEL_WON = 50;
inline constexpr jint EVENT_LEVEL_LOST = 51;
inline constexpr jint EVENT_ROUND_ABANDONED = 72;

struct cGameEvents {
  // Queues code: nothing for event number 0 or for a number already queued (unless the code is
  // repeatable); a full queue makes room for a round-ending code and drops any other.
  static void pushEvent(jint code);
  static jboolean isEventQueued(jint code);
  // Takes the first entry with code's number (a persistent one stays queued); false with none.
  static jboolean takeEvent(jint code);
  // The first k in 0..n-1 whose code takeEvent takes (only that one entry); -1 with none.
  static jint takeFirstEvent(ShortArray* codes, jint n);
  // Removes entry index, the later ones moving up; an index outside the queue is ignored.
  static void removeEventAt(jint index);
  // Takes every queued event 26 and counts a pop burst's end for each.
  static void consumePopEndEvents();
  // One pop burst has ended: s_popBurstsActive goes down (never below 0), and when the last one
  // ends, s_bubblesPopping is cleared.
  static void countPopBurstEnd();

  // Whether a full queue makes room for code (the round's end and restart).
  static bool isRoundEndingEvent(jint code);
};

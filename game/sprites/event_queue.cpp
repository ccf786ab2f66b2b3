// The event-code queue.
#include "game/sprites/event_queue.h"

#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

jint eventNumber(jint code) { return code & 0xFF; }

// The queue's entries, or null when it could not be made.
IntArray* queue() {
  IntArray* q = getStatics()->s_eventQueue;
  return q && q->m_length > 0 ? q : nullptr;
}

jint capacity() {
  IntArray* q = queue();
  if (!q) return 0;
  return q->m_length < EVENT_QUEUE_MAX ? q->m_length : EVENT_QUEUE_MAX;
}

// The number of valid entries, kept inside the queue whatever was written to the count.
jint count() {
  StaticClass* s = getStatics();
  const jint cap = capacity();
  if (s->s_eventCount < 0 || s->s_eventCount > cap) {
    logMessage("event queue: count %d outside 0..%d, clamped", s->s_eventCount, cap);
    s->s_eventCount = s->s_eventCount < 0 ? 0 : cap;
  }
  return s->s_eventCount;
}

jint findEvent(jint code) {
  IntArray* q = queue();
  const jint n = count();
  for (jint i = 0; i < n; ++i) {
    if (eventNumber((*q)[i]) == eventNumber(code)) return i;
  }
  return -1;
}

// The oldest entry a round-ending code may replace: not persistent and not itself ending a
// round; -1 when there is none.
jint findReplaceable() {
  IntArray* q = queue();
  const jint n = count();
  for (jint i = 0; i < n; ++i) {
    const jint e = (*q)[i];
    if (!(e & EVENT_PERSISTENT) && !cGameEvents::isRoundEndingEvent(e)) return i;
  }
  return -1;
}

// A full queue has dropped code; the first drop of a run of them is logged, and the run's length
// once the queue takes codes again.
void noteDropped(jint code) {
  StaticClass* s = getStatics();
  if (s->s_eventsDropped == 0) {
    logMessage("event queue full (%d entries): code %d dropped", count(), code);
  }
  s->s_eventsDropped = jadd(s->s_eventsDropped, 1);
}

}  // namespace

bool cGameEvents::isRoundEndingEvent(jint code) {
  const jint n = eventNumber(code);
  return n == EVENT_LEVEL_WON || n == EVENT_LEVEL_LOST || n == EVENT_ROUND_ABANDONED;
}

void cGameEvents::pushEvent(jint code) {
  if (eventNumber(code) == 0) return;
  if (!(code & EVENT_REPEATABLE) && isEventQueued(code)) return;
  StaticClass* s = getStatics();
  if (count() >= capacity()) {
    const jint victim = isRoundEndingEvent(code) ? findReplaceable() : -1;
    if (victim < 0) {
      noteDropped(code);
      return;
    }
    logMessage("event queue full: code %d dropped to make room for code %d", (*queue())[victim],
               code);
    removeEventAt(victim);
  }
  IntArray* q = queue();
  if (!q) return;
  if (s->s_eventsDropped > 0) {
    logMessage("event queue: %d codes were dropped while it was full", s->s_eventsDropped);
    s->s_eventsDropped = 0;
  }
  (*q)[s->s_eventCount] = code;
  s->s_eventCount += 1;
}

jboolean cGameEvents::isEventQueued(jint code) { return findEvent(code) >= 0; }

jboolean cGameEvents::takeEvent(jint code) {
  const jint i = findEvent(code);
  if (i < 0) return false;
  if (!((*queue())[i] & EVENT_PERSISTENT)) removeEventAt(i);
  return true;
}

jint cGameEvents::takeFirstEvent(ShortArray* codes, jint n) {
  if (!codes) return -1;
  if (n > codes->m_length) n = codes->m_length;
  for (jint k = 0; k < n; ++k) {
    if (takeEvent((*codes)[k])) return k;
  }
  return -1;
}

void cGameEvents::removeEventAt(jint index) {
  const jint n = count();
  if (index < 0 || index >= n) {
    logMessage("event queue: no entry %d to remove (%d queued)", index, n);
    return;
  }
  IntArray* q = queue();
  for (jint i = index; i + 1 < n; ++i) (*q)[i] = (*q)[i + 1];
  getStatics()->s_eventCount = n - 1;
}

void cGameEvents::consumePopEndEvents() {
  // Each take removes an entry (event 26 is never persistent); the bound keeps a persistent one
  // from holding the loop.
  for (jint left = count(); left > 0 && takeEvent(EVENT_POP_BURST_END); --left) countPopBurstEnd();
}

void cGameEvents::countPopBurstEnd() {
  StaticClass* s = getStatics();
  if (s->s_popBurstsActive <= 0) return;
  if (s->s_popBurstsActive == 1) s->s_bubblesPopping = 0;
  s->s_popBurstsActive -= 1;
}

// What the cluster files share (bunch_motion.cpp, bunch_figures.cpp, bunch_contacts.cpp): units,
// checked reads of the level parameters and of the hanger tables, an actor's frame rectangles,
// and the type rules of the clusters carried by a decoration or a figure.
#pragma once

#include "game/board/board.h"
#include "runtime/log.h"

class cActor;

namespace bunchrules {

inline constexpr jint kPx = 65536;             // one pixel in 16.16
inline constexpr jint kFullTurn = 360 << 8;   // a full turn of a cluster, 24.8 degrees
inline constexpr jint kDefaultPeriod = 1000;  // ms, a cluster's period when the data gives none

// v clamped to -limit..limit.
inline jint clampLong(jlong v, jint limit) {
  return v > limit ? limit : (v < -(jlong)limit ? -limit : (jint)v);
}

// Level parameter n, 0 when the level has none.
jint levelParam(jint n);
// A period from the data, or the 1000 ms default when it is 0 or less.
inline jint periodOr1000(jint ms) { return ms > 0 ? ms : kDefaultPeriod; }

// The number of hanger slots that both the column and the actor tables really hold.
jint hangerSlots(const cGame_CBubbleBunch* c);

// Rectangle k of the frame actor's animation shows now, with the animation frame's offset, in
// screen pixels: out = {x, y, w, h}. False (out all 0 at the actor's position) when the actor has
// no sprite or the frame no such rectangle.
bool actorRect(const cActor* actor, jint k, jint out[4]);

inline LoggedOnce g_lonelyScalesLogged;

// The type rules of bunch_figures.cpp, run by cGameBoard::updateBunches.
void updateRing(jint i, cGame_CBubbleBunch* c);
void updateGrowingRings(jint i, cGame_CBubbleBunch* c);
void updateTurning(jint i, cGame_CBubbleBunch* c);
void updateCarried(jint i, cGame_CBubbleBunch* c);
void updateSignRow(jint i, cGame_CBubbleBunch* c);

}  // namespace bunchrules

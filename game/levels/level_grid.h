// The grid's pool of bubbles and table of bunches, shared by the level parsers.
#pragma once

#include "runtime/jtypes.h"

namespace levelgrid {

// Bunch b's origin and start origin := (x, y) pixels, kept in 16.16.
void setBunchOrigin(jint b, jint x, jint y);
// A bubble from the pool put in cell (column, row) of bunch with its kind and flags; its slot, or
// -1 when the pool is full.
jint placeBubble(jint bunch, jint column, jint row, jint kind, jint flags);
// Slot's bubble: its bunch, cell, kind and flags, no look change, no special slot.
void fillBubble(jint slot, jint bunch, jint column, jint row, jint kind, jint flags);

}  // namespace levelgrid

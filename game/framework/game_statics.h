// The static fields of the game's classes, as one list (see runtime/statics.h, which lays them
// out in the statics block and builds the collector's root table from this list).
//
// REF(Class, name): a static that holds a reference to an object of Class (or null).
// VAL(type, name, start): a static of a primitive type with the value the block is zeroed to
// (start values that the class initialisers set are theirs, not this list's).
// Add a game static here, in the group of the part of the game that owns it.
#pragma once

#define ZT_GAME_STATICS(REF, VAL)

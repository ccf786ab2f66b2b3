// The string constants: every string literal of the game and the class library is an index into
// the texts loaded from "/constants.bin".
#pragma once

#include "runtime/jtypes.h"

class String;

// Constant n. An index the loaded constants do not have answers a permanent empty string (logged
// once per index), since content that lacks a constant must not crash the game.
String* getConstString(jint index);

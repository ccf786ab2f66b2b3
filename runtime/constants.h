// The string constants: every string literal of the game and the class library is an index into
// the texts loaded from "/constants.bin".
//
// "/constants.bin" (big-endian): an i32 count, then per constant a u16 byte length and that many
// bytes of modified UTF-8. Constant n is the n-th entry from 0. The strings are permanent: the
// collector frees them only at shut-down.
#pragma once

#include "runtime/jtypes.h"

class String;
class StaticClass;

// Reads "/constants.bin" into s_constants. A missing file gives no constants; a truncated or
// malformed one keeps what could be read and a permanent empty string for every later entry; a
// count larger than the file can hold is cut to what it can. Each problem is logged.
void loadConstants(StaticClass* statics);

// Constant n. An index the loaded constants do not have answers a permanent empty string (logged
// once per index), since content that lacks a constant must not crash the game.
String* getConstString(jint index);

// The program-wide static initialisation, in its fixed order: the registry, the constants, the
// root table, then the class initialisers of the game and the library.
void runStaticInitializers(StaticClass* statics);

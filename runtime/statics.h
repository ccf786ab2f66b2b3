// The statics block: the static fields of all classes, the table of the addresses of the static
// reference fields (the collector's precise roots), the string constants and the class records.
//
// Every static of the program is declared once, in one of the two lists (the class library's in
// runtime/library_statics.h, the game's in game/framework/game_statics.h). From those lists
// follow the fields of StaticClass, the root table (fillRootTable takes the address of every
// REF entry) and the zeroing at start-up, so no reference static can be left out of the roots.
// References are pointer-sized; every static access goes through getStatics().
#pragma once

#include "game/framework/game_statics.h"
#include "runtime/class_registry.h"
#include "runtime/jtypes.h"
#include "runtime/library_statics.h"

class ObjectArray;

#define ZT_STATIC_COUNT_REF(Class, name) +1
#define ZT_STATIC_COUNT_VAL(type, name, start)
// Entries of the root table: one per static field of the program that holds a reference.
inline constexpr jint kStaticRootCapacity =
    0 ZT_LIBRARY_STATICS(ZT_STATIC_COUNT_REF, ZT_STATIC_COUNT_VAL)
        ZT_GAME_STATICS(ZT_STATIC_COUNT_REF, ZT_STATIC_COUNT_VAL);
#undef ZT_STATIC_COUNT_REF
#undef ZT_STATIC_COUNT_VAL

class StaticClass {
 public:
#define ZT_STATIC_REF(Class, name) Class* name{};
#define ZT_STATIC_VAL(type, name, start) type name{start};
  ZT_LIBRARY_STATICS(ZT_STATIC_REF, ZT_STATIC_VAL)
  ZT_GAME_STATICS(ZT_STATIC_REF, ZT_STATIC_VAL)
#undef ZT_STATIC_REF
#undef ZT_STATIC_VAL

  // Sets every static of both lists to its listed value (references to null).
  void resetStatics();
  // Fills the root table with the address of every reference static of both lists.
  void fillRootTable();

  // The root table: m_rootCount addresses of static reference fields, in no particular order.
  // Every collection marks the value of each (null values skipped).
  Object** m_rootTable[kStaticRootCapacity > 0 ? kStaticRootCapacity : 1]{};
  jint m_rootCount{};

  ObjectArray* s_constants{};
  Class m_classRecords[kClassCount];
};

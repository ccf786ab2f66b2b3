// The statics block's reset and root table, generated from the statics lists.
#include "runtime/statics.h"

// Each list entry expands into one assignment, the library's entries first. The root table and its
// count, s_constants and m_classRecords are not list entries, so a reset leaves them as they are.
void StaticClass::resetStatics() {
#define ZT_STATIC_REF(Class, name) name = nullptr;
#define ZT_STATIC_VAL(type, name, start) name = start;
  ZT_LIBRARY_STATICS(ZT_STATIC_REF, ZT_STATIC_VAL)
  ZT_GAME_STATICS(ZT_STATIC_REF, ZT_STATIC_VAL)
#undef ZT_STATIC_REF
#undef ZT_STATIC_VAL
}

void StaticClass::fillRootTable() {
  // Starting again from 0 makes a repeated fill overwrite the same entries instead of running past
  // the table's capacity.
  m_rootCount = 0;
#define ZT_STATIC_REF(Class, name) m_rootTable[m_rootCount++] = reinterpret_cast<Object**>(&name);
#define ZT_STATIC_VAL(type, name, start)
  ZT_LIBRARY_STATICS(ZT_STATIC_REF, ZT_STATIC_VAL)
  ZT_GAME_STATICS(ZT_STATIC_REF, ZT_STATIC_VAL)
#undef ZT_STATIC_REF
#undef ZT_STATIC_VAL
}

// The statics block: the static fields of all classes, the table of the addresses of the static
// reference fields (the collector's precise roots), the string constants and the class records.
#pragma once

#include "runtime/class_registry.h"
#include "runtime/jtypes.h"

class ObjectArray;

class StaticClass {
 public:
  // Scaffolding: the static fields and their root table arrive with the start-up and statics
  // list; until then the block holds the string constants and the class records.
  ObjectArray* s_constants{};
  Class m_classRecords[kClassCount];
};


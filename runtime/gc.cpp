// The garbage collector.
#include "runtime/object_manager.h"

// Scaffolding: the mark-and-sweep collector arrives with its own change; until then a collection
// frees nothing, and the shut-down collection leaves the blocks to the heaps' release.
void ObjectManager::gc(jint) {}

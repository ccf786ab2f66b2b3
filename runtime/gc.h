// The garbage collector's machine-stack roots.
//
// A collection (ObjectManager::gc) marks from precise roots (the statics block's root table, the
// string constants, the five object words of the RuntimeContext) and from a conservative scan of
// the machine stack: every 8-byte word between the collector's own frame and the recorded stack
// top that points into an object of the object heap keeps that object alive. A pointer into the
// middle of an object counts (interface parts, field addresses and optimised code's derived
// pointers are such pointers); a pointer into the buffer heap keeps nothing alive, so a body
// pointer never outlives its array's own reference (see the body pointer rule in heap.h).
//
// Callee-saved registers are spilled into the scanned frames before the scan, so a reference a
// caller keeps only in a register is seen too. Under the address sanitizer the scan itself is not
// instrumented (it reads the redzones between locals), and its fake stacks must be off
// (ASAN_OPTIONS=detect_stack_use_after_return=0): locals moved to a fake stack are out of sight.
#pragma once

#include "runtime/jtypes.h"

// Records the upper end of the stack scan: the address of an object in the frame of the function
// that runs the whole program (the device host in main), so that every frame below it is scanned.
// Null selects the end of the calling thread's stack, which is also the default.
void setMachineStackTop(const void* top);

// The recorded stack top, or the end of the calling thread's stack when none is recorded.
const void* machineStackTop();

// The highest readable word of the calling thread's stack (from the thread's attributes).
const void* threadStackEnd();

// Spills the registers and scans every word from the current stack position up to the stack top
// into ObjectManager::scanStack. Runs only inside a collection.
void scanMachineStackRoots();

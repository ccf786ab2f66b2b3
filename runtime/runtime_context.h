// The per-run record of the runtime, reached from anywhere through getRuntime().
#pragma once

#include "runtime/jtypes.h"

class Object;
class String;
class StaticClass;
class ObjectManager;
class VirtualMemoryManager;

inline constexpr jint kMethodNameStackSize = 256;

struct RuntimeContext {
  jint m_screenWidth;
  jint m_screenHeight;
  jint m_orientation;     // 0 portrait, 1 landscape, 2 landscape at rotation angle 270
  jint m_rotationAngle;   // -1 when the device reports none

  // The five object words of the context are collector roots.
  Object* m_midlet;
  Object* m_currentDisplayable;
  Object* m_screenImage;
  Object* m_screenGraphics;
  Object* m_extraRoot;    // the StringBuffer the text decoders share

  StaticClass* m_statics;
  ObjectManager* m_objectManager;
  jint m_paintedFrames;
  VirtualMemoryManager* m_objectHeap;
  VirtualMemoryManager* m_bufferHeap;

  const char* m_methodNames[kMethodNameStackSize];
  jint m_methodNameDepth;
  uint8_t m_gcWanted;

  Object* m_pendingException;
  jint m_pendingPosition;

  // Builds the heaps, the object manager and the statics block, then runs the static
  // initialisers. The context must be zeroed and installed with setRuntime first.
  static void init(RuntimeContext* context);
  // Frees every object (a collection that frees all), then the statics block and the heaps.
  static void destroy(RuntimeContext* context);

  static String* makeStackTrace(RuntimeContext* context);
  static void logStackTrace(RuntimeContext* context);
};

// The current run's context (the host's one global pointer), or null before start-up.
RuntimeContext* getRuntime();
void setRuntime(RuntimeContext* context);
StaticClass* getStatics();
ObjectManager* getObjectManager();

// The method-name stack printed in stack traces; pushes beyond its 256 entries are dropped.
void pushMethodName(const char* name);
void popMethodName();

// The static fields of the class library, as one list (see statics.h).
//
// REF(Class, name): a static that holds a reference to an object of Class (or null).
// VAL(type, name, start): a static of a primitive type with its start value.
#pragma once

class java_io_PrintStream;
class java_util_Hashtable;
class java_lang_Runtime;
class java_lang_Boolean;
class javax_microedition_io_File;
class ObjectArray;
class IntArray;

#define ZT_LIBRARY_STATICS(REF, VAL)              \
  REF(java_io_PrintStream, s_systemOut)           \
  REF(java_io_PrintStream, s_systemErr)           \
  REF(java_util_Hashtable, s_systemProperties)    \
  REF(java_lang_Runtime, s_runtime)               \
  REF(java_lang_Boolean, s_booleanTrue)           \
  REF(java_lang_Boolean, s_booleanFalse)          \
  REF(javax_microedition_io_File, s_resourceArchiveFile) \
  REF(ObjectArray, s_resourceNames)               \
  REF(IntArray, s_resourceOffsets)                \
  REF(IntArray, s_resourceSizes)

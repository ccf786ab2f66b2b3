// The class registry and the object model's base operations.
#include "runtime/class_registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

namespace {

// The root's superclass column holds the word NONE, which the table below pastes into kClass_NONE.
// This constant makes that name stand for the id that ends a chain.
constexpr jint kClass_NONE = kNoClass;

// The class names, NUL-terminated, one after another in id order.
constexpr char kClassNameTable[] =
#define ZT_CLASS_NAME(id, name, super) #name "\0"
    ZT_CLASS_LIST(ZT_CLASS_NAME)
#undef ZT_CLASS_NAME
    ;

// Each entry holds the id of the direct superclass. Class 27, for example, leads through 36, 44,
// 32 and 48 to 0, whose entry is kNoClass.
constexpr jint kSuperclassTable[kClassCount] = {
#define ZT_CLASS_SUPER(id, name, super) kClass_##super,
    ZT_CLASS_LIST(ZT_CLASS_SUPER)
#undef ZT_CLASS_SUPER
};

// The ids in the list are consecutive from 0, so record i is class i.
#define ZT_CLASS_CHECK(id, name, super) static_assert(kClass_##name == id);
ZT_CLASS_LIST(ZT_CLASS_CHECK)
#undef ZT_CLASS_CHECK

Class* records() {
  // The records live in the runtime's statics, so there is no registry until both exist. Callers
  // must handle the null.
  RuntimeContext* rt = getRuntime();
  if (!rt || !rt->m_statics) return nullptr;
  return rt->m_statics->m_classRecords;
}

}  // namespace

const char* classNameTableEntry(jint index) {
  if (index < 0 || index >= kClassCount) return nullptr;
  const char* name = kClassNameTable;
  // The names differ in length, so the walk steps over each one and its NUL. Index 2 skips the 7
  // bytes of Object and the 6 of Class and lands on String.
  for (jint i = 0; i < index; ++i) name += strlen(name) + 1;
  return name;
}

jint superclassTableEntry(jint index) {
  if (index < 0 || index >= kClassCount) return kNoClass;
  return kSuperclassTable[index];
}

// Sets the id, name and superclass of each record and leaves the reference field tables alone.
// Until it has run, classById cannot rely on the ids it compares. The names point into the
// constant table and must not be freed.
void fillClassRegistry(StaticClass* statics) {
  const char* name = kClassNameTable;
  for (jint i = 0; i < kClassCount; ++i) {
    Class* record = &statics->m_classRecords[i];
    record->m_id = i;
    record->m_name = name;
    record->m_superId = kSuperclassTable[i];
    name += strlen(name) + 1;
  }
}

void freeRefFieldTables() {
  Class* all = records();
  if (!all) return;
  for (jint i = 0; i < kClassCount; ++i) {
    free(all[i].m_refFieldOffsets);
    // Clearing the pointer and the count lets registerRefFields fill the record again, and makes a
    // second call here harmless, since free accepts null.
    all[i].m_refFieldOffsets = nullptr;
    all[i].m_refFieldCount = 0;
  }
}

// The search compares the stored ids, so an id without a record, such as kNoClass, gives null
// rather than an access outside the array.
Class* classById(jint classId) {
  Class* all = records();
  if (!all) return nullptr;
  for (jint i = 0; i < kClassCount; ++i) {
    if (all[i].m_id == classId) return &all[i];
  }
  return nullptr;
}

jint isSubclassOf(Class* a, Class* b) {
  if (!a || !b) return 0;
  // The deepest chain is a handful of levels; the bound only guards against a corrupted table.
  for (jint steps = 0; steps <= kClassCount; ++steps) {
    // The comparison comes before the step to the superclass, so a class counts as a subclass of
    // itself.
    if (a->m_id == b->m_id) return 1;
    if (a->m_superId == kNoClass) return 0;
    Class* super = classById(a->m_superId);
    if (!super) {
      logMessage("superClass not found");
      logStackTrace();
      return 0;
    }
    a = super;
  }
  return 0;
}

jint instanceOf(Object* object, jint classId) {
  if (!object) return 0;
  // The superclass chain knows nothing of interfaces, so the object is asked first. The base
  // getInterface answers null, and the chain then decides.
  if (object->getInterface(classId)) return 1;
  return isSubclassOf(Object::getClass(object), classById(classId));
}

// Records where an object's reference fields lie, once per class id. The first registration stays
// until freeRefFieldTables clears it, so the list must be complete on the first call. When the
// allocation fails the record stays empty, and a later object of the class tries again.
void registerRefFields(Object* object, Object** const* fieldAddresses, jint n) {
  if (!object || n < 0) return;
  Class* record = classById(object->m_classId);
  if (!record || record->m_refFieldOffsets || record->m_refFieldCount) return;
  if (n == 0) return;
  jint* table = static_cast<jint*>(malloc(sizeof(jint) * (size_t)n));
  if (!table) {
    logMessage("registerRefFields: out of memory");
    logStackTrace();
    return;
  }
  for (jint i = 0; i < n; ++i) {
    // An offset from the start of the object, not an address, is kept, so one table fits every
    // instance of the class.
    table[i] = (jint)(reinterpret_cast<const char*>(fieldAddresses[i]) -
                      reinterpret_cast<const char*>(object));
  }
  record->m_refFieldOffsets = table;
  record->m_refFieldCount = n;
}

void registerRefFields(Object* object, std::initializer_list<void*> fieldAddresses) {
  Object** addresses[64];
  jint n = 0;
  for (void* field : fieldAddresses) {
    // The local array holds 64 addresses. Fields beyond that are logged and left out, while the
    // first 64 are still registered.
    if (n == 64) {
      logMessage("registerRefFields: too many fields");
      logStackTrace();
      break;
    }
    addresses[n++] = static_cast<Object**>(field);
  }
  registerRefFields(object, addresses, n);
}

// ---- Object's base operations ----

void Object::finalize() {}

// Equality is identity unless a class overrides it, as java_util_Date does to compare times.
jboolean Object::equals(Object* other) { return other == this; }

Object* Object::clone() {
  logMessage("clone");
  logStackTrace();
  return nullptr;
}

String* Object::toString() {
  char text[64];
  snprintf(text, sizeof text, "Object_id=%d @0x%llx", (int)(int16_t)m_classId,
           (unsigned long long)(uintptr_t)this);
  return newStringFromCString(text);
}

// The hash is the low 32 bits of the address, so it agrees with the identity test in equals. A
// class that overrides one should override both.
jint Object::hashCode() { return (jint)(uint32_t)(uintptr_t)this; }

void* Object::getInterface(jint) { return nullptr; }

Class* Object::getClass(Object* object) {
  if (!object) return nullptr;
  // The id is narrowed to a signed 16-bit value. The id of a freed object, 0xFEEE, becomes -274,
  // which matches no record, so the result is null and instanceOf answers 0 unless getInterface
  // has already said yes.
  return classById((jint)(int16_t)object->m_classId);
}

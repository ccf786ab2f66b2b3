// Hashtable with chained buckets.
#include "runtime/hashtable.h"

#include "runtime/log.h"

namespace {

// Maps keys to values through an array of buckets, each the head of a singly linked chain of
// entries. Lookup, insertion and removal turn the key's hash code into a bucket index, then walk
// that chain comparing keys. Insertion grows the bucket array once the entry count reaches the
// threshold, three quarters of the capacity, and relinks the existing entries. The sign bit is
// masked off so that a negative hash still gives a valid index: -1 becomes 2147483647, which is
// bucket 1 of 11.
jint bucketOf(jint hash, jint capacity) { return jrem(hash & 0x7FFFFFFF, capacity); }

using Entry = java_util_Hashtable_Entry;

Entry* chainAt(java_util_Hashtable* h, jint bucket) {
  return static_cast<Entry*>((*h->m_table)[bucket]);
}

// The length test keeps every index below m_capacity inside the array.
bool usable(java_util_Hashtable* h) {
  return h->m_table && h->m_table->m_body && h->m_capacity > 0 && h->m_table->m_length >= h->m_capacity;
}

// The entry whose key matches: its key's hash code (computed again) equals hash and its equals
// answers true.
Entry* find(java_util_Hashtable* h, Object* key, jint hash) {
  for (Entry* e = chainAt(h, bucketOf(hash, h->m_capacity)); e; e = e->m_next) {
    if (e->m_key && e->m_key->hashCode() == hash && e->m_key->equals(key)) return e;
  }
  return nullptr;
}

}  // namespace

void java_util_Hashtable_Entry::init(java_util_Hashtable_Entry* e) {
  e->m_hash = 0;
  e->m_key = nullptr;
  e->m_value = nullptr;
  e->m_next = nullptr;
  registerRefFields(e, {&e->m_key, &e->m_value, &e->m_next});
}

void java_util_Hashtable::init(java_util_Hashtable* h, jint capacity) {
  registerRefFields(h, {&h->m_table});
  if (capacity < 0) {
    logMessage("Hashtable initialCapacity");
    logStackTrace();
    capacity = 0;
  }
  if (capacity == 0) capacity = 1;
  h->m_table = newObjectArray(0, capacity);
  // A failed allocation leaves capacity 0, so usable answers false and get, put and remove answer
  // null.
  h->m_capacity = h->m_table && h->m_table->m_body ? capacity : 0;
  h->m_count = 0;
  // Rounds down: capacity 11 gives 8, and capacity 1 gives 0, so the first put already grows the
  // table to 3.
  h->m_threshold = (jint)((int64_t)h->m_capacity * 75 / 100);
}

java_util_Hashtable* newHashtable(jint initialCapacity) {
  auto* h = newObject<java_util_Hashtable>();
  if (h) java_util_Hashtable::init(h, initialCapacity);
  return h;
}

Object* java_util_Hashtable::get(java_util_Hashtable* h, Object* key) {
  if (!key || !usable(h)) return nullptr;
  Entry* e = find(h, key, key->hashCode());
  return e ? e->m_value : nullptr;
}

void java_util_Hashtable::rehash(java_util_Hashtable* h) {
  // Computed in 64 bits so that the doubling cannot overflow before the limit is tested.
  int64_t wanted = (int64_t)h->m_capacity * 2 + 1;
  if (wanted > 0x3fffffff) return;
  jint capacity = (jint)wanted;
  ObjectArray* table = newObjectArray(0, capacity);
  if (!table || !table->m_body) return;  // logged; the table keeps its buckets
  ObjectArray* old = h->m_table;
  jint oldCapacity = h->m_capacity;
  h->m_table = table;
  h->m_threshold = (jint)((int64_t)capacity * 75 / 100);
  for (jint b = oldCapacity - 1; b >= 0; --b) {
    Entry* e = static_cast<Entry*>((*old)[b]);
    while (e) {
      // Saved first, because relinking e into its new chain overwrites m_next.
      Entry* next = e->m_next;
      // Uses the stored hash, so no key's hashCode runs while the entries are split between two
      // arrays.
      jint index = bucketOf(e->m_hash, capacity);
      e->m_next = static_cast<Entry*>((*table)[index]);
      (*table)[index] = e;
      e = next;
    }
  }
  h->m_capacity = capacity;
}

Object* java_util_Hashtable::put(java_util_Hashtable* h, Object* key, Object* value) {
  if (!value) {
    logMessage("Hashtable put value=null");
    logStackTrace();
    return nullptr;
  }
  if (!key || !usable(h)) return nullptr;
  jint hash = key->hashCode();
  for (;;) {
    if (Entry* e = find(h, key, hash)) {
      Object* old = e->m_value;
      e->m_value = value;
      return old;
    }
    // With capacity 11 the ninth new key finds m_count at 8 and grows the table to 23; replacing a
    // value never does.
    if (h->m_count < h->m_threshold) break;
    jint before = h->m_capacity;
    rehash(h);
    if (h->m_capacity == before) break;  // could not grow: insert into the buckets there are
  }
  auto* e = newObject<Entry>();
  if (!e) return nullptr;
  Entry::init(e);
  e->m_hash = hash;
  e->m_key = key;
  e->m_value = value;
  // Computed only after the loop, since rehash may have changed the capacity.
  jint index = bucketOf(hash, h->m_capacity);
  e->m_next = chainAt(h, index);
  (*h->m_table)[index] = e;
  h->m_count++;
  return nullptr;
}

Object* java_util_Hashtable::remove(java_util_Hashtable* h, Object* key) {
  if (!key || !usable(h)) return nullptr;
  jint hash = key->hashCode();
  jint index = bucketOf(hash, h->m_capacity);
  Entry* prev = nullptr;
  for (Entry* e = chainAt(h, index); e; prev = e, e = e->m_next) {
    if (e->m_key && e->m_key->hashCode() == hash && e->m_key->equals(key)) {
      // Without a predecessor the entry heads its chain, so the bucket itself must be updated.
      if (prev) prev->m_next = e->m_next; else (*h->m_table)[index] = e->m_next;
      h->m_count--;
      return e->m_value;
    }
  }
  return nullptr;
}

jboolean java_util_Hashtable::contains(Object* value) {
  if (!value || !usable(this)) return 0;
  for (jint b = m_capacity - 1; b >= 0; --b) {
    for (Entry* e = chainAt(this, b); e; e = e->m_next) {
      if (e->m_value && e->m_value->equals(value)) return 1;
    }
  }
  return 0;
}

void java_util_Hashtable::clear() {
  if (!usable(this)) return;
  // Capacity and threshold stay as they are, so a table that has grown keeps its size.
  for (jint b = 0; b < m_capacity; ++b) (*m_table)[b] = nullptr;
  m_count = 0;
}

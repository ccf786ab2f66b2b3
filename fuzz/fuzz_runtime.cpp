// The runtime and the files of the fuzz targets.
#include "fuzz/fuzz_runtime.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/framework/static_init.h"
#include "platform/file.h"
#include "platform/resource_archive.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/gc.h"
#include "runtime/heap.h"
#include "runtime/lang.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string.h"

// The collector finds its stack roots by scanning the real machine stack, so locals must stay
// there: no fake stacks. The runtime's heaps are freed at shut-down, which a fuzz process never
// reaches, so leak checks would only report the heaps themselves.
extern "C" const char* __asan_default_options() {
  return "detect_stack_use_after_return=0:detect_leaks=0";
}

namespace fuzz {
namespace {

// Inputs between two collections; the heap checks in endInput run after every input all the same.
constexpr int kCollectEvery = 32;

// Ends with '/', so a path is this string plus a file name. Empty until startRuntime has made the
// folder, which is what removeFolder tests.
std::string g_folder;
// Set once by startRuntime and never cleared, so it also serves as the sign that the runtime is
// started.
RuntimeContext* g_context = nullptr;
int g_inputs = 0;

Bytes readWholeFile(const char* path) {
  Bytes bytes;
  FILE* f = fopen(path, "rb");
  // A file that cannot be opened gives the same result as an empty one: no bytes.
  if (!f) return bytes;
  uint8_t buffer[1 << 14];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  fclose(f);
  return bytes;
}

void removeFolder() {
  if (g_folder.empty()) return;
  // The error_code overload reports a failed removal here and drops it, as nothing useful can be
  // done with it while the process exits.
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

std::string makeFolder() {
  const char* bases[] = {"/dev/shm", getenv("TMPDIR"), "/tmp"};
  for (const char* base : bases) {
    // TMPDIR may be unset, which leaves a null in the list.
    if (!base || access(base, W_OK) != 0) continue;
    std::string pattern = std::string(base) + "/zt-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and pattern
    // then holds the real folder name.
    if (mkdtemp(pattern.data())) return pattern + "/";
  }
  fprintf(stderr, "fuzz: no temporary folder can be made\n");
  abort();
}

void putU16BigEndian(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)(v >> 8));
  b.push_back((uint8_t)v);
}
void putI32BigEndian(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8_t)(v >> shift));
}
void putU16LittleEndian(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void putU32LittleEndian(Bytes& b, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) b.push_back((uint8_t)(v >> shift));
}

// The runtime's heaps are arenas of their own, inside which the address sanitizer sees no
// bounds. A write past a block shows as a damaged fragment header: fragments that no longer tile
// the arena, a free list that does not match it, or a movable body whose owner field no longer
// points at it. Any of these stops the process, so the input that did it is kept.
[[noreturn]] void heapDamaged(const char* heapName, const char* what, const void* where) {
  fprintf(stderr, "fuzz: the %s heap is damaged: %s at %p\n", heapName, what, where);
  abort();
}

// Walks the heap twice, first through every fragment by position, then along the free list, and
// requires both to agree on the number of free fragments.
void checkHeap(const VirtualMemoryManager* heap, const char* heapName) {
  if (!heap || heap->m_heapSize <= 0) return;
  int64_t covered = 0;
  jint freeCount = 0;
  for (Fragment* f = heap->firstFragment(); f; f = heap->nextFragment(f)) {
    jint size = VirtualMemoryManager::fragmentSize(f);
    // Tested before the size is added and the walk moves on, so covered never passes the heap's
    // size and each step advances by at least the minimum fragment.
    if (size < kMinFragmentSize || size % kHeapGranule != 0 ||
        covered + size > heap->m_heapSize) {
      heapDamaged(heapName, "a fragment size", f);
    }
    covered += size;
    if (!VirtualMemoryManager::isUsed(f)) {
      // Owners are compared only in a relocatable heap, and a used fragment without an owner is
      // accepted.
      freeCount++;
    } else if (heap->m_relocatable && f->m_owner && *f->m_owner != heap->blockOf(f)) {
      heapDamaged(heapName, "a body whose owner points elsewhere", f);
    }
  }
  // The loop already rejects a total that is too large, so a difference here means the walk ended
  // short of the arena's end.
  if (covered != heap->m_heapSize) heapDamaged(heapName, "the fragments' total", heap->m_base);
  if (freeCount != heap->m_freeFragmentCount) heapDamaged(heapName, "the free count", heap->m_base);
  jint listed = 0;
  for (Fragment* f = heap->m_head; f; f = f->m_next) {
    // The order matters: contains comes first, so a stray pointer is reported before its header is
    // read. Counting in the same test bounds the walk: with 3 free fragments a fourth node stops
    // it, so a list that loops back on itself cannot run forever.
    if (!heap->contains(f) || VirtualMemoryManager::isUsed(f) || ++listed > freeCount) {
      heapDamaged(heapName, "the free list", f);
    }
  }
  if (listed != freeCount) heapDamaged(heapName, "the free list's length", heap->m_base);
}

}  // namespace

void startRuntime() {
  if (g_context) return;
  if (!getenv("ZT_FUZZ_LOG")) {
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      // Text still buffered goes to the old stdout before the descriptor is replaced. The messages
      // of this harness use stderr and stay visible.
      fflush(stdout);
      dup2(devNull, STDOUT_FILENO);
      close(devNull);
    }
  }
  g_folder = makeFolder();
  atexit(removeFolder);
  // The archive, the folder and the opener have to be in place before RuntimeContext::init, since
  // start-up loads the string constants through them.
  writeProgramFile("data.bar", readWholeFile(ZT_FUZZ_BUNDLED_ARCHIVE));

  setProgramFolder(g_folder);
  setResourceOpener(getResourceAsStream);
  setGameStaticInitializers(runGameStaticInitializersBeforeLibrary,
                            runGameStaticInitializersAfterLibrary);
  setMachineStackTop(nullptr);
  // Static storage keeps the context alive for the whole process, as g_context and the runtime go
  // on pointing to it after this function returns.
  static RuntimeContext context{};
  g_context = &context;
  setRuntime(g_context);
  RuntimeContext::init(g_context);
  java_lang_System::gc();
}

const std::string& folder() { return g_folder; }

std::vector<Bytes> splitParts(const uint8_t* data, size_t size, size_t maxParts) {
  std::vector<Bytes> parts;
  const uint8_t* end = data + size;
  const uint8_t* p = data;
  // Stops one part early to leave room for the rest: with maxParts 2, three files give the first
  // file, then the second and third together with the separator between them.
  while (parts.size() + 1 < maxParts) {
    const void* hit = memmem(p, (size_t)(end - p), kPartSeparator, kPartSeparatorSize);
    if (!hit) break;
    const auto* at = static_cast<const uint8_t*>(hit);
    parts.emplace_back(p, at);
    p = at + kPartSeparatorSize;
  }
  // A separator at the very end adds no empty part, but an empty input still gives one empty part.
  // Callers that need a fixed number of parts resize the result.
  if (p < end || parts.empty()) parts.emplace_back(p, end);
  return parts;
}

void writeProgramFile(const std::string& name, const Bytes& bytes) {
  std::string path = g_folder + name;
  std::string temporary = path + ".new";
  FILE* f = fopen(temporary.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "fuzz: %s cannot be written\n", temporary.c_str());
    abort();
  }
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    fprintf(stderr, "fuzz: %s cannot be replaced\n", path.c_str());
    abort();
  }
}

void installArchiveFile(const Bytes& bytes) {
  writeProgramFile("data.bar", bytes);
  StaticClass* statics = getStatics();
  // The file handle and the three index tables are dropped together, so that names, offsets and
  // sizes of different archives are never mixed.
  statics->s_resourceArchiveFile = nullptr;
  statics->s_resourceNames = nullptr;
  statics->s_resourceOffsets = nullptr;
  statics->s_resourceSizes = nullptr;
}

void installArchive(const std::vector<NamedFile>& entries) {
  installArchiveFile(buildArchive(entries));
}

Bytes buildArchive(const std::vector<NamedFile>& entries) {
  // Contents start after the count and the whole index, where a record takes 2 bytes of name
  // length, the name, and 8 bytes of offset and size. A single entry "app.jad" therefore starts at
  // 2 + 2 + 7 + 8 = 19.
  size_t offset = 2;
  for (const NamedFile& e : entries) offset += 2 + e.first.size() + 8;
  Bytes out;
  putU16BigEndian(out, (uint32_t)entries.size());
  for (const NamedFile& e : entries) {
    putU16BigEndian(out, (uint32_t)e.first.size());
    out.insert(out.end(), e.first.begin(), e.first.end());
    putI32BigEndian(out, (uint32_t)offset);
    putI32BigEndian(out, (uint32_t)e.second.size());
    offset += e.second.size();
  }
  for (const NamedFile& e : entries) out.insert(out.end(), e.second.begin(), e.second.end());
  return out;
}

Bytes storedEntry(const Bytes& content) {
  Bytes entry = {0};
  entry.insert(entry.end(), content.begin(), content.end());
  return entry;
}

std::string constantText(int number) {
  String* s = getConstString(number);
  std::string out;
  // Each character is cut to one byte, so only text of single-byte characters comes through
  // unchanged.
  for (jint i = 0; s && i < s->length(); ++i) out += (char)s->charAt(i);
  return out;
}

Bytes buildPack(const std::vector<Bytes>& entries) {
  Bytes out;
  putU16LittleEndian(out, (uint32_t)entries.size());
  putU16LittleEndian(out, 1);
  putU16LittleEndian(out, 0);
  // Positions count from the start of the pack, and there is one more than there are entries, the
  // last marking the end. Entries of 5 and 3 bytes give 6 + 12 = 18, then 23 and 26; an empty
  // entry repeats its position.
  uint32_t position = (uint32_t)(out.size() + 4 * (entries.size() + 1));
  for (const Bytes& e : entries) {
    putU32LittleEndian(out, position);
    position += (uint32_t)e.size();
  }
  putU32LittleEndian(out, position);
  for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

ByteArray* newByteArrayOf(const uint8_t* data, size_t size) {
  ByteArray* a = newByteArray((jint)size);
  // The array may be missing, or present without a body, when the heap is exhausted; neither is
  // written to.
  if (a && a->m_body && size > 0) memcpy(a->m_body, data, size);
  return a;
}

String* newString(const char* text) { return newStringFromCString(text); }
// Passes through a C string, so the text ends at the first zero byte.
String* newString(const std::string& text) { return newStringFromCString(text.c_str()); }

void endInput() {
  if (getPendingException()) clearPendingException();
  // The count is raised first, so the first collection here comes with input 32.
  if (++g_inputs % kCollectEvery == 0) java_lang_System::gc();
  // Checked after every input, and after any collection, so damage is reported while the input
  // that caused it is still the current one.
  checkHeap(g_context->m_objectHeap, "object");
  checkHeap(g_context->m_bufferHeap, "buffer");
}

}  // namespace fuzz

// The check of the data the game cannot start without.
#include "game/framework/startup_check.h"

#include "game/framework/pack_reader.h"
#include "platform/file.h"
#include "platform/resource_archive.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/data_stream.h"
#include "runtime/exception.h"
#include "runtime/gc.h"
#include "runtime/resources.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/stream.h"
#include "runtime/string.h"

namespace {

// The packs of the start-up: the constant that names each, what it holds, and how many entries
// the start-up reads from it at least (the layout pack: one per layout screen).
struct StartupPack {
  // Index given to getConstString; packReads also prints it as the string's number when the name
  // is missing.
  jint constant;
  const char* what;
  // A lower bound only: a font pack of 3 entries fails against 4, while one of 6 passes and has
  // all six read.
  jint entries;
};
constexpr StartupPack kStartupPacks[] = {
    {268, "text pack", 1},
    {269, "font pack", 4},
    {70, "layout pack", 20},
    {65, "shared sprite pack", 11},
};

// The smallest string of constants.bin is its two length bytes.
constexpr jint kMinConstantBytes = 2;

// Called once the index has come out empty, to find the reason by looking at the file itself. The
// tests run from the most specific cause down, so a file that exists and is regular leaves only
// unreadable contents as the explanation.
std::string archiveProblem() {
  String* path = getResourceArchivePath();
  javax_microedition_io_File* file = path ? newFile(path) : nullptr;
  const std::string name = path ? nativeText(path) : std::string("data.bar");
  if (file && file->isOtherThanFile()) return name + " is not a regular file";
  if (!file || !file->exists()) return name + " is missing (or a link that leads to no file)";
  return name + ": its index cannot be read (the file is empty, cut short or damaged)";
}

// Every string of constants.bin reads; false with *problem otherwise.
bool constantsRead(std::string* problem) {
  const std::string where = nativeText(getResourceArchivePath()) + ", entry constants.bin";
  String* name = newStringFromCString("/constants.bin");
  java_io_InputStream* in = name ? openResource(name) : nullptr;
  if (!in) {
    *problem = where + " is missing";
    return false;
  }
  java_io_DataInputStream* data = newDataInputStream(in);
  if (!data) {
    in->close();
    *problem = where + " cannot be read (no memory for its stream)";
    return false;
  }
  // A failed read leaves an exception pending, so count means nothing until the test below has
  // passed.
  const jint count = data->readInt();
  jint available = getPendingException() ? -1 : data->available();
  // The second look at the pending exception covers available() itself. Dividing the bytes left,
  // rather than multiplying count, keeps a huge damaged count from overflowing: with 10 bytes
  // left, 5 strings may fit and a count of 6 is refused.
  if (getPendingException() || count <= 0 || count > available / kMinConstantBytes) {
    clearPendingException();
    in->close();
    *problem = where + ": its count of strings is damaged (" + std::to_string(count) + ")";
    return false;
  }
  for (jint i = 0; i < count; ++i) {
    // The text is dropped; only whether it decodes matters. Testing after each string lets the
    // message name the first bad one, counted from 0.
    data->readUTF();
    if (getPendingException()) {
      clearPendingException();
      in->close();
      *problem = where + ": string " + std::to_string(i) + " of " + std::to_string(count) +
                 " cannot be read (cut short or damaged)";
      return false;
    }
  }
  in->close();
  // Nothing may stay pending here, since packReads takes a pending exception for a failed entry.
  clearPendingException();
  return true;
}

// Every entry of the pack reads whole; false with *problem otherwise.
bool packReads(const StartupPack& pack, std::string* problem) {
  const std::string archive = nativeText(getResourceArchivePath());
  String* name = getConstString(pack.constant);
  if (!name || name->length() == 0) {
    *problem = archive + ", entry constants.bin: string " + std::to_string(pack.constant) +
               " (the name of the " + pack.what + ") is missing";
    return false;
  }
  std::string entry = nativeText(name);
  // Changes only the name shown in messages; openPack still gets the string as stored.
  if (!entry.empty() && entry[0] == '/') entry.erase(0, 1);  // the lookup drops one leading '/'
  const std::string where = archive + ", entry " + entry + " (the " + pack.what + ")";
  cGamePacks::openPack(name);
  StaticClass* s = getStatics();
  // openPack's outcome is read from this static: null means that no pack was opened.
  if (!s->s_packName) {
    *problem = where + " is missing or its header is damaged";
    clearPendingException();
    return false;
  }
  const jint entries = s->s_packEntryCount;
  if (entries < pack.entries) {
    *problem = where + " holds " + std::to_string(entries) + " entries, not the " +
               std::to_string(pack.entries) + " the game starts with";
    cGamePacks::closeResourceStream();
    return false;
  }
  for (jint i = 0; i < entries; ++i) {
    // The bytes are not kept; a null result or a pending exception marks the entry as unreadable.
    ByteArray* entry = cGamePacks::readPackEntry(i);
    if (!entry || getPendingException()) {
      clearPendingException();
      *problem = where + ": its entry " + std::to_string(i) + " cannot be read (cut short or damaged)";
      cGamePacks::closeResourceStream();
      return false;
    }
  }
  cGamePacks::closeResourceStream();
  return true;
}

// Must stay a real call: inlined into checkStartupData, its references could lie outside the stack
// range the collector scans, and live objects could be missed.
__attribute__((noinline)) bool checkOnRuntime(std::string* problem) {
  loadArchiveIndex();
  StaticClass* s = getStatics();
  if (!s->s_resourceNames || s->s_resourceNames->m_length == 0) {
    *problem = archiveProblem();
    return false;
  }
  // Comes before the packs because their names are strings of constants.bin.
  if (!constantsRead(problem)) return false;
  for (const StartupPack& pack : kStartupPacks) {
    if (!packReads(pack, problem)) return false;
  }
  return true;
}

}  // namespace

bool checkStartupData(const std::string& programFolder, std::string* problem) {
  setProgramFolder(programFolder);
  setResourceOpener(getResourceAsStream);
  // The collector scans the machine stack from here down: the work runs in a call below it.
  int stackTop = 0;
  setMachineStackTop(&stackTop);
  RuntimeContext* previous = getRuntime();
  auto* context = new RuntimeContext();
  setRuntime(context);
  RuntimeContext::init(context);
  // A native string, so the message outlives the runtime destroyed below. It also lets the checks
  // write without a null test, as the caller's problem may be null.
  std::string found;
  const bool ok = checkOnRuntime(&found);
  context->m_pendingException = nullptr;
  RuntimeContext::destroy(context);
  delete context;
  setRuntime(previous);
  if (!ok && problem) *problem = found;
  return ok;
}

// What every fuzz target shares: the runtime, started once per process as the game starts it, a
// program folder of its own, and the files a target hands to the readers.
//
// The runtime runs over a private program folder (under /dev/shm when there is one) that starts
// with a copy of the bundled data.bar, so the string constants are the game's own. A target that
// feeds a reader through the resource archive writes a new data.bar there (installArchive) and
// the next lookup reads its index again, exactly as the game's first lookup of a run does.
//
// Inputs that stand for several files (the parts of a pack, a record store's index and records)
// are the files one after the other, each ended by kPartSeparator (the last one may omit it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ByteArray;
class String;

namespace fuzz {

using Bytes = std::vector<uint8_t>;
using NamedFile = std::pair<std::string, Bytes>;

inline constexpr char kPartSeparator[] = "\n#PART#\n";
inline constexpr size_t kPartSeparatorSize = sizeof kPartSeparator - 1;

// Starts the runtime (once; later calls do nothing). The runtime's log goes to /dev/null unless
// ZT_FUZZ_LOG is set in the environment.
void startRuntime();

// The program folder, with its trailing '/'.
const std::string& folder();

// The input cut at every kPartSeparator; at most maxParts parts (the rest stays in the last).
std::vector<Bytes> splitParts(const uint8_t* data, size_t size, size_t maxParts);

// Writes bytes to folder() + name, through a temporary file renamed over it, so that a stream
// still open on the old file never sees it change.
void writeProgramFile(const std::string& name, const Bytes& bytes);

// Makes data.bar of the program folder the raw bytes given, and forgets the archive index read
// so far: the next lookup reads the new file's index.
void installArchiveFile(const Bytes& bytes);
// The same with a well-formed archive of the entries given.
void installArchive(const std::vector<NamedFile>& entries);
// A well-formed archive: big-endian count, index records, then the entries in order.
Bytes buildArchive(const std::vector<NamedFile>& entries);

// A resource pack of one part holding the encoded entries (flag byte and content each).
Bytes buildPack(const std::vector<Bytes>& entries);
// One stored (uncompressed) entry of a pack: the flag byte 0, then the content.
Bytes storedEntry(const Bytes& content);
// The text of string constant number (empty when there is none), for the names of the packs.
std::string constantText(int number);

// A new runtime array or string over the bytes (null when the heap is exhausted).
ByteArray* newByteArrayOf(const uint8_t* data, size_t size);
String* newString(const char* text);
String* newString(const std::string& text);

// Ends one input: drops an exception left pending and runs a collection every few inputs, so
// that what an input left behind never fills the heaps for the next.
void endInput();

}  // namespace fuzz

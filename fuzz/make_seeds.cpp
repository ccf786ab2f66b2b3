// Writes the seed corpora of the fuzz targets: what the bundled data.bar holds, taken apart into
// the files each reader reads, and small hand-made files for the cases the content never has.
//
//   make_seeds <data.bar> <output folder>
//
// makes <output folder>/<target>/<seed> for every target; an existing seed is overwritten.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_runtime.h"
#include "fuzz/lzma_entry.h"
#include "game/framework/lzma_decoder.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Bytes;

// Set once in main before the first seed function runs. writeSeed builds its paths from it, so
// calling writeSeed earlier would write relative to the current folder.
fs::path g_out;

// Makes the target's folder when it is missing, so a new target needs no setup elsewhere. A file
// that cannot be opened ends the whole program with status 1, which is why the callers check
// nothing.
void writeSeed(const std::string& target, const std::string& name, const Bytes& bytes) {
  fs::path dir = g_out / target;
  fs::create_directories(dir);
  FILE* f = fopen((dir / name).c_str(), "wb");
  if (!f) {
    fprintf(stderr, "make_seeds: %s cannot be written\n", (dir / name).c_str());
    exit(1);
  }
  // fopen has already created the file, so an empty seed still exists as a file of zero bytes;
  // "empty" in archiveSeeds depends on this.
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// Takes the characters of the string and no terminating zero, so text("ab") is two bytes.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// The first operand is a copy that grows and is returned. Neither argument changes, so a caller
// that wants to append must assign the result back, as in b = cat(b, t).
Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Files joined as the multi-file targets take them.
Bytes joinParts(const std::vector<Bytes>& parts) {
  Bytes out;
  // The separator goes between parts and not after the last one. An empty part leaves nothing
  // between its two separators but still holds its position, so the parts after it keep their
  // meaning.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out = cat(out, text(fuzz::kPartSeparator));
    out = cat(out, parts[i]);
  }
  return out;
}

// The put functions append to the buffer given, in the byte order their name ends with. Bits above
// the width are dropped, so the caller keeps a 16-bit value at or below 65535.
void putU16BE(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)(v >> 8));
  b.push_back((uint8_t)v);
}
void putI32BE(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8_t)(v >> shift));
}
void putU16LE(Bytes& b, uint32_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
void putU32LE(Bytes& b, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) b.push_back((uint8_t)(v >> shift));
}
// These four readers check no bounds. The caller must have made sure that the last byte read, at +
// 1 or at + 3, lies inside the buffer; readArchive, readPack and constantOf test the size first.
uint32_t u16BE(const Bytes& b, size_t at) { return (uint32_t)b[at] << 8 | b[at + 1]; }
// The half at the lower address is the high one: the bytes 00 01 00 02 give 1 << 16 | 2, which is
// 65538. u32LE below joins its halves the other way round.
uint32_t u32BE(const Bytes& b, size_t at) { return u16BE(b, at) << 16 | u16BE(b, at + 2); }
uint32_t u16LE(const Bytes& b, size_t at) { return b[at] | (uint32_t)b[at + 1] << 8; }
uint32_t u32LE(const Bytes& b, size_t at) { return u16LE(b, at) | u16LE(b, at + 2) << 16; }

// ---- the bundled archive taken apart ----

std::vector<fuzz::NamedFile> readArchive(const Bytes& file) {
  // The index is a big-endian 16-bit count, then for each entry a 16-bit name length, the name, a
  // 32-bit offset and a 32-bit size. Offsets count from the start of the file. An empty file gives
  // an empty list, which the seed functions accept.
  std::vector<fuzz::NamedFile> entries;
  if (file.size() < 2) return entries;
  uint32_t count = u16BE(file, 0);
  size_t p = 2;
  for (uint32_t i = 0; i < count && p + 2 <= file.size(); ++i) {
    size_t length = u16BE(file, p);
    // The 8 stands for the offset and the size after the name. An index that breaks off here ends
    // the walk, and the entries already read are kept.
    if (p + 2 + length + 8 > file.size()) break;
    std::string name(file.begin() + (long)p + 2, file.begin() + (long)(p + 2 + length));
    p += 2 + length;
    uint32_t offset = u32BE(file, p), size = u32BE(file, p + 4);
    p += 8;
    // The sum is made in 64 bits because it could wrap in 32: offset 0xFFFFFFFF with size 2 would
    // become 1 and pass. p is already past this index record, so skipping one bad entry leaves the
    // walk in step.
    if ((uint64_t)offset + size > file.size()) continue;
    entries.emplace_back(name, Bytes(file.begin() + offset, file.begin() + offset + size));
  }
  return entries;
}

// The entries of a one-part pack, each with its flag byte (empty entries stay empty).
std::vector<Bytes> readPack(const Bytes& pack) {
  std::vector<Bytes> entries;
  // The header of a one-part pack is three little-endian 16-bit values: the entry count, the part
  // count and the first entry of the part. That puts the offset table at byte 6; with another part
  // count it would start elsewhere, so such a pack gives no entries.
  if (pack.size() < 6 || u16LE(pack, 2) != 1) return entries;
  uint32_t count = u16LE(pack, 0);
  size_t table = 6;
  // The table has one offset more than there are entries, because entry i runs from offset i to
  // offset i + 1. Two entries need three offsets, so the pack must have at least 6 + 12 = 18
  // bytes.
  if (table + 4 * ((size_t)count + 1) > pack.size()) return entries;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t from = u32LE(pack, table + 4 * i), to = u32LE(pack, table + 4 * (i + 1));
    // One bad range gives up the whole pack, unlike readArchive, which drops a single entry:
    // neighbouring entries share their offsets, so a wrong one spoils two of them.
    if (from > to || to > pack.size()) return {};
    entries.emplace_back(pack.begin() + from, pack.begin() + to);
  }
  return entries;
}

// The content of a compressed entry, unpacked by the game's own decoder; empty when it fails.
Bytes unpack(const Bytes& entry) {
  // Byte 0 is the pack's flag byte, so the LZMA header starts at byte 1 and the stream right after
  // it. Content that really is zero bytes long looks the same to the caller as a failure.
  if (entry.size() < 1 + kLzmaHeaderSize) return {};
  LzmaHeader header;
  if (!lzmaParseHeader(entry.data() + 1, (jint)entry.size() - 1, &header)) return {};
  Bytes out((size_t)header.outSize);
  if (!lzmaDecode(header, entry.data() + 1 + kLzmaHeaderSize,
                  (jint)(entry.size() - 1 - kLzmaHeaderSize), out.data(), header.outSize)) {
    return {};
  }
  return out;
}

// A pack of several parts (firsts: the first entry index of each part), as its part files.
std::vector<Bytes> buildParts(const std::vector<Bytes>& entries, const std::vector<uint32_t>& firsts) {
  std::vector<Bytes> files;
  // A part holds the entries from its own first index up to the next part's, and the last part
  // runs to the end. Six entries with firsts {0, 2, 4} make parts of entries 0-1, 2-3 and 4-5. The
  // firsts must not decrease, or hi - lo would wrap.
  for (size_t part = 0; part < firsts.size(); ++part) {
    uint32_t lo = firsts[part];
    uint32_t hi = part + 1 < firsts.size() ? firsts[part + 1] : (uint32_t)entries.size();
    Bytes file;
    // The entry count, the part count and the firsts stand in part 0 alone; a later part file
    // begins directly with its offset table.
    if (part == 0) {
      putU16LE(file, (uint32_t)entries.size());
      putU16LE(file, (uint32_t)firsts.size());
      for (uint32_t f : firsts) putU16LE(file, f);
    }
    // Offsets count from the start of their own part file, past the header and the table. Part 0
    // of the "three-parts" seed has 4 + 6 header bytes and three offsets of 4, so its first entry
    // starts at 22. That entry has 4 bytes and the next none, which gives the offsets 22, 26 and
    // 26.
    uint32_t position = (uint32_t)file.size() + 4 * (hi - lo + 1);
    for (uint32_t i = lo; i < hi; ++i) {
      putU32LE(file, position);
      position += (uint32_t)entries[i].size();
    }
    // The closing offset marks the end of the last entry, which a reader needs to know its length;
    // readPack counts on it too.
    putU32LE(file, position);
    for (uint32_t i = lo; i < hi; ++i) file = cat(file, entries[i]);
    files.push_back(file);
  }
  return files;
}

// Constant index of a constants.bin (big-endian count, then u16 length and bytes each), or "".
std::string constantOf(const Bytes& file, uint32_t index) {
  if (file.size() < 4) return "";
  // Constants vary in length, so the walk has to step over those before the one wanted. The 4-byte
  // count is passed over unread; the file size bounds the walk, and an index past the end gives
  // "".
  size_t p = 4;
  for (uint32_t i = 0; i <= index && p + 2 <= file.size(); ++i) {
    size_t length = u16BE(file, p);
    if (p + 2 + length > file.size()) return "";
    if (i == index) return std::string(file.begin() + (long)p + 2, file.begin() + (long)(p + 2 + length));
    p += 2 + length;
  }
  return "";
}

// ---- small PNG files written by libpng ----

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
  // libpng calls this repeatedly as it produces output, with the pointer that writePng gave to
  // png_set_write_fn. The Bytes object must therefore live until png_write_end has returned.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

struct PngKind {
  const char* name;
  int colorType;
  int bitDepth;
  bool interlaced;
  // Asks for a tRNS chunk. A palette picture then gets alpha values for its first entries; the
  // other kinds that set it get one colour that counts as transparent.
  bool transparency;
};

// Makes one small picture in memory. A failure gives empty bytes, which pngSeeds writes as an
// empty seed.
Bytes writePng(const PngKind& kind, uint32_t width, uint32_t height) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so the same block cleans up after a
  // failed creation and after an error in any later png call. The test of info comes first because
  // png_jmpbuf needs a valid png.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendToBytes, nullptr);
  png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Four colours cover every value a 2-bit index can take, so the "palette2-trns" rows can hold
  // any bytes.
  png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}};
  if (kind.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
  if (kind.transparency) {
    // These are the alphas of palette entries 0 and 1, transparent and half transparent. Entries
    // without a value in tRNS count as opaque.
    png_byte alphas[2] = {0, 128};
    // The braces zero the whole struct, so green stays 0 and the RGB key is 255, 0, 255. Grey
    // pictures use the gray field instead.
    png_color_16 key{};
    key.gray = 1;
    key.red = 255;
    key.blue = 255;
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, alphas, 2, nullptr);
    } else {
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  // The header, the palette and the transparency must be set before this call, since it writes
  // their chunks ahead of the pixel data.
  png_write_info(png, info);
  const int channels = kind.colorType == PNG_COLOR_TYPE_RGB         ? 3
                       : kind.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : kind.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                     : 1;
  // The bits of a row, rounded up to whole bytes. Five pixels of 1-bit grey need one byte, five of
  // 2-bit palette need two (10 bits), and five of 16-bit RGBA need 40.
  const size_t rowBytes = (width * (size_t)channels * kind.bitDepth + 7) / 8;
  std::vector<Bytes> rows(height, Bytes(rowBytes));
  for (uint32_t y = 0; y < height; ++y) {
    // The pattern depends on the position alone, so a second run writes the same pixels, while
    // neighbouring bytes and rows still differ.
    for (size_t i = 0; i < rowBytes; ++i) rows[y][i] = (uint8_t)(i * 37 + y * 101);
    // An 8-bit palette row holds indices, which must stay inside the palette.
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE && kind.bitDepth == 8) {
      for (size_t i = 0; i < rowBytes; ++i) rows[y][i] %= 4;
    }
  }
  // libpng takes an array of row pointers. They point into rows, which must not be resized until
  // the image is written. png_write_image makes the interlace passes itself, so whole rows serve
  // for the Adam7 kinds too.
  std::vector<png_bytep> pointers;
  for (Bytes& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---- the targets' seeds ----

void archiveSeeds(const Bytes& bundled, const std::vector<fuzz::NamedFile>& entries) {
  // The bundled index with every entry cut short (so the seed stays small), then its index alone.
  std::vector<fuzz::NamedFile> cut = entries;
  for (auto& [name, bytes] : cut) bytes.resize(bytes.size() < 96 ? bytes.size() : 96);
  writeSeed("archive", "bundled-cut", fuzz::buildArchive(cut));
  // The index is the 2-byte count plus, for each entry, 2 bytes of length, the name and 8 bytes of
  // offset and size; an entry named a.bin adds 15. With no bundle the sum is 2, more than the
  // empty file has, and the seed is left out.
  size_t indexEnd = 2;
  for (const auto& e : entries) indexEnd += 2 + e.first.size() + 8;
  if (indexEnd <= bundled.size()) {
    writeSeed("archive", "bundled-index-only",
              Bytes(bundled.begin(), bundled.begin() + (long)indexEnd));
  }
  writeSeed("archive", "one-entry", fuzz::buildArchive({{"a.bin", text("xyz")}}));
  writeSeed("archive", "empty", {});
  // 0xFFFE is -2 as a signed 16-bit count and 65534 as an unsigned one. One well-formed index
  // record for the name "a" follows it.
  writeSeed("archive", "negative-count", {0xFF, 0xFE, 0, 1, 'a', 0, 0, 0, 0, 0, 0, 0, 0});
}

void constantsSeeds(const std::vector<fuzz::NamedFile>& entries) {
  for (const auto& [name, bytes] : entries) {
    if (name == "constants.bin") writeSeed("constants", "bundled", bytes);
  }
  // Two constants: plain text, then two- and three-byte units; then a count far beyond the file.
  Bytes small;
  putI32BE(small, 2);
  putU16BE(small, 2);
  small = cat(small, text("ab"));
  // The length counts bytes, not characters: the five bytes hold one two-byte and one three-byte
  // UTF-8 sequence.
  putU16BE(small, 5);
  small = cat(small, {0xC3, 0xA9, 0xE2, 0x82, 0xAC});
  writeSeed("constants", "small", small);
  Bytes huge;
  putI32BE(huge, 0x7FFFFFFF);
  putU16BE(huge, 1);
  huge.push_back('x');
  writeSeed("constants", "huge-count", huge);
}

void descriptorSeeds(const std::vector<fuzz::NamedFile>& entries) {
  for (const auto& [name, bytes] : entries) {
    if (name == "app.jad") writeSeed("app_descriptor", "bundled", bytes);
  }
  // The lines cover mixed line ends, a line without a colon, an empty key, an empty value, spaces
  // around key and value, a second colon inside a value, and a last line with neither colon nor
  // line end.
  writeSeed("app_descriptor", "odd-lines",
            text("MIDlet-Version: 2.0\r\n\r\nno colon here\n:empty key\nKey:\n  A : b : c  \r\nlast"));
}

void pngSeeds(const std::vector<Bytes>& bundledPngs) {
  for (size_t i = 0; i < bundledPngs.size(); ++i) {
    writeSeed("png", "bundled-" + std::to_string(i), bundledPngs[i]);
  }
  // The values after the name are the colour type, the bit depth, interlacing and transparency.
  // "rgb16" is interlaced as well, though its name does not say so.
  const PngKind kinds[] = {
      {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
      {"grey8-interlaced", PNG_COLOR_TYPE_GRAY, 8, true, false},
      {"grey16-key", PNG_COLOR_TYPE_GRAY, 16, false, true},
      {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
      {"rgb8-key", PNG_COLOR_TYPE_RGB, 8, false, true},
      {"rgb16", PNG_COLOR_TYPE_RGB, 16, true, false},
      {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
      {"rgba16-interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false},
      {"palette2-trns", PNG_COLOR_TYPE_PALETTE, 2, false, true},
      {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
  };
  // Five by three is small enough to leave odd cases: rows of 1 or 2 bits per pixel end in padding
  // bits, and Adam7's third pass, which starts at row 4, has no rows.
  for (const PngKind& kind : kinds) writeSeed("png", kind.name, writePng(kind, 5, 3));
}

void recordStoreSeeds() {
  // Builds the index part of a record store: the last id, the number of ids and the ids, each a
  // big-endian 32-bit value. The last id is given separately, so it can differ from the highest
  // one listed.
  auto index = [](uint32_t last, const std::vector<uint32_t>& ids) {
    Bytes b;
    putI32BE(b, last);
    putI32BE(b, (uint32_t)ids.size());
    for (uint32_t id : ids) putI32BE(b, id);
    return b;
  };
  writeSeed("record_store", "three-records",
            joinParts({index(3, {1, 2, 3}), text("first"), {}, Bytes(40, 7)}));
  // The ids are out of order and leave holes, and the last id, 6, lies above both of them.
  writeSeed("record_store", "gaps", joinParts({index(6, {3, 1}), text("one"), {}, text("three")}));
  writeSeed("record_store", "empty-store", index(0, {}));
  writeSeed("record_store", "count-too-large", cat(index(9, {1}), {0, 0, 0}));
  writeSeed("record_store", "no-index", {});
}

// The saved progress (264 bytes with the 15 collectibles of the game) and the options record:
// blank, every byte set, cut short, and options of the wrong length.
void savedProgressSeeds() {
  writeSeed("saved_progress", "blank", joinParts({Bytes(264, 0), {1}}));
  writeSeed("saved_progress", "all-set", joinParts({Bytes(264, 0xFF), {0}}));
  writeSeed("saved_progress", "cut-short", joinParts({Bytes(40, 1), {1, 1}}));
  // Two empty parts, so the file is the separator alone.
  writeSeed("saved_progress", "nothing", joinParts({{}, {}}));
}

// More saved progress: records a game can write (a new game's, one with levels won; layout in
// game/framework/progress.h) and the same with one value out of its range.
void savedProgressGameSeeds() {
  Bytes fresh(264, 0);
  fresh[0] = 0xFF;                                       // no map world
  for (int w = 0; w < 12; ++w) fresh[1 + w] = 0xFE;      // no world reached
  fresh[15] = 1;                                         // the menu hint pending
  // The status of k in world w is byte 41 + 14 * w + k, so the twelve worlds fill bytes 41 to 208
  // and the score starts right behind them at 209. k starts at 1, which leaves the first byte of
  // each world's fourteen at 0.
  for (int w = 0; w < 12; ++w) {
    for (int k = 1; k < 14; ++k) fresh[41 + 14 * w + k] = 0xFE;  // every level locked
  }
  // Two neighbouring 4-byte fields are filled with ones, which is -1 when read as signed.
  for (int i = 0; i < 4; ++i) fresh[248 + i] = fresh[252 + i] = 0xFF;  // no best times
  Bytes played = fresh;
  played[0] = 0;
  played[1] = 3;                  // world 0: the figure on node 3
  played[41 + 1] = 2;             // levels 0 and 1 won, level 2 open
  played[41 + 2] = 1;
  played[41 + 3] = 0xFF;
  played[209] = 0x40;             // a score
  played[232] = 0x10;             // time played
  const Bytes optionsOn = {1}, optionsOff = {0};
  writeSeed("saved_progress", "game-fresh", joinParts({fresh, optionsOn}));
  writeSeed("saved_progress", "game-played", joinParts({played, optionsOff}));
  // The first 100 bytes stop inside the statuses: byte 100 would be 41 + 14 * 4 + 3, so the record
  // ends after k = 2 of world 4.
  writeSeed("saved_progress", "game-short", joinParts({Bytes(played.begin(), played.begin() + 100), optionsOn}));
  writeSeed("saved_progress", "game-long", joinParts({cat(played, Bytes(40, 3)), Bytes{1, 1}}));
  Bytes badWorld = played;
  badWorld[13] = 99;
  writeSeed("saved_progress", "game-world-out-of-range", joinParts({badWorld, {}}));
  Bytes badStatus = played;
  // Byte 61 is k = 6 of world 1 (41 + 14 + 6). 0x70 is none of the status values the records above
  // use: 0, 1, 2, 0xFE and 0xFF.
  badStatus[41 + 20] = 0x70;
  writeSeed("saved_progress", "game-status-out-of-range", joinParts({badStatus, Bytes{2}}));
  writeSeed("saved_progress", "game-empty", joinParts({{}, {}}));
}

void lzmaSeeds(const std::vector<Bytes>& bundledCompressed) {
  for (size_t i = 0; i < bundledCompressed.size(); ++i) {
    const Bytes& e = bundledCompressed[i];
    // The decoder's target starts at the 13-byte header, so the pack's flag byte is dropped. main
    // collects no empty entries here, so there is a byte to drop.
    writeSeed("lzma", "bundled-" + std::to_string(i), Bytes(e.begin() + 1, e.end()));
  }
  std::string repeated;
  // Seven phrases of 9 bytes take turns, so from byte 63 on the text repeats what stood 63 bytes
  // before, and the encoder has long matches to write.
  for (int i = 0; i < 40; ++i) repeated += "bubble " + std::to_string(i % 7) + ";";
  for (const auto& [name, content] :
       std::map<std::string, Bytes>{{"repeats", text(repeated)}, {"one-byte", text("z")},
                                    {"empty", {}}}) {
    Bytes entry = fuzz::compressedEntry(content.data(), content.size());
    if (!entry.empty()) writeSeed("lzma", name, Bytes(entry.begin() + 1, entry.end()));
  }
}

void packSeeds(const std::map<std::string, Bytes>& bundledPacks) {
  for (const auto& [name, pack] : bundledPacks) writeSeed("pack", "bundled-" + name, pack);
  Bytes long300(300);
  for (size_t i = 0; i < long300.size(); ++i) long300[i] = (uint8_t)(i * 13);
  const Bytes words = text("the quick bubble jumps over the lazy board, the quick bubble again");
  // The entries stand on both sides of the flag limit that main uses, where 127 and above means
  // compressed: plain with 0, empty, compressed, plain with 126, compressed, and a 0xFF flag with
  // no header or stream behind it.
  std::vector<Bytes> entries = {cat({0}, text("abc")),
                                {},
                                fuzz::compressedEntry(words.data(), words.size()),
                                cat({0x7E}, long300),
                                fuzz::compressedEntry(long300.data(), long300.size()),
                                cat({0xFF}, {})};
  writeSeed("pack", "three-parts", joinParts(buildParts(entries, {0, 2, 4})));
  writeSeed("pack", "two-parts", joinParts(buildParts({cat({0}, text("x")), cat({0}, text("y"))}, {0, 1})));
  writeSeed("pack", "one-part", joinParts(buildParts(entries, {0})));
}

void typedArraySeeds() {
  const std::map<std::string, Bytes> trees = {
      {"byte3", {0x00, 0x03, 1, 0x80, 0xFF}},
      {"short-narrow", {0x01, 0x02, 0x85, 0x07}},
      {"short-wide", {0x11, 0x02, 0x34, 0x12, 0xFF, 0xFF}},
      {"int-widths", {0x23, 0x03, 0x02, 0x01, 0xFE, 0x12, 0x01, 0x00, 0x80, 0x22, 0x01, 1, 2, 3, 0x84}},
      {"nested", {0x23, 0x02, 0x00, 0x00, 0x23, 0x01, 0x01, 0x01, 0x7F}},
      {"long-count", cat({0x08, 0x2C, 0x01}, Bytes(300, 9))},
      {"cut-short", {0x22, 0x05, 1, 2}},
  };
  for (const auto& [name, tree] : trees) writeSeed("typed_array", name, tree);
  Bytes deep;
  // Forty two-byte headers open one inside another before the innermost pair closes the tree, 82
  // bytes in all.
  for (int i = 0; i < 40; ++i) deep = cat(deep, {0x03, 0x01});
  writeSeed("typed_array", "too-deep", cat(deep, {0x00, 0x00}));
}

// The loaders' entries, each ended by the part separator: two game tables, ramp, world music,
// bosses, two tutorial entries, world hints and one theme's level effects.
void gameDataSeeds() {
  // Writes a big-endian 32-bit count and then the values in width bytes each, so an empty list is
  // four zero bytes. Negative values keep their two's complement form: -1 in one byte is 0xFF.
  auto be = [](std::initializer_list<int> v, int width) {
    Bytes b;
    for (int s = 24; s >= 0; s -= 8) b.push_back((uint8_t)(v.size() >> s));
    for (int x : v) {
      for (int s = 8 * (width - 1); s >= 0; s -= 8) b.push_back((uint8_t)(x >> s));
    }
    return b;
  };
  // Unlike be, this writes no count, so the callers put one in front themselves. -24 in two bytes
  // becomes E8 FF.
  auto le = [](std::initializer_list<int> v, int width) {
    Bytes b;
    for (int x : v) {
      for (int s = 0; s < 8 * width; s += 8) b.push_back((uint8_t)(x >> s));
    }
    return b;
  };
  const std::string sep(fuzz::kPartSeparator, fuzz::kPartSeparatorSize);
  const Bytes tables = cat(cat(cat(be({7}, 2), be({90}, 2)), cat(be({3}, 2), be({1, 1, 0, -1, -1, 0}, 1))),
                           cat(cat(be({0, -1, -1, 0, 1, 1}, 1), be({3, 4, 5, 0, 1, 2}, 1)), cat(be({}, 1), be({2, 4}, 2))));
  const Bytes trig = cat(be({0, 402, 804}, 4), be({0, 1, 2}, 1));
  const Bytes triples = cat(le({2}, 4), {0, 0, 1, 0, 12, 3});
  const Bytes music = cat(le({2}, 4), {0, 0, 0, 5, 1, 1, 1, 7});
  const Bytes tutorial0 = cat(cat(le({1}, 4), {0, 0, 0}), cat(le({1}, 4), cat({0, 0}, le({-24, 24}, 2))));
  const Bytes tutorial1 = cat(le({1, 3}, 4), le({1, 300, 2, 300, 7, 300}, 2));
  const Bytes hints = cat(cat(le({1}, 4), le({6, 2}, 2)), cat(le({1}, 4), le({7, 1}, 2)));
  Bytes effects = {4, 0, 0, 0x30, 2};
  effects = cat(effects, le({480, 40, 5, 9}, 2));
  effects = cat(cat(effects, {2, 10, 0, 10, 0}), le({0, 1, 0}, 2));
  effects = cat(cat(effects, {3, 20, 0, 40, 2}), le({0, 0, 3}, 2));
  Bytes all;
  // The order here is the order in which the loaders' entries are expected. A separator follows
  // the last part too, unlike in joinParts, and the triples serve twice with the same bytes.
  for (const Bytes& part : {tables, trig, triples, music, triples, tutorial0, tutorial1, hints, effects}) {
    all = cat(cat(all, part), Bytes(sep.begin(), sep.end()));
  }
  writeSeed("game_data", "small-tables", all);
}

// The tutorial scripts entry: the bundled one, one step per pair count from none to more than
// the tables hold, and counts that the entry cannot hold.
void tutorialSeeds(const std::vector<Bytes>& bundled) {
  for (size_t i = 0; i < bundled.size(); ++i) writeSeed("tutorial", "bundled-" + std::to_string(i), bundled[i]);
  auto le = [](std::initializer_list<int> v, int width) {
    Bytes b;
    for (int x : v) {
      for (int s = 0; s < 8 * width; s += 8) b.push_back((uint8_t)(x >> s));
    }
    return b;
  };
  Bytes pairs;
  // Each pair is two 16-bit values, 4 bytes. Every third pair starts with 0, so zero and nonzero
  // first values are mixed in one step.
  for (int i = 0; i < 20; ++i) pairs = cat(pairs, le({i % 3 == 0 ? 0 : i, 300}, 2));
  writeSeed("tutorial", "twenty-pairs", cat(le({3, 20}, 4), pairs));
  writeSeed("tutorial", "one-pair", cat(le({1, 1}, 4), le({7, 300}, 2)));
  // Claims 1000 pairs, which would take 4000 bytes, with 80 bytes behind the counts.
  writeSeed("tutorial", "too-many", cat(le({2, 1000}, 4), pairs));
  writeSeed("tutorial", "negative", le({1, -5}, 4));
}

void textPackSeeds(const std::vector<Bytes>& bundledTexts) {
  for (size_t i = 0; i < bundledTexts.size(); ++i) {
    writeSeed("text_pack", "bundled-" + std::to_string(i), bundledTexts[i]);
  }
  // Three texts: plain, empty, and two- and three-byte sequences; then a malformed one.
  auto pack = [](const std::vector<Bytes>& texts) {
    Bytes b;
    putU32LE(b, (uint32_t)texts.size());
    uint32_t end = 0;
    // The table holds running ends, counted from the first text byte, so a text starts where the
    // one before it ends. "three-texts" has lengths 4, 0 and 6 and therefore the ends 4, 4 and 10.
    for (const Bytes& t : texts) putU32LE(b, end += (uint32_t)t.size());
    for (const Bytes& t : texts) b = cat(b, t);
    return b;
  };
  writeSeed("text_pack", "three-texts", pack({text("Play"), {}, {0xC3, 0xBC, 0xE2, 0x82, 0xAC, '!'}}));
  // The first text lacks the last byte of a three-byte sequence and the second starts with a byte
  // that UTF-8 never uses. A sound text follows them.
  writeSeed("text_pack", "malformed", pack({{0xE2, 0x82}, {0xFF, 'a'}, text("ok")}));
}

void dataStreamSeeds() {
  // First byte: bit 0 picks the archive entry (1) or the byte array (0) under the data stream;
  // then each read is chosen by the next byte (see data_stream_fuzz.cpp).
  Bytes script = {0x00, 4, 0, 3, 'a', 'b', 'c', 3, 0, 0, 1, 0, 1, 0xFF, 0xFE, 9, 32, 0, 7, 10, 5, 8, 4};
  writeSeed("data_stream", "byte-array", script);
  // Only the source bit changes, so the same reads run over both kinds of stream.
  script[0] = 0x01;
  writeSeed("data_stream", "archive-entry", script);
  // C0 80 is the two-byte form of a zero character in Java's modified UTF-8, and the 0x80 in the
  // second string is a continuation byte with nothing before it.
  writeSeed("data_stream", "utf-units", {0x00, 4, 0, 6, 0xC0, 0x80, 0xE2, 0x82, 0xAC, 'x', 4, 0, 2, 0x80, 'a'});
}

void spriteSeeds(const std::vector<Bytes>& testSprites) {
  // Every test sprite, cut in half; the first also cut at a quarter, three quarters and one byte
  // short.
  for (size_t i = 0; i < testSprites.size(); ++i) {
    const Bytes& sprite = testSprites[i];
    writeSeed("sprite", "test-" + std::to_string(i), sprite);
    writeSeed("sprite", "test-" + std::to_string(i) + "-half",
              Bytes(sprite.begin(), sprite.begin() + (long)sprite.size() / 2));
  }
  // Four bytes are the least for which a quarter is not empty; the test also keeps size() - 1 from
  // wrapping on an empty sprite.
  if (testSprites.empty() || testSprites[0].size() < 4) return;
  const Bytes& first = testSprites[0];
  for (size_t keep : {first.size() / 4, first.size() * 3 / 4, first.size() - 1}) {
    writeSeed("sprite", "test-0-cut-" + std::to_string(keep),
              Bytes(first.begin(), first.begin() + (long)keep));
  }
}

void fontSeeds(const std::vector<Bytes>& fontsPack, const std::vector<Bytes>& testSprites) {
  // The character map with each bundled font; then the map cut in half, the first font cut in
  // half, the map alone, and the map with the first test sprite as a small font.
  if (fontsPack.size() < 2) return;
  const Bytes& map = fontsPack[0];
  for (size_t i = 1; i < fontsPack.size(); ++i) {
    writeSeed("font", "bundled-" + std::to_string(i), joinParts({map, fontsPack[i]}));
  }
  const Bytes& font = fontsPack[1];
  const Bytes mapHalf(map.begin(), map.begin() + (long)map.size() / 2);
  const Bytes fontHalf(font.begin(), font.begin() + (long)font.size() / 2);
  writeSeed("font", "map-half", joinParts({mapHalf, font}));
  writeSeed("font", "font-half", joinParts({map, fontHalf}));
  writeSeed("font", "map-only", map);
  if (!testSprites.empty()) writeSeed("font", "test-sprite", joinParts({map, testSprites[0]}));
}

// A level header with 13 parameters (parameter 0 not 0) and the message counts given.
Bytes levelHeader(int type, int intro = 0) {
  // The resize calls pad with zeros up to fixed positions: the 0xFF lands on byte 15, the four
  // 32-bit values on 16 to 31 and the parameter count on 57. What is added before a resize must
  // stay below its length, or bytes would be cut off. Without messages the header has 134 bytes,
  // and each intro message adds 9.
  Bytes b = {(uint8_t)type, 0, 3, 0};
  b.resize(15, 0);
  b.push_back(0xFF);  // no collectible
  putU32LE(b, 0);
  putU32LE(b, 60000);
  putU32LE(b, 1000);
  putU32LE(b, 30000);
  b.resize(57, 0);
  putU32LE(b, 13);
  for (int i = 0; i < 13; ++i) putU32LE(b, i == 0 ? 3 : 1000 * i);
  putU32LE(b, (uint32_t)intro);
  for (int i = 0; i < intro; ++i) b = cat(b, {(uint8_t)i, 0, 0, 0, 0, 0, 0, 0, 0});
  b.resize(b.size() + 9, 0);
  putU32LE(b, 0);
  putU32LE(b, 0);
  return b;
}

// Effect definitions: the bundled ones, then records a designer might get wrong.
void effectSeeds(const std::vector<Bytes>& bundledEffects) {
  for (size_t i = 0; i < bundledEffects.size(); ++i) {
    writeSeed("effects", "bundled-" + std::to_string(i), bundledEffects[i]);
  }
  // A record is its tag, the number of values in one byte, and the values as big-endian 16-bit
  // numbers, so it can hold at most 255 of them.
  auto record = [](int tag, const std::vector<int>& values) {
    Bytes b = {(uint8_t)tag, (uint8_t)values.size()};
    for (int v : values) {
      b.push_back((uint8_t)((unsigned)v >> 8));
      b.push_back((uint8_t)v);
    }
    return b;
  };
  const Bytes group = record(1, {0, 360, 20, 0, 300, 50, 3, 40, 30, 400, 0, 4});
  const Bytes entry = record(2, {0, 0, 600, 100, 0, 0});
  writeSeed("effects", "one-burst", cat(group, entry));
  // The same entry as above with its third value 1 in place of 600.
  writeSeed("effects", "short-life", cat(group, record(2, {0, 0, 1, 0, 0, 0})));
  writeSeed("effects", "entry-first", cat(entry, group));
  writeSeed("effects", "long-record", cat(record(1, std::vector<int>(20, 7)), entry));
  writeSeed("effects", "palette-mode",
            cat(record(1, {90, 30, 0, 5, 200, 0, 60, 10, 60, 2000, 3, 0}), entry));
}

void levelSeeds(const std::vector<Bytes>& bundledLevels) {
  for (size_t i = 0; i < bundledLevels.size(); ++i) {
    writeSeed("level", "bundled-" + std::to_string(i), bundledLevels[i]);
  }
  // A colour script of two kinds and one trigger rule end every hand-made entry.
  Bytes tail;
  putU32LE(tail, 2);
  tail = cat(tail, {1, 2});
  putU32LE(tail, 1);
  for (uint32_t v : {1u, 2u, 1u, 0u, 0u, 0u, 50u}) putU32LE(tail, v);
  // Appends 7 bytes: column, row and kind in one byte each, then 32-bit flags. A column of -1
  // becomes 0xFF. The counts written before these calls must match the number of calls.
  auto bubble = [](Bytes& b, int column, int row, int kind, uint32_t flags) {
    b = cat(b, {(uint8_t)column, (uint8_t)row, (uint8_t)kind});
    putU32LE(b, flags);
  };
  // The first byte is the number of waves. Two of them let the level target also build the grid
  // for its second wave, which it does when the count is above 1. A wave is 12 bytes, a bubble
  // count and four bubbles, 44 bytes in all.
  Bytes grid = {2};
  for (int wave : {0, 1}) {
    grid = cat(grid, {0xF4, 0x01, 0x2C, 0x01, (uint8_t)wave, (uint8_t)(wave ? 7 : 1), 0xFF, 0, 0,
                      0xE8, 0x03, 0});
    putU32LE(grid, 4);
    bubble(grid, 0, 0, 1, 0);
    bubble(grid, 1, 0, 36, 0x800);
    bubble(grid, 0, 1, 2, 0x20);
    bubble(grid, -1, 1, 3, 0x1000);
  }
  // Two templates of two bubbles each. The blocks of types 5, 6 and 7 start with a copy of these
  // bytes and add their own fields.
  Bytes templates = {2};
  for (int t = 0; t < 2; ++t) {
    putU32LE(templates, 2);
    bubble(templates, 0, 0, 1, 0);
    bubble(templates, 1, 0, 2, 8);
  }
  Bytes stages = {3};
  putU32LE(stages, 2);
  for (int i = 0; i < 2; ++i) {
    stages = cat(stages, {4, 5, 2, 6, 7, 9, 9, 0, 0xFF, 20, 10, 5, 30, 10, 5, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6});
  }
  Bytes paths;
  putU32LE(paths, 2);
  paths = cat(paths, {0x64, 0, 0x64, 0, 0x84, 0x03, 0x20, 0x03});
  putU32LE(paths, 1);
  putU32LE(paths, 2);
  paths = cat(paths, {0, 0xE8, 0x03, 1, 0xE8, 0x03, 2, 3});
  putU32LE(paths, 2);
  paths = cat(paths, {0, 0xFF});
  Bytes scrolling = templates;
  putU32LE(scrolling, 2);
  scrolling = cat(scrolling, {0x64, 0, 0xC8, 0});
  for (uint32_t v : {10u, 40u, 60u, 2000u, 5000u}) putU32LE(scrolling, v);
  Bytes drops = templates;
  putU32LE(drops, 2);
  for (int d = 0; d < 2; ++d) {
    drops.push_back((uint8_t)d);
    putU32LE(drops, 1000u + 3000u * d);
    drops = cat(drops, {0xF4, 0x01, 9});
  }
  drops = cat(drops, {10, 2});
  Bytes rows = templates;
  putU32LE(rows, 4000);
  putU32LE(rows, 8000);
  rows = cat(rows, {30, 0});
  putU32LE(rows, 3);
  rows = cat(rows, {0, 1, 0});
  Bytes track = {0xF4, 0x01, 0x64, 0, 0xF4, 0x01};
  putU32LE(track, 4);
  track = cat(track, {0, 5, 1, 9});
  putU32LE(track, 2);
  track = cat(track, {1, 0, 0, 2, 8, 0});
  // Each block is paired with the type written into its header, since the type decides how the
  // bytes after the header are read. Type 1 has no block, and type 3 shares the grid of type 0.
  const std::pair<int, Bytes> blocks[] = {{0, grid},   {1, {}},        {2, stages}, {3, grid},
                                          {4, paths},  {5, scrolling}, {6, drops},  {7, rows},
                                          {8, track}};
  for (const auto& [type, block] : blocks) {
    // The order is header, block, tail. Type 0 alone gets intro messages, two of them.
    writeSeed("level", "type-" + std::to_string(type),
              cat(cat(levelHeader(type, type == 0 ? 2 : 0), block), tail));
  }
  Bytes cut = cat(levelHeader(0), grid);
  // Leaves out the tail and the last 9 bytes: the whole last bubble and 2 bytes of the flags
  // before it, while the count still says four.
  writeSeed("level", "type-0-cut", Bytes(cut.begin(), cut.end() - 9));
}

void wavSeeds(const std::vector<Bytes>& bundledSounds) {
  // The head of every bundled sound (its header still claims all of its samples), then small
  // files of the other formats and damaged headers.
  constexpr size_t kHead = 2048;
  for (size_t i = 0; i < bundledSounds.size(); ++i) {
    const Bytes& wav = bundledSounds[i];
    writeSeed("wav", "bundled-" + std::to_string(i),
              Bytes(wav.begin(), wav.begin() + (long)std::min(wav.size(), kHead)));
  }
  // The size claimed in the data chunk is given apart from the data, so a header can promise more
  // than the file has.
  auto wav = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t claimed,
                const Bytes& data) {
    Bytes b = text("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's head make 36.
    putU32LE(b, 36 + (uint32_t)data.size());
    b = cat(b, text("WAVEfmt "));
    putU32LE(b, 16);
    const uint32_t block = channels * bits / 8;
    // Two 16-bit fields are packed into one 32-bit value, the first in the low half. Tag 1 with
    // two channels is 0x00020001 and comes out as 01 00 02 00.
    for (uint32_t v : {(uint32_t)tag | ((uint32_t)channels << 16), rate, rate * block,
                       block | ((uint32_t)bits << 16)}) {
      putU32LE(b, v);
    }
    b = cat(b, text("data"));
    putU32LE(b, claimed);
    return cat(b, data);
  };
  Bytes ramp(64);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = (uint8_t)(i * 9);
  writeSeed("wav", "mono8", wav(1, 1, 8000, 8, 64, ramp));
  writeSeed("wav", "stereo16-11025", wav(1, 2, 11025, 16, 64, ramp));
  writeSeed("wav", "stereo8-48000", wav(1, 2, 48000, 8, 64, ramp));
  // 63 bytes of 16-bit samples: 31 whole samples and one byte of another.
  writeSeed("wav", "odd-size", wav(1, 1, 22050, 16, 63, Bytes(ramp.begin(), ramp.end() - 1)));
  writeSeed("wav", "claims-more", wav(1, 1, 22050, 16, 0xFFFFFFF0, ramp));
  writeSeed("wav", "float-tag", wav(3, 1, 22050, 32, 64, ramp));
  writeSeed("wav", "no-rate", wav(1, 1, 0, 16, 64, ramp));
  writeSeed("wav", "header-only", wav(1, 1, 22050, 16, 0, {}));
  const Bytes whole = wav(1, 1, 22050, 16, 64, ramp);
  // Twenty bytes end right after the fmt chunk's size, before its first field.
  writeSeed("wav", "cut-header", Bytes(whole.begin(), whole.begin() + 20));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_seeds <data.bar> <output folder>\n");
    return 2;
  }
  g_out = argv[2];
  Bytes bundled;
  // A bundle that cannot be read is not fatal: the lists stay empty, the loops over bundled
  // content do nothing, and the hand-made seeds that need no bundled data are still written.
  if (FILE* f = fopen(argv[1], "rb")) {
    uint8_t buffer[1 << 14];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bundled.insert(bundled.end(), buffer, buffer + n);
    fclose(f);
  } else {
    fprintf(stderr, "make_seeds: %s cannot be read; only the hand-made seeds are written\n", argv[1]);
  }
  std::vector<fuzz::NamedFile> entries = readArchive(bundled);
  gameDataSeeds();
  std::string textPackName;  // string constant #268 names the text pack
  std::string fontsPackName;  // and #269 the fonts pack
  std::vector<std::string> levelPackNames;  // #0 to #11 the level packs
  std::string effectPackName;  // and #75 the effect pack
  std::string tutorialPackName;  // and #229 the tutorial tables and scripts
  // The pack names come from constants.bin, which may stand anywhere in the archive, so this pass
  // has to finish before the packs are sorted below.
  for (const auto& [name, bytes] : entries) {
    if (name == "constants.bin") {
      textPackName = constantOf(bytes, 268);
      fontsPackName = constantOf(bytes, 269);
      effectPackName = constantOf(bytes, 75);
      tutorialPackName = constantOf(bytes, 229);
      for (uint32_t world = 0; world < 12; ++world) levelPackNames.push_back(constantOf(bytes, world));
    }
  }

  // Every other entry is a pack: its PNG pictures, compressed entries and text tables feed the
  // other targets. Packs above 256 KB (the sounds) are left out of the pack seeds.
  constexpr size_t kMostPackSeedBytes = 256 * 1024;
  std::map<std::string, Bytes> packs;
  std::vector<Bytes> pngs, compressed, texts, fontsPack, testSprites, levels, sounds, effects, layouts;
  std::vector<Bytes> tutorialEntries;
  for (const auto& [name, bytes] : entries) {
    if (name == "constants.bin" || name == "app.jad") continue;
    if (bytes.size() <= kMostPackSeedBytes) packs[name] = bytes;
    for (const Bytes& entry : readPack(bytes)) {
      // Empty entries are skipped, so the positions in the lists below count the entries that hold
      // something.
      if (entry.empty()) continue;
      // A flag byte of 127 or more marks LZMA content; below that the content follows the flag as
      // it is. An entry that fails to unpack goes on as empty content.
      Bytes content = entry[0] >= 127 ? unpack(entry) : Bytes(entry.begin() + 1, entry.end());
      if (name == fontsPackName) fontsPack.push_back(content);
      for (const std::string& levelPack : levelPackNames) {
        if (!levelPack.empty() && name == levelPack) levels.push_back(content);
      }
      if (name == "spritetest") testSprites.push_back(content);
      // The effect pack's first entry is the definitions; the others are its sprites.
      if (name == effectPackName && effects.empty()) effects.push_back(content);
      if (name == "layouts") layouts.push_back(content);
      if (!tutorialPackName.empty() && name == tutorialPackName) tutorialEntries.push_back(content);
      // Keeps the entry as packed, flag byte included; lzmaSeeds takes the flag off.
      if (entry[0] >= 127 && entry.size() <= kMostPackSeedBytes) compressed.push_back(entry);
      if (content.size() >= 4 && memcmp(content.data(), "RIFF", 4) == 0) sounds.push_back(content);
      if (content.size() >= 8 && memcmp(content.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        pngs.push_back(content);
      } else if (name == textPackName) {
        texts.push_back(content);
      }
    }
  }

  archiveSeeds(bundled, entries);
  constantsSeeds(entries);
  descriptorSeeds(entries);
  pngSeeds(pngs);
  recordStoreSeeds();
  savedProgressSeeds();
  savedProgressGameSeeds();
  lzmaSeeds(compressed);
  packSeeds(packs);
  typedArraySeeds();
  textPackSeeds(texts);
  dataStreamSeeds();
  // The test-sprite pack ends with the pixels its sprites decode to, which is no sprite.
  if (!testSprites.empty()) testSprites.pop_back();
  spriteSeeds(testSprites);
  fontSeeds(fontsPack, testSprites);
  levelSeeds(levels);
  // The tutorial pack's entry 1 holds the scripts.
  if (tutorialEntries.size() > 1) tutorialEntries.erase(tutorialEntries.begin());
  tutorialSeeds(tutorialEntries);
  effectSeeds(effects);
  wavSeeds(sounds);
  for (size_t i = 0; i < layouts.size(); ++i) writeSeed("layout", "bundled-" + std::to_string(i), layouts[i]);
  return 0;
}

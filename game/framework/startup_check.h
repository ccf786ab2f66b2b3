// The check the program makes before it opens its window: what the game cannot run without must
// be readable from the resource archive of the program folder.
//
// On a runtime of its own (made and taken down inside the call), it reads:
//   - the archive "data.bar": a regular file whose index lists at least one entry;
//   - "constants.bin": its count and every one of its strings, and the names of the packs below;
//   - the text pack (#268), the font pack (#269), the layout pack (#70) and the pack of the
//     start-up's shared sprites (#65): each opens, holds the entries the start-up reads, and
//     every entry of it reads (and unpacks) whole.
// Damage elsewhere (one sprite, one sound, one level) costs a look, a sound or one level, and is
// left to the game, which logs it and plays on.
#pragma once

#include <string>

// True when everything above reads. Otherwise false, with *problem one line that names the file
// and the entry that cannot be read and why. The runtime hooks it sets (program folder, resource
// opener, machine stack top) stay set; the runtime is taken down again.
bool checkStartupData(const std::string& programFolder, std::string* problem);

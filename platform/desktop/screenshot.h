// Screenshots: an RGB565 frame written as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>

// Writes the width x height frame (pitch in pixels, at least width) to path. Each 5- or 6-bit
// channel is widened to 8 bits by repeating its top bits, so 0x1F and 0x3F become 0xFF. False with
// a log line when the file cannot be written or the size is unusable.
bool writeRgb565Png(const char* path, const uint16_t* pixels, int width, int height, int pitch);

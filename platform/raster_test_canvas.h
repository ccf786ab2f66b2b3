// A small drawing target for the raster tests: pixels with a guard border around them, and
// pictures of its contents as rows of characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_state.h"

namespace raster_test {

// A width x height image inside a buffer with kGuard guard pixels around it (extra columns as
// row padding, extra rows above and below). Every pixel starts as `background`, every guard as
// kGuardValue; a write outside the image shows up as a changed guard.
class Canvas {
 public:
  static constexpr int kGuard = 3;
  static constexpr uint16_t kGuardValue = 0xDEAD;

  Canvas(int width, int height, uint16_t background = 0, jint pixelType = PIXEL_TYPE_RGB565)
      : m_width(width), m_height(height), m_rowPixels(width + kGuard), m_pixelType(pixelType),
        m_buffer((size_t)m_rowPixels * (height + 2 * kGuard), kGuardValue) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) at(x, y) = background;
  }

  raster::ImageView view() {
    return raster::ImageView{m_pixelType, m_width, m_height, m_rowPixels,
                             m_buffer.data() + (size_t)kGuard * m_rowPixels};
  }

  uint16_t& at(int x, int y) { return m_buffer[(size_t)(y + kGuard) * m_rowPixels + x]; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  bool guardsIntact() const {
    for (size_t i = 0; i < m_buffer.size(); ++i) {
      int row = (int)(i / m_rowPixels) - kGuard, column = (int)(i % m_rowPixels);
      bool inside = row >= 0 && row < m_height && column < m_width;
      if (!inside && m_buffer[i] != kGuardValue) return false;
    }
    return true;
  }

  // One string per row: '#' where the pixel is ink, '.' where it is anything else.
  std::vector<std::string> picture(uint16_t ink) {
    std::vector<std::string> rows;
    for (int y = 0; y < m_height; ++y) {
      std::string row;
      for (int x = 0; x < m_width; ++x) row += at(x, y) == ink ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  // The pixel values of the rectangle (x, y, w, h), row after row.
  std::vector<std::vector<uint16_t>> values(int x, int y, int w, int h) {
    std::vector<std::vector<uint16_t>> rows;
    for (int r = 0; r < h; ++r) {
      std::vector<uint16_t> row;
      for (int c = 0; c < w; ++c) row.push_back(at(x + c, y + r));
      rows.push_back(row);
    }
    return rows;
  }

 private:
  int m_width, m_height, m_rowPixels;
  jint m_pixelType;
  std::vector<uint16_t> m_buffer;
};

}  // namespace raster_test

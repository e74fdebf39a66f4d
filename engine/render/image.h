/*
 * RGBA8 images in memory and PNG files (stb_image / stb_image_write).
 *
 * Rows run top-down, as PNG files store them. Errors are logged with the
 * file's path and give an empty image or false; nothing throws.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duvetta {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

  bool IsEmpty() const { return width <= 0 || height <= 0; }
  // The pixel at column x and row y counted from the top; bounds are the caller's.
  const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Reads a PNG (any channel count, expanded to RGBA8); logs and returns empty on failure.
PixelImage LoadPng(const std::string& path);
// Writes an RGBA8 PNG; logs and returns false on failure.
bool SavePng(const std::string& path, const PixelImage& image);

}  // namespace duvetta

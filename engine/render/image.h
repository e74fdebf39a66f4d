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

// The widest and tallest picture read, in pixels: a file's header is checked before any
// pixel is decoded, so a huge picture costs no memory (GLES 3.0 devices take 4096 at least
// on most phones; the game's sprites are far smaller).
inline constexpr int kMaxImageSide = 4096;
// Reads only the header of the picture at path: true with its size when it is a picture
// within kMaxImageSide on both sides; else false with the reason (nothing logged).
bool CheckImageSize(const std::string& path, int& width, int& height, std::string& why);
// Reads a PNG (any channel count, expanded to RGBA8) after CheckImageSize; logs and returns
// empty on failure.
PixelImage LoadPng(const std::string& path);
// Writes an RGBA8 PNG; logs and returns false on failure.
bool SavePng(const std::string& path, const PixelImage& image);

}  // namespace duvetta

/*
 * Moves RGBA8 pixels between PNG files and tightly packed memory through stb, reporting failures
 * by log and return value.
 */
#include "engine/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/log.h"

namespace duvetta {

PixelImage LoadPng(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  // The final 4 makes stb expand to four channels; channels receives the file's own count and goes
  // unused.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    Log::Error(path + ": cannot read image (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")");
    return {};
  }
  PixelImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  stbi_image_free(pixels);
  return image;
}

bool SavePng(const std::string& path, const PixelImage& image) {
  // stb reads width * height * 4 bytes unchecked, so a 2x2 image needs at least 16.
  if (image.IsEmpty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
    Log::Error(path + ": no image to save");
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    Log::Error(path + ": cannot write PNG (check that the folder exists and is writable)");
    return false;
  }
  return true;
}

}  // namespace duvetta

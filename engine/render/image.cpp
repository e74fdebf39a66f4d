#include "engine/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/log.h"

namespace duvetta {

bool CheckImageSize(const std::string& path, int& width, int& height, std::string& why) {
  int channels = 0;
  if (!stbi_info(path.c_str(), &width, &height, &channels)) {
    why = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
    return false;
  }
  if (width > kMaxImageSide || height > kMaxImageSide) {
    why = std::to_string(width) + "x" + std::to_string(height) + " pixels, larger than " +
          std::to_string(kMaxImageSide) + " on a side";
    return false;
  }
  return true;
}

PixelImage LoadPng(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  std::string why;
  if (!CheckImageSize(path, width, height, why)) {
    Log::Error(path + ": cannot read image (" + why + ")");
    return {};
  }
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

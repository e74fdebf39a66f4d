/*
 * Reads pictures into RGBA8 memory and writes them out as PNG. Loading checks the header's size
 * first, then decodes and copies the pixels out of stb's buffer. Saving checks the pixel buffer,
 * then goes either through the encoder here (filter the rows, deflate them, wrap them in chunks),
 * when DUVETTA_PNG_ZLIB is defined, or through stb_image_write.
 */
#include "engine/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"

#if defined(DUVETTA_PNG_ZLIB)
#include <zlib.h>
#endif

namespace duvetta {

#if defined(DUVETTA_PNG_ZLIB)
namespace {

// RGBA PNGs with a filter chosen per row (the one whose bytes sum smallest as signed values)
// and zlib's strongest deflate: about a quarter smaller than stb_image_write's own deflate,
// the same pixels. The tools' pictures are committed and downloaded by the page.
void PutU32(std::string& out, uint32_t v) {
  // PNG stores integers high byte first: 4096 goes out as 00 00 10 00.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, uint32_t(data.size()));
  // Taken after the length field, because the checksum covers the type and data but not the
  // length.
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  PutU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start))));
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b; a decoder must choose
// alike. For a=10, b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, so b wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows, each after its filter byte.
std::string FilteredRows(const PixelImage& image) {
  const size_t stride = size_t(image.width) * 4;
  std::string out;
  out.reserve((stride + 1) * size_t(image.height));
  // The zero row stands in for the one above the top row.
  std::vector<uint8_t> zero(stride, 0), candidate(stride), best(stride);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.Pixel(0, y);
    const uint8_t* up = y > 0 ? image.Pixel(0, y - 1) : zero.data();
    long bestCost = -1;
    uint8_t bestFilter = 0;
    for (uint8_t filter = 0; filter < 5; ++filter) {
      long cost = 0;
      for (size_t x = 0; x < stride; ++x) {
        // Left, above and above-left bytes of the same channel, four bytes apart; those outside
        // the picture count as 0.
        const int a = x >= 4 ? row[x - 4] : 0, b = up[x], c = x >= 4 ? up[x - 4] : 0;
        const int predicted = filter == 0   ? 0
                              : filter == 1 ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) / 2
                                            : Paeth(a, b, c);
        // Wraps modulo 256, which the decoder undoes by adding: 3 predicted as 5 is stored as 254
        // and costs 2.
        candidate[x] = uint8_t(row[x] - predicted);
        cost += candidate[x] < 128 ? candidate[x] : 256 - candidate[x];
      }
      // The strict comparison keeps the lower filter number on a tie.
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        bestFilter = filter;
        // Swapping avoids a copy; the old best left in candidate is fully overwritten by the next
        // filter.
        best.swap(candidate);
      }
    }
    out.push_back(char(bestFilter));
    out.append(reinterpret_cast<const char*>(best.data()), stride);
  }
  return out;
}

bool EncodePng(const PixelImage& image, std::string& png) {
  const std::string raw = FilteredRows(image);
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // The bound is enough for the whole stream, so a single Z_FINISH call can complete it.
  std::string packed(deflateBound(&z, uLong(raw.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = uInt(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = uInt(packed.size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  packed.resize(z.total_out);
  // Runs before the result is tested, so zlib's state is freed on failure too.
  deflateEnd(&z);
  if (!done) return false;
  std::string header;
  PutU32(header, uint32_t(image.width));
  PutU32(header, uint32_t(image.height));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return true;
}

bool WritePngFile(const std::string& path, const PixelImage& image) {
  std::string png;
  if (!EncodePng(image, png)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), std::streamsize(png.size()));
  // Flushing brings out buffered write errors; a file that did not open also ends up false here.
  return bool(out.flush());
}

}  // namespace
#endif

bool CheckImageSize(const std::string& path, int& width, int& height, std::string& why) {
  int channels = 0;
  if (!stbi_info(path.c_str(), &width, &height, &channels)) {
    why = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
    return false;
  }
  // Width and height are already filled in when a picture is refused for its size.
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
  // The 4 asks for RGBA output, while channels receives the file's own count.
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
  // Both writers read width * height * 4 bytes, so a shorter buffer is refused: 2x2 pixels need
  // 16. Extra bytes are ignored.
  if (image.IsEmpty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
    Log::Error(path + ": no image to save");
    return false;
  }
#if defined(DUVETTA_PNG_ZLIB)
  const bool written = WritePngFile(path, image);
#else
  const bool written = stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
#endif
  if (!written) {
    Log::Error(path + ": cannot write PNG (check that the folder exists and is writable)");
    return false;
  }
  return true;
}

}  // namespace duvetta

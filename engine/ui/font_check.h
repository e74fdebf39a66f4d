// The check a TrueType file passes before stb_truetype reads it. stb_truetype
// trusts every offset and count in a font, so a cut-short or damaged file makes
// it read outside the buffer; this walks what baking an atlas will read (the
// table directory, head, hhea, maxp, hmtx, loca, the cmap subtable it picks,
// and the outline of each glyph the codepoints map to, composites included)
// and refuses anything that points outside its table or the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace duvetta {

// True when the font at data (size bytes) can be baked for the codepoints
// first .. first + count - 1; otherwise false and why names the first fault.
bool CheckTrueTypeFont(const uint8_t* data, size_t size, uint32_t first, uint32_t count, std::string& why);

}  // namespace duvetta

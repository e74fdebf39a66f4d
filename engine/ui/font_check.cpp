/*
 * Checks a TrueType font in stages, each relying on what the one before has proved. Checker first
 * indexes the table directory, then validates the metrics and picks a character map, and only then
 * resolves each requested codepoint to a glyph and walks its outline. The table index, glyph
 * count, loca format and map bounds found early are kept as members and used by the later lookups
 * without being tested again, so the order of the stages matters. The first failure writes its
 * reason to the caller's string and ends the check.
 */
#include "engine/ui/font_check.h"

#include <map>
#include <vector>

namespace duvetta {

namespace {

// A bounded view of the font: every read is checked against the end it was given.
struct Bytes {
  const uint8_t* data;
  size_t size;
  // Written as a subtraction because at + n could wrap around; testing at <= size first keeps size
  // - at from going below zero.
  bool Has(uint64_t at, uint64_t n) const { return at <= size && n <= size - at; }
  // The readers do no checking themselves, so a Has call or an earlier table length test must
  // cover the bytes first.
  uint32_t U8(uint64_t at) const { return data[at]; }
  // Font numbers are big-endian: bytes 01 02 give 0x0102, or 258.
  uint32_t U16(uint64_t at) const { return uint32_t(data[at]) << 8 | data[at + 1]; }
  int32_t S16(uint64_t at) const { return int16_t(U16(at)); }
  uint32_t U32(uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
};

struct Table {
  uint64_t offset = 0, length = 0;
};

// Holds the font bytes and the reason string by reference, so both must outlive it.
class Checker {
 public:
  Checker(const uint8_t* data, size_t size, std::string& why) : f_{data, size}, why_(why) {}

  bool Check(uint32_t first, uint32_t count) {
    if (!Directory() || !Metrics() || !Cmap()) return false;
    for (uint32_t cp = first; cp < first + count; ++cp) {
      uint32_t glyph = 0;
      if (!GlyphOf(cp, glyph)) return false;
      // Must come before Glyph, which reads loca at this index; Metrics proved only numGlyphs_ + 1
      // entries.
      if (glyph >= numGlyphs_)
        return Fail("codepoint " + std::to_string(cp) + " maps to glyph " + std::to_string(glyph) + " of " +
                    std::to_string(numGlyphs_));
      if (!Glyph(glyph, 0)) return false;
    }
    return true;
  }

 private:
  bool Fail(const std::string& what) {
    why_ = what;
    return false;
  }

  bool Directory() {
    if (!f_.Has(0, 12)) return Fail("shorter than a font's header");
    const uint32_t version = f_.U32(0);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */) return Fail("not a TrueType font");
    const uint32_t tables = f_.U16(4);
    if (!f_.Has(12, uint64_t(tables) * 16)) return Fail("its table directory runs past the end");
    for (uint32_t i = 0; i < tables; ++i) {
      // Records of 16 bytes follow a 12-byte header, so the third starts at 44. Each has its tag
      // at 0, offset at 8 and length at 12.
      const uint64_t record = 12 + uint64_t(i) * 16;
      const std::string tag(reinterpret_cast<const char*>(f_.data + record), 4);
      const Table t{f_.U32(record + 8), f_.U32(record + 12)};
      if (!f_.Has(t.offset, t.length)) return Fail("table '" + tag + "' runs past the end");
      tables_.emplace(tag, t);  // the first of a repeated tag counts, as in stb_truetype
    }
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
      if (!tables_.count(tag)) return Fail(std::string("no '") + tag + "' table");
    return true;
  }

  // Throws on a missing tag, so use it only after Directory() and for the tags that it requires.
  const Table& T(const char* tag) { return tables_.at(tag); }

  bool Metrics() {
    const Table &head = T("head"), &hhea = T("hhea"), &maxp = T("maxp"), &hmtx = T("hmtx"), &loca = T("loca");
    if (head.length < 54) return Fail("'head' is too short");
    if (hhea.length < 36) return Fail("'hhea' is too short");
    if (maxp.length < 6) return Fail("'maxp' is too short");
    numGlyphs_ = f_.U16(maxp.offset + 4);
    longLoca_ = f_.U16(head.offset + 50);
    if (longLoca_ > 1) return Fail("unknown 'loca' format " + std::to_string(longLoca_));
    if (numGlyphs_ == 0) return Fail("no glyphs");
    // One entry more than there are glyphs, because a glyph ends where the next begins. For 100
    // glyphs that is 202 bytes in the short format and 404 in the long.
    if (loca.length < (uint64_t(numGlyphs_) + 1) * (longLoca_ ? 4 : 2)) return Fail("'loca' is too short");
    const uint32_t longMetrics = f_.U16(hhea.offset + 34);
    // The upper limit also keeps the subtraction below from wrapping.
    if (longMetrics == 0 || longMetrics > numGlyphs_)
      return Fail("'hhea' gives " + std::to_string(longMetrics) + " metrics");
    // Full metrics take 4 bytes and the remaining glyphs 2 each: 100 glyphs with 10 full metrics
    // need 40 + 180 = 220 bytes.
    if (hmtx.length < uint64_t(longMetrics) * 4 + uint64_t(numGlyphs_ - longMetrics) * 2)
      return Fail("'hmtx' is too short");
    // stb_truetype divides by this difference when it scales to a pixel height. Descent is usually
    // negative, as in 800 - (-200) = 1000.
    if (f_.S16(hhea.offset + 4) - f_.S16(hhea.offset + 6) <= 0) return Fail("its ascent is not above its descent");
    return true;
  }

  // The subtable stb_truetype picks (the last Unicode one), checked for the lookups it makes.
  bool Cmap() {
    const Table& cmap = T("cmap");
    if (cmap.length < 4) return Fail("'cmap' is too short");
    const uint32_t records = f_.U16(cmap.offset + 2);
    if (cmap.length < 4 + uint64_t(records) * 8) return Fail("'cmap' records run past the table");
    uint64_t chosen = 0;
    for (uint32_t i = 0; i < records; ++i) {
      const uint64_t record = cmap.offset + 4 + uint64_t(i) * 8;
      const uint32_t platform = f_.U16(record), encoding = f_.U16(record + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
        chosen = cmap.offset + f_.U32(record + 4);
    }
    if (chosen == 0) return Fail("no Unicode character map");
    map_ = chosen;
    const uint64_t end = cmap.offset + cmap.length;
    if (map_ + 4 > end) return Fail("the character map starts past 'cmap'");
    format_ = f_.U16(map_);
    uint64_t length = f_.U16(map_ + 2);
    // These formats keep a 32-bit length at byte 4. If it does not fit in the table, 0 is used and
    // the next test refuses the map.
    if (format_ == 12 || format_ == 13) length = map_ + 8 <= end ? f_.U32(map_ + 4) : 0;
    if (length < 4 || map_ + length > end) return Fail("the character map runs past 'cmap'");
    mapEnd_ = map_ + length;
    switch (format_) {
      case 0:
        if (length < 6) return Fail("a short format-0 character map");
        return true;
      case 6:
        if (length < 10 || map_ + 10 + uint64_t(f_.U16(map_ + 8)) * 2 > mapEnd_)
          return Fail("a short format-6 character map");
        return true;
      case 4: return Format4();
      case 12:
      case 13: {
        if (length < 16) return Fail("a short character map");
        const uint64_t groups = f_.U32(map_ + 12);
        if (map_ + 16 + groups * 12 > mapEnd_) return Fail("character map groups run past 'cmap'");
        for (uint64_t g = 0; g < groups; ++g) {
          const uint64_t at = map_ + 16 + g * 12;
          // Groups must ascend without overlap for a binary search to work; at - 12 + 4 is the
          // previous group's last codepoint.
          if (f_.U32(at) > f_.U32(at + 4) || (g > 0 && f_.U32(at) <= f_.U32(at - 12 + 4)))
            return Fail("character map groups out of order");
        }
        return true;
      }
      default: return Fail("character map format " + std::to_string(format_) + " is not read");
    }
  }

  bool Format4() {
    if (mapEnd_ - map_ < 14) return Fail("a short format-4 character map");
    const uint32_t segX2 = f_.U16(map_ + 6), segments = segX2 / 2;
    if (segments == 0) return Fail("a format-4 character map without segments");
    // endCode[], pad, startCode[], idDelta[], idRangeOffset[]
    if (map_ + 16 + uint64_t(segments) * 8 > mapEnd_) return Fail("format-4 segments run past the map");
    // The binary search walks by these three; they must be the ones the segment count gives.
    uint32_t power = 1, log = 0;
    while (power * 2 <= segments) power *= 2, ++log;
    // For 5 segments, segX2 is 10, power 4 and log 2, so the fields must read 8, 2 and 2.
    if (f_.U16(map_ + 8) != power * 2 || f_.U16(map_ + 10) != log || f_.U16(map_ + 12) != segX2 - power * 2)
      return Fail("format-4 search fields do not match its segments");
    const uint64_t ends = map_ + 14, starts = ends + segX2 + 2, offsets = starts + uint64_t(segX2) * 2;
    for (uint32_t s = 0; s < segments; ++s) {
      const uint32_t end = f_.U16(ends + 2 * s), start = f_.U16(starts + 2 * s), offset = f_.U16(offsets + 2 * s);
      if (s > 0 && end <= f_.U16(ends + 2 * s - 2)) return Fail("format-4 segments out of order");
      if (start > end) continue;  // matches nothing
      // A range offset counts from its own slot in the array, so the glyph ids may lie beyond the
      // map; the limit here is the file's end.
      if (offset != 0 && !f_.Has(offsets + 2 * s + offset, (uint64_t(end - start) + 1) * 2))
        return Fail("a format-4 segment's glyphs run past the end");
    }
    return true;
  }

  // The glyph stb_truetype's lookup gives for cp, on a map Cmap() accepted.
  bool GlyphOf(uint32_t cp, uint32_t& glyph) {
    glyph = 0;
    switch (format_) {
      case 0:
        if (cp + 6 < mapEnd_ - map_) glyph = f_.U8(map_ + 6 + cp);
        return true;
      case 6: {
        const uint32_t first = f_.U16(map_ + 6), count = f_.U16(map_ + 8);
        if (cp >= first && cp < first + count) glyph = f_.U16(map_ + 10 + (cp - first) * 2);
        return true;
      }
      case 4: {
        if (cp > 0xffff) return true;
        const uint32_t segX2 = f_.U16(map_ + 6);
        const uint64_t ends = map_ + 14, starts = ends + segX2 + 2, deltas = starts + segX2, offsets = deltas + segX2;
        for (uint32_t s = 0; s < segX2 / 2; ++s) {
          // Ends ascend, so the first segment ending at or after cp is the only candidate; if it
          // starts later, cp falls in a gap.
          if (cp > f_.U16(ends + 2 * s)) continue;
          const uint32_t start = f_.U16(starts + 2 * s), offset = f_.U16(offsets + 2 * s);
          if (cp < start) return true;
          if (offset == 0)
            glyph = uint16_t(cp + uint32_t(f_.S16(deltas + 2 * s)));
          else
            glyph = f_.U16(offsets + 2 * s + offset + (cp - start) * 2);
          return true;
        }
        return true;
      }
      default: {
        const uint64_t groups = f_.U32(map_ + 12);
        for (uint64_t g = 0; g < groups; ++g) {
          const uint64_t at = map_ + 16 + g * 12;
          if (cp < f_.U32(at) || cp > f_.U32(at + 4)) continue;
          // Format 12 counts up through the group, so start glyph 500 gives 503 for its fourth
          // codepoint; format 13 gives the whole group one glyph.
          const uint64_t index = format_ == 12 ? uint64_t(f_.U32(at + 8)) + cp - f_.U32(at) : f_.U32(at + 8);
          // Clamped instead of truncated, so an oversized index cannot wrap to a small one and
          // still fails Check's glyph count test.
          glyph = index > 0xffffffffu ? 0xffffffffu : uint32_t(index);
          return true;
        }
        return true;
      }
    }
  }

  // The glyph's outline, as stb_truetype decodes it, lies inside its slice of 'glyf'.
  bool Glyph(uint32_t glyph, int depth) {
    // Glyphs shared by codepoints or composites are walked once. A result is stored only when the
    // walk finishes, so a composite that contains itself is stopped by the depth limit, not here.
    if (auto done = checked_.find(glyph); done != checked_.end()) return done->second;
    if (depth > 8) return Fail("composite glyphs nest deeper than 8 (a loop?)");
    const Table &loca = T("loca"), &glyf = T("glyf");
    // Short entries hold half the byte offset: a stored 150 means byte 300.
    const uint64_t a = longLoca_ ? f_.U32(loca.offset + 4ull * glyph) : 2ull * f_.U16(loca.offset + 2ull * glyph);
    const uint64_t b = longLoca_ ? f_.U32(loca.offset + 4ull * glyph + 4) : 2ull * f_.U16(loca.offset + 2ull * glyph + 2);
    const std::string name = "glyph " + std::to_string(glyph);
    if (a > b || b > glyf.length) return Fail(name + " lies outside 'glyf'");
    bool ok = true;
    // Equal offsets mean a glyph without an outline, such as a space, which is accepted.
    if (a != b) {
      // Offsets from here on are relative to this slice, so a glyph cannot borrow bytes from its
      // neighbour.
      const Bytes g{f_.data + glyf.offset + a, size_t(b - a)};
      if (!g.Has(0, 10)) return Fail(name + " is shorter than its header");
      const int32_t contours = g.S16(0);
      ok = contours >= 0 ? Simple(g, uint32_t(contours), name) : Composite(g, depth, name);
    }
    checked_[glyph] = ok;
    return ok;
  }

  bool Simple(const Bytes& g, uint32_t contours, const std::string& name) {
    if (contours == 0) return true;
    if (!g.Has(10, uint64_t(contours) * 2 + 2)) return Fail(name + ": its contours run past it");
    uint32_t previous = 0;
    std::vector<uint32_t> starts;  // each contour's first point
    for (uint32_t c = 0; c < contours; ++c) {
      const uint32_t end = g.U16(10 + 2 * c);
      if (c > 0 && end <= previous) return Fail(name + ": contour ends out of order");
      starts.push_back(c == 0 ? 0 : previous + 1);
      previous = end;
    }
    const uint32_t points = previous + 1;
    uint64_t at = 10 + uint64_t(contours) * 2;
    // A length that runs past the slice is caught by the first flag read, since there is at least
    // one point.
    at += 2 + g.U16(at);  // the instructions
    std::vector<uint8_t> flags(points);
    for (uint32_t i = 0; i < points;) {
      if (!g.Has(at, 1)) return Fail(name + ": its flags run past it");
      const uint8_t flag = uint8_t(g.U8(at++));
      uint32_t repeat = 0;
      // Bit 8 says that a repeat count follows: a flag with count 3 covers 4 points. The loop
      // below stops at the last point even if the count goes further.
      if (flag & 8) {
        if (!g.Has(at, 1)) return Fail(name + ": its flags run past it");
        repeat = g.U8(at++);
      }
      for (uint32_t k = 0; k <= repeat && i < points; ++k) flags[i++] = flag;
    }
    uint64_t coordinates = 0;
    // Bits 2 and 4 mark one-byte x and y values. Otherwise bits 16 and 32 mean unchanged, with no
    // bytes stored, and without them a value takes two. Flag 1 alone thus needs 4 bytes, flag 0x13
    // needs 3.
    for (uint8_t flag : flags)
      coordinates += ((flag & 2) ? 1 : (flag & 16) ? 0 : 2) + ((flag & 4) ? 1 : (flag & 32) ? 0 : 2);
    if (!g.Has(at, coordinates)) return Fail(name + ": its points run past it");
    // A contour of one point off the curve makes stb_truetype read past its points.
    for (size_t c = 0; c < starts.size(); ++c) {
      const uint32_t end = c + 1 < starts.size() ? starts[c + 1] : points;
      if (end - starts[c] == 1 && !(flags[starts[c]] & 1)) return Fail(name + ": a contour of one off-curve point");
    }
    return true;
  }

  bool Composite(const Bytes& g, int depth, const std::string& name) {
    uint64_t at = 10;
    for (bool more = true; more;) {
      if (!g.Has(at, 4)) return Fail(name + ": its components run past it");
      const uint32_t flags = g.U16(at), part = g.U16(at + 2);
      at += 4;
      if (!(flags & 2)) return Fail(name + ": components placed by matching points are not read");
      // Offsets are two words or two bytes, followed by an optional transform of one, two or four
      // 16-bit values. Flags 0x23 make a component of 4 + 4 = 8 bytes with another one after it.
      at += (flags & 1) ? 4 : 2;
      at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
      if (at > g.size) return Fail(name + ": its components run past it");
      if (part >= numGlyphs_) return Fail(name + ": a component names glyph " + std::to_string(part));
      // The part may itself be composite; the raised depth is what ends a loop.
      if (!Glyph(part, depth + 1)) return false;
      more = flags & 32;
    }
    return true;
  }

  Bytes f_;
  std::string& why_;
  std::map<std::string, Table> tables_;
  uint32_t numGlyphs_ = 0, longLoca_ = 0, format_ = 0;
  uint64_t map_ = 0, mapEnd_ = 0;
  std::map<uint32_t, bool> checked_;
};

}  // namespace

bool CheckTrueTypeFont(const uint8_t* data, size_t size, uint32_t first, uint32_t count, std::string& why) {
  if (!data) return why = "empty", false;
  return Checker(data, size, why).Check(first, count);
}

}  // namespace duvetta

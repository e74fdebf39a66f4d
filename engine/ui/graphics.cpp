// Images (simple, sliced, filled), rounded images, text labels and font atlases.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <stb/stb_truetype.h>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/ui/font_check.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_system.h"

namespace duvetta {

// Turns images, rounded images and text into quads appended to the caller's list, and bakes the
// fonts the text needs. An image's Build resolves its sprite to a texture id, uv rectangle and
// border, then cuts the element's local rectangle to suit its type. The rounded image runs that
// same Build and marks the quads it added with shape data. Text asks the UiSystem for a font,
// which is baked into an atlas at first use and cached by name. It then lays its glyphs out into a
// mutable cache, which later builds reuse while the inputs match, and aligns the lines as it emits
// quads.
RectTransform* Graphic::Rect() const { return GetComponent<RectTransform>(); }

namespace {

// v0 is the bottom edge and v1 the top, as texture rows are stored bottom first.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Corners and uvs share UiQuad's order: lower-left, upper-left, upper-right, lower-right. Changing
// one order without the other would turn or mirror the picture.
UiQuad MakeQuad(const duvetta::Rect& r, const UvRect& uv, Color c, int texture) {
  UiQuad q;
  q.corners[0] = {r.x, r.y, 0};
  q.corners[1] = {r.x, r.y + r.height, 0};
  q.corners[2] = {r.x + r.width, r.y + r.height, 0};
  q.corners[3] = {r.x + r.width, r.y, 0};
  q.uv[0] = {uv.u0, uv.v0};
  q.uv[1] = {uv.u0, uv.v1};
  q.uv[2] = {uv.u1, uv.v1};
  q.uv[3] = {uv.u1, uv.v0};
  for (auto& k : q.colors) k = c;
  q.texture = texture;
  q.size = r.Size();
  return q;
}

// The texture id and uv rectangle of a sprite, its size in pixels and its nine-slice border.
int ResolveSprite(UiSystem& ui, const Sprite& s, UvRect& uv, Vector2& pixels, Vector4& border) {
  // Defaults come first so that the early returns leave usable values: texture 0 is the white
  // pixel, so an unset sprite draws as a plain coloured rectangle.
  uv = {};
  pixels = {1, 1};
  border = {};
  if (!s.IsSet()) return 0;
  const UiSystem::SpriteImage& image = ui.SpriteFor(s.texture);
  int id = image.texture;
  const UiTexture* t = ui.GetTexture(id);
  if (!t || t->width == 0 || t->height == 0) return 0;
  // The sprite's border replaces the file's as a whole, not side by side: {10, 0, 0, 0} gives a
  // left border alone, whatever the file holds.
  border = s.border.x + s.border.y + s.border.z + s.border.w > 0 ? s.border : image.border;
  // The missing-sprite picture is shown whole, because the rectangle was meant for another
  // texture.
  Vector4 r = id == ui.MissingTexture() ? Vector4{} : s.rect;
  if (r.z <= 0 || r.w <= 0) r = {0, 0, float(t->width), float(t->height)};
  // Pixels become fractions of the texture: {64, 0, 64, 128} in a 256 by 256 texture gives u 0.25
  // to 0.5 and v 0 to 0.5.
  uv = {r.x / t->width, r.y / t->height, (r.x + r.z) / t->width, (r.y + r.w) / t->height};
  pixels = {r.z, r.w};
  return id;
}

// Shrinks one side and centres the result. A square picture in a 200 by 100 rectangle gets width
// 100 and moves right by 50. Empty sizes return the rectangle unchanged, which avoids dividing by
// zero.
duvetta::Rect FitAspect(const duvetta::Rect& r, Vector2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = pixels.x / pixels.y;
  duvetta::Rect out = r;
  if (r.width / r.height > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * 0.5f;
  }
  return out;
}

float Lerpf(float a, float b, float t) { return a + (b - a) * t; }

// Radial fill: up to one quad per quarter turn. Unit square coordinates in [-1, 1].
void RadialFill(const duvetta::Rect& r, const UvRect& uv, Color c, int texture, int origin, bool clockwise,
                float amount, std::vector<UiQuad>& out) {
  static const Vector2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  Vector2 d0 = kStart[std::clamp(origin, 0, 3)];
  // With y up a positive angle turns anticlockwise, so clockwise negates it: from the bottom, a
  // clockwise quarter turn ends at the left.
  float sign = clockwise ? -1.0f : 1.0f;
  auto dirAt = [&](float deg) {
    float a = deg * Math::Deg2Rad * sign;
    float cs = std::cos(a), sn = std::sin(a);
    return Vector2{d0.x * cs - d0.y * sn, d0.x * sn + d0.y * cs};
  };
  // Dividing by the larger coordinate pushes a direction out to the square's edge: 45 degrees,
  // about (0.71, 0.71), becomes the corner (1, 1).
  auto onSquare = [](Vector2 d) {
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return m > 0 ? d / m : d;
  };
  // Position and uv use the same fractions, so the fill uncovers the picture without stretching
  // it.
  auto place = [&](UiQuad& q, int i, Vector2 p) {
    float tx = (p.x + 1) * 0.5f, ty = (p.y + 1) * 0.5f;
    q.corners[i] = {r.x + r.width * tx, r.y + r.height * ty, 0};
    q.uv[i] = {Lerpf(uv.u0, uv.u1, tx), Lerpf(uv.v0, uv.v1, ty)};
  };
  float sweep = 360 * Math::Clamp01(amount);
  for (int k = 0; k < 4; ++k) {
    // An amount of 0.6 sweeps 216 degrees: quads for 0 to 90, 90 to 180 and 180 to 216, then the
    // loop stops.
    float s = k * 90.0f, e = std::min(s + 90.0f, sweep);
    if (e <= s) break;
    UiQuad q = MakeQuad(r, uv, c, texture);
    Vector2 center{0, 0}, a = onSquare(dirAt(s)), b = onSquare(dirAt(e));
    // The square's corner lies 45 degrees into a quarter. A slice reaching past it needs that
    // point, or its edge would cut the corner off; a shorter slice repeats b and becomes a
    // triangle.
    Vector2 corner = e > s + 45 ? onSquare(dirAt(s + 45)) : b;
    place(q, 0, center);
    place(q, 1, a);
    place(q, 2, corner);
    place(q, 3, b);
    out.push_back(q);
  }
}

}  // namespace

void Image::Build(UiSystem& ui, const RectTransform& rt, Color c, std::vector<UiQuad>& out) const {
  UvRect uv;
  Vector2 pixels;
  Vector4 b;
  int tex = ResolveSprite(ui, sprite, uv, pixels, b);
  duvetta::Rect r = rt.LocalRect();
  // Sliced images keep the whole rectangle, since their middle is made to stretch. Without a
  // sprite the size is 1 by 1, which would force a square.
  if (preserveAspect && type != ImageType::Sliced && sprite.IsSet()) r = FitAspect(r, pixels);
  switch (type) {
    case ImageType::Simple: out.push_back(MakeQuad(r, uv, c, tex)); return;
    case ImageType::Sliced: {
      if (b.x + b.y + b.z + b.w <= 0 || tex == 0) {
        out.push_back(MakeQuad(r, uv, c, tex));
        return;
      }
      // Canvas units per border pixel: at 200 pixels per unit and multiplier 1 this is 0.5, so a
      // 20-pixel border is 10 units wide. The lower limits prevent division by zero.
      float unit = (100.0f / std::max(sprite.pixelsPerUnit, 1e-3f)) / std::max(pixelsPerUnitMultiplier, 1e-3f);
      float l = b.x * unit, bo = b.y * unit, rr = b.z * unit, t = b.w * unit;
      // Borders larger than the rect shrink together.
      if (l + rr > r.width && l + rr > 0) {
        // Borders of 60 and 40 in a width of 50 give k = 0.5, so they become 30 and 20 and the
        // middle column vanishes.
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
      }
      if (bo + t > r.height && bo + t > 0) {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
      }
      float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
      float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
      float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
      // The uv cuts use the border in sprite pixels, not the scaled l and rr, so a shrunken border
      // still shows its whole artwork.
      float us[4] = {uv.u0, uv.u0 + du * b.x / pixels.x, uv.u1 - du * b.z / pixels.x, uv.u1};
      float vs[4] = {uv.v0, uv.v0 + dv * b.y / pixels.y, uv.v1 - dv * b.w / pixels.y, uv.v1};
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
          // Skips empty cells, such as those of a side without a border or a middle that was
          // squeezed out.
          if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
          out.push_back(MakeQuad({xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                                 {us[x], vs[y], us[x + 1], vs[y + 1]}, c, tex));
        }
      return;
    }
    case ImageType::Filled: {
      float f = Math::Clamp01(fillAmount);
      if (f <= 0) return;
      if (fillMethod == FillMethod::Radial360) {
        RadialFill(r, uv, c, tex, fillOrigin, fillClockwise, f, out);
        return;
      }
      duvetta::Rect part = r;
      UvRect puv = uv;
      if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * f;
        if (fillOrigin == 1) {
          part.x = r.x + r.width - part.width;
          // The uv is cut along with the rectangle. At f = 0.25 from the right, a 200-wide image
          // draws its last 50 units with u from 0.75 to 1.
          puv.u0 = Lerpf(uv.u1, uv.u0, f);
        } else {
          puv.u1 = Lerpf(uv.u0, uv.u1, f);
        }
      } else {
        part.height = r.height * f;
        if (fillOrigin == 1) {
          part.y = r.y + r.height - part.height;
          puv.v0 = Lerpf(uv.v1, uv.v0, f);
        } else {
          puv.v1 = Lerpf(uv.v0, uv.v1, f);
        }
      }
      out.push_back(MakeQuad(part, puv, c, tex));
      return;
    }
  }
}

void RoundedImage::Build(UiSystem& ui, const RectTransform& rt, Color c, std::vector<UiQuad>& out) const {
  // Marks where this image's quads begin, so quads already in the list keep their shape.
  size_t first = out.size();
  Image::Build(ui, rt, c, out);
  duvetta::Rect r = rt.LocalRect();
  for (size_t i = first; i < out.size(); ++i) {
    UiQuad& q = out[i];
    q.shape = UiQuad::Shape::Rounded;
    // Half the shorter side is the largest radius that fits: 30 on a 100 by 40 rectangle becomes
    // 20.
    float radius = std::min(cornerRadius, std::min(r.width, r.height) * 0.5f);
    q.shapeParams = {std::max(radius, 0.0f), std::max(borderWidth, 0.0f), std::max(falloffDistance, 0.0f), 0};
    // Replaces the piece's own size with the whole element's, so slices and partial fills are
    // parts of one rounded shape.
    q.size = r.Size();
    for (int k = 0; k < 4; ++k)
      q.shapeUv[k] = {r.width > 0 ? (q.corners[k].x - r.x) / r.width : 0,
                      r.height > 0 ? (q.corners[k].y - r.y) / r.height : 0};
  }
}

// ---------------------------------------------------------------------------
// Fonts.

const Font::Glyph* Font::Find(uint32_t cp) const {
  // Codes outside 32 to 255 show as a question mark, so the index stays in range and the result is
  // never null.
  if (cp < uint32_t(kFirst) || cp >= uint32_t(kFirst + kCount)) cp = '?';
  return &glyphs[cp - kFirst];
}

// Failed fonts are stored too, with ok false, so a bad name is logged once and later calls return
// null without touching the disk.
const Font* UiSystem::GetFont(const std::string& name) {
  auto it = fonts_.find(name);
  if (it != fonts_.end()) return it->second->ok ? it->second.get() : nullptr;
  auto font = std::make_unique<Font>();
  font->path = name;
  std::filesystem::path full;
  std::string why;
  std::vector<unsigned char> ttf;
  std::error_code ec;
  if (!Runtime::Current().Get<AssetDatabase>().ResolveFile(name, full, why)) {
    Log::Error("ui: font '" + name + "': " + why + "; its labels are not drawn");
    return (fonts_[name] = std::move(font), nullptr);
  }
  if (std::filesystem::is_regular_file(full, ec)) {  // never open what could block (a FIFO)
    const uintmax_t size = std::filesystem::file_size(full, ec);
    std::ifstream in(full, std::ios::binary);
    // A larger file leaves the buffer empty, which the test below reports as unreadable.
    if (!ec && size < (uintmax_t(64) << 20)) ttf.resize(size_t(size));  // fonts are a few hundred KiB
    if (!in.read(reinterpret_cast<char*>(ttf.data()), std::streamsize(ttf.size()))) ttf.clear();
  }
  // stb_truetype trusts the file's offsets: a damaged font is refused before it reads one.
  std::string damage = "cannot be read";
  stbtt_fontinfo info;
  if (ttf.empty() || !CheckTrueTypeFont(ttf.data(), ttf.size(), Font::kFirst, Font::kCount, damage) ||
      !stbtt_InitFont(&info, ttf.data(), 0)) {
    Log::Error("ui: font '" + name + "' in the content folder is damaged (" + damage + "); its labels are not drawn");
    return (fonts_[name] = std::move(font), nullptr);
  }
  constexpr int kSize = 1024;
  std::vector<uint8_t> bitmap(size_t(kSize) * kSize);
  stbtt_bakedchar baked[Font::kCount];
  if (stbtt_BakeFontBitmap(ttf.data(), 0, font->bakeSize, bitmap.data(), kSize, kSize, Font::kFirst, Font::kCount,
                           baked) == 0) {
    Log::Error("ui: font '" + name + "' does not fit its atlas; its labels are not drawn");
    return (fonts_[name] = std::move(font), nullptr);
  }
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, font->bakeSize);
  // stb_truetype gives descent as a negative number below the baseline, so ascent minus descent is
  // the full height of a line's glyphs.
  font->ascent = ascent * scale;
  font->descent = descent * scale;
  font->lineGap = gap * scale;
  for (int i = 0; i < Font::kCount; ++i) {
    const stbtt_bakedchar& b = baked[i];
    Font::Glyph& g = font->glyphs[size_t(i)];
    float w = float(b.x1 - b.x0), h = float(b.y1 - b.y0);
    g.x0 = b.xoff;
    g.x1 = b.xoff + w;
    // The baked offsets run downwards from the baseline, so they are negated: yoff -40 with height
    // 50 gives y1 = 40 and y0 = -10.
    g.y1 = -b.yoff;
    g.y0 = -b.yoff - h;
    g.u0 = float(b.x0) / kSize;
    g.u1 = float(b.x1) / kSize;
    g.v0 = 1 - float(b.y1) / kSize;  // rows are stored bottom first below
    g.v1 = 1 - float(b.y0) / kSize;
    g.advance = b.xadvance;
  }
  std::vector<uint8_t> flipped(bitmap.size());
  // The bake writes its top row first. This flip and the 1 - y in the v coordinates above must
  // change together.
  for (int y = 0; y < kSize; ++y)
    std::copy_n(bitmap.data() + size_t(kSize - 1 - y) * kSize, kSize, flipped.data() + size_t(y) * kSize);
  font->texture = AddTexture("font:" + name, kSize, kSize, PixelFormat::Alpha8, std::move(flipped));
  // Set after the last failure return, because the cache lookup at the top hands out a stored font
  // when this is true.
  font->ok = true;
  return (fonts_[name] = std::move(font)).get();
}

// ---------------------------------------------------------------------------
// Text layout.

namespace {
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte tells how many bytes follow. For C3 A9, one follows: C3 keeps its low five bits,
  // 3, and 3 * 64 + 41 = 233. The size test below stops at a sequence cut short by the end of the
  // string.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}
}  // namespace

// Tries sizes from fontSize downwards, laying out the whole text afresh at each, and keeps the
// first that fits. Without bestFit the loop runs once.
void Text::Layout(const Font& f, Vector2 size) const {
  const int maxSize = std::max(fontSize, 1);
  // A minSize above fontSize is lowered to it, so the loop always runs at least once and fills the
  // results.
  const int lowest = bestFit ? std::clamp(minSize, 1, maxSize) : maxSize;
  for (int px = maxSize; px >= lowest; --px) {
    const float s = px / f.bakeSize;
    const float lineHeight = (f.ascent - f.descent + f.lineGap) * s * lineSpacing;
    placed_.clear();
    // First pass: pen positions relative to the line start; line breaks recorded by a negative glyph.
    float x = 0, widest = 0;
    int lines = 1;
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    // A break is an entry with a null glyph whose pos.x holds the finished line's width; Build
    // reads it to align the line. Inserting it moves later entries up by one.
    auto breakLine = [&](size_t at, float width) {
      widest = std::max(widest, width);
      placed_.insert(placed_.begin() + std::ptrdiff_t(at), Placed{{width, 0}, nullptr});
      ++lines;
    };
    for (size_t i = 0; i < text.size();) {
      uint32_t cp = NextCodepoint(text, i);
      if (cp == '\n') {
        placed_.push_back({{x, 0}, nullptr});
        widest = std::max(widest, x);
        ++lines;
        x = 0;
        lineStart = placed_.size();
        lastSpace = SIZE_MAX;
        continue;
      }
      const Font::Glyph* g = f.Find(cp);
      float adv = g->advance * s;
      // x > 0 lets a glyph wider than the rectangle stay on its line instead of leaving an empty
      // line before it.
      if (wrap && x + adv > size.x && x > 0) {
        if (cp == ' ') {  // a space at the break is dropped
          breakLine(placed_.size(), x);
          x = 0;
          lineStart = placed_.size();
          lastSpace = SIZE_MAX;
          continue;
        }
        if (lastSpace != SIZE_MAX && lastSpace >= lineStart) {
          // Move the word after the last space to a new line.
          float shift = placed_[lastSpace].pos.x + placed_[lastSpace].g->advance * s;
          // With a space at 50 that advances 10, the line's width is 50, without the space, and
          // the word after it moves left by 60 to start at 0. The word begins at lastSpace + 2
          // because the break now sits between.
          breakLine(lastSpace + 1, widthAtSpace);
          for (size_t k = lastSpace + 2; k < placed_.size(); ++k) placed_[k].pos.x -= shift;
          x -= shift;
          lineStart = lastSpace + 2;
          lastSpace = SIZE_MAX;
        } else {
          // No space to break at, so the word is split before this glyph.
          breakLine(placed_.size(), x);
          x = 0;
          lineStart = placed_.size();
        }
      }
      if (cp == ' ') {
        lastSpace = placed_.size();
        widthAtSpace = x;
      }
      placed_.push_back({{x, 0}, g});
      x += adv;
    }
    widest = std::max(widest, x);
    // The line gap and spacing count between lines, not after the last.
    float height = lineHeight * float(lines - 1) + (f.ascent - f.descent) * s;
    extent_ = {widest, height};
    usedSize_ = px;
    lineCount_ = lines;
    // With wrap the width is not tested, as breaking lines deals with it. The small margin absorbs
    // rounding.
    bool fits = height <= size.y + 0.01f && (wrap || widest <= size.x + 0.01f);
    // The smallest size is kept even if the text still overflows.
    if (fits || px == lowest) break;
  }
}

void Text::Build(UiSystem& ui, const RectTransform& rt, Color c, std::vector<UiQuad>& out) const {
  const Font* f = ui.GetFont(font);
  if (!f || text.empty()) return;
  duvetta::Rect r = rt.LocalRect();
  int params = fontSize * 131 + int(alignment) * 7 + (wrap ? 1 : 0) + (bestFit ? 2 : 0) + minSize * 977 +
               int(lineSpacing * 1000) * 31;
  // Colour and the rectangle's position are applied below, so a change in either reuses the cached
  // layout.
  if (cachedText_ != text || cachedSize_ != r.Size() || cachedFont_ != f->texture || cachedParams_ != params) {
    Layout(*f, r.Size());
    cachedText_ = text;
    cachedSize_ = r.Size();
    cachedFont_ = f->texture;
    cachedParams_ = params;
  }
  const float s = usedSize_ / f->bakeSize;
  const float lineHeight = (f->ascent - f->descent + f->lineGap) * s * lineSpacing;
  // Relies on TextAnchor listing left, centre, right within lower, middle, upper: MiddleRight is
  // 5, giving h = 2 and v = 1.
  const int h = int(alignment) % 3, v = int(alignment) / 3;  // 0 left/lower .. 2 right/upper
  // The top edge of the text block. Text 40 high centred in a height of 100 has its top at 70 and
  // its bottom at 30.
  float top = v == 2 ? r.y + r.height : v == 1 ? r.y + (r.height + extent_.y) * 0.5f : r.y + extent_.y;
  float baseline = top - f->ascent * s;
  size_t lineBegin = 0;
  // The equal case lets a final empty line, after a closing line feed, pass through once before
  // the break below.
  while (lineBegin <= placed_.size()) {
    size_t lineEnd = lineBegin;
    while (lineEnd < placed_.size() && placed_[lineEnd].g) ++lineEnd;
    // A broken line has its width in its break entry. The last line has none, so its width is the
    // last glyph's pen position plus its advance.
    float width = lineEnd < placed_.size() ? placed_[lineEnd].pos.x
                  : lineEnd > lineBegin    ? placed_[lineEnd - 1].pos.x + placed_[lineEnd - 1].g->advance * s
                                           : 0;
    float x0 = h == 0 ? r.x : h == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width;
    for (size_t k = lineBegin; k < lineEnd; ++k) {
      const Font::Glyph& g = *placed_[k].g;
      if (g.x1 <= g.x0) continue;  // blank
      float px = x0 + placed_[k].pos.x;
      UiQuad q = MakeQuad({px + g.x0 * s, baseline + g.y0 * s, (g.x1 - g.x0) * s, (g.y1 - g.y0) * s},
                          {g.u0, g.v0, g.u1, g.v1}, c, f->texture);
      q.shape = UiQuad::Shape::Glyph;
      out.push_back(q);
    }
    if (lineEnd >= placed_.size()) break;
    // Steps over the break entry; the baseline then moves down even when the line was empty.
    lineBegin = lineEnd + 1;
    baseline -= lineHeight;
  }
}

}  // namespace duvetta

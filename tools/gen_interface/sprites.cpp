// The interface's pictures, drawn from distance functions with smooth edges:
// white icons (tinted by the images that show them), the gold coin and the
// character portrait in their own colours. Every picture is a square of
// kSize pixels; shapes are laid out on a 0..1 square, y up.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/image.h"
#include "tools/gen_interface/interface.h"

namespace duvetta::gen {
namespace {

// Each picture is a list of layers, and each layer pairs a function giving a point's signed
// distance to a shape with a colour. Small primitives give those distances, Union and Cut merge
// them, and the icon functions build on both. WriteSprites holds the table of pictures and passes
// each list to Paint, which samples every layer at every pixel centre and blends the results. The
// finished image is then either saved or compared with the PNG on disk. Only the zero line of a
// distance and its slope close by affect the picture, so merged distances need not be exact
// further away.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

struct P {
  float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Len(P a) { return std::sqrt(Dot(a, a)); }
// Turns counter-clockwise: (1, 0) by 90 degrees gives (0, 1). Shapes here turn the sample point
// instead of themselves, so the shape appears turned the opposite way.
P Rot(P p, float degrees) {
  const float r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Signed distances (negative inside), in units of the 0..1 square.
float Circle(P p, P c, float r) { return Len(p - c) - r; }
// The rounding is taken out of the half size first and added back at the end, so half stays the
// full extent, corners included. Keep round no larger than the smaller half; when equal, as in
// Note's heads, the short ends become semicircles.
float Box(P p, P c, P half, float round = 0) {
  const P d{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
  const P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return Len(outside) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A capsule: the nearest point on the line a-b is clamped to its ends, which rounds both by r. The
// points a and b must differ, or the division is 0/0.
float Segment(P p, P a, P b, float r) {
  const P pa = p - a, ba = b - a;
  const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
  return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}
// A ring of radius r and half thickness w, kept between the angles a0..a1 (degrees, counter-clockwise from +x).
float Arc(P p, P c, float r, float w, float a0, float a1) {
  const P d = p - c;
  float a = std::atan2(d.y, d.x) * 180 / kPi;
  while (a < a0) a += 360;
  if (a <= a1) return std::fabs(Len(d) - r) - w;
  const P e0{c.x + r * std::cos(a0 * kPi / 180), c.y + r * std::sin(a0 * kPi / 180)};
  const P e1{c.x + r * std::cos(a1 * kPi / 180), c.y + r * std::sin(a1 * kPi / 180)};
  return std::min(Len(p - e0), Len(p - e1)) - w;
}
float Triangle(P p, P a, P b, P c) {
  const P e0 = b - a, e1 = c - b, e2 = a - c, v0 = p - a, v1 = p - b, v2 = p - c;
  auto clampLen = [](P v, P e) {
    const float h = std::clamp(Dot(v, e) / Dot(e, e), 0.0f, 1.0f);
    return P{v.x - e.x * h, v.y - e.y * h};
  };
  const P pq0 = clampLen(v0, e0), pq1 = clampLen(v1, e1), pq2 = clampLen(v2, e2);
  // The sign of the winding, so corners may be given in either order; Speaker's cone runs
  // clockwise, Star's triangles counter-clockwise.
  const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
  // Squared distances are compared, so a single square root at the end is enough.
  const float d = std::min({Dot(pq0, pq0), Dot(pq1, pq1), Dot(pq2, pq2)});
  const float side =
      std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x), s * (v2.x * e2.y - v2.y * e2.x)});
  return side > 0 ? -std::sqrt(d) : std::sqrt(d);
}
float Union(float a, float b) { return std::min(a, b); }
// Keeps a where b is not: the negated b is positive inside b, and max lets it win there.
float Cut(float a, float b) { return std::max(a, -b); }

struct Rgba {
  float r, g, b, a;
};

// Paints layers in order (later over earlier); each layer is a shape and its colour.
using Layer = std::pair<std::function<float(P)>, Rgba>;

PixelImage Paint(const std::vector<Layer>& layers) {
  PixelImage image;
  image.width = image.height = kSize;
  image.rgba.assign(size_t(kSize) * kSize * 4, 0);
  const float pixel = 1.0f / kSize;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Samples the pixel's centre and flips y, since row 0 is the top of the image: pixel (0, 0)
      // samples about (0.004, 0.996).
      const P p{(float(x) + 0.5f) * pixel, 1 - (float(y) + 0.5f) * pixel};
      Rgba out{0, 0, 0, 0};
      for (const auto& [shape, color] : layers) {
        // The edge ramp is 1.2 pixels wide: coverage is one half on the outline, full from 0.6
        // pixel inside and zero from 0.6 pixel outside.
        const float coverage = std::clamp(0.5f - shape(p) / (pixel * 1.2f), 0.0f, 1.0f) * color.a;
        // Straight-alpha "over".
        const float a = coverage + out.a * (1 - coverage);
        // Nothing painted here yet, so the division by a below would be by zero.
        if (a <= 0) continue;
        out.r = (color.r * coverage + out.r * out.a * (1 - coverage)) / a;
        out.g = (color.g * coverage + out.g * out.a * (1 - coverage)) / a;
        out.b = (color.b * coverage + out.b * out.a * (1 - coverage)) / a;
        out.a = a;
      }
      uint8_t* px = &image.rgba[(size_t(y) * kSize + size_t(x)) * 4];
      px[0] = uint8_t(std::lround(out.r * 255));
      px[1] = uint8_t(std::lround(out.g * 255));
      px[2] = uint8_t(std::lround(out.b * 255));
      px[3] = uint8_t(std::lround(out.a * 255));
    }
  return image;
}

constexpr Rgba kWhite{1, 1, 1, 1};

float Gear(P p) {
  const P c{0.5f, 0.5f};
  const P d = p - c;
  const float angle = std::atan2(d.y, d.x);
  // Eight teeth: the rim's radius steps out on every other sixteenth of the turn.
  const float tooth = std::cos(angle * 8);
  // The factor 4 makes flat tooth tops with short sloping flanks: the rim is 0.40 once the cosine
  // reaches 0.25, 0.35 at 0.125, and 0.30 in the gaps.
  const float rim = 0.30f + (tooth > 0 ? 0.10f : 0.0f) * std::clamp(tooth * 4, 0.0f, 1.0f);
  return Cut(Len(d) - rim, Circle(p, c, 0.13f));
}

float Bag(P p) {
  const float body = Box(p, {0.5f, 0.40f}, {0.32f, 0.27f}, 0.07f);
  // Centred on the body's top edge, 0.40 + 0.27 = 0.67, so both ends of the half ring sit on the
  // body.
  const float handle = Arc(p, {0.5f, 0.67f}, 0.14f, 0.04f, 0, 180);
  return Union(body, handle);
}

float Hammer(P p) {
  // Turning the point by -40 degrees tilts the upright hammer 40 degrees counter-clockwise, so the
  // head's centre lands near (0.36, 0.67).
  const P q = Rot(p - P{0.5f, 0.5f}, -40);
  const float handle = Box(q, {0, -0.12f}, {0.055f, 0.30f}, 0.04f);
  const float head = Box(q, {0, 0.22f}, {0.23f, 0.09f}, 0.04f);
  return Union(handle, head);
}

float Speaker(P p) {
  const float box = Box(p, {0.22f, 0.5f}, {0.08f, 0.11f}, 0.02f);
  const float cone = Triangle(p, {0.20f, 0.5f}, {0.48f, 0.82f}, {0.48f, 0.18f});
  const float waves = Union(Arc(p, {0.48f, 0.5f}, 0.14f, 0.035f, -45, 45), Arc(p, {0.48f, 0.5f}, 0.29f, 0.035f, -45, 45));
  return Union(Union(box, cone), waves);
}

float Note(P p) {
  const auto head = [&](P c) { return Box(Rot(p - c, 25), {0, 0}, {0.11f, 0.08f}, 0.08f); };
  // The second note is the first moved by (0.40, 0.08). Heads, stems and beam ends all carry that
  // offset, so change them together.
  const float heads = Union(head({0.30f, 0.25f}), head({0.70f, 0.33f}));
  const float stems = Union(Box(p, {0.385f, 0.53f}, {0.03f, 0.27f}), Box(p, {0.785f, 0.61f}, {0.03f, 0.27f}));
  const float beam = Segment(p, {0.385f, 0.78f}, {0.785f, 0.86f}, 0.06f);
  return Union(Union(heads, stems), beam);
}

float Vibration(P p) {
  // The screen sits 0.02 above the phone's centre, leaving a border of 0.11 below it and 0.07
  // above.
  const float phone = Cut(Box(p, {0.5f, 0.5f}, {0.17f, 0.30f}, 0.06f), Box(p, {0.5f, 0.52f}, {0.11f, 0.21f}, 0.02f));
  float waves = 1;
  for (float side : {-1.0f, 1.0f})
    for (float k : {0.0f, 1.0f})
      waves = Union(waves, Arc(p, {0.5f, 0.5f}, 0.26f + 0.09f * k, 0.025f, side > 0 ? -22 : 158, side > 0 ? 22 : 202));
  return Union(phone, waves);
}

float Restart(P p) {
  // The ring starts at about (0.71, 0.67), close to the middle of the arrow head's first edge;
  // moving one means moving the other.
  const float ring = Arc(p, {0.5f, 0.5f}, 0.27f, 0.07f, 40, 330);
  const float head = Triangle(p, {0.62f, 0.80f}, {0.82f, 0.56f}, {0.92f, 0.86f});
  return Union(ring, head);
}

// Subtracting 0.04 grows the triangle on all sides and rounds its corners, so the left edge lies
// at 0.26 and the tip at 0.88.
float Play(P p) { return Triangle(p, {0.30f, 0.18f}, {0.30f, 0.82f}, {0.84f, 0.5f}) - 0.04f; }

float Close(P p) {
  return Union(Segment(p, {0.27f, 0.27f}, {0.73f, 0.73f}, 0.07f), Segment(p, {0.27f, 0.73f}, {0.73f, 0.27f}, 0.07f));
}

float Star(P p) {
  // Five points: the distance to a star polygon, by symmetry folding.
  P q = p - P{0.5f, 0.48f};
  float best = 1;
  for (int i = 0; i < 5; ++i) {
    // Each pass adds the two triangles from the centre that lie between one tip and the next; the
    // first tip is at 90 degrees, straight up.
    const float a0 = 90 + 72.0f * float(i), a1 = a0 + 36;
    const P outer{0.42f * std::cos(a0 * kPi / 180), 0.42f * std::sin(a0 * kPi / 180)};
    const P inner{0.18f * std::cos(a1 * kPi / 180), 0.18f * std::sin(a1 * kPi / 180)};
    const P next{0.42f * std::cos((a0 + 72) * kPi / 180), 0.42f * std::sin((a0 + 72) * kPi / 180)};
    best = std::min({best, Triangle(q, {0, 0}, outer, inner), Triangle(q, {0, 0}, inner, next)});
  }
  // Neighbouring triangles only share edges, where the distance is 0 and coverage would be one
  // half, showing as faint spokes. The 0.01 lifts those seams to full coverage, which holds while
  // kSize is at least 60.
  return best - 0.01f;
}

float Hand(P p) {
  // A pointing finger with its palm: the tutorial hint's swipe sign.
  const float finger = Segment(p, {0.46f, 0.40f}, {0.46f, 0.84f}, 0.075f);
  const float palm = Box(p, {0.55f, 0.30f}, {0.19f, 0.17f}, 0.10f);
  const float knuckles =
      Union(Segment(p, {0.60f, 0.38f}, {0.60f, 0.52f}, 0.065f), Segment(p, {0.72f, 0.36f}, {0.72f, 0.48f}, 0.06f));
  const float thumb = Segment(p, {0.38f, 0.30f}, {0.26f, 0.44f}, 0.065f);
  return Union(Union(finger, palm), Union(knuckles, thumb));
}

// An open eye: an almond of two circles with the iris ring and the pupil cut in.
float Eye(P p) {
  const P c{0.5f, 0.5f};
  // The max of two distances is their overlap. It spans 0.1..0.9 across and 0.3..0.7 in height, so
  // the 0.2 iris hole just touches both lids.
  const float almond = std::max(Circle(p, {0.5f, 0.2f}, 0.5f), Circle(p, {0.5f, 0.8f}, 0.5f));
  return Union(Cut(almond, Circle(p, c, 0.2f)), Circle(p, c, 0.12f));
}

float Lock(P p) {
  const float body = Box(p, {0.5f, 0.36f}, {0.27f, 0.21f}, 0.06f);
  const float shackle = Arc(p, {0.5f, 0.58f}, 0.16f, 0.05f, 0, 180);
  // As wide as the shackle's stroke, these carry its ends down into the body, whose top is at
  // 0.57.
  const float legs = Union(Box(p, {0.34f, 0.6f}, {0.05f, 0.05f}), Box(p, {0.66f, 0.6f}, {0.05f, 0.05f}));
  const float keyhole = Union(Circle(p, {0.5f, 0.4f}, 0.055f), Box(p, {0.5f, 0.31f}, {0.025f, 0.07f}));
  // The keyhole is cut last, from the joined shape.
  return Cut(Union(Union(body, shackle), legs), keyhole);
}

float Check(P p) {
  return Union(Segment(p, {0.2f, 0.52f}, {0.42f, 0.3f}, 0.08f), Segment(p, {0.42f, 0.3f}, {0.82f, 0.72f}, 0.08f));
}

}  // namespace

// Every picture is painted in both modes; with check nothing is written. Names go to stale
// relative to the content root, and the caller turns a non-empty list into a failing exit code.
void WriteSprites(const std::filesystem::path& contentRoot, bool check, std::vector<std::string>& stale) {
  const Rgba gold{1.0f, 0.78f, 0.18f, 1}, goldDark{0.86f, 0.55f, 0.08f, 1}, goldLight{1.0f, 0.92f, 0.55f, 1};
  const Rgba skin{1.0f, 0.82f, 0.68f, 1}, hair{0.42f, 0.26f, 0.16f, 1}, shirt{0.36f, 0.55f, 0.95f, 1};
  const Rgba ink{0.25f, 0.18f, 0.2f, 1}, cheek{1.0f, 0.6f, 0.6f, 0.8f};
  const std::vector<std::pair<std::string, std::vector<Layer>>> sprites = {
      {"Coin",
       {{[](P p) {
           return Circle(p, {0.5f, 0.5f}, 0.44f);
         },
         goldDark},
        {[](P p) {
           // Smaller and 0.02 higher than the disc beneath, so the dark rim is 0.06 thick at the
           // bottom but 0.02 at the top.
           return Circle(p, {0.5f, 0.52f}, 0.40f);
         },
         gold},
        {[](P p) {
           return Arc(p, {0.5f, 0.52f}, 0.30f, 0.025f, 0, 360);
         },
         goldDark},
        {[](P p) {
           return Box(p, {0.5f, 0.52f}, {0.06f, 0.17f}, 0.04f);
         },
         goldDark},
        {[](P p) {
           return Arc(p, {0.5f, 0.52f}, 0.36f, 0.025f, 100, 170);
         },
         goldLight}}},
      {"Gear", {{Gear, kWhite}}},
      {"Play", {{Play, kWhite}}},
      {"Restart", {{Restart, kWhite}}},
      {"Bag", {{Bag, kWhite}}},
      {"Hammer", {{Hammer, kWhite}}},
      {"Speaker", {{Speaker, kWhite}}},
      {"Note", {{Note, kWhite}}},
      {"Vibration", {{Vibration, kWhite}}},
      {"Close", {{Close, kWhite}}},
      {"Star", {{Star, kWhite}}},
      {"Hand", {{Hand, kWhite}}},
      {"Eye", {{Eye, kWhite}}},
      {"Lock", {{Lock, kWhite}}},
      {"Check", {{Check, kWhite}}},
      {"Portrait",
       {{[](P p) {
           // Reaches below the picture, to -0.14, so the lower edge crops the shoulders.
           return Box(p, {0.5f, 0.08f}, {0.36f, 0.22f}, 0.2f);
         },
         shirt},
        {[](P p) {
           return Box(p, {0.5f, 0.29f}, {0.07f, 0.08f}, 0.03f);
         },
         skin},
        {[](P p) {
           // The back of the hair must come before the face, which covers all but its edge; the
           // fringe is painted after the face.
           return Circle(p, {0.5f, 0.56f}, 0.25f);
         },
         hair},
        {[](P p) {
           return Circle(p, {0.5f, 0.52f}, 0.22f);
         },
         skin},
        {[](P p) {
           return Cut(Circle(p, {0.5f, 0.60f}, 0.25f), Circle(p, {0.56f, 0.42f}, 0.23f));
         },
         hair},
        {[](P p) {
           return Union(Circle(p, {0.42f, 0.50f}, 0.028f), Circle(p, {0.58f, 0.50f}, 0.028f));
         },
         ink},
        {[](P p) {
           // The 0.8 alpha lets the skin through: green becomes 0.6 * 0.8 + 0.82 * 0.2 = 0.644.
           return Union(Circle(p, {0.37f, 0.43f}, 0.035f), Circle(p, {0.63f, 0.43f}, 0.035f));
         },
         cheek},
        {[](P p) {
           return Arc(p, {0.5f, 0.45f}, 0.07f, 0.014f, 200, 340);
         },
         ink}}},
  };
  for (const auto& [name, layers] : sprites) {
    const std::filesystem::path path = contentRoot / "sprites" / (name + ".png");
    const PixelImage image = Paint(layers);
    if (check) {
      const PixelImage onDisk = LoadPng(path.string());
      // Compares pixels, not file bytes. Equal width and equal pixel data also settle the height.
      if (onDisk.width != image.width || onDisk.rgba != image.rgba) stale.push_back("sprites/" + name + ".png");
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    if (!SavePng(path.string(), image)) stale.push_back("sprites/" + name + ".png");
  }
}

}  // namespace duvetta::gen

// The room upgrades: ten slots of props around the bed, each in a Cosy
// variant (warm wood, cream, terracotta, sage and mustard, soft and
// hand-made) and a Modern one (charcoal, white and black metal with teal,
// coral and brass accents, crisp shapes). The slots in purchase order:
//
//   0 wall art over the bed       5 shelf on the wall, left
//   1 lamp on the right nightstand 6 curtains over the window
//   2 poster on the wall, right    7 bedside table, floor right
//   3 headboard (the bed slot)     8 toy box, floor left
//   4 plant, floor left            9 rug at the foot of the bed
//
// The fairy lights along the bed's own headboard come with the first
// headboard bought (the bed props). Every prop is drawn only: no colliders,
// so the ragdolls never land on one, and nothing reaches over the mattress.
// The floor props stand clear of the bed's sides; the wall props hang on the
// back wall between the headboard and the window, where the level camera
// looks. Each prop carries an outline (off) for the preview.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/gen_content/content.h"

namespace duvetta::gen {
namespace {

using B = BedLayout;

// The two palettes.
namespace cosy {
// These colours are Json objects built during static initialisation, not compile-time constants,
// so no prop may be built from another file's static initialiser. The mesh helpers take colours by
// value, which leaves the palette entries untouched when a helper moves its argument on.
const Json wood = Color3(0.74f, 0.52f, 0.33f), woodDark = Color3(0.58f, 0.39f, 0.24f),
           cream = Color3(0.98f, 0.93f, 0.83f);
const Json terracotta = Color3(0.86f, 0.5f, 0.36f), sage = Color3(0.56f, 0.7f, 0.5f),
           sageDark = Color3(0.4f, 0.57f, 0.38f);
const Json mustard = Color3(0.94f, 0.73f, 0.3f), rose = Color3(0.93f, 0.62f, 0.63f),
           roseDark = Color3(0.82f, 0.48f, 0.52f);
const Json brass = Color3(0.85f, 0.69f, 0.4f), wicker = Color3(0.84f, 0.68f, 0.45f),
           wickerDark = Color3(0.7f, 0.54f, 0.33f);
}  // namespace cosy
namespace modern {
const Json charcoal = Color3(0.23f, 0.24f, 0.28f), black = Color3(0.1f, 0.1f, 0.12f), white = Color3(0.96f, 0.96f, 0.97f);
const Json grey = Color3(0.66f, 0.68f, 0.72f), teal = Color3(0.2f, 0.56f, 0.58f), tealLight = Color3(0.36f, 0.72f, 0.72f);
const Json coral = Color3(0.98f, 0.46f, 0.4f), brass = Color3(0.86f, 0.71f, 0.4f), mint = Color3(0.62f, 0.86f, 0.78f);
const Json green = Color3(0.2f, 0.45f, 0.3f), greenLight = Color3(0.42f, 0.64f, 0.36f), navy = Color3(0.2f, 0.23f, 0.33f);
}  // namespace modern

const Json kWarmLight = Color3(0.55f, 0.42f, 0.2f);

// Mesh shorthands: a sphere of radius r, a cylinder (radius, height) along axis, a rounded box.
Json Sph(float r, Json color) { return Mesh("Sphere", Vec(r, 2 * r, 0), std::move(color)); }
// The height runs along the chosen axis, so a small h with "Z" gives a disc facing the room, which
// is how the hoops, suns and clock are made. The axis key is written only when it differs from
// "Y". Wrapping the pointer in std::string compares the text; comparing the two const char
// pointers would compare addresses.
Json Cyl(float r, float h, Json color, const char* axis = "Y") {
  Json m = Mesh("Cylinder", Vec(r, h, 0), std::move(color));
  if (std::string(axis) != "Y") m["axis"] = axis;
  return m;
}
Json RBox(float x, float y, float z, Json color, float corner = 0.01f) {
  return Mesh("RoundedBox", Vec(x, y, z), std::move(color), corner);
}
// Works on its own copy of the mesh, so it can wrap any of the shorthands. The emission is a
// separate colour from the surface: the fairy bulbs pass the same one twice, while the lamp shade
// pairs cream with the dimmer kWarmLight.
Json Glow(Json mesh, Json emission) {
  mesh["emission"] = std::move(emission);
  return mesh;
}

// A piece of a prop: one mesh at a local position, optionally turned (degrees) and scaled.
Json Part(const std::string& name, float x, float y, float z, Json mesh) {
  // The explicit Json::array keeps the components a list even though there is just one mesh in it.
  return Obj(name, Vec(x, y, z), Json::array({std::move(mesh)}));
}
// Turned and Scaled each write their own key on the object, so they can be nested in either order
// with the same result. Calling one of them twice replaces the earlier value rather than adding to
// it.
Json Turned(Json part, float rx, float ry, float rz) {
  part["rotation"] = Vec(rx, ry, rz);
  return part;
}
Json Scaled(Json part, float sx, float sy, float sz) {
  part["scale"] = Vec(sx, sy, sz);
  return part;
}

// A prop object: hidden until bought or previewed, with its preview outline switched off.
Json Prop(int id, const std::string& name, const std::string& variant, Json position, Json parts, bool active = false) {
  // The id comes from the caller because RoomUpgrades has to point at the same object from the
  // controller. The HighlightEffect is written in full but disabled, so switching on the outline
  // needs no further set-up. The parts become children, so they move and hide together with the
  // prop.
  return {{"id", id},
          {"name", name},
          {"active", active},
          {"position", std::move(position)},
          {"components", Json::array({{{"$type", "PropOnLevel"}, {"roomVariantID", variant}},
                                      {{"$type", "HighlightEffect"},
                                       {"$enabled", false},
                                       {"outlineColor", Json::array({1.0f, 0.78f, 0.12f, 1.0f})},
                                       {"outlineWidth", 6}}})},
          {"children", std::move(parts)}};
}

// --- wall art: embroidery hoops / an abstract canvas ----------------------------------------

Json Hoop(const std::string& name, float x, float y, float r, Json flowers) {
  // Smaller z is nearer the room, and the layers depend on it. The ring is a solid disc whose
  // front lies at -0.0375; the fabric's front is at -0.04, so it covers the middle, and its
  // radius, 0.025 smaller, leaves a wooden rim. Stitching placed at -0.045 or nearer therefore
  // shows in front of the cloth.
  Json parts = Json::array({Part("Nail", 0, r + 0.03f, -0.01f, Sph(0.012f, cosy::brass)),
                            Part("Ring", 0, 0, -0.02f, Cyl(r, 0.035f, cosy::wood, "Z")),
                            Part("Clasp", 0, r + 0.005f, -0.02f, RBox(0.05f, 0.035f, 0.045f, cosy::woodDark)),
                            Part("Fabric", 0, 0, -0.03f, Cyl(r - 0.025f, 0.02f, cosy::cream, "Z"))});
  // The motifs are appended one by one, so they become direct children of the hoop instead of a
  // nested array. They can be moved out because flowers is this function's own copy.
  for (Json& f : flowers) parts.push_back(std::move(f));
  return Obj(name, Vec(x, y, 0), Json::array(), parts);
}

// Five petals sit 72 degrees apart (1.2566 radians) with their centres at distance size.
// Neighbouring centres are then about 1.18 * size apart, just under the petal width of 1.2 * size,
// so the petals touch without a gap. A smaller petal factor than 0.6 would open gaps between them.
Json Flower(float x, float y, float size, const Json& petals, const Json& heart) {
  Json parts = Json::array({Part("Heart", 0, 0, 0, Sph(size * 0.55f, heart))});
  for (int i = 0; i < 5; ++i) {
    const float a = float(i) * 1.2566f;
    parts.push_back(
        Scaled(Part("Petal", std::cos(a) * size, std::sin(a) * size, 0.005f, Sph(size * 0.6f, petals)), 1, 1, 0.4f));
  }
  return Obj("Flower", Vec(x, y, -0.045f), Json::array(), parts);
}

// length is the full tip-to-tip size, hence the halving for the sphere's radius. The sphere is
// squashed to 0.4 in height and 0.3 in depth, and angle then turns its long side, in degrees, away
// from horizontal.
Json Leaf(float x, float y, float angle, float length) {
  return Turned(Scaled(Part("Leaf", x, y, -0.045f, Sph(length / 2, cosy::sage)), 1, 0.4f, 0.3f), 0, 0, angle);
}

Json CosyWallArt(int id, const RoomFrame& room) {
  Json sun = Json::array({Scaled(Part("Sun", 0, 0, -0.045f, Sph(0.06f, cosy::mustard)), 1, 1, 0.4f)});
  for (int i = 0; i < 8; ++i) {
    // Eight rays at steps of 45 degrees (0.7854 radians). Each is centred 0.11 out and 0.05 long,
    // so it spans 0.085 to 0.135: clear of the sun's radius of 0.06 and inside the fabric's 0.175.
    const float a = float(i) * 0.7854f;
    // The same angle, converted to degrees, turns the ray's long x side outwards. For i = 1 the
    // ray sits at about (0.078, 0.078) and is turned 45 degrees.
    sun.push_back(Turned(Part("Ray", std::cos(a) * 0.11f, std::sin(a) * 0.11f, -0.045f,
                              RBox(0.05f, 0.014f, 0.01f, cosy::mustard, 0.006f)),
                         0, 0, a * 57.2958f));
  }
  Json berries =
      Json::array({Turned(Part("Stem", 0, -0.02f, -0.045f, RBox(0.012f, 0.2f, 0.008f, cosy::sageDark, 0.005f)), 0, 0, 8),
                   Leaf(-0.05f, -0.05f, 40, 0.1f), Leaf(0.05f, 0.0f, -40, 0.1f)});
  // The first element spells out std::pair so that the list has a type to deduce; the bare braces
  // after it are converted to that type. Removing it stops the loop from compiling.
  for (const auto& [bx, by] : {std::pair{-0.03f, 0.08f}, {0.03f, 0.1f}, {0.0f, 0.05f}})
    berries.push_back(Scaled(Part("Berry", bx, by, -0.05f, Sph(0.028f, cosy::terracotta)), 1, 1, 0.6f));
  Json big = Json::array({Flower(0, 0.04f, 0.07f, cosy::rose, cosy::mustard), Leaf(-0.1f, -0.1f, 35, 0.14f),
                          Leaf(0.1f, -0.1f, -35, 0.14f),
                          Part("Stem", 0, -0.12f, -0.045f, RBox(0.014f, 0.16f, 0.008f, cosy::sageDark, 0.005f))});
  const float z = room.backWallZ - 0.03f;
  // The hoops are enlarged in x and y only, since scaling z would shift the thin layers in depth.
  // Enlarged, the big hoop reaches 0.336 from its centre and the side hoops start 0.4 from the
  // middle (0.62 - 0.2 * 1.1), so they do not touch.
  return Prop(id, "WallArt", RoomVariants::kCosy, Vec(0, 2.5f, z),
              Json::array({Scaled(Hoop("Hoop Big", 0, 0.02f, 0.3f, big), 1.12f, 1.12f, 1),
                           Scaled(Hoop("Hoop Left", -0.62f, -0.08f, 0.2f, berries), 1.1f, 1.1f, 1),
                           Scaled(Hoop("Hoop Right", 0.62f, -0.08f, 0.2f, sun), 1.1f, 1.1f, 1)}));
}

Json ModernWallArt(int id, const RoomFrame& room) {
  const float z = room.backWallZ - 0.03f;
  // The painted shapes are stacked by small steps in z so that no two overlapping fronts share a
  // plane, which would flicker. The canvas front is at -0.03, the circle's at -0.04, the arc on it
  // at -0.043, the block's at -0.042 and the line across it at -0.047. Keep the fronts distinct
  // when moving a shape.
  return Prop(id, "WallArt", RoomVariants::kModern, Vec(0, 2.48f, z),
              Json::array({Part("Frame", 0, 0, 0, RBox(1.42f, 0.8f, 0.04f, modern::black, 0.005f)),
                           Part("Canvas", 0, 0, -0.015f, RBox(1.34f, 0.72f, 0.03f, Color3(0.97f, 0.96f, 0.93f), 0.004f)),
                           Part("Circle", -0.3f, 0.04f, -0.035f, Cyl(0.22f, 0.01f, modern::teal, "Z")),
                           Part("Block", 0.16f, -0.06f, -0.037f, RBox(0.3f, 0.44f, 0.01f, modern::coral, 0.003f)),
                           Part("Dot", 0.42f, 0.2f, -0.04f, Cyl(0.075f, 0.01f, modern::brass, "Z")),
                           Part("Line", 0.02f, -0.23f, -0.042f, RBox(0.96f, 0.018f, 0.01f, modern::black, 0.002f)),
                           Part("Arc", -0.3f, 0.04f, -0.038f, Cyl(0.12f, 0.01f, modern::tealLight, "Z"))}));
}

// --- lamp on the right nightstand ----------------------------------------------------------------

// On the right nightstand, beside the book.
constexpr float kStandX = B::kNightstandX, kStandZ = B::kNightstandZ, kStandTop = B::kNightstandTop;

Json CosyLamp(int id) {
  // Local y = 0 is the nightstand's top. The shade spans 0.35 to 0.55, which is where the two rims
  // sit, and they are slightly wider than its 0.17 radius so that they show around it. The chain
  // hangs from just under the shade, on the side facing the room.
  return Prop(id, "Lamp", RoomVariants::kCosy, Vec(kStandX - 0.22f, kStandTop, kStandZ + 0.12f),
              Json::array({Scaled(Part("Base", 0, 0.1f, 0, Sph(0.1f, cosy::terracotta)), 1, 0.95f, 1),
                           Part("Neck", 0, 0.21f, 0, Cyl(0.04f, 0.06f, cosy::terracotta)),
                           Part("Band", 0, 0.1f, 0, Cyl(0.102f, 0.025f, cosy::cream)),
                           Part("Stem", 0, 0.3f, 0, Cyl(0.012f, 0.14f, cosy::brass)),
                           Part("Shade", 0, 0.45f, 0, Glow(Cyl(0.17f, 0.2f, cosy::cream), kWarmLight)),
                           Part("Rim Top", 0, 0.55f, 0, Cyl(0.172f, 0.02f, cosy::rose)),
                           Part("Rim Bottom", 0, 0.35f, 0, Cyl(0.175f, 0.02f, cosy::rose)),
                           Part("Chain", 0.09f, 0.3f, -0.09f, Cyl(0.004f, 0.08f, cosy::brass)),
                           Part("Pull", 0.09f, 0.255f, -0.09f, Sph(0.014f, cosy::brass))}));
}

Json ModernLamp(int id) {
  // Uses the same spot as the cosy lamp, so changing the variant does not shift the lamp. The dome
  // is a whole sphere flattened to 0.6: its top is at 0.32 + 0.19 * 0.6 = 0.434, and the cap
  // centred at 0.44 pokes out of it.
  return Prop(id, "Lamp", RoomVariants::kModern, Vec(kStandX - 0.22f, kStandTop, kStandZ + 0.12f),
              Json::array({Part("Foot", 0, 0.01f, 0, Cyl(0.09f, 0.02f, modern::black)),
                           Part("Stem", 0, 0.16f, 0, Cyl(0.018f, 0.3f, modern::black)),
                           Part("Ring", 0, 0.31f, 0, Cyl(0.05f, 0.02f, modern::brass)),
                           Scaled(Part("Dome", 0, 0.32f, 0, Glow(Sph(0.19f, modern::white), Color3(0.5f, 0.47f, 0.4f))),
                                  1, 0.6f, 1),
                           Part("Cap", 0, 0.44f, 0, Sph(0.025f, modern::brass))}));
}

// --- poster on the wall, right of the wall art ---------------------------------------------------

Json CosyPoster(int id, const RoomFrame& room) {
  const float z = room.backWallZ - 0.012f;
  // The peaks are squares turned 45 degrees, so each shows as a diamond. The ground strip is in
  // the paper's own colour and nearest the room of these layers; it hides the diamonds below y =
  // -0.06 and leaves only mountain tops. Changing the paper's colour means changing the ground's
  // too.
  Json parts = Json::array(
      {Part("Paper", 0, 0, -0.005f, RBox(0.44f, 0.62f, 0.01f, Color3(0.99f, 0.95f, 0.86f), 0.004f)),
       Part("Sky", 0, 0.1f, -0.011f, RBox(0.38f, 0.34f, 0.004f, Color3(0.78f, 0.88f, 0.92f), 0.003f)),
       Part("Sun", 0.1f, 0.18f, -0.016f, Cyl(0.055f, 0.006f, cosy::mustard, "Z")),
       Turned(Part("Peak Back", -0.06f, -0.02f, -0.014f, RBox(0.2f, 0.2f, 0.004f, cosy::sageDark, 0.004f)), 0, 0, 45),
       Turned(Part("Peak Front", 0.08f, -0.05f, -0.017f, RBox(0.16f, 0.16f, 0.004f, cosy::sage, 0.004f)), 0, 0, 45),
       Part("Ground", 0, -0.12f, -0.02f, RBox(0.38f, 0.12f, 0.004f, Color3(0.99f, 0.95f, 0.86f), 0.002f))});
  for (int i = 0; i < 3; ++i)
    parts.push_back(Part("Word", -0.06f + 0.05f * float(i), -0.22f, -0.014f,
                         RBox(0.07f + 0.03f * float(i % 2), 0.016f, 0.004f, cosy::woodDark, 0.004f)));
  // One strip for each corner of the paper. The angle's sign follows the corner, positive at top
  // left and bottom right and negative at the other two, so that each strip cuts across its corner
  // instead of pointing at the middle.
  for (const auto& [tx, ty, angle] :
       {std::tuple{-0.2f, 0.29f, 35.0f}, {0.2f, 0.29f, -35.0f}, {-0.2f, -0.29f, -35.0f}, {0.2f, -0.29f, 35.0f}})
    parts.push_back(Turned(Part("Tape", tx, ty, -0.022f, RBox(0.12f, 0.035f, 0.004f, cosy::rose, 0.002f)), 0, 0, angle));
  return Prop(id, "Poster", RoomVariants::kCosy, Vec(1.08f, 2.55f, z), parts);
}

Json ModernPoster(int id, const RoomFrame& room) {
  const float z = room.backWallZ - 0.015f;
  // The horizon box has the print's navy and lies in front of the sun. The sun spans y = -0.01 to
  // 0.25 and the box reaches up to 0.04, so the lowest 0.05 of the sun vanishes and it appears to
  // be setting. Both navy pieces must keep the same colour.
  Json parts = Json::array({Part("Frame", 0, 0, 0, RBox(0.46f, 0.66f, 0.025f, modern::brass, 0.004f)),
                            Part("Print", 0, 0, -0.013f, RBox(0.42f, 0.62f, 0.01f, modern::navy, 0.003f)),
                            Part("Sun", 0, 0.12f, -0.02f, Cyl(0.13f, 0.006f, modern::coral, "Z")),
                            Part("Horizon", 0, -0.01f, -0.024f, RBox(0.34f, 0.1f, 0.006f, modern::navy, 0.002f))});
  // The reflection under the sun: stripes narrow from 0.34 to 0.28, 0.22 and 0.16 as they go down,
  // alternating white and mint. A seventh stripe would get a negative width.
  for (int i = 0; i < 4; ++i)
    parts.push_back(Part("Stripe", 0, -0.1f - 0.05f * float(i), -0.022f,
                         RBox(0.34f - 0.06f * float(i), 0.018f, 0.004f, i % 2 ? modern::mint : modern::white, 0.004f)));
  return Prop(id, "Poster", RoomVariants::kModern, Vec(1.08f, 2.55f, z), parts);
}

// --- headboard (the bed slot), behind the bed's own headboard --------------------------------------

constexpr float kHeadboardZ = B::kLength / 2 + 0.34f;

Json CosyHeadboard(int id) {
  // The arches are flattened discs whose lower halves merge into the boxes of the same colour. The
  // wooden one is centred at 1.5 with half-height 0.55, so it rises to 2.05, above the panel's top
  // at 1.75; the cushion's arch tops out lower, at about 1.92, leaving a wooden edge.
  Json parts =
      Json::array({Part("Panel", 0, 0.95f, 0, RBox(3.7f, 1.6f, 0.08f, cosy::wood, 0.04f)),
                   Scaled(Part("Arch", 0, 1.5f, 0, Cyl(1.0f, 0.08f, cosy::wood, "Z")), 1.25f, 0.55f, 1),
                   Scaled(Part("Cushion Arch", 0, 1.52f, -0.05f, Cyl(0.86f, 0.06f, cosy::cream, "Z")), 1.25f, 0.47f, 1),
                   Part("Cushion", 0, 1.42f, -0.05f, RBox(2.9f, 0.3f, 0.06f, cosy::cream, 0.03f))});
  for (int row = 0; row < 2; ++row)
    for (int i = -3; i <= 3; ++i) {
      const float x = 0.36f * float(i) + (row ? 0.18f : 0);
      // The upper row is shifted half a step, so its last button would fall at 1.26 and make the
      // row lopsided. Without it the lower row has seven buttons from -1.08 to 1.08 and the upper
      // has six from -0.9 to 0.9, both centred.
      if (row && i == 3) continue;
      parts.push_back(Part("Button", x, 1.4f + 0.18f * float(row), -0.085f, Sph(0.022f, cosy::woodDark)));
    }
  // The posts stand 1.9 from the middle, just past the panel's half-width of 1.85, and so cover
  // its side edges. Each is 1.9 tall and centred at 0.95, which puts its foot on the floor and the
  // finial on its top.
  for (float side : {-1.0f, 1.0f}) {
    parts.push_back(Part("Post", side * 1.9f, 0.95f, -0.01f, Cyl(0.07f, 1.9f, cosy::woodDark)));
    parts.push_back(Part("Finial", side * 1.9f, 1.95f, -0.01f, Sph(0.085f, cosy::woodDark)));
  }
  return Prop(id, "Headboard", RoomVariants::kCosy, Vec(0, 0, kHeadboardZ), parts);
}

Json ModernHeadboard(int id) {
  Json parts = Json::array({Part("Base", 0, 0.95f, 0.02f, RBox(3.8f, 1.9f, 0.06f, modern::charcoal, 0.02f)),
                            Part("Rail", 0, 1.9f, -0.02f, RBox(3.8f, 0.035f, 0.1f, modern::brass, 0.01f))});
  // Seven channels 0.5 wide at a pitch of 0.53 leave gaps of 0.03 where the charcoal base shows.
  // The start of -1.59 is three pitches, which centres the fourth channel on the bed; a different
  // count needs a different start.
  for (int i = 0; i < 7; ++i)
    parts.push_back(Part("Channel", -1.59f + 0.53f * float(i), 1.0f, -0.04f,
                         RBox(0.5f, 1.66f, 0.1f, i % 2 ? modern::teal : modern::tealLight, 0.12f)));
  // The lights are meshes with emission, with no light component added here. Each begins at z =
  // -0.09, exactly the front of the channels, so it sits on the padding.
  for (float side : {-1.0f, 1.0f})
    parts.push_back(Part("Reading Light", side * 1.72f, 1.75f, -0.12f,
                         Glow(Cyl(0.05f, 0.06f, modern::white, "Z"), Color3(0.5f, 0.48f, 0.4f))));
  return Prop(id, "Headboard", RoomVariants::kModern, Vec(0, 0, kHeadboardZ), parts);
}

// Warm bulbs strung in three loops along the top of the bed's own headboard.
Json FairyLights(int id) {
  // The string is measured from the bed's layout and not from the room, so it follows the bed if
  // its size changes. It runs 0.1 past the bed on either side.
  const float top = B::kMattressTop + 0.9f + 0.04f, z = B::kLength / 2 + 0.09f, half = B::kWidth / 2 + 0.1f;
  const Json bulbs[] = {Color3(1, 0.85f, 0.45f), Color3(1, 0.62f, 0.55f), Color3(0.7f, 0.88f, 1),
                        Color3(0.75f, 0.95f, 0.7f)};
  // Maps t from 0 to 1 onto the string. The absolute sine over three half-waves makes three sags:
  // the cord is at top for t = 0, 1/3, 2/3 and 1, and hangs 0.09 lower halfway between. Plain sine
  // would lift the middle loop above the headboard's top.
  auto at = [&](float t) {
    return std::pair{-half + 2 * half * t, top - 0.09f * std::fabs(std::sin(t * 3.14159f * 3))};
  };
  Json parts = Json::array();
  // A multiple of three, so that segment ends fall exactly on the points where the loops meet
  // (after 8 and 16 segments); otherwise those corners would be cut off.
  const int steps = 24;
  for (int i = 0; i < steps; ++i) {
    const auto [x0, y0] = at(float(i) / steps);
    const auto [x1, y1] = at(float(i + 1) / steps);
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Each segment is a straight box centred between its end points and turned along them. The
    // extra 0.004 of length makes neighbours overlap, which closes the joints where the direction
    // changes.
    parts.push_back(Turned(Part("Cord", (x0 + x1) / 2, (y0 + y1) / 2, 0,
                                RBox(length + 0.004f, 0.008f, 0.008f, Color3(0.3f, 0.36f, 0.3f), 0.003f)),
                           0, 0, std::atan2(y1 - y0, x1 - x0) * 57.2958f));
    // A bulb hangs at the end of every second segment, twelve in all. i / 2 counts the bulbs, so
    // the four colours repeat in order and each is used three times.
    if (i % 2 == 1) {
      const Json& color = bulbs[size_t(i / 2) % 4];
      parts.push_back(Part("Bulb", x1, y1 - 0.03f, 0, Glow(Mesh("Capsule", Vec(0.022f, 0.07f, 0), color), color)));
    }
  }
  // Written active, unlike the slot props, and placed in the controller's bed props instead of a
  // slot.
  return Prop(id, "FairyLights", "", Vec(0, 0, z), parts, true);
}

// --- plant, floor left ---------------------------------------------------------------------------------

constexpr float kLeftFloorX = -(B::kWidth / 2 + 0.48f), kRightFloorX = B::kWidth / 2 + 0.45f;

Json CosyPlant(int id) {
  // The cylinders are solid, so the soil is not inside the pot: its top at 0.345 lies just above
  // the rim's at 0.34. Lowering it by more than 0.005 would hide it. The stripe is likewise a
  // little wider than the pot.
  Json parts = Json::array({Part("Pot", 0, 0.16f, 0, Cyl(0.19f, 0.32f, cosy::terracotta)),
                            Part("Rim", 0, 0.31f, 0, Cyl(0.215f, 0.06f, cosy::terracotta)),
                            Part("Stripe", 0, 0.18f, 0, Cyl(0.193f, 0.03f, cosy::cream)),
                            Part("Soil", 0, 0.335f, 0, Cyl(0.18f, 0.02f, Color3(0.36f, 0.25f, 0.18f)))});
  // Broad leaves on stems leaning out of the pot, away from the bed.
  struct LeafAt {
    // x, y and z are the leaf's centre relative to the pot's foot, the two angles are in degrees,
    // and size is the leaf's radius along its long side, before it is flattened.
    float x, y, z, tiltZ, turnY, size;
  };
  const LeafAt leaves[] = {{-0.18f, 0.78f, 0.02f, 35, 10, 0.21f},   {0.04f, 0.92f, 0.04f, -10, 60, 0.2f},
                           {-0.08f, 0.62f, -0.16f, 20, -50, 0.19f}, {-0.28f, 0.55f, 0.12f, 55, 30, 0.17f},
                           {0.1f, 0.66f, -0.1f, -30, -20, 0.17f},   {-0.02f, 1.05f, -0.04f, 5, 0, 0.16f}};
  int n = 0;
  for (const LeafAt& l : leaves) {
    // The stalk is centred halfway between the middle of the soil, at y = 0.34, and the leaf. For
    // the first leaf that is (-0.09, 0.56, 0.01), with a length of 0.48.
    parts.push_back(Turned(Part("Stalk", l.x / 2, (l.y + 0.34f) / 2, l.z / 2, Cyl(0.008f, l.y - 0.3f, cosy::sageDark)),
                           l.z * -60, 0, l.x * 70));
    // n advances here, once for each leaf, and serves only to alternate the two greens, starting
    // with the dark one. The scale turns the sphere into a thin blade, 0.12 thick and 0.62 wide
    // relative to its length.
    parts.push_back(
        Turned(Scaled(Part("Leaf", l.x, l.y, l.z, Sph(l.size, n++ % 2 ? cosy::sage : cosy::sageDark)), 1, 0.12f, 0.62f),
               0, l.turnY, l.tiltZ));
  }
  return Prop(id, "Plant", RoomVariants::kCosy, Vec(kLeftFloorX - 0.02f, 0, 0.3f), parts);
}

Json ModernPlant(int id) {
  Json parts = Json::array({Part("Planter", 0, 0.22f, 0, Cyl(0.16f, 0.44f, modern::white)),
                            Part("Band", 0, 0.06f, 0, Cyl(0.162f, 0.04f, modern::black)),
                            Part("Soil", 0, 0.435f, 0, Cyl(0.15f, 0.02f, Color3(0.25f, 0.2f, 0.17f)))});
  // Snake plant blades fanning up.
  const float blades[][3] = {{0, 0.85f, 0},      {-0.07f, 0.7f, 12}, {0.07f, 0.74f, -10}, {-0.03f, 0.62f, -18},
                             {0.04f, 0.58f, 20}, {-0.1f, 0.52f, 25}, {0.1f, 0.5f, -24}};
  int n = 0;
  // Each row holds the blade's x, its height and its tilt in degrees. Every blade is centred half
  // its height above 0.44, the planter's rim, so a change of height moves only its tip: the first,
  // 0.85 high, is centred at 0.865 and ends at 1.29.
  for (const auto& b : blades) {
    const float height = b[1];
    // n varies the rest: depth cycles through -0.05, 0 and 0.05, the shade alternates, and each
    // blade faces 40 degrees further round, so the flat boxes are not all seen from the same side.
    parts.push_back(Turned(Part("Blade", b[0], 0.44f + height / 2, (n % 3 - 1) * 0.05f,
                                RBox(0.075f, height, 0.02f, n % 2 ? modern::green : modern::greenLight, 0.03f)),
                           0, float(n) * 40, b[2]));
    ++n;
  }
  return Prop(id, "Plant", RoomVariants::kModern, Vec(kLeftFloorX - 0.02f, 0, 0.3f), parts);
}

// --- shelf on the wall, left of the wall art ---------------------------------------------------------

Json Book(float x, float y, float width, float height, Json color, float lean = 0) {
  // y is the surface the book stands on; half the height is added to find its centre. A lean turns
  // it about that centre and not its foot, so its lowest corner dips a little: leaning 18 degrees,
  // a book of 0.05 by 0.2 reaches 0.103 below its centre instead of 0.1.
  return Turned(Part("Book", x, y + height / 2, 0, RBox(width, height, 0.15f, std::move(color), 0.006f)), 0, 0, lean);
}

Json CosyShelf(int id, const RoomFrame& room) {
  // The plank is centred on y = 0, so its top, and the y given to the upright books, is 0.02. The
  // brackets are set back by 0.04 so that their rear faces line up with the plank's.
  Json parts = Json::array({Part("Plank", 0, 0, 0, RBox(0.74f, 0.04f, 0.2f, cosy::wood, 0.008f)),
                            Part("Bracket L", -0.26f, -0.07f, 0.04f, RBox(0.03f, 0.1f, 0.12f, cosy::woodDark, 0.005f)),
                            Part("Bracket R", 0.26f, -0.07f, 0.04f, RBox(0.03f, 0.1f, 0.12f, cosy::woodDark, 0.005f)),
                            Book(-0.3f, 0.02f, 0.05f, 0.22f, cosy::rose), Book(-0.245f, 0.02f, 0.06f, 0.2f, cosy::sage),
                            Book(-0.185f, 0.02f, 0.05f, 0.24f, cosy::mustard),
                            Book(-0.11f, 0.015f, 0.05f, 0.2f, cosy::terracotta, -18),
                            Part("Jar", 0.1f, 0.07f, 0, Cyl(0.045f, 0.1f, cosy::cream)),
                            Part("Flame", 0.1f, 0.14f, 0,
                                 Glow(Mesh("Capsule", Vec(0.012f, 0.04f, 0), cosy::mustard), Color3(0.7f, 0.5f, 0.15f))),
                            Part("Pot", 0.26f, 0.07f, 0, Cyl(0.05f, 0.1f, cosy::terracotta))});
  // Ivy trailing from the little pot over the edge.
  for (int i = 0; i < 6; ++i)
    parts.push_back(Scaled(Part("Ivy", 0.27f + 0.02f * float(i % 2), 0.13f - 0.07f * float(i),
                                -0.08f - 0.005f * float(i), Sph(0.035f, i % 2 ? cosy::sage : cosy::sageDark)),
                           1, 0.8f, 0.5f));
  // The 0.11 is half the plank's depth of 0.2 plus a gap of 0.01 to the wall. A deeper plank needs
  // a larger offset or it will enter the wall.
  return Prop(id, "Shelf", RoomVariants::kCosy, Vec(-1.3f, 2.08f, room.backWallZ - 0.11f), parts);
}

Json ModernShelf(int id, const RoomFrame& room) {
  // The lying books are stacked by hand: each centre is chosen so that the book rests on the one
  // below, and small turns in alternating directions keep the pile uneven. Changing one thickness
  // means moving the books above it. The photo and its print share the same tilt so that they stay
  // parallel.
  Json parts = Json::array(
      {Part("Board", 0, 0, 0, RBox(0.8f, 0.05f, 0.2f, modern::white, 0.01f)),
       Part("Shadow Line", 0, -0.03f, 0.02f, RBox(0.78f, 0.01f, 0.16f, modern::grey, 0.003f)),
       Turned(Part("Book", -0.25f, 0.05f, 0, RBox(0.26f, 0.045f, 0.16f, modern::black, 0.005f)), 0, 8, 0),
       Turned(Part("Book", -0.24f, 0.09f, 0, RBox(0.23f, 0.04f, 0.15f, modern::white, 0.005f)), 0, -6, 0),
       Turned(Part("Book", -0.25f, 0.125f, 0, RBox(0.21f, 0.035f, 0.14f, modern::coral, 0.005f)), 0, 4, 0),
       Part("Vase", 0.02f, 0.12f, 0, Cyl(0.05f, 0.2f, modern::teal)),
       Part("Vase Neck", 0.02f, 0.24f, 0, Cyl(0.025f, 0.06f, modern::teal)),
       Part("Stem", 0.02f, 0.33f, 0, Cyl(0.005f, 0.14f, modern::black)),
       Part("Orb", 0.2f, 0.08f, 0, Sph(0.055f, modern::brass)),
       Turned(Part("Photo", 0.32f, 0.11f, 0.03f, RBox(0.12f, 0.16f, 0.015f, modern::black, 0.003f)), -10, 0, 0),
       Turned(Part("Photo Print", 0.32f, 0.112f, 0.02f, RBox(0.09f, 0.12f, 0.01f, modern::mint, 0.002f)), -10, 0, 0)});
  return Prop(id, "Shelf", RoomVariants::kModern, Vec(-1.3f, 2.08f, room.backWallZ - 0.11f), parts);
}

// --- curtains over the window ------------------------------------------------------------------------

// Both stop above the headboards, which stand in front of the window's lower corner.
Json CosyCurtains(int id, const RoomFrame& room) {
  // The prop stands at y = 0 on the window's centre line, so heights here are room heights taken
  // from windowTop and x is measured from the middle of the window. A window moved or raised in
  // the RoomFrame takes the curtains along.
  const float top = room.windowTop + 0.12f;
  Json parts = Json::array({Part("Pole", 0, room.windowTop + 0.14f, -0.02f, Cyl(0.028f, 2.3f, cosy::wood, "X")),
                            Part("Knob L", -1.17f, room.windowTop + 0.14f, -0.02f, Sph(0.05f, cosy::woodDark)),
                            Part("Knob R", 1.17f, room.windowTop + 0.14f, -0.02f, Sph(0.05f, cosy::woodDark))});
  // Drapes gathered by a tie, their tails falling to just under the window's top half.
  for (float side : {-1.0f, 1.0f}) {
    // The tie splits each curtain into two boxes: the drape from top down to tie, 0.92 high, and
    // the tail, whose 0.34 height is centred 0.17 below tie so that it begins exactly there and
    // ends 1.14 under the window's top.
    const float x = side * 0.8f, tie = room.windowTop - 0.8f;
    parts.push_back(Part("Drape", x, (top + tie) / 2, 0, RBox(0.5f, top - tie, 0.05f, cosy::rose, 0.025f)));
    // Three darker strips stand slightly out from the drape's front and stop 0.03 short of either
    // end, so they read as creases rather than separate pieces.
    for (int fold = -1; fold <= 1; ++fold)
      parts.push_back(Part("Fold", x + 0.14f * float(fold), (top + tie) / 2, -0.028f,
                           RBox(0.03f, top - tie - 0.06f, 0.01f, cosy::roseDark, 0.005f)));
    parts.push_back(Part("Tie", x, tie, -0.04f, RBox(0.36f, 0.07f, 0.06f, cosy::cream, 0.025f)));
    parts.push_back(Part("Tail", x, tie - 0.17f, 0, RBox(0.3f, 0.34f, 0.05f, cosy::rose, 0.1f)));
    parts.push_back(Part("Bow", x, tie, -0.075f, Sph(0.045f, cosy::cream)));
  }
  // A ruffled valance across the top.
  for (int i = 0; i < 15; ++i)
    parts.push_back(
        Scaled(Part("Ruffle", -1.05f + 0.15f * float(i), room.windowTop - 0.01f, -0.05f, Sph(0.085f, cosy::cream)), 1,
               0.75f, 0.35f));
  return Prop(id, "Curtains", RoomVariants::kCosy, Vec(room.windowX, 0, room.backWallZ - 0.17f), parts);
}

Json ModernCurtains(int id, const RoomFrame& room) {
  // The panels are set by their two ends, and centre and height are worked out from these: 1.14
  // high in all. Moving bottom also moves the brass weight, whose lower edge stays flush with it.
  const float top = room.windowTop + 0.14f, bottom = room.windowTop - 1.0f;
  Json parts =
      Json::array({Part("Rail", 0, room.windowTop + 0.16f, -0.02f, Cyl(0.016f, 2.4f, modern::black, "X")),
                   Part("Blind Box", 0, room.windowTop - 0.08f, 0.06f, RBox(1.44f, 0.1f, 0.07f, modern::white, 0.01f))});
  // A Roman blind over the window's upper half, folded in three.
  for (int fold = 0; fold < 3; ++fold)
    parts.push_back(Part("Blind", 0, room.windowTop - 0.22f - 0.17f * float(fold), 0.07f,
                         RBox(1.38f, 0.18f, 0.03f, fold % 2 ? Color3(0.74f, 0.76f, 0.8f) : modern::grey, 0.03f)));
  parts.push_back(Part("Blind Bar", 0, room.windowTop - 0.66f, 0.06f, Cyl(0.014f, 1.4f, modern::black, "X")));
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * 0.85f;
    parts.push_back(Part("Panel", x, (top + bottom) / 2, 0, RBox(0.44f, top - bottom, 0.04f, modern::charcoal, 0.01f)));
    // Stepping by two skips the middle, giving two folds at 0.1 either side of the panel's centre.
    for (int fold = -1; fold <= 1; fold += 2)
      parts.push_back(Part("Fold", x + 0.1f * float(fold), (top + bottom) / 2, -0.022f,
                           RBox(0.05f, top - bottom - 0.04f, 0.01f, Color3(0.33f, 0.34f, 0.39f), 0.004f)));
    parts.push_back(Part("Weight", x, bottom + 0.02f, -0.01f, RBox(0.44f, 0.04f, 0.05f, modern::brass, 0.01f)));
  }
  return Prop(id, "Curtains", RoomVariants::kModern, Vec(room.windowX, 0, room.backWallZ - 0.17f), parts);
}

// --- bedside table, floor right --------------------------------------------------------------------------

Json CosyBedsideTable(int id) {
  Json parts =
      Json::array({Part("Top", 0, 0.55f, 0, Cyl(0.25f, 0.045f, cosy::wood)),
                   Part("Doily", 0, 0.575f, 0, Cyl(0.19f, 0.006f, cosy::cream)),
                   Part("Shelf", 0, 0.2f, 0, Cyl(0.19f, 0.03f, cosy::woodDark)),
                   Part("Saucer", 0.06f, 0.582f, -0.04f, Cyl(0.065f, 0.008f, cosy::cream)),
                   Part("Cup", 0.06f, 0.615f, -0.04f, Cyl(0.042f, 0.06f, cosy::rose)),
                   Part("Handle", 0.11f, 0.615f, -0.04f, RBox(0.02f, 0.04f, 0.012f, cosy::rose, 0.005f)),
                   Turned(Part("Book", -0.07f, 0.595f, 0.05f, RBox(0.2f, 0.035f, 0.14f, cosy::sage, 0.006f)), 0, 20, 0),
                   Part("Yarn", 0.0f, 0.26f, 0.0f, Sph(0.07f, cosy::mustard))});
  for (int i = 0; i < 3; ++i) {
    // Three legs 120 degrees apart (2.0944 radians), the first turned by half a radian from the x
    // axis. The tilt is built from the same sine and cosine as the position, so all legs lean by
    // about 6 degrees relative to the centre.
    const float a = float(i) * 2.0944f + 0.5f;
    parts.push_back(
        Turned(Part("Leg", std::cos(a) * 0.17f, 0.27f, std::sin(a) * 0.17f, Cyl(0.022f, 0.56f, cosy::woodDark)),
               std::sin(a) * 6, 0, -std::cos(a) * 6));
  }
  return Prop(id, "BedsideTable", RoomVariants::kCosy, Vec(kRightFloorX, 0, 0.32f), parts);
}

Json ModernBedsideTable(int id) {
  // The clock is round, so it is sunk slightly into the surface to look as if it stands: its
  // lowest point is 0.52 and the top's upper face 0.5375. Face and hand step towards the room, and
  // the hand starts at the clock's centre and points up.
  Json parts = Json::array({Part("Top", 0, 0.52f, 0, RBox(0.46f, 0.035f, 0.46f, modern::white, 0.01f)),
                            Part("Shelf", 0, 0.16f, 0, RBox(0.42f, 0.025f, 0.42f, modern::white, 0.008f)),
                            Part("Clock", -0.08f, 0.59f, 0, Cyl(0.07f, 0.06f, modern::coral, "Z")),
                            Part("Face", -0.08f, 0.59f, -0.032f, Cyl(0.055f, 0.01f, modern::white, "Z")),
                            Part("Hand", -0.08f, 0.61f, -0.04f, RBox(0.008f, 0.04f, 0.004f, modern::black, 0.002f)),
                            Part("Book", 0.1f, 0.555f, 0.05f, RBox(0.16f, 0.035f, 0.2f, modern::black, 0.005f)),
                            Part("Basket", 0, 0.22f, 0, RBox(0.3f, 0.1f, 0.3f, modern::grey, 0.02f))});
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f})
      parts.push_back(Part("Leg", sx * 0.21f, 0.255f, sz * 0.21f, RBox(0.025f, 0.51f, 0.025f, modern::black, 0.004f)));
  return Prop(id, "BedsideTable", RoomVariants::kModern, Vec(kRightFloorX, 0, 0.32f), parts);
}

// --- toy box, floor left by the foot of the bed ------------------------------------------------------------

Json CosyToyBox(int id) {
  Json parts =
      Json::array({Part("Basket", 0, 0.2f, 0, RBox(0.62f, 0.4f, 0.46f, cosy::wicker, 0.06f)),
                   Part("Teddy", -0.1f, 0.45f, 0.02f, Sph(0.12f, Color3(0.66f, 0.45f, 0.3f))),
                   Part("Ear L", -0.19f, 0.55f, 0.02f, Sph(0.045f, Color3(0.66f, 0.45f, 0.3f))),
                   Part("Ear R", -0.01f, 0.55f, 0.02f, Sph(0.045f, Color3(0.66f, 0.45f, 0.3f))),
                   Part("Snout", -0.1f, 0.43f, -0.1f, Sph(0.045f, cosy::cream)),
                   Part("Yarn", 0.15f, 0.42f, -0.04f, Sph(0.09f, cosy::rose)),
                   Turned(Part("Block", 0.17f, 0.43f, 0.12f, RBox(0.11f, 0.11f, 0.11f, cosy::sage, 0.015f)), 0, 25, 10)});
  // The bands are slightly larger than the basket all round, 0.0075 on either side in x, so they
  // stand out from its faces instead of sharing a plane with them.
  for (int band = 0; band < 3; ++band)
    parts.push_back(
        Part("Weave", 0, 0.08f + 0.12f * float(band), 0, RBox(0.635f, 0.035f, 0.475f, cosy::wickerDark, 0.04f)));
  for (float side : {-1.0f, 1.0f})
    parts.push_back(Part("Handle", side * 0.325f, 0.32f, 0, Cyl(0.02f, 0.18f, cosy::woodDark, "Z")));
  return Prop(id, "ToyBox", RoomVariants::kCosy, Vec(kLeftFloorX, 0, -0.75f), parts);
}

Json ModernToyBox(int id) {
  Json parts = Json::array({Part("Chest", 0, 0.2f, 0, RBox(0.64f, 0.4f, 0.42f, modern::white, 0.03f)),
                            Part("Lid", 0, 0.43f, 0, RBox(0.67f, 0.06f, 0.45f, modern::coral, 0.025f)),
                            Part("Knob", 0, 0.3f, -0.22f, Sph(0.035f, modern::black)),
                            Part("Stripe", 0, 0.12f, -0.212f, RBox(0.5f, 0.03f, 0.01f, modern::mint, 0.005f))});
  // A stacking-ring tower beside the chest.
  const Json rings[] = {modern::teal, modern::brass, modern::coral, modern::mint};
  parts.push_back(Part("Base", 0.48f, 0.02f, -0.05f, Cyl(0.12f, 0.04f, modern::white)));
  // Rings are 0.055 high at a pitch of 0.06, leaving a thin gap, and shrink from a radius of 0.11
  // to 0.056. The bound has to match the four colours in rings.
  for (int i = 0; i < 4; ++i)
    parts.push_back(
        Part("Ring", 0.48f, 0.07f + 0.06f * float(i), -0.05f, Cyl(0.11f - 0.018f * float(i), 0.055f, rings[i])));
  parts.push_back(Part("Peg Top", 0.48f, 0.33f, -0.05f, Sph(0.04f, modern::black)));
  return Prop(id, "ToyBox", RoomVariants::kModern, Vec(kLeftFloorX + 0.05f, 0, -0.75f), parts);
}

// --- rug at the foot of the bed, over the room's own rug -----------------------------------------------------

Json CosyRug(int id) {
  const Json rings[] = {cosy::terracotta, cosy::cream, cosy::mustard, cosy::cream, cosy::sage, cosy::rose, cosy::cream};
  Json parts = Json::array();
  // Full discs are piled up, each 0.22 smaller in radius and 0.002 higher, so every one leaves a
  // visible ring of the one below. Without the height step the tops would share a plane. The scale
  // turns them into ovals, the largest reaching 2.24 by 1.36 from the centre. The bound must match
  // the seven colours.
  for (int i = 0; i < 7; ++i)
    parts.push_back(Scaled(Part("Braid", 0, 0.004f + 0.002f * float(i), 0, Cyl(1.6f - 0.22f * float(i), 0.008f, rings[i])),
                           1.4f, 1, 0.85f));
  return Prop(id, "Rug", RoomVariants::kCosy, Vec(0, 0.02f, -2.5f), parts);
}

Json ModernRug(int id) {
  Json parts = Json::array({Part("Base", 0, 0.006f, 0, RBox(4.2f, 0.012f, 2.5f, modern::charcoal, 0.005f))});
  for (int i = 0; i < 4; ++i) {
    // Lines at -0.75, -0.25, 0.25 and 0.75, the second one wide and mint. They are centred at
    // 0.0135 with a thickness of 0.003, so they rest on the base, whose top is at 0.012.
    const float z = -0.75f + 0.5f * float(i);
    parts.push_back(Part("Line", 0, 0.0135f, z,
                         RBox(3.7f, 0.003f, i == 1 ? 0.16f : 0.035f, i == 1 ? modern::mint : modern::white, 0.001f)));
  }
  for (float side : {-1.0f, 1.0f})
    parts.push_back(Part("Edge", side * 1.85f, 0.0135f, 0, RBox(0.035f, 0.003f, 2.0f, modern::white, 0.001f)));
  return Prop(id, "Rug", RoomVariants::kModern, Vec(0, 0.02f, -2.45f), parts);
}

}  // namespace

// Ids are handed out in one run from room.firstId: two for each of the ten slots, then one for the
// fairy lights, 21 in all. The caller must keep firstId to firstId + 20 free of other objects.
// Slot order is the purchase order, so a slot moved here changes which upgrade an index refers to.
Json RoomUpgrades(const RoomFrame& room) {
  int id = room.firstId;
  Json cosyProps = Json::array(), modernProps = Json::array(), slots = Json::array();
  // Takes both finished props of a slot. id is captured by reference and raised only in the body,
  // after the arguments have been built, so each call sees id and id + 1 as its own pair and the
  // next call starts at a fresh one.
  auto slot = [&](Json cosy, Json modern) {
    // Both ids must be read before the props are moved into their groups below, because a
    // moved-from Json no longer holds them. The key names are part of the written scene data, so
    // keep them letter for letter.
    slots.push_back({{"leftWindowProp", Ref(cosy["id"].get<int>())}, {"rigtWindowProp", Ref(modern["id"].get<int>())}});
    cosyProps.push_back(std::move(cosy));
    modernProps.push_back(std::move(modern));
    id += 2;
  };
  slot(CosyWallArt(id, room), ModernWallArt(id + 1, room));
  slot(CosyLamp(id), ModernLamp(id + 1));
  slot(CosyPoster(id, room), ModernPoster(id + 1, room));
  // Taken just before the headboards are added, so it is their index, 3 in the present order. It
  // stays right if slots are added or moved, as long as this line remains directly before that
  // call.
  const int bedSlot = int(slots.size());
  slot(CosyHeadboard(id), ModernHeadboard(id + 1));
  slot(CosyPlant(id), ModernPlant(id + 1));
  slot(CosyShelf(id, room), ModernShelf(id + 1, room));
  slot(CosyCurtains(id, room), ModernCurtains(id + 1, room));
  slot(CosyBedsideTable(id), ModernBedsideTable(id + 1));
  slot(CosyToyBox(id), ModernToyBox(id + 1));
  slot(CosyRug(id), ModernRug(id + 1));
  Json lights = FairyLights(id);
  // Read while lights still holds its object, which is moved into the scene tree further down.
  const int lightsId = lights["id"].get<int>();
  // The controller refers to the props by id while the props themselves hang under three plain
  // groups at the origin, so their positions remain room positions. The groups are filled in step
  // with the slots: the child at a given index in Cosy and in Modern belongs to the slot of that
  // index.
  return {{"name", "Room Upgrades"},
          {"components", Json::array({{{"$type", "RoomsController"},
                                       {"indexOfBedUpgrade", bedSlot},
                                       {"upgradeBedProps", Json::array({Ref(lightsId)})},
                                       {"_upgradeVariants", slots}}})},
          {"children", Json::array({Obj("Cosy", Vec(0, 0, 0), Json::array(), cosyProps),
                                    Obj("Modern", Vec(0, 0, 0), Json::array(), modernProps),
                                    Obj("Bed Props", Vec(0, 0, 0), Json::array(), Json::array({std::move(lights)}))})}};
}

}  // namespace duvetta::gen

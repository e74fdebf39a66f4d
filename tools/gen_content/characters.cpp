// The character templates: eight player characters (four boys, four girls), a
// cat and a baby, each a ragdoll lying on its back (the cat on its belly) with
// the head towards +z, resting on the mattress at its root's height.
//
// A rig is a list of bones. Each bone is placed in the character's root frame
// (its pivot, the joint to its parent, and a turn about y), has one collider,
// a mass, the angular limits and drive of its joint, its sound kind, and the
// meshes that draw it. The first bone is the hips, tied to the bed by the bed
// joint; the limb chains name bones with their share of a pull.
#include <cmath>
#include <string>
#include <vector>

#include "tools/gen_content/content.h"

namespace duvetta::gen {
namespace {

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr float kDeg = 3.14159265f / 180;
// Turns v about +y by degrees (left-handed: +z goes towards +x).
V3 TurnY(V3 v, float degrees) {
  const float c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
Json J(V3 v) { return Vec(v.x, v.y, v.z); }

using Rgb = std::array<float, 3>;
Json C(Rgb c) { return Color3(c[0], c[1], c[2]); }

enum class Shape { Sphere, CapsuleX, CapsuleZ };

struct Mesh {
  std::string name;
  std::string primitive;  // Sphere, Capsule, Cylinder, RoundedBox
  V3 size;                // as MeshRenderer reads it
  std::string axis = "Y";
  V3 position;  // in the bone's frame
  V3 rotation;  // Euler degrees
  Rgb color;
  float corner = 0.05f;
  float smoothness = 0.25f;
  bool active = true;
};

// Angular limits in the joint frame: x turns about the joint's axis (low..high), y about
// its secondary axis (+-y, below 90), z about the third (+-z).
struct Limits {
  float lowX, highX, y, z;  // degrees
};
struct Drive {
  float spring, damper;
};

struct Bone {
  std::string name;
  int parent = -1;
  V3 pivot;       // root frame
  float yaw = 0;  // root frame, degrees about y
  Shape shape = Shape::Sphere;
  float radius = 0.1f, height = 0;  // capsule: end to end
  V3 center;                        // collider centre in the bone's frame
  float mass = 1;
  Limits limits{};
  Drive drive{};
  // Ball joints (shoulders, hips) twist about the limb (the axis) and swing about the side
  // axis and the third one, which keeps both swings clear of the Euler angles' pole; the
  // others bend about the side axis (x) with the limb as the secondary axis.
  bool twistAxis = false;
  std::string sound = "bodyBody";
  bool loseCollider = false;
  bool dust = false;
  std::vector<Mesh> meshes;
};

struct ChainBone {
  int bone;
  float portion;
  bool track = false, main = false;
};
struct Chain {
  std::string type;
  std::vector<ChainBone> bones;
};

// Expressions by face shape index: 0 eyes closed, 1 mouth open, 2 smile, 3 angry.
const std::array<float, 4> kSleeping = {100, 22, 10, 0};
const std::array<float, 4> kAwake = {0, 8, 55, 45};

struct Rig {
  std::string name;
  std::string characterType;  // empty: a cat or a baby (NonPlayerCharacter)
  std::vector<Bone> bones;
  std::vector<Chain> chains;
  int head = 0;
  V3 faceRotation;     // Euler degrees of the face in the head's frame, or
  bool faceUp = true;  // the face looks up (+y) with its top towards +z
  V3 sleepFx;          // root frame
  Rgb outline;
};

// ---- People -----------------------------------------------------------------

enum class Hair { Short, Tuft, Long, Buns, Curly, Ponytail };
// Something worn on the head, in the look's accent colour.
enum class Headwear { None, Nightcap, Bow };

struct PersonLook {
  std::string name, type;
  float size = 1;
  Rgb skin, hair, shirt, pants, socks;
  Hair hair_style = Hair::Short;
  bool longSleeves = true, longPants = true, dress = false;
  // The torso's meshes are this much rounder than its colliders (a stocky build).
  float girth = 1;
  Headwear headwear = Headwear::None;
  Rgb accent{};
  bool stripes = false;  // pinstriped pyjama top, in the accent colour
};

Mesh CapsuleMesh(const std::string& name, float radius, float height, const std::string& axis, V3 at, Rgb color) {
  return {name, "Capsule", {radius, height, 0}, axis, at, {}, color};
}
Mesh SphereMesh(const std::string& name, float radius, V3 at, Rgb color) {
  return {name, "Sphere", {radius, radius * 2, 0}, "Y", at, {}, color};
}
Mesh BoxMesh(const std::string& name, V3 size, float corner, V3 at, Rgb color, V3 rotation = {}) {
  Mesh m{name, "RoundedBox", size, "Y", at, rotation, color};
  m.corner = corner;
  return m;
}

// The collider's own mesh: the bone drawn as its collider.
Mesh BodyMesh(const Bone& b, Rgb color) {
  if (b.shape == Shape::Sphere) return SphereMesh("Mesh", b.radius, b.center, color);
  return CapsuleMesh("Mesh", b.radius, b.height, b.shape == Shape::CapsuleX ? "X" : "Z", b.center, color);
}

// Hair on a head of radius r centred at c (head frame; the face looks up +y, the crown is +z).
void AddHair(Bone& head, const PersonLook& look) {
  const float r = head.radius;
  const V3 c = head.center;
  // The cap: a slightly larger sphere pushed back into the pillow and over the crown.
  head.meshes.push_back(SphereMesh("Hair", r * 1.06f, c + V3{0, -r * 0.22f, r * 0.16f}, look.hair));
  switch (look.hair_style) {
    case Hair::Short:
      head.meshes.push_back(BoxMesh("Fringe", {r * 1.3f, r * 0.5f, r * 0.45f}, r * 0.22f,
                                    c + V3{r * 0.15f, r * 0.45f, r * 0.72f}, look.hair, {-35, 0, 8}));
      break;
    case Hair::Tuft:
      head.meshes.push_back(CapsuleMesh("Tuft", r * 0.2f, r * 0.9f, "Z", c + V3{0, r * 0.45f, r * 1.02f}, look.hair));
      head.meshes.back().rotation = {-30, 0, 0};
      head.meshes.push_back(BoxMesh("Fringe", {r * 1.5f, r * 0.45f, r * 0.4f}, r * 0.2f, c + V3{0, r * 0.5f, r * 0.72f},
                                    look.hair, {-40, 0, 0}));
      break;
    case Hair::Long:
      // Spread over the pillow above the head and down both sides.
      head.meshes.push_back(BoxMesh("Hair Spread", {r * 2.9f, r * 0.32f, r * 1.6f}, r * 0.15f,
                                    c + V3{0, -r * 0.75f, r * 0.75f}, look.hair));
      head.meshes.push_back(
          CapsuleMesh("Lock L", r * 0.28f, r * 2.0f, "Z", c + V3{r * 1.0f, -r * 0.45f, -r * 0.25f}, look.hair));
      head.meshes.push_back(
          CapsuleMesh("Lock R", r * 0.28f, r * 2.0f, "Z", c + V3{-r * 1.0f, -r * 0.45f, -r * 0.25f}, look.hair));
      head.meshes.push_back(BoxMesh("Fringe", {r * 1.5f, r * 0.4f, r * 0.38f}, r * 0.18f,
                                    c + V3{0, r * 0.5f, r * 0.74f}, look.hair, {-40, 0, 0}));
      break;
    case Hair::Curly:
      // Curls all along the hairline, from ear to ear over the crown.
      for (int i = 0; i < 9; ++i) {
        const float a = (-100 + 25.0f * float(i)) * kDeg;
        head.meshes.push_back(SphereMesh("Curl " + std::to_string(i), r * 0.3f,
                                         c + V3{r * 0.95f * std::sin(a), r * 0.2f, r * 0.95f * std::cos(a)}, look.hair));
      }
      break;
    case Hair::Ponytail:
      head.meshes.push_back(BoxMesh("Fringe", {r * 1.5f, r * 0.42f, r * 0.4f}, r * 0.18f,
                                    c + V3{-r * 0.1f, r * 0.5f, r * 0.72f}, look.hair, {-40, 0, -10}));
      // Tied at the crown and lying over the pillow.
      head.meshes.push_back(SphereMesh("Tie", r * 0.2f, c + V3{0, -r * 0.2f, r * 1.05f}, look.accent));
      head.meshes.push_back(
          CapsuleMesh("Ponytail", r * 0.36f, r * 1.5f, "Z", c + V3{r * 0.4f, -r * 0.45f, r * 1.6f}, look.hair));
      head.meshes.back().rotation = {0, 30, 0};
      break;
    case Hair::Buns:
      head.meshes.push_back(SphereMesh("Bun L", r * 0.42f, c + V3{r * 0.72f, r * 0.05f, r * 0.85f}, look.hair));
      head.meshes.push_back(SphereMesh("Bun R", r * 0.42f, c + V3{-r * 0.72f, r * 0.05f, r * 0.85f}, look.hair));
      head.meshes.push_back(BoxMesh("Fringe", {r * 1.55f, r * 0.4f, r * 0.36f}, r * 0.17f,
                                    c + V3{0, r * 0.52f, r * 0.72f}, look.hair, {-42, 0, 0}));
      break;
  }
}

void AddHeadwear(Bone& head, const PersonLook& look) {
  const float r = head.radius;
  const V3 c = head.center;
  switch (look.headwear) {
    case Headwear::None: break;
    case Headwear::Nightcap:
      // A cap over the crown whose long tail flops onto the pillow, with a white pompom.
      head.meshes.push_back(SphereMesh("Nightcap", r * 1.14f, c + V3{0, -r * 0.15f, r * 0.24f}, look.accent));
      head.meshes.push_back(CapsuleMesh("Nightcap Tail", r * 0.32f, r * 1.6f, "Z",
                                        c + V3{r * 0.45f, -r * 0.35f, r * 1.45f}, look.accent));
      head.meshes.back().rotation = {0, 28, 0};
      head.meshes.push_back(SphereMesh("Pompom", r * 0.3f, c + V3{r * 0.85f, -r * 0.35f, r * 2.1f}, {0.99f, 0.99f, 1.0f}));
      break;
    case Headwear::Bow:
      for (float sign : {1.0f, -1.0f})
        head.meshes.push_back(BoxMesh(sign > 0 ? "Bow L" : "Bow R", {r * 0.5f, r * 0.18f, r * 0.34f}, r * 0.08f,
                                      c + V3{r * 0.55f + sign * r * 0.26f, r * 0.45f, r * 0.9f}, look.accent,
                                      {0, sign * 25, 0}));
      head.meshes.push_back(SphereMesh("Bow Knot", r * 0.12f, c + V3{r * 0.55f, r * 0.5f, r * 0.9f}, look.accent));
      break;
  }
}

// Pinstripes down a torso bone's mesh: thin bands around its side-to-side axis.
void AddStripes(Bone& bone, const PersonLook& look, float radius) {
  const float s = look.size;
  for (int i = -2; i <= 2; ++i)
    bone.meshes.push_back({"Stripe " + std::to_string(i + 2),
                           "Cylinder",
                           {radius * 1.02f, 0.018f * s, 0},
                           "X",
                           bone.center + V3{0.065f * s * float(i), 0, 0},
                           {},
                           look.accent});
}

Rig Person(const PersonLook& look) {
  const float s = look.size;
  const float m = s * s * s;
  Rig rig;
  rig.name = look.name;
  rig.characterType = look.type;
  auto& b = rig.bones;

  // Torso and head along +z, resting on the mattress (y = 0 in the root frame).
  Bone hips{"Hips", -1, {0, 0.12f * s, 0}, 0, Shape::CapsuleX, 0.12f * s, 0.34f * s, {}, 2.2f * m};
  hips.loseCollider = hips.dust = true;
  Bone spine{"Spine",   0,         {0, 0.12f * s, 0.11f * s},  0,        Shape::CapsuleX,
             0.11f * s, 0.32f * s, {0, -0.01f * s, 0.07f * s}, 1.6f * m, {-15, 25, 10, 12},
             {40, 4}};
  spine.loseCollider = true;
  Bone chest{"Chest",    1,         {0, 0.12f * s, 0.25f * s},  0,        Shape::CapsuleX,
             0.125f * s, 0.40f * s, {0, 0.005f * s, 0.10f * s}, 2.1f * m, {-15, 20, 10, 10},
             {40, 4}};
  chest.loseCollider = chest.dust = true;
  Bone head{"Head",    2, {0, 0.12f * s, 0.45f * s}, 0,        Shape::Sphere,
            0.2f * s,  0, {0, 0.08f * s, 0.2f * s},  1.8f * m, {-35, 35, 45, 25},
            {18, 1.8f}};
  head.loseCollider = head.dust = true;

  // The torso drawn rounder for a stocky build (the colliders stay as they are).
  auto torso = [&](const Bone& bone, Rgb color) {
    Mesh mesh = BodyMesh(bone, color);
    mesh.size.x *= look.girth;
    return mesh;
  };
  hips.meshes.push_back(torso(hips, look.pants));
  spine.meshes.push_back(torso(spine, look.dress ? look.pants : look.shirt));
  chest.meshes.push_back(torso(chest, look.shirt));
  if (look.stripes) {
    AddStripes(chest, look, chest.radius * look.girth);
    if (!look.dress) AddStripes(spine, look, spine.radius * look.girth);
  }
  head.meshes.push_back(BodyMesh(head, look.skin));
  const float r = head.radius;
  head.meshes.push_back(SphereMesh("Ear L", r * 0.22f, head.center + V3{r * 0.97f, -r * 0.05f, 0}, look.skin));
  head.meshes.push_back(SphereMesh("Ear R", r * 0.22f, head.center + V3{-r * 0.97f, -r * 0.05f, 0}, look.skin));
  head.meshes.push_back(SphereMesh("Nose", r * 0.13f, head.center + V3{0, r * 0.98f, -r * 0.02f},
                                   Rgb{look.skin[0] * 0.97f, look.skin[1] * 0.86f, look.skin[2] * 0.84f}));
  AddHair(head, look);
  AddHeadwear(head, look);
  if (look.dress) {
    hips.meshes.push_back(BoxMesh("Skirt", {0.44f * s, 0.2f * s, 0.3f * s}, 0.09f * s, {0, 0.0f, -0.12f * s}, look.pants));
    chest.meshes.push_back(CapsuleMesh("Collar", 0.05f * s, 0.30f * s, "X", {0, 0.08f * s, 0.2f * s}, look.shirt));
  } else {
    chest.meshes.push_back(CapsuleMesh("Collar", 0.035f * s, 0.22f * s, "X", {0, 0.1f * s, 0.2f * s},
                                       Rgb{look.shirt[0] * 0.8f, look.shirt[1] * 0.8f, look.shirt[2] * 0.8f}));
  }
  b = {hips, spine, chest, head};
  rig.head = 3;

  // Arms at the sides, a little away from the body; legs slightly apart.
  auto limb = [&](const std::string& side, float sign) {
    const float armYaw = -12 * sign, legYaw = -4 * sign;
    const V3 down = TurnY({0, 0, -1}, armYaw);
    Bone upper{"UpperArm." + side,
               2,
               {0.235f * s * sign, 0.055f * s, 0.40f * s},
               armYaw,
               Shape::CapsuleZ,
               0.055f * s,
               0.30f * s,
               {0, 0, -0.125f * s},
               1.0f * m,
               {-45, 120, 40, 70},
               {15, 1.5f}};
    const V3 elbow = upper.pivot + down * (0.26f * s);
    // The forearm carries the hand: a hand of its own would be a tiny body at the end of
    // the chain that the pull spins and tears from the wrist.
    Bone lower{"LowerArm." + side,
               0,
               {elbow.x, 0.05f * s, elbow.z},
               armYaw,
               Shape::CapsuleZ,
               0.05f * s,
               0.38f * s,
               {0, 0, -0.16f * s},
               1.1f * m,
               {-10, 140, 30, 15},
               {4, 0.4f}};
    lower.sound = "handBody";
    upper.meshes.push_back(BodyMesh(upper, look.shirt));
    lower.meshes.push_back(
        CapsuleMesh("Mesh", 0.048f * s, 0.27f * s, "Z", {0, 0, -0.11f * s}, look.longSleeves ? look.shirt : look.skin));
    if (look.longSleeves)
      lower.meshes.push_back(CapsuleMesh("Cuff", 0.052f * s, 0.08f * s, "Z", {0, 0, -0.2f * s},
                                         Rgb{look.shirt[0] * 0.85f, look.shirt[1] * 0.85f, look.shirt[2] * 0.85f}));
    lower.meshes.push_back(SphereMesh("Hand", 0.058f * s, {0, 0, -0.29f * s}, look.skin));
    lower.meshes.push_back(
        CapsuleMesh("Thumb", 0.02f * s, 0.07f * s, "Z", {0.036f * s * sign, 0.02f * s, -0.27f * s}, look.skin));

    const V3 legDown = TurnY({0, 0, -1}, legYaw);
    Bone thigh{"UpperLeg." + side,
               0,
               {0.1f * s * sign, 0.075f * s, -0.06f * s},
               legYaw,
               Shape::CapsuleZ,
               0.075f * s,
               0.46f * s,
               {0, 0, -0.19f * s},
               1.5f * m,
               {-20, 95, 25, 35},
               {12, 1.2f}};
    const V3 knee = thigh.pivot + legDown * (0.40f * s);
    Bone shin{"LowerLeg." + side, 0,         {knee.x, 0.062f * s, knee.z}, legYaw,   Shape::CapsuleZ,
              0.062f * s,         0.44f * s, {0, 0, -0.19f * s},           1.0f * m, {-140, 10, 20, 10},
              {6, 0.6f}};
    thigh.meshes.push_back(BodyMesh(thigh, look.longPants || look.dress ? look.pants : look.skin));
    if (!look.longPants && !look.dress)
      thigh.meshes.push_back(CapsuleMesh("Shorts", 0.08f * s, 0.24f * s, "Z", {0, 0, -0.06f * s}, look.pants));
    shin.meshes.push_back(BodyMesh(shin, look.longPants ? look.pants : look.skin));
    shin.meshes.push_back(
        BoxMesh("Foot", {0.115f * s, 0.16f * s, 0.09f * s}, 0.045f * s, {0, 0.06f * s, -0.40f * s}, look.socks));
    return std::vector<Bone>{upper, lower, thigh, shin};
  };
  for (auto [side, sign] : {std::pair{"L", 1.0f}, std::pair{"R", -1.0f}}) {
    std::vector<Bone> parts = limb(side, sign);
    const int upper = int(b.size());
    parts[1].parent = upper;
    parts[3].parent = upper + 2;
    for (Bone& p : parts) b.push_back(p);
  }
  // Bones: 0 hips, 1 spine, 2 chest, 3 head, 4-7 left arm and leg, 8-11 right arm and leg.
  rig.chains = {
      {"l_arm", {{4, 0.7f}, {5, 0.7f, true}}},      {"r_arm", {{8, 0.7f}, {9, 0.7f, true}}},
      {"l_leg", {{6, 0.5f}, {7, 1.0f, true}}},      {"r_leg", {{10, 0.5f}, {11, 1.0f, true}}},
      {"hips", {{0, 1.0f, true, true}, {1, 0.6f}}}, {"head", {{3, 1.0f, true}, {2, 0.5f}}},
  };
  rig.sleepFx = {0.24f * s, 0.56f * s, 0.7f * s};
  rig.outline = {1.0f, 0.93f, 0.55f};
  return rig;
}

// ---- Cat and baby -------------------------------------------------------------

Rig Cat() {
  Rig rig;
  rig.name = "Cat_Ginger";
  const Rgb fur{0.96f, 0.6f, 0.28f}, dark{0.85f, 0.45f, 0.18f}, white{0.99f, 0.96f, 0.92f}, pink{0.98f, 0.62f, 0.66f};
  // Lying on its belly, head towards +z, paws tucked in front and at its haunches.
  Bone hips{"Hips", -1, {0, 0.1f, 0}, 0, Shape::CapsuleZ, 0.1f, 0.26f, {0, 0, -0.03f}, 1.2f};
  hips.loseCollider = hips.dust = true;
  Bone chest{"Chest",   0,     {0, 0.1f, 0.12f},   0,    Shape::CapsuleZ,
             0.105f,    0.24f, {0, 0.005f, 0.07f}, 1.2f, {-15, 15, 15, 15},
             {12, 1.2f}};
  chest.loseCollider = true;
  Bone head{"Head",           1,    {0, 0.1f, 0.26f},  0,        Shape::Sphere, 0.1f, 0,
            {0, 0.0f, 0.08f}, 0.5f, {-30, 30, 40, 20}, {5, 0.5f}};
  head.loseCollider = head.dust = true;
  hips.meshes.push_back(BodyMesh(hips, fur));
  hips.meshes.push_back(CapsuleMesh("Stripe", 0.101f, 0.05f, "Z", {0, 0.012f, -0.06f}, dark));
  chest.meshes.push_back(BodyMesh(chest, fur));
  chest.meshes.push_back(SphereMesh("Bib", 0.07f, {0, -0.01f, 0.15f}, white));
  head.meshes.push_back(BodyMesh(head, fur));
  for (float sign : {1.0f, -1.0f}) {
    Mesh ear = CapsuleMesh(sign > 0 ? "Ear L" : "Ear R", 0.032f, 0.1f, "Y", {0.055f * sign, 0.075f, 0.07f}, fur);
    ear.rotation = {0, 0, -25 * sign};
    head.meshes.push_back(ear);
    head.meshes.push_back(SphereMesh(sign > 0 ? "Cheek L" : "Cheek R", 0.045f, {0.045f * sign, -0.03f, 0.14f}, white));
  }
  head.meshes.push_back(SphereMesh("Nose", 0.014f, {0, 0.0f, 0.178f}, pink));
  rig.bones = {hips, chest, head};
  rig.head = 2;
  for (auto [side, sign] : {std::pair{"L", 1.0f}, std::pair{"R", -1.0f}}) {
    Bone front{std::string("FrontLeg.") + side,
               1,
               {0.11f * sign, 0.035f, 0.17f},
               0,
               Shape::CapsuleZ,
               0.035f,
               0.15f,
               {0, 0, 0.04f},
               0.12f,
               {-40, 40, 20, 30},
               {2, 0.2f}};
    front.sound = "catCollision";
    front.meshes.push_back(BodyMesh(front, fur));
    front.meshes.push_back(SphereMesh("Paw", 0.038f, {0, 0, 0.1f}, white));
    Bone back{std::string("BackLeg.") + side,
              0,
              {0.1f * sign, 0.04f, -0.06f},
              0,
              Shape::CapsuleZ,
              0.04f,
              0.16f,
              {0, 0, 0.02f},
              0.12f,
              {-40, 40, 20, 30},
              {2, 0.2f}};
    back.meshes.push_back(BodyMesh(back, fur));
    back.meshes.push_back(SphereMesh("Paw", 0.042f, {0, -0.002f, 0.08f}, white));
    rig.bones.push_back(front);
    rig.bones.push_back(back);
  }
  Bone tail{"Tail",         0,    {0, 0.03f, -0.15f}, 60,           Shape::CapsuleZ, 0.028f, 0.30f,
            {0, 0, -0.13f}, 0.1f, {-30, 30, 10, 45},  {1.5f, 0.15f}};
  tail.meshes.push_back(BodyMesh(tail, fur));
  tail.meshes.push_back(SphereMesh("Tip", 0.03f, {0, 0, -0.26f}, dark));
  rig.bones.push_back(tail);
  for (Bone& bone : rig.bones) bone.sound = "catCollision";
  // Bones: 0 hips, 1 chest, 2 head, 3 front L, 4 back L, 5 front R, 6 back R, 7 tail.
  rig.chains = {
      {"l_arm", {{3, 1.0f, true}}},
      {"r_arm", {{5, 1.0f, true}}},
      {"l_leg", {{4, 1.0f, true}}},
      {"r_leg", {{6, 1.0f, true}}},
      {"hips", {{0, 1.0f, true, true}, {7, 0.4f}}},
      {"head", {{2, 1.0f, true}, {1, 0.6f}}},
  };
  rig.faceUp = false;
  rig.faceRotation = {-25, 0, 0};
  rig.sleepFx = {0.12f, 0.34f, 0.36f};
  rig.outline = {1.0f, 0.93f, 0.55f};
  return rig;
}

Rig Baby() {
  Rig rig;
  rig.name = "Baby_Bean";
  const Rgb skin{1.0f, 0.84f, 0.74f}, onesie{1.0f, 0.93f, 0.55f}, trim{0.62f, 0.82f, 0.95f}, hair{0.72f, 0.5f, 0.3f};
  Bone hips{"Hips", -1, {0, 0.085f, 0}, 0, Shape::CapsuleX, 0.085f, 0.22f, {}, 0.9f};
  hips.loseCollider = hips.dust = true;
  Bone chest{"Chest",       0,    {0, 0.09f, 0.1f},  0,         Shape::CapsuleX, 0.09f, 0.24f,
             {0, 0, 0.06f}, 1.0f, {-15, 20, 10, 10}, {14, 1.4f}};
  chest.loseCollider = true;
  Bone head{"Head",   1, {0, 0.09f, 0.21f}, 0, Shape::Sphere, 0.12f, 0, {0, 0.03f, 0.11f}, 0.8f, {-30, 30, 40, 20},
            {6, 0.6f}};
  head.loseCollider = head.dust = true;
  hips.meshes.push_back(BodyMesh(hips, onesie));
  chest.meshes.push_back(BodyMesh(chest, onesie));
  chest.meshes.push_back(BoxMesh("Bib", {0.16f, 0.04f, 0.1f}, 0.02f, {0, 0.085f, 0.1f}, trim));
  head.meshes.push_back(BodyMesh(head, skin));
  const float r = head.radius;
  head.meshes.push_back(SphereMesh("Ear L", r * 0.22f, head.center + V3{r * 0.97f, -r * 0.05f, 0}, skin));
  head.meshes.push_back(SphereMesh("Ear R", r * 0.22f, head.center + V3{-r * 0.97f, -r * 0.05f, 0}, skin));
  head.meshes.push_back(CapsuleMesh("Curl", r * 0.16f, r * 0.7f, "Z", head.center + V3{0, r * 0.5f, r * 0.9f}, hair));
  head.meshes.back().rotation = {-40, 0, 0};
  head.meshes.push_back(SphereMesh("Bonnet", r * 1.05f, head.center + V3{0, -r * 0.3f, r * 0.14f}, trim));
  rig.bones = {hips, chest, head};
  rig.head = 2;
  for (auto [side, sign] : {std::pair{"L", 1.0f}, std::pair{"R", -1.0f}}) {
    Bone arm{std::string("Arm.") + side,
             1,
             {0.14f * sign, 0.038f, 0.17f},
             -20 * sign,
             Shape::CapsuleZ,
             0.038f,
             0.2f,
             {0, 0, -0.08f},
             0.15f,
             {-40, 110, 40, 70},
             {2, 0.2f}};
    arm.meshes.push_back(BodyMesh(arm, onesie));
    arm.meshes.push_back(SphereMesh("Hand", 0.04f, {0, 0, -0.18f}, skin));
    Bone leg{std::string("Leg.") + side,
             0,
             {0.06f * sign, 0.048f, -0.05f},
             -8 * sign,
             Shape::CapsuleZ,
             0.048f,
             0.22f,
             {0, 0, -0.09f},
             0.25f,
             {-20, 95, 25, 35},
             {3, 0.3f}};
    leg.meshes.push_back(BodyMesh(leg, onesie));
    leg.meshes.push_back(BoxMesh("Foot", {0.08f, 0.1f, 0.07f}, 0.03f, {0, 0.035f, -0.2f}, trim));
    rig.bones.push_back(arm);
    rig.bones.push_back(leg);
  }
  for (Bone& bone : rig.bones) bone.sound = "babyCollision";
  // Bones: 0 hips, 1 chest, 2 head, 3 arm L, 4 leg L, 5 arm R, 6 leg R.
  rig.chains = {
      {"l_arm", {{3, 1.0f, true}}}, {"r_arm", {{5, 1.0f, true}}},      {"l_leg", {{4, 1.0f, true}}},
      {"r_leg", {{6, 1.0f, true}}}, {"hips", {{0, 1.0f, true, true}}}, {"head", {{2, 1.0f, true}, {1, 0.6f}}},
  };
  rig.sleepFx = {0.14f, 0.36f, 0.4f};
  rig.outline = {1.0f, 0.93f, 0.55f};
  return rig;
}

// ---- Writing a rig as a template ------------------------------------------------

// Every bone's damping (1/s) and skin friction.
constexpr float kDrag = 0.1f, kAngularDrag = 0.8f, kFriction = 0.15f;
// Every bone's mass and drive are authored for a character of about 16 kg and scaled by
// this: scaling both leaves the motion as it is (pulls and blows change velocities,
// whatever the mass) but makes every contact's impulse that much larger, and a blow
// counts from an impulse of 2.
constexpr float kMassScale = 2.0f;
// rad/s, the most a bone turns before the joints' own corrections.
constexpr float kMaxAngularVelocity = 10;

Json Limit(float value) { return Json{{"limit", value}}; }

Json MeshObject(const Mesh& m) {
  Json renderer{{"$type", "MeshRenderer"}, {"primitive", m.primitive}, {"size", J(m.size)}};
  if (m.primitive == "Capsule" || m.primitive == "Cylinder") renderer["axis"] = m.axis;
  if (m.primitive == "RoundedBox") renderer["cornerRadius"] = m.corner;
  renderer["baseColor"] = C(m.color);
  renderer["smoothness"] = m.smoothness;
  Json o{{"name", m.name}, {"position", J(m.position)}};
  if (m.rotation.x != 0 || m.rotation.y != 0 || m.rotation.z != 0) o["rotation"] = J(m.rotation);
  o["components"] = Json::array({renderer});
  return o;
}

Json ColliderOf(const Bone& b) {
  Json c;
  if (b.shape == Shape::Sphere) {
    // A round bone rests on a short capsule lying across: a sphere touches the
    // mattress in one point and rocks on it, a capsule in two.
    c = {{"$type", "CapsuleCollider"}, {"radius", b.radius}, {"height", b.radius * 2.3f}, {"direction", "X"}};
  } else {
    c = {{"$type", "CapsuleCollider"},
         {"radius", b.radius},
         {"height", b.height},
         {"direction", b.shape == Shape::CapsuleX ? "X" : "Z"}};
  }
  c["center"] = J(b.center);
  c["material"] = {{"friction", kFriction}};
  return c;
}

Json JointOf(const Bone& b) {
  Json j{{"$type", "ConfigurableJoint"}};
  if (b.parent < 0) {
    // The bed joint: held near where the character was put on the bed, free to turn.
    j["xMotion"] = j["yMotion"] = j["zMotion"] = "Limited";
    j["linearLimit"] = {{"limit", BedJoint::kLimit}, {"bounciness", 0}, {"contactDistance", BedJoint::kContactDistance}};
    return j;
  }
  j["connectedBody"] = nullptr;  // set below to the parent bone
  j["axis"] = b.twistAxis ? Vec(0, 0, 1) : Vec(1, 0, 0);
  j["secondaryAxis"] = b.twistAxis ? Vec(1, 0, 0) : Vec(0, 0, 1);
  j["xMotion"] = j["yMotion"] = j["zMotion"] = "Locked";
  // A zero limit locks its axis.
  j["angularXMotion"] = "Limited";
  j["angularYMotion"] = b.limits.y > 0 ? "Limited" : "Locked";
  j["angularZMotion"] = b.limits.z > 0 ? "Limited" : "Locked";
  j["lowAngularXLimit"] = Limit(b.limits.lowX);
  j["highAngularXLimit"] = Limit(b.limits.highX);
  j["angularYLimit"] = Limit(b.limits.y);
  j["angularZLimit"] = Limit(b.limits.z);
  j["slerpDrive"] = {{"spring", b.drive.spring * kMassScale}, {"damper", b.drive.damper * kMassScale}};
  return j;
}

Json SleepFx(int id, V3 at) {
  Json emitter{{"$type", "ParticleEmitter"},
               {"playOnAwake", true},
               {"looping", true},
               {"duration", 2.5f},
               {"burstCount", 1},
               {"rateOverTime", 0.8f},
               {"startLifetime", 2.4f},
               {"startSpeed", 0.2f},
               {"startSize", 0.1f},
               {"startColor", Json::array({0.55f, 0.7f, 1.0f, 0.95f})},
               {"gravityModifier", 0},
               {"spreadAngle", 20},
               {"shapeRadius", 0.02f},
               {"endSize", 1.9f},
               {"fadeOut", true},
               {"texture", "LetterZ"},
               {"maxParticles", 8}};
  return {{"id", id}, {"name", "SleepFX"}, {"position", J(at)}, {"components", Json::array({emitter})}};
}

// Bumps and a plaster that show as the watched health drops (the damage look).
std::vector<Json> DamageMarks(const Bone& head, int firstId, Json& bindings) {
  const float r = head.radius;
  std::vector<Json> objects;
  struct Mark {
    const char* name;
    float from;
    Mesh mesh;
  };
  const std::vector<Mark> marks = {
      {"Bump", 0.3f, SphereMesh("Bump", r * 0.28f, head.center + V3{r * 0.45f, r * 0.45f, r * 0.68f}, {1, 0.62f, 0.6f})},
      {"Plaster", 0.6f,
       BoxMesh("Plaster", {r * 0.75f, r * 0.12f, r * 0.24f}, r * 0.05f,
               head.center + V3{-r * 0.4f, r * 0.87f, r * 0.3f}, {0.97f, 0.88f, 0.72f}, {-20, 0, 28})},
  };
  for (size_t i = 0; i < marks.size(); ++i) {
    Json o = MeshObject(marks[i].mesh);
    o = Json{{"id", firstId + int(i)},
             {"name", marks[i].name},
             {"active", false},
             {"position", o["position"]},
             {"rotation", o.value("rotation", Json(Vec(0, 0, 0)))},
             {"components", o["components"]}};
    objects.push_back(o);
    const float t = marks[i].from;
    bindings.push_back({{"parameter", "normalizedTime"},
                        {"curve",
                         {{"keys", Json::array({{{"time", t - 0.001f}, {"value", 0}, {"tangentMode", "Constant"}},
                                                {{"time", t}, {"value", 1}, {"tangentMode", "Constant"}}})}}},
                        {"target", Ref(firstId + int(i))},
                        {"property", "Active"}});
  }
  return objects;
}

Json Template(const Rig& rig) {
  int nextId = 2;
  const int root = 1;
  std::vector<int> ids(rig.bones.size());
  for (size_t i = 0; i < rig.bones.size(); ++i) ids[i] = nextId++;
  const int face = nextId++, sleep = nextId++, marks = nextId;
  nextId += 2;

  Json bindings = Json::array();
  std::vector<Json> bones(rig.bones.size());
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    const Bone& b = rig.bones[i];
    const V3 parentPivot = b.parent < 0 ? V3{} : rig.bones[size_t(b.parent)].pivot;
    const float parentYaw = b.parent < 0 ? 0 : rig.bones[size_t(b.parent)].yaw;
    Json o{{"id", ids[i]}, {"name", b.name}, {"layer", 8}, {"position", J(TurnY(b.pivot - parentPivot, -parentYaw))}};
    if (b.yaw != parentYaw) o["rotation"] = Vec(0, b.yaw - parentYaw, 0);
    Json joint = JointOf(b);
    if (b.parent >= 0) joint["connectedBody"] = Ref(ids[size_t(b.parent)]);
    Json comps = Json::array({
        {{"$type", "Rigidbody"},
         {"mass", b.mass * kMassScale},
         {"drag", kDrag},
         {"angularDrag", kAngularDrag},
         {"maxAngularVelocity", kMaxAngularVelocity},
         {"solverIterations", Solver::kIterations},
         {"solverVelocityIterations", Solver::kVelocityIterations}},
        ColliderOf(b),
        joint,
        {{"$type", "CharacterBodyPart"}, {"playSoundType", b.sound}},
    });
    if (b.loseCollider) comps.push_back({{"$type", "LoseCollider"}});
    if (b.dust) comps.push_back({{"$type", "FloorDustSpawner"}});
    o["components"] = comps;
    Json children = Json::array();
    for (const Mesh& m : b.meshes) children.push_back(MeshObject(m));
    if (int(i) == rig.head) {
      Json faceObject{{"id", face}, {"name", "Face"}, {"position", J(b.center)}};
      if (rig.faceUp)
        faceObject["rotation"] = Json::array({0, 0.70710678f, 0.70710678f, 0});  // +z up, +y to the crown
      else
        faceObject["rotation"] = J(rig.faceRotation);
      faceObject["components"] =
          Json::array({{{"$type", "SkinnedMeshRenderer"}, {"radius", b.radius}, {"blendShapeWeights", kSleeping}}});
      children.push_back(faceObject);
      for (Json& mark : DamageMarks(b, marks, bindings)) children.push_back(mark);
    }
    o["children"] = children;
    bones[i] = o;
  }
  // Nest the bones under their parents, deepest first.
  for (size_t i = rig.bones.size(); i-- > 1;) bones[size_t(rig.bones[i].parent)]["children"].push_back(bones[i]);

  Json chains = Json::array();
  for (const Chain& c : rig.chains) {
    Json list = Json::array();
    for (const ChainBone& cb : c.bones)
      list.push_back({{"bone", Ref(ids[size_t(cb.bone)])},
                      {"forcePortion", cb.portion},
                      {"trackBone", cb.track},
                      {"mainTracker", cb.main}});
    chains.push_back({{"chainType", c.type}, {"chain", list}});
  }

  auto expression = [](const std::array<float, 4>& weights) {
    Json list = Json::array();
    for (int i = 0; i < 4; ++i) list.push_back({{"index", i}, {"weight", weights[size_t(i)]}});
    return list;
  };
  Json character;
  if (rig.characterType.empty()) {
    character = {{"$type", "NonPlayerCharacter"},
                 {"_characterType", "none"},
                 {"locationIndexesWhereCantBeSpawned", Json::array()},
                 {"levelNumbersWhenCantBeSpawned", Json::array()}};
  } else {
    // The pictures the portrait tool renders from this template.
    character = {{"$type", "Character"},
                 {"_characterType", rig.characterType},
                 {"CharacterShopSprite", {{"texture", "sprites/characters/" + rig.name + "_Shop"}}},
                 {"CharacterProgressSprite", {{"texture", "sprites/characters/" + rig.name + "_Progress"}}}};
  }
  character["hipsBone"] = Ref(ids[0]);
  character["sleepFX"] = Ref(sleep);
  character["highlightEffectController"] = Ref(root);
  character["blendShapesController"] = Ref(root);

  Json components = Json::array({
      character,
      {{"$type", "ChainController"}, {"bonesChains", chains}},
      {{"$type", "HighlightEffect"}, {"outlineStrength", 1}, {"outlineColor", C(rig.outline)}, {"outlineWidth", 3}},
      {{"$type", "HighlightEffectController"}, {"_highlightEffect", Ref(root)}},
      {{"$type", "CharacterBlendShapesController"},
       {"blendShapesRenderer", Ref(face)},
       {"sleepingParams", expression(kSleeping)},
       {"awakenedParams", expression(kAwake)}},
      {{"$type", "Animator"},
       {"parameters", Json::array({{{"name", "normalizedTime"}, {"defaultValue", 0}}})},
       {"bindings", bindings}},
      {{"$type", "CharacterVisualDamageController"}, {"damageAnimator", Ref(root)}, {"character", Ref(root)}},
  });
  return {{"$type", "Template"},
          {"id", root},
          {"name", rig.name},
          {"components", components},
          {"children", Json::array({bones[0], SleepFx(sleep, rig.sleepFx)})}};
}

// The limb tracker: a small ring on a world-space canvas, facing the camera.
Json BoneTrackerTemplate() {
  const float pixels = 100, worldSize = 0.16f;
  Json image{{"$type", "RoundedImage"}, {"color", Json::array({1, 1, 1, 0.9f})},
             {"raycastTarget", false},  {"cornerRadius", pixels / 2},
             {"borderWidth", 16},       {"falloffDistance", 2}};
  Json imageObject{{"id", 3},
                   {"name", "Image"},
                   {"components", Json::array({{{"$type", "RectTransform"},
                                                {"anchorMin", Json::array({0, 0})},
                                                {"anchorMax", Json::array({1, 1})},
                                                {"sizeDelta", Json::array({0, 0})}},
                                               image})}};
  Json canvas{{"id", 2},
              {"name", "Canvas"},
              {"scale", Vec(worldSize / pixels, worldSize / pixels, worldSize / pixels)},
              {"components", Json::array({{{"$type", "RectTransform"}, {"sizeDelta", Json::array({pixels, pixels})}},
                                          {{"$type", "Canvas"}, {"renderMode", 2 /* World */}, {"sortingOrder", 5}}})},
              {"children", Json::array({imageObject})}};
  return {{"$type", "Template"},
          {"id", 1},
          {"name", "BoneTracker"},
          {"components", Json::array({{{"$type", "BoneTracker"}, {"uiImage", Ref(3)}}})},
          {"children", Json::array({canvas})}};
}

// A puff of dust where a body hits the floor (the "FX_Dust" pool's object).
Json DustTemplate() {
  Json emitter{{"$type", "ParticleEmitter"},
               {"playOnAwake", true},
               {"looping", false},
               {"duration", 0.6f},
               {"burstCount", 14},
               {"startLifetime", 0.7f},
               {"startSpeed", 0.9f},
               {"startSize", 0.14f},
               {"startColor", Json::array({0.93f, 0.88f, 0.8f, 0.8f})},
               {"gravityModifier", 0.05f},
               {"spreadAngle", 75},
               {"shapeRadius", 0.08f},
               {"endSize", 2.4f},
               {"fadeOut", true},
               {"maxParticles", 24}};
  return {{"$type", "Template"},
          {"name", "FX_Dust"},
          {"components", Json::array({emitter, {{"$type", "PooledFX"}, {"lifeTime", 1.0f}}})}};
}

}  // namespace

void WriteCharacters(Writer& writer) {
  // Pyjamas, hair and headwear that tell the eight apart at a glance, in unlock order. The
  // pyjamas are deep colours, so every sleeper stands out from a white sheet by day and by night.
  const std::vector<PersonLook> people = {
      {"Boy_Leo",
       "boy",
       1.0f,
       {1.0f, 0.82f, 0.69f},
       {0.42f, 0.27f, 0.16f},
       {0.1f, 0.26f, 0.72f},
       {0.2f, 0.3f, 0.58f},
       {0.95f, 0.95f, 0.97f},
       Hair::Short,
       true,
       true,
       false},
      {"Girl_Mia",
       "girl",
       0.95f,
       {1.0f, 0.84f, 0.74f},
       {0.98f, 0.8f, 0.42f},
       {0.64f, 0.07f, 0.32f},
       {0.58f, 0.06f, 0.28f},
       {1.0f, 0.9f, 0.93f},
       Hair::Long,
       false,
       false,
       true},
      {"Boy_Max",
       "boy",
       0.97f,
       {0.8f, 0.57f, 0.4f},
       {0.82f, 0.32f, 0.14f},
       {0.08f, 0.38f, 0.18f},
       {0.3f, 0.32f, 0.38f},
       {0.98f, 0.85f, 0.3f},
       Hair::Tuft,
       false,
       false,
       false},
      {"Girl_Zoe",
       "girl",
       0.93f,
       {0.62f, 0.42f, 0.3f},
       {0.12f, 0.09f, 0.09f},
       {0.42f, 0.22f, 0.76f},
       {0.34f, 0.18f, 0.62f},
       {0.99f, 0.99f, 1.0f},
       Hair::Buns,
       true,
       true,
       false},
      {"Boy_Sam",
       "boy",
       1.04f,
       {0.93f, 0.72f, 0.56f},
       {0.3f, 0.2f, 0.14f},
       {0.24f, 0.3f, 0.56f},
       {0.24f, 0.3f, 0.56f},
       {0.86f, 0.2f, 0.24f},
       Hair::Short,
       true,
       true,
       false,
       1.15f,
       Headwear::Nightcap,
       {0.88f, 0.2f, 0.26f},
       true},
      {"Girl_Ava",
       "girl",
       0.96f,
       {0.98f, 0.78f, 0.64f},
       {0.8f, 0.3f, 0.12f},
       {0.03f, 0.38f, 0.36f},
       {0.1f, 0.3f, 0.34f},
       {1.0f, 0.86f, 0.3f},
       Hair::Ponytail,
       false,
       true,
       false,
       1,
       Headwear::None,
       {1.0f, 0.86f, 0.3f}},
      {"Boy_Kai",
       "boy",
       0.94f,
       {0.55f, 0.36f, 0.24f},
       {0.09f, 0.08f, 0.08f},
       {0.66f, 0.16f, 0.04f},
       {0.5f, 0.34f, 0.24f},
       {0.92f, 0.3f, 0.3f},
       Hair::Curly,
       false,
       false,
       false},
      {"Girl_Lily",
       "girl",
       0.9f,
       {1.0f, 0.87f, 0.8f},
       {0.84f, 0.68f, 0.95f},
       {0.02f, 0.32f, 0.6f},
       {0.02f, 0.32f, 0.6f},
       {1.0f, 1.0f, 1.0f},
       Hair::Long,
       true,
       false,
       true,
       1,
       Headwear::Bow,
       {1.0f, 0.42f, 0.64f},
       true},
  };
  for (const PersonLook& look : people)
    writer.Write("characters/" + look.name + ".template.json", Template(Person(look)));
  writer.Write("characters/Cat_Ginger.template.json", Template(Cat()));
  writer.Write("characters/Baby_Bean.template.json", Template(Baby()));
  writer.Write("characters/BoneTracker.template.json", BoneTrackerTemplate());
  writer.Write("effects/FX_Dust.template.json", DustTemplate());
}

}  // namespace duvetta::gen

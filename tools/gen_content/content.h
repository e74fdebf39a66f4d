// The generated content, one function per part of the resource folder, and
// the few layout numbers they share (all in metres, the bed's frame).
#pragma once

#include <string>
#include <vector>

#include "tools/gen_content/writer.h"

namespace duvetta::gen {

// Where the bed is: the mattress top lies at kMattressTop over the floor (y = 0).
struct BedLayout {
  static constexpr float kCenterZ = 0;
  static constexpr float kWidth = 3.4f;   // mattress, along x
  static constexpr float kLength = 2.7f;  // mattress, along z
  static constexpr float kMattressTop = 0.62f;
  static constexpr float kMattressThickness = 0.3f;
  static constexpr float kFrameTop = kMattressTop - kMattressThickness;
  // The nightstands beside both ends of the headboard: centred at +-kNightstandX, kNightstandZ.
  static constexpr float kNightstandX = kWidth / 2 + 0.55f, kNightstandZ = kCenterZ + kLength / 2 - 0.3f;
  static constexpr float kNightstandTop = 0.6f;
};

// The bed joint's tight linear limit, the same on every character.
struct BedJoint {
  static constexpr float kLimit = 0.2f;
  static constexpr float kContactDistance = 0.05f;
};

// Solver iterations of every ragdoll body; a joint is iterated the sum of the two, 20.
// At 10 (no velocity iterations) the fastest drag bends elbows and shoulders 4 to 7 cm
// past their limits (tests/content/ragdoll_stability_test.cpp fails); 20 holds them
// within 2 cm, for about half as much again per step (bench/level_physics_bench).
struct Solver {
  static constexpr int kIterations = 10;
  static constexpr int kVelocityIterations = 10;
};

// The character templates (the players in unlock order, the cat, the baby), the limb-tracker
// template and the effect templates.
void WriteCharacters(Writer& writer);
// The bedroom level scene.
void WriteBedroom(Writer& writer);
// The other modes: rule and modifier templates, mode configurations, the objects on the
// bed and the props.
void WriteModes(Writer& writer);
// The feedback object every level scene holds and the bursts of its effect pools.
void WriteFeedback(Writer& writer);

// The room around a bed: the floor at y = 0, the back wall's inner face behind the headboard
// at backWallZ, the side walls at +-halfWidth, wallHeight high, the window on the back wall
// centred at windowX (curtain rail at windowTop), and the bed and nightstands of BedLayout.
struct RoomFrame {
  float halfWidth = 4.5f;
  float backWallZ = BedLayout::kLength / 2 + 0.45f;
  float wallHeight = 4.2f;
  float windowX = 2.45f;
  float windowTop = 3.12f;
  int firstId = 1000;  // the upgrade objects take the scene's local ids from here up
};
// The two room variants: the left and the right prop of every slot (config/RoomUpgradesConfig
// lists them by these names).
struct RoomVariants {
  static constexpr const char* kCosy = "Cosy";
  static constexpr const char* kModern = "Modern";
};
// The room's upgrade props, one slot per kind of prop and a variant of each for both rooms,
// as one object holding the RoomsController: put it in the scene of every room with a bed.
Json RoomUpgrades(const RoomFrame& room);

// A small object-building kit shared by the parts.
inline Json Vec(float x, float y, float z) { return Json::array({x, y, z}); }
inline Json Ref(int id) { return Json{{"ref", id}}; }
inline Json AssetRef(const std::string& path) { return Json{{"asset", path}}; }
inline Json TemplateRef(const std::string& path) { return Json{{"template", path}}; }
inline Json Color3(float r, float g, float b) { return Json::array({r, g, b}); }

// A mesh renderer of an engine primitive (RoundedBox takes a corner radius).
inline Json Mesh(const std::string& primitive, Json size, Json color, float corner = 0.05f) {
  Json r{{"$type", "MeshRenderer"}, {"primitive", primitive}, {"size", std::move(size)}};
  if (primitive == "RoundedBox") r["cornerRadius"] = corner;
  r["baseColor"] = std::move(color);
  return r;
}
inline Json Box(float x, float y, float z) { return {{"$type", "BoxCollider"}, {"size", Vec(x, y, z)}}; }
inline Json Obj(const std::string& name, Json position, Json components = Json::array(), Json children = Json::array()) {
  Json o{{"name", name}, {"position", std::move(position)}};
  if (!components.empty()) o["components"] = std::move(components);
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

}  // namespace duvetta::gen

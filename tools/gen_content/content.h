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
  static constexpr float kWidth = 3.4f;    // mattress, along x
  static constexpr float kLength = 2.7f;   // mattress, along z
  static constexpr float kMattressTop = 0.62f;
  static constexpr float kMattressThickness = 0.3f;
  static constexpr float kFrameTop = kMattressTop - kMattressThickness;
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

// The character templates, the limb-tracker template and the effect templates.
// Returns the paths of the player characters (in unlock order), then the cats, then the babies.
struct CharacterPaths {
  std::vector<std::string> players, cats, babies;
};
CharacterPaths WriteCharacters(Writer& writer);
// The configuration assets (roster, balance, settings, colours, control tuning, attacks).
void WriteConfigs(Writer& writer, const CharacterPaths& characters);
// The bedroom level scene.
void WriteBedroom(Writer& writer);
// The other modes: rule and modifier templates, mode configurations, the objects on the
// bed and the props.
void WriteModes(Writer& writer);
// Every level configuration, in play order, and the level order.
void WriteCampaign(Writer& writer);

// A small object-building kit shared by the parts.
inline Json Vec(float x, float y, float z) { return Json::array({x, y, z}); }
inline Json Ref(int id) { return Json{{"ref", id}}; }
inline Json AssetRef(const std::string& path) { return Json{{"asset", path}}; }
inline Json TemplateRef(const std::string& path) { return Json{{"template", path}}; }
inline Json Color3(float r, float g, float b) { return Json::array({r, g, b}); }

}  // namespace duvetta::gen

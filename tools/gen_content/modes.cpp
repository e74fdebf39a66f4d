// The other game modes: the rule and modifier templates, the mode
// configurations, the objects to clean off the bed and the props (three
// sizes each, every one its own shape and colour), the spawn points and the
// temporary bed borders and the reach target.
//
// Objects on the bed lie on layer 12 ("BedObject"): they collide with
// everything but the swipe surfaces, and the win volume (layer 10) sees them,
// which is how an object knows it is still on the bed.
#include <string>
#include <vector>

#include "tools/gen_content/bed_scene.h"

namespace duvetta::gen {
namespace {

using B = BedLayout;
constexpr int kBedObjectLayer = 12;

// A child made here carries a mesh and no collider, so it adds to the look only; contact is
// decided by the one collider on the object's root. The layer is written on the child as well as
// on the root.
Json MeshAt(const std::string& name, Json position, Json mesh) {
  return {{"name", name},
          {"layer", kBedObjectLayer},
          {"position", std::move(position)},
          {"components", Json::array({std::move(mesh)})}};
}

// One object that lies on the bed: a body, one collider, its meshes, an outline, a landing sound.
struct BedObject {
  // The path has no suffix: WriteBedObject adds ".template.json" for the file, while the lists of
  // paths hand the bare form to Sets as the template reference. objects/Lamp is written as
  // objects/Lamp.template.json and referred to as objects/Lamp.
  std::string path, name;
  float mass;
  Json collider;
  // Must be an array, since WriteBedObject starts the root's component list from a copy of it and
  // appends the rest.
  Json meshes;  // components of the root
  Json children = Json::array();
  Json outline = Color3(1, 1, 1);
};

// Builds the root's components in a fixed order: meshes, collider, body, outline, then the two
// behaviours. The clean-up objects and the props both go through here, so a change to drag or
// outline width reaches both kinds.
void WriteBedObject(Writer& writer, const BedObject& o) {
  Json components = o.meshes;
  components.push_back(o.collider);
  components.push_back({{"$type", "Rigidbody"}, {"mass", o.mass}, {"drag", 0.2f}, {"angularDrag", 0.6f}});
  components.push_back(
      {{"$type", "HighlightEffect"}, {"outlineStrength", 1}, {"outlineColor", o.outline}, {"outlineWidth", 4}});
  components.push_back({{"$type", "ObjectOnBedToClean"}});
  components.push_back({{"$type", "FallingProp"}});  // the thud when it lands on the floor
  Json root{{"$type", "Template"}, {"name", o.name}, {"layer", kBedObjectLayer}, {"components", components}};
  // The key is left out when there are no child meshes, as for the red book, instead of writing an
  // empty list.
  if (!o.children.empty()) root["children"] = o.children;
  writer.Write(o.path + ".template.json", root);
}

// Full edge lengths, not half ones, so a box collider can repeat the numbers of the mesh it wraps.
Json BoxCol(float x, float y, float z) { return {{"$type", "BoxCollider"}, {"size", Vec(x, y, z)}}; }
// Takes the radius alone, whereas a sphere mesh wants radius and height: the toy ball is 0.11 here
// and Vec(0.11, 0.22, 0) in its mesh.
Json SphereCol(float r) { return {{"$type", "SphereCollider"}, {"radius", r}}; }

// The clean-the-bed objects: books and toys (small), a teddy and a lamp (medium), pillows (large).
std::vector<std::vector<std::string>> WriteCleanObjects(Writer& writer) {
  const Json gold = Color3(1, 0.85f, 0.3f);
  // The order counts: the collider of the ball is reached by its index, 3, further down. Each
  // collider here has the size of its main mesh, so change the two together.
  std::vector<BedObject> small = {
      {"objects/Book_Blue", "Book_Blue", 0.4f, BoxCol(0.3f, 0.07f, 0.22f),
       Json::array({Mesh("RoundedBox", Vec(0.3f, 0.07f, 0.22f), Color3(0.3f, 0.5f, 0.9f), 0.012f)}),
       Json::array({MeshAt("Pages", Vec(0.01f, 0, 0), Mesh("Box", Vec(0.29f, 0.055f, 0.2f), Color3(0.98f, 0.96f, 0.9f)))}),
       gold},
      {"objects/Book_Red", "Book_Red", 0.5f, BoxCol(0.24f, 0.09f, 0.32f),
       Json::array({Mesh("RoundedBox", Vec(0.24f, 0.09f, 0.32f), Color3(0.88f, 0.3f, 0.3f), 0.012f)}), Json::array(),
       gold},
      {"objects/Toy_Block", "Toy_Block", 0.3f, BoxCol(0.18f, 0.18f, 0.18f),
       Json::array({Mesh("RoundedBox", Vec(0.18f, 0.18f, 0.18f), Color3(0.35f, 0.8f, 0.45f), 0.03f)}), Json::array(),
       gold},
      {"objects/Toy_Ball", "Toy_Ball", 0.25f, SphereCol(0.11f),
       Json::array({Mesh("Sphere", Vec(0.11f, 0.22f, 0), Color3(1, 0.55f, 0.2f))}), Json::array(), gold},
  };
  // The teddy collides as a single sphere of 0.17 m. Its head is centred right at the top of that
  // sphere, 0.17 m up, so most of the head and both ears pass through things. The lamp must stay
  // at index 1 for the collider change below.
  std::vector<BedObject> medium = {
      {"objects/Teddy", "Teddy", 0.8f, SphereCol(0.17f),
       Json::array({Mesh("Sphere", Vec(0.17f, 0.3f, 0), Color3(0.7f, 0.5f, 0.32f))}),
       Json::array(
           {MeshAt("Head", Vec(0, 0.17f, 0.06f), Mesh("Sphere", Vec(0.12f, 0.24f, 0), Color3(0.74f, 0.54f, 0.35f))),
            MeshAt("Ear L", Vec(-0.09f, 0.27f, 0.06f), Mesh("Sphere", Vec(0.045f, 0.09f, 0), Color3(0.6f, 0.42f, 0.27f))),
            MeshAt("Ear R", Vec(0.09f, 0.27f, 0.06f), Mesh("Sphere", Vec(0.045f, 0.09f, 0), Color3(0.6f, 0.42f, 0.27f)))}),
       Color3(1, 0.9f, 0.5f)},
      {"objects/Lamp", "Lamp", 1.0f, BoxCol(0.26f, 0.5f, 0.26f),
       Json::array({Mesh("Cylinder", Vec(0.12f, 0.06f, 0), Color3(0.95f, 0.95f, 0.9f))}),
       Json::array({MeshAt("Stem", Vec(0, 0.15f, 0), Mesh("Cylinder", Vec(0.025f, 0.3f, 0), Color3(0.85f, 0.7f, 0.45f))),
                    MeshAt("Shade", Vec(0, 0.3f, 0), Mesh("Cylinder", Vec(0.14f, 0.18f, 0), Color3(1, 0.88f, 0.62f)))}),
       Color3(1, 0.95f, 0.6f)},
  };
  small[3].collider["center"] = Vec(0, 0, 0);
  // Lifts the lamp's box to match its meshes, which start at the base and rise from there. Half a
  // metre high and centred at 0.2, it spans -0.05 to 0.45 and holds base, stem and shade (top at
  // 0.39). Centred at 0 it would reach 0.25 below the origin, leaving the base hanging above the
  // sheet and the top of the shade outside.
  medium[1].collider["center"] = Vec(0, 0.2f, 0);
  std::vector<BedObject> large = {
      {"objects/Pillow_Pink", "Pillow_Pink", 1.2f, BoxCol(0.8f, 0.16f, 0.45f),
       Json::array({Mesh("RoundedBox", Vec(0.8f, 0.16f, 0.45f), Color3(0.98f, 0.7f, 0.8f), 0.07f)}), Json::array(),
       Color3(1, 1, 1)},
      {"objects/Pillow_Mint", "Pillow_Mint", 1.4f, BoxCol(0.9f, 0.18f, 0.5f),
       Json::array({Mesh("RoundedBox", Vec(0.9f, 0.18f, 0.5f), Color3(0.6f, 0.9f, 0.8f), 0.08f)}), Json::array(),
       Color3(1, 1, 1)},
  };
  // One list per size, in the order small, medium, large. Sets names the sizes by index alone, so
  // this order must match its table.
  std::vector<std::vector<std::string>> paths(3);
  // Pointers to the three local lists, taken after the collider centres are set, so the loop
  // writes the corrected objects.
  const std::vector<BedObject>* bySize[] = {&small, &medium, &large};
  for (int s = 0; s < 3; ++s)
    for (const BedObject& o : *bySize[s]) {
      WriteBedObject(writer, o);
      paths[size_t(s)].push_back(o.path);
    }
  return paths;
}

// The props: a sock, a cushion and a rolled quilt.
std::vector<std::vector<std::string>> WriteProps(Writer& writer) {
  // The position in this list is the prop's size: sock small, cushion medium, quilt large. There
  // is room for three; a fourth entry would index past the end of paths below.
  const std::vector<BedObject> props = {
      {"props/Prop_Sock", "Prop_Sock", 0.15f, BoxCol(0.26f, 0.06f, 0.1f),
       Json::array({Mesh("RoundedBox", Vec(0.26f, 0.06f, 0.1f), Color3(0.95f, 0.85f, 0.3f), 0.03f)}), Json::array(),
       Color3(1, 1, 1)},
      {"props/Prop_Cushion", "Prop_Cushion", 0.6f, BoxCol(0.42f, 0.14f, 0.42f),
       Json::array({Mesh("RoundedBox", Vec(0.42f, 0.14f, 0.42f), Color3(0.95f, 0.6f, 0.35f), 0.06f)}), Json::array(),
       Color3(1, 1, 1)},
      {"props/Prop_Quilt",
       "Prop_Quilt",
       1.5f,
       {{"$type", "CapsuleCollider"}, {"radius", 0.14f}, {"height", 1.0f}, {"direction", "X"}},
       Json::array({{{"$type", "MeshRenderer"},
                     {"primitive", "Capsule"},
                     {"axis", "X"},
                     {"size", Vec(0.14f, 1.0f, 0)},
                     {"baseColor", Color3(0.72f, 0.62f, 0.92f)}}}),
       Json::array(),
       Color3(1, 1, 1)},
  };
  std::vector<std::vector<std::string>> paths(3);
  for (size_t s = 0; s < props.size(); ++s) {
    WriteBedObject(writer, props[s]);
    paths[s].push_back(props[s].path);
  }
  return paths;
}

// Spawn points over the mattress, clear of the people's hips (z 0.5) and of the
// partners beside them: small things anywhere, the bigger ones where there is room.
void WriteSpawnPoints(Writer& writer) {
  // 0.62 + 0.35 = 0.97 m. Even the teddy, whose collider reaches 0.17 m below its origin, has 0.18
  // m of air under it when its origin is put at this height.
  const float y = B::kMattressTop + 0.35f;
  // The size is one of the three words Sets writes; x and z are offsets from the middle of the
  // bed.
  struct P {
    const char* size;
    float x, z;
  };
  // The mattress reaches 1.7 in x and 1.35 in z, so the points leave a margin for the object's own
  // size. The mint pillow, 0.9 by 0.5, unturned at (0.8, 1.05) covers x 0.35 to 1.25 and z 0.8 to
  // 1.3, just inside the edge.
  const std::vector<P> points = {
      {"small", -1.3f, -0.8f}, {"small", -0.6f, -0.9f}, {"small", 0.6f, -0.9f},  {"small", 1.3f, -0.8f},
      {"small", -1.45f, 0.2f}, {"small", 1.45f, 0.2f},  {"small", 0, -0.3f},     {"medium", -0.9f, -0.4f},
      {"medium", 0.9f, -0.4f}, {"medium", 0, -1.0f},    {"large", -0.8f, 1.05f}, {"large", 0.8f, 1.05f},
  };
  Json children = Json::array();
  for (const P& p : points)
    children.push_back({{"name", std::string("Point ") + p.size},
                        {"position", Vec(p.x, y, B::kCenterZ + p.z)},
                        {"components", Json::array({{{"$type", "ObjectOnBedSpawnPoint"}, {"size", p.size}}})}});
  writer.Write("rules/ObjectsOnBed_SpawnPoints.template.json",
               {{"$type", "Template"}, {"name", "ObjectsOnBed_SpawnPoints"}, {"children", children}});
}

// Four invisible walls around the mattress, up to a metre above it.
void WriteBedBorders(Writer& writer) {
  // y is the centre of the walls, 1.12, so they stand from the mattress top at 0.62 up to 1.62.
  const float h = 1.0f, t = 0.1f, y = B::kMattressTop + h / 2;
  Json walls = Json::array();
  for (float side : {-1.0f, 1.0f}) {
    // Centred half a thickness outside the edge, at 1.75, so the inner face lies exactly on the
    // mattress edge at 1.7 and takes no room from the bed. The extra 2 * t of length carries the
    // wall past both corners.
    walls.push_back({{"name", "Side"},
                     {"position", Vec(side * (B::kWidth / 2 + t / 2), y, B::kCenterZ)},
                     {"components", Json::array({BoxCol(t, h, B::kLength + 2 * t)})}});
    // Longer by 2 * t as well, so side and end walls overlap in a 0.1 m square at each corner and
    // leave no gap to slip through.
    walls.push_back({{"name", "End"},
                     {"position", Vec(0, y, B::kCenterZ + side * (B::kLength / 2 + t / 2))},
                     {"components", Json::array({BoxCol(B::kWidth + 2 * t, h, t)})}});
  }
  writer.Write("rules/BedBorders.template.json", {{"$type", "Template"}, {"name", "BedBorders"}, {"children", walls}});
}

// The reach target: a glowing ring with a star over it, at the people's hips height and z.
void WriteReachTarget(Writer& writer) {
  const Json glow = Color3(1, 0.85f, 0.25f);
  // The disc is 0.02 m thick and centred 0.02 m over the sheet, so its underside clears the
  // mattress by 0.01 m and the two surfaces don't flicker into each other. Neither disc nor star
  // has a collider, so bodies pass through them.
  writer.Write("rules/ReachTarget.template.json",
               {{"$type", "Template"},
                {"name", "ReachTarget"},
                {"position", Vec(0, B::kMattressTop + 0.02f, B::kCenterZ + 0.5f)},
                {"components", Json::array({{{"$type", "MeshRenderer"},
                                             {"primitive", "Cylinder"},
                                             {"size", Vec(0.22f, 0.02f, 0)},
                                             {"baseColor", glow},
                                             {"emission", Color3(0.6f, 0.45f, 0.1f)},
                                             {"unlit", true}}})},
                {"children", Json::array({{{"name", "Star"},
                                           {"position", Vec(0, 0.45f, 0)},
                                           {"components", Json::array({{{"$type", "MeshRenderer"},
                                                                        {"primitive", "Sphere"},
                                                                        {"size", Vec(0.08f, 0.16f, 0)},
                                                                        {"baseColor", glow},
                                                                        {"emission", Color3(0.8f, 0.6f, 0.15f)},
                                                                        {"unlit", true}}})}}})}});
}

// Turns the lists of paths into the config's sets, one per size that has objects. It takes at most
// three lists, as the size names come from a table of three. With the props, list 0 gives size
// "small" with props/Prop_Sock as its one prefab.
Json Sets(const std::vector<std::vector<std::string>>& paths) {
  const char* sizes[] = {"small", "medium", "large"};
  Json sets = Json::array();
  for (size_t s = 0; s < paths.size(); ++s) {
    // An empty size is dropped, so no set is written without a prefab to choose from.
    if (paths[s].empty()) continue;
    Json prefabs = Json::array();
    for (const std::string& p : paths[s]) prefabs.push_back({{"template", p}, {"component", "ObjectOnBedToClean"}});
    sets.push_back({{"size", sizes[s]}, {"prefabs", prefabs}});
  }
  return sets;
}

}  // namespace

void WriteModes(Writer& writer) {
  // The returned paths feed both spawn configs below, so a new object or prop enters its config
  // without a second list to keep up.
  const std::vector<std::vector<std::string>> objects = WriteCleanObjects(writer), props = WriteProps(writer);
  WriteSpawnPoints(writer);
  WriteBedBorders(writer);
  WriteReachTarget(writer);

  // These references are plain paths, so they can be used here although the modifier files are
  // written last. The names must stay equal to those at the end of this function.
  const Json shrink = TemplateRef("modifiers/BedGettingSmallerRuleModifier");
  const Json jumps = TemplateRef("modifiers/PartnersJumpsToBedRuleModifier");
  const Json propsOnBed = TemplateRef("modifiers/PropsOnBedRuleModifier");
  const Json allModifiers = Json::array({shrink, jumps, propsOnBed});

  // The mode configurations (each names the scenes its levels may use): the reach levels ride the
  // truck (and the bedroom, where the bed joint keeps the star within a hand's reach); cleaning
  // needs a room with space around the bed.
  writer.Write("modes/ThrowPartnersModeConfig.asset.json",
               {{"$type", "ThrowPartnersModeConfig"},
                {"tutorialText", "Throw them off the bed!"},
                {"allowedScenes", Json::array({"Bedroom", "NightBedroom", "KidsRoom", "Raft"})},
                {"allowedModifiers", allModifiers}});
  writer.Write("modes/TimeGameModeConfig.asset.json",
               {{"$type", "TimeGameModeConfig"},
                {"tutorialText", "Hold on until morning!"},
                {"allowedScenes", Json::array({"Bedroom", "NightBedroom", "KidsRoom", "Truck", "Raft"})},
                {"allowedModifiers", allModifiers}});
  // Leaves out the jumping partners, which the two modes above allow.
  writer.Write("modes/ReachXPosModeConfig.asset.json", {{"$type", "ReachXPosModeConfig"},
                                                        {"tutorialText", "Drag yourself to the star!"},
                                                        {"allowedScenes", Json::array({"Truck", "Bedroom"})},
                                                        {"allowedModifiers", Json::array({shrink, propsOnBed})}});
  // Shared by the cleaning mode and the props modifier; a change to the points or borders affects
  // both.
  const Json spawn = {{"spawnPointsPrefab", TemplateRef("rules/ObjectsOnBed_SpawnPoints")},
                      {"bedBordersPrefab", TemplateRef("rules/BedBorders")}};
  Json clean{{"$type", "CleanBedFromObjectsConfig"},
             {"tutorialText", "Knock everything off the bed!"},
             {"allowedScenes", Json::array({"Bedroom", "KidsRoom"})},
             {"allowedModifiers", Json::array({shrink, jumps})}};
  // Copies the two spawn keys into the config beside those already there.
  clean.update(spawn);
  clean["cleanObjectsSets"] = Sets(objects);
  writer.Write("modes/CleanBedFromObjectsConfig.asset.json", clean);
  // The props modifier's spawn data: the same points and borders, its own templates.
  Json propsConfig{{"$type", "CleanBedFromObjectsConfig"},
                   {"tutorialText", ""},
                   {"allowedScenes", Json::array()},
                   {"allowedModifiers", Json::array()}};
  propsConfig.update(spawn);
  // Same type and layout as the cleaning config, but with one prefab per size. Its text, scenes
  // and modifiers are empty; the props modifier's template at the end refers to it for its spawn
  // data.
  propsConfig["cleanObjectsSets"] = Sets(props);
  writer.Write("modes/PropsOnBedConfig.asset.json", propsConfig);

  // The rule and modifier templates.
  auto rule = [&](const std::string& kind, const std::string& mode) {
    // The kind serves as file name, template name and component type at once, so it must be
    // spelled exactly like the component type. The mode is the config's bare name:
    // "TimeLevelRules" with "TimeGameModeConfig" gives rules/TimeLevelRules.template.json pointing
    // at modes/TimeGameModeConfig.
    writer.Write("rules/" + kind + ".template.json",
                 {{"$type", "Template"},
                  {"name", kind},
                  {"components", Json::array({{{"$type", kind}, {"ruleConfig", AssetRef("modes/" + mode)}}})}});
  };
  rule("TimeLevelRules", "TimeGameModeConfig");
  rule("ReachXPosRules", "ReachXPosModeConfig");
  rule("CleanBedFromObjectRules", "CleanBedFromObjectsConfig");
  // These two components are written with no fields, so a name is all they need; the props
  // modifier is written apart because it also carries a config reference.
  for (const char* kind : {"BedGettingSmallerRuleModifier", "PartnersJumpsToBedRuleModifier"})
    writer.Write(std::string("modifiers/") + kind + ".template.json",
                 {{"$type", "Template"}, {"name", kind}, {"components", Json::array({{{"$type", kind}}})}});
  writer.Write("modifiers/PropsOnBedRuleModifier.template.json",
               {{"$type", "Template"},
                {"name", "PropsOnBedRuleModifier"},
                {"components",
                 Json::array({{{"$type", "PropsOnBedRuleModifier"}, {"config", AssetRef("modes/PropsOnBedConfig")}}})}});
}

}  // namespace duvetta::gen

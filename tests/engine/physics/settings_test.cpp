// The physics settings asset: layer names, the collision matrix and the query
// setting reach the run, bad entries are reported and left out, and content
// names layers through it.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "tests/engine/assets/temp_content.h"

namespace duvetta {
namespace {

// A valid asset that the tests apply as it is or spoil in one place. A matrix row lists the only
// layers its own layer collides with; a pair with no row on either side collides. A row may give
// its layer by number, as "11" does. The positions of rows and entries matter, because the
// expected messages below contain them.
PhysicsSettings Settings() {
  PhysicsSettings s;
  s.layerNames = {{0, "Default"}, {8, "Character"}, {9, "Bed"}, {10, "Trigger"}, {11, "Movement"}};
  s.collisionMatrix = {{"Trigger", {"Character"}}, {"11", {}}};
  s.queriesHitTriggers = true;
  return s;
}

TEST(PhysicsSettings, NamesMatrixAndQueriesReachTheRun) {
  Runtime rt;
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2) << "the engine's names before any settings";
  Physics::IgnoreLayerCollision(8, 9);  // replaced, not added to
  CaptureLog log;
  Settings().Apply();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(LayerMask::NameToLayer("Movement"), 11);
  // Applying replaces the whole name table, so a name known before but absent from the asset is
  // gone.
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), -1);
  EXPECT_EQ(LayerMask::LayerToName(8), "Character");
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  // The unknown name adds no bit: the result is 2048 + 512 = 2560.
  EXPECT_EQ(LayerMask::GetMask({"Movement", "Bed", "Nope"}).value, (1u << 11) | (1u << 9));
  struct Pair {
    int a, b;
    bool collide;
  };
  // Layers 8 and 10 are tried in both orders, since only 10 has a row and the answer must not
  // depend on the order. Layer 31 has neither a name nor a row and still collides with 0, while
  // the empty row of 11 cuts it off even from itself.
  for (const Pair& p :
       {Pair{8, 9, true}, Pair{8, 8, true}, Pair{0, 31, true}, Pair{10, 8, true}, Pair{8, 10, true}, Pair{10, 0, false},
        Pair{10, 10, false}, Pair{11, 11, false}, Pair{8, 11, false}, Pair{11, 10, false}}) {
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(p.a, p.b), !p.collide) << p.a << " with " << p.b;
  }
  EXPECT_TRUE(Physics::QueriesHitTriggers());
}

TEST(PhysicsSettings, BadEntriesAreReportedAndLeftOut) {
  struct Case {
    const char* name;
    void (*spoil)(PhysicsSettings&);
    const char* line;
  };
  const Case cases[] = {
      {"layer out of range", [](PhysicsSettings& s) { s.layerNames[32] = "Far"; },
       "/layerNames/32: layer 32 is outside 0..31 (left out)"},
      {"name used twice", [](PhysicsSettings& s) { s.layerNames[12] = "Bed"; },
       "/layerNames/12: the name \"Bed\" is given to two layers (left out)"},
      {"row of an unknown layer",
       [](PhysicsSettings& s) {
         // Settings() already holds rows 0 and 1, so this one is reported as row 2.
         s.collisionMatrix.push_back({"Water", {}});
       },
       "/collisionMatrix/2/layer: unknown layer \"Water\" (row left out)"},
      {"unknown layer in a row", [](PhysicsSettings& s) { s.collisionMatrix[0].collidesWith.push_back("40"); },
       "/collisionMatrix/0/collidesWith/1: unknown layer \"40\" (left out)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    PhysicsSettings s = Settings();
    c.spoil(s);
    CaptureLog log;
    s.Apply();
    // One bad entry gives one line; stopping here otherwise also protects the access to the first
    // line below.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(c.line), std::string::npos) << log.Lines()[0].text;
    // The rest still holds.
    EXPECT_EQ(LayerMask::NameToLayer("Bed"), 9);
    // In the "40" case this shows that the row survives with its good entry: 10 still ignores 0
    // and meets 8.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 8));
  }
}

TEST(PhysicsSettings, ContentNamesLayersThroughTheSettingsAsset) {
  fixtures::TempContent tmp;
  tmp.Write("content/config/PhysicsSettings.asset.json",
            R"({"$type": "PhysicsSettings", "layerNames": {"8": "Character", "11": "Movement"},
                "collisionMatrix": [{"layer": "Movement", "collidesWith": []}]})");
  // Sorted first, so the validator meets the names before the settings file.
  tmp.Write("content/characters/Boy.template.json",
            R"({"$type": "Template", "name": "Boy", "layer": "Character", "children": [{"name": "Pad", "layer": 11}]})");
  tmp.Write("content/scenes/Room.scene.json",
            R"({"$type": "Scene", "objects": [{"name": "Surface", "layer": "Movement"}, {"name": "Odd", "layer": "Nope"}]})");
  const ValidationReport report = Validate(tmp.Root());
  // Only "Nope" is reported, so "Character", "Movement" and the plain number 11 were all accepted.
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_EQ(report.errors[0], "scenes/Room.scene.json: /objects/1/layer: no layer is named \"Nope\" (left at 0)");

  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(tmp.Root());
  // The test never calls Apply itself: loading a template that names a layer is enough to bring
  // the settings in.
  const GameObject* boy = db.LoadTemplate("characters/Boy");
  ASSERT_NE(boy, nullptr);
  EXPECT_EQ(boy->Layer(), 8);
  EXPECT_EQ(boy->GetTransform().GetChild(0)->GetGameObject().Layer(), 11);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 8)) << "loading the names applied the whole asset";
}

}  // namespace
}  // namespace duvetta

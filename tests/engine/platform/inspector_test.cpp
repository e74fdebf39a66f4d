/*
 * Turns an object's described fields into inspector rows, edits the object through those rows and
 * draws them in an offscreen window. The types at the top give one component a field of many
 * kinds, and the fixture puts that component on a hero with a referenced friend and a tuning
 * asset. Rows lead back to the live object: SetRowValue takes just a row and a value, and the
 * tests read the change from the component. Row text is a copy made when the rows are built, so a
 * changed value shows after the next build or Draw.
 */
#include "engine/platform/inspector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/core.h"
#include "engine/render/render.h"
#include "tests/engine/render/gl_driver.h"

namespace duvetta {
namespace {

enum class Gait { Walk, Run };
// Has no registered names, so its row falls back to the number: C shows as "2".
enum class Unnamed { A, B, C };
// Registration happens as this constant is initialised; the names follow the order of the values,
// so Run, which is 1, shows as "Run".
const bool kGaitNames = RegisterEnumNames<Gait>({"Walk", "Run"});

struct Step {
  static void Describe(TypeBuilder<Step>& t) { t.Field("length", &Step::length); }
  float length = 0.5f;
};
struct Move {
  virtual ~Move() = default;
  static void Describe(TypeBuilder<Move>& t) { t.Field("power", &Move::power); }
  int power = 1;
};
// Describes height alone. The power row of a Jump comes from Move, which is named as its base in
// the registration below.
struct Jump : Move {
  static void Describe(TypeBuilder<Jump>& t) { t.Field("height", &Jump::height); }
  float height = 2;
};
class Tuning : public Asset {
 public:
  static void Describe(TypeBuilder<Tuning>& t) { t.Field("gravity", &Tuning::gravity); }
  float gravity = -9.8f;
};

// The initial values here are the ones the row test expects as text, so changing a default means
// changing that table too.
class EveryField : public Component {
 public:
  static void Describe(TypeBuilder<EveryField>& t) {
    t.Field("on", &EveryField::on);
    t.Field("count", &EveryField::count);
    t.Field("speed", &EveryField::speed);
    t.Field("title", &EveryField::title);
    t.Field("gait", &EveryField::gait);
    t.Field("unnamed", &EveryField::unnamed);
    t.Field("offset", &EveryField::offset);
    t.Field("tint", &EveryField::tint);
    t.Field("steps", &EveryField::steps);
    t.Field("first", &EveryField::first);
    t.Field("move", &EveryField::move);
    t.Field("target", &EveryField::target);
    t.Field("tuning", &EveryField::tuning);
  }
  bool on = true;
  int count = 7;
  float speed = 1.5f;
  std::string title = "hero";
  Gait gait = Gait::Run;
  Unnamed unnamed = Unnamed::C;
  Vector3 offset{1, 2, 3};
  Color tint{1, 0.5f, 0, 1};
  std::vector<Step> steps{Step{}, Step{}};
  Step first;
  // Declared as Move but holding a Jump, so the rows must follow the actual type to show height.
  Poly<Move> move{std::make_unique<Jump>()};
  Handle<GameObject> target;
  Tuning* tuning = nullptr;
};

DUVETTA_REGISTER(Step, void, "Tests.Step");
DUVETTA_REGISTER(Move, void, "Tests.Move");
DUVETTA_REGISTER(Jump, Move, "Tests.Jump");
DUVETTA_REGISTER(Tuning, Asset, "Tests.Tuning");
DUVETTA_REGISTER(EveryField, Component, "Tests.EveryField");

struct InspectorFixture : testing::Test {
  Runtime rt;
  GameObject* hero = nullptr;
  GameObject* friendGo = nullptr;
  EveryField* fields = nullptr;
  // Belongs to the fixture; the component just points to it.
  Tuning tuning;
  InspectorFixture() {
    rt.Scenes().CreateScene("level");
    hero = GameObject::Create("Hero");
    friendGo = GameObject::Create("Friend", &hero->GetTransform());
    fields = hero->AddComponent<EveryField>();
    fields->target = friendGo;
    fields->tuning = &tuning;
  }
  // Gives a pointer into rows, which is valid until that vector is cleared or rebuilt. A path that
  // is not there fails the test and gives null.
  const InspectorRow* Find(const std::vector<InspectorRow>& rows, const std::string& path) {
    for (const InspectorRow& r : rows)
      if (r.path == path) return &r;
    ADD_FAILURE() << "no row " << path;
    return nullptr;
  }
};

TEST_F(InspectorFixture, RowsShowEveryFieldKindWithItsValue) {
  std::vector<InspectorRow> rows;
  BuildObjectRows(*hero, rows);
  struct Expected {
    const char* path;
    FieldKind kind;
    const char* value;
    int depth;
  };
  // Depth grows by one for each step inside: steps is 0, steps[1] is 1 and steps[1].length is 2.
  // What a Poly or an asset reference holds sits one below the reference. In paths, list items use
  // brackets and nested fields a dot.
  const Expected expected[] = {
      {"EveryField/on", FieldKind::Bool, "true", 0},
      {"EveryField/count", FieldKind::Int, "7", 0},
      {"EveryField/speed", FieldKind::Float, "1.5", 0},
      {"EveryField/title", FieldKind::String, "hero", 0},
      {"EveryField/gait", FieldKind::Enum, "Run", 0},
      {"EveryField/unnamed", FieldKind::Enum, "2", 0},
      {"EveryField/offset", FieldKind::Vector3, "(1, 2, 3)", 0},
      {"EveryField/tint", FieldKind::Color, "(1, 0.5, 0, 1)", 0},
      {"EveryField/steps", FieldKind::List, "2 items", 0},
      {"EveryField/steps[1]", FieldKind::Record, "Step", 1},
      {"EveryField/steps[1].length", FieldKind::Float, "0.5", 2},
      {"EveryField/first.length", FieldKind::Float, "0.5", 1},
      {"EveryField/move", FieldKind::Poly, "Jump", 0},
      {"EveryField/move.power", FieldKind::Int, "1", 1},
      {"EveryField/move.height", FieldKind::Float, "2", 1},
      {"EveryField/target", FieldKind::ObjectRef, "Friend", 0},
      {"EveryField/tuning", FieldKind::AssetRef, "Tuning", 0},
      {"EveryField/tuning.gravity", FieldKind::Float, "-9.8", 1},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.path);
    const InspectorRow* row = Find(rows, e.path);
    if (!row) continue;
    EXPECT_EQ(row->kind, e.kind);
    EXPECT_EQ(row->value, e.value);
    EXPECT_EQ(row->depth, e.depth);
  }
  EXPECT_EQ(Find(rows, "EveryField/target")->link, friendGo->Id()) << "the link selects the referenced object";
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(rows[0].header);
  EXPECT_EQ(rows[0].label, "EveryField");
  // The cast matters because the row holds the address of the Component part, which is what an
  // untyped pointer must be compared with.
  EXPECT_EQ(rows[0].address, static_cast<Component*>(fields));

  // Closed rows keep their children out; empty references have nothing to open.
  rows.clear();
  fields->tuning = nullptr;
  // The callback answers, for a path, whether that row is open; here it closes steps alone.
  BuildObjectRows(*hero, rows, [](const std::string& path) { return path != "EveryField/steps"; });
  EXPECT_EQ(Find(rows, "EveryField/tuning")->value, "none");
  EXPECT_FALSE(Find(rows, "EveryField/tuning")->expandable);
  EXPECT_FALSE(Find(rows, "EveryField/steps")->expanded);
  // Searching backwards from position 0 can match only at the start, so a result of 0 would mean
  // that an item of the closed list got in.
  for (const InspectorRow& r : rows) EXPECT_NE(r.path.rfind("EveryField/steps[", 0), 0u) << r.path;
}

TEST_F(InspectorFixture, EditsWriteThroughTheRowsAndRefuseOtherKinds) {
  std::vector<InspectorRow> rows;
  BuildObjectRows(*hero, rows);
  // The value's type has to fit the row's kind: a float for Float, an int for Enum, a Vector4 for
  // Color. A mismatch is refused and leaves the field as it was, as count shows below.
  EXPECT_TRUE(SetRowValue(*Find(rows, "EveryField/move.height"), 4.5f));
  EXPECT_TRUE(SetRowValue(*Find(rows, "EveryField/gait"), 0));
  EXPECT_TRUE(SetRowValue(*Find(rows, "EveryField/title"), std::string("villain")));
  EXPECT_TRUE(SetRowValue(*Find(rows, "EveryField/tint"), Vector4{0, 1, 0, 0.5f}));
  EXPECT_TRUE(SetRowValue(*Find(rows, "EveryField/steps[0].length"), 0.25f));
  EXPECT_FALSE(SetRowValue(*Find(rows, "EveryField/count"), 2.0f)) << "a float does not go into an int";
  EXPECT_FALSE(SetRowValue(*Find(rows, "EveryField/steps"), 1));
  // The cast holds because the component starts with a Jump and the edit changes that object in
  // place.
  EXPECT_EQ(static_cast<Jump*>(fields->move.Get())->height, 4.5f);
  EXPECT_EQ(fields->gait, Gait::Walk);
  EXPECT_EQ(fields->title, "villain");
  EXPECT_EQ(fields->tint.g, 1);
  EXPECT_EQ(fields->steps[0].length, 0.25f);
  EXPECT_EQ(fields->count, 7);
}

TEST_F(InspectorFixture, DrawsAFrameOffscreenAndItsRowsEditTheObject) {
  RenderWindowConfig config;
  config.mode = RenderMode::Offscreen;
  config.width = 480;
  config.height = 360;
  RenderWindow window(config);
  test::KeepGLDriverLoaded();
  Renderer renderer(window);
  ASSERT_TRUE(renderer.HasGL());
  {
    Inspector inspector(window);
    ASSERT_TRUE(inspector.Ready());
    inspector.Draw(renderer, 1 / 60.0f);
    EXPECT_TRUE(inspector.Rows().empty()) << "hidden: nothing drawn";

    inspector.SetVisible(true);
    inspector.Select(hero);
    // An empty frame gives the image to compare with. Draw then adds to it without another Render,
    // so a difference between the two comes from the inspector's windows.
    renderer.Render(RenderFrame{});
    const PixelImage before = renderer.ReadPixels();
    inspector.Draw(renderer, 1 / 60.0f);
    const PixelImage after = renderer.ReadPixels();
    EXPECT_NE(before.rgba, after.rgba) << "the windows show on the image";
    SavePng((std::filesystem::temp_directory_path() / "duvetta_inspector.png").string(), after);

    // Points into the inspector's own rows, so it is used before the next Draw, which may rebuild
    // them.
    const InspectorRow* speed = nullptr;
    for (const InspectorRow& r : inspector.Rows())
      if (r.path == "EveryField/speed") speed = &r;
    ASSERT_NE(speed, nullptr);
    EXPECT_TRUE(SetRowValue(*speed, 3.25f));
    EXPECT_EQ(fields->speed, 3.25f);
    inspector.Draw(renderer, 1 / 60.0f);
    bool shown = false;
    for (const InspectorRow& r : inspector.Rows()) shown |= r.path == "EveryField/speed" && r.value == "3.25";
    EXPECT_TRUE(shown);
  }
}

}  // namespace
}  // namespace duvetta

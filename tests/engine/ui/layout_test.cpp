/*
 * Checks where the layout puts elements and when it runs again. The tests set up canvases and
 * elements, run Layout or Draw, and compare screen rects, quads or raycast hits with numbers
 * worked out by hand. The fixture's canvas maps a 1080 x 1920 reference onto a 540 x 960 screen,
 * so a canvas unit is half a pixel, with y running up from the bottom left. Other tests reach the
 * same components through a camera, a scene file or the type registry. The last test counts
 * layouts, and its cases depend on running in order.
 */
#include <functional>

#include "engine/assets/assets.h"
#include "engine/render/components.h"
#include "tests/engine/assets/temp_content.h"
#include "tests/engine/ui/ui_fixture.h"

namespace duvetta {
namespace {

struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  // Worked for the top left case: the anchor is at (0, 1920) units and the offset moves the pivot
  // to (20, 1900). A top left pivot then puts the rect at y 1800 to 1900, which halves to {10,
  // 900, 150, 50}. Stretched, the width is 1080 - 100 = 980 units, or 490 pixels.
  Rect expectedScreen;  // on 540x960 at scale 0.5
};

TEST_F(UiFixture, AnchorsPivotAndOffsetsPlaceTheRect) {
  const AnchorCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {220, 455, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {0, 0}, {25, 25, 490, 910}},
      {"top left corner, pivot top left", {0, 1}, {0, 1}, {0, 1}, {300, 100}, {20, -20}, {10, 900, 150, 50}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 0}, {0, 0, 540, 100}},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create("E", &canvasGo->GetTransform());
    // This local rt hides the rt that other tests use to run frames and build scenes.
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition = c.anchoredPosition;
    UiSystem::Get().Layout();
    Rect r = rt->ScreenRect();
    EXPECT_NEAR(r.x, c.expectedScreen.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expectedScreen.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expectedScreen.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expectedScreen.height, 1e-3f);
    Destroy(go);
    Frame();
  }
}

TEST_F(UiFixture, TransformMovesAndScalesFollowIntoTheLayout) {
  GameObject* go = Element("E", canvasGo, {100, 0}, {100, 100});
  auto* rt = go->GetComponent<RectTransform>();
  UiSystem::Get().Layout();
  EXPECT_EQ(go->GetTransform().LocalPosition(), (Vector3{100, 0, 0}));
  go->GetTransform().SetLocalPosition({-50, 20, 0});  // as a tween would
  go->GetTransform().SetLocalScale({2, 2, 1});
  UiSystem::Get().Layout();
  // The layout takes the Transform's new position back into anchoredPosition, so a move made there
  // is not overwritten by the old offset.
  EXPECT_EQ(rt->anchoredPosition, (Vector2{-50, 20}));
  // The centre is at 270 - 25 = 245 and 480 + 10 = 490, and 100 units x 2 x 0.5 is 100 pixels,
  // hence 195 and 440.
  EXPECT_EQ(rt->ScreenRect(), (Rect{195, 440, 100, 100}));
  // Unscaled, the element would cover only 220 to 270 across and 465 to 515 up, and this point
  // would miss it.
  EXPECT_EQ(EventSystem::RaycastAt({200, 445}), go);  // the scaled area is hit
}

TEST_F(UiFixture, ScalerMatchesWidthOrHeight) {
  CanvasScaler s;
  EXPECT_FLOAT_EQ(s.ScaleFor({540, 960}), 0.5f);
  s.matchWidthOrHeight = 1;
  // The width ratio is 1 and the height ratio 0.5, so this result can only come from the height.
  EXPECT_FLOAT_EQ(s.ScaleFor({1080, 960}), 0.5f);
  s.matchWidthOrHeight = 0.5f;
  // A plain average would give 1.25; the square root of 2 x 0.5 gives 1.
  EXPECT_NEAR(s.ScaleFor({2160, 960}), 1.0f, 1e-5f);  // geometric blend of 2 and 0.5
  // Expand fits the whole reference: a tall phone keeps the width, a landscape window the height.
  s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  // Expand takes the smaller ratio: 1 against 1.3125 here, then 0.5625 against about 1.78.
  EXPECT_FLOAT_EQ(s.ScaleFor({1080, 2520}), 1.0f);
  EXPECT_FLOAT_EQ(s.ScaleFor({1920, 1080}), 0.5625f);
  EXPECT_FLOAT_EQ(s.ScaleFor({720, 1280}), 2.0f / 3.0f);
}

TEST_F(UiFixture, CameraCanvasFillsTheViewAtItsPlaneDistanceAndWorldCanvasSitsInTheScene) {
  UiCamera cam;
  cam.view = Matrix4x4::LookAt({0, 0, 0}, {0, 0, 1});
  // The aspect is that of the 540 x 960 screen, which the camera canvas needs to land on the same
  // pixels as the overlay.
  cam.projection = Matrix4x4::Perspective(60, 540.0f / 960.0f, 0.1f, 100);
  GameObject* e = Element("E", canvasGo, {0, 0}, {200, 100});
  UiSystem::Get().Layout();
  // Kept by value as the yardstick: switching the canvas to camera mode must not move the element
  // on screen.
  Rect overlay = e->GetComponent<RectTransform>()->ScreenRect();

  canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
  canvas->planeDistance = 10;
  canvas->customCamera = [cam] { return cam; };
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.layers.size(), 1u);
  EXPECT_EQ(list.layers[0].mode, CanvasRenderMode::ScreenSpaceCamera);
  Rect projected = e->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(projected.x, overlay.x, 0.01f);
  EXPECT_NEAR(projected.width, overlay.width, 0.01f);
  EXPECT_NEAR(canvas->CanvasToWorld({0, 0}).z, 10.0f, 1e-4f);
  // Here the corners carry projected depth, which must lie between -1 and 1 to fall inside the
  // view.
  float depth = list.quads[0].corners[0].z;
  EXPECT_GT(depth, -1.0f);
  EXPECT_LT(depth, 1.0f);
  EXPECT_EQ(EventSystem::RaycastAt({270, 480}), e);

  // A world canvas 200 x 100 units at z 20, scaled to 2 x 1 world units.
  GameObject* worldGo = GameObject::Create("World");
  auto* world = worldGo->AddComponent<Canvas>();
  world->renderMode = CanvasRenderMode::WorldSpace;
  world->customCamera = [cam] { return cam; };
  worldGo->GetComponent<RectTransform>()->sizeDelta = {200, 100};
  worldGo->GetTransform().SetPosition({0, 0, 20});
  worldGo->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  GameObject* plate = GameObject::Create("Plate", &worldGo->GetTransform());
  plate->AddComponent<RectTransform>()->Stretch();
  plate->AddComponent<Image>();
  const UiDrawList& both = Draw();
  ASSERT_EQ(both.layers.size(), 2u);
  const UiLayer& worldLayer = both.layers[0].mode == CanvasRenderMode::WorldSpace ? both.layers[0] : both.layers[1];
  const UiQuad& q = both.quads[worldLayer.firstQuad];
  // World quads hold world positions: 200 x 0.01 = 2 wide about x 0 puts the left edge at -1, and
  // half of 100 x 0.01 puts the top at 0.5.
  EXPECT_NEAR(q.corners[0].x, -1.0f, 1e-4f);
  EXPECT_NEAR(q.corners[2].y, 0.5f, 1e-4f);
  EXPECT_NEAR(q.corners[0].z, 20.0f, 1e-4f);
  // The camera canvas is nearer, so it is drawn later and hit first; without it the world plate is hit.
  EXPECT_EQ(both.layers[1].mode, CanvasRenderMode::ScreenSpaceCamera);
  EXPECT_EQ(EventSystem::RaycastAt({270, 480}), e);
  canvasGo->SetActive(false);
  EXPECT_EQ(EventSystem::RaycastAt({270, 480}), plate);
  EXPECT_EQ(EventSystem::RaycastAt({5, 5}), nullptr);
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// Content files name types and fields by string, so a renamed or unregistered one would fail there
// without a compile error. The write below goes through the registry's address and must show up in
// the component itself.
TEST_F(UiFixture, ContentFilesCanAuthorInterfaceFields) {
  const TypeInfo* image = TypeRegistry::Find("UI.Image");
  ASSERT_NE(image, nullptr);
  const FieldInfo* fill = image->FindField("fillAmount");
  ASSERT_NE(fill, nullptr);
  EXPECT_NE(image->FindField("color"), nullptr);  // from Graphic
  GameObject* go = Element("Bar", canvasGo, {0, 0}, {10, 10});
  Image* img = go->GetComponent<Image>();
  *static_cast<float*>(fill->Address(image->fromComponent(img))) = 0.25f;
  EXPECT_EQ(img->fillAmount, 0.25f);
  for (const char* name : {"UI.RectTransform", "UI.Canvas", "UI.Text", "UI.Button", "UI.Toggle", "UI.Dropdown",
                           "UI.Scrollbar", "UI.Mask", "UI.RoundedImage", "UI.GradientEffect", "UI.Joystick"})
    EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
}

}  // namespace
}  // namespace duvetta

namespace duvetta {
namespace {

// The scene's ref of 1 points at the object with id 1 and must resolve to the Camera component on
// it.
TEST_F(UiFixture, ACanvasCameraIsAReferenceToACameraComponentInTheScene) {
  fixtures::TempContent content;
  content.Write("content/scenes/Hud.scene.json", R"({"$type": "Scene", "objects": [
    {"id": 1, "name": "Main Camera", "position": [0, 0, -10], "components": [{"$type": "Camera"}]},
    {"name": "Hud", "components": [
      {"$type": "Canvas", "renderMode": "ScreenSpaceCamera", "planeDistance": 5, "worldCamera": {"ref": 1}}],
     "children": [{"name": "Badge", "components": [
      {"$type": "RectTransform", "sizeDelta": [100, 100]}, {"$type": "Image"}]}]}
  ]})");
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(content.Root());
  rt.Scenes().BuildScene("Hud", AssetDatabase::SceneBuilder("scenes/Hud"));
  // Stops on a load error, before the lookups below follow pointers to objects that may not have
  // been built.
  ASSERT_EQ(db.ErrorCount(), 0);
  auto* hud = GameObject::Find("Hud")->GetComponent<Canvas>();
  auto* camera = GameObject::Find("Main Camera")->GetComponent<Camera>();
  ASSERT_EQ(hud->worldCamera.Get(), camera);

  // Drawn through the camera at its plane distance: 5 units in front of it, depth inside the view.
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.layers.size(), 2u);  // the fixture's overlay canvas and this one
  // The camera canvas comes first, so the overlay is drawn over it. This test puts nothing on the
  // overlay, which leaves the ray below to Badge.
  const UiLayer& layer = list.layers[0];
  EXPECT_EQ(layer.mode, CanvasRenderMode::ScreenSpaceCamera);
  // The camera is at z -10 looking along +z, so 5 units ahead of it is z -5.
  EXPECT_NEAR(hud->CanvasToWorld({0, 0}).z, -5, 1e-4f);
  const float depth = list.quads[layer.firstQuad].corners[0].z;
  EXPECT_GT(depth, -1);
  EXPECT_LT(depth, 1);
  EXPECT_EQ(EventSystem::RaycastAt({270, 480}), GameObject::Find("Badge"));

  // Without its camera the canvas draws as an overlay; the render-mode switch moves it into the world.
  camera->GetGameObject().SetActive(false);
  Destroy(camera);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Draw().layers.back().mode, CanvasRenderMode::ScreenSpaceOverlay);
  static_cast<ICanvasRenderMode*>(hud)->SetRenderMode(CanvasRenderMode::WorldSpace);
  EXPECT_EQ(hud->GetRenderMode(), CanvasRenderMode::WorldSpace);
}

// The layout does its work again only after something it reads has changed,
// and then shows the change; a frame with no change keeps the last layout.
TEST_F(UiFixture, LaysOutOnlyWhenSomethingItReadsChanged) {
  UiSystem& ui = UiSystem::Get();
  GameObject* panel = Element("Panel", canvasGo, {0, 0}, {400, 400});
  GameObject* a = Element("A", panel, {-100, 0}, {100, 100});
  GameObject* b = Element("B", panel, {100, 0}, {100, 100});
  auto* grid = Element("Grid", canvasGo, {0, -300}, {400, 100})->AddComponent<GridLayoutGroup>();
  GameObject* cell = Element("Cell", &grid->GetGameObject(), {0, 0}, {10, 10});
  auto* group = panel->AddComponent<CanvasGroup>();
  ui.Layout();
  const RectTransform& art = *a->GetComponent<RectTransform>();
  const auto topAt = [&](Vector2 p) { return ui.Raycast(p); };

  // Each case changes one input, then tests the layout that follows. The cases build on one
  // another, so moving or removing one shifts the numbers expected after it.
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> shows;  // the new layout shows the change
  };
  const Case cases[] = {
      {"a value of a RectTransform",
       [&] {
         a->GetComponent<RectTransform>()->anchoredPosition = {-120, 0};
       },
       [&] {
         // The centre at -120 less half of the width of 100 puts the left edge at -170.
         return art.ScreenRect().x == Screen({-170, 0}).x;
       }},
      {"a RectTransform value added to",
       [&] {
         a->GetComponent<RectTransform>()->sizeDelta += Vector2{20, 0};
       },
       [&] { return art.ScreenRect().width == 60; }},
      {"the Transform moved",
       [&] {
         a->GetTransform().SetLocalPosition({-140, 0, 0});
       },
       [&] {
         return art.ScreenRect().x == Screen({-200, 0}).x;
       }},
      {"the parent scaled",
       [&] {
         // The scale reaches the children's offsets as well as their sizes: a becomes 120 x 2 x
         // 0.5 = 120 pixels wide, and b's centre moves from 100 to 200, where later cases probe
         // it.
         panel->GetTransform().SetLocalScale({2, 2, 1});
       },
       [&] { return art.ScreenRect().width == 120; }},
      {"an element switched off", [&] { b->SetActive(false); },
       [&] {
         return topAt(Screen({100, 0})) == panel;
       }},
      {"an element switched on", [&] { b->SetActive(true); },
       [&] {
         return topAt(Screen({200, 0})) == b;
       }},
      {"its graphic disabled", [&] { b->GetComponent<Image>()->SetEnabled(false); },
       [&] {
         // b itself stays active; only its Image drops out of the raycast, so the panel beneath
         // answers.
         return topAt(Screen({200, 0})) == panel;
       }},
      {"an element added",
       [&] {
         Element("C", panel, {0, 100}, {50, 50});
       },
       [&] {
         return topAt(Screen({0, 200}))->Name() == "C";
       }},
      {"the sibling order", [&] { a->GetTransform().SetAsFirstSibling(); },
       [&] { return panel->GetTransform().GetChild(0) == &a->GetTransform(); }},
      {"the screen's size",
       [] {
         // The screen now equals the reference, so the scale is 1 and a is 120 x 2 = 240 pixels
         // wide. Halving the reference in the next case makes the scale 2 and the width 480.
         Input::SetScreenSize({1080, 1920});
       },
       [&] { return art.ScreenRect().width == 240; }},
      {"the scaler's reference",
       [&] {
         canvasGo->GetComponent<CanvasScaler>()->referenceResolution = {540, 960};
       },
       [&] { return art.ScreenRect().width == 480; }},
      {"the grid's cells",
       [&] {
         grid->cellSize = {30, 30};
       },
       [&] {
         return cell->GetComponent<RectTransform>()->sizeDelta == Vector2{30, 30};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = ui.LayoutCount();
    // This idle call shows that the previous case has settled; otherwise a leftover change could
    // be the one counted below.
    ui.Layout();
    EXPECT_EQ(ui.LayoutCount(), before) << "nothing changed: the last layout stands";
    c.change();
    ui.Layout();
    EXPECT_EQ(ui.LayoutCount(), before + 1);
    EXPECT_TRUE(c.shows());
  }
  // What is read when it is used needs no new layout: a group's alpha and raycast blocking.
  const uint64_t before = ui.LayoutCount();
  group->alpha = 0.5f;
  const UiDrawList& list = Draw();
  ASSERT_FALSE(list.quads.empty());
  EXPECT_FLOAT_EQ(list.quads.front().colors[0].a, 0.5f);  // the panel's
  group->blocksRaycasts = false;
  // b's Image is still disabled, so the panel was the target at this point until its group stopped
  // blocking raycasts.
  EXPECT_EQ(topAt(Screen({200, 0})), nullptr);
  EXPECT_EQ(ui.LayoutCount(), before);
  // A World canvas riding on a moving object is only placed again.
  GameObject* carrier = GameObject::Create("Carrier");
  GameObject* worldGo = GameObject::Create("World", &carrier->GetTransform());
  auto* world = worldGo->AddComponent<Canvas>();
  world->renderMode = CanvasRenderMode::WorldSpace;
  world->customCamera = [] { return UiCamera{}; };
  // Takes in the new canvas first, so that the count below measures the carrier's move alone.
  ui.Layout();
  const uint64_t placed = ui.LayoutCount();
  carrier->GetTransform().SetLocalPosition({3, 0, 0});
  ui.Layout();
  EXPECT_EQ(ui.LayoutCount(), placed);
  EXPECT_EQ(world->CanvasToWorld({0, 0}), (Vector3{3, 0, 0}));
  // A frame where nothing changes lays nothing out.
  Frame();
  // Read after one frame, so that work still due from the changes above is not counted against the
  // idle frames.
  const uint64_t settled = ui.LayoutCount();
  Frame();
  Frame();
  EXPECT_EQ(ui.LayoutCount(), settled);
}

}  // namespace
}  // namespace duvetta

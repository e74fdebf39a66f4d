// A scene that looks like a game level, made of scene objects: a room (floor,
// rug, walls), a bed with a headboard, pillows and a blanket, three ragdolls
// of 13 rounded bodies each with faces (one outlined), a lamp, a light with
// shadows, the main camera and an interface overlay (a top bar with the level
// and money, a progress bar and a button). LevelMotion moves the poses,
// changes the faces' weights and fills the bar every frame, as play would.
//
// The benchmarks take the scene from BuildLevelScene; to measure other
// content, hand them another function that builds or loads the scene into the
// current one.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

namespace duvetta::bench {

// Sways the limbs and bodies of the ragdolls, changes their faces and fills the bar.
class LevelMotion : public Component {
 public:
  static void Describe(TypeBuilder<LevelMotion>&) {}
  struct Limb {
    Transform* transform;
    Quaternion rest;
    float phase, amplitude;
  };
  std::vector<Limb> limbs;
  std::vector<SkinnedMeshRenderer*> faces;
  Image* progress = nullptr;
  float time = 0;

  void Update() override {
    time += 1.0f / 60.0f;  // fixed, so every run shows the same frames
    for (const Limb& l : limbs)
      l.transform->SetLocalRotation(l.rest * Quaternion::Euler(l.amplitude * std::sin(time * 2.1f + l.phase), 0,
                                                               0.5f * l.amplitude * std::cos(time * 1.3f + l.phase)));
    for (size_t i = 0; i < faces.size(); ++i) {
      const float wave = 0.5f + 0.5f * std::sin(time * 1.7f + float(i));
      faces[i]->SetBlendShapeWeight(int(FaceShape::MouthOpen), 60 * wave);
      faces[i]->SetBlendShapeWeight(int(FaceShape::EyesClosed), i == 0 ? 0 : 100 * wave);
      faces[i]->SetBlendShapeWeight(int(FaceShape::Smile), i == 0 ? 100 : 0);
    }
    if (progress) progress->SetFillAmount(0.5f + 0.5f * std::sin(time * 0.7f));
  }
};

namespace level_detail {

inline MeshRenderer* Shape(const char* name, Transform* parent, PrimitiveKind kind, Vector3 size, Vector3 position,
                           Color color, float corner = 0.1f) {
  GameObject* go = GameObject::Create(name, parent);
  go->GetTransform().SetLocalPosition(position);
  auto* r = go->AddComponent<MeshRenderer>();
  r->primitive = kind;
  r->size = size;
  r->cornerRadius = corner;
  r->baseColor = color;
  return r;
}

inline RectTransform* UiRect(const char* name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = GameObject::Create(name, &parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

// A ragdoll lying face up along +z, its hips at root: 13 bodies and a face.
inline void AddRagdoll(LevelMotion& motion, Vector3 root, float turn, Color shirt, Color pants, Color skin,
                       bool outlined) {
  GameObject* body = GameObject::Create("Ragdoll");
  body->GetTransform().SetPosition(root);
  body->GetTransform().SetRotation(Quaternion::Euler(0, turn, 0));
  Transform* t = &body->GetTransform();
  using P = PrimitiveKind;
  Shape("Hips", t, P::RoundedBox, {0.3f, 0.14f, 0.17f}, {0, 0, 0}, pants, 0.05f);
  Transform* chest =
      &Shape("Chest", t, P::RoundedBox, {0.32f, 0.15f, 0.28f}, {0, 0.01f, 0.24f}, shirt, 0.06f)->GetTransform();
  motion.limbs.push_back({chest, chest->LocalRotation(), float(motion.limbs.size()), 3});
  MeshRenderer* head = Shape("Head", t, P::Sphere, {0.18f, 0, 0}, {0, 0.03f, 0.56f}, skin);
  head->GetTransform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // the face looks up
  auto* face = head->GetGameObject().AddComponent<SkinnedMeshRenderer>();
  face->radius = 0.18f;
  motion.faces.push_back(face);
  for (float side : {-1.0f, 1.0f}) {
    // Each limb turns about its joint: the parts hang below a pivot object.
    auto limb = [&](const char* name, Transform* parent, Vector3 joint, Vector3 dir, float length, float radius,
                    Color color) {
      GameObject* pivot = GameObject::Create(name, parent);
      pivot->GetTransform().SetLocalPosition(joint);
      pivot->GetTransform().SetLocalRotation(Quaternion::FromToRotation(Vector3::Forward(), dir));
      MeshRenderer* r =
          Shape(name, &pivot->GetTransform(), P::Capsule, {radius, length, 0}, {0, 0, length * 0.5f}, color);
      r->axis = Axis::Z;
      motion.limbs.push_back(
          {&pivot->GetTransform(), pivot->GetTransform().LocalRotation(), float(motion.limbs.size()) * 0.7f, 8});
      return &pivot->GetTransform();
    };
    Transform* upper = limb("UpperArm", t, {side * 0.2f, 0, 0.33f}, {side * 0.8f, 0, -0.6f}, 0.22f, 0.055f, shirt);
    Transform* lower = limb("Forearm", upper, {0, 0, 0.22f}, {side * 0.2f, 0, 1}, 0.2f, 0.045f, skin);
    Shape("Hand", lower, P::Sphere, {0.05f, 0, 0}, {0, 0, 0.22f}, skin);
    Transform* thigh = limb("Thigh", t, {side * 0.08f, 0, -0.04f}, {side * 0.15f, 0, -1}, 0.26f, 0.07f, pants);
    Transform* shin = limb("Shin", thigh, {0, 0, 0.26f}, {0, 0, 1}, 0.24f, 0.055f, pants);
    Shape("Foot", shin, P::RoundedBox, {0.09f, 0.15f, 0.06f}, {0, 0.04f, 0.26f}, {0.95f, 0.95f, 0.97f}, 0.03f);
  }
  if (outlined) body->AddComponent<HighlightEffect>()->outlineColor = {1, 0.45f, 0.35f, 1};
}

}  // namespace level_detail

// Builds the level into the current scene.
inline void BuildLevelScene() {
  using namespace level_detail;
  using P = PrimitiveKind;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->GetTransform().SetPosition({0, 5.2f, -3.0f});
  cam->GetTransform().SetRotation(Quaternion::Euler(56, 0, 0));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 48;
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = 40;
  camera->backgroundColor = {0.86f, 0.8f, 0.9f, 1};

  GameObject* sun = GameObject::Create("Sun");
  sun->GetTransform().SetRotation(Quaternion::LookRotation(Vector3{0.5f, -1, 0.35f}.Normalized()));
  auto* light = sun->AddComponent<Light>();
  light->color = {1, 0.96f, 0.9f, 1};
  light->intensity = 1.05f;

  // The room, which casts no shadows (the light sees it from inside).
  auto room = [](const char* name, P kind, Vector3 size, Vector3 position, Color color) {
    MeshRenderer* r = Shape(name, nullptr, kind, size, position, color, 0.005f);
    r->castShadows = false;
    r->smoothness = 0.1f;
  };
  room("Floor", P::Plane, {12, 0, 12}, {0, 0, 0}, {0.86f, 0.72f, 0.6f, 1});
  room("Rug", P::RoundedBox, {3.4f, 0.01f, 2.2f}, {0, 0.005f, -0.6f}, {0.72f, 0.84f, 0.8f, 1});
  room("BackWall", P::Box, {8, 4, 0.2f}, {0, 2, 3.3f}, {0.98f, 0.9f, 0.84f, 1});
  room("LeftWall", P::Box, {0.2f, 4, 8}, {-3.6f, 2, 0}, {0.94f, 0.86f, 0.86f, 1});
  room("RightWall", P::Box, {0.2f, 4, 8}, {3.6f, 2, 0}, {0.94f, 0.86f, 0.86f, 1});

  // The bed.
  GameObject* bed = GameObject::Create("Bed");
  Transform* b = &bed->GetTransform();
  Shape("Frame", b, P::RoundedBox, {3.0f, 0.3f, 2.9f}, {0, 0.2f, 0.5f}, {0.7f, 0.55f, 0.45f, 1}, 0.08f);
  Shape("Mattress", b, P::RoundedBox, {2.9f, 0.25f, 2.8f}, {0, 0.45f, 0.5f}, {0.97f, 0.97f, 1, 1}, 0.1f);
  Shape("Blanket", b, P::RoundedBox, {2.95f, 0.06f, 1.25f}, {0, 0.6f, -0.3f}, {0.62f, 0.75f, 0.95f, 1}, 0.03f);
  Shape("Headboard", b, P::RoundedBox, {3.1f, 1.1f, 0.14f}, {0, 0.85f, 1.95f}, {0.7f, 0.55f, 0.45f, 1}, 0.07f);
  for (int i = 0; i < 3; ++i)
    Shape("Pillow", b, P::RoundedBox, {0.6f, 0.12f, 0.32f}, {-0.9f + 0.9f * float(i), 0.63f, 1.55f},
          {1, 0.93f, 0.95f, 1}, 0.05f);
  Shape("Table", nullptr, P::Cylinder, {0.25f, 0.6f, 0}, {1.95f, 0.3f, 1.7f}, {0.9f, 0.8f, 0.95f, 1});
  Shape("Lamp", nullptr, P::Sphere, {0.18f, 0, 0}, {1.95f, 0.85f, 1.7f}, {1, 0.95f, 0.7f, 1})->emission = {0.5f, 0.45f,
                                                                                                           0.2f, 1};

  GameObject* director = GameObject::Create("LevelMotion");
  auto* motion = director->AddComponent<LevelMotion>();
  const Color shirts[3] = {{1, 0.62f, 0.66f, 1}, {0.72f, 0.92f, 0.66f, 1}, {0.8f, 0.7f, 1, 1}};
  const Color pants[3] = {{0.45f, 0.5f, 0.75f, 1}, {0.5f, 0.6f, 0.85f, 1}, {0.95f, 0.7f, 0.55f, 1}};
  const Color skins[3] = {{1, 0.85f, 0.74f, 1}, {0.85f, 0.65f, 0.5f, 1}, {0.7f, 0.52f, 0.4f, 1}};
  for (int i = 0; i < 3; ++i)
    AddRagdoll(*motion, {-0.9f + 0.9f * float(i), 0.7f, 0.75f}, float(i - 1) * 6, shirts[i], pants[i], skins[i], i == 2);

  // The interface: a top bar with the level and the money, a progress bar, a button.
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<CanvasScaler>();
  Transform& canvas = canvasGo->GetTransform();
  RectTransform* bar = UiRect("TopBar", canvas, {0.5f, 1}, {0, -90}, {1000, 130});
  auto* barImage = bar->GetGameObject().AddComponent<RoundedImage>();
  barImage->color = {1, 1, 1, 0.85f};
  barImage->cornerRadius = 40;
  auto* level =
      UiRect("Level", bar->GetTransform(), {0.5f, 0.5f}, {-250, 0}, {400, 90})->GetGameObject().AddComponent<Text>();
  level->text = "Level 12";
  level->color = {0.3f, 0.3f, 0.45f, 1};
  auto* money =
      UiRect("Money", bar->GetTransform(), {0.5f, 0.5f}, {280, 0}, {360, 90})->GetGameObject().AddComponent<Text>();
  money->text = "1,250";
  money->color = {0.95f, 0.65f, 0.2f, 1};
  RectTransform* track = UiRect("Progress", canvas, {0.5f, 1}, {0, -220}, {800, 40});
  track->GetGameObject().AddComponent<RoundedImage>()->color = {0.2f, 0.2f, 0.3f, 0.4f};
  auto* fill =
      UiRect("Fill", track->GetTransform(), {0.5f, 0.5f}, {0, 0}, {800, 40})->GetGameObject().AddComponent<Image>();
  fill->type = ImageType::Filled;
  fill->color = {0.45f, 0.85f, 0.5f, 1};
  motion->progress = fill;
  RectTransform* button = UiRect("Restart", canvas, {1, 0}, {-150, 150}, {180, 180});
  button->GetGameObject().AddComponent<RoundedImage>()->color = {1, 0.55f, 0.45f, 1};
  button->GetGameObject().AddComponent<Button>();
}

}  // namespace duvetta::bench

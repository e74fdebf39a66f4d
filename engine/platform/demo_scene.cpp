// The render check scene: every scene-layer render feature once.
#include "engine/platform/main_loop.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"

namespace duvetta {

namespace {
// Returns the renderer, not the object; callers reach the object through it to add more
// components.
MeshRenderer* AddShape(const char* name, PrimitiveKind kind, Vector3 size, Vector3 position, Color color) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform().SetPosition(position);
  MeshRenderer* r = go->AddComponent<MeshRenderer>();
  r->primitive = kind;
  r->size = size;
  r->baseColor = color;
  return r;
}
}  // namespace

void BuildDemoScene(Scene&) {
  GameObject* sun = GameObject::Create("Sun");
  sun->GetTransform().SetRotation(Quaternion::Euler(50, -30, 0));
  sun->AddComponent<Light>()->intensity = 1.1f;

  AddShape("Floor", PrimitiveKind::Plane, {8, 0, 8}, {0, 0, 0}, {0.55f, 0.6f, 0.7f});
  MeshRenderer* bed = AddShape("Bed", PrimitiveKind::RoundedBox, {2.4f, 0.4f, 3.2f}, {0, 0.2f, 0}, {0.95f, 0.93f, 0.9f});
  bed->cornerRadius = 0.15f;
  AddShape("Pillow", PrimitiveKind::RoundedBox, {1.2f, 0.2f, 0.6f}, {0, 0.5f, 1.1f}, {0.6f, 0.75f, 0.95f});

  // A sleeper: capsule body with an outline, a sphere head with a sleeping face and floating "z" marks.
  MeshRenderer* body =
      AddShape("Sleeper", PrimitiveKind::Capsule, {0.3f, 1.6f, 0}, {0.3f, 0.7f, -0.2f}, {0.95f, 0.55f, 0.4f});
  body->axis = Axis::Z;
  HighlightEffect* outline = body->GetGameObject().AddComponent<HighlightEffect>();
  outline->outlineColor = {1, 0.85f, 0.2f, 1};
  MeshRenderer* head = AddShape("Head", PrimitiveKind::Sphere, {0.32f, 0, 0}, {0.3f, 0.8f, 0.85f}, {1, 0.82f, 0.7f});
  head->GetTransform().SetRotation(Quaternion::Euler(-70, 180, 0));
  SkinnedMeshRenderer* face = head->GetGameObject().AddComponent<SkinnedMeshRenderer>();
  face->radius = 0.32f;
  face->SetBlendShapeWeight(0, 100);  // eyes closed
  face->SetBlendShapeWeight(2, 40);
  GameObject* marks = GameObject::Create("SleepMarks");
  marks->GetTransform().SetPosition({0.3f, 1.2f, 0.9f});
  ParticleEmitter* z = marks->AddComponent<ParticleEmitter>();
  z->texture = ParticleTexture::LetterZ;
  z->looping = true;
  z->burstCount = 1;
  z->rateOverTime = 1.5f;
  z->startLifetime = 2.5f;
  z->startSpeed = 0.3f;
  z->startSize = 0.25f;
  z->startColor = {0.35f, 0.4f, 0.9f, 1};
  z->Play();

  // A ball that bobs through an animator driven by its own playing time.
  MeshRenderer* ball = AddShape("Ball", PrimitiveKind::Sphere, {0.3f, 0, 0}, {-1.0f, 0.9f, -0.4f}, {0.3f, 0.8f, 0.45f});
  Animator* bob = ball->GetGameObject().AddComponent<Animator>();
  AnimatorBinding b;
  b.curve = AnimationCurve::EaseInOut(0, 0.9f, 1, 1.4f);
  b.curve.wrap = CurveWrap::PingPong;
  b.property = AnimatedProperty::LocalPositionY;
  bob->bindings.push_back(b);
  GameObject* dust = GameObject::Create("Dust");
  dust->GetTransform().SetPosition({-1.0f, 0.05f, -1.2f});
  ParticleEmitter* puff = dust->AddComponent<ParticleEmitter>();
  puff->burstCount = 14;
  puff->startSpeed = 0.8f;
  puff->spreadAngle = 70;
  puff->startLifetime = 3;
  puff->gravityModifier = 0.02f;
  puff->startColor = {0.9f, 0.85f, 0.75f, 0.8f};
  puff->Play();

  GameObject* volume = GameObject::Create("PostProcess");
  volume->AddComponent<PostProcessVolume>()->profile.colorGrading.colorFilter = {1, 0.95f, 0.88f, 1};

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  cam->AddComponent<CameraBrain>();
  GameObject* target = GameObject::Create("CameraTarget");
  target->GetTransform().SetPosition({0, 0.6f, 0.2f});
  GameObject* rig = GameObject::Create("VirtualCamera");
  VirtualCamera* vcam = rig->AddComponent<VirtualCamera>();
  vcam->follow = &target->GetTransform();
  vcam->lookAt = &target->GetTransform();
  vcam->followOffset = {2.2f, 3.2f, -4.2f};
  vcam->lens.fieldOfView = 50;
  rig->AddComponent<CameraNoise>()->amplitudeGain = 0.5f;
}

}  // namespace duvetta

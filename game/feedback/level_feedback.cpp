#include "game/feedback/level_feedback.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tweens.h"
#include "game/audio/sound_controller.h"
#include "game/audio/vibration_controller.h"
#include "game/characters/character.h"
#include "game/environment/triggers.h"
#include "game/framework/event_bus.h"
#include "game/framework/object_pool.h"
#include "game/level/level_manager.h"
#include "game/rules/throw_partners_rules.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

namespace {

// Flashes the meshes that show a body part: its own renderer and those on its children that
// are not bones of their own (the sleeve, the hand), up to a few.
template <class Fn>
void ForMeshesOf(CharacterBodyPart& part, Fn&& fn) {
  constexpr int kMost = 3;
  int n = 0;
  if (MeshRenderer* own = part.GetComponent<MeshRenderer>()) fn(*own), ++n;
  for (Transform* child : part.GetTransform().Children()) {
    if (n >= kMost) return;
    if (child->GetComponent<CharacterBodyPart>()) continue;
    if (MeshRenderer* mesh = child->GetComponent<MeshRenderer>()) fn(*mesh), ++n;
  }
}

void Spawn(const std::string& poolName, Vector3 position) {
  if (EasyObjectPool* pool = EasyObjectPool::instance().Get())
    pool->GetObjectFromPool(poolName, position, Quaternion::Identity());
}

}  // namespace

void LevelFeedback::Describe(TypeBuilder<LevelFeedback>& t) {
  t.Field("flashEmission", &LevelFeedback::flashEmission);
  t.Field("flashSeconds", &LevelFeedback::flashSeconds);
  t.Field("hitPoolName", &LevelFeedback::hitPoolName);
  t.Field("sparksLift", &LevelFeedback::sparksLift);
  t.Field("starsPoolName", &LevelFeedback::starsPoolName);
  t.Field("shakePerImpulse", &LevelFeedback::shakePerImpulse);
  t.Field("maxShake", &LevelFeedback::maxShake);
  t.Field("shakeInterval", &LevelFeedback::shakeInterval);
  t.Field("slowMotionScale", &LevelFeedback::slowMotionScale);
  t.Field("slowMotionSeconds", &LevelFeedback::slowMotionSeconds);
  t.Field("leavingLookAhead", &LevelFeedback::leavingLookAhead);
  t.Field("confetti", &LevelFeedback::confetti);
}

void LevelFeedback::Awake() {
  impulse_ = GetComponent<ImpulseSource>();
  freed_.reserve(8);
}

void LevelFeedback::OnEnable() {
  CharacterBodyPart::onHealthBlow().Add(this, [this](const CharacterBodyPart::Blow& blow) { OnBlow(blow); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelDone(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelFail(); });
}

void LevelFeedback::OnDisable() {
  CharacterBodyPart::onHealthBlow().Remove(this);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  EndSlowMotion();
}

void LevelFeedback::OnDestroy() {
  // Meshes that outlive this (a scene being replaced takes both) get their own emission back.
  for (int i = 0; i < int(flashes_.size()); ++i) {
    Tweens::Get().Kill(&flashes_[size_t(i)]);
    SetFlashLevel(i, 0);
  }
  EndSlowMotion();
}

float LevelFeedback::ShakeFor(float strength) const { return std::clamp(strength * shakePerImpulse, 0.0f, maxShake); }

void LevelFeedback::OnBlow(const CharacterBodyPart::Blow& blow) {
  CharacterBodyPart& part = *blow.part;
  ForMeshesOf(part, [this](MeshRenderer& mesh) { Flash(mesh); });
  Spawn(hitPoolName, blow.point + Vector3{0, sparksLift, 0});
  const float now = Time::Now();
  // While a finger is down the camera holds still, so the bed never moves under it (and the
  // point the finger pulls towards stays put); the flash, the sparks and the pulse still tell.
  if (ImpulseSource* source = impulse_.Get(); source && Input::TouchCount() == 0 && now >= lastShake_ + shakeInterval) {
    lastShake_ = now;
    // Mostly a dip, a little sideways: a knock rather than a sway.
    source->GenerateImpulse(Vector3{0.35f, -1, 0} * ShakeFor(blow.strength));
  }

  // The blow that brings a bot down to the threshold frees it: stars over it, once.
  Character* bot = part.thisCharacter();
  auto* health = dynamic_cast<PartnersHealthController*>(part.HealthController().get());
  if (!bot || !health || health->CurrentHealth() > health->HealthToDisableBedJoint()) return;
  for (const Handle<Character>& done : freed_)
    if (done.Get() == bot) return;
  freed_.push_back(bot);
  CharacterBodyPart* hips = bot->HipsBone();
  Spawn(starsPoolName, (hips ? hips->GetTransform().Position() : blow.point) + Vector3{0, 0.25f, 0});
  if (VibrationController* vibration = VibrationController::Instance()) vibration->VibrateWithCooldown();
}

void LevelFeedback::Flash(MeshRenderer& renderer) {
  int slot = -1;
  for (int i = 0; i < int(flashes_.size()); ++i)
    if (flashes_[size_t(i)].renderer.Get() == &renderer) slot = i;  // flashing already: start again
  if (slot < 0) {
    slot = nextFlash_;
    nextFlash_ = (nextFlash_ + 1) % int(flashes_.size());
    Tweens::Get().Kill(&flashes_[size_t(slot)]);
    SetFlashLevel(slot, 0);  // the oldest flash gives its mesh back
    flashes_[size_t(slot)].renderer = &renderer;
    flashes_[size_t(slot)].own = renderer.emission;
  }
  FlashSlot& f = flashes_[size_t(slot)];
  TweenSystem& tweens = Tweens::Get();
  tweens.Kill(&f);
  SetFlashLevel(slot, 1);
  tweens
      .To<float>([this, slot] { return flashes_[size_t(slot)].level; },
                 [this, slot](float v) { SetFlashLevel(slot, v); }, 0.0f, flashSeconds)
      .SetEase(Ease::OutQuad)
      .SetTarget(&f);
}

void LevelFeedback::SetFlashLevel(int slot, float level) {
  FlashSlot& f = flashes_[size_t(slot)];
  f.level = level;
  if (MeshRenderer* mesh = f.renderer.Get()) {
    const Color own = f.own;
    mesh->emission =
        Color{own.r + flashEmission.r * level, own.g + flashEmission.g * level, own.b + flashEmission.b * level, own.a};
  }
  if (level <= 0) f.renderer = Handle<MeshRenderer>();
}

void LevelFeedback::OnLevelStart() {
  levelStarted_ = true;
  if (WinTrigger* area = FindObjectOfType<WinTrigger>()) winArea_ = area->GetComponent<Collider>();
}

void LevelFeedback::OnLevelDone() {
  levelEnded_ = true;
  won_ = true;
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(eSoundType::levelDone, 1);
}

void LevelFeedback::OnLevelFail() {
  levelEnded_ = true;
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(eSoundType::levelFail, 1);
}

bool LevelFeedback::LastPartnerLeft() const {
  LevelManager* manager = LevelManager::Instance();
  auto* rules = manager ? dynamic_cast<ThrowPartnersRules*>(manager->LevelRules()) : nullptr;
  Collider* area = winArea_.Get();
  if (!rules || !area) return false;
  const Aabb bed = area->Bounds();
  int partners = 0;
  for (const Handle<Character>& handle : rules->charactersOnLevel) {
    Character* c = handle.Get();
    if (!c) continue;
    if (c->IsPlayer()) {
      if (c->Failed()) return false;
      continue;
    }
    ++partners;
    if (c->Failed()) continue;
    if (!c->IsFreedFromBed()) return false;  // one still tied to the bed is not leaving, however it jumps
    CharacterBodyPart* hips = c->HipsBone();
    if (!hips) continue;
    // Off once its hips are beyond the bed, or will be in a moment at the speed they fly.
    const Rigidbody* body = hips->Rigidbody();
    const Vector3 p = body ? body->Position() : hips->GetTransform().Position();
    const Vector3 ahead = body ? p + body->Velocity() * leavingLookAhead : p;
    auto over = [&bed](Vector3 q) {
      return q.x >= bed.min.x && q.x <= bed.max.x && q.z >= bed.min.z && q.z <= bed.max.z && q.y >= bed.min.y;
    };
    if (over(p) && over(ahead)) return false;
  }
  return partners > 0;
}

void LevelFeedback::BeginSlowMotion() {
  slowMotionDone_ = true;
  if (Time::TimeScale() != 1) return;  // paused: the settings window holds the clock
  Time::SetTimeScale(slowMotionScale);
  slowMotionScaleSet_ = Time::TimeScale();
  slowMotionLeft_ = slowMotionSeconds;
  slowMotion_ = true;
  if (VibrationController* vibration = VibrationController::Instance()) vibration->VibrateWithCooldown();
}

void LevelFeedback::EndSlowMotion() {
  if (!slowMotion_) return;
  slowMotion_ = false;
  if (Time::TimeScale() == slowMotionScaleSet_) Time::SetTimeScale(1);
}

void LevelFeedback::Update() {
  // A finger that comes down on a shaking view stops the shake: the bed holds still under it.
  if (Input::TouchCount() > 0 && VirtualCameraSystem::Get().ActiveImpulseCount() > 0)
    VirtualCameraSystem::Get().ClearImpulses();
  if (slowMotion_) {
    if (Time::TimeScale() != slowMotionScaleSet_) {
      slowMotion_ = false;  // someone else set the clock: it is theirs now
    } else {
      slowMotionLeft_ -= Time::UnscaledDeltaTime();
      if (slowMotionLeft_ <= 0) EndSlowMotion();
    }
  }
  if (levelStarted_ && !levelEnded_ && !slowMotionDone_ && LastPartnerLeft()) BeginSlowMotion();
  if (won_ && !confettiShown_) {
    UIManager* ui = UIManager::Instance();
    if (ui && ui->CurrentWindow() && ui->currentWindowType == eWindowType::Win) {
      confettiShown_ = true;
      if (GameObject* shower = confetti.Get()) shower->SetActive(true);
    }
  }
}

}  // namespace duvetta

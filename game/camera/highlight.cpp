/*
 * Drives the outline on characters and the marker over the player, and ends both when a level is
 * won or lost. The outline controller takes its colour and timing from values shared by the run,
 * eases the colour each frame, and once a fade has begun also lowers the strength until the time
 * is up. The marker controller does no work per frame: it remembers what it was given and switches
 * it off at the level's end.
 */
#include "game/camera/highlight.h"

#include "engine/core/time.h"
#include "game/data/colors_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {

void HighlightEffectController::Describe(TypeBuilder<HighlightEffectController>& t) {
  t.Field("_highlightEffect", &HighlightEffectController::_highlightEffect);
}

void HighlightEffectController::Init() {
  if (ColorsConfig* colors = ColorsConfig::Instance()) {
    partnerHighlightColor() = colors->PartnerHighlightColor();
    highlightDisableDuration() = colors->HighlightDisableDuration();
  }
  // Computed after the config is read so that it follows the configured duration: the default 2
  // seconds gives 0.75 * 2 = 1.5.
  smoothingTime() = kSmoothingShare * highlightDisableDuration();
  // Set even without a config, so later instances keep the defaults and do not try again.
  isInited() = true;
}

void HighlightEffectController::Awake() {
  if (!isInited()) Init();
}

void HighlightEffectController::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
}

void HighlightEffectController::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
}

void HighlightEffectController::DisableHighlighter() {
  disabled = true;
  disableTime = Time::Now();
  // This is the speed SmoothDamp carries from frame to frame, so a fade starts from rest. Calling
  // again during a fade also restarts its clock.
  outlineChange = 0;
}

void HighlightEffectController::DisableHighlighterCompletely() {
  if (HighlightEffect* effect = _highlightEffect.Get()) effect->SetEnabled(false);
}

void HighlightEffectController::Update() {
  HighlightEffect* effect = _highlightEffect.Get();
  if (!effect) return;
  const float dt = Time::DeltaTime();
  const Color target = partnerHighlightColor();
  // Covers a share of the remaining difference: 4% at a 0.02 second frame. The clamp keeps frames
  // longer than half a second from overshooting the target.
  effect->outlineColor = effect->outlineColor + (target - effect->outlineColor) * Math::Clamp01(2 * dt);
  if (!disabled) return;
  // The time limit ends the fade whatever strength is left, since smoothing only approaches zero
  // gradually.
  if (Time::Now() - disableTime >= highlightDisableDuration())
    DisableHighlighterCompletely();
  else
    effect->outlineStrength =
        Math::SmoothDamp(effect->outlineStrength, 0, outlineChange, smoothingTime(), Math::Infinity, dt);
}

void MarkPlayerController::Describe(TypeBuilder<MarkPlayerController>& t) {
  t.Field("markPlayerCanvas", &MarkPlayerController::markPlayerCanvas);
}

void MarkPlayerController::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { DisableMark(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { DisableMark(); });
}

void MarkPlayerController::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
}

namespace {
// A type of its own gives the setter its own slot in the run state, which is looked up by type.
struct MarkSetterSlot {
  MarkPlayerController::TargetBoneSetter setter;
};
}  // namespace

MarkPlayerController::TargetBoneSetter& MarkPlayerController::SetTargetBone() {
  return RunState<MarkSetterSlot>().setter;
}

void MarkPlayerController::SetMarkOnPlayer(Transform* playerHead, HighlightEffect* highlightOnPlayer) {
  playerHighlightEffect = highlightOnPlayer;
  markedBone = playerHead;
  Component* canvas = markPlayerCanvas.Get();
  // An empty std::function throws when called, hence the test. The setter must be installed before
  // this call, as the bone is handed over only here.
  if (canvas && SetTargetBone()) SetTargetBone()(*canvas, playerHead);
}

void MarkPlayerController::DisableMark() {
  if (Component* canvas = markPlayerCanvas.Get()) canvas->GetGameObject().SetActive(false);
  if (HighlightEffect* effect = playerHighlightEffect.Get()) effect->SetEnabled(false);
}

}  // namespace duvetta

#include "game/ui/level_hud.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/animation.h"
#include "game/control/colors_config.h"
#include "game/control/player_movement_joystick.h"
#include "game/level/level_config.h"
#include "game/level/level_manager.h"
#include "game/level/save_manager.h"

namespace duvetta {

namespace {
BaseLevelProgressInfo* LevelProgress() {
  LevelManager* level = LevelManager::Instance();
  return level ? level->GetLevelProgressInfo() : nullptr;
}
}  // namespace

void BaseWinConditionUI::Start() {
  if (!CheckIsRightWinCondition()) GetGameObject().SetActive(false);
}

void BaseWinConditionUI::LateUpdate() {
  BaseLevelProgressInfo* progress = LevelProgress();
  if (progress && progress->GetLevelInProgress()) SetProgress();
}

// --- progress bar -------------------------------------------------------------------------

void LevelProgessBar::Describe(TypeBuilder<LevelProgessBar>& t) {
  t.Field("progressImage", &LevelProgessBar::progressImage);
  t.Field("progressbarGradient", &LevelProgessBar::progressbarGradient);
}

void LevelProgessBar::Awake() {
  GradientEffect* gradient = progressbarGradient.Get();
  ColorsConfig* colors = ColorsConfig::Instance();
  if (!gradient || !colors) return;
  const std::string& scene = Runtime::Current().Scenes().ActiveScene().Name();
  if (LevelColorPaletteSO* palette = colors->GetPaletteBySceneName(scene))
    gradient->SetGradient(palette->ProgressbarBackgroundGradient());
  else
    Log::Warning("ColorsConfig has no palette for the scene " + scene + " (the progress bar keeps its own colours)",
                 this);
}

void LevelProgessBar::SetProgress() {
  Image* image = progressImage.Get();
  BaseLevelProgressInfo* progress = LevelProgress();
  if (!image || !progress) return;
  const float t = Mathf::Clamp01(Time::DeltaTime() * 10);
  const float from = image->fillAmount, to = progress->GetLinearProgress();
  image->SetFillAmount(from + (to - from) * (3 * t * t - 2 * t * t * t));
}

// --- seconds counter ----------------------------------------------------------------------

void SecondsTimerText::Describe(TypeBuilder<SecondsTimerText>& t) { t.Field("secondsText", &SecondsTimerText::secondsText); }

// The time rule is the one rule whose progress record counts seconds.
bool SecondsTimerText::CheckIsRightWinCondition() { return dynamic_cast<TimeLevelProgressInfo*>(LevelProgress()); }

void SecondsTimerText::SetProgress() {
  auto* progress = dynamic_cast<TimeLevelProgressInfo*>(LevelProgress());
  if (Text* label = secondsText.Get(); label && progress) label->SetText(progress->progressSeconds);
}

// --- goal text ----------------------------------------------------------------------------

void GoalTextSetter::Describe(TypeBuilder<GoalTextSetter>& t) { t.Field("text", &GoalTextSetter::text); }

void GoalTextSetter::Start() {
  Text* label = text.Get();
  LevelManager* level = LevelManager::Instance();
  BaseLevelConfig* config = level ? level->LevelConfig() : nullptr;
  BaseLevelRules* rules = config ? config->LevelRules() : nullptr;
  if (label && rules && rules->ruleConfig) label->SetText(rules->ruleConfig->TutorialText());
}

// --- tutorial hint ------------------------------------------------------------------------

void TutorController::Describe(TypeBuilder<TutorController>& t) { t.Field("timeToDisable", &TutorController::timeToDisable).NonNegative(); }

void TutorController::Awake() {
  if (OtherSettingsSO* settings = OtherSettingsSO::Instance()) timeToDisable = settings->TutorialDuration();
}

void TutorController::Update() {
  if (Input::GetMouseButton(0))
    touchRecorded = true;
  else if (!touchRecorded)
    return;
  timeToDisable -= Time::DeltaTime();
  if (timeToDisable <= 0) GetGameObject().SetActive(false);
}

// --- ticker -------------------------------------------------------------------------------

void TickerText::Describe(TypeBuilder<TickerText>& t) {
  t.Field("text", &TickerText::text);
  t.Field("scrollSpeed", &TickerText::scrollSpeed);
}

void TickerText::Awake() {
  if (Text* label = text.Get())
    label->SetText("Level " + std::to_string(SaveManager::LevelForPlayer()) + "      WAKE UP PLEASE");
}

void TickerText::Start() {
  OtherSettingsSO* settings = OtherSettingsSO::Instance();
  SetEnabled(settings && settings->TextTickerEnabledOnClock());
}

void TickerText::Update() {
  Text* label = text.Get();
  if (!label) return;
  Transform& t = label->GetTransform();
  if (width == 0) {
    RectTransform* own = label->Rect();
    RectTransform* parent = t.Parent() ? t.Parent()->GetGameObject().GetComponent<RectTransform>() : nullptr;
    if (!own) return;
    width = own->LocalRect().width;
    const float parentWidth = parent ? parent->LocalRect().width : 0;
    maxXDistance = -width - parentWidth * 0.5f;
    teleportToRight = {width * 0.5f - parentWidth, 0, 0};
  }
  t.SetLocalPosition(t.LocalPosition() + t.LocalRotation() * Vector3{-scrollSpeed * Time::DeltaTime(), 0, 0});
  if (t.LocalPosition().x <= maxXDistance) t.SetLocalPosition(teleportToRight);
}

// --- drag scrolling -----------------------------------------------------------------------

void PositionScrollbar::Describe(TypeBuilder<PositionScrollbar>& t) {
  t.Field("_scrollbar", &PositionScrollbar::_scrollbar);
  t.Field("fromYpos", &PositionScrollbar::fromYpos);
  t.Field("toYpos", &PositionScrollbar::toYpos);
  t.Field("screenScrollSpeed", &PositionScrollbar::screenScrollSpeed);
  t.Field("scrollbarSpeed", &PositionScrollbar::scrollbarSpeed);
}

void PositionScrollbar::Update() {
  Scrollbar* bar = _scrollbar.Get();
  if (!bar) return;
  const float now = Time::Now(), dt = Time::DeltaTime();
  if (EventSystem::CurrentSelectedGameObject() != &bar->GetGameObject()) {
    const float pointerY = Input::MousePosition().y;
    if (Input::GetMouseButtonDown(0)) {
      lastYPos = pointerY;
      smoothingToZero = false;
    } else if (Input::GetMouseButton(0)) {
      moveFactorY = (pointerY - lastYPos) * screenScrollSpeed * dt;
      lastYPos = pointerY;
    } else if (Input::GetMouseButtonUp(0)) {
      startSmoothingTime = now;
      smoothingToZero = true;
      lastMoveFactor = moveFactorY;
    }
    if (smoothingToZero) moveFactorY = lastMoveFactor * (1 - Mathf::Clamp01((now - startSmoothingTime) / smoothingDuration));
    bar->SetValue(Mathf::Clamp01(bar->Value() + moveFactorY));
  }
  Transform& t = GetTransform();
  const Vector3 p = t.LocalPosition();
  const float targetY = fromYpos + (toYpos - fromYpos) * bar->Value();
  t.SetLocalPosition({p.x, Mathf::Lerp(p.y, targetY, Mathf::Clamp01(dt * scrollbarSpeed)), p.z});
}

// --- reward ------------------------------------------------------------------------------

void LevelRewardText::Describe(TypeBuilder<LevelRewardText>& t) { t.Field("text", &LevelRewardText::text); }

void LevelRewardText::OnEnable() {
  if (Text* label = text.Get()) label->SetText("+" + std::to_string(LevelManager::RewardForLevel()));
}

// --- player mark --------------------------------------------------------------------------

void MarkPlayerCanvas::SetTargetBone(Transform* targetPlayerBone) {
  auto* constraint = GetComponent<PositionConstraint>();
  if (!constraint) return;
  if (constraint->SourceCount() > 0) constraint->RemoveSource(0);
  constraint->AddSource({targetPlayerBone, 1});
}

void JoystickControlUI::Describe(TypeBuilder<JoystickControlUI>& t) {
  t.Field("joystickObject", &JoystickControlUI::joystickObject);
  t.Field("swipeHint", &JoystickControlUI::swipeHint);
}

bool JoystickControlUI::JoystickInUse() {
  if (PlayerMovementBase* movement = PlayerMovementBase::_instance().Get())
    return dynamic_cast<PlayerMovementJoystick*>(movement) != nullptr;
  const OtherSettingsSO* settings = OtherSettingsSO::Instance();
  return settings && !settings->UseSwipeMovement();
}

void JoystickControlUI::OnEnable() {
  const bool joystick = JoystickInUse();
  if (GameObject* stick = joystickObject.Get()) stick->SetActive(joystick);
  // The hint hides itself after the first touch: only ever switched off here, never back on.
  if (GameObject* hint = swipeHint.Get(); hint && joystick) hint->SetActive(false);
}

DUVETTA_REGISTER_PLAIN(BaseWinConditionUI, Component, "_Scripts.UI.BaseWinConditionUI");
DUVETTA_REGISTER(LevelProgessBar, BaseWinConditionUI, "_Scripts.UI.LevelProgessBar");
DUVETTA_REGISTER(SecondsTimerText, BaseWinConditionUI, "_Scripts.UI.SecondsTimerText");
DUVETTA_REGISTER(GoalTextSetter, Component, "_Scripts.UI.GoalTextSetter");
DUVETTA_REGISTER(TutorController, Component, "_Scripts.UI.TutorController");
DUVETTA_REGISTER(TickerText, Component, "_Scripts.UI.TickerText");
DUVETTA_REGISTER(PositionScrollbar, Component, "_Scripts.UI.PositionScrollbar");
DUVETTA_REGISTER(LevelRewardText, Component, "_Scripts.UI.LevelRewardText");
DUVETTA_REGISTER(JoystickControlUI, Component, "_Scripts.UI.JoystickControlUI");
DUVETTA_REGISTER_PLAIN(MarkPlayerCanvas, Component, "_Scripts.UI.MarkPlayerCanvas");

}  // namespace duvetta

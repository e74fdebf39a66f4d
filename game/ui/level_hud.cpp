/*
 * Shows the state of the running level and coaches the player through its start. The pieces poll:
 * they look up the level manager, its rules or the player's movement when they need them, and do
 * nothing or hide when one is missing. Those built on BaseWinConditionUI decide once in Start
 * whether they suit the level and are then refreshed in LateUpdate while it is in progress. The
 * hints switch their own objects off when done, which also ends their updates.
 */
#include "game/ui/level_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement_joystick.h"
#include "game/data/colors_config.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/level/level_manager.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/reach_xpos_rules.h"
#include "game/rules/throw_partners_rules.h"
#include "game/rules/time_level_rules.h"

namespace duvetta {

namespace {
// Null both without a level manager and when the manager has no progress record; callers treat the
// two alike.
BaseLevelProgressInfo* LevelProgress() {
  LevelManager* level = LevelManager::Instance();
  return level ? level->GetLevelProgressInfo() : nullptr;
}
}  // namespace

void BaseWinConditionUI::Start() {
  // An inactive object gets no LateUpdate, so a piece that does not suit the level's rule never
  // reaches SetProgress.
  if (!CheckIsRightWinCondition()) GetGameObject().SetActive(false);
}

void BaseWinConditionUI::LateUpdate() {
  BaseLevelProgressInfo* progress = LevelProgress();
  // Once the level is over the piece keeps the last value it showed.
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
  // Each frame closes part of the gap to the real progress. A 0.02 s frame gives t = 0.2 and a
  // share of 3 * 0.04 - 2 * 0.008 = 0.104, so a bar at 0.5 heading for 1 moves to 0.552. From 0.1
  // s on t is clamped to 1 and the bar lands on the target without overshooting.
  const float t = Math::Clamp01(Time::DeltaTime() * 10);
  const float from = image->fillAmount, to = progress->GetLinearProgress();
  image->SetFillAmount(from + (to - from) * (3 * t * t - 2 * t * t * t));
}

// --- seconds counter ----------------------------------------------------------------------

void SecondsTimerText::Describe(TypeBuilder<SecondsTimerText>& t) {
  t.Field("secondsText", &SecondsTimerText::secondsText);
}

// The time rule is the one rule whose progress record counts seconds.
bool SecondsTimerText::CheckIsRightWinCondition() { return dynamic_cast<TimeLevelProgressInfo*>(LevelProgress()); }

void SecondsTimerText::SetProgress() {
  // A record of another kind casts to null and leaves the label as it is.
  auto* progress = dynamic_cast<TimeLevelProgressInfo*>(LevelProgress());
  if (Text* label = secondsText.Get(); label && progress) label->SetText(progress->progressSeconds);
}

// --- goal text ----------------------------------------------------------------------------

void GoalTextSetter::Describe(TypeBuilder<GoalTextSetter>& t) { t.Field("text", &GoalTextSetter::text); }

// Set once; if a link in the chain from level to rule configuration is missing, the authored text
// stays.
void GoalTextSetter::Start() {
  Text* label = text.Get();
  LevelManager* level = LevelManager::Instance();
  BaseLevelConfig* config = level ? level->LevelConfig() : nullptr;
  BaseLevelRules* rules = config ? config->LevelRules() : nullptr;
  if (label && rules && rules->ruleConfig) label->SetText(rules->ruleConfig->TutorialText());
}

// --- tutorial hint ------------------------------------------------------------------------

void TutorController::Describe(TypeBuilder<TutorController>& t) {
  t.Field("timeToDisable", &TutorController::timeToDisable).NonNegative();
}

void TutorController::Awake() {
  // The settings' duration replaces the value described on the component; that value counts only
  // when there are no settings.
  if (OtherSettingsSO* settings = OtherSettingsSO::Instance()) timeToDisable = settings->TutorialDuration();
}

// A finger already down when the hint appears, such as the one that pressed play, is not a
// response to it. It starts to count only after it has been lifted once.
void TutorController::OnEnable() { heldBeforeShown_ = Input::PointerHeld(); }

void TutorController::Update() {
  const bool held = Input::PointerHeld();
  if (!held) heldBeforeShown_ = false;
  // touchRecorded latches: after the first fresh touch or player move the countdown runs on even
  // if the finger is lifted. Until then the hint stays up with its time untouched.
  if ((held && !heldBeforeShown_) || PlayerMovementBase::playerStartMoveEventFiered())
    touchRecorded = true;
  else if (!touchRecorded)
    return;
  timeToDisable -= Time::DeltaTime();
  if (timeToDisable <= 0) GetGameObject().SetActive(false);
}

// --- tutorial hand ------------------------------------------------------------------------

namespace {

// Eases in and out between 0 and 1: 0.25 gives about 0.16 and 0.5 gives 0.5. The argument must
// already be clamped, since the curve turns back outside that range.
float SmoothStep01(float t) { return t * t * (3 - 2 * t); }

// How far past a partner (or a thing to clean off) the hand's drag goes, world units.
constexpr float kShoveBeyond = 0.45f;

}  // namespace

void TutorHand::Describe(TypeBuilder<TutorHand>& t) {
  t.Field("group", &TutorHand::group);
  t.Field("pressSeconds", &TutorHand::pressSeconds);
  t.Field("dragSeconds", &TutorHand::dragSeconds);
  t.Field("cycleSeconds", &TutorHand::cycleSeconds);
}

// Finds the drag that the hand demonstrates, in world space. The rule picks the target: the goal's
// transform, the nearest object still to clean off, or otherwise the partner nearest to the
// player's hips. Both points are meaningful only when it returns true; on false they may be half
// written.
bool TutorHand::DragPoints(Vector3& from, Vector3& to) {
  PlayerMovementBase* movement = PlayerMovementBase::_instance().Get();
  LevelManager* level = LevelManager::Instance();
  if (!movement || !movement->PlayerHips() || !level) return false;
  const Vector3 hips = movement->PlayerHips()->Position();
  BaseLevelRules* rules = level->LevelRules();
  bool target = false;
  if (auto* reach = dynamic_cast<ReachXPosRules*>(rules); reach && reach->targetTransfrom) {
    to = reach->targetTransfrom->Position();
    target = true;
  } else if (auto* clean = dynamic_cast<CleanBedFromObjectRules*>(rules)) {
    if (ObjectOnBedToClean* object = clean->NearestObjectOnBed(hips)) {
      to = object->GetTransform().Position();
      target = true;
    }
  } else if (Character* partner = Character::NearestPartner(hips)) {
    to = partner->HipsBone()->GetTransform().Position();
    target = true;
  }
  if (!target) return false;
  // From the player's bone nearest to the target (the first on a tie).
  bool found = false;
  // Holds a distance only once found is true, which is why the comparison below tests found first.
  float nearest = 0;
  for (LimbsChain* chain : movement->AffectedChains())
    for (const CharacterBone& bone : chain->chain) {
      if (!bone.bone) continue;
      const Vector3 p = bone.position();
      // Measured on the ground plane, so height differences do not affect the choice; squared
      // lengths are enough for comparing.
      const float d = Vector2{p.x - to.x, p.z - to.z}.SqrMagnitude();
      if (found && d >= nearest) continue;
      from = p;
      nearest = d;
      found = true;
    }
  if (!found) return false;
  // A partner or a thing on the bed is shoved: the drag goes on through it, the star is reached.
  const Vector2 way = Vector2{to.x - from.x, to.z - from.z}.Normalized();
  // With from at x 0 and the target at x 1 on the same z, the drag ends at x 1.45. The height of
  // the end point is left alone.
  if (!dynamic_cast<ReachXPosRules*>(rules)) to += Vector3{way.x, 0, way.y} * kShoveBeyond;
  return true;
}

void TutorHand::LateUpdate() {
  if (PlayerMovementBase::playerStartMoveEventFiered()) {  // the player has the move: the hand's job is done
    GetGameObject().SetActive(false);
    return;
  }
  // Keeps the time within one round, from 0 up to but not including cycleSeconds, which must be
  // above 0. It advances even while the hand is unseen.
  time_ = std::fmod(time_ + Time::DeltaTime(), cycleSeconds);
  Vector3 from, to;
  Camera* camera = Camera::Main();
  RectTransform* rect = GetComponent<RectTransform>();
  // anchoredPosition is relative to the parent, so the screen point has to be converted in the
  // parent's rectangle.
  RectTransform* parent =
      GetTransform().Parent() ? GetTransform().Parent()->GetGameObject().GetComponent<RectTransform>() : nullptr;
  // DragPoints comes last in the chain, so from and to are used below only after it has filled
  // them.
  const bool shown = camera && rect && parent && DragPoints(from, to);
  Vector2 local;
  if (shown) {
    const Vector3 a = camera->WorldToScreenPoint(from), b = camera->WorldToScreenPoint(to);
    // Stays 0 during the press, rises to 1 over the drag and then holds there. With pressSeconds
    // 0.5 and dragSeconds 1, time 0.75 gives about 0.16 and time 1 gives 0.5.
    const float along = SmoothStep01(Math::Clamp01((time_ - pressSeconds) / dragSeconds));
    // Blended between the projected points, so the hand travels in a straight line on the screen.
    const Vector3 at = a + (b - a) * along;
    if (parent->ScreenToLocal({at.x, at.y}, local)) rect->anchoredPosition = local;
  }
  // In over the press (coming down from a little larger), out over most of the rest after the
  // drag, then a quarter second unseen before the next round.
  const float press = Math::Clamp01(time_ / pressSeconds);
  // With a press of 0.5 s, a drag of 1 s and a cycle of 2.75 s, restEnd is 2.5 and fadeStart is
  // 1.5 + 1 * 0.4 = 1.9.
  const float restEnd = cycleSeconds - 0.25f,
              fadeStart = pressSeconds + dragSeconds + (restEnd - pressSeconds - dragSeconds) * 0.4f;
  // The smaller of the fade-in and the fade-out wins. In the same example time 0.25 gives 0.5 on
  // the way in, and time 2.2 gives 0.5 on the way out.
  const float alpha = std::min(press, 1 - Math::Clamp01((time_ - fadeStart) / (restEnd - fadeStart)));
  // With nothing to point at the hand turns transparent but stays active, so LateUpdate keeps
  // running and can show it again once there is a target.
  if (CanvasGroup* g = group.Get()) g->alpha = shown ? alpha : 0;
  const float scale = 1.25f - 0.25f * SmoothStep01(press);
  GetTransform().SetLocalScale({scale, scale, 1});
}

// --- goal text fade ------------------------------------------------------------------------

void FadeOutInLevel::Describe(TypeBuilder<FadeOutInLevel>& t) {
  t.Field("group", &FadeOutInLevel::group);
  t.Field("delay", &FadeOutInLevel::delay);
  t.Field("duration", &FadeOutInLevel::duration);
}

void FadeOutInLevel::Update() {
  BaseLevelProgressInfo* progress = LevelProgress();
  if (!progress || !progress->GetLevelInProgress()) return;
  inLevel_ += Time::DeltaTime();
  // Full until delay has passed, then linear: delay 2 and duration 1 give 0.5 after 2.5 s of play.
  // The lower bound on duration keeps a zero from dividing by zero and makes the text vanish
  // almost at once.
  const float left = 1 - Math::Clamp01((inLevel_ - delay) / std::max(duration, 1e-3f));
  if (CanvasGroup* g = group.Get()) g->alpha = left;
  if (left <= 0) GetGameObject().SetActive(false);
}

// --- progress label ------------------------------------------------------------------------

void LevelProgressLabel::Describe(TypeBuilder<LevelProgressLabel>& t) { t.Field("label", &LevelProgressLabel::label); }

// Writes into the caller's buffer, cut to its size. A null rule or one of no known kind leaves an
// empty string; a size of 0 leaves the buffer untouched.
void LevelProgressLabel::TextFor(const BaseLevelRules* rules, char* out, size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  if (auto* throwing = dynamic_cast<const ThrowPartnersRules*>(rules)) {
    int others = 0, off = 0;
    for (const Handle<Character>& handle : throwing->charactersOnLevel)
      if (Character* c = handle.Get(); c && !c->IsPlayer()) {
        ++others;
        // Failed adds 1 when true. A player and three partners, one of them failed, read 1/3;
        // empty handles count in neither number.
        off += c->Failed();
      }
    std::snprintf(out, size, "PARTNERS OFF %d/%d", off, others);
  } else if (dynamic_cast<const TimeLevelRules*>(rules)) {
    std::snprintf(out, size, "TIME LEFT");
  } else if (auto* reach = dynamic_cast<const ReachXPosRules*>(rules)) {
    const Transform* hips = reach->playerHips.Get();
    // Distance to the edge of the winning range, not to its middle: a goal at 5, hips at 2 and a
    // gap of 0.5 leave 2.5. Inside the range, or without hips, it reads 0.
    const float left = hips ? std::max(0.0f, std::abs(reach->needToReachXPos - hips->Position().x) - reach->gapToWin) : 0;
    std::snprintf(out, size, "DISTANCE %.1f m", left);
  } else if (auto* clean = dynamic_cast<const CleanBedFromObjectRules*>(rules)) {
    // The rule lists an object once more as a part of itself: count each thing once.
    const std::vector<Handle<ObjectOnBedToClean>>& objects = clean->objectsToClean;
    int left = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
      const ObjectOnBedToClean* o = objects[i].Get();
      if (!o || !o->isOnBed()) continue;
      bool seen = false;
      // Looks only at earlier entries, so the first mention of an object counts and later ones do
      // not: A, A, B on the bed give 2.
      for (size_t j = 0; j < i && !seen; ++j) seen = objects[j].Get() == o;
      left += !seen;
    }
    std::snprintf(out, size, "OBJECTS LEFT %d", left);
  }
}

void LevelProgressLabel::SetProgress() {
  LevelManager* level = LevelManager::Instance();
  Text* text = label.Get();
  if (!text || !level) return;
  char line[48];
  TextFor(level->LevelRules(), line, sizeof line);
  // The line is built each frame but handed to the label only when it differs, which spares
  // needless text updates.
  if (text->text != line) text->SetText(line);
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
  // Without settings, or with the ticker turned off in them, the component disables itself and the
  // text set in Awake stands still.
  SetEnabled(settings && settings->TextTickerEnabledOnClock());
}

void TickerText::Update() {
  Text* label = text.Get();
  if (!label) return;
  Transform& t = label->GetTransform();
  // A width of 0 means not measured yet. The sizes are taken once, in the first update that finds
  // a width, so later changes to the text or the parent do not move the limits.
  if (width == 0) {
    RectTransform* own = label->Rect();
    RectTransform* parent = t.Parent() ? t.Parent()->GetGameObject().GetComponent<RectTransform>() : nullptr;
    if (!own) return;
    width = own->LocalRect().width;
    const float parentWidth = parent ? parent->LocalRect().width : 0;
    maxXDistance = -width - parentWidth * 0.5f;
    teleportToRight = {width * 0.5f - parentWidth, 0, 0};
  }
  // Moves along the label's own left direction, so a tilted label scrolls along its slant. The
  // jump back also resets y and z to 0, which removes the drift that the tilt adds.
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
  // While the scrollbar itself is selected it handles its own dragging; adding the pointer's
  // movement here would move it twice. The content below still follows its value.
  if (EventSystem::SelectedElement() != &bar->GetGameObject()) {
    const float pointerY = Input::PointerPosition().y;
    if (Input::PointerPressed()) {
      lastYPos = pointerY;
      smoothingToZero = false;
    } else if (Input::PointerHeld()) {
      // The movement since the last frame, scaled to bar units: 20 pixels at a speed of 0.05 in a
      // 0.02 s frame add 0.02 to the value.
      moveFactorY = (pointerY - lastYPos) * screenScrollSpeed * dt;
      lastYPos = pointerY;
    } else if (Input::PointerReleased()) {
      startSmoothingTime = now;
      smoothingToZero = true;
      // The last held frame's step is kept as the starting speed of the glide, which fades
      // linearly to 0 over smoothingDuration; halfway through, half the step is still added each
      // frame. A new press ends it.
      lastMoveFactor = moveFactorY;
    }
    if (smoothingToZero)
      moveFactorY = lastMoveFactor * (1 - Math::Clamp01((now - startSmoothingTime) / smoothingDuration));
    bar->SetValue(Math::Clamp01(bar->Value() + moveFactorY));
  }
  Transform& t = GetTransform();
  const Vector3 p = t.LocalPosition();
  const float targetY = fromYpos + (toYpos - fromYpos) * bar->Value();
  // The content eases towards the place for the bar's value, where 0 is fromYpos and 1 is toYpos.
  // Clamping the share to 1 keeps a long frame from overshooting.
  t.SetLocalPosition({p.x, Math::Lerp(p.y, targetY, Math::Clamp01(dt * scrollbarSpeed)), p.z});
}

// --- reward ------------------------------------------------------------------------------

void LevelRewardText::Describe(TypeBuilder<LevelRewardText>& t) { t.Field("text", &LevelRewardText::text); }

void LevelRewardText::OnEnable() {
  // Read at each enable, so the text shows the reward as it stands when the object appears.
  if (Text* label = text.Get()) label->SetText("+" + std::to_string(LevelManager::RewardForLevel()));
}

// --- player mark --------------------------------------------------------------------------

void MarkPlayerCanvas::SetTargetBone(Transform* targetPlayerBone) {
  auto* constraint = GetComponent<PositionConstraint>();
  if (!constraint) return;
  // The old source goes first, so calling this again replaces the followed bone instead of
  // blending two.
  if (constraint->SourceCount() > 0) constraint->RemoveSource(0);
  constraint->AddSource({targetPlayerBone, 1});
}

void JoystickControlUI::Describe(TypeBuilder<JoystickControlUI>& t) {
  t.Field("joystickObject", &JoystickControlUI::joystickObject);
  t.Field("swipeHint", &JoystickControlUI::swipeHint);
}

bool JoystickControlUI::JoystickInUse() {
  // A movement component that exists decides by its type, whatever the settings say. The settings
  // answer only before there is one, and without either the result is false.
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

}  // namespace duvetta

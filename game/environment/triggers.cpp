/*
 * Filters collider contacts down to the player's hips and hands them to the virtual enter and
 * leave methods of each trigger. The win trigger writes straight to the character, while the safe
 * zone goes through two multicasts, so it knows nothing of the warning sign that listens to them.
 * The sign keeps two flags, in danger and level over, and its per-frame update moves it only while
 * the first is set and the second is not.
 */
#include "game/environment/triggers.h"

#include "engine/core/time.h"
#include "engine/physics/components.h"
#include "game/characters/body_parts.h"
#include "game/characters/character.h"
#include "game/control/player_movement.h"
#include "game/framework/event_bus.h"
#include "game/framework/run_state.h"

namespace duvetta {

namespace {
// The player whose hips body part this collider belongs to, or null.
Character* PlayerOfHips(Collider& other) {
  CharacterBodyPart* part = other.GetComponent<CharacterBodyPart>();
  if (!part) return nullptr;
  Character* character = part->thisCharacter();
  // An arm or a leg that crosses the border raises nothing, so the player counts as in or out by
  // the hips alone.
  if (!character || !character->IsPlayer() || character->HipsBone() != part) return nullptr;
  return character;
}
}  // namespace

void BaseTriggerReactingOnPlayer::OnTriggerEnter(Collider& other) {
  if (Character* player = PlayerOfHips(other)) OnPlayerEntersTrigger(*player);
}

void BaseTriggerReactingOnPlayer::OnTriggerExit(Collider& other) {
  if (Character* player = PlayerOfHips(other)) OnPlayerLeavesTrigger(*player);
}

void WinTrigger::OnPlayerEntersTrigger(Character& player) { player.SetIsInWinTrigger(true); }
void WinTrigger::OnPlayerLeavesTrigger(Character& player) { player.SetIsInWinTrigger(false); }

namespace {
struct SafeZoneEvents {
  Multicast<> enters, leaves;
};
}  // namespace

// Both accessors reach the same SafeZoneEvents instance, because RunState is selected by type.
Multicast<>& SafeZoneTrigger::onPlayerEntersSafeZone() { return RunState<SafeZoneEvents>().enters; }
Multicast<>& SafeZoneTrigger::onPlayerLeavesSafeZone() { return RunState<SafeZoneEvents>().leaves; }
// The event does not say which volume was crossed and no count is kept, so with several volumes
// the latest crossing decides.
void SafeZoneTrigger::OnPlayerEntersTrigger(Character&) { onPlayerEntersSafeZone().Invoke(); }
void SafeZoneTrigger::OnPlayerLeavesTrigger(Character&) { onPlayerLeavesSafeZone().Invoke(); }

// ---- the warning sign ----

void WarningCanvasController::Describe(TypeBuilder<WarningCanvasController>& t) {
  t.Field("safeZoneMinMaxHeight", &WarningCanvasController::safeZoneMinMaxHeight);
  t.Field("safeZoneMinMaxWidth", &WarningCanvasController::safeZoneMinMaxWidth);
  t.Field("xOffsetIfPlayerApproachesHeightLimit", &WarningCanvasController::xOffsetIfPlayerApproachesHeightLimit);
  t.Field("zOffsetIfPlayerApproachesWidthLimit", &WarningCanvasController::zOffsetIfPlayerApproachesWidthLimit);
  t.Field("zOffsetIfPlayerApproachesHeightLimit", &WarningCanvasController::zOffsetIfPlayerApproachesHeightLimit);
  t.Field("warningObjects", &WarningCanvasController::warningObjects);
}

void WarningCanvasController::Awake() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
  SafeZoneTrigger::onPlayerLeavesSafeZone().Add(this, [this] { OnPlayerLeaves(); });
  SafeZoneTrigger::onPlayerEntersSafeZone().Add(this, [this] { OnPlayerEnters(); });
}

// The callbacks capture this, and the multicasts belong to the run rather than to the component,
// so each one added in Awake is removed here.
void WarningCanvasController::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  SafeZoneTrigger::onPlayerLeavesSafeZone().Remove(this);
  SafeZoneTrigger::onPlayerEntersSafeZone().Remove(this);
}

void WarningCanvasController::ShowWarning(bool show) {
  for (const Handle<GameObject>& go : warningObjects)
    if (GameObject* g = go.Get()) g->SetActive(show);
}

void WarningCanvasController::OnPlayerLeaves() {
  if (levelIsOver) return;
  playerIsInDangerZone = true;
  if (!playerHips) playerHips = PlayerMovementBase::Instance()->PlayerHips();
  // Jumps to the target before the sign is shown; otherwise it would slide in from wherever it was
  // last left.
  if (playerHips) GetTransform().SetPosition(TargetPosition());
  ShowWarning(true);
}

void WarningCanvasController::OnPlayerEnters() {
  if (levelIsOver) return;
  playerIsInDangerZone = false;
  ShowWarning(false);
}

void WarningCanvasController::OnLevelEnd() {
  playerIsInDangerZone = false;
  // Nothing in this class clears the flag, so later zone crossings cannot bring the sign back.
  levelIsOver = true;
  ShowWarning(false);
}

void WarningCanvasController::Update() {
  if (!playerIsInDangerZone || levelIsOver || !playerHips) return;
  Transform& t = GetTransform();
  // Covers a share of the remaining distance each frame: 10% at 0.02 s. From 0.2 s on the clamp
  // makes it land on the target instead of overshooting.
  t.SetPosition(Vector3::Lerp(t.Position(), TargetPosition(), Math::Clamp01(5 * Time::DeltaTime())));
}

// Beside the hips on the zone's edge they crossed (the side chosen by the sign of x).
Vector3 WarningCanvasController::TargetPosition() const {
  Vector3 h = playerHips->Position();
  Vector3 p = GetTransform().Position();
  // The z limits are tested first, so they win at a corner. The signs of x and z pick the edge,
  // which expects the zone to span 0 on both axes. With z limits -2 and 2 and the default offsets,
  // hips at x 0.3, z 2.4 give a target of x 0.4, z 2.5.
  bool beyondZ = h.z > safeZoneMinMaxHeight.y || h.z < safeZoneMinMaxHeight.x;
  Vector3 target{0, p.y, 0};
  if (beyondZ) {
    target.x = h.x > 0 ? h.x + xOffsetIfPlayerApproachesHeightLimit : h.x - xOffsetIfPlayerApproachesHeightLimit;
    target.z = h.z > 0 ? safeZoneMinMaxHeight.y + zOffsetIfPlayerApproachesHeightLimit
                       : safeZoneMinMaxHeight.x - zOffsetIfPlayerApproachesHeightLimit;
  } else {
    target.x = h.x > 0 ? safeZoneMinMaxWidth.y : safeZoneMinMaxWidth.x;
    target.z = h.x > 0 ? h.z + zOffsetIfPlayerApproachesWidthLimit : h.z - zOffsetIfPlayerApproachesWidthLimit;
  }
  return target;
}

}  // namespace duvetta

/*
 * Grabs a limb chain under the finger and pulls its bones with velocity changes. Input events
 * reach HandleInput, which casts a ray, takes a chain through SetCurrentChain and pulls through
 * ControlClosestLimbsChain. The held chain is the state carried between events, and the hips'
 * default drags stored by Init are the base for each later drag change.
 */
#include "game/control/player_movement_swipes.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/touch_input.h"
#include "game/data/player_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {
// The share of the pull that every bone gets while additional gravity holds the player down.
constexpr float kReducedPull = 0.15f;
}  // namespace

void PlayerMovementSwipes::Describe(TypeBuilder<PlayerMovementSwipes>& t) {
  t.Field("movementRaycastLayer", &PlayerMovementSwipes::movementRaycastLayer);
  t.Field("checkRaycastsAgainstUI", &PlayerMovementSwipes::checkRaycastsAgainstUI);
}

void PlayerMovementSwipes::Awake() {
  PlayerMovementBase::Awake();
  cam = Camera::Main();
}

void PlayerMovementSwipes::OnEnable() {
  EventisObjectExtension::Subscribe<InputData>(this, EventID::INPUT, [this](const InputData& d) { HandleInput(d); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelDone(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelFail(); });
}

void PlayerMovementSwipes::OnDestroy() {
  StopInput();
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
}

// Drops the input subscription alone; the level events stay subscribed until OnDestroy.
void PlayerMovementSwipes::StopInput() { EventisObjectExtension::Unsubscribe(this, EventID::INPUT); }

void PlayerMovementSwipes::Init(PlayerConfig* playerConfig, Transform* hipsBone, Character* character) {
  // The base may raise the hips' drags, so the defaults are read after it. Later changes multiply
  // these defaults, not the current drag, so they do not build up: a default of 1 with a factor of
  // 3 stays at 3 on every step.
  PlayerMovementBase::Init(playerConfig, hipsBone, character);
  hipsBody_ = hipsBone ? hipsBone->GetComponent<Rigidbody>() : nullptr;
  if (Rigidbody* body = hipsBody_.Get()) {
    defaultHipsDrag = body->Drag();
    defaultHipsAngularDrag = body->AngularDrag();
  }
  if (config) hipsDragMultiplayer = config->DragMultiplayerForHips();
}

void PlayerMovementSwipes::HandleInput(const InputData& data) {
  switch (data.State) {
    case EInputState::End:
      if (currentChain) {
        // Listeners are told while the chain is still held, so CurrentChain() still returns it
        // during the call.
        onEndHandle.Invoke(currentChain);
        currentChain = nullptr;
      }
      break;
    case EInputState::Continue: {
      const RaycastHit hit = GetHit(data.EndPoint);
      // Leaving here when no chain can be taken means that dragging over empty ground does not
      // start the level.
      if (!currentChain && !SetCurrentChain(hit)) return;
      if (RaycastHitIsValid()) {
        SendStartMovesEvent();
        ControlClosestLimbsChain(hit);
      }
      break;
    }
    // The choice is made afresh on each Start event, so onStartHandle can fire repeatedly for the
    // same chain while the finger rests; listeners must cope with that.
    case EInputState::Start: SetCurrentChain(GetHit(data.StartPoint)); break;
    case EInputState::None: break;
  }
}

RaycastHit PlayerMovementSwipes::GetHit(Vector3 screenPoint) const {
  RaycastHit hit;
  Camera* camera = cam.Get();
  if (!camera) return hit;
  // Collide lets the ray hit trigger colliders as well as solid ones.
  Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit, kRayLength, movementRaycastLayer.value,
                   QueryTriggerInteraction::Collide);
  return hit;
}

// The pointer test applies only while checkRaycastsAgainstUI is set; a selected element blocks in
// either case.
bool PlayerMovementSwipes::RaycastHitIsValid() const {
  if (checkRaycastsAgainstUI && EventSystem::IsPointerOverElement()) return false;
  return EventSystem::SelectedElement() == nullptr;
}

bool PlayerMovementSwipes::SetCurrentChain(const RaycastHit& hit) {
  if (!RaycastHitIsValid()) return false;
  currentChain = GetClosestLimbsChainInXZPlane({hit.point.x, hit.point.z});
  if (!currentChain) return false;
  onStartHandle.Invoke(currentChain);
  ControlClosestLimbsChain(hit);
  return true;
}

// Two measures are used: the closest bone picks the chain, then the chain's mean position decides
// whether it is in reach. A finger 0.2 from a hand but 1.3 from the mean of that arm gets null,
// and no other chain is tried instead.
LimbsChain* PlayerMovementSwipes::GetClosestLimbsChainInXZPlane(Vector2 pos) const {
  LimbsChain* best = nullptr;
  float bestDistance = 0;
  for (LimbsChain* chain : _affectedChains) {
    if (chain->chain.empty()) continue;  // damaged content (the loader reported it): no bone to grab
    const float distance = chain->GetSqrDistToClosestBoneInXZPlane(pos);
    // The strict comparison keeps the earlier chain on a tie. Both values are squared distances,
    // which is enough for ordering.
    if (!best || bestDistance > distance) {
      best = chain;
      bestDistance = distance;
    }
  }
  if (!best || Vector2::Distance(pos, best->GetAvgPosOfChainInXZPlane()) > kMaxChainDistance) return nullptr;
  return best;
}

void PlayerMovementSwipes::ControlClosestLimbsChain(const RaycastHit& hit) {
  if (!currentChain || !config) return;
  const PlayerConfig::PlayerLimbsChainParam* param = nullptr;
  // The first entry for the chain's type wins. Without one the lift stays 0 and the pull still
  // happens.
  for (const PlayerConfig::PlayerLimbsChainParam& p : config->LimbsChainParams())
    if (p.chainType == currentChain->chainType) {
      param = &p;
      break;
    }
  float lift = 0;
  if (param)
    lift = Random::Range(param->yForceRange.x, param->yForceRange.y);
  else if (!missingParamReported_) {
    missingParamReported_ = true;  // once, not every physics step
    Log::Error(config->AssetName() + ": limbsChainsParams has no entry for chain type " +
                   std::to_string(int(currentChain->chainType)) + " (the pull is not lifted)",
               this);
  }

  if (Rigidbody* hipsBody = hipsBody_.Get()) {
    // Holding the hips chain itself leaves the hips at their default drags; holding another chain
    // multiplies both drags.
    const float factor = currentChain->chainType == eBonesChain::hips ? 1 : hipsDragMultiplayer;
    hipsBody->SetDrag(defaultHipsDrag * factor);
    hipsBody->SetAngularDrag(defaultHipsAngularDrag * factor);
  }

  // The lift is drawn once per call, so all bones of the chain share one target. A hit at height 0
  // on flat ground with a lift of 0.3 puts it at height 0.3.
  const Vector3 target = hit.point + hit.normal * lift;
  const Character* character = thisCharacter.Get();
  // The win trigger restores the full pull even with additional gravity on; with no character set,
  // the pull stays reduced.
  const bool reduced = config->AdditionalGravity() && !(character && character->IsInWinTrigger());
  for (CharacterBone& bone : currentChain->chain) {
    Rigidbody* body = bone.bone.Get();
    if (!body) continue;
    // Under the reduced pull every bone gets the same share, whatever its portion.
    const float m = reduced ? config->ForceMultSwipes() * kReducedPull : config->ForceMultSwipes() * bone.forcePortion;
    Vector3 d = target - body->Position();
    // Caps the length and keeps the direction. For a bone 2 units away, a force of 10 and a
    // portion of 0.4, the change is 0.5 * 4 = 2; under the reduced pull it is 0.5 * 1.5 = 0.75.
    if (d.SqrMagnitude() > kMaxPullDistance * kMaxPullDistance) d = d.Normalized() * kMaxPullDistance;
    body->AddForce(d * m, ForceMode::VelocityChange);
  }
}

// Nothing in this class sets the flag again, so the pointer test stays off once the level has
// started.
void PlayerMovementSwipes::OnLevelStart() { checkRaycastsAgainstUI = false; }
void PlayerMovementSwipes::OnLevelDone() { StopInput(); }
void PlayerMovementSwipes::OnLevelFail() { StopInput(); }

}  // namespace duvetta

/*
 * Turns a held finger into timed impulses on the arm and leg bones. Init prunes the chains and
 * records the hips' drag; each physics step then updates that drag, checks the delay, picks the
 * bones on one side of the hips and pushes them. The picked bones are pointers into the chain
 * records, rebuilt at each impulse.
 */
#include "game/control/player_movement_joystick.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/ui/ui.h"
#include "game/characters/limbs.h"
#include "game/data/player_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {
// Upward velocity change per unit of depth below height 0.
constexpr float kDepthLift = 5;
// Spin: the random torque's range about the local x and z axes, and the factor of the y turn.
constexpr float kRandomTorque = 5;
constexpr float kTurnTorque = 6;
}  // namespace

void PlayerMovementJoystick::Awake() {
  PlayerMovementBase::Awake();
  _joystick = FindObjectOfType<Joystick>(true);
}

Joystick* PlayerMovementJoystick::GetJoystick() const { return _joystick.Get(); }

void PlayerMovementJoystick::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
}

void PlayerMovementJoystick::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
}

void PlayerMovementJoystick::Init(PlayerConfig* playerConfig, Transform* hipsBone, Character* character) {
  // The base must run first: it may raise the hips' drag, and the value stored below has to
  // include that. An authored drag of 0 with a body drag of 1 is remembered as 1.
  PlayerMovementBase::Init(playerConfig, hipsBone, character);
  for (eBonesChain leaving : {eBonesChain::hips, eBonesChain::head}) {
    auto first = std::find_if(_affectedChains.begin(), _affectedChains.end(),
                              [leaving](const LimbsChain* chain) { return chain->chainType == leaving; });
    if (first != _affectedChains.end()) _affectedChains.erase(first);
  }
  _hipsBody = hipsBone ? hipsBone->GetComponent<Rigidbody>() : nullptr;
  if (Rigidbody* body = _hipsBody.Get()) _hipsDrag = body->Drag();
}

// Writes the drag only when the anchored state changes. With an own drag of 1 and a joystick drag
// of 5 the hips get 5 while held and 1 again on release; max keeps the anchor from ever lowering
// the drag.
void PlayerMovementJoystick::AnchorHips(bool fingerDown) {
  const bool anchor = fingerDown && _movementAllowed && config && config->JoystickHipsDrag() > 0;
  if (anchor == _hipsAnchored) return;
  _hipsAnchored = anchor;
  if (Rigidbody* body = _hipsBody.Get())
    body->SetDrag(anchor ? std::max(_hipsDrag, config->JoystickHipsDrag()) : _hipsDrag);
}

void PlayerMovementJoystick::ProcessInput() {
  // Comes before the early return so that a lifted finger, or the end of the level, still gives
  // the hips their own drag back.
  AnchorHips(Input::PointerHeld());
  if (!Input::PointerHeld() || !_movementAllowed) return;
  SendStartMovesEvent();
  if (!config) return;
  const float now = Time::Now();
  if (now < _lastImpulseTime + config->ImpulseDelay()) return;
  // The delay is used up here even if no bone is picked below.
  _lastImpulseTime = now;
  _currentBones.clear();

  const Joystick* stick = _joystick.Get();
  const Vector2 direction = stick ? stick->Direction() : Vector2{};
  const bool up = direction.y >= kUpThreshold;
  Transform* hipsTransform = hips.Get();
  const float hipsZ = hipsTransform ? hipsTransform->Position().z : 0.0f;
  // Comparing with "up" selects the side: with hips at z 2, a stick y of 0.7 takes bones at z 2 or
  // more, and 0.2 takes those below 2. A missing stick counts as centred, so it takes the latter.
  for (LimbsChain* chain : _affectedChains)
    for (CharacterBone& bone : chain->chain)
      if ((bone.position().z >= hipsZ) == up) _currentBones.push_back(&bone);
  if (_currentBones.empty()) return;

  // The force is shared out: 6 over 3 bones gives 2 each. The return above keeps this from
  // dividing by zero.
  const float s = config->ForceMultJoystick() / float(_currentBones.size());
  const Vector2 liftRange = config->YForceRange();
  for (CharacterBone* bone : _currentBones) {
    const float by = bone->position().y;
    // All three random draws come before the body check, so a bone without a body uses up as many
    // draws as one with a body.
    const float lift = Random::Range(liftRange.x, liftRange.y);
    const float fp = bone->forcePortion;
    const float torqueX = Random::Range(-kRandomTorque, kRandomTorque);
    const float torqueZ = Random::Range(-kRandomTorque, kRandomTorque);
    Rigidbody* body = bone->bone.Get();
    if (!body) continue;
    body->SetVelocity({});
    // The depth term is scaled by the portion but not by s: a bone at height -2 gets 10 extra
    // upward, times its portion.
    body->AddForce(Vector3{s * direction.x * fp, (s * lift + std::min(by, 0.0f) * -kDepthLift) * fp, s * direction.y * fp},
                   ForceMode::VelocityChange);
    body->AddRelativeTorque({torqueX, direction.x * config->ForceMultJoystick() * kTurnTorque, torqueZ},
                            ForceMode::Force);
  }
}

}  // namespace duvetta

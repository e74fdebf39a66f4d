/*
 * Shared groundwork of the player controls: Awake gathers the bodies and chains, Init applies the
 * configuration to those bodies, and Update watches the height of the hips. Awake must therefore
 * run before Init, which would otherwise find no bodies to scale.
 */
#include "game/control/player_movement.h"

#include "engine/physics/components.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/data/level_flow.h"
#include "game/data/player_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {
// Below this height the player has fallen out of the world; above the other it was flung.
constexpr float kLostHeight = -20;
constexpr float kFlungHeight = 10;
constexpr Vector3 kRespawnPoint{0, 3, 0};
}  // namespace

void PlayerMovementBase::SendStartMovesEvent() {
  bool& fired = playerStartMoveEventFiered();
  if (fired) return;
  // Set before the event goes out, so a subscriber that calls back into this method cannot raise
  // it a second time.
  fired = true;
  EventisObjectExtension::OnEvent(nullptr, EventID::PLAYER_START_MOVE);
}

void PlayerMovementBase::Awake() {
  SetInstance(this);
  _chainController = GetComponent<ChainController>();
  std::vector<Rigidbody*> bodies;
  GetGameObject().GetComponentsInChildren(bodies, true);
  childRbs.assign(bodies.begin(), bodies.end());
  _affectedChains.clear();
  if (ChainController* controller = _chainController.Get())
    for (LimbsChain& chain : controller->chains()) _affectedChains.push_back(&chain);
}

void PlayerMovementBase::Init(PlayerConfig* playerConfig, Transform* hipsBone, Character* character) {
  config = playerConfig;
  hips = hipsBone;
  thisCharacter = character;
  if (!config) {
    Log::Error("PlayerMovement: no PlayerConfig (the level configuration names none)", this);
    return;
  }
  for (const Handle<Rigidbody>& h : childRbs)
    if (Rigidbody* body = h.Get()) {
      // Scales the present mass, so a second Init would compound: mass 2 with scale 1.5 gives 3,
      // then 4.5. The two drags are only raised to a minimum, so repeating them changes nothing.
      body->SetMass(body->Mass() * config->MassScale());
      body->SetDrag(std::max(body->Drag(), config->BodyDrag()));
      body->SetAngularDrag(std::max(body->AngularDrag(), config->BodyAngularDrag()));
    }
}

Character* PlayerMovementBase::ThisCharacter() const { return thisCharacter.Get(); }

void PlayerMovementBase::Update() { CheckHipsHeight(); }

void PlayerMovementBase::CheckHipsHeight() {
  Transform* hipsTransform = hips.Get();
  if (!hipsTransform) return;
  auto stopAndRespawn = [&] {
    for (const Handle<Rigidbody>& h : childRbs)
      if (Rigidbody* body = h.Get()) body->SetVelocity({});
    hipsTransform->SetPosition(kRespawnPoint);
  };
  if (hipsTransform->Position().y <= kLostHeight) {
    stopAndRespawn();
    GetGameObject().SetActive(false);
    if (LevelFlow* level = LevelFlow::Current()) level->SetLevelEnd(false);
  }
  // The height is read anew: after a fall the hips are at 3, between both limits, so the respawn
  // does not run twice.
  if (hipsTransform->Position().y >= kFlungHeight) stopAndRespawn();
}

}  // namespace duvetta

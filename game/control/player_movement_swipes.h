/*
 * Swipe control: a finger near one of the player's limbs grabs the nearest
 * limb chain, and every bone of that chain is pulled, every physics step,
 * towards the point under the finger lifted a little along the surface
 * normal there. Lifting the finger lets go.
 *
 * Input comes from "INPUT" (touch_input.h), inside the physics step:
 * - Start: ray under the start point; take the nearest chain (and pull it).
 *   Repeated every step while the finger rests; never starts the level.
 * - Continue: ray under the end point; take a chain if none is held; then,
 *   when no interface element blocks it, raise PLAYER_START_MOVE (once per
 *   level) and pull. A held chain stays held wherever the finger goes.
 * - End: let go (onEndHandle). The hips drag keeps its last values.
 * The ray hits only movementRaycastLayer (layer 11), within 10 units.
 *
 * Before LEVEL_START a finger over an interface element is ignored; after it
 * only a selected element blocks. LEVEL_DONE and LEVEL_FAIL end the input for
 * the rest of the level (no onEndHandle for a chain still held).
 *
 * onStartHandle / onEndHandle are called with the chain taken or let go; the
 * pointer is valid during the call (see player_movement.h).
 */
#pragma once

#include "engine/core/math.h"
#include "engine/physics/components.h"
#include "game/control/player_movement.h"
#include "game/framework/multicast.h"

namespace duvetta {

class Camera;
struct InputData;

class PlayerMovementSwipes : public PlayerMovementBase {
 public:
  static void Describe(TypeBuilder<PlayerMovementSwipes>& t);

  // The farthest a pull target may be from a bone: farther ones pull as if at this distance.
  static constexpr float kMaxPullDistance = 0.5f;
  // Rays under the finger reach this far (world units).
  static constexpr float kRayLength = 10;
  // A chain is taken only when the finger is at most this far (XZ plane) from its mean position.
  static constexpr float kMaxChainDistance = 1;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Init(PlayerConfig* config, Transform* hipsBone, Character* character) override;

  void HandleInput(const InputData& data);
  // The hit of the ray from the main camera through a screen point (pixels); empty when nothing is hit.
  RaycastHit GetHit(Vector3 screenPoint) const;
  // Takes the chain nearest to the hit point (and pulls it); false when the interface blocks or none is near.
  bool SetCurrentChain(const RaycastHit& hit);
  // False while the interface claims the pointer (see the header comment).
  bool RaycastHitIsValid() const;
  // The affected chain whose closest bone is nearest to pos (world x, z); null when its mean is farther than 1.
  // Chains without bones are passed over.
  LimbsChain* GetClosestLimbsChainInXZPlane(Vector2 pos) const;
  // Pulls every bone of the held chain towards the hit point, lifted along the normal.
  void ControlClosestLimbsChain(const RaycastHit& hit);

  void OnLevelStart();
  void OnLevelDone();
  void OnLevelFail();

  LimbsChain* CurrentChain() const { return currentChain; }

  Multicast<LimbsChain*> onStartHandle;
  Multicast<LimbsChain*> onEndHandle;

  LayerMask movementRaycastLayer{1u << 11};
  bool checkRaycastsAgainstUI = true;
  float defaultHipsDrag = 0;
  float defaultHipsAngularDrag = 0;
  float hipsDragMultiplayer = 0;

 private:
  void StopInput();

  Handle<Camera> cam;
  Handle<Rigidbody> hipsBody_;  // the hips bone's body, taken at Init
  LimbsChain* currentChain = nullptr;
  bool missingParamReported_ = false;
};

}  // namespace duvetta

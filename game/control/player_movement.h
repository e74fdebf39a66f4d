/*
 * The base of the live player controls (swipe control, and the joystick).
 *
 * One movement component sits on the player character's root object; it is
 * added at run time by the player's set-up, which then calls Init with the
 * level's PlayerConfig, the hips bone and the character. Creation (Awake)
 * registers it as PlayerMovementBase::Instance(), takes the ChainController
 * of the same object (its chains, in order, are the chains this control may
 * move), and collects every rigid body of the object and its children.
 *
 * The first valid move of a level raises PLAYER_START_MOVE once
 * (SendStartMovesEvent); the level manager clears the class-wide flag when a
 * level's manager is created and answers with LEVEL_START.
 *
 * Safety net, every frame: hips at height -20 or below stop every body, move
 * the hips to (0, 3, 0), switch the character off and lose the level; hips at
 * 10 or above stop every body and move the hips to (0, 3, 0).
 *
 * Chains are the ChainController's own records (on the same object, so they
 * live as long as this component); pointers to them are not kept elsewhere.
 */
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/run_state.h"
#include "game/framework/singleton.h"

namespace duvetta {

class Character;
class ChainController;
class PlayerConfig;
class Rigidbody;
struct LimbsChain;

class PlayerMovementBase : public SingletonFromAbstractClass<PlayerMovementBase> {
 public:
  // Set once PLAYER_START_MOVE was raised in this level.
  static bool& playerStartMoveEventFiered() { return RunState<Slot>().fired; }
  // Raises PLAYER_START_MOVE unless it was raised already in this level.
  static void SendStartMovesEvent();

  void Awake() override;
  void Update() override;
  // Stores the three values, then multiplies every collected body's mass by config->MassScale().
  virtual void Init(PlayerConfig* config, Transform* hipsBone, Character* character);

  Transform* PlayerHips() const { return hips.Get(); }
  PlayerConfig* Config() const { return config; }
  Character* ThisCharacter() const;
  const std::vector<LimbsChain*>& AffectedChains() const { return _affectedChains; }

 protected:
  // Runs the safety net once (Update calls it).
  void CheckHipsHeight();

  Handle<Transform> hips;
  PlayerConfig* config = nullptr;
  std::vector<LimbsChain*> _affectedChains;
  Handle<ChainController> _chainController;
  Handle<Character> thisCharacter;
  std::vector<Handle<Rigidbody>> childRbs;

 private:
  struct Slot {
    bool fired = false;
  };
};

}  // namespace duvetta

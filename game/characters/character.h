// The character on the root of every ragdoll on the bed: the player, the
// partners, the cats and the babies.
//
// A character comes out of a template (CharactersController instantiates it)
// and is set up once, as the player (the control its set-up adds; camera target,
// the Player component) or as an enemy bot (its own health and the
// partner behaviour). Either way its hips are tied to the bed's BED_JOINT
// body by the bed joint: the first configurable joint of the hierarchy, whose
// linear limit switches between the authored tight limit (held) and 5000
// (free). At level start CharacterLevelConfigProcessor decides who is freed;
// at a win the player falls asleep and the bots wake up. SetAsFailed (from the
// floors) ends the level for the player and stops a bot's attacks; it acts
// once, and only after set-up.
//
// Class-wide slots (per run): the partner health slot (the controller of the
// bot set up last), the free and tight bed-joint limits and the shared config
// processor. Subscriptions: LEVEL_START from enabling, LEVEL_DONE from set-up;
// all are removed when the character is destroyed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/physics/components.h"
#include "engine/ui/ui.h"
#include "game/characters/body_parts.h"
#include "game/characters/limbs.h"
#include "game/data/character_type.h"
#include "game/data/partner_params.h"
#include "game/framework/run_state.h"
#include "game/framework/shared_data.h"
#include "game/framework/singleton.h"

namespace duvetta {

class BaseLevelConfig;
class CharacterBlendShapesController;
class HighlightEffectController;
class CharacterLevelConfigProcessor;

class Character : public SharedDataUserBehaviour {
 public:
  static void Describe(TypeBuilder<Character>& t);
  // The free bed-joint limit.
  static constexpr SoftJointLimit fictionLimit{5000, 0.1f, 5};

  Character() = default;
  Character(const Character& o);

  // Requests the shared data, then copies the tight limit from the first configurable joint.
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // addControl adds the player's control (the level's set-up passes it; tests may leave it out),
  // after the face and highlight are set and before the body is tied to the bed.
  void SetupAsPlayer(Transform* parentTransform, const std::function<void(Character&)>& addControl = nullptr);
  void SetupAsEnemyBot(Transform* parentTransform, const PartnerParams& partnerParams);

  // Bed joint limit := the tight limit / the free limit.
  void EnableBedJoint();
  void DisableBedJoint();
  // True once DisableBedJoint has let the character go (or it has no bed joint).
  bool IsFreedFromBed() const;
  // Marks the character as failed (once, after set-up): the player's failure loses the level.
  void SetAsFailed();
  // Enables or disables every lose collider of the character (collected on first use).
  void SetLoseCollidersState(bool state);
  // The level's partner health slot: the controller of the enemy bot set up last.
  static const HealthControllerPtr& GetHealthController() { return Slots().helathController; }
  // The enemy bot still in the game (not failed, with hips) whose hips are nearest to point in
  // the XZ plane (the first found on a tie), or null.
  static Character* NearestPartner(Vector3 point);

  bool IsPlayer() const { return _isPlayer; }
  bool Failed() const { return _failed; }
  bool IsInWinTrigger() const { return _isInWinTrigger; }
  void SetIsInWinTrigger(bool inTrigger) { _isInWinTrigger = inTrigger; }
  eCharacterType CharacterType() const { return _characterType; }
  CharacterBodyPart* HipsBone() const { return hipsBone.Get(); }
  bool IsSetUp() const { return inited; }

  // The bed joint (first configurable joint of the hierarchy, depth first), or null.
  ConfigurableJoint* BedJoint() const;
  static const SoftJointLimit& constraintToBedLimit() { return Slots().constraintToBedLimit; }
  static CharacterLevelConfigProcessor& configProcessor();

  // Authored fields.
  eCharacterType _characterType = eCharacterType::none;
  Sprite CharacterShopSprite;
  Sprite CharacterProgressSprite;
  Handle<CharacterBodyPart> hipsBone;
  Handle<GameObject> sleepFX;  // may be empty
  Handle<HighlightEffectController> highlightEffectController;
  Handle<CharacterBlendShapesController> blendShapesController;  // may be empty

 protected:
  virtual void SetupEnemyBody(Transform* parentTransform);
  bool inited = false;

 private:
  struct Slot {
    HealthControllerPtr helathController;
    SoftJointLimit constraintToBedLimit;
    std::unique_ptr<CharacterLevelConfigProcessor> configProcessor;
  };
  static Slot& Slots() { return RunState<Slot>(); }

  void SetParentTransform(Transform* parentTransform);
  void InitBodyParts();
  void ConnectToBed();
  void ProcessLevelConfig();
  void OnLevelStart() { ProcessLevelConfig(); }
  void OnLevelDonePlayer();
  void OnLevelDonePartner();
  void ShowSleepFX(bool show);

  std::vector<Handle<LoseCollider>> _loseColliders;
  bool loseCollidersCollected = false;
  bool _isPlayer = false;
  bool _failed = false;
  bool _isInWinTrigger = false;
};

// Cats and babies.
class NonPlayerCharacter : public Character {
 public:
  static void Describe(TypeBuilder<NonPlayerCharacter>& t);
  std::vector<int> locationIndexesWhereCantBeSpawned;  // scene build indexes
  std::vector<int> levelNumbersWhenCantBeSpawned;      // player level numbers

 protected:
  void SetupEnemyBody(Transform* parentTransform) override;
};

// On the player's character: aims every partner chain target at a random bone of it.
class Player : public Singleton<Player> {
 public:
  void Awake() override;

 private:
  void SetEnemyTargets();
  Handle<ChainController> _chainController;
};

// Decides at level start which characters leave the bed: the player unless the rule
// is the reach-position rule; everyone when a partners-jump modifier is present.
class CharacterLevelConfigProcessor {
 public:
  void ProcessConfig(Character& character);

 private:
  void EnablePlayerBedJoint(Character& character);
  void DisablePlayerBedJoint(Character& character);
};

}  // namespace duvetta

// Body parts, health and lose colliders of the characters.
//
// Every fighting bone carries a CharacterBodyPart. Once its character is set
// up (Init) and the level has started, a contact with another body part whose
// impulse is at least 2 gives a light haptic pulse, costs this part's enemy
// bot one point of health (never the player's), and may play this part's
// sound; every physics step a part moving at 3.5 m/s or more loses 5% of its
// velocity. An enemy bot's health lives in a PartnersHealthController shared
// (std::shared_ptr) by its body parts and its attack behaviour; the blow that
// takes it to the balance threshold frees the bot from the bed.
//
// LoseCollider marks the bones whose floor contact makes the character fail.
// CharacterVisualDamageController shows damage through the animator parameter
// "normalizedTime". All of it runs on the main thread in the physics step and
// the frame updates.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/physics/components.h"
#include "engine/render/animation.h"
#include "game/audio/sound_type.h"
#include "game/framework/multicast.h"
#include "game/framework/singleton.h"

namespace duvetta {

class Character;
struct PartnerParams;

class HealthControllerBase {
 public:
  virtual ~HealthControllerBase() = default;

  int CurrentHealth() const { return _currentHealth; }
  int MaxHealth() const { return _maxHealth; }
  // Current over maximum; 0 for a maximum of 0 (a health that rounds to nothing).
  float NormalizedHealth() const { return _maxHealth > 0 ? float(_currentHealth) / float(_maxHealth) : 0; }
  // current := max(0, current - damage).
  virtual void GetDamage(int damage);

 protected:
  void SetCurrentHealth(int value) { _currentHealth = value < 0 ? 0 : value; }
  int _maxHealth = 0;
  int _currentHealth = 0;
};

using HealthControllerPtr = std::shared_ptr<HealthControllerBase>;

// The health of one partner, cat or baby.
class PartnersHealthController : public HealthControllerBase {
 public:
  // Health := partnerParams.PartnerHealth(); threshold from BalanceConfigSO (10 without it).
  PartnersHealthController(Character* character, const PartnerParams& partnerParams);
  // Takes the damage, then frees the owner from the bed while health <= the threshold.
  void GetDamage(int damage) override;
  int HealthToDisableBedJoint() const { return healthToDisableBedJoint; }

 private:
  Handle<Character> _character;
  int healthToDisableBedJoint = 10;
};

class BalanceConfigSO : public SingletonScriptableObject<BalanceConfigSO> {
 public:
  static void Describe(TypeBuilder<BalanceConfigSO>& t);
  int PartnerHealthToDisableBedJoint() const { return partnerHealthToDisableBedJoint; }
  float MinMultiplayerOfAttackDelay() const { return minMultiplayerOfAttackDelay; }
  float MinMultiplayerOfAttackForce() const { return minMultiplayerOfAttackForce; }

  int partnerHealthToDisableBedJoint = 10;
  float minMultiplayerOfAttackDelay = 0.5f;  // 0 to 1
  float minMultiplayerOfAttackForce = 0.5f;  // 0 to 1
};

class CharacterBodyPart : public Component {
 public:
  static void Describe(TypeBuilder<CharacterBodyPart>& t);
  static constexpr float kDampingSpeed = 3.5f;  // m/s from which a part is slowed
  static constexpr float kDampingFactor = 0.95f;

  CharacterBodyPart() { siblings.reserve(2); }
  CharacterBodyPart(const CharacterBodyPart& o) : Component(o), playSoundType(o.playSoundType) { siblings.reserve(2); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void PhysicsUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;

  // Registers the neighbours, takes the level's partner health slot when the character
  // is not the player, and remembers the character.
  void Init(Character* thisCharacter);

  // A blow that cost this part's bot a point of health: the struck part, the first contact
  // point and the length of the impulse. Short-lived: read it inside the handler.
  struct Blow {
    CharacterBodyPart* part;
    Vector3 point;
    float strength;
  };
  // Told of every such blow, right after the damage (per run; handlers are removed by their owners).
  static Multicast<const Blow&>& onHealthBlow();

  duvetta::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
  Character* thisCharacter() const;
  const std::vector<Handle<CharacterBodyPart>>& Siblings() const { return siblings; }
  const HealthControllerPtr& HealthController() const { return _healthController; }
  bool LevelInProgress() const { return levelInProgress; }

  eSoundType playSoundType = eSoundType::none;  // none: silent
  const float impulseMagnitudeToEffects = 2;    // the least impulse that counts

 private:
  void SetSiblings();
  void OnLevelStart() { levelInProgress = true; }

  std::vector<Handle<CharacterBodyPart>> siblings;  // the bone above and the first bone below
  bool levelInProgress = false;
  HealthControllerPtr _healthController;
  Handle<duvetta::Rigidbody> _rigidbody;
  Handle<Character> _thisCharacter;
};

// Marks a collider whose floor contact makes its character fail.
class LoseCollider : public Component {
 public:
  void Awake() override;
  // The Character on this object or the nearest ancestor.
  duvetta::Character* Character() const;

 private:
  Handle<duvetta::Character> _character;
};

class CharacterVisualDamageController : public Component {
 public:
  static void Describe(TypeBuilder<CharacterVisualDamageController>& t);
  // The animator parameter id of "normalizedTime".
  static int NormalizedTime();
  static constexpr float kPlayerMaxDamageLook = 0.55f;

  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

  Handle<Animator> damageAnimator;
  Handle<duvetta::Character> character;

 private:
  void OnLevelStart();
  HealthControllerPtr _healthController;
  bool _levelStarted = false;
  bool isPlayer = false;
};

}  // namespace duvetta

/*
 * Turns physics contacts into damage, sound and haptics. Character calls Init on its body parts,
 * which links them to their neighbours and, for a bot, to the shared health; LEVEL_START then lets
 * OnCollisionEnter act. A strong contact lowers the health through GetDamage, which can free the
 * bot from the bed, and is then reported through onHealthBlow. CharacterVisualDamageController
 * reads the health from the same slot each frame, so the slot must be filled before Init and
 * before the level starts.
 */
#include "game/characters/body_parts.h"

#include "engine/core/log.h"
#include "game/audio/sound_controller.h"
#include "game/audio/vibration_controller.h"
#include "game/characters/character.h"
#include "game/data/partner_params.h"
#include "game/framework/event_bus.h"
#include "game/framework/run_state.h"

namespace duvetta {

void HealthControllerBase::GetDamage(int damage) { SetCurrentHealth(_currentHealth - damage); }

PartnersHealthController::PartnersHealthController(Character* character, const PartnerParams& partnerParams)
    : _character(character) {
  _maxHealth = partnerParams.PartnerHealth();
  SetCurrentHealth(_maxHealth);
  if (BalanceConfigSO* balance = BalanceConfigSO::Instance())
    healthToDisableBedJoint = balance->PartnerHealthToDisableBedJoint();
}

void PartnersHealthController::GetDamage(int damage) {
  HealthControllerBase::GetDamage(damage);
  // Tested after the base call, so it sees the reduced health. With a threshold of 10, a bot at 11
  // is freed by a blow of 1; further blows just set the same loose limit again.
  if (healthToDisableBedJoint >= CurrentHealth())
    if (Character* owner = _character.Get()) owner->DisableBedJoint();
}

void BalanceConfigSO::Describe(TypeBuilder<BalanceConfigSO>& t) {
  t.Field("partnerHealthToDisableBedJoint", &BalanceConfigSO::partnerHealthToDisableBedJoint);
  t.Field("minMultiplayerOfAttackDelay", &BalanceConfigSO::minMultiplayerOfAttackDelay).NonNegative();
  t.Field("minMultiplayerOfAttackForce", &BalanceConfigSO::minMultiplayerOfAttackForce).NonNegative();
}

void CharacterBodyPart::Describe(TypeBuilder<CharacterBodyPart>& t) {
  t.Field("playSoundType", &CharacterBodyPart::playSoundType);
}

void CharacterBodyPart::Awake() { _rigidbody = GetComponent<duvetta::Rigidbody>(); }

void CharacterBodyPart::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
}

void CharacterBodyPart::OnDisable() { EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START); }

void CharacterBodyPart::Init(Character* character) {
  SetSiblings();
  // The character must already know whether it is the player when this runs. The player's parts
  // keep a null health controller, which is one of the checks that spares them damage.
  if (character && !character->IsPlayer()) _healthController = Character::GetHealthController();
  _thisCharacter = character;
}

Multicast<const CharacterBodyPart::Blow&>& CharacterBodyPart::onHealthBlow() {
  return RunState<Multicast<const Blow&>>();
}

Character* CharacterBodyPart::thisCharacter() const { return _thisCharacter.Get(); }

void CharacterBodyPart::SetSiblings() {
  siblings.clear();
  // The search starts at the parent because one from this object would find this very part.
  if (Transform* parent = GetTransform().Parent())
    if (CharacterBodyPart* above = parent->GetComponentInParent<CharacterBodyPart>()) siblings.push_back(above);
  for (Transform* child : GetTransform().Children())
    if (CharacterBodyPart* below = child->GetComponentInChildren<CharacterBodyPart>()) {
      siblings.push_back(below);
      break;
    }
}

void CharacterBodyPart::PhysicsUpdate() {
  duvetta::Rigidbody* body = _rigidbody.Get();
  if (!body) return;
  Vector3 velocity = body->Velocity();
  // The factor applies again each step until the speed drops below the limit: 4 m/s becomes 3.8,
  // then 3.61, then about 3.43, where damping stops. Comparing squares avoids a square root.
  if (velocity.SqrMagnitude() >= kDampingSpeed * kDampingSpeed) body->SetVelocity(velocity * kDampingFactor);
}

void CharacterBodyPart::OnCollisionEnter(const Collision& collision) {
  if (!levelInProgress) return;
  CharacterBodyPart* other = collision.transform->GetComponent<CharacterBodyPart>();
  if (!other) return;
  float strength = collision.impulse.Magnitude();
  if (strength < impulseMagnitudeToEffects) return;

  if (VibrationController* vibration = VibrationController::Instance()) vibration->LightHapticWithCooldown();

  Character* mine = _thisCharacter.Get();
  // A part charges only its own bot, so the player's blow is counted by the struck part's handler.
  // Contacts between two parts of one character cost nothing.
  if (mine && !mine->IsPlayer() && other->_thisCharacter.Get() != mine && _healthController) {
    _healthController->GetDamage(1);
    // front() on an empty contact list is undefined, so the part's own position stands in for the
    // point.
    const Vector3 point = collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point;
    onHealthBlow().Invoke({this, point, strength});
  }

  if (playSoundType == eSoundType::none || other->playSoundType == eSoundType::none) return;
  // Adjoining bones stay silent against each other. The test comes after the damage, so it affects
  // the sound alone.
  for (const Handle<CharacterBodyPart>& sibling : other->siblings)
    if (sibling.Get() == this) return;
  // In a mixed contact the bodyBody part stays silent and leaves the sound to the other part's own
  // handler.
  if (playSoundType == eSoundType::bodyBody && other->playSoundType != eSoundType::bodyBody) return;
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(playSoundType, strength);
}

Character* LoseCollider::Character() const { return _character.Get(); }

// The duvetta:: prefix is needed because the member function Character hides the class name in
// this scope.
void LoseCollider::Awake() { _character = GetComponentInParent<duvetta::Character>(); }

void CharacterVisualDamageController::Describe(TypeBuilder<CharacterVisualDamageController>& t) {
  t.Field("damageAnimator", &CharacterVisualDamageController::damageAnimator);
  t.Field("character", &CharacterVisualDamageController::character);
}

int CharacterVisualDamageController::NormalizedTime() {
  static const int id = Animator::StringToHash("normalizedTime");
  return id;
}

void CharacterVisualDamageController::OnEnable() {
  if (Animator* animator = damageAnimator.Get()) animator->SetFloat(NormalizedTime(), 0);
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
}

void CharacterVisualDamageController::OnDestroy() { EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START); }

void CharacterVisualDamageController::OnLevelStart() {
  duvetta::Character* owner = character.Get();
  isPlayer = owner && owner->IsPlayer();
  _levelStarted = true;
  // Fetched at level start and not in OnEnable, since the slot is filled only when a bot is set
  // up.
  _healthController = duvetta::Character::GetHealthController();
}

void CharacterVisualDamageController::Update() {
  if (!_levelStarted || !_healthController) return;
  Animator* animator = damageAnimator.Get();
  if (!animator) return;
  float damage = 1 - _healthController->NormalizedHealth();
  // With 15 of 20 health left, damage is 1 - 0.75 = 0.25. On the player a damage of 0.8 is shown
  // as 0.55, while a bot shows the full 0.8.
  animator->SetFloat(NormalizedTime(), isPlayer && damage > kPlayerMaxDamageLook ? kPlayerMaxDamageLook : damage);
}

}  // namespace duvetta

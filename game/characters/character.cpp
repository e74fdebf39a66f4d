/*
 * Sets a character up as the player or as an enemy bot and carries it through level start, level
 * end and failure. Both setups tie the hips to the bed, place the character under its parent and
 * call Init on the body parts, so the player flag or the bot's health must be in place before
 * that. The bed joint is held or released by swapping its linear limit.
 * CharacterLevelConfigProcessor picks between the two from the level's rules, and Player gives the
 * bots bones to aim at.
 */
#include "game/characters/character.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/camera/camera_target.h"
#include "game/camera/highlight.h"
#include "game/characters/blend_shapes.h"
#include "game/characters/partner_body.h"
#include "game/data/level_config.h"
#include "game/data/level_flow.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {
// How far below the bed's pivot every body of a failed character must lie before it freezes (m).
constexpr float kBelowBedFrame = 0.1f;
}  // namespace

void Character::Describe(TypeBuilder<Character>& t) {
  t.Field("_characterType", &Character::_characterType);
  t.Field("CharacterShopSprite", &Character::CharacterShopSprite).Former("CharacterSprite");
  t.Field("CharacterProgressSprite", &Character::CharacterProgressSprite);
  t.Field("hipsBone", &Character::hipsBone);
  t.Field("sleepFX", &Character::sleepFX);
  t.Field("highlightEffectController", &Character::highlightEffectController);
  t.Field("blendShapesController", &Character::blendShapesController);
}

// A copy (an instantiated template) carries the authored fields only.
Character::Character(const Character& o)
    : SharedDataUserBehaviour(o),
      _characterType(o._characterType),
      CharacterShopSprite(o.CharacterShopSprite),
      CharacterProgressSprite(o.CharacterProgressSprite),
      hipsBone(o.hipsBone),
      sleepFX(o.sleepFX),
      highlightEffectController(o.highlightEffectController),
      blendShapesController(o.blendShapesController) {}

CharacterLevelConfigProcessor& Character::configProcessor() {
  // Made on first use and kept in the slot, so later calls get the same processor.
  std::unique_ptr<CharacterLevelConfigProcessor>& processor = Slots().configProcessor;
  if (!processor) processor = std::make_unique<CharacterLevelConfigProcessor>();
  return *processor;
}

void Character::Awake() {
  SharedDataUserBehaviour::Awake();
  // Keeps the authored limit before anything loosens the joint, so that EnableBedJoint has a value
  // to restore.
  if (ConfigurableJoint* joint = BedJoint()) Slots().constraintToBedLimit = joint->LinearLimit();
}

void Character::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
}

void Character::OnDestroy() {
  // LEVEL_DONE is subscribed during setup and LEVEL_START in OnEnable; both handlers capture this,
  // so they must be gone before the object is.
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  SharedDataUserBehaviour::OnDestroy();
}

// Returns null when no partner qualifies. At equal distances the first one found wins, because a
// later one must be strictly nearer.
Character* Character::NearestPartner(Vector3 point) {
  Character* best = nullptr;
  float bestDistance = 0;
  static std::vector<Character*> characters;  // main thread only; kept to spare the heap in play
  FindObjectsOfType(characters);
  for (Character* c : characters) {
    if (c->IsPlayer() || c->Failed() || !c->HipsBone()) continue;
    const Vector3 hips = c->HipsBone()->GetTransform().Position();
    // Height is left out, so a partner lying lower is not counted as farther. Hips 3 m away in x
    // and 4 m in z give 25, and squared values are enough for comparing.
    const float d = Vector2{hips.x - point.x, hips.z - point.z}.SqrMagnitude();
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

ConfigurableJoint* Character::BedJoint() const { return GetComponentInChildren<ConfigurableJoint>(); }

void Character::EnableBedJoint() {
  if (ConfigurableJoint* joint = BedJoint()) joint->SetLinearLimit(constraintToBedLimit());
}

void Character::DisableBedJoint() {
  // The joint stays in place and only its limit is swapped, which is why EnableBedJoint can undo
  // this.
  if (ConfigurableJoint* joint = BedJoint()) joint->SetLinearLimit(fictionLimit);
}

bool Character::IsFreedFromBed() const {
  const ConfigurableJoint* joint = BedJoint();
  // A character without a joint counts as free. Otherwise the limit itself is the record: it
  // reaches fictionLimit once DisableBedJoint has run, and no separate flag has to be kept in
  // step.
  return !joint || joint->LinearLimit().limit >= fictionLimit.limit;
}

void Character::ShowSleepFX(bool show) {
  if (GameObject* fx = sleepFX.Get()) fx->SetActive(show);
}

void Character::SetupAsPlayer(Transform* parentTransform, const std::function<void(Character&)>& addControl) {
  ShowSleepFX(false);
  if (CharacterBlendShapesController* face = blendShapesController.Get())
    face->SetBlendShapes(face->AwakenedParams(), 0);
  if (HighlightEffectController* highlight = highlightEffectController.Get()) highlight->DisableThis();
  // Must come before InitBodyParts, as the parts ask IsPlayer to decide whether to take the
  // partner's health.
  _isPlayer = true;
  // Runs before Player is added, because Player::Awake looks for a ChainController on this object
  // and would miss one that addControl put there later.
  if (addControl) addControl(*this);
  CharacterBodyPart* hips = hipsBone.Get();
  GetGameObject().AddComponent<Player>();
  ConnectToBed();
  SetParentTransform(parentTransform);
  InitBodyParts();
  if (CameraTarget* cameraTarget = CameraTarget::Instance(); cameraTarget && hips)
    cameraTarget->SetupParentConstraint(&hips->GetTransform());
  // Subscribed here because the player and the bots react differently to the end of the level, and
  // the role is known only at setup.
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelDonePlayer(); });
  inited = true;
}

void Character::SetupAsEnemyBot(Transform* parentTransform, const PartnerParams& partnerParams) {
  // Stored before SetupEnemyBody, whose InitBodyParts call hands this controller to each part. The
  // attack behaviour below gets it from the same slot, so blows and attacks work on one health
  // value.
  Slots().helathController = std::make_shared<PartnersHealthController>(this, partnerParams);
  SetupEnemyBody(parentTransform);
  PartnerBodyController* behaviour = GetGameObject().AddComponent<PartnerBodyController>();
  behaviour->Init(GetHealthController(), partnerParams);
  inited = true;
}

void Character::SetupEnemyBody(Transform* parentTransform) {
  ShowSleepFX(true);
  if (CharacterBlendShapesController* face = blendShapesController.Get())
    face->SetBlendShapes(face->SleepingParams(), 0);
  ConnectToBed();
  SetParentTransform(parentTransform);
  InitBodyParts();
  LevelFlow* level = LevelFlow::Current();
  BaseLevelProgressInfo* progress = level ? level->GetLevelProgressInfo() : nullptr;
  // For a bot set up while the level is already running the start has passed, so the rules are
  // applied here at once.
  if (progress && progress->GetLevelInProgress()) ProcessLevelConfig();
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelDonePartner(); });
}

void Character::ConnectToBed() {
  CharacterBodyPart* hips = hipsBone.Get();
  // Looks on the hips bone itself, so the hips must carry the joint; without one the character is
  // left unconnected and an error is logged.
  ConfigurableJoint* joint = hips ? hips->GetComponent<ConfigurableJoint>() : nullptr;
  if (!joint) {
    Log::Error("Character " + GetGameObject().Name() + " has no bed joint on its hips bone", this);
    return;
  }
  Rigidbody* bed = EntitiesManager::GetAs<Rigidbody>(EntityID::BED_JOINT);
  if (!bed)
    Log::Error("No BED_JOINT rigid body in the scene: " + GetGameObject().Name() + " is tied to the world", this);
  // Also reached with a null bed, which anchors the joint to the world instead of to a body.
  joint->SetConnectedBody(bed);
}

void Character::SetParentTransform(Transform* parentTransform) {
  if (!parentTransform) return;
  Transform& t = GetTransform();
  // Keeping the world pose preserves the world scale; the position and rotation are then zeroed,
  // so the character ends up exactly at the parent.
  t.SetParent(parentTransform, true);
  t.SetLocalPosition({});
  t.SetLocalRotation(Quaternion::Identity());
}

void Character::InitBodyParts() {
  std::vector<CharacterBodyPart*> parts;
  GetComponentsInChildren(parts);
  // Each part stores this character and finds its neighbours, so bones added after this call need
  // an Init of their own.
  for (CharacterBodyPart* part : parts) part->Init(this);
}

void Character::ProcessLevelConfig() { configProcessor().ProcessConfig(*this); }

void Character::OnLevelDonePlayer() {
  // Puts the authored limit back, undoing any release during play, and the player then falls
  // asleep with an instant change of face.
  EnableBedJoint();
  ShowSleepFX(true);
  if (CharacterBlendShapesController* face = blendShapesController.Get())
    face->SetBlendShapes(face->SleepingParams(), 0);
}

void Character::OnLevelDonePartner() {
  ShowSleepFX(false);
  if (CharacterBlendShapesController* face = blendShapesController.Get())
    face->SetBlendShapes(face->AwakenedParams(), 1);
}

void Character::SetAsFailed() {
  // The first test ignores characters that were never set up, the second makes failure happen
  // once, so several lose colliders touching the floor cannot end the level twice.
  if (!inited || _failed) return;
  _failed = true;
  if (HighlightEffectController* highlight = highlightEffectController.Get()) highlight->DisableHighlighter();
  if (_isPlayer) {
    // The player's failure loses the level. It returns here, so the player gets no freezer.
    if (LevelFlow* level = LevelFlow::Current()) level->SetLevelEnd(false);
    return;
  }
  if (PartnerBodyController* behaviour = GetComponent<PartnerBodyController>()) {
    // Stops the running routines first, then marks the behaviour as failed.
    behaviour->StopAllRoutines();
    behaviour->SetFailed(true);
  }
  // Out of play for good: once it lies still off the bed (below the top of its
  // frame) it costs the simulation nothing. One still hanging on the bed's edge
  // stays a body the others can push.
  if (!GetComponent<FreezeWhenSettled>()) {
    auto* freezer = GetGameObject().AddComponent<FreezeWhenSettled>();
    // With the bed's pivot at 0.6 m the height limit becomes 0.5 m. Without shared data or a bed
    // transform the freezer keeps its own default.
    if (const Transform* bed = sharedData ? sharedData->BedTransform() : nullptr)
      freezer->maxHeight = bed->Position().y - kBelowBedFrame;
  }
}

void Character::SetLoseCollidersState(bool state) {
  // The colliders are gathered on the first call and reused, so ones added later are not switched.
  // The flag, not an empty list, marks the search as done, which spares a character without any
  // from being searched again.
  if (!loseCollidersCollected) {
    std::vector<LoseCollider*> found;
    GetComponentsInChildren(found);
    _loseColliders.assign(found.begin(), found.end());
    loseCollidersCollected = true;
  }
  for (const Handle<LoseCollider>& collider : _loseColliders)
    if (LoseCollider* c = collider.Get()) c->SetEnabled(state);
}

// --- cats and babies ------------------------------------------------------------

void NonPlayerCharacter::Describe(TypeBuilder<NonPlayerCharacter>& t) {
  t.Field("locationIndexesWhereCantBeSpawned", &NonPlayerCharacter::locationIndexesWhereCantBeSpawned);
  t.Field("levelNumbersWhenCantBeSpawned", &NonPlayerCharacter::levelNumbersWhenCantBeSpawned);
}

void NonPlayerCharacter::SetupEnemyBody(Transform* parentTransform) {
  Character::SetupEnemyBody(parentTransform);
  // Undoes the base setup, which has just turned the sleep effect on; the order of the two calls
  // matters.
  if (GameObject* fx = sleepFX.Get()) fx->SetActive(false);
  // Set here too, so that SetAsFailed works on a body set up without SetupAsEnemyBot.
  inited = true;
}

// --- the player's aim -------------------------------------------------------------

void Player::Awake() {
  // Must precede SetEnemyTargets, which gives up at once without a controller.
  _chainController = GetComponent<ChainController>();
  SetEnemyTargets();
}

void Player::SetEnemyTargets() {
  ChainController* chains = _chainController.Get();
  if (!chains || chains->chains().empty()) return;
  // Covers the targets that exist at this moment; ones created later get no bone from this call.
  for (PartnerBodyChainTarget* target : FindObjectsOfType<PartnerBodyChainTarget>()) {
    // Each target draws its own chain and then a bone within it, so a bone in a short chain is
    // likelier to be picked than one in a long chain. Using the size as the upper bound relies on
    // Range leaving that bound out.
    const LimbsChain& chain = chains->chains()[size_t(Random::Range(0, int(chains->chains().size())))];
    if (chain.chain.empty()) continue;
    const CharacterBone& bone = chain.chain[size_t(Random::Range(0, int(chain.chain.size())))];
    // A target keeps what it had when the drawn chain is empty or the bone has no body.
    if (Rigidbody* body = bone.bone.Get()) target->SetPlayerBone(&body->GetTransform());
  }
}

// --- level-start processing ---------------------------------------------------------

namespace {

bool IsKind(const Component& component, const char* typeName, bool exactly) {
  const TypeInfo* kind = TypeRegistry::Find(typeName);
  const TypeInfo* actual = TypeRegistry::TypeOfComponent(component);
  // A name that is not registered matches nothing, so a kind missing from the registry quietly
  // turns its rule off here.
  if (!kind || !actual) return false;
  return exactly ? actual == kind : actual->DerivesFrom(*kind);
}

}  // namespace

// The reach-position rule and the partners-jump modifier are recognised by their
// registered kinds, so this step does not depend on their code.
void CharacterLevelConfigProcessor::ProcessConfig(Character& character) {
  LevelFlow* level = LevelFlow::Current();
  BaseLevelRules* rules = level ? level->LevelRules() : nullptr;
  // Asks for the exact kind, so rules derived from ReachXPosRules do not count. With no rules at
  // all the player's joint is loosened as well.
  if (rules && IsKind(*rules, "ReachXPosRules", true))
    EnablePlayerBedJoint(character);
  else
    DisablePlayerBedJoint(character);
  if (!rules) return;
  // Comes after the choice above and can override it: with this modifier present, a player whose
  // joint was just restored is released again. Bots are released too, as this call does not check
  // the role.
  for (const Handle<RuleModifierBase>& modifier : rules->GetRuleModifiers())
    if (modifier && IsKind(*modifier, "PartnersJumpsToBedRuleModifier", false)) {
      character.DisableBedJoint();
      return;
    }
}

void CharacterLevelConfigProcessor::EnablePlayerBedJoint(Character& character) {
  // Does nothing for a bot, so without the jump modifier a bot keeps the joint limit it has.
  if (character.IsPlayer()) character.EnableBedJoint();
}

void CharacterLevelConfigProcessor::DisablePlayerBedJoint(Character& character) {
  if (character.IsPlayer()) character.DisableBedJoint();
}

}  // namespace duvetta

// Body parts, damage and health: what a contact does (haptics, damage, sound),
// the freeing threshold, speed damping, neighbours, lose colliders and the
// damage look.
#include <gtest/gtest.h>

#include "engine/platform/haptics.h"
#include "tests/game/characters/characters_fixture.h"

namespace duvetta {
namespace {

using namespace characters_test;

// Feeds hand-made collisions to body parts and reads the health lost, the haptics recorded and the
// sounds playing; further tests cover the partner parameters, the bed joint, damping, neighbours
// and the damage look. Contact() skips the physics step, so the impulse is exactly the one asked
// for. A test sets up its characters first and then raises LEVEL_START, without which contacts
// have no effect. Character::GetHealthController() gives the controller of the bot set up last, so
// tests fetch it right after the set-up it belongs to.
AudioClip OneSecondClip() {
  // 8000 samples at 8000 per second on one channel last one second, so a sound that a contact
  // starts is still playing when the test looks.
  std::vector<float> samples(8000, 0.01f);
  return AudioClip::FromSamples(samples, 1, 8000, "clip");
}

struct BodyPartsFixture : CharactersFixture {
  BodyPartsFixture() {
    for (eSoundType kind : {eSoundType::bodyBody, eSoundType::handBody, eSoundType::catCollision}) {
      InGameSoundConfig& p = soundParams.emplace_back();
      p.soundType = kind;
      p.clips = {OneSecondClip()};
    }
    // Pointers are taken only once the vector is full: emplace_back may move the elements, and
    // pointers taken in the loop above would then dangle.
    for (InGameSoundConfig& p : soundParams) sounds.soundParamsList.push_back(&p);
    SoundsConfig::instance() = &sounds;
    GameObject* go = GameObject::Create("Sound");
    go->SetActive(false);
    sound = go->AddComponent<SoundController>();
    // One source for each kind lets IsPlaying() tell the kinds apart. They are assigned while the
    // object is inactive, so the controller wakes with these slots filled.
    for (Handle<AudioSource>* slot : {&sound->bodyBodySource, &sound->handBodySource, &sound->catCollisionSource})
      *slot = go->AddComponent<AudioSource>();
    go->SetActive(true);
    // No delay, because the contact table below raises contacts without a frame between them and
    // expects a haptic for each one that counts.
    GameObject::Create("Vibration")->AddComponent<VibrationController>()->lightHapticDelay = 0;
  }
  // The shared pointer refers to a member of this fixture and must not outlive it.
  ~BodyPartsFixture() override { SoundsConfig::instance() = nullptr; }

  CharacterBodyPart* Part(Character& c, eBonesChain type) { return BoneOf(c, type)->GetComponent<CharacterBodyPart>(); }
  // One contact of `self` with `other` with an impulse of that length, as the physics step reports it.
  void Contact(CharacterBodyPart& self, CharacterBodyPart& other, float impulse) {
    Collision collision;
    collision.gameObject = &other.GetGameObject();
    collision.transform = &other.GetTransform();
    collision.rigidbody = other.Rigidbody();
    // The direction has length 1, as 0.36 + 0.64 = 1, so the vector is as long as the parameter: 5
    // becomes (3, 0, 4).
    collision.impulse = Vector3{0.6f, 0, 0.8f} * impulse;
    self.OnCollisionEnter(collision);
  }
  // Needed between cases, since a clip lasts a second and no time passes from one case to the
  // next.
  void StopSounds() {
    for (AudioSource* s : {sound->bodyBodySource.Get(), sound->handBodySource.Get(), sound->catCollisionSource.Get()})
      s->Stop();
  }

  // sounds keeps pointers to these elements, so nothing may be added after the constructor.
  std::vector<InGameSoundConfig> soundParams = std::vector<InGameSoundConfig>();
  SoundsConfig sounds;
  SoundController* sound = nullptr;
};

TEST_F(BodyPartsFixture, HealthNeverDropsBelowZeroAndRoundsHalvesToEven) {
  struct Case {
    float authored;
    int health;
  };
  // A half goes to the even neighbour, so 40.5 gives 40 where rounding halves up would give 41.
  // Other fractions go to the nearest whole number.
  for (Case c : {Case{40, 40}, Case{40.5f, 40}, Case{41.5f, 42}, Case{3.4f, 3}, Case{3.6f, 4}}) {
    PartnerParams params;
    params.partnerHealth = c.authored;
    EXPECT_EQ(params.PartnerHealth(), c.health) << c.authored;
  }
  PartnerParams params;
  params.partnerHealth = 3;
  // No character is given: counting damage works without one, also when the health runs out.
  PartnersHealthController health(nullptr, params);
  EXPECT_EQ(health.MaxHealth(), 3);
  health.GetDamage(1);
  EXPECT_FLOAT_EQ(health.NormalizedHealth(), 2.0f / 3);
  // Five points against the two that are left: the result stops at 0 and doesn't become -3.
  health.GetDamage(5);
  EXPECT_EQ(health.CurrentHealth(), 0);
  EXPECT_EQ(health.NormalizedHealth(), 0);
  params.partnerHealth = 0.4f;  // rounds to no health at all: counts as none left, not as NaN
  EXPECT_EQ(PartnersHealthController(nullptr, params).NormalizedHealth(), 0);
}

TEST_F(BodyPartsFixture, ScalesOfZeroCountAsOne) {
  PartnerParams params;
  // Taken literally, a zero would give a body without size or mass, so it is read as a value that
  // was not filled in. 1.5 below is handed on as it is.
  params.partnerSizeScale = 0;
  params.partnerMassScale = 0;
  EXPECT_EQ(params.PartnerSizeScale(), 1);
  EXPECT_EQ(params.PartnerMassScale(), 1);
  params.partnerSizeScale = 1.5f;
  EXPECT_EQ(params.PartnerSizeScale(), 1.5f);
}

TEST_F(BodyPartsFixture, TheBlowThatReachesTheThresholdFreesTheBot) {
  Character* partner = MakeInScene("Partner", eCharacterType::girl);
  partnerParams.partnerHealth = 40;
  partner->SetupAsEnemyBot(Spot({0, kBedTop, 0}), partnerParams);
  HealthControllerBase& health = *Character::GetHealthController();
  EXPECT_FLOAT_EQ(partner->BedJoint()->LinearLimit().limit, kBedJointLimit);  // held until damaged enough
  int blows = 0;
  // Stops one point above the health that frees the bot: 29 blows lead from 40 to 11, and the next
  // is the thirtieth and leaves 10.
  while (health.CurrentHealth() > 11) {
    health.GetDamage(1);
    ++blows;
  }
  EXPECT_FLOAT_EQ(partner->BedJoint()->LinearLimit().limit, kBedJointLimit);  // 11: still held
  health.GetDamage(1);
  EXPECT_EQ(blows + 1, 30);
  // The joint itself stays in place; a limit of 5000 is so wide beside the bed that it no longer
  // holds the hips.
  EXPECT_FLOAT_EQ(partner->BedJoint()->LinearLimit().limit, 5000);
  EXPECT_FLOAT_EQ(partner->BedJoint()->LinearLimit().bounciness, 0.1f);
  EXPECT_FLOAT_EQ(partner->BedJoint()->LinearLimit().contactDistance, 5);
  partner->EnableBedJoint();  // freeing again on every later blow
  // This blow leaves 9, so the bot is freed at 10 or less and not only when the health hits 10
  // exactly.
  health.GetDamage(1);
  EXPECT_FLOAT_EQ(partner->BedJoint()->LinearLimit().limit, 5000);
}

TEST_F(BodyPartsFixture, ContactsCountFromAnImpulseOfTwoAndOnlyOnceTheLevelRuns) {
  Character* player = MakeInScene("Player", eCharacterType::boy, {-1, kBedTop, 0});
  Character* partner = MakeInScene("Partner", eCharacterType::girl, {1, kBedTop, 0});
  Character* other = MakeInScene("Other", eCharacterType::girl, {0, kBedTop, 1});
  player->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  partner->SetupAsEnemyBot(nullptr, partnerParams);
  // Fetched before the next bot is set up, which puts its own controller in the shared slot.
  HealthControllerPtr partnerHealth = Character::GetHealthController();
  other->SetupAsEnemyBot(nullptr, partnerParams);
  HealthControllerPtr otherHealth = Character::GetHealthController();
  ASSERT_NE(partnerHealth, otherHealth);
  EXPECT_EQ(Part(*partner, eBonesChain::head)->HealthController(), partnerHealth);  // each keeps its own
  // With no controller on the player's parts, a contact has no health to take from them.
  EXPECT_EQ(Part(*player, eBonesChain::head)->HealthController(), nullptr);

  CharacterBodyPart& partnerHead = *Part(*partner, eBonesChain::head);
  CharacterBodyPart& partnerHand = *Part(*partner, eBonesChain::l_arm);
  CharacterBodyPart& partnerLeg = *Part(*partner, eBonesChain::r_leg);
  CharacterBodyPart& playerHand = *Part(*player, eBonesChain::r_arm);
  CharacterBodyPart& otherHead = *Part(*other, eBonesChain::head);

  // The impulse is well above the threshold of two, so only the level not running yet can explain
  // that nothing happens.
  Contact(partnerHead, playerHand, 5);  // before the level starts: nothing at all
  EXPECT_EQ(partnerHealth->CurrentHealth(), 40);
  EXPECT_TRUE(Haptics::Recorded().empty());
  EXPECT_FALSE(sound->IsPlaying(eSoundType::bodyBody));

  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  struct Case {
    const char* what;
    CharacterBodyPart* self;
    CharacterBodyPart* other;
    float impulse;
    // Health points that the two bots are expected to lose in this one contact.
    int partnerLoss, otherLoss;
    bool haptic;
  };
  // Only the bot owning self pays, and it pays one point whether the impulse is 2 or 3. To charge
  // the other bot, the contact has to be given from its side, as the last two rows do. Contacts
  // between parts of one body cost no health but still vibrate, while 1.99 stays below the
  // threshold and does neither.
  const Case cases[] = {
      {"partner hit by the player", &partnerHead, &playerHand, 2, 1, 0, true},
      {"below two", &partnerHead, &playerHand, 1.99f, 0, 0, false},
      {"the player never loses", &playerHand, &partnerHead, 9, 0, 0, true},
      {"own parts cost nothing", &partnerHand, &partnerLeg, 3, 0, 0, true},
      {"bot against bot, this side", &partnerHead, &otherHead, 3, 1, 0, true},
      {"bot against bot, other side", &otherHead, &partnerHead, 3, 0, 1, true},
  };
  for (const Case& c : cases) {
    // Health carries over from row to row, so losses are taken as differences. The partner loses
    // two points in the whole table and ends at 38, far above the 10 at which a bot is freed.
    int before = partnerHealth->CurrentHealth(), otherBefore = otherHealth->CurrentHealth();
    Haptics::ClearRecorded();
    Contact(*c.self, *c.other, c.impulse);
    EXPECT_EQ(before - partnerHealth->CurrentHealth(), c.partnerLoss) << c.what;
    EXPECT_EQ(otherBefore - otherHealth->CurrentHealth(), c.otherLoss) << c.what;
    EXPECT_EQ(Haptics::Recorded().size(), c.haptic ? 1u : 0u) << c.what;
  }

  // A wall or the bed is no body part: no effect.
  Haptics::ClearRecorded();
  Collision wall;
  wall.gameObject = &bed->GetGameObject();
  wall.transform = &bed->GetTransform();
  // Ten is far above the threshold, so what stops the effect is that the bed carries no body part.
  wall.impulse = {0, 10, 0};
  partnerHead.OnCollisionEnter(wall);
  EXPECT_TRUE(Haptics::Recorded().empty());
}

TEST_F(BodyPartsFixture, SoundChoiceByKindsAndNeighbours) {
  Character* player = MakeInScene("Player", eCharacterType::boy, {-1, kBedTop, 0});
  Character* cat = MakeInScene<NonPlayerCharacter>("Cat", eCharacterType::none, {1, kBedTop, 0});
  player->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  cat->SetupAsEnemyBot(nullptr, partnerParams);
  // The kinds are changed after the set-up and still count, so a part's kind is not fixed when its
  // character is set up.
  Part(*cat, eBonesChain::head)->playSoundType = eSoundType::catCollision;
  Part(*cat, eBonesChain::l_leg)->playSoundType = eSoundType::none;
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);

  CharacterBodyPart* hand = Part(*player, eBonesChain::l_arm);
  CharacterBodyPart* body = Part(*player, eBonesChain::head);
  CharacterBodyPart* hips = Part(*player, eBonesChain::hips);
  CharacterBodyPart* leg = Part(*player, eBonesChain::l_leg);
  CharacterBodyPart* catHead = Part(*cat, eBonesChain::head);
  CharacterBodyPart* silent = Part(*cat, eBonesChain::l_leg);
  struct Case {
    const char* what;
    CharacterBodyPart* self;
    CharacterBodyPart* other;
    eSoundType plays;  // none: nothing plays
  };
  // The results fit a search for self in the neighbour list of other, which makes the rule
  // one-sided. The hips list only the first bone below them, here the head, while the leg lists
  // the hips above it. So the hips touching the leg are silent, but the leg touching the hips
  // sounds. Between a hand and a body, or a special kind and a body, only the hand or the special
  // part plays, so a contact given from both sides sounds once.
  const Case cases[] = {
      {"hand on body: the hand sounds", hand, body, eSoundType::handBody},
      {"body under a hand: silent", body, hand, eSoundType::none},
      {"body on body: sounds", body, leg, eSoundType::bodyBody},
      {"the bone below the hips' first: silent", body, hips, eSoundType::none},
      {"the hips above it: silent", hips, body, eSoundType::none},
      {"the hips above a later bone: silent", hips, leg, eSoundType::none},
      {"a later bone is no neighbour of the hips", leg, hips, eSoundType::bodyBody},
      {"a special kind against a body", catHead, body, eSoundType::catCollision},
      {"body against a special kind: silent", body, catHead, eSoundType::none},
      {"against a silent part", hand, silent, eSoundType::none},
      {"a silent part itself", silent, hand, eSoundType::none},
  };
  for (const Case& c : cases) {
    StopSounds();
    Contact(*c.self, *c.other, 4);
    // All three kinds are checked, so a second sound beside the expected one fails too. For none,
    // all three have to be silent.
    for (eSoundType kind : {eSoundType::bodyBody, eSoundType::handBody, eSoundType::catCollision})
      EXPECT_EQ(sound->IsPlaying(kind), kind == c.plays) << c.what << " kind " << int(kind);
  }
}

TEST_F(BodyPartsFixture, NeighboursAreTheBoneAboveAndTheFirstBoneBelow) {
  GameObject* root = GameObject::Create("Root");
  root->SetActive(false);
  root->AddComponent<CharacterBodyPart>();
  // Objects without a part are passed over in both directions: the way up from Middle goes through
  // NoPart to Root, the way down through Empty to Deep.
  GameObject* plain = GameObject::Create("NoPart", &root->GetTransform());
  GameObject* middle = GameObject::Create("Middle", &plain->GetTransform());
  auto* middlePart = middle->AddComponent<CharacterBodyPart>();
  GameObject* empty = GameObject::Create("Empty", &middle->GetTransform());
  GameObject* deep = GameObject::Create("Deep", &empty->GetTransform());
  deep->AddComponent<CharacterBodyPart>();
  // A direct child of Middle and so nearer than Deep, yet not chosen: the branch under Empty was
  // added first and is searched to its end before this one.
  GameObject::Create("Later", &middle->GetTransform())->AddComponent<CharacterBodyPart>();
  root->SetActive(true);
  middlePart->Init(nullptr);
  ASSERT_EQ(middlePart->Siblings().size(), 2u);
  EXPECT_EQ(middlePart->Siblings()[0].Get(), root->GetComponent<CharacterBodyPart>());
  EXPECT_EQ(middlePart->Siblings()[1].Get(), deep->GetComponent<CharacterBodyPart>());  // depth first
  middlePart->Init(nullptr);                                                            // set up again: still two
  EXPECT_EQ(middlePart->Siblings().size(), 2u);
}

TEST_F(BodyPartsFixture, FastPartsLoseFivePercentEveryStep) {
  struct Case {
    float speed, after;
  };
  float x = 0;
  // The limit itself counts as fast: 3.5 drops to 3.325 in one step, while 3.49 is left alone.
  for (Case c : {Case{3.49f, 3.49f}, Case{3.5f, 3.5f * 0.95f}, Case{10, 9.5f}}) {
    GameObject* go = GameObject::Create("Part");
    x += 5;  // apart from the parts of earlier cases
    auto* rb = go->AddComponent<Rigidbody>();
    // Without drag, the damping by the body part is what remains to slow the body.
    rb->SetDrag(0);
    go->AddComponent<SphereCollider>()->SetRadius(0.05f);
    go->AddComponent<CharacterBodyPart>();
    go->GetTransform().SetPosition({x, 50, 0});
    rb->SetVelocity({0, 0, c.speed});
    Steps(1);
    // Only z is compared, since gravity acts across it and would blur a comparison of the whole
    // speed.
    EXPECT_NEAR(rb->Velocity().z, c.after, 1e-4f) << c.speed;
    Destroy(go);
  }
}

TEST_F(BodyPartsFixture, LoseCollidersKnowTheirCharacterAndSwitchTogether) {
  Character* partner = MakeInScene("Partner", eCharacterType::girl);
  std::vector<LoseCollider*> colliders;
  partner->GetComponentsInChildren(colliders);
  // Guards the loops below, which would pass without checking anything if the list were empty.
  ASSERT_EQ(colliders.size(), 2u);
  for (LoseCollider* c : colliders) EXPECT_EQ(c->Character(), partner);
  partner->SetLoseCollidersState(false);
  for (LoseCollider* c : colliders) EXPECT_FALSE(c->Enabled());
  partner->SetLoseCollidersState(true);
  for (LoseCollider* c : colliders) EXPECT_TRUE(c->Enabled());
}

TEST_F(BodyPartsFixture, DamageLookFollowsTheLastBotAndStopsAtHalfAndABitForThePlayer) {
  Character* player = MakeInScene("Player", eCharacterType::boy, {-1, kBedTop, 0});
  Character* partner = MakeInScene("Partner", eCharacterType::girl, {1, kBedTop, 0});
  struct Look {
    Animator* animator;
  };
  auto addLook = [](Character& c) {
    auto* animator = c.GetGameObject().AddComponent<Animator>();
    // Starts away from zero so that the reset on enabling can be seen.
    animator->parameters = {{"normalizedTime", 0.3f}};
    // Switched off while the controller is added and wired, so that its enabling code runs with
    // both pointers set.
    c.GetGameObject().SetActive(false);
    auto* look = c.GetGameObject().AddComponent<CharacterVisualDamageController>();
    look->damageAnimator = animator;
    look->character = &c;
    c.GetGameObject().SetActive(true);
    return animator;
  };
  Animator* playerLook = addLook(*player);
  Animator* partnerLook = addLook(*partner);
  EXPECT_EQ(playerLook->GetFloat("normalizedTime"), 0);  // reset when enabled
  player->SetupAsPlayer(nullptr, [&](Character& c) { CharactersController::AddPlayerControl(c, &level); });
  // With four points of health each one lost is a quarter: the first gives 0.25, and all four give
  // 1.
  partnerParams.partnerHealth = 4;
  partner->SetupAsEnemyBot(nullptr, partnerParams);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  Character::GetHealthController()->GetDamage(1);
  rt.RunFrames(1);
  EXPECT_FLOAT_EQ(partnerLook->GetFloat("normalizedTime"), 0.25f);
  // The player has no health of its own, so its look follows the damage of the bot set up last.
  EXPECT_FLOAT_EQ(playerLook->GetFloat("normalizedTime"), 0.25f);
  Character::GetHealthController()->GetDamage(3);
  rt.RunFrames(1);
  EXPECT_FLOAT_EQ(partnerLook->GetFloat("normalizedTime"), 1);
  // The same damage of 1 drives both looks, but the player's is capped at 0.55. The 0.25 before
  // was below the cap, so there the two agreed.
  EXPECT_FLOAT_EQ(playerLook->GetFloat("normalizedTime"), 0.55f);
}

}  // namespace
}  // namespace duvetta

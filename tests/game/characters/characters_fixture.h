// A small bedroom built in code for the character tests: a kinematic bed
// registered as BED_JOINT, one partner chain target per chain type, the
// configuration assets served from the fixture, and six-bone ragdoll
// templates (hips with the bed joint, head, two arms, two legs; one bone per
// chain, each tracked) in the template store.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/core/detail.h"
#include "engine/physics/components.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "game/audio/sound_controller.h"
#include "game/audio/vibration_controller.h"
#include "game/camera/highlight.h"
#include "game/characters/blend_shapes.h"
#include "game/characters/character.h"
#include "game/characters/partner_body.h"
#include "game/control/bone_trackers.h"
#include "game/data/level_config.h"
#include "game/data/player_config.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/framework/singleton.h"
#include "game/level/characters_controller.h"

namespace duvetta::characters_test {

inline constexpr float kBedJointLimit = 0.05f;
inline constexpr float kBedTop = 0.5f;

struct Bone {
  const char* name;
  eBonesChain chain;
  Vector3 local;  // relative to the hips (the hips: relative to the root)
  bool hand;
};

inline const std::vector<Bone>& Bones() {
  static const std::vector<Bone> bones = {
      {"hips", eBonesChain::hips, {0, 0.1f, 0}, false},         {"head", eBonesChain::head, {0, 0, 0.45f}, false},
      {"l_arm", eBonesChain::l_arm, {-0.3f, 0, 0.25f}, true},   {"r_arm", eBonesChain::r_arm, {0.3f, 0, 0.25f}, true},
      {"l_leg", eBonesChain::l_leg, {-0.12f, 0, -0.4f}, false}, {"r_leg", eBonesChain::r_leg, {0.12f, 0, -0.4f}, false},
  };
  return bones;
}

// Body parts' rigid bodies of a character by chain type.
inline Rigidbody* BoneOf(Character& c, eBonesChain type) {
  return c.GetComponent<ChainController>()->GetChainByType(type).chain[0].bone.Get();
}

// A configuration served by name, as the resource folder would.
struct Configs {
  std::map<std::string, Asset*> byName;
  void Install() {
    ConfigAssetLoader() = [this](const std::string& name) -> Asset* {
      auto it = byName.find(name);
      return it == byName.end() ? nullptr : it->second;
    };
  }
};

struct CharactersFixture : ::testing::Test {
  CharactersFixture() {
    Physics::SetGravity({0, 0, 0});  // bodies stay where the tests put them
    for (int i = 0; i < 6; ++i) {
      AttackParamsForChain& p = attacks.chainsParams.emplace_back();
      p.chainType = eBonesChain(i);
      p.attackDelay = {1, 1};
      p.forceRange = {2, 2};
    }
    attacks.bigJumpsDelayRange = {100, 100};  // out of the way unless a test wants them
    partnerParams.config = &attacks;
    settings.useSwipeMovement = true;
    settings.allowedCharacterCombinations = {{eCharacterType::boy, eCharacterType::girl}};
    configs.byName = {{"BalanceConfigSO", &balance}, {"OtherSettingsSO", &settings}, {"CharactersSetSO", &roster}};
    configs.Install();
    level.playerConfig = &playerConfig;
    roster.boneTrackerPrefab =
        CreateGameObjectIn(rt.Scenes().TemplateStore(), "BoneTracker")->AddComponent<BoneTracker>();
    MakeBed();
    MakeTargets();
  }
  ~CharactersFixture() override { ConfigAssetLoader() = nullptr; }

  void MakeBed() {
    GameObject* bedObject = GameObject::Create("Bed");
    bedObject->SetActive(false);  // the entity registers when it wakes, with its id set
    bedObject->GetTransform().SetPosition({0, kBedTop - 0.25f, 0});
    bed = bedObject->AddComponent<Rigidbody>();
    bed->SetKinematic(true);
    bedObject->AddComponent<BoxCollider>()->SetSize({3, 0.5f, 3});
    bedObject->AddComponent<EntityItem>()->id = EntityID::BED_JOINT;
    bedObject->SetActive(true);
  }

  void MakeTargets() {
    for (int i = 0; i < 6; ++i) {
      GameObject* go = GameObject::Create("Target" + std::to_string(i));
      go->GetTransform().SetPosition({0, 3, 2});
      auto* constraint = go->AddComponent<ParentConstraint>();
      GameObject* placeholder = GameObject::Create("Placeholder" + std::to_string(i));
      constraint->AddSource({&placeholder->GetTransform(), 1});
      go->AddComponent<PartnerBodyChainTarget>()->type = eBonesChain(i);
      targets.push_back(go->GetComponent<PartnerBodyChainTarget>());
    }
  }

  // A ragdoll template in the template store (no hooks run there).
  template <class T = Character>
  T* MakeTemplate(const std::string& name, eCharacterType type, eSoundType bodySound = eSoundType::bodyBody,
                  eSoundType handSound = eSoundType::handBody) {
    GameObject* root = CreateGameObjectIn(rt.Scenes().TemplateStore(), name);
    return BuildRagdoll<T>(*root, type, bodySound, handSound);
  }
  // The same ragdoll built straight into the level (hooks run as it is built).
  template <class T = Character>
  T* MakeInScene(const std::string& name, eCharacterType type, Vector3 position = {}) {
    GameObject* root = GameObject::Create(name);
    root->SetActive(false);  // built whole, then woken like an instantiated template
    root->GetTransform().SetPosition(position);
    T* c = BuildRagdoll<T>(*root, type, eSoundType::bodyBody, eSoundType::handBody);
    root->SetActive(true);
    return c;
  }

  template <class T>
  T* BuildRagdoll(GameObject& root, eCharacterType type, eSoundType bodySound, eSoundType handSound) {
    T* character = root.AddComponent<T>();
    character->_characterType = type;
    auto* chains = root.AddComponent<ChainController>();
    root.AddComponent<HighlightEffect>();
    auto* highlight = root.AddComponent<HighlightEffectController>();
    highlight->_highlightEffect = root.GetComponent<HighlightEffect>();
    character->highlightEffectController = highlight;
    GameObject* fx = GameObject::Create("SleepFX", &root.GetTransform());
    character->sleepFX = fx;

    Rigidbody* hipsBody = nullptr;
    for (const Bone& b : Bones()) {
      Transform& parent = hipsBody ? hipsBody->GetTransform() : root.GetTransform();
      GameObject* go = GameObject::Create(b.name, &parent);
      go->SetLayer(8);
      go->GetTransform().SetLocalPosition(b.local);
      auto* rb = go->AddComponent<Rigidbody>();
      go->AddComponent<BoxCollider>()->SetSize({0.16f, 0.16f, 0.16f});
      auto* joint = go->AddComponent<ConfigurableJoint>();
      auto* part = go->AddComponent<CharacterBodyPart>();
      part->playSoundType = b.hand ? handSound : bodySound;
      if (!hipsBody) {
        joint->SetLinearMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
        joint->SetLinearLimit({kBedJointLimit, 0, 0.01f});
        character->hipsBone = part;
        hipsBody = rb;
      } else {
        joint->SetConnectedBody(hipsBody);
        joint->SetLinearMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
        joint->SetAngularMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
        joint->SetAngularLimits({-30}, {30}, {30}, {30});
      }
      if (b.chain == eBonesChain::hips || b.chain == eBonesChain::head) go->AddComponent<LoseCollider>();
      if (b.chain == eBonesChain::head) {
        auto* face = go->AddComponent<SkinnedMeshRenderer>();
        auto* shapes = root.AddComponent<CharacterBlendShapesController>();
        shapes->blendShapesRenderer = face;
        shapes->sleepingParams = {{0, 100}, {2, 0}};
        shapes->awakenedParams = {{0, 0}, {2, 80}};
        character->blendShapesController = shapes;
      }
      LimbsChain chain;
      chain.chainType = b.chain;
      chain.chain.push_back(CharacterBone{});
      chain.chain[0].bone = rb;
      chain.chain[0].forcePortion = 1;
      chain.chain[0].trackBone = true;
      chain.chain[0].mainTracker = b.chain == eBonesChain::hips;
      chains->chains().push_back(chain);
    }
    return character;
  }

  // A spot on the bed.
  Transform* Spot(Vector3 position) {
    GameObject* go = GameObject::Create("Spot");
    go->GetTransform().SetPosition(position);
    return &go->GetTransform();
  }

  // Physics steps of one frame each.
  void Steps(int steps) { rt.RunFrames(steps, rt.Clock().fixedDeltaTime); }
  void Seconds(float seconds) { Steps(int(seconds / float(rt.Clock().fixedDeltaTime) + 0.5f)); }

  Runtime rt;
  Scene& scene = rt.Scenes().CreateScene("Level");
  Configs configs;
  BalanceConfigSO balance;
  OtherSettingsSO settings;
  CharactersSetSO roster;
  PartnerConfigSO attacks;
  PartnerParams partnerParams;
  PlayerConfig playerConfig;
  BaseLevelConfig level;
  Rigidbody* bed = nullptr;
  std::vector<PartnerBodyChainTarget*> targets;
};

}  // namespace duvetta::characters_test

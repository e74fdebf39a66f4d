#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement_swipes.h"
#include "game/control/touch_input.h"
#include "game/data/player_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {

// A small player ragdoll on a movement plane, seen from straight above.
//
// Bones are spheres of radius 0.1 without gravity at height 0.3; the movement
// plane (layer 11) is a thin box whose top lies at height 0. The camera looks
// down from (0, 5, 0) on a 720x1280 screen. Chains, in order: l_arm, r_arm,
// hips, head, with the bones of Bones(). Only the hips have drag.
struct SwipeFixture : ::testing::Test {
  static constexpr int kMovementLayer = 11;
  static constexpr int kCharacterLayer = 8;
  static constexpr float kHeight = 0.3f;

  Runtime rt;
  GameObject* root = nullptr;
  ChainController* chains = nullptr;
  PlayerMovementSwipes* movement = nullptr;
  Rigidbody* hips = nullptr;
  Camera* camera = nullptr;
  TouchInputHandler* touch = nullptr;
  PlayerConfig config;
  std::vector<std::string> events;
  std::vector<eBonesChain> grabbed, released;
  int listener = 0;

  struct BonePlacement {
    eBonesChain chain;
    Vector3 position;
    float portion;
  };
  static std::vector<BonePlacement> Bones() {
    return {
        {eBonesChain::l_arm, {-0.6f, kHeight, 0.5f}, 0.5f}, {eBonesChain::l_arm, {-1.0f, kHeight, 0.5f}, 1.0f},
        {eBonesChain::r_arm, {0.6f, kHeight, 0.5f}, 0.5f},  {eBonesChain::r_arm, {1.0f, kHeight, 0.5f}, 1.0f},
        {eBonesChain::hips, {0, kHeight, -1}, 0.8f},        {eBonesChain::head, {0, kHeight, 1.2f}, 0.3f},
    };
  }

  SwipeFixture() {
    rt.Get<Input>();
    rt.Get<EventSystem>();
    Input::SetScreenSize({720, 1280});
    Physics::SetGravity({});

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPositionAndRotation({0, 5, 0}, Quaternion::Euler({90, 0, 0}));
    camera = cam->AddComponent<Camera>();

    GameObject* plane = GameObject::Create("Movement");
    plane->SetLayer(kMovementLayer);
    plane->GetTransform().SetPosition({0, -0.05f, 0});
    plane->AddComponent<BoxCollider>()->SetSize({40, 0.1f, 40});

    root = GameObject::Create("Player");
    chains = root->AddComponent<ChainController>();
    for (const BonePlacement& placement : Bones()) {
      GameObject* bone = GameObject::Create("Bone", &root->GetTransform());
      bone->SetLayer(kCharacterLayer);
      bone->GetTransform().SetPosition(placement.position);
      Rigidbody* body = bone->AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      body->SetDrag(placement.chain == eBonesChain::hips ? 0.5f : 0);
      body->SetAngularDrag(placement.chain == eBonesChain::hips ? 2 : 0);
      bone->AddComponent<SphereCollider>()->SetRadius(0.1f);
      if (placement.chain == eBonesChain::hips) hips = body;
      LimbsChain* chain = nullptr;
      for (LimbsChain& c : chains->chains())
        if (c.chainType == placement.chain) chain = &c;
      if (!chain) {
        chains->chains().push_back({});
        chain = &chains->chains().back();
        chain->chainType = placement.chain;
      }
      CharacterBone cb;
      cb.bone = body;
      cb.forcePortion = placement.portion;
      chain->chain.push_back(cb);
    }
    for (eBonesChain type : {eBonesChain::l_arm, eBonesChain::r_arm, eBonesChain::hips, eBonesChain::head})
      config.limbsChainsParams.push_back({type, {0, 0}});  // no lift unless a test asks for one

    for (const char* id : {EventID::PLAYER_START_MOVE, EventID::LEVEL_START})
      EventisObjectExtension::Subscribe(&listener, id, [this, id] { events.push_back(id); });
  }

  // Adds the control as the player's set-up does.
  void AddControl(Character* character = nullptr) {
    movement = root->AddComponent<PlayerMovementSwipes>();
    movement->onStartHandle.Add(this, [this](LimbsChain* c) { grabbed.push_back(c->chainType); });
    movement->onEndHandle.Add(this, [this](LimbsChain* c) { released.push_back(c->chainType); });
    movement->Init(&config, &hips->GetTransform(), character);
  }
  void AddTouchInput() { touch = GameObject::Create("Touch")->AddComponent<TouchInputHandler>(); }
  // The control and the touch input, then a finger down on the left arm's outer bone (one step).
  Vector2 PressOnTheLeftArm() {
    AddControl();
    AddTouchInput();
    Step();
    const Vector2 onArm = ScreenOf({-1.0f, 0, 0.5f});
    Input::PointerDown(1, onArm);
    Step();
    return onArm;
  }

  // Every bone back at its place, at rest.
  void ResetBones() {
    const std::vector<BonePlacement> placements = Bones();
    size_t i = 0;
    for (Transform* child : root->GetTransform().Children()) {
      Rigidbody* body = child->GetComponent<Rigidbody>();
      body->SetPosition(placements[i++].position);
      body->SetVelocity({});
    }
    Physics::SyncTransforms();
  }
  LimbsChain& Chain(eBonesChain type) { return chains->GetChainByType(type); }
  Rigidbody* Bone(eBonesChain type, size_t index) { return Chain(type).chain[index].bone.Get(); }
  void Step() { rt.Frame(0.02); }
  // The screen pixel above a world point.
  Vector2 ScreenOf(Vector3 world) const {
    const Vector3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // A hit on the movement plane at (x, z) with an upward normal.
  static RaycastHit HitAt(float x, float z) {
    RaycastHit hit;
    hit.point = {x, 0, z};
    hit.normal = {0, 1, 0};
    return hit;
  }
  int Count(const char* id) const { return int(std::count(events.begin(), events.end(), std::string(id))); }
};

}  // namespace duvetta

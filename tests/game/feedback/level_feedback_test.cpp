// The feedback of level 1, as shipped: blows flash, spark and shake, a freed
// partner throws stars, the last partner off the bed slows time for a moment,
// the level's end plays its jingle or sting, and the win window gets its
// confetti; the settings' switches hold the sound and the pulses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/platform/haptics.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"
#include "engine/ui/ui.h"
#include "game/audio/settings.h"
#include "game/audio/sound_controller.h"
#include "game/characters/character.h"
#include "game/control/player_movement.h"
#include "game/feedback/level_feedback.h"
#include "game/framework/object_pool.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/ui/ui_manager.h"

namespace duvetta {
namespace {

int Count(const std::vector<HapticRecord>& records, HapticPulse pulse) {
  int n = 0;
  for (const HapticRecord& r : records) n += r.pulse == pulse;
  return n;
}

struct FeedbackFixture : ::testing::Test {
  FeedbackFixture() { EXPECT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR)); }
  ~FeedbackFixture() override { Time::SetTimeScale(1); }

  // Level 1 from the start scene, started, with every body held still so that only the
  // blows a test makes count.
  void StartLevel() {
    rt.Scenes().LoadSceneNow(0);
    rt.RunFrames(3);
    player = partner = nullptr;
    for (Character* c : FindObjectsOfType<Character>()) (c->IsPlayer() ? player : partner) = c;
    ASSERT_TRUE(player && partner);
    feedback = FindObjectOfType<LevelFeedback>();
    ASSERT_NE(feedback, nullptr) << "level 1 has no feedback object";
    PlayerMovementBase::SendStartMovesEvent();
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>()) body->SetKinematic(true);
    rt.RunFrames(8, 1.0 / 60);  // past the first cooldown of the light pulse
    Haptics::ClearRecorded();
  }
  static CharacterBodyPart& PartNamed(Character& c, const std::string& name) {
    std::vector<CharacterBodyPart*> parts;
    c.GetComponentsInChildren(parts);
    for (CharacterBodyPart* part : parts)
      if (part->GetGameObject().Name() == name) return *part;
    ADD_FAILURE() << "no bone " << name;
    return *c.HipsBone();
  }
  // The partner's part struck by the player's hips with an impulse of that length.
  void Blow(CharacterBodyPart& struck, float impulse) {
    CharacterBodyPart& hips = *player->HipsBone();
    const ContactPoint contact{struck.GetTransform().Position(), {0, 1, 0}, 0, impulse};
    Collision collision;
    collision.gameObject = &hips.GetGameObject();
    collision.transform = &hips.GetTransform();
    collision.rigidbody = hips.Rigidbody();
    collision.contacts = std::span<const ContactPoint>(&contact, 1);
    collision.impulse = Vector3{0, impulse, 0};
    struck.OnCollisionEnter(collision);
  }
  // Pool objects of that name out of their pool now.
  static int EffectsOut(const std::string& poolName) {
    int n = 0;
    for (PooledFX* fx : FindObjectsOfType<PooledFX>()) n += fx->poolName == poolName && !fx->isPooled;
    return n;
  }
  void RunSeconds(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) rt.RunFrames(1, 1.0 / 60);
  }

  Runtime rt;
  Character* player = nullptr;
  Character* partner = nullptr;
  LevelFeedback* feedback = nullptr;
};

TEST_F(FeedbackFixture, ABlowFlashesTheStruckPartThrowsSparksAndShakesTheCameraWithinItsCap) {
  StartLevel();
  CharacterBodyPart& arm = PartNamed(*partner, "LowerArm.L");
  MeshRenderer* mesh = arm.GetTransform().Find("Mesh")->GetComponent<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  const Color own = mesh->emission;
  const int health = Character::GetHealthController()->CurrentHealth();

  Blow(arm, 8);
  EXPECT_EQ(Character::GetHealthController()->CurrentHealth(), health - 1);
  EXPECT_GT(mesh->emission.r, own.r + 0.5f) << "the struck part flashes";
  EXPECT_EQ(EffectsOut("FX_Hit"), 1);
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 1);
  EXPECT_EQ(Count(Haptics::Recorded(), HapticPulse::Light), 1);
  Blow(arm, 8);  // at once again: sparks again, but no second shake on top of the first
  EXPECT_EQ(EffectsOut("FX_Hit"), 2);
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 1);

  rt.RunFrames(6, 1.0 / 60);
  EXPECT_GT(mesh->emission.r, own.r);
  EXPECT_LT(mesh->emission.r, own.r + 0.5f) << "and fades";
  RunSeconds(0.6);
  EXPECT_EQ(mesh->emission, own) << "back to its own look";
  EXPECT_EQ(EffectsOut("FX_Hit"), 0) << "the sparks are back in their pool";
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 0);

  // Under a finger the camera holds still: a finger coming down stops a shake, and blows
  // under it start none.
  Blow(arm, 8);
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 1);
  Input::PointerDown(-1, {300, 400});
  rt.RunFrames(1, 1.0 / 60);
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 0);
  RunSeconds(0.5);
  Blow(arm, 8);
  EXPECT_EQ(EffectsOut("FX_Hit"), 1);
  EXPECT_EQ(VirtualCameraSystem::Get().ActiveImpulseCount(), 0);
  Input::PointerUp(-1, {300, 400});
  rt.RunFrames(1, 1.0 / 60);

  // The shake grows with the impulse up to its cap.
  EXPECT_EQ(feedback->ShakeFor(0), 0.0f);
  EXPECT_FLOAT_EQ(feedback->ShakeFor(5), 5 * feedback->shakePerImpulse);
  EXPECT_EQ(feedback->ShakeFor(1000), feedback->maxShake);
  EXPECT_LE(feedback->maxShake, 0.05f) << "a knock, not a quake";
}

TEST_F(FeedbackFixture, TheBlowThatFreesAPartnerThrowsStarsOnce) {
  StartLevel();
  auto* health = dynamic_cast<PartnersHealthController*>(Character::GetHealthController().get());
  ASSERT_NE(health, nullptr);
  health->GetDamage(health->CurrentHealth() - health->HealthToDisableBedJoint() - 1);
  rt.RunFrames(1, 1.0 / 60);
  EXPECT_EQ(EffectsOut("FX_Stars"), 0) << "one point above the threshold, without a blow";
  CharacterBodyPart& chest = PartNamed(*partner, "Chest");
  Blow(chest, 5);
  EXPECT_EQ(EffectsOut("FX_Stars"), 1);
  EXPECT_EQ(Count(Haptics::Recorded(), HapticPulse::Vibrate), 1);
  Blow(chest, 5);
  EXPECT_EQ(EffectsOut("FX_Stars"), 1) << "freed once, starred once";
  EXPECT_EQ(Count(Haptics::Recorded(), HapticPulse::Vibrate), 1);
}

TEST_F(FeedbackFixture, VibrationOffGivesNoPulsesButTheEffectsStillShow) {
  SettingsController::SavedData().vibrationEnabled = false;
  StartLevel();
  auto* health = dynamic_cast<PartnersHealthController*>(Character::GetHealthController().get());
  health->GetDamage(health->CurrentHealth() - health->HealthToDisableBedJoint());
  Blow(PartNamed(*partner, "Head"), 9);
  EXPECT_EQ(EffectsOut("FX_Hit"), 1);
  EXPECT_EQ(EffectsOut("FX_Stars"), 1);
  LevelManager::Instance()->SetLevelEnd(true);
  EXPECT_TRUE(Haptics::Recorded().empty());
}

TEST_F(FeedbackFixture, TheLevelsEndPlaysTheJingleOrTheStingWhileTheSoundIsOn) {
  struct Case {
    bool won, soundOn;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::string(c.won ? "won" : "lost") + (c.soundOn ? ", sound on" : ", sound off"));
    SettingsController::SavedData().soundEnabled = c.soundOn;
    StartLevel();
    SoundController* sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    LevelManager::Instance()->SetLevelEnd(c.won);
    EXPECT_EQ(sound->IsPlaying(eSoundType::levelDone), c.won && c.soundOn);
    EXPECT_EQ(sound->IsPlaying(eSoundType::levelFail), !c.won && c.soundOn);
  }
}

TEST_F(FeedbackFixture, TheLastPartnerOffTheBedSlowsTimeForAMomentAndTheClockAlwaysComesBack) {
  // Moves every partner sideways (freed, its bodies loose) and sets them flying at that speed
  // along x, then runs the frame that sees it.
  auto movePartners = [&](float dx, float speed) {
    for (Character* c : FindObjectsOfType<Character>()) {
      if (c->IsPlayer()) continue;
      c->DisableBedJoint();
      std::vector<Rigidbody*> bodies;
      c->GetComponentsInChildren(bodies);
      for (Rigidbody* body : bodies) {
        body->SetKinematic(false);
        body->SetPosition(body->Position() + Vector3{dx, 0.3f, 0});
        body->SetVelocity({speed, 0, 0});
      }
    }
    rt.RunFrames(1, 1.0 / 60);
  };
  auto throwPartnerOff = [&] { movePartners(4, 0); };
  StartLevel();
  rt.RunFrames(10, 1.0 / 60);
  EXPECT_EQ(Time::TimeScale(), 1.0f) << "both on the bed: time runs";
  // Near the edge, drifting towards it: still on the bed.
  const float toEdge = 1.4f - partner->HipsBone()->Rigidbody()->Position().x;
  movePartners(toEdge, 0.3f);
  EXPECT_FALSE(feedback->SlowMotionRunning());
  // Thrown at the edge: slow from the moment it flies, before its hips are past the edge.
  movePartners(0, 5);
  EXPECT_LT(partner->HipsBone()->Rigidbody()->Position().x, 1.7f);
  EXPECT_TRUE(feedback->SlowMotionRunning());
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f / 3.0f);
  EXPECT_EQ(Count(Haptics::Recorded(), HapticPulse::Vibrate), 1);
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f / 3.0f) << "0.4 s of real time";
  RunSeconds(0.15);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  RunSeconds(0.5);
  EXPECT_EQ(Time::TimeScale(), 1.0f) << "once a level";

  // The settings window pauses during the slow motion: the pause holds, and closing it runs time.
  StartLevel();
  throwPartnerOff();
  ASSERT_TRUE(feedback->SlowMotionRunning());
  Time::SetTimeScale(0);
  RunSeconds(0.6);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  Time::SetTimeScale(1);
  RunSeconds(0.6);
  EXPECT_EQ(Time::TimeScale(), 1.0f);

  // A new level loaded during the slow motion starts at full speed.
  StartLevel();
  throwPartnerOff();
  ASSERT_TRUE(feedback->SlowMotionRunning());
  rt.Scenes().LoadSceneNow(0);
  rt.RunFrames(2, 1.0 / 60);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(FeedbackFixture, ConfettiFallsOverTheWinWindowOnly) {
  StartLevel();
  GameObject* confetti = feedback->confetti.Get();
  ASSERT_NE(confetti, nullptr);
  LevelManager::Instance()->SetLevelEnd(true);
  rt.RunFrames(10, 1.0 / 60);
  EXPECT_FALSE(confetti->ActiveSelf()) << "not before the window";
  for (int i = 0; i < 300 && UIManager::Instance()->currentWindowType != eWindowType::Win; ++i)
    rt.RunFrames(1, 1.0 / 60);
  rt.RunFrames(2, 1.0 / 60);
  ASSERT_EQ(UIManager::Instance()->currentWindowType, eWindowType::Win);
  EXPECT_TRUE(confetti->ActiveSelf());
  UiConfetti* shower = confetti->GetComponentInChildren<UiConfetti>();
  ASSERT_NE(shower, nullptr);
  EXPECT_TRUE(shower->IsPlaying());
  EXPECT_FALSE(shower->raycastTarget);

  StartLevel();
  LevelManager::Instance()->SetLevelEnd(false);
  RunSeconds(3);
  EXPECT_EQ(UIManager::Instance()->currentWindowType, eWindowType::Lost);
  EXPECT_FALSE(feedback->confetti->ActiveSelf());
}

}  // namespace
}  // namespace duvetta

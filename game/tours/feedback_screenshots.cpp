#include "game/tours/feedback_screenshots.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/components.h"
#include "game/characters/character.h"
#include "game/feedback/level_feedback.h"
#include "game/level/level_manager.h"
#include "game/tours/window_screenshots.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

namespace {

// The body part of the character on the bone of that name, or its hips.
CharacterBodyPart& PartNamed(Character& character, const std::string& name) {
  std::vector<CharacterBodyPart*> parts;
  character.GetComponentsInChildren(parts);
  for (CharacterBodyPart* part : parts)
    if (part->GetGameObject().Name() == name) return *part;
  return *character.HipsBone();
}

// Swings the player's forearm nearest the partner down onto the partner's chest (in view from
// above: a hand hides little), frame by frame, until a blow costs health; false when none
// came within two seconds.
bool HitPartner(OffscreenDriver& driver, Character& player, Character& partner, int& blows) {
  const int before = blows;
  Rigidbody* target = PartNamed(partner, "Chest").Rigidbody();
  Rigidbody* left = PartNamed(player, "LowerArm.L").Rigidbody();
  Rigidbody* right = PartNamed(player, "LowerArm.R").Rigidbody();
  Rigidbody* arm =
      (left->Position() - target->Position()).SqrMagnitude() < (right->Position() - target->Position()).SqrMagnitude()
          ? left
          : right;
  for (int frame = 0; frame < 120 && blows == before; ++frame) {
    const Vector3 to = target->Position() + Vector3{0, 0.1f, 0} - arm->Position();
    arm->SetVelocity(to.Normalized() * 7.0f);
    driver.runFrames(1);
  }
  return blows > before;
}

}  // namespace

int ShootFeedback(OffscreenDriver& driver, const std::string& folder) {
  ScreenshotFolder shots(driver, folder);
  auto shoot = [&](const char* name) { shots.Shoot(name); };

  Runtime::Current().Scenes().LoadScene(0);
  driver.runFrames(5);  // the start scene, then the level scene it loads
  if (!WaitForWindow(driver.runFrames, eWindowType::Menu)) return 1;
  TapInterfaceObject(FindInCurrentWindow("Play Button"), driver.runFrames);
  if (!WaitForWindow(driver.runFrames, eWindowType::Game)) return 1;
  driver.runFrames(30);
  Character* player = nullptr;
  Character* partner = nullptr;
  for (Character* c : FindObjectsOfType<Character>()) (c->IsPlayer() ? player : partner) = c;
  if (!player || !partner || !player->HipsBone() || !partner->HipsBone()) {
    Log::Error("feedback tour: level 1 has no player and partner to fight");
    return 1;
  }
  int blows = 0;
  CharacterBodyPart::onHealthBlow().Add(&blows, [&blows](const CharacterBodyPart::Blow&) { ++blows; });
  struct Unsubscribe {
    int* owner;
    ~Unsubscribe() { CharacterBodyPart::onHealthBlow().Remove(owner); }
  } unsubscribe{&blows};

  if (!HitPartner(driver, *player, *partner, blows)) {
    Log::Error("feedback tour: no blow reached the partner");
    return 1;
  }
  driver.runFrames(3);
  shoot("blow");

  // Down to one point above the threshold, so the next blow frees the partner.
  driver.runFrames(40);
  auto* health = dynamic_cast<PartnersHealthController*>(Character::GetHealthController().get());
  if (!health) return 1;
  health->GetDamage(health->CurrentHealth() - health->HealthToDisableBedJoint() - 1);
  if (!HitPartner(driver, *player, *partner, blows)) {
    Log::Error("feedback tour: no blow freed the partner");
    return 1;
  }
  driver.runFrames(12);
  shoot("stars");

  // Throw the freed partner off the bed, away from the player: the slow motion as it flies,
  // and the win when it lands.
  driver.runFrames(30);
  LevelFeedback* feedback = FindObjectOfType<LevelFeedback>();
  const float away =
      partner->HipsBone()->Rigidbody()->Position().x < player->HipsBone()->Rigidbody()->Position().x ? -1.0f : 1.0f;
  std::vector<Rigidbody*> bodies;
  partner->GetComponentsInChildren(bodies);
  for (Rigidbody* body : bodies) body->SetVelocity({away * 6.0f, 3.0f, 0});
  for (int frame = 0; frame < 60 && feedback && !feedback->SlowMotionRunning(); ++frame) driver.runFrames(1);
  if (!feedback || !feedback->SlowMotionRunning()) {
    Log::Error("feedback tour: the thrown partner brought no slow motion");
    return 1;
  }
  driver.runFrames(20);  // near the end of the slow motion, a third of a metre up and on its way over the edge
  shoot("slow_motion");
  for (int frame = 0; frame < 300 && LevelManager::Instance() && LevelManager::Instance()->GetLevelProgressInfo() &&
                      LevelManager::Instance()->GetLevelProgressInfo()->GetLevelInProgress();
       ++frame)
    driver.runFrames(1);
  if (LevelManager* level = LevelManager::Instance()) level->SetLevelEnd(true);  // when the landing did not win it
  if (!WaitForWindow(driver.runFrames, eWindowType::Win)) return 1;
  driver.runFrames(75);
  shoot("confetti");
  return shots.Failures() == 0 ? 0 : 1;
}

}  // namespace duvetta

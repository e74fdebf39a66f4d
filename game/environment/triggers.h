// Trigger volumes that react to the player's hips (no other body part, no
// other character): the win trigger over the mattress sets the player's
// IsInWinTrigger; the safe zone raises its two class-wide events, which the
// warning sign follows. The sign shows while the hips are outside the safe
// zone, sliding along the zone's edge beside them, and stays hidden after the
// level ends.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/multicast.h"

namespace duvetta {

class Character;

class BaseTriggerReactingOnPlayer : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  virtual void OnPlayerLeavesTrigger(Character& player) = 0;
  virtual void OnPlayerEntersTrigger(Character& player) = 0;
};

class WinTrigger : public BaseTriggerReactingOnPlayer {
 public:
  void OnPlayerLeavesTrigger(Character& player) override;
  void OnPlayerEntersTrigger(Character& player) override;
};

class SafeZoneTrigger : public BaseTriggerReactingOnPlayer {
 public:
  void OnPlayerLeavesTrigger(Character& player) override;
  void OnPlayerEntersTrigger(Character& player) override;
  // Shared by every safe-zone volume (per run).
  static Multicast<>& onPlayerEntersSafeZone();
  static Multicast<>& onPlayerLeavesSafeZone();
};

class WarningCanvasController : public Component {
 public:
  static void Describe(TypeBuilder<WarningCanvasController>& t);
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  Vector2 safeZoneMinMaxHeight{0, 0};  // along world z
  Vector2 safeZoneMinMaxWidth{0, 0};   // along world x
  float xOffsetIfPlayerApproachesHeightLimit = 0.1f;
  float zOffsetIfPlayerApproachesWidthLimit = 0.5f;
  float zOffsetIfPlayerApproachesHeightLimit = 0.5f;
  std::vector<Handle<GameObject>> warningObjects;
  bool playerIsInDangerZone = false;
  bool levelIsOver = false;
  Handle<Transform> playerHips;

 private:
  void OnPlayerLeaves();
  void OnPlayerEnters();
  void OnLevelEnd();
  void ShowWarning(bool show);
  Vector3 TargetPosition() const;
};

}  // namespace duvetta

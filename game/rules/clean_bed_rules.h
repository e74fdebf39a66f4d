// The clean-the-bed mode: objects of three sizes lie on the bed and the
// player wins by knocking every one of them off.
//
// CleanBedFromObjectsConfig (the mode configuration) holds the spawn data:
// a spawn-points template read in place (its ObjectOnBedSpawnPoint markers'
// stored positions), the temporary bed borders and the object templates by
// size, handed out in a shuffled cyclic order that persists for the run.
//
// ObjectOnBedToClean knows whether its object lies on the bed: leaving a
// "WinTrigger" volume or touching a "Floor" takes it off, being inside the
// volume puts it back. Its outline pulses: an intro pulse for two seconds
// after creation, then an idle pulse shared by all objects (absolute time),
// paused for two seconds after each touch of a character's body part.
//
// CleanBedFromObjectRules spawns the objects when the shared data arrives
// (the borders stand for 3 s while they settle), tracks them (the spawned
// root's component twice, as every level's numbers are authored for that
// count) and drops for good every entry seen off the bed. The props modifier
// (rule_modifiers.h) spawns with the same steps.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/data/level_config.h"
#include "game/data/level_rules.h"
#include "game/data/rules_info.h"

namespace duvetta {

class HighlightEffect;
class ObjectOnBedToClean;
class Rigidbody;

// The object templates of one size.
struct ObjectsToCleanSet {
  static void Describe(TypeBuilder<ObjectsToCleanSet>& t);
  ObjectsToCleanSet() = default;
  ObjectsToCleanSet(eCleanObjectSize size_, std::vector<Handle<ObjectOnBedToClean>> prefabs_)
      : size(size_), prefabs(std::move(prefabs_)) {}

  eCleanObjectSize size = eCleanObjectSize::small;
  std::vector<Handle<ObjectOnBedToClean>> prefabs;
  int currentObjectIndex = 0;  // the next template to hand out (not stored)
};

class CleanBedFromObjectsConfig : public BaseGameModeConfig {
 public:
  static void Describe(TypeBuilder<CleanBedFromObjectsConfig>& t);

  // Every set: cursor back to 0, templates shuffled in place.
  void ShuffleObjectSets();
  // The first set of the size hands out its next template (cyclic). Null, with an
  // error line, when the size has no set or its set no templates.
  ObjectOnBedToClean* GetNextObjectBySize(eCleanObjectSize size);
  // Editing aid: the first set of each size, then empty sets (size = count) up to three.
  void SetSetsBySize();

  Handle<GameObject> spawnPointsPrefab;
  Handle<GameObject> bedBordersPrefab;
  std::vector<ObjectsToCleanSet> cleanObjectsSets;
};

// Marks where an object of a size may appear (inside the spawn-points template).
class ObjectOnBedSpawnPoint : public Component {
 public:
  static void Describe(TypeBuilder<ObjectOnBedSpawnPoint>& t);
  eCleanObjectSize size = eCleanObjectSize::small;
};

class ObjectOnBedToClean : public Component {
 public:
  // The pauses of the outline pulses (seconds), and their period.
  static constexpr float kPulseSeconds = 2;

  ObjectOnBedToClean() = default;
  ObjectOnBedToClean(const ObjectOnBedToClean& o) : Component(o) {}  // run-time state starts afresh

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  bool isOnBed() const { return _isOnBed; }
  void isOnBed(bool onBed) { _isOnBed = onBed; }
  // The body's mass := mass x massScale.
  void SetMassScale(float massScale);

  // The ping-pong wave of period 2: 0 at t = 0, 1 at t = 1, 0 at t = 2.
  static float PingPong(float t);

  float defaultOutlineValue = 0;
  float quaterOfDefaultOutlineValue = 0;
  float lastCollisionWithPlayerTime = 3.4028235e38f;

 private:
  Routine IntroPulse();
  void SetOutline(float strength);

  Handle<Rigidbody> _rigidbody;
  Handle<HighlightEffect> _highlightEffect;
  bool _isOnBed = true;
};

// The spawning steps shared by the clean-the-bed rule and the props modifier.
namespace ObjectsOnBed {
// Makes an instance of the borders, deactivates it 3 s later (hosted by host).
void StartBordersRoutine(Component& host, const CleanBedFromObjectsConfig& config);
// One object of the size for index i: a spawn point of the size (fresh shuffle, index i
// mod count), the size's next template, a whole-degree random turn about world up after
// the template's rotation. Null (error line) when the size has no template or no point.
ObjectOnBedToClean* Spawn(CleanBedFromObjectsConfig& config, eCleanObjectSize size, int i, Transform* parent);
}  // namespace ObjectsOnBed

class CleanBedFromObjectRules : public LevelRulesOf<CleanBedFromObjectsProgressInfo, CleanBedFromObjectsRuleInfo> {
 public:
  void OnInit() override;

  bool CheckWinCondition() override;
  void SetLevelProgressInfo() override;
  void SetRules(RulesInfoBase* info) override;

  void SpawnObjects();
  // The object still on the bed nearest to point in the XZ plane (the first on a tie), or null.
  ObjectOnBedToClean* NearestObjectOnBed(Vector3 point) const;

  int objectsToCleanInitialCount = 0;
  CleanBedFromObjectsRuleInfo* info = nullptr;  // the level configuration's record (lives for the run)
  std::vector<Handle<ObjectOnBedToClean>> objectsToClean;

 private:
  CleanBedFromObjectsConfig* Config();
};

}  // namespace duvetta

/*
 * Runs the rule in which the player wins by getting spawned objects off the bed. SetRules has to
 * store the level's amounts before OnInit starts the temporary borders and spawns the objects from
 * the configuration's templates and markers. Each object keeps its own on-bed flag from trigger
 * and floor contacts and pulses its outline while it waits to be touched. CheckWinCondition reads
 * those flags, drops the entries that are off the bed and reports the win once the list is empty.
 * SetLevelProgressInfo derives the progress from the same list, so it reflects the last check.
 */
#include "game/rules/clean_bed_rules.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "game/characters/body_parts.h"
#include "game/data/enum_name.h"
#include "game/framework/utilities.h"

namespace duvetta {

namespace {
constexpr float kBordersSeconds = 3;
}  // namespace

// --- configuration -------------------------------------------------------------------

void ObjectsToCleanSet::Describe(TypeBuilder<ObjectsToCleanSet>& t) {
  t.Field("size", &ObjectsToCleanSet::size);
  t.Field("prefabs", &ObjectsToCleanSet::prefabs);
}

void CleanBedFromObjectsConfig::Describe(TypeBuilder<CleanBedFromObjectsConfig>& t) {
  t.Field("spawnPointsPrefab", &CleanBedFromObjectsConfig::spawnPointsPrefab);
  t.Field("bedBordersPrefab", &CleanBedFromObjectsConfig::bedBordersPrefab);
  t.Field("cleanObjectsSets", &CleanBedFromObjectsConfig::cleanObjectsSets);
}

void CleanBedFromObjectsConfig::ShuffleObjectSets() {
  for (ObjectsToCleanSet& set : cleanObjectsSets) {
    set.currentObjectIndex = 0;
    ListExtention::Shuffle(set.prefabs);
  }
}

ObjectOnBedToClean* CleanBedFromObjectsConfig::GetNextObjectBySize(eCleanObjectSize size) {
  for (ObjectsToCleanSet& set : cleanObjectsSets) {
    if (set.size != size) continue;
    if (set.prefabs.empty()) break;
    // The index wraps, so templates repeat once all were used: with three of them the calls give
    // 0, 1, 2, 0.
    ObjectOnBedToClean* prefab = set.prefabs[size_t(set.currentObjectIndex) % set.prefabs.size()].Get();
    ++set.currentObjectIndex;
    return prefab;
  }
  Log::Error(AssetName() + ": no object templates of size " + EnumName(size));
  return nullptr;
}

void CleanBedFromObjectsConfig::SetSetsBySize() {
  KeepFirstOfEachSize(cleanObjectsSets, [](eCleanObjectSize size) { return ObjectsToCleanSet(size, {}); });
}

void ObjectOnBedSpawnPoint::Describe(TypeBuilder<ObjectOnBedSpawnPoint>& t) {
  t.Field("size", &ObjectOnBedSpawnPoint::size);
}

// --- objects on the bed ------------------------------------------------------------------

float ObjectOnBedToClean::PingPong(float t) { return 1 - std::fabs(std::fmod(t, 2.0f) - 1); }

void ObjectOnBedToClean::Awake() {
  _rigidbody = GetComponent<Rigidbody>();
  _highlightEffect = GetComponent<HighlightEffect>();
  if (HighlightEffect* effect = _highlightEffect.Get()) defaultOutlineValue = effect->outlineStrength;
  quaterOfDefaultOutlineValue = 0.25f * defaultOutlineValue;
  StartRoutine(IntroPulse());
}

void ObjectOnBedToClean::SetOutline(float strength) {
  if (HighlightEffect* effect = _highlightEffect.Get()) effect->outlineStrength = strength;
}

// Pulses the outline for the first kPulseSeconds: PingPong turns 0, 0.5, 1 and 1.5 seconds into 0,
// 0.5, 1 and 0.5 of the default strength. It ends early when the object is off the bed.
Routine ObjectOnBedToClean::IntroPulse() {
  const float start = Time::Now();
  while (true) {
    const float now = Time::Now();
    if (now - kPulseSeconds >= start) {
      // Counts the end of the intro as a touch, so that Update waits another kPulseSeconds before
      // it pulses.
      lastCollisionWithPlayerTime = now;
      co_return;
    }
    SetOutline(defaultOutlineValue * PingPong(now - start));
    if (!_isOnBed) {
      SetOutline(0);
      co_return;
    }
    co_await NextFrame{};
  }
}

void ObjectOnBedToClean::Update() {
  const float now = Time::Now();
  // Off the bed the outline stays dark. On it, the pulse resumes kPulseSeconds after the last
  // touch and runs between a quarter and full strength: with a default of 4, PingPong 0.5 gives 1
  // + 3 * 0.5 = 2.5.
  if (!_isOnBed)
    SetOutline(0);
  else if (lastCollisionWithPlayerTime <= now - kPulseSeconds)
    SetOutline(quaterOfDefaultOutlineValue + (defaultOutlineValue - quaterOfDefaultOutlineValue) * PingPong(now));
}

void ObjectOnBedToClean::OnCollisionEnter(const Collision& collision) {
  if (!collision.collider) return;
  if (collision.collider->CompareTag("Floor")) _isOnBed = false;
  if (collision.collider->GetComponent<CharacterBodyPart>()) {
    SetOutline(0);
    lastCollisionWithPlayerTime = Time::Now();
  }
}

void ObjectOnBedToClean::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("WinTrigger")) _isOnBed = true;
}
// Sets the flag again while the object stays in the trigger, so a floor contact can't keep it
// marked as off the bed there.
void ObjectOnBedToClean::OnTriggerStay(Collider& other) {
  if (other.CompareTag("WinTrigger")) _isOnBed = true;
}
void ObjectOnBedToClean::OnTriggerExit(Collider& other) {
  if (other.CompareTag("WinTrigger")) _isOnBed = false;
}

// Multiplies the current mass, so repeated calls compound: mass 2 with scale 1.5 becomes 3, then
// 4.5.
void ObjectOnBedToClean::SetMassScale(float massScale) {
  if (Rigidbody* body = _rigidbody.Get()) body->SetMass(body->Mass() * massScale);
}

// --- spawning ---------------------------------------------------------------------------

namespace {

// Tests the object, its parents and the root itself; the root is checked before the walk stops, so
// a switched-off template root rules out all its markers.
bool SwitchedOnUpTo(const GameObject& object, const GameObject& root) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    if (!t->GetGameObject().ActiveSelf()) return false;
    if (&t->GetGameObject() == &root) return true;
  }
  return true;
}

Routine BordersRoutine(Handle<GameObject> prefab) {
  GameObject* borders = prefab ? Instantiate(*prefab.Get()) : nullptr;
  // After the wait only the handle is used, since the borders may be destroyed in the meantime.
  Handle<GameObject> instance = borders;
  co_await WaitForSeconds(kBordersSeconds);
  if (GameObject* live = instance.Get()) live->SetActive(false);
}

}  // namespace

void ObjectsOnBed::StartBordersRoutine(Component& host, const CleanBedFromObjectsConfig& config) {
  if (!config.bedBordersPrefab) {
    Log::Warning(config.AssetName() + ": no bedBordersPrefab; the objects settle without borders", &host);
    return;
  }
  host.StartRoutine(BordersRoutine(config.bedBordersPrefab));
}

ObjectOnBedToClean* ObjectsOnBed::Spawn(CleanBedFromObjectsConfig& config, eCleanObjectSize size, int i,
                                        Transform* parent) {
  std::vector<Transform*> points;
  if (GameObject* spawnPoints = config.spawnPointsPrefab.Get()) {
    // A template is read in place (it never runs in the scene): a marker counts when it
    // and every object up to the template's root are switched on.
    std::vector<ObjectOnBedSpawnPoint*> markers;
    spawnPoints->GetComponentsInChildren(markers, true);
    for (ObjectOnBedSpawnPoint* marker : markers)
      if (marker->size == size && marker->Enabled() && SwitchedOnUpTo(marker->GetGameObject(), *spawnPoints))
        points.push_back(&marker->GetTransform());
  }
  ListExtention::Shuffle(points);
  // The template is taken before the points are checked, so a call that fails for lack of points
  // still moves the set on to its next template.
  ObjectOnBedToClean* prefab = config.GetNextObjectBySize(size);
  if (!prefab) return nullptr;
  if (points.empty()) {
    Log::Error(config.AssetName() + ": no spawn point of size " + EnumName(size));
    return nullptr;
  }
  const Vector3 position = points[size_t(i) % points.size()]->Position();
  const Quaternion turn = Quaternion::AngleAxis(float(Random::Range(0, 360)), Vector3::Up());
  // The random turn about the vertical axis is applied on top of the template's own rotation,
  // which keeps its tilt.
  const Quaternion rotation = turn * prefab->GetTransform().Rotation();
  return Instantiate(*prefab, position, rotation, parent);
}

// --- the rule ---------------------------------------------------------------------------

void CleanBedFromObjectRules::SetRules(RulesInfoBase* rulesInfo) {
  info = dynamic_cast<CleanBedFromObjectsRuleInfo*>(rulesInfo);
  if (!info) Log::Error("CleanBedFromObjectRules needs a CleanBedFromObjectsRuleInfo: nothing is spawned", this);
}

CleanBedFromObjectsConfig* CleanBedFromObjectRules::Config() {
  auto* config = dynamic_cast<CleanBedFromObjectsConfig*>(ruleConfig);
  if (!config)
    Log::Error("CleanBedFromObjectRules: ruleConfig is no CleanBedFromObjectsConfig: nothing is spawned", this);
  return config;
}

void CleanBedFromObjectRules::OnInit() {
  if (CleanBedFromObjectsConfig* config = Config()) ObjectsOnBed::StartBordersRoutine(*this, *config);
  SpawnObjects();
}

ObjectOnBedToClean* CleanBedFromObjectRules::NearestObjectOnBed(Vector3 point) const {
  ObjectOnBedToClean* best = nullptr;
  float bestDistance = 0;
  for (const Handle<ObjectOnBedToClean>& handle : objectsToClean) {
    ObjectOnBedToClean* o = handle.Get();
    if (!o || !o->isOnBed()) continue;
    const Vector3 at = o->GetTransform().Position();
    // Height is ignored and the distance stays squared, which is enough for comparing: offsets of
    // 3 and 4 give 25.
    const float d = Vector2{at.x - point.x, at.z - point.z}.SqrMagnitude();
    if (!best || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}

void CleanBedFromObjectRules::SpawnObjects() {
  CleanBedFromObjectsConfig* config = Config();
  if (config) config->ShuffleObjectSets();
  if (!info || !config) {
    // A count of 0 makes SetLevelProgressInfo report 0 instead of dividing by it.
    objectsToCleanInitialCount = 0;
    return;
  }
  for (const CleanObjectsOnLevelAmount& entry : info->objectAmounts)
    for (int i = 0; i < entry.amount; ++i) {
      ObjectOnBedToClean* object = ObjectsOnBed::Spawn(*config, entry.size, i, nullptr);
      if (!object) continue;
      object->SetMassScale(info->objectsMassScale);
      objectsToClean.push_back(object);
      std::vector<ObjectOnBedToClean*> hierarchy;
      object->GetComponentsInChildren(hierarchy, true);
      for (ObjectOnBedToClean* part : hierarchy) {
        part->SetMassScale(info->objectsMassScale);
        objectsToClean.push_back(part);
      }
    }
  // Taken after the loop from the list itself, so failed spawns don't lower the reachable
  // progress.
  objectsToCleanInitialCount = int(objectsToClean.size());
}

// Reports the share of entries already dropped: 8 at the start and 6 left give 2 / 8 = 0.25.
void CleanBedFromObjectRules::SetLevelProgressInfo() {
  float linear = 0;
  if (objectsToCleanInitialCount != 0)
    linear =
        Math::Clamp01(float(objectsToCleanInitialCount - int(objectsToClean.size())) / float(objectsToCleanInitialCount));
  progress().SetLinearProgress(linear);
}

// Dropped entries are not added back, so an object that returns to the bed no longer counts. An
// empty list wins at once, also when nothing was spawned.
bool CleanBedFromObjectRules::CheckWinCondition() {
  // An object destroyed by something else counts as off the bed.
  std::erase_if(objectsToClean, [](const Handle<ObjectOnBedToClean>& h) { return !h || !h->isOnBed(); });
  if (objectsToClean.empty()) {
    progress().SetLevelInProgress(false);
    return true;
  }
  UpdateRuleModifiers();
  return false;
}

}  // namespace duvetta

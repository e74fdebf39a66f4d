/*
 * Recycles effect objects through named queues instead of creating and destroying them for each
 * use. Awake registers the component and Start builds the pools, so a request made before Start
 * finds no pool. Taking an object clears its pooled flag, places it and switches it on, which
 * starts the lifetime clock in PooledFX. When that runs out, the effect hands itself back through
 * the registered instance, and its stored pool name leads it to the right queue. The pooled flag
 * keeps an object from being queued twice.
 */
#include "game/framework/object_pool.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace duvetta {

// Component and IPooled are unrelated types, so the dynamic_cast crosses over through the concrete
// class. The first match in component order wins, and child objects are not searched.
IPooled* FindPooled(const GameObject& object) {
  for (Component* c : object.Components())
    if (auto* pooled = dynamic_cast<IPooled*>(c)) return pooled;
  return nullptr;
}

// --- PooledFX ---------------------------------------------------------------------

void PooledFX::Describe(TypeBuilder<PooledFX>& t) {
  t.Field("poolName", &PooledFX::poolName);
  t.Field("lifeTime", &PooledFX::lifeTime).NonNegative();
}

// Runs each time the pool switches the object on, so each use gets a full lifetime. With lifeTime
// 1.5 and an enable at 10, the object goes back in the first update at or after 11.5.
void PooledFX::OnEnable() { timeToLive = Time::Now() + lifeTime; }

void PooledFX::Update() {
  if (Time::Now() >= timeToLive) ResetObject();
}

void PooledFX::ResetObject() {
  // Passes itself with true, which spares the component lookup. Without a pool component nothing
  // happens, and Update tries again next frame while the object stays on.
  if (EasyObjectPool* pool = EasyObjectPool::instance().Get()) pool->ReturnObjectToPool(&GetGameObject(), this, true);
}

// --- PoolInfo and Pool --------------------------------------------------------------

void PoolInfo::Describe(TypeBuilder<PoolInfo>& t) {
  t.Field("poolName", &PoolInfo::poolName);
  t.Field("prefab", &PoolInfo::prefab);
  t.Field("poolSize", &PoolInfo::poolSize).Range(0, kMostObjects);
  t.Field("fixedSize", &PoolInfo::fixedSize);
  t.Field("parentForPoolParent", &PoolInfo::parentForPoolParent);
}

Pool::Pool(const PoolInfo& info)
    : fixedSize(info.fixedSize),
      poolObjectPrefab(info.prefab),
      poolSize(info.poolSize),
      poolName(info.poolName),
      parentForParent(info.parentForPoolParent) {
  poolObjectsPos = Vector3(100, 100, 100);
  // Each pass is independent: with poolSize 5 and no template, the error is logged five times and
  // the queue stays empty.
  for (int i = 0; i < poolSize; ++i)
    if (IPooled* made = NewObjectInstance()) AddObjectToPool(*made);
}

IPooled* Pool::NewObjectInstance() {
  const GameObject* prefab = poolObjectPrefab.Get();
  if (!prefab) {
    Log::Error("Pool " + poolName + " has no template to make objects from");
    return nullptr;
  }
  GameObject* go = Instantiate(*prefab);
  if (!go) return nullptr;
  IPooled* pooled = FindPooled(*go);
  if (!pooled) {
    Log::Error("Pool " + poolName + ": the template '" + prefab->Name() + "' has no pooled component", go);
    // An instance without a pooled component could never be queued or returned, so it is not left
    // behind in the scene.
    Destroy(go);
    return nullptr;
  }
  // Replaces any name authored on the template, because ReturnObjectToPool finds the pool by the
  // name stored on the object.
  pooled->SetPoolName(poolName);
  if (!parent) {
    Transform* under = parentForParent.Get();
    parent = GameObject::Create(poolName + "_Pool", under);
  }
  go->GetTransform().SetParent(&parent->GetTransform());
  return pooled;
}

void Pool::AddObjectToPool(IPooled& poolObject) {
  GameObject& go = poolObject.GetGameObject();
  if (parent) go.GetTransform().SetParent(&parent->GetTransform());
  go.SetActive(false);
  go.GetTransform().SetPosition(poolObjectsPos);
  // The queue stores component handles rather than IPooled pointers, so an object destroyed while
  // waiting reads as null when it is taken out.
  availableObjQueue.emplace_back(dynamic_cast<Component*>(&poolObject));
  poolObject.SetIsPooled(true);
}

// A newly made object skips the queue and goes straight to the caller, joining the queue only when
// it is returned. With 2 objects both in use, a third request gives null from a fixed pool;
// otherwise poolSize becomes 3 and a new object is made.
GameObject* Pool::NextAvailableObject(Vector3 position, Quaternion rotation) {
  IPooled* pooled = nullptr;
  // Objects destroyed while they waited are dropped from the queue.
  while (!pooled && !availableObjQueue.empty()) {
    Component* head = availableObjQueue.front().Get();
    // The component pointer is fetched before this, since popping overwrites the slot with an
    // empty handle.
    availableObjQueue.pop_front();
    if (head) pooled = dynamic_cast<IPooled*>(head);
  }
  if (!pooled) {
    if (fixedSize) return nullptr;
    ++poolSize;
    pooled = NewObjectInstance();
    if (!pooled) return nullptr;
  }
  pooled->SetIsPooled(false);
  GameObject& go = pooled->GetGameObject();
  // Placed before it is switched on, so OnEnable already sees the final position and rotation.
  go.GetTransform().SetPositionAndRotation(position, rotation);
  go.SetActive(true);
  return &go;
}

// --- EasyObjectPool -------------------------------------------------------------------

void EasyObjectPool::Describe(TypeBuilder<EasyObjectPool>& t) { t.Field("poolInfo", &EasyObjectPool::poolInfo); }

namespace {
struct PoolInstanceSlot {
  Handle<EasyObjectPool> instance;
};
}  // namespace

Handle<EasyObjectPool>& EasyObjectPool::instance() { return RunState<PoolInstanceSlot>().instance; }

void EasyObjectPool::Awake() {
  instance() = this;
  for (size_t i = 0; i < poolInfo.size(); ++i) {
    if (poolInfo[i].poolName.empty()) Log::Error("Pool " + std::to_string(i) + " does not have a name!", this);
    // Starting at i + 1 reports each pair once: three entries sharing a name give 0 & 1, 0 & 2 and
    // 1 & 2. The errors do not stop Start from building the pools.
    for (size_t j = i + 1; j < poolInfo.size(); ++j)
      if (poolInfo[j].poolName == poolInfo[i].poolName)
        Log::Error("Pool " + std::to_string(i) + " & " + std::to_string(j) +
                       " have the same name. Assign different names.",
                   this);
  }
}

void EasyObjectPool::Start() {
  for (const PoolInfo& info : poolInfo) poolDictionary[info.poolName] = std::make_unique<Pool>(info);
}

GameObject* EasyObjectPool::GetObjectFromPool(const std::string& poolName, Vector3 position, Quaternion rotation) {
  // Uses find because operator[] would insert an empty pointer for an unknown name.
  auto it = poolDictionary.find(poolName);
  if (it == poolDictionary.end()) {
    Log::Error("Invalid pool name specified: " + poolName, this);
    return nullptr;
  }
  return it->second->NextAvailableObject(position, rotation);
}

void EasyObjectPool::ReturnObjectToPool(GameObject* object, IPooled* poolObject, bool objectPassed) {
  // With objectPassed false the poolObject argument is overwritten by the lookup; with true,
  // object is not used at all.
  if (!objectPassed) poolObject = object ? FindPooled(*object) : nullptr;
  if (!poolObject) return;
  auto it = poolDictionary.find(poolObject->GetPoolName());
  if (it == poolDictionary.end()) return;
  Pool& pool = *it->second;
  // Queuing an object that is already waiting would let two later requests receive the same one,
  // so a repeated return stops here.
  if (poolObject->GetPoolName() != pool.poolName || poolObject->GetIsPooled()) return;
  pool.AddObjectToPool(*poolObject);
}

}  // namespace duvetta

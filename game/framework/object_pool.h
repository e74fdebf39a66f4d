// Named pools of short-lived effects (dust puffs, particle bursts).
//
// EasyObjectPool (one per level scene) checks its pool list when created and
// makes every pool before its first frame, instantiating each pool's objects
// in advance. Taking an object moves it to the requested place and switches
// it on; returning it parks it inactive at (100, 100, 100) under the pool's
// own parent object. A pool that is not fixed grows by one object whenever it
// runs dry; it never shrinks. Pools and their objects live with the level.
// The waiting objects sit in a ring, so once a pool has grown to the most
// objects that wait at a time, taking and returning allocate nothing.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/run_state.h"

namespace duvetta {

// The contract of a poolable component.
class IPooled {
 public:
  virtual ~IPooled() = default;
  virtual const std::string& GetPoolName() const = 0;
  virtual void SetPoolName(const std::string& name) = 0;
  // True while the object waits in its pool.
  virtual bool GetIsPooled() const = 0;
  virtual void SetIsPooled(bool pooled) = 0;
  virtual GameObject& GetGameObject() const = 0;
  virtual Transform& GetTransform() const = 0;
  // Returns the object to its pool.
  virtual void ResetObject() = 0;
};

// An effect that returns itself to its pool lifeTime game seconds after it is enabled.
class PooledFX : public Component, public IPooled {
 public:
  static void Describe(TypeBuilder<PooledFX>& t);
  void OnEnable() override;
  void Update() override;

  const std::string& GetPoolName() const override { return poolName; }
  void SetPoolName(const std::string& name) override { poolName = name; }
  bool GetIsPooled() const override { return isPooled; }
  void SetIsPooled(bool pooled) override { isPooled = pooled; }
  GameObject& GetGameObject() const override { return Component::GetGameObject(); }
  Transform& GetTransform() const override { return Component::GetTransform(); }
  void ResetObject() override;

  std::string poolName;
  bool isPooled = false;
  float lifeTime = 0;    // "Settings": seconds out of the pool
  float timeToLive = 0;  // game time at which it returns
};

// A first-in first-out queue on a ring of slots that doubles when full.
template <class T>
class RingQueue {
 public:
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  T& front() { return slots_[head_]; }
  void pop_front() {
    slots_[head_] = T();
    head_ = (head_ + 1) % slots_.size();
    --count_;
  }
  template <class... Args>
  void emplace_back(Args&&... args) {
    if (count_ == slots_.size()) {
      std::vector<T> grown(slots_.empty() ? 4 : 2 * slots_.size());
      for (size_t i = 0; i < count_; ++i) grown[i] = std::move(slots_[(head_ + i) % slots_.size()]);
      slots_ = std::move(grown);
      head_ = 0;
    }
    slots_[(head_ + count_) % slots_.size()] = T(std::forward<Args>(args)...);
    ++count_;
  }

  // Walks the queue from its head.
  class iterator {
   public:
    iterator(RingQueue* q, size_t i) : q_(q), i_(i) {}
    T& operator*() const { return q_->slots_[(q_->head_ + i_) % q_->slots_.size()]; }
    T* operator->() const { return &**this; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    RingQueue* q_;
    size_t i_;
  };
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, count_}; }

 private:
  std::vector<T> slots_;
  size_t head_ = 0, count_ = 0;
};

// One entry of the pool list, as authored.
struct PoolInfo {
  static void Describe(TypeBuilder<PoolInfo>& t);

  std::string poolName;
  Handle<GameObject> prefab;                // template whose root carries an IPooled component
  int poolSize = 0;                         // objects made in advance, at most kMostObjects
  bool fixedSize = false;                   // never grow
  static constexpr int kMostObjects = 100;  // the loader takes no larger poolSize
  Handle<Transform> parentForPoolParent;
};

// One named pool.
class Pool {
 public:
  // Stores the entry's values and makes poolSize objects.
  explicit Pool(const PoolInfo& info);
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // The head of the queue, or a new object when the pool may grow; null when a fixed pool is dry.
  GameObject* NextAvailableObject(Vector3 position, Quaternion rotation);
  // Parks the object: under the pool's parent, inactive, at poolObjectsPos, queued, isPooled set.
  void AddObjectToPool(IPooled& poolObject);

  // Waiting objects, first in first out (the components that implement IPooled).
  RingQueue<Handle<Component>> availableObjQueue;
  Vector3 poolObjectsPos{100, 100, 100};
  bool fixedSize = false;
  Handle<GameObject> poolObjectPrefab;
  int poolSize = 0;  // objects made so far
  std::string poolName;
  Handle<Transform> parentForParent;
  Handle<GameObject> parent;  // the pool's own parent object, made with the first object

 private:
  IPooled* NewObjectInstance();
};

class EasyObjectPool : public Component {
 public:
  EasyObjectPool() = default;
  // A copy takes the authored list only; its pools are made anew.
  EasyObjectPool(const EasyObjectPool& o) : Component(o), poolInfo(o.poolInfo) {}

  static void Describe(TypeBuilder<EasyObjectPool>& t);
  // Registers as instance and checks the names of the pool list.
  void Awake() override;
  // Makes one pool per entry, in list order (a later entry of the same name replaces the earlier).
  void Start() override;

  // The object taken from the named pool, switched on at the place given; null when
  // the name is unknown (an error line) or a fixed pool is dry.
  GameObject* GetObjectFromPool(const std::string& poolName, Vector3 position, Quaternion rotation);
  // Returns an object; with objectPassed false the IPooled component is looked up on it.
  // Unknown pools, objects of another pool and objects already pooled are ignored.
  void ReturnObjectToPool(GameObject* object, IPooled* poolObject, bool objectPassed);

  // The last pool component created (per run).
  static Handle<EasyObjectPool>& instance();

  // Editing Pool Info value at runtime has no effect.
  std::vector<PoolInfo> poolInfo;
  std::map<std::string, std::unique_ptr<Pool>> poolDictionary;
};

// The component on object that implements IPooled, or null.
IPooled* FindPooled(const GameObject& object);

}  // namespace duvetta

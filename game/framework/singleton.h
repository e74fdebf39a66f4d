// Global accessors for the controllers that exist once per level or per run.
//
// - Singleton<T>: a component found in the loaded scenes (the first active
//   one), cached until its object is destroyed. Types that also derive from
//   AutoCreateSingeltonAttribute are created on demand on a new object named
//   "<namespace-qualified type name>_GameObject" in the active scene.
// - SingletonFromAbstractClass<T>: a component registered under an abstract
//   base; reading it before anything registered throws "Instance is not set".
// - SingletonScriptableObject<T>: a configuration asset loaded once by its
//   short class name through the run's configuration asset loader, then kept.
// - DontdestroyOnLoadAccessor / FindDontDestroyOnLoad: the roots of the
//   objects that survive scene loads.
//
// Every cached instance is a per-run slot (see run_state.h): a fresh Runtime
// starts with none. Main thread only.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/run_state.h"

namespace duvetta {

// Marks a Singleton<T> type for creation on demand (directly or through a base).
struct AutoCreateSingeltonAttribute {};

// The namespace-qualified name of a type: its registered qualified name, else
// its C++ name with "::" written as ".".
std::string QualifiedTypeName(const std::type_info& type);
// The short class name: the registered name, else the C++ name without namespaces.
std::string ShortTypeName(const std::type_info& type);

template <class T>
class Singleton : public Component {
 public:
  // The instance of T in the loaded scenes (created on demand for marked types), or null.
  static T* Instance();
  // The cached instance (per run); reads as empty once its object is destroyed.
  static Handle<T>& sInstance() { return RunState<Slot>().instance; }

  // True only on an instance that Instance() created on demand.
  bool isCreatedOnLevel = false;

 private:
  struct Slot {
    Handle<T> instance;
  };
};

template <class T>
T* Singleton<T>::Instance() {
  Handle<T>& cached = sInstance();
  if (T* existing = cached.Get()) return existing;
  cached = FindObjectOfType<T>();
  if (T* found = cached.Get()) return found;
  if constexpr (std::is_base_of_v<AutoCreateSingeltonAttribute, T>) {
    GameObject* go = GameObject::Create(QualifiedTypeName(typeid(T)) + "_GameObject");
    T* created = go->AddComponent<T>();
    if (!LookupObject(created->Id())) return nullptr;
    created->isCreatedOnLevel = true;
    cached = created;
    return created;
  } else {
    return nullptr;
  }
}

template <class T>
class SingletonFromAbstractClass : public Component {
 public:
  // The registered instance; throws std::runtime_error("Instance is not set") when there is none.
  static T* Instance() {
    T* instance = _instance().Get();
    if (!instance) throw std::runtime_error("Instance is not set");
    return instance;
  }
  // Registers the instance (kept until another registers or it is destroyed).
  virtual void SetInstance(T* instance) { _instance() = instance; }
  static Handle<T>& _instance() { return RunState<Slot>().instance; }

 private:
  struct Slot {
    Handle<T> instance;
  };
};

// Loads a configuration asset by its short name, or returns null. The asset
// loader installs itself here; tests install their own. The loader owns the asset.
using ConfigAssetLoadHook = std::function<Asset*(const std::string& shortName)>;
ConfigAssetLoadHook& ConfigAssetLoader();
// Drops every configuration asset Instance() has handed out in this run: the next call of
// each loads it again through the loader (after the content was read afresh).
void ForgetConfigAssets();

template <class T>
class SingletonScriptableObject : public Asset {
 public:
  // The asset named like T's short class name, loaded on first use (OnInitialize runs
  // after each load); null while the resource folder holds no such asset.
  static T* Instance();
  // Runs once each time the asset is loaded through Instance().
  virtual void OnInitialize() {}
  static T*& instance() { return RunState<Slot>().asset; }

 private:
  struct Slot {
    T* asset = nullptr;
    unsigned generation = 0;  // ForgetConfigAssets calls before the asset was set
  };
};

namespace detail {
Asset* LoadConfigAsset(const std::string& shortName);
void ReportWrongAssetType(const std::string& shortName, const std::type_info& expected);
// How many times ForgetConfigAssets ran in this run.
unsigned ConfigAssetGeneration();
}  // namespace detail

template <class T>
T* SingletonScriptableObject<T>::Instance() {
  Slot& slot = RunState<Slot>();
  T*& cached = slot.asset;
  if (const unsigned generation = detail::ConfigAssetGeneration(); slot.generation != generation) {
    slot.generation = generation;
    cached = nullptr;
  }
  if (cached) return cached;
  std::string shortName = ShortTypeName(typeid(T));
  Asset* loaded = detail::LoadConfigAsset(shortName);
  if (!loaded) return nullptr;
  T* typed = dynamic_cast<T*>(loaded);
  if (!typed) {
    detail::ReportWrongAssetType(shortName, typeid(T));
    return nullptr;
  }
  cached = typed;
  typed->OnInitialize();
  return cached;
}

// Keeps one object alive across scene loads and gives access to that set's roots.
class DontdestroyOnLoadAccessor : public Component {
 public:
  void Awake() override;
  static DontdestroyOnLoadAccessor* Instance() { return _instance().Get(); }
  static Handle<DontdestroyOnLoadAccessor>& _instance() { return RunState<Slot>().instance; }
  // The root objects of the accessor's own scene: the objects that survive scene loads.
  std::vector<GameObject*> GetAllRootsOfDontDestroyOnLoad() const;

 private:
  struct Slot {
    Handle<DontdestroyOnLoadAccessor> instance;
  };
};

// Stores the surviving roots before its first frame, for the debug inspector.
class FindDontDestroyOnLoad : public Component {
 public:
  static void Describe(TypeBuilder<FindDontDestroyOnLoad>& t);
  void Start() override;
  std::vector<Handle<GameObject>> rootsFromDontDestroyOnLoad;
};

}  // namespace duvetta

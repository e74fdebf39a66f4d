/*
 * Turns C++ types into the names that content uses for them and holds the untemplated part of the
 * singleton lookups. SingletonScriptableObject::Instance takes its short name from here, passes it
 * to the run's loader, and compares generation numbers to learn whether its cached pointer is out
 * of date. The component half keeps one registered accessor across scene loads and lists the roots
 * of the scene it lives in.
 */
#include "game/framework/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/scene.h"

namespace duvetta {

namespace {

std::string Demangled(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, so the pointer releases it with std::free. If
  // demangling fails, the raw type name is returned instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

struct LoaderSlot {
  ConfigAssetLoadHook load;
};

struct ConfigGenerationSlot {
  unsigned generation = 0;
};

}  // namespace

std::string QualifiedTypeName(const std::type_info& type) {
  if (const TypeInfo* info = TypeRegistry::Find(type)) return info->qualifiedName;
  std::string name = Demangled(type);
  std::string out;
  // An unregistered duvetta::Foo becomes duvetta.Foo: the extra increment skips the second colon,
  // while a lone colon is copied as it is.
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::string ShortTypeName(const std::type_info& type) {
  if (const TypeInfo* info = TypeRegistry::Find(type)) return info->name;
  std::string name = Demangled(type);
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

ConfigAssetLoadHook& ConfigAssetLoader() { return RunState<LoaderSlot>().load; }

// Clears no pointer itself. Each configuration slot remembers the generation it last saw and drops
// its asset on the next Instance() call that finds a different number.
void ForgetConfigAssets() { ++RunState<ConfigGenerationSlot>().generation; }

namespace detail {

unsigned ConfigAssetGeneration() { return RunState<ConfigGenerationSlot>().generation; }

Asset* LoadConfigAsset(const std::string& shortName) {
  ConfigAssetLoadHook& load = ConfigAssetLoader();
  if (!load) {
    Log::Error("configuration asset '" + shortName + "' cannot be loaded: no asset loader is installed");
    return nullptr;
  }
  return load(shortName);
}

void ReportWrongAssetType(const std::string& shortName, const std::type_info& expected) {
  Log::Error("asset '" + shortName + "' is not a " + QualifiedTypeName(expected) + "; treated as missing");
}

}  // namespace detail

// ---------------------------------------------------------------------------

void DontdestroyOnLoadAccessor::Awake() {
  // The slot is a handle, so an accessor that was destroyed counts as unregistered and a new one
  // may take its place. While one is alive, a second passes only itself, not its game object, to
  // Destroy.
  Handle<DontdestroyOnLoadAccessor>& registered = _instance();
  if (registered && registered.Get() != this) {
    Destroy(this);
    return;
  }
  GetGameObject().SetName(QualifiedTypeName(typeid(DontdestroyOnLoadAccessor)));
  registered = this;
  DontDestroyOnLoad(GetGameObject());
}

std::vector<GameObject*> DontdestroyOnLoadAccessor::GetAllRootsOfDontDestroyOnLoad() const {
  std::vector<GameObject*> roots;
  GetGameObject().GetScene().GetRootGameObjects(roots);
  return roots;
}

void FindDontDestroyOnLoad::Describe(TypeBuilder<FindDontDestroyOnLoad>& t) {
  t.Field("rootsFromDontDestroyOnLoad", &FindDontDestroyOnLoad::rootsFromDontDestroyOnLoad);
}

void FindDontDestroyOnLoad::Start() {
  // Cleared before the accessor is checked, so the list is empty rather than stale when none is
  // registered.
  rootsFromDontDestroyOnLoad.clear();
  DontdestroyOnLoadAccessor* accessor = DontdestroyOnLoadAccessor::Instance();
  if (!accessor) {
    Log::Warning("no DontdestroyOnLoadAccessor is registered; nothing to list", this);
    return;
  }
  for (GameObject* root : accessor->GetAllRootsOfDontDestroyOnLoad()) rootsFromDontDestroyOnLoad.emplace_back(root);
}

}  // namespace duvetta

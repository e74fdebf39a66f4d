// The entity registry: a few well-known identifiers mapped to the scene
// objects that register themselves under them (EntityItem, when created).
//
// The map is per run and is emptied when the EntitiesManager component is
// destroyed (with its level scene). Lookups of destroyed objects read as none.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/singleton.h"

namespace duvetta {

struct EntityID {
  // The bed object the characters' joints connect to.
  static constexpr const char* BED_JOINT = "BED_JOINT";
  static std::vector<std::string> GetAllEntitiesNames();
};

class EntityItem : public Component {
 public:
  static void Describe(TypeBuilder<EntityItem>& t);
  // Registers with EntitiesManager, then switches its object off when disableOnAwake is set.
  void Awake() override;
  static std::vector<std::string> GetAllEntitiesNames() { return EntityID::GetAllEntitiesNames(); }

  std::string id;
  bool disableOnAwake = false;
};

class EntitiesManager : public Singleton<EntitiesManager>, public AutoCreateSingeltonAttribute {
 public:
  void OnDestroy() override;

  // Maps the item's identifier to its object; a taken identifier is warned about and kept.
  void Register(EntityItem* entityItem);
  // The registered object, or null.
  static GameObject* Get(const std::string& EntityID);
  // The component T on the registered object, or null.
  template <class T>
  static T* GetAs(const std::string& EntityID) {
    GameObject* go = Get(EntityID);
    return go ? go->GetComponent<T>() : nullptr;
  }

  static std::map<std::string, Handle<GameObject>>& enteties();
};

}  // namespace duvetta

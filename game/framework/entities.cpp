/*
 * Keeps a per-run map from identifier to object handle, filled by items as they wake and read
 * through Get.
 */
#include "game/framework/entities.h"

#include "engine/core/log.h"

namespace duvetta {

std::vector<std::string> EntityID::GetAllEntitiesNames() { return {"BED_JOINT"}; }

void EntityItem::Describe(TypeBuilder<EntityItem>& t) {
  t.Field("id", &EntityItem::id);
  t.Field("disableOnAwake", &EntityItem::disableOnAwake);
}

void EntityItem::Awake() {
  // Registration comes before the switch-off, so an object that starts inactive can still be found
  // by its identifier.
  if (EntitiesManager* manager = EntitiesManager::Instance()) manager->Register(this);
  GetGameObject().SetActive(!disableOnAwake);
}

namespace {
struct EntitiesSlot {
  std::map<std::string, Handle<GameObject>> map;
};
}  // namespace

std::map<std::string, Handle<GameObject>>& EntitiesManager::enteties() { return RunState<EntitiesSlot>().map; }

void EntitiesManager::Register(EntityItem* entityItem) {
  if (!entityItem) return;
  auto& map = enteties();
  // The test is for the key, not for a living object: an identifier whose object was destroyed
  // stays taken, and Get gives null for it, until OnDestroy clears the map.
  if (map.count(entityItem->id)) {
    Log::Warning("Collection already contains " + entityItem->id + "!", entityItem);
    return;
  }
  map[entityItem->id] = Handle<GameObject>(&entityItem->GetGameObject());
}

GameObject* EntitiesManager::Get(const std::string& EntityID) {
  auto& map = enteties();
  auto it = map.find(EntityID);
  return it == map.end() ? nullptr : it->second.Get();
}

void EntitiesManager::OnDestroy() { enteties().clear(); }

}  // namespace duvetta

// Every type of game/meta/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/framework/action_list.h"
#include "game/meta/characters_collection.h"
#include "game/meta/money.h"
#include "game/meta/room_buttons.h"
#include "game/meta/room_upgrades.h"
#include "game/meta/window_buttons.h"

namespace duvetta {

// Fills two registries in one call: the type registry handed in and ActionRegistry, which is
// reached through a static call. Each type entry ties a C++ type and its registered base to a
// short name and a dotted name, both written out as text. Renaming a class therefore leaves its
// strings alone, and content that names the type relies on them staying as they are.
void RegisterGameMetaTypes(TypeRegistry& types) {
  // characters_collection
  types.Register<CharactersCollectionController, Component>("CharactersCollectionController",
                                                            "_Scripts.Meta.CharactersCollectionController");
  types.Register<CharactersCollectionItem, Component>("CharactersCollectionItem",
                                                      "_Scripts.Meta.CharactersCollectionItem");
  types.Register<NewCharacterProgressUI, Component>("NewCharacterProgressUI", "_Scripts.Meta.NewCharacterProgressUI");
  // money
  types.Register<MoneyText, Component>("MoneyText", "_Scripts.Money.MoneyText");
  // The dotted names of the money types say _Scripts.Money although their header lies in
  // game/meta, so they can't be derived from the path.
  types.Register<LostMoneyOneShot, Component>("LostMoneyOneShot", "_Scripts.Money.LostMoneyOneShot");
  // room_buttons
  types.Register<RoomPreviewButton, BaseButton>("RoomPreviewButton", "_Scripts.UI.Buttons.RoomPreviewButton");
  types.Register<RoomUpgradeButton, BaseButton>("RoomUpgradeButton", "_Scripts.UI.Buttons.RoomUpgradeButton");
  // RegisterPlain takes the same two names; the publisher hooks use it for components that declare
  // no Describe.
  types.RegisterPlain<CloseRoomPreviewButton, BaseButton>("CloseRoomPreviewButton",
                                                          "_Scripts.UI.Buttons.CloseRoomPreviewButton");
  // room_upgrades
  types.Register<RoomUpgradesSave, void>("RoomUpgradesSave", "_Scripts.Rooms.RoomUpgradesConfig.RoomUpgradesSave",
                                         &RoomUpgradesSave::Describe);
  // A slot is a plain value inside RoomsController rather than a component, so the base is void
  // and Describe is passed by hand.
  types.Register<UpgradeVariants, void>("UpgradeVariants", "_Scripts.Rooms.UpgradeVariants", &UpgradeVariants::Describe);
  types.Register<RoomUpgradesConfig, Asset>("RoomUpgradesConfig", "_Scripts.Rooms.RoomUpgradesConfig");
  types.Register<PropOnLevel, Component>("PropOnLevel", "_Scripts.Rooms.PropOnLevel");
  types.Register<RoomsController, Component>("RoomsController", "_Scripts.Rooms.RoomsController");
  // room_buttons: the operation content action lists call
  ActionRegistry::Register<RoomUpgradeButton>("RoomUpgradeButton", "SetInteractable",
                                              &RoomUpgradeButton::SetInteractable);
  // window_buttons
  types.Register<OpenShopButton, BaseButton>("OpenShopButton", "_Scripts.UI.Buttons.OpenShopButton");
  types.Register<OpenUpgradeWindowButton, BaseButton>("OpenUpgradeWindowButton",
                                                      "_Scripts.UI.Buttons.OpenUpgradeWindowButton");
}

}  // namespace duvetta

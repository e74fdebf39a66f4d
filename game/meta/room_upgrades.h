// Room upgrades: money buys props for the room around the bed.
//
// The room's RoomsController holds an ordered list of slots (UpgradeVariants);
// each slot offers one prop per room variant (the left and the right window
// prop). Purchase n fills slot n modulo the slot count with the chosen
// variant's prop, so after the last slot the purchases start again at slot 0
// and replace the earlier choice. The price grows geometrically with the
// number of purchases made (RoomUpgradesConfig::GetRoomUpgradeCost).
//
// The bought props are one JSON record under "ROOMS_UPGRADE_DATA",
// {"BoughtUpgradesIDs":["CosyLamp",...]}, the prop identifiers in slot order.
// It is loaded once per run when the configuration asset is first used and
// written after every purchase; the swap count is not stored, so it starts at
// 0 with every run. A stored identifier that names neither prop of its slot
// shows the right one; entries past this room's slots are kept as they are.
//
// Room view states: the bought state (SetCurrentRoomLevel: every bought prop
// shown, nothing highlighted) and the preview (PreviewNextLevelUpgrade: the
// next slot's prop of one variant shown with a pulsing outline, the other
// bought props of ordinary slots hidden). The bed slot is special: its bought
// prop stays during previews; until it is bought its props keep their authored
// look outside a preview. The props of upgradeBedProps show once the bed slot
// has been bought, except while the bed slot is previewed.
//
// The controller is wired to the upgrade window's buttons (room_buttons.h)
// and to "UPGRADE_WINDOW_CLOSED" from its enable until its destruction. A
// room without slots wires nothing: its upgrade buttons stay off. Main
// thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/components.h"
#include "game/framework/singleton.h"

namespace duvetta {

class RoomUpgradesConfig : public SingletonScriptableObject<RoomUpgradesConfig> {
 public:
  // The stored record of the bought props.
  struct RoomUpgradesSave {
    static void Describe(TypeBuilder<RoomUpgradesSave>& t);

    std::vector<std::string> BoughtUpgradesIDs;  // at position i the PropID bought for slot i

    int SwappedUpgrades() const { return _swappedUpgrades; }
    void SwappedUpgrades(int value) { _swappedUpgrades = value; }
    // The number of purchases made: bought identifiers plus replaced ones.
    int UpgradesLevel() const { return int(BoughtUpgradesIDs.size()) + _swappedUpgrades; }

   private:
    int _swappedUpgrades = 0;  // earlier choices replaced this run (never stored)
  };

  static void Describe(TypeBuilder<RoomUpgradesConfig>& t);
  // Loads the stored record.
  void OnInitialize() override;

  const std::vector<std::string>& RoomIDs() const { return roomIDs; }
  int DefaultRoomUpgradeCost() const { return defaultRoomUpgradeCost; }
  float RoomUpgradeCostMultiplayer() const { return roomUpgradeCostMultiplayer; }
  // The room variant identifiers, for picking those of props and buttons.
  std::vector<std::string> GetAllRoomIDs() const { return roomIDs; }

  // The price of the next purchase: ceil(multiplier ^ UpgradesLevel * first price), in single
  // precision (200, 280, 392, 549, ... with the defaults); prices past the int range stop at its end.
  int GetRoomUpgradeCost() const;

  // Reads the record from "ROOMS_UPGRADE_DATA"; when the key is absent or empty an empty record
  // is stored at once. A damaged text is left in the store (it is replaced at the next purchase).
  static void LoadSaveData();
  // Writes the record's JSON under "ROOMS_UPGRADE_DATA" (the store reaches the disk at its next flush).
  static void SaveRoomsData();
  // The loaded record, shared by every user (loaded here when nothing loaded it yet).
  static RoomUpgradesSave& saveData();

  std::vector<std::string> roomIDs;
  int defaultRoomUpgradeCost = 200;
  float roomUpgradeCostMultiplayer = 1.4f;
};

using RoomUpgradesSave = RoomUpgradesConfig::RoomUpgradesSave;

// Whether two identifiers are equal ignoring the case of ASCII letters.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// One upgrade prop; the object carries a HighlightEffect for the preview outline.
class PropOnLevel : public Component {
 public:
  static void Describe(TypeBuilder<PropOnLevel>& t);
  void Awake() override;
  void Update() override;

  const std::string& RoomID() const { return roomVariantID; }
  // The room variant followed by the object's name without separator ("Cosy" + "Lamp"), cached.
  const std::string& PropID();

  // Shows or hides the prop, with the pulsing outline when highlight is set. Hiding a prop that
  // is already hidden does nothing.
  void SetActive(bool state, bool highlight);
  bool Higlighted() const { return higlighted; }

  std::string roomVariantID;
  Handle<HighlightEffect> _highlightEffect;

 private:
  std::string _propID;
  bool idSet = false;
  bool higlighted = false;
};

// One slot: the prop of each room variant.
struct UpgradeVariants {
  static void Describe(TypeBuilder<UpgradeVariants>& t);

  // Hides both props.
  void DisableAllVariants();
  // The right prop when prop is the left one, otherwise the left one.
  PropOnLevel* GetOtherProp(const PropOnLevel* prop) const;
  // The left prop when its room variant is roomID (ignoring case), otherwise the right one.
  PropOnLevel* GetPropByRoomID(std::string_view roomID) const;
  // The left prop when its PropID is id (ignoring case), otherwise the right one.
  PropOnLevel* GetPropByID(std::string_view id) const;

  bool operator==(const UpgradeVariants&) const = default;

  Handle<PropOnLevel> leftWindowProp;
  Handle<PropOnLevel> rigtWindowProp;
};

class RoomsController : public Component {
 public:
  static void Describe(TypeBuilder<RoomsController>& t);
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  // The bought state: every bought prop shown, the preview ended.
  void SetCurrentRoomLevel();
  // Hides the props of ordinary slots; the bed slot keeps its bought prop (or, not bought yet,
  // hides upgradeBedProps and gives its props their authored look).
  void DisableAllUpgrades();
  // Shows the next slot's prop of roomID with its outline, the other ordinary props hidden.
  void PreviewNextLevelUpgrade(const std::string& roomID);
  // The purchase of the next slot's prop of roomID (the money is taken by the button): stores
  // it, shows it and, during a preview, moves the preview on to the following slot.
  void GetNextUpgradeByRoomID(const std::string& roomID);
  // Builds the slots from the props below: the first parent's props are the left ones, the
  // second parent's the right ones, one slot per index of the shorter group. The content
  // tool checks the authored slots against it (and a fix calls it).
  void SetUpgradesByHierarchy();

  // The slot the next purchase fills (UpgradesLevel modulo the slot count); -1 without slots.
  int NextSlot() const;
  bool PreviewIsOpened() const { return previewIsOpened; }

  int indexOfBedUpgrade = 0;
  std::vector<Handle<PropOnLevel>> upgradeBedProps;
  std::vector<UpgradeVariants> _upgradeVariants;

 private:
  void HideBedProps();
  void ShowBedPropsOnceBought();
  RoomUpgradesSave& Save() const;  // the shared record, taken on first use
  mutable RoomUpgradesSave* saveData = nullptr;
  std::array<bool, 2> bedPropsAuthoredActive{};  // the bed slot's props as the scene has them
  bool previewIsOpened = false;
  bool enabledOnce = false;  // the wiring is made on the first enable
  bool wired = false;        // and removed when destroyed
};

}  // namespace duvetta

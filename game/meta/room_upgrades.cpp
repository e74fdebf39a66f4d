/*
 * Stores which props the player has bought for the room, prices the next one and switches the
 * scene's props to match. The record is a list of prop identifiers in which the position is the
 * slot number, so entries are replaced in place and never closed up. It is loaded once into
 * per-run state and shared by reference; whoever changes it calls SaveRoomsData afterwards.
 * RoomsController derives the next slot from the upgrades level, and previews touch the props but
 * not the record. Its Awake must note the bed slot's authored look before Start first applies the
 * record.
 */
#include "game/meta/room_upgrades.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/json/json.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/prefs_names.h"
#include "game/framework/event_bus.h"
#include "game/framework/run_state.h"
#include "game/meta/room_buttons.h"

namespace duvetta {

// --- the configuration and the stored record ---------------------------------------------

void RoomUpgradesSave::Describe(TypeBuilder<RoomUpgradesSave>& t) {
  t.Field("BoughtUpgradesIDs", &RoomUpgradesSave::BoughtUpgradesIDs);
}

void RoomUpgradesConfig::Describe(TypeBuilder<RoomUpgradesConfig>& t) {
  t.Field("roomIDs", &RoomUpgradesConfig::roomIDs);
  t.Field("defaultRoomUpgradeCost", &RoomUpgradesConfig::defaultRoomUpgradeCost);
  t.Field("roomUpgradeCostMultiplayer", &RoomUpgradesConfig::roomUpgradeCostMultiplayer);
}

namespace {
struct SaveSlot {
  // Empty until the first load, which is how saveData knows that it still has to load.
  std::optional<RoomUpgradesSave> record;
};
std::optional<RoomUpgradesSave>& LoadedRecord() { return RunState<SaveSlot>().record; }
}  // namespace

void RoomUpgradesConfig::OnInitialize() { LoadSaveData(); }

int RoomUpgradesConfig::GetRoomUpgradeCost() const {
  // Single precision throughout: the third price is 392 (a double 1.4 squared, times 200, would
  // round up to 393).
  const float factor = std::pow(roomUpgradeCostMultiplayer, float(saveData().UpgradesLevel()));
  // At level 0 the factor is 1, so the first price is the default cost itself; fractions are
  // rounded up.
  const float price = std::ceil(factor * float(defaultRoomUpgradeCost));
  // Written as a negated comparison so that NaN enters this branch as well: NaN falls back to the
  // default cost, a price too large stops at INT_MAX. The casts below would be undefined for such
  // values.
  if (!(price < 2147483648.0f)) return std::isnan(price) ? defaultRoomUpgradeCost : INT_MAX;
  if (price < -2147483648.0f) return INT_MIN;
  return int(price);
}

namespace {
// A room has ten slots; the record holds one identifier per slot. Far more is a damaged record.
constexpr size_t kMaxStoredUpgrades = 64;
// Tested on the raw text, so an oversized record is turned away before any parsing.
constexpr size_t kMaxRecordBytes = 16384;

// Checks the stored list before it is read: entries past the cap are dropped, entries that
// are not identifiers (not text, or text no prop is named like) are read as unknown ones
// (their slot shows its second prop), all said in one line. False: the text is not read.
bool CleanStoredList(nlohmann::json& parsed, std::string& problems) {
  auto it = parsed.is_object() ? parsed.find("BoughtUpgradesIDs") : parsed.end();
  if (it == parsed.end() || !it->is_array()) return true;  // the record reader says what is wrong
  nlohmann::json& ids = *it;
  if (ids.size() > kMaxStoredUpgrades) {
    problems = std::to_string(ids.size() - kMaxStoredUpgrades) + " entries past the " +
               std::to_string(kMaxStoredUpgrades) + " a room can hold dropped";
    // Entries are dropped from the end, so the first 64 keep their slots: a list of 100 loses its
    // last 36.
    ids.erase(ids.begin() + long(kMaxStoredUpgrades), ids.end());
  }
  size_t mistyped = 0, first = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    const bool name = ids[i].is_string() && !ids[i].get_ref<const std::string&>().empty() &&
                      ids[i].get_ref<const std::string&>().size() <= 64;
    if (name) continue;
    if (mistyped++ == 0) first = i;
    // Overwritten rather than removed: erasing an entry would shift all later identifiers to the
    // wrong slot.
    ids[i] = "";
  }
  if (mistyped > 0)
    problems += std::string(problems.empty() ? "" : ", ") + std::to_string(mistyped) +
                " entries that are not upgrade identifiers (the first at /BoughtUpgradesIDs/" + std::to_string(first) +
                ") read as unknown ones";
  return true;
}
}  // namespace

void RoomUpgradesConfig::LoadSaveData() {
  std::optional<RoomUpgradesSave>& record = LoadedRecord();
  // A default record is put in place before anything is read, so every early return below leaves a
  // usable one. It also keeps SaveRoomsData from coming back here, since saveData then finds the
  // record filled.
  record.emplace();
  const std::string text = Prefs::GetString(PrefsNames::ROOMS_UPGRADE_DATA);
  if (text.empty()) {
    SaveRoomsData();
    return;
  }
  const std::string key = PrefsNames::ROOMS_UPGRADE_DATA;
  // The default record stays in use; the stored text is not overwritten here, but the next
  // SaveRoomsData replaces it.
  if (text.size() > kMaxRecordBytes) {
    Log::Error("saved data \"" + key + "\": " + std::to_string(text.size()) + " bytes, far more than a room's " +
               "upgrades take; read as a bare room");
    return;
  }
  // With exceptions switched off, malformed text yields a discarded value instead of throwing.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  std::string problems;
  // The re-serialised text is used just when the list was altered. Otherwise, malformed text
  // included, the reader below gets the stored text as it is.
  if (!parsed.is_discarded() && CleanStoredList(parsed, problems) && !problems.empty()) {
    Log::Warning("saved data \"" + key + "\": " + problems);
    FromRecordJson(parsed.dump(), *record, key);
    return;
  }
  FromRecordJson(text, *record, key);
}

void RoomUpgradesConfig::SaveRoomsData() { Prefs::SetString(PrefsNames::ROOMS_UPGRADE_DATA, ToRecordJson(saveData())); }

RoomUpgradesSave& RoomUpgradesConfig::saveData() {
  std::optional<RoomUpgradesSave>& record = LoadedRecord();
  // The reference still points at the same per-run slot, so testing it again after Instance()
  // shows whether OnInitialize has filled it.
  if (!record) Instance();      // loading the asset loads the record
  if (!record) LoadSaveData();  // no asset in the resource folder: the record all the same
  return *record;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Folds A to Z by hand, independent of the locale; all other bytes must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// --- props ------------------------------------------------------------------------------------

void PropOnLevel::Describe(TypeBuilder<PropOnLevel>& t) { t.Field("roomVariantID", &PropOnLevel::roomVariantID); }

void PropOnLevel::Awake() { _highlightEffect = GetComponent<HighlightEffect>(); }

const std::string& PropOnLevel::PropID() {
  // The identifier is built once from the variant and the object's name, for example "left" and
  // "Bed" to "leftBed", and stays the same if the object is renamed later in the run. It is what
  // the record stores, so changing either part in the content makes older entries unknown.
  if (!idSet) {
    _propID = roomVariantID + GetGameObject().Name();
    idSet = true;
  }
  return _propID;
}

void PropOnLevel::SetActive(bool state, bool highlight) {
  // Switching off a prop that is not active and enabled ends here and leaves its highlight flag as
  // it was.
  if (!IsActiveAndEnabled() && !state) return;
  GetGameObject().SetActive(state);
  if (!_highlightEffect.Get()) _highlightEffect = GetComponent<HighlightEffect>();  // never awoken yet
  // The flag drives the pulse in Update, while the effect's own switch below controls the outline,
  // so both have to change together.
  higlighted = highlight;
  if (HighlightEffect* effect = _highlightEffect.Get()) effect->SetEnabled(highlight);
}

// The outline breathes between half and full strength: up for 0.5 s, down for 0.5 s.
void PropOnLevel::Update() {
  if (!higlighted) return;
  if (HighlightEffect* effect = _highlightEffect.Get())
    effect->outlineStrength = 0.5f + 0.5f * Math::PingPong(Time::Now() * 2, 1);
}

void UpgradeVariants::Describe(TypeBuilder<UpgradeVariants>& t) {
  t.Field("leftWindowProp", &UpgradeVariants::leftWindowProp);
  t.Field("rigtWindowProp", &UpgradeVariants::rigtWindowProp);
}

void UpgradeVariants::DisableAllVariants() {
  if (PropOnLevel* left = leftWindowProp.Get()) left->SetActive(false, false);
  if (PropOnLevel* right = rigtWindowProp.Get()) right->SetActive(false, false);
}

PropOnLevel* UpgradeVariants::GetOtherProp(const PropOnLevel* prop) const {
  PropOnLevel* left = leftWindowProp.Get();
  // Any argument other than the left prop, null included, yields the left one.
  return prop == left ? rigtWindowProp.Get() : left;
}

PropOnLevel* UpgradeVariants::GetPropByRoomID(std::string_view roomID) const {
  PropOnLevel* left = leftWindowProp.Get();
  // A variant that does not match the left prop falls through to the right one without being
  // compared, so the result is null only when the slot has no right prop to give.
  return left && EqualsIgnoreCase(left->RoomID(), roomID) ? left : rigtWindowProp.Get();
}

PropOnLevel* UpgradeVariants::GetPropByID(std::string_view id) const {
  PropOnLevel* left = leftWindowProp.Get();
  // Same fallback as for the variant: an unknown identifier selects the right prop, so a damaged
  // entry still shows something if that prop exists.
  return left && EqualsIgnoreCase(left->PropID(), id) ? left : rigtWindowProp.Get();
}

// --- the room -----------------------------------------------------------------------------------

namespace {
// The content tool's rule: the slots are the ones the props below the controller give.
void CheckSlots(RoomsController& room, ValidateContext& context) {
  // SetUpgradesByHierarchy overwrites the slots, so the authored ones are kept for the comparison
  // and put back unless a fix was asked for.
  const std::vector<UpgradeVariants> authored = room._upgradeVariants;
  room.SetUpgradesByHierarchy();
  if (room._upgradeVariants == authored) return;
  context.Problem("_upgradeVariants",
                  "the slots differ from the props below the controller (the first parent's props are the left "
                  "ones, the second parent's the right ones; a fix rebuilds the slots)",
                  true);
  if (!context.Fixing()) room._upgradeVariants = authored;
}
}  // namespace

void RoomsController::Describe(TypeBuilder<RoomsController>& t) {
  t.Field("indexOfBedUpgrade", &RoomsController::indexOfBedUpgrade);
  t.Field("upgradeBedProps", &RoomsController::upgradeBedProps);
  t.Field("_upgradeVariants", &RoomsController::_upgradeVariants);
  t.Method("SetCurrentRoomLevel", &RoomsController::SetCurrentRoomLevel);
  t.Method("SetUpgradesByHierarchy", &RoomsController::SetUpgradesByHierarchy);
  t.Validate(&CheckSlots);
}

RoomUpgradesSave& RoomsController::Save() const {
  // The pointer is fetched on first use and kept, so all methods here work on the one shared
  // record.
  if (!saveData) saveData = &RoomUpgradesConfig::saveData();
  return *saveData;
}

namespace {
struct UnknownIdsSaid {
  bool said = false;
};
}  // namespace

void RoomsController::Awake() {
  Save();
  // Stored identifiers that name neither prop of their slot (the slot shows its second one): said once a run.
  const std::vector<std::string>& bought = Save().BoughtUpgradesIDs;
  size_t unknown = 0, first = 0;
  // Stops at the shorter of the two lists: extra entries have no slot to be checked against, and
  // slots beyond the list are not bought yet.
  for (size_t i = 0; i < bought.size() && i < _upgradeVariants.size(); ++i) {
    const UpgradeVariants& slot = _upgradeVariants[i];
    // Both props are compared directly, because GetPropByID would answer an unknown identifier
    // with the right prop and hide the mismatch.
    const bool known = (slot.leftWindowProp && EqualsIgnoreCase(slot.leftWindowProp->PropID(), bought[i])) ||
                       (slot.rigtWindowProp && EqualsIgnoreCase(slot.rigtWindowProp->PropID(), bought[i]));
    if (!known && unknown++ == 0) first = i;
  }
  // The exchange runs only if something is unknown, so a room with no such entries does not use up
  // the one warning of the run.
  if (unknown > 0 && !std::exchange(RunState<UnknownIdsSaid>().said, true))
    Log::Warning(std::string("saved data \"") + PrefsNames::ROOMS_UPGRADE_DATA + "\": " + std::to_string(unknown) +
                 (unknown == 1 ? " identifier names" : " identifiers name") + " no prop of its slot (the first, '" +
                 bought[first].substr(0, 64) + "', in slot " + std::to_string(first) +
                 "); the slot shows its second prop");
  // An index outside the slots means there is no bed slot, and nothing is recorded.
  if (indexOfBedUpgrade >= 0 && indexOfBedUpgrade < int(_upgradeVariants.size())) {
    const UpgradeVariants& bed = _upgradeVariants[size_t(indexOfBedUpgrade)];
    for (int side = 0; side < 2; ++side) {
      PropOnLevel* prop = (side == 0 ? bed.leftWindowProp : bed.rigtWindowProp).Get();
      // Each prop's own switch is noted before SetCurrentRoomLevel first changes it.
      // DisableAllUpgrades goes back to this look for as long as the bed slot is not bought.
      bedPropsAuthoredActive[size_t(side)] = prop && prop->GetGameObject().ActiveSelf();
    }
  }
}

void RoomsController::OnEnable() {
  // The listeners are added on the first enable and live until OnDestroy, so a room that is
  // switched off still answers the buttons.
  if (enabledOnce) return;
  enabledOnce = true;
  if (_upgradeVariants.empty()) {
    Log::Warning("RoomsController '" + GetGameObject().Name() +
                 "': the room has no upgrade slots (nothing to preview or buy)");
    // Leaves wired false, so OnDestroy has nothing to remove. The purchase callback gets no
    // listener from this room, and with no other listener RoomUpgradeButton stays uninteractable.
    return;
  }
  RoomPreviewButton::OnPressPreviewRoomButton().Add(this, [this](const std::string& id) { PreviewNextLevelUpgrade(id); });
  RoomPreviewButton::OnCloseRoomPreviewButton().Add(this, [this] { SetCurrentRoomLevel(); });
  RoomUpgradeButton::OnPressUpgradeRoomButton().Add(this, [this](const std::string& id) { GetNextUpgradeByRoomID(id); });
  EventisObjectExtension::Subscribe(this, EventID::UPGRADE_WINDOW_CLOSED, [this] { SetCurrentRoomLevel(); });
  wired = true;
}

void RoomsController::OnDestroy() {
  if (!wired) return;
  RoomPreviewButton::OnPressPreviewRoomButton().Remove(this);
  RoomPreviewButton::OnCloseRoomPreviewButton().Remove(this);
  RoomUpgradeButton::OnPressUpgradeRoomButton().Remove(this);
  EventisObjectExtension::Unsubscribe(this, EventID::UPGRADE_WINDOW_CLOSED);
}

void RoomsController::Start() { SetCurrentRoomLevel(); }

int RoomsController::NextSlot() const {
  if (_upgradeVariants.empty()) return -1;
  // The remainder starts a new round when all slots are filled: with ten slots, level 10 gives
  // slot 0 again. The empty check above keeps this from dividing by zero.
  return Save().UpgradesLevel() % int(_upgradeVariants.size());
}

void RoomsController::HideBedProps() {
  for (const Handle<PropOnLevel>& prop : upgradeBedProps)
    if (PropOnLevel* p = prop.Get()) p->SetActive(false, false);
}

// The bed props come with the bed slot's first purchase (and hide again only while the bed
// slot is previewed).
void RoomsController::ShowBedPropsOnceBought() {
  if (indexOfBedUpgrade < 0 || indexOfBedUpgrade >= int(_upgradeVariants.size())) return;
  // The level less one is the last slot reached in the first round. With the bed at index 3, level
  // 3 returns here, and level 4 shows the props, as does every higher level.
  if (Save().UpgradesLevel() - 1 < indexOfBedUpgrade) return;
  for (const Handle<PropOnLevel>& prop : upgradeBedProps)
    if (PropOnLevel* p = prop.Get()) p->SetActive(true, false);
}

void RoomsController::DisableAllUpgrades() {
  const std::vector<std::string>& bought = Save().BoughtUpgradesIDs;
  for (int i = 0; i < int(_upgradeVariants.size()); ++i) {
    UpgradeVariants& slot = _upgradeVariants[size_t(i)];
    // Ordinary slots are emptied completely; the caller switches back on what should be seen. The
    // bed slot is handled apart, by whether it has been bought.
    if (i != indexOfBedUpgrade) {
      slot.DisableAllVariants();
    } else if (Save().UpgradesLevel() - 1 < indexOfBedUpgrade) {
      HideBedProps();
      // Not bought yet: the bed slot's props return to their authored look (a preview ends).
      PropOnLevel* props[] = {slot.leftWindowProp.Get(), slot.rigtWindowProp.Get()};
      for (size_t side = 0; side < 2; ++side)
        if (props[side]) props[side]->SetActive(bedPropsAuthoredActive[side], false);
    } else if (i < int(bought.size())) {
      // A bought bed slot is not emptied: the chosen prop is left alone and its counterpart goes
      // off.
      if (PropOnLevel* other = slot.GetOtherProp(slot.GetPropByID(bought[size_t(i)]))) other->SetActive(false, false);
    }
  }
}

void RoomsController::SetCurrentRoomLevel() {
  // Everything is reset first, so props left on by a preview disappear before the bought ones are
  // shown.
  DisableAllUpgrades();
  // A record written by a room with more slots keeps its extra entries; this room shows its own.
  const std::vector<std::string>& bought = Save().BoughtUpgradesIDs;
  for (size_t i = 0; i < bought.size() && i < _upgradeVariants.size(); ++i)
    if (PropOnLevel* prop = _upgradeVariants[i].GetPropByID(bought[i])) prop->SetActive(true, false);
  ShowBedPropsOnceBought();
  previewIsOpened = false;
}

void RoomsController::PreviewNextLevelUpgrade(const std::string& roomID) {
  const int next = NextSlot();
  if (next < 0) return;
  // The bought props of ordinary slots go off as well and are not put back here;
  // SetCurrentRoomLevel restores them when the preview ends.
  DisableAllUpgrades();
  if (next == indexOfBedUpgrade)
    HideBedProps();
  else
    ShowBedPropsOnceBought();
  // The highlight marks the prop as a preview; bought props are shown without it. The record is
  // not touched.
  if (PropOnLevel* prop = _upgradeVariants[size_t(next)].GetPropByRoomID(roomID)) prop->SetActive(true, true);
  previewIsOpened = true;
}

void RoomsController::GetNextUpgradeByRoomID(const std::string& roomID) {
  const int next = NextSlot();
  if (next < 0) return;
  UpgradeVariants& slot = _upgradeVariants[size_t(next)];
  PropOnLevel* prop = slot.GetPropByRoomID(roomID);
  // Checked before the record changes, so a slot without a prop leaves the list as it was.
  if (!prop) {
    Log::Error("RoomsController '" + GetGameObject().Name() + "': slot " + std::to_string(next) +
               " has no prop (nothing bought)");
    return;
  }
  std::vector<std::string>& bought = Save().BoughtUpgradesIDs;
  // From the second round on the slot already has an entry. With ten of ten bought and next at 0,
  // entry 0 is taken out, the swap is counted, and the new identifier goes in at 0, so the list
  // keeps its length and the others their positions.
  if (next < int(bought.size())) {
    bought.erase(bought.begin() + next);
    Save().SwappedUpgrades(Save().SwappedUpgrades() + 1);
  }
  // The position is capped at the list's end, since inserting past it would be undefined; a
  // first-round purchase is simply appended.
  bought.insert(bought.begin() + std::min(next, int(bought.size())), prop->PropID());
  // This sets the stored text; RoomUpgradeButton calls Prefs::Save once the price is charged as
  // well.
  RoomUpgradesConfig::SaveRoomsData();
  prop->SetActive(true, false);
  if (PropOnLevel* other = slot.GetOtherProp(prop)) other->SetActive(false, false);
  // With a preview open, the view moves on to the slot that is now next, in the same variant.
  // Otherwise this may have been the bed slot's purchase, so its extra props are brought in.
  if (previewIsOpened)
    PreviewNextLevelUpgrade(roomID);
  else
    ShowBedPropsOnceBought();
}

void RoomsController::SetUpgradesByHierarchy() {
  std::vector<PropOnLevel*> props;
  GetGameObject().GetComponentsInChildren(props, true);
  std::vector<Transform*> parents;
  std::vector<std::vector<PropOnLevel*>> groups;
  for (PropOnLevel* prop : props) {
    Transform* parent = prop->GetTransform().Parent();
    // The linear search keeps the parents in the order they are first met, which decides the
    // sides: the first becomes left, the second right.
    size_t g = 0;
    while (g < parents.size() && parents[g] != parent) ++g;
    if (g == parents.size()) {
      parents.push_back(parent);
      groups.emplace_back();
    }
    groups[g].push_back(prop);
  }
  _upgradeVariants.clear();
  // With fewer than two parents no pairs can be formed, and the room is left without slots.
  if (groups.size() < 2) return;
  // Pairs are made by position up to the shorter group: three props under one parent and two under
  // the other give two slots. Props of a third parent are not used.
  for (size_t i = 0; i < std::min(groups[0].size(), groups[1].size()); ++i) {
    UpgradeVariants slot;
    slot.leftWindowProp = groups[0][i];
    slot.rigtWindowProp = groups[1][i];
    _upgradeVariants.push_back(slot);
  }
}

}  // namespace duvetta

/*
 * Shows which characters can be picked and how near the next one is. The collection controller
 * pairs roster entries with item objects, and a click travels from the item to SelectCharacter,
 * which moves the selection and has the player replaced or, outside a level, only the choice
 * saved. The progress display works on its own: it computes the old and new share of the way to
 * the next unlock and animates between them. Both parts read the same roster table and the
 * player's level.
 */
#include "game/meta/characters_collection.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/save_manager.h"
#include "game/level/characters_controller.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

namespace {

void SetAllActive(const std::vector<Handle<GameObject>>& objects, bool active) {
  for (const Handle<GameObject>& o : objects)
    if (GameObject* go = o.Get()) go->SetActive(active);
}

}  // namespace

// --- the collection ----------------------------------------------------------------------

void CharactersCollectionController::Describe(TypeBuilder<CharactersCollectionController>& t) {
  t.Field("characterCollectionItemsParent", &CharactersCollectionController::characterCollectionItemsParent);
  t.Field("characterCollectionItemPrefab", &CharactersCollectionController::characterCollectionItemPrefab);
}

void CharactersCollectionController::InitItems() {
  CharactersSetSO* roster = CharactersSetSO::Instance();
  GameObject* container = characterCollectionItemsParent.Get();
  if (!roster || !container) {
    Log::Error("CharactersCollectionController: no roster or no item container, the collection stays empty", this);
    return;
  }
  const Character* player = roster->GetPlayerForLevel();
  // Characters are matched by the name of their template's object, which is also the ID stored
  // when one is picked.
  const std::string current = player ? player->GetGameObject().Name() : std::string();
  const std::vector<CharacterAndLevelToOpen>& entries = roster->CharactersAndLevelsToOpen();
  const int n = int(entries.size());

  Transform& parent = container->GetTransform();
  // Existing children are reused: with 6 children and 4 entries, children 5 and 4 are switched
  // off; with 2 children and 5 entries, three copies of the prefab are added.
  for (int i = parent.ChildCount() - 1; i >= n; --i) parent.GetChild(i)->GetGameObject().SetActive(false);
  if (CharactersCollectionItem* prefab = characterCollectionItemPrefab.Get())
    while (parent.ChildCount() < n) Instantiate(prefab->GetGameObject(), &parent);

  std::vector<CharactersCollectionItem*> items;
  container->GetComponentsInChildren(items);
  if (int(items.size()) < n) {
    Log::Error("CharactersCollectionController: " + std::to_string(n) + " characters but " +
                   std::to_string(items.size()) + " active items; the rest are left out",
               this);
  }
  // Cleared so that a rebuild does not keep an old selection when the current character has no
  // item.
  lastSelectedItem.Reset();
  const int level = SaveManager::LevelForPlayer();
  for (int i = 0; i < n && i < int(items.size()); ++i) {
    const CharacterAndLevelToOpen& entry = entries[size_t(i)];
    const Character* character = entry.Character.Get();
    if (!character) continue;  // the loader reported the broken reference
    const std::string id = character->GetGameObject().Name();
    CharactersCollectionItem& item = *items[size_t(i)];
    item.Init(character->CharacterShopSprite, id, this);
    // The lock state has to come before the selection, because SetLocked and SetUnlocked both end
    // in DeselectItem and would wipe the mark. An entry that opens on level 5 is locked at level 4
    // and unlocked at 5.
    if (level < entry.LevelToOpen)
      item.SetLocked(entry.LevelToOpen);
    else
      item.SetUnlocked();
    if (id == current) {
      item.SetSelected();
      lastSelectedItem = &item;
    }
  }
}

void CharactersCollectionController::SelectCharacter(const std::string& characterID,
                                                     CharactersCollectionItem* selectedItem) {
  // A click on the item already selected stops here, so the player is not spawned anew. Otherwise
  // only the old item's mark is removed; the new item sets its own in SelectThisItem once this
  // call returns.
  if (selectedItem == lastSelectedItem.Get()) return;
  if (CharactersCollectionItem* last = lastSelectedItem.Get()) last->DeselectItem();
  lastSelectedItem = selectedItem;
  if (CharactersController* controller = CharactersController::Instance())
    controller->ChangePlayerCharacter(characterID);
  else if (CharactersSetSO* roster = CharactersSetSO::Instance())
    roster->ChangeSavedCharacter(characterID);
}

// --- an item -----------------------------------------------------------------------------

void CharactersCollectionItem::Describe(TypeBuilder<CharactersCollectionItem>& t) {
  t.Field("itemSpriteImage", &CharactersCollectionItem::itemSpriteImage);
  t.Field("openOnLevelText", &CharactersCollectionItem::openOnLevelText);
  t.Field("activateOnUnlocked", &CharactersCollectionItem::activateOnUnlocked);
  t.Field("activateOnLocked", &CharactersCollectionItem::activateOnLocked);
  t.Field("activateOnSelected", &CharactersCollectionItem::activateOnSelected);
  t.Field("selectedGradient", &CharactersCollectionItem::selectedGradient);
}

// Has to run before SetLocked or SetUnlocked, which reach the button through the handle stored
// here.
void CharactersCollectionItem::Init(const Sprite& itemSprite, const std::string& itemID,
                                    CharactersCollectionController* controller) {
  selectButton = GetComponent<Button>();
  if (Button* button = selectButton.Get()) {
    // The listener holds a handle, not a bare pointer, so a click that arrives after the item is
    // gone does nothing.
    Handle<CharactersCollectionItem> self(this);
    button->onClick.AddListener([self] {
      if (CharactersCollectionItem* item = self.Get()) item->SelectThisItem();
    });
  } else {
    Log::Error("CharactersCollectionItem: no Button on the item, it cannot be picked", this);
  }
  collectionController = controller;
  if (Image* image = itemSpriteImage.Get()) image->sprite = itemSprite;
  characterID = itemID;
}

void CharactersCollectionItem::SetLevelToOpen(int levelToOpen) {
  if (Text* label = openOnLevelText.Get()) label->SetText("LEVEL " + std::to_string(levelToOpen));
}

void CharactersCollectionItem::SetLocked(int levelToOpen) {
  SetLevelToOpen(levelToOpen);
  if (Button* button = selectButton.Get()) button->SetEnabled(false);
  SetAllActive(activateOnLocked, true);
  SetAllActive(activateOnUnlocked, false);
  DeselectItem();
}

void CharactersCollectionItem::SetUnlocked() {
  if (Button* button = selectButton.Get()) button->SetEnabled(true);
  SetAllActive(activateOnLocked, false);
  SetAllActive(activateOnUnlocked, true);
  DeselectItem();
}

void CharactersCollectionItem::SetSelected() {
  SetAllActive(activateOnSelected, true);
  if (GradientEffect* gradient = selectedGradient.Get()) gradient->SetEnabled(true);
}

void CharactersCollectionItem::DeselectItem() {
  SetAllActive(activateOnSelected, false);
  if (GradientEffect* gradient = selectedGradient.Get()) gradient->SetEnabled(false);
}

void CharactersCollectionItem::SelectThisItem() {
  if (CharactersCollectionController* controller = collectionController.Get())
    controller->SelectCharacter(characterID, this);
  SetSelected();
}

// --- the unlock progress -----------------------------------------------------------------

NewCharacterProgressUI::Progress NewCharacterProgressUI::ComputeProgress(const std::vector<CharacterAndLevelToOpen>& table,
                                                                         int L) {
  Progress out;
  if (table.empty()) {
    out.allUnlocked = true;
    return out;
  }
  // Finds the last entry opened by level L - 1, so the table must be in ascending order of
  // LevelToOpen. Using L - 1 lets the bar reach its end on the unlocking level itself: with
  // entries at 1, 5 and 10, L = 10 still aims at the third entry and gives p1 = 1. At L = 11
  // nothing is left to unlock.
  int prev = -1;
  for (int i = 0; i < int(table.size()); ++i)
    if (table[size_t(i)].LevelToOpen <= L - 1) prev = i;
  if (prev == int(table.size()) - 1) {
    out.allUnlocked = true;
    return out;
  }
  out.next = prev + 1;
  const int nextLevel = table[size_t(out.next)].LevelToOpen;
  // Before the first entry the way starts at level 1 (one level earlier when it opens on 1),
  // so the span is never empty.
  const int prevLevel = prev >= 0 ? table[size_t(prev)].LevelToOpen : std::min(1, nextLevel - 1);
  const float span = float(nextLevel - prevLevel);
  // p1 is the share reached now and p0 the share one level earlier. For entries at 1, 5 and 10
  // with L = 7, the span is 10 - 5 = 5, so p1 = 2/5 = 0.4 and p0 = 1/5 = 0.2. The clamp matters
  // before the first entry: at L = 1, p0 would otherwise fall below zero.
  out.p1 = float(L - prevLevel) / span;
  out.p0 = std::max(0.0f, float(L - 1 - prevLevel) / span);
  return out;
}

// An exact half goes to the even neighbour: 12.5 gives 12 and 37.5 gives 38. Other values go to
// the nearest whole number.
int NewCharacterProgressUI::RoundHalfToEven(float value) {
  const float below = std::floor(value);
  const float rest = value - below;
  if (rest > 0.5f) return int(below) + 1;
  if (rest < 0.5f) return int(below);
  const int b = int(below);
  return b % 2 == 0 ? b : b + 1;
}

std::string NewCharacterProgressUI::PercentText(float value) { return std::to_string(RoundHalfToEven(value)) + "%"; }

void NewCharacterProgressUI::Describe(TypeBuilder<NewCharacterProgressUI>& t) {
  t.Field("config", &NewCharacterProgressUI::config);
  t.Field("progressContent", &NewCharacterProgressUI::progressContent);
  t.Field("nextCharacterImage", &NewCharacterProgressUI::nextCharacterImage);
  t.Field("progressFillImage", &NewCharacterProgressUI::progressFillImage);
  t.Field("progressText", &NewCharacterProgressUI::progressText);
}

void NewCharacterProgressUI::OnEnable() { routine = StartRoutine(ShowingProgressRoutine()); }

// The value tween writes to this object through a captured pointer, so it is ended here along with
// the routine. The fill tween is ended separately, through its image.
void NewCharacterProgressUI::OnDisable() {
  StopRoutine(routine);
  Tweens::Kill(*this);
  if (Image* fill = progressFillImage.Get()) Tweens::Kill(*fill);
}

Routine NewCharacterProgressUI::ShowingProgressRoutine() {
  auto showContent = [this](bool show) {
    if (GameObject* content = progressContent.Get()) content->SetActive(show);
  };
  showContent(false);
  co_await WaitForSeconds(config ? config->DelayPlayerProgress() : 1.0f);

  showContent(true);
  const int L = SaveManager::LevelForPlayer();
  CharactersSetSO* roster = CharactersSetSO::Instance();
  const Progress progress =
      roster ? ComputeProgress(roster->CharactersAndLevelsToOpen(), L) : Progress{.allUnlocked = true};
  // A missing roster also counts as all unlocked, so the routine ends here and roster cannot be
  // null below.
  if (progress.allUnlocked) {
    showContent(false);
    co_return;
  }
  const Character* next = roster->CharactersAndLevelsToOpen()[size_t(progress.next)].Character.Get();
  for (const Handle<Image>& image : {nextCharacterImage, progressFillImage})
    if (image && next) image->sprite = next->CharacterProgressSprite;

  Image* fill = progressFillImage.Get();
  if (fill) {
    // The fill covers the part still missing, so it shrinks as progress grows: going from 0.2 to
    // 0.4 moves the fill from 0.8 to 0.6 while the text climbs from 20% to 40%.
    fill->SetFillAmount(1 - progress.p0);
    TweenFill(*fill, 1 - progress.p1, 1);
  }
  shown = 100 * progress.p0;
  auto showText = [this](float value) {
    if (Text* text = progressText.Get()) text->SetText(PercentText(value));
  };
  showText(shown);
  // The tween only changes shown; the loop below turns it into text. Setting this object as the
  // target is what lets OnDisable find and end it.
  Tweens::Get()
      .To<float>([this] { return shown; }, [this](float v) { shown = v; }, 100 * progress.p1, 1)
      .SetTarget(static_cast<const Object*>(this));

  // Waiting for the end of the frame first means the text shows the value that frame arrived at.
  for (float elapsed = 0; elapsed < 1.1f; elapsed += Time::DeltaTime()) {
    co_await WaitForEndOfFrame();
    showText(shown);
  }
  // The end values are written outright, so the final display does not depend on where the last
  // animated frame stopped.
  showText(100 * progress.p1);
  if (Image* image = progressFillImage.Get()) image->SetFillAmount(1 - progress.p1);
}

}  // namespace duvetta

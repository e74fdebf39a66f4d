// The character collection and the unlock progress.
//
// The unlock table is CharactersSetSO's CharacterAndLevelToOpen (sorted by
// LevelToOpen): a character is unlocked once SaveManager::LevelForPlayer has
// reached its LevelToOpen. A character's identifier is its template's name.
//
// CharactersCollectionController rebuilds its grid every time it is enabled:
// one CharactersCollectionItem per table entry (items are added from the item
// template as needed; surplus children of the container are switched off),
// each locked ("LEVEL n", clicks do nothing), unlocked, or selected (the
// current player character). Clicking an unlocked item picks that character
// through CharactersSetSO::ChangeSavedCharacter, which stores the choice and
// respawns the player at once; clicking the selected item again does nothing.
//
// NewCharacterProgressUI (on the win window) waits DelayPlayerProgress game
// seconds after it is enabled, then shows the next character's picture with a
// fill and a percentage that animate, over one second, from the progress
// before the level just won to the progress now; with every character
// unlocked it stays hidden. Its routine and tweens end when it is disabled.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"

namespace duvetta {

class CanvasConfig;
class CharactersCollectionItem;
struct CharacterAndLevelToOpen;

class CharactersCollectionController : public Component {
 public:
  static void Describe(TypeBuilder<CharactersCollectionController>& t);
  void OnEnable() override { InitItems(); }

  // Fits the container's children to the unlock table and sets every item's state.
  void InitItems();
  // An item was clicked: unless it is the selected one already, it becomes the selection and
  // the character is chosen (stored and spawned at once).
  void SelectCharacter(const std::string& characterID, CharactersCollectionItem* selectedItem);

  Handle<GameObject> characterCollectionItemsParent;
  Handle<CharactersCollectionItem> characterCollectionItemPrefab;
  Handle<CharactersCollectionItem> lastSelectedItem;
};

// One cell of the collection; its object carries the Button that selects it.
class CharactersCollectionItem : public Component {
 public:
  static void Describe(TypeBuilder<CharactersCollectionItem>& t);

  // Adds one more click listener to the button on this object, shows the picture, keeps the id.
  void Init(const Sprite& itemSprite, const std::string& itemID, CharactersCollectionController* controller);
  // The label reads "LEVEL " and the level number.
  void SetLevelToOpen(int levelToOpen);
  void SetLocked(int levelToOpen);
  void SetUnlocked();
  void SetSelected();
  // The click: asks the controller to select this character, then shows the selection.
  void SelectThisItem();
  void DeselectItem();

  const std::string& CharacterID() const { return characterID; }
  Button* SelectButton() const { return selectButton.Get(); }

  Handle<Image> itemSpriteImage;
  Handle<Text> openOnLevelText;
  std::vector<Handle<GameObject>> activateOnUnlocked;
  std::vector<Handle<GameObject>> activateOnLocked;
  std::vector<Handle<GameObject>> activateOnSelected;
  Handle<GradientEffect> selectedGradient;

 private:
  Handle<CharactersCollectionController> collectionController;
  Handle<Button> selectButton;
  std::string characterID;
};

class NewCharacterProgressUI : public Component {
 public:
  // Where the player stands between two unlock entries, for player level L.
  struct Progress {
    bool allUnlocked = false;  // no character is left to open after the level just won
    int next = -1;             // the index of the next character to open
    float p0 = 0, p1 = 0;      // the progress before the last level and now, 0..1
  };
  // The entry after the last one opened by level L - 1, and the share of the way to it
  // before and after the last level. A table whose first entry opens after level L - 1
  // counts from level 1 (or from just before the first entry when that opens on level 1).
  static Progress ComputeProgress(const std::vector<CharacterAndLevelToOpen>& table, int L);
  // Round to the nearest integer, halves to the even neighbour.
  static int RoundHalfToEven(float value);
  // "40%".
  static std::string PercentText(float shown);

  static void Describe(TypeBuilder<NewCharacterProgressUI>& t);
  void OnEnable() override;
  void OnDisable() override;
  Routine ShowingProgressRoutine();

  CanvasConfig* config = nullptr;
  Handle<GameObject> progressContent;
  Handle<Image> nextCharacterImage;
  Handle<Image> progressFillImage;
  Handle<Text> progressText;

 private:
  RoutineHandle routine;
  float shown = 0;
};

}  // namespace duvetta

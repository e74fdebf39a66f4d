// The debug panel in the shipped bedroom scene, pressed with the mouse and
// with a finger: which buttons the debug keys leave, the level buttons, hiding
// and showing the interface, the debug windows trading places with their
// close buttons, the pickers, the tuning reset, and screenshots of the panel
// and of the inspector it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/platform/inspector.h"
#include "engine/platform/main_loop.h"
#include "engine/prefs/run_prefs.h"
#include "engine/render/image.h"
#include "engine/ui/ui.h"
#include "game/control/player_movement_joystick.h"
#include "game/data/level_config.h"
#include "game/data/player_config.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/debug/debug_panel.h"
#include "game/game.h"
#include "game/level/characters_controller.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"
#include "game/tours/window_screenshots.h"
#include "tests/engine/render/gl_driver.h"

namespace duvetta {
namespace {

// SetKeys clears the keys listed here before it stores the wanted ones, so a debug key left out of
// this list would carry its value from one case into the next.
const std::vector<const char*> kDebugKeys = {PrefsNames::DEBUG_SCROLL_LEVELS, PrefsNames::DEBUG_HIDE_UI,
                                             PrefsNames::DEBUG_GLIMWISE, PrefsNames::DEBUG_CHOOSE_CHAR_AND_LOC,
                                             PrefsNames::DEBUG_RESET_PLAYER_CONFGIS};
// The order matters: ActiveColumn returns names in child order and the tests compare whole
// vectors. "Save Replay" is left out because it depends on a replay hook and not on a key alone.
const std::vector<std::string> kColumn = {"Level Back",   "Level Forward",  "Switch Control", "Hide Interface",
                                          "Reset Tuning", "Open Inspector", "Open Picker"};
// Pointer ids as Input::PointerDown and PointerUp take them.
constexpr int kMouse = -1, kFinger = 0;

// The shipped content with the bedroom loaded as a level scene started on its own.
struct PanelFixture : testing::Test {
  // The member rt is built before this body runs, so the game can be installed into it here.
  // EXPECT is used because googletest's ASSERT macros return from the function, which a
  // constructor does not allow.
  PanelFixture() {
    EXPECT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
    Input::SetScreenSize({540, 960});
  }
  // The stored keys, and a loader whose switches write the same ones again (as a test build's
  // start scene does) unless the scene brings its own.
  void SetKeys(const std::vector<const char*>& keys, bool withLoader = true) {
    // Clearing comes first so that a key missing from the argument is really absent, not left at 1
    // by an earlier case in the same test.
    for (const char* key : kDebugKeys) Prefs::DeleteKey(key);
    for (const char* key : keys) Prefs::SetInt(key, 1);
    if (!withLoader) return;
    Loader* loader = Loader::Instance();
    // The keys are plain char pointers, so the search goes through string_view to compare the
    // text; comparing pointers would compare addresses.
    auto on = [&](const char* key) { return std::find(keys.begin(), keys.end(), std::string_view(key)) != keys.end(); };
    loader->showScrollLevelButton = on(PrefsNames::DEBUG_SCROLL_LEVELS);
    loader->showHideUIButton = on(PrefsNames::DEBUG_HIDE_UI);
    loader->showGlimwiseButton = on(PrefsNames::DEBUG_GLIMWISE);
    loader->showChooseCharAndLocButton = on(PrefsNames::DEBUG_CHOOSE_CHAR_AND_LOC);
    loader->showResetPlayerConfigsButton = on(PrefsNames::DEBUG_RESET_PLAYER_CONFGIS);
    // LoadLevel switches scenes right after this. The loader has to outlive that switch for its
    // fields to be there when the level comes up.
    DontDestroyOnLoad(loader->GetGameObject());
  }
  // Build index 1 is the bedroom. Tests store their keys before calling this, since the column is
  // settled from what is stored when the scene comes up. The three frames run before a test looks
  // at the scene.
  void LoadLevel() {
    rt.Scenes().LoadSceneNow(1);
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(1.0 / 60);
  }
  // The panel's object at a path below the panel root ("Debug Buttons/Level Back").
  GameObject* Panel(const std::string& path) {
    // The lookup starts from the scene roots on every call, because a reload replaces the panel
    // and an object kept from before would belong to the old scene. A missing panel or path gives
    // null, which Tap reports as a failure.
    GameObject* panel = nullptr;
    std::vector<GameObject*> roots;
    rt.Scenes().ActiveScene().GetRootGameObjects(roots);
    for (GameObject* root : roots)
      if (Transform* found = root->GetTransform().Find("Debug Panel")) panel = &found->GetGameObject();
    if (!panel) return nullptr;
    Transform* found = panel->GetTransform().Find(path);
    return found ? &found->GetGameObject() : nullptr;
  }
  GameObject* ColumnButton(const std::string& name) { return Panel("Debug Buttons/" + name); }
  // Looks at each child's own active flag, in sibling order. A missing column and a column with no
  // active button both give an empty list.
  std::vector<std::string> ActiveColumn() {
    std::vector<std::string> names;
    if (GameObject* column = Panel("Debug Buttons"))
      for (Transform* child : column->GetTransform().Children())
        if (child->GetGameObject().ActiveSelf()) names.push_back(child->GetGameObject().Name());
    return names;
  }
  // A press and release on the object's centre, by the mouse or a finger.
  void Tap(GameObject* object, int pointer) {
    // A fatal failure in a helper leaves only the helper: the tap is skipped, but the calling test
    // carries on with its next line.
    ASSERT_NE(object, nullptr);
    // The centre is read once and used for both press and release, so the two land on the same
    // point even if the object moves in between.
    const Vector2 at = ScreenCenterOf(*object);
    Input::PointerDown(pointer, at);
    // The frame between press and release lets the interface see them as two separate states. The
    // two frames after the release give the click's effects time to happen before the test checks
    // them.
    Frames(1);
    Input::PointerUp(pointer, at);
    Frames(2);
  }

  // googletest builds a new fixture for each test, so scenes and objects do not pass from one test
  // to the next through this member.
  Runtime rt;
};

TEST_F(PanelFixture, TheDebugKeysDecideWhichButtonsStay) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    std::vector<std::string> shown;
  };
  // The scroll key accounts for three buttons and each of the other four keys for one, which makes
  // the seven of kColumn. "inspect and reset" also shows that the column keeps its own order: the
  // inspector key is named first, yet "Reset Tuning" comes first in the result.
  const std::vector<Case> cases = {
      {"the loader's defaults", {PrefsNames::DEBUG_SCROLL_LEVELS}, {"Level Back", "Level Forward", "Switch Control"}},
      {"no key", {}, {}},
      {"every key", kDebugKeys, kColumn},
      {"hide and pick",
       {PrefsNames::DEBUG_HIDE_UI, PrefsNames::DEBUG_CHOOSE_CHAR_AND_LOC},
       {"Hide Interface", "Open Picker"}},
      {"inspect and reset",
       {PrefsNames::DEBUG_GLIMWISE, PrefsNames::DEBUG_RESET_PLAYER_CONFGIS},
       {"Reset Tuning", "Open Inspector"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetKeys(c.keys);
    LoadLevel();
    EXPECT_EQ(ActiveColumn(), c.shown);
  }
}

TEST_F(PanelFixture, TheStartScenesLoaderOffersNothingInAPlayerBuildAndTheLevelButtonsInATestBuild) {
  const std::vector<std::string> levelButtons{"Level Back", "Level Forward", "Switch Control"};
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "--debug" : "player build");
    // No loader is made here, so the one in the start scene decides. All the keys are stored
    // beforehand to show that it removes old ones and does not merely refrain from adding new
    // ones.
    SetKeys(kDebugKeys, false);  // what an earlier build with every tool stored
    // Set before scene 0 loads, because the loader in that scene acts on it while starting.
    Loader::DebugBuild() = debug;
    rt.Scenes().LoadSceneNow(0);
    // Four frames let the start scene hand over to a level; the LevelManager checked next is the
    // sign that this has happened.
    Frames(4);
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_EQ(ActiveColumn(), debug ? levelButtons : std::vector<std::string>{});
    // In a player build all five keys must be gone. With debug on, the scroll key alone remains,
    // which matches the three buttons expected above.
    for (const char* key : kDebugKeys)
      EXPECT_EQ(Prefs::HasKey(key), debug && std::string(key) == PrefsNames::DEBUG_SCROLL_LEVELS) << key;
  }
}

TEST_F(PanelFixture, LevelButtonsMoveOneLevelAndLoadItsSceneAtOnce) {
  struct Case {
    int from;
    const char* button;
    int pointer;
    int to;
  };
  // Level 1 is the lower bound, so going back from it stays at 1 but still reloads the scene. The
  // other cases move by exactly one: 3 to 2, 1 to 2 and 4 to 5.
  for (const Case& c :
       {Case{1, "Level Back", kMouse, 1}, Case{1, "Level Back", kFinger, 1}, Case{3, "Level Back", kFinger, 2},
        Case{1, "Level Forward", kMouse, 2}, Case{4, "Level Forward", kFinger, 5}}) {
    SCOPED_TRACE(testing::Message() << c.button << " from " << c.from
                                    << (c.pointer == kMouse ? " (mouse)" : " (finger)"));
    SetKeys({PrefsNames::DEBUG_SCROLL_LEVELS});
    SaveManager::savedData().LevelForPlayer = c.from;
    SaveManager::Save();
    // Set to true so that the 0 expected below can only come from the button press. The default of
    // -1 in that check tells a missing key apart from a stored 0.
    LevelManager::SetLevelRestartedState(true);
    LoadLevel();
    // Kept for comparison only. After the tap this manager belongs to the scene that was replaced,
    // so it must not be dereferenced.
    LevelManager* before = LevelManager::Instance();
    ASSERT_NE(before, nullptr);
    Tap(ColumnButton(c.button), c.pointer);
    Frames(1);
    EXPECT_EQ(SaveManager::LevelForPlayer(), c.to);
    EXPECT_EQ(Prefs::GetInt(PrefsNames::LEVEL_RESTARTED, -1), 0);
    EXPECT_NE(LevelManager::Instance(), before) << "the level's scene was loaded again";
    EXPECT_NE(LevelManager::Instance(), nullptr);
    EXPECT_EQ(rt.Scenes().ActiveScene().Name(), "Bedroom");
  }
}

TEST_F(PanelFixture, SwitchControlPlaysTheLevelAgainUnderTheOtherControl) {
  SetKeys({PrefsNames::DEBUG_SCROLL_LEVELS});
  OtherSettingsSO* settings = OtherSettingsSO::Instance();
  ASSERT_TRUE(settings->UseSwipeMovement()) << "the game starts with swipes";
  // Any level other than the first would do: finding 3 again afterwards shows that the switch
  // replays the level and does not move to another.
  SaveManager::savedData().LevelForPlayer = 3;
  SaveManager::Save();
  struct Case {
    int pointer;
    bool swipesAfter;
    const char* labelAfter;
  };
  // The cases run in this order because the second starts from the control the first one left. The
  // label names the control the next tap would bring: under the joystick it reads "SWIPES", and
  // under swipes "JOYSTICK".
  for (const Case& c : {Case{kMouse, false, "SWIPES"}, Case{kFinger, true, "JOYSTICK"}}) {
    SCOPED_TRACE(c.labelAfter);
    LoadLevel();
    LevelManager* before = LevelManager::Instance();
    ASSERT_NE(before, nullptr);
    Tap(ColumnButton("Switch Control"), c.pointer);
    Frames(2);
    EXPECT_EQ(settings->UseSwipeMovement(), c.swipesAfter);
    EXPECT_NE(LevelManager::Instance(), before) << "the level's scene was loaded again";
    EXPECT_EQ(SaveManager::LevelForPlayer(), 3) << "the same level";
    PlayerMovementBase* movement = PlayerMovementBase::_instance().Get();
    ASSERT_NE(movement, nullptr);
    // The setting alone is not enough: the movement object in the reloaded scene must be the
    // joystick class exactly when swipes are off.
    EXPECT_EQ(dynamic_cast<PlayerMovementJoystick*>(movement) != nullptr, !c.swipesAfter);
    EXPECT_EQ(ColumnButton("Switch Control")->GetComponentInChildren<Text>()->text, c.labelAfter);
  }
}

TEST_F(PanelFixture, SaveReplayShowsWithTheLevelButtonsWhileThereIsAReplayAndSavesIt) {
  SetKeys({PrefsNames::DEBUG_SCROLL_LEVELS});
  LoadLevel();
  EXPECT_EQ(ActiveColumn(), (std::vector<std::string>{"Level Back", "Level Forward", "Switch Control"}))
      << "nothing recorded: no button";
  int saved = 0;
  // Setting this hook is what makes a replay available. The level is loaded again afterwards
  // because the button is shown or hidden as the scene comes up.
  SaveReplayButton::saveReplay() = [&saved] { ++saved; };
  LoadLevel();
  EXPECT_EQ(ActiveColumn(), (std::vector<std::string>{"Level Back", "Level Forward", "Switch Control", "Save Replay"}));
  for (int pointer : {kMouse, kFinger}) Tap(ColumnButton("Save Replay"), pointer);
  // One save for the mouse tap and one for the finger tap, so a tap that fired twice would also
  // fail here.
  EXPECT_EQ(saved, 2);
}

TEST_F(PanelFixture, HidingTheInterfaceThenShowingItLeavesTheButtonsInvisible) {
  SetKeys({PrefsNames::DEBUG_HIDE_UI});
  LoadLevel();
  GameObject* hide = ColumnButton("Hide Interface");
  ASSERT_NE(hide, nullptr);
  HideCanvasButton* button = hide->GetComponent<HideCanvasButton>();
  // The lower limits are loose on purpose, so that adding or removing a few interface elements
  // does not break the test, while a search confined to the panel would.
  ASSERT_GT(button->allGraphics.size(), 20u) << "the whole interface, not only the panel";
  ASSERT_GT(button->allButtons.size(), 5u);
  // This button serves as the sample for the colour checks below, since it lies in the interface
  // outside the debug panel.
  Button* nextLevel = nullptr;
  for (const Handle<Button>& b : button->allButtons)
    if (b->GetGameObject().Name() == "Next Level Button") nextLevel = b.Get();
  ASSERT_NE(nextLevel, nullptr) << "collected below the interface canvas, inactive windows included";
  auto alphas = [&] {
    std::vector<float> out;
    for (const Handle<Graphic>& g : button->allGraphics) out.push_back(g->RenderAlpha());
    return out;
  };
  // The count is taken before hiding, so the expected vectors have one entry for each collected
  // graphic and a list that changed size would fail the comparison.
  const size_t graphics = button->allGraphics.size();

  Tap(hide, kFinger);
  EXPECT_FALSE(HideCanvasButton::canvasVisible());
  // Hiding works through the render alpha and leaves the objects in place, which is why the second
  // tap can still reach the same button.
  EXPECT_EQ(alphas(), std::vector<float>(graphics, 0));
  for (const Handle<Graphic>& g : button->allGraphics) EXPECT_FALSE(g->cullTransparentMesh);
  // A button tints its graphic through these colours, so they are blanked as well; with a fade
  // duration of 0 the change takes no time.
  EXPECT_EQ(nextLevel->colors.normalColor, (Color{0, 0, 0, 0}));
  EXPECT_EQ(nextLevel->colors.colorMultiplier, 0);
  EXPECT_EQ(nextLevel->colors.fadeDuration, 0);

  Tap(hide, kMouse);  // still there, though unseen
  EXPECT_TRUE(HideCanvasButton::canvasVisible());
  EXPECT_EQ(alphas(), std::vector<float>(graphics, 1));
  for (const Handle<Mask>& m : button->allMasks) EXPECT_TRUE(m->showMaskGraphic);
  EXPECT_EQ(nextLevel->colors.normalColor, (Color{0, 0, 0, 0})) << "buttons stay invisible until the scene loads again";

  // The new scene has new objects. From here on hide, button and nextLevel belong to the old one,
  // so the button is searched for again.
  LoadLevel();
  Button* fresh = nullptr;
  // The true argument includes inactive objects, which is needed because this button may sit in a
  // window that is closed.
  for (Button* b : FindObjectsOfType<Button>(true))
    if (b->GetGameObject().Name() == "Next Level Button") fresh = b;
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->colors.normalColor, Color::White());
}

TEST_F(PanelFixture, DebugWindowButtonsOpenTheirWindowAndTradePlacesWithTheCloseButton) {
  SetKeys(kDebugKeys);
  LoadLevel();
  struct Case {
    const char* open;
    const char* close;
    const char* window;
  };
  for (const Case& c :
       {Case{"Open Picker", "Close Picker", "Picker"}, Case{"Open Inspector", "Close Inspector", "Tuning Inspector"}}) {
    SCOPED_TRACE(c.open);
    GameObject* open = ColumnButton(c.open);
    ASSERT_NE(open, nullptr);
    // The index is remembered because the swap must keep the column's order: the close button has
    // to appear at this place, and the open button has to return to it.
    const int place = open->GetTransform().GetSiblingIndex();
    Tap(open, kFinger);
    GameObject* close = ColumnButton(c.close);
    ASSERT_NE(close, nullptr) << "the close button took the open button's place";
    EXPECT_EQ(close->GetTransform().GetSiblingIndex(), place);
    EXPECT_TRUE(close->ActiveSelf());
    EXPECT_FALSE(open->ActiveSelf());
    // While swapped out, the open button hangs under another parent, so ColumnButton cannot find
    // it. The pointer taken before the tap is what lets the test go on checking it.
    EXPECT_EQ(open->GetTransform().Parent()->GetGameObject().Name(), "Swapped Out");
    EXPECT_TRUE(Panel(c.window)->ActiveSelf());
    // Closing also prepares the next case, which expects to find the column in its original state.
    Tap(close, kMouse);
    EXPECT_EQ(ColumnButton(c.open), open);
    EXPECT_EQ(open->GetTransform().GetSiblingIndex(), place);
    EXPECT_TRUE(open->ActiveSelf());
    EXPECT_FALSE(close->ActiveSelf());
    EXPECT_FALSE(Panel(c.window)->ActiveSelf());
  }
}

TEST_F(PanelFixture, TheInspectorButtonShowsTheTuningInTheInspector) {
  SetKeys({PrefsNames::DEBUG_GLIMWISE});
  LoadLevel();
  EXPECT_FALSE(InspectorSystem::Get().Visible());
  Tap(ColumnButton("Open Inspector"), kFinger);
  EXPECT_TRUE(InspectorSystem::Get().Visible());
  // Fatal on purpose, since the lines below dereference the target.
  ASSERT_NE(InspectorSystem::Get().Target(), nullptr);
  EXPECT_EQ(InspectorSystem::Get().Target()->Name(), "Tuning Inspector");
  GlimwiseController* tuning = InspectorSystem::Get().Target()->GetComponent<GlimwiseController>();
  ASSERT_NE(tuning, nullptr);
  // The inspector must edit the very settings object the game uses; a copy would show the same
  // values, but changes to it would not reach play.
  EXPECT_EQ(tuning->settings, OtherSettingsSO::Instance());
  EXPECT_EQ(tuning->playerMovement->AssetName(), "PlayerConfig");
  Tap(ColumnButton("Close Inspector"), kMouse);
  EXPECT_FALSE(InspectorSystem::Get().Visible());
}

TEST_F(PanelFixture, PickersListTheScenesAndCharactersAndSetTheNextOnes) {
  SetKeys({PrefsNames::DEBUG_CHOOSE_CHAR_AND_LOC});
  LoadLevel();
  Tap(ColumnButton("Open Picker"), kFinger);
  Dropdown* scenes = Panel("Picker/Scene Dropdown")->GetComponent<Dropdown>();
  Dropdown* characters = Panel("Picker/Character Dropdown")->GetComponent<Dropdown>();
  EXPECT_EQ(scenes->options, (std::vector<std::string>{"Bedroom", "NightBedroom", "KidsRoom", "Truck", "Raft"}))
      << "the build list from index 1";
  EXPECT_EQ(characters->options, (std::vector<std::string>{"Boy_Leo", "Girl_Mia", "Boy_Max", "Girl_Zoe", "Boy_Sam",
                                                           "Girl_Ava", "Boy_Kai", "Girl_Lily"}));

  // Opened and chosen with a finger: the list's third row.
  Tap(&characters->GetGameObject(), kFinger);
  ASSERT_TRUE(characters->IsExpanded());
  // Rows are numbered from 0, so "Item 2" is the third character, "Boy_Max".
  Transform* row = characters->GetTransform().Find("Dropdown List/Item 2");
  ASSERT_NE(row, nullptr);
  Tap(&row->GetGameObject(), kFinger);
  EXPECT_EQ(characters->Value(), 2);
  // The character index is the row number itself, unlike the scene override below, which adds 1.
  EXPECT_EQ(CharactersSetSO::Instance()->debugCharacterIndex, 2);

  scenes->SetValue(0);  // already 0: no change, no override
  EXPECT_EQ(LevelOrder::Instance()->debugSceneToLoadBuildIndex, -1);
  // The handler is called directly because option 0 is already selected and setting it again
  // reports no change. Option 0 gives build index 1, the bedroom; index 0 is the start scene,
  // which the list leaves out.
  scenes->GetComponent<DebugLoadLevelDropdown>()->OnDropdownValueChanged(0);
  EXPECT_EQ(LevelOrder::Instance()->debugSceneToLoadBuildIndex, 1) << "option v is build index v + 1";
}

TEST(DebugLoadLevelDropdownText, IsTheMiddlePartOfTheSceneName) {
  // The result is the text between the first and second "_". "Loc_Truck_Day_2" splits into Loc,
  // Truck, Day and 2, giving Truck. Two underscores in a row make the middle part empty, and a
  // leading one makes the first part empty.
  const std::map<std::string, std::string> cases = {
      {"Level_Bedroom_Night", "Bedroom"},
      {"Level_Bedroom", "Bedroom"},
      {"Loc_Truck_Day_2", "Truck"},
      {"Bedroom", "Bedroom"},  // no "_": listed whole
      {"Level__Night", ""},
      {"_Attic", "Attic"},
  };
  for (const auto& [scene, option] : cases) EXPECT_EQ(DebugLoadLevelDropdown::OptionText(scene), option) << scene;
}

TEST_F(PanelFixture, TheResetButtonRestoresTheControlTuningDefaults) {
  SetKeys({PrefsNames::DEBUG_RESET_PLAYER_CONFGIS});
  LoadLevel();
  ResetPlayerConfigsButton* reset = ColumnButton("Reset Tuning")->GetComponent<ResetPlayerConfigsButton>();
  ASSERT_EQ(reset->configsToReset.size(), 2u);
  for (PlayerConfig* config : reset->configsToReset) {
    // The values are moved away from the reset values first, 9 against 1.6 and 1 against 4, so a
    // button that did nothing could not pass. The delay is changed too, as the field that must
    // survive the reset.
    config->forceMultSwipes = 9;
    config->massScale = 1;
    config->impulseDelay = 0.7f;
  }
  Tap(&reset->GetGameObject(), kMouse);
  for (PlayerConfig* config : reset->configsToReset) {
    EXPECT_EQ(config->forceMultSwipes, 1.6f);
    EXPECT_EQ(config->massScale, 4) << "the reset value, not the asset's 1";
    EXPECT_EQ(config->impulseDelay, 0.7f) << "nothing else changes";
  }
}

// Offscreen pictures of the panel over the level and of the inspector it opens, written to
// debug_screenshots/ beside the test; the inspector must change the picture where it draws.
TEST_F(PanelFixture, ScreenshotsOfThePanelAndTheInspectorItOpens) {
  SetKeys(kDebugKeys);
  // Made absolute at once, so the path stays the same whatever happens to the working directory
  // during the run.
  const std::filesystem::path folder = std::filesystem::absolute("debug_screenshots");
  std::filesystem::create_directories(folder);
  LoopOptions loop;
  const std::string panelShot = (folder / "debug_panel.png").string();
  const std::string inspectorShot = (folder / "debug_inspector.png").string();
  // The script returns 1 at the first step that fails and 0 at the end. Inside it the driver
  // advances the frames, so it uses TapInterfaceObject and not the fixture's Tap.
  const int code = RunOffscreenScript(rt, loop, [&](OffscreenDriver& driver) {
    test::KeepGLDriverLoaded();  // the run makes and ends the GL context
    rt.Scenes().LoadSceneNow(1);
    driver.runFrames(40);
    if (!TapInterfaceObject(ColumnButton("Open Picker"), driver)) return 1;
    if (!TapInterfaceObject(Panel("Picker/Character Dropdown"), driver)) return 1;
    // These frames let the opened list be drawn before the picture is taken.
    driver.runFrames(4);
    if (!driver.savePng(panelShot)) return 1;
    TapInterfaceObject(Panel("Picker/Character Dropdown"), driver);  // closes the list
    if (!TapInterfaceObject(ColumnButton("Close Picker"), driver)) return 1;
    if (!TapInterfaceObject(ColumnButton("Open Inspector"), driver)) return 1;
    driver.runFrames(4);
    return driver.savePng(inspectorShot) ? 0 : 1;
  });
  // Stops here on failure, since the folder may still hold pictures from an earlier run that would
  // otherwise be compared as if they were new.
  ASSERT_EQ(code, 0);
  const PixelImage panel = LoadPng(panelShot), inspector = LoadPng(inspectorShot);
  ASSERT_FALSE(panel.IsEmpty());
  // Both sizes must agree because the loop below reads the same coordinates from both pictures.
  ASSERT_EQ(panel.width, inspector.width);
  ASSERT_EQ(panel.height, inspector.height);
  // The inspector's object list covers the top left of the picture.
  int changed = 0, area = 0;
  // Counts pixels whose first three channels differ. In a picture of 540 by 960 the region is 160
  // by 460, or 73600 pixels, so more than 36800 would have to change.
  for (int y = 20; y < panel.height / 2; ++y)
    for (int x = 20; x < panel.width / 3; ++x, ++area)
      changed += !std::equal(panel.Pixel(x, y), panel.Pixel(x, y) + 3, inspector.Pixel(x, y));
  EXPECT_GT(changed, area / 2) << "the inspector drew over the level";
}

}  // namespace
}  // namespace duvetta

/*
 * Loads real and temporary content through AssetDatabase and checks what arrives: field values,
 * references, caching, template copies, scenes and log lines. The Loading fixture gives each test
 * its own Runtime, database and log capture, pointed at the shared test content. Several tests
 * then write an asset out, switch the root to a temporary folder and read it back. Object identity
 * matters throughout, since comparing pointers shows whether something came from the cache or was
 * built anew. The last two tests stand outside the fixture because they control the files or the
 * environment themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/assets.h"
#include "tests/engine/assets/fixture_types.h"
#include "tests/engine/assets/temp_content.h"

namespace duvetta {
namespace {

using namespace fixtures;

const std::string kContent = DUVETTA_TEST_DATA_DIR "/content";

class Loading : public testing::Test {
 protected:
  // The Awake record is a global that outlives each fixture, so it has to be emptied or entries
  // from an earlier test would be compared too.
  void SetUp() override {
    g_awakes.clear();
    db.SetRoot(kContent);
  }
  // Gives an empty string when nothing was logged, so it can be streamed into any failure message
  // without checking first.
  std::string FirstLine() const { return log.Lines().empty() ? "" : log.Lines()[0].text; }

  // Must stay above db, which is a reference obtained from it; members are initialized in the
  // order they are declared.
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  CaptureLog log;
};

// Follows one asset with its references, then asks for it again in other ways, then tries failing
// requests, and last compares with a second runtime.
TEST_F(Loading, AssetsLoadByShortNameOncePerRunWithTheirReferences) {
  KindsAsset* kinds = db.Load<KindsAsset>("Kinds");
  ASSERT_NE(kinds, nullptr) << FirstLine();
  EXPECT_EQ(kinds->AssetName(), "Kinds");
  EXPECT_EQ(kinds->AssetPath(), "config/Kinds.asset.json");
  const AllKinds& v = kinds->values;
  EXPECT_TRUE(v.flag);
  EXPECT_EQ(v.count, 12);
  EXPECT_EQ(v.ratio, 0.25f);
  EXPECT_EQ(v.text, "hello");
  EXPECT_EQ(v.mood, Mood::Sleepy);
  EXPECT_EQ(v.v3, (Vector3{1, 2, 3}));
  EXPECT_EQ(v.tint, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(v.mask.Contains(8));
  // Uses at, which throws on a missing key instead of adding an empty entry.
  EXPECT_EQ(v.names.at(-1), "minus one");
  EXPECT_EQ(v.inner, (Inner{8, "inner"}));
  ASSERT_NE(v.shape.As<Label>(), nullptr);
  EXPECT_EQ(v.shape.As<Label>()->offset, (Vector3{1, 0, 0}));

  // Asset references, including one back to the first asset.
  ASSERT_NE(kinds->other, nullptr);
  EXPECT_EQ(kinds->other->AssetName(), "Other");
  // The cycle closes on the very same object, so a reference back to an asset that is still
  // loading must not start a second load.
  EXPECT_EQ(kinds->other->other, kinds);
  // A null entry keeps its place in the list rather than being dropped.
  EXPECT_EQ(kinds->others, (std::vector<KindsAsset*>{kinds->other, nullptr}));
  // Template references point into the template store.
  ASSERT_TRUE(kinds->spawn);
  EXPECT_EQ(kinds->spawn->Name(), "Spawnee");
  // The reference leads to the template itself, so no copy was put in the scene.
  EXPECT_EQ(&kinds->spawn->GetScene(), &rt.Scenes().TemplateStore());
  EXPECT_EQ(kinds->spawnMover.Get(), kinds->spawn->GetComponent<Mover>());
  // Starting from a component, the database can name the file of the template it belongs to.
  EXPECT_EQ(db.TemplatePathOf(*kinds->spawnMover), "templates/Spawnee.template.json");
  EXPECT_TRUE(log.Lines().empty()) << FirstLine();

  // Loaded once: later requests by name or path read nothing and run no OnLoaded.
  size_t reads = db.FilesRead();
  EXPECT_EQ(db.Load<KindsAsset>("Kinds"), kinds);
  EXPECT_EQ(db.LoadPath("config/Kinds.asset.json"), kinds);
  // The path works with or without the .asset.json ending, and both forms give the cached object.
  EXPECT_EQ(db.LoadPath("config/Kinds"), kinds);
  EXPECT_EQ(db.LoadTemplate("templates/Spawnee"), kinds->spawn.Get());
  EXPECT_EQ(db.FilesRead(), reads);
  EXPECT_EQ(kinds->loadedCalls, 1);
  EXPECT_EQ(kinds->other->loadedCalls, 1);

  // By type: the asset named like the type.
  PartnerSheet* partner = db.Load<PartnerSheet>();
  ASSERT_NE(partner, nullptr);
  EXPECT_EQ(partner->AssetPath(), "characters/PartnerSheet.asset.json");

  // Wrong type and missing names give none, one line each.
  EXPECT_EQ(db.Load<SoundParams>("Kinds"), nullptr);
  // A mismatch is logged against the file and /$type, and the asset that is already loaded is not
  // handed out under the wrong type.
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "config/Kinds.asset.json: /$type: is a KindsAsset, expected a SoundParams (not used)"),
            1);
  EXPECT_EQ(db.Load<KindsAsset>("Nothing"), nullptr);
  EXPECT_EQ(db.Load<KindsAsset>("Nothing"), nullptr);
  // Two requests were made for the missing name but one line is expected, so a repeated miss must
  // stay quiet.
  EXPECT_EQ(log.Count(LogLevel::Error, "Nothing: /: no asset named 'Nothing' in the content folder (none loaded)"), 1);
  // One line for the wrong type plus one for the missing name; anything more is an unexpected
  // message.
  EXPECT_EQ(log.Lines().size(), 2u);

  // A fresh runtime loads afresh.
  {
    Runtime second;
    AssetDatabase& other = second.Get<AssetDatabase>();
    other.SetRoot(kContent);
    KindsAsset* again = other.Load<KindsAsset>("Kinds");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, kinds);
    EXPECT_EQ(again->loadedCalls, 1);
  }
  // The second runtime is gone by now, and the first must still give its own database.
  EXPECT_EQ(&rt.Get<AssetDatabase>(), &db);
}

// Reads a file stored under the old names, writes it out, and loads that text from another folder
// to show that the new names work alone.
TEST_F(Loading, FormerFieldNamesReadIntoRenamedFields) {
  PartnerSheet* p = db.Load<PartnerSheet>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->icon, "partner.png");  // stored as "sprite"
  EXPECT_EQ(p->cooldown, 2.5f);       // stored under the Latin spelling
  // Rewritten, the current names (the Cyrillic one as UTF-8) are used and read back.
  std::string text = db.WriteAssetJson(*p);
  EXPECT_NE(text.find("\"\xD1\x81ooldown\": 2.5"), std::string::npos) << text;
  EXPECT_NE(text.find("\"icon\": \"partner.png\""), std::string::npos) << text;
  TempContent tmp;
  tmp.Write("content/PartnerSheet.asset.json", text);
  // With the root moved, the load by type below finds the rewritten file instead of the first one.
  db.SetRoot(tmp.Root());
  PartnerSheet* back = db.Load<PartnerSheet>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->cooldown, 2.5f);
  EXPECT_EQ(back->icon, "partner.png");
  EXPECT_TRUE(log.Lines().empty()) << FirstLine();
}

// Builds an asset in memory, writes it, loads it back and compares. The target and the template
// are loaded first, because a reference is written as the path of something the database knows.
TEST_F(Loading, AssetFilesRoundTripEveryKindAndReference) {
  TempContent tmp;
  tmp.Write("content/config/Target.asset.json", R"({"$type": "KindsAsset"})");
  tmp.Write("content/templates/T.template.json",
            R"({"$type": "Template", "name": "T", "components": [{"$type": "Marker"}, {"$type": "Mover"}]})");
  db.SetRoot(tmp.Root());
  auto* target = db.Load<KindsAsset>("Target");
  GameObject* root = db.LoadTemplate("templates/T");
  ASSERT_TRUE(target && root);

  KindsAsset original;
  original.values = FilledAllKinds();
  original.other = target;
  // Holds the same asset twice with a null between, so the round trip must keep duplicates, gaps
  // and order.
  original.others = {target, nullptr, target};
  original.spawn = root;
  original.spawnMover = root->GetComponent<Mover>();
  std::string text = db.WriteAssetJson(original);
  // References are written as the path without the file ending, the form that LoadPath and
  // LoadTemplate accept too.
  EXPECT_NE(text.find("\"asset\": \"config/Target\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"template\": \"templates/T\""), std::string::npos) << text;

  tmp.Write("content/config/Written.asset.json", text);
  // LoadPath is not told the type, hence the cast. It leaves a null pointer null, so the assertion
  // after it still works.
  auto* back = static_cast<KindsAsset*>(db.LoadPath("config/Written"));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->values == original.values) << text;
  // The same database reads the file back, so the references must resolve to the objects already
  // loaded, and comparing pointers is enough.
  EXPECT_EQ(back->other, target);
  EXPECT_EQ(back->others, original.others);
  EXPECT_EQ(back->spawn.Get(), root);
  EXPECT_EQ(back->spawnMover.Get(), root->GetComponent<Mover>());
  // Position 4 means that just four characters, the opening brace and whitespace, come before
  // $type, which makes it the first key.
  EXPECT_EQ(db.WriteAssetJson(*back).find("\"$type\": \"KindsAsset\""), 4u);
  EXPECT_TRUE(log.Lines().empty()) << FirstLine();
}

TEST_F(Loading, LoadAllFindsEveryAssetOfATypeUnderASubFolderInPathOrder) {
  std::vector<SoundParams*> sounds = db.LoadAll<SoundParams>("sounds");
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0]->AssetName(), "Hit");
  EXPECT_EQ(sounds[0]->volume, 0.5f);
  EXPECT_EQ(sounds[1]->AssetName(), "Jump");  // a derived type counts
  // Checks both that the object really is the derived type and that its own field was read, since
  // the default boost is 2.
  EXPECT_EQ(dynamic_cast<LoudSoundParams*>(sounds[1])->boost, 3.0f);
  EXPECT_EQ(sounds[2]->AssetPath(), "sounds/extra/Step.asset.json");
  // Equal lists of pointers show that a trailing slash changes nothing and that the assets come
  // from the cache.
  EXPECT_EQ(db.LoadAll<SoundParams>("sounds/"), sounds);
  EXPECT_EQ(db.LoadAll<SoundParams>(), sounds);  // by type, the whole folder
  // The folder also holds a palette, which the SoundParams lists above had to leave out.
  EXPECT_EQ(db.LoadAll<PaletteAsset>("sounds").size(), 1u);
  EXPECT_TRUE(db.LoadAll<KindsAsset>("sounds").empty());
  EXPECT_EQ(db.Load<SoundParams>("Hit"), sounds[0]);
  db.SetRoot(kContent + "/");  // a trailing separator names the same folder
  EXPECT_EQ(db.LoadAll<SoundParams>("sounds").size(), 3u);
  // Compares the path and not the earlier pointer, since the root has been set again in between.
  EXPECT_EQ(db.Load<SoundParams>("Hit")->AssetPath(), "sounds/Hit.asset.json");
  EXPECT_TRUE(log.Lines().empty()) << FirstLine();
}

// Builds a scene through the callback from SceneBuilder, then checks hooks, transforms, references
// and template copies, and ends by instantiating a template by hand.
TEST_F(Loading, SceneBuildsInFileOrderWithReferencesAndTemplateCopies) {
  Scene& scene = rt.Scenes().BuildScene("Level", AssetDatabase::SceneBuilder("scenes/Level"));
  EXPECT_TRUE(log.Lines().empty()) << FirstLine();
  std::vector<GameObject*> roots;
  scene.GetRootGameObjects(roots);
  ASSERT_EQ(roots.size(), 4u);
  GameObject &manager = *roots[0], &player = *roots[1], &enemy = *roots[2], &variant = *roots[3];
  EXPECT_EQ(manager.Name(), "Manager");
  EXPECT_EQ(enemy.Name(), "Enemy");
  EXPECT_EQ(variant.Name(), "Variant");
  // Hooks ran once the scene existed, in file order, with the fields already read.
  EXPECT_EQ(g_awakes, (std::vector<std::string>{"Manager:1", "Player:2", "Enemy:9", "Variant:7", "Variant:4"}));

  EXPECT_EQ(player.Tag(), "Player");
  EXPECT_EQ(player.Layer(), 8);
  Transform& pt = player.GetTransform();
  EXPECT_EQ(pt.LocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(pt.LocalScale(), (Vector3{2, 2, 2}));
  // Turning forward by 90 degrees about y gives the x axis. The tolerance allows for rounding in
  // the quaternion.
  EXPECT_NEAR((pt.LocalRotation() * Vector3::Forward()).x, 1, 1e-5);  // 90 degrees about y
  GameObject& hips = pt.GetChild(0)->GetGameObject();
  EXPECT_FALSE(hips.ActiveSelf());
  EXPECT_FALSE(hips.GetComponent<Marker>()->Enabled());

  auto* mover = player.GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->target.Get(), &manager);
  EXPECT_EQ(mover->anchor.Get(), &hips.GetTransform());
  EXPECT_EQ(mover->partner.Get(), enemy.GetComponent<Mover>());  // an id of an object gives its component
  ASSERT_EQ(mover->links.size(), 3u);
  EXPECT_EQ(mover->links[0].Get(), manager.GetComponent<Marker>());  // a component id
  // A handle to the base type Component can also hold a Transform.
  EXPECT_EQ(mover->links[1].Get(), &hips.GetTransform());
  // An empty link stays as an empty handle, so the list keeps its size of three.
  EXPECT_FALSE(mover->links[2]);
  // The scene shares the database's single copy of the asset.
  EXPECT_EQ(mover->config, db.Load<KindsAsset>("Kinds"));
  ASSERT_NE(mover->shape.As<Circle>(), nullptr);
  EXPECT_EQ(mover->shape.As<Circle>()->radius, 5.0f);
  // Manager comes before Player in the file, so its reference can be settled only after later
  // objects exist.
  EXPECT_EQ(manager.GetComponent<Marker>()->mover.Get(), mover);  // a forward reference

  // The template copies: overrides applied, inner references remapped to the copy.
  GameObject* spawnee = db.LoadTemplate("templates/Spawnee");
  EXPECT_EQ(mover->prefab.Get(), spawnee);
  auto* enemyMover = enemy.GetComponent<Mover>();
  EXPECT_EQ(enemyMover->speed, 9.0f);
  EXPECT_EQ(enemy.GetTransform().LocalPosition(), (Vector3{5, 0, 0}));
  // The template's Mover targets its own first child, so the copy must target the copy's child.
  // Left unmapped, the handle would still point into the template store.
  EXPECT_EQ(enemyMover->target.Get(), &enemy.GetTransform().GetChild(0)->GetGameObject());
  EXPECT_EQ(enemyMover->partner.Get(), enemyMover);
  auto* variantMover = variant.GetComponent<Mover>();
  EXPECT_EQ(variantMover->speed, 7.0f);
  EXPECT_EQ(variant.GetComponent<Marker>()->order, 4);
  EXPECT_EQ(variantMover->anchor.Get(), variant.GetTransform().GetChild(0));
  auto* original = spawnee->GetComponent<Mover>();
  EXPECT_EQ(original->speed, 3.0f);  // the template itself is untouched
  EXPECT_EQ(original->target.Get(), &spawnee->GetTransform().GetChild(0)->GetGameObject());

  // A template reference instantiates later with its references remapped.
  GameObject* copy = Instantiate(*mover->prefab);
  ASSERT_NE(copy, nullptr);
  // The copy lands in the scene just built, not in the store that holds its template.
  EXPECT_EQ(&copy->GetScene(), &scene);
  EXPECT_EQ(copy->GetComponent<Mover>()->anchor.Get(), copy->GetTransform().GetChild(0));
  // Awake has already run when Instantiate returns, with the template's speed of 3 and not an
  // override from the scene.
  EXPECT_EQ(g_awakes.back(), "Spawnee:3");
}

TEST_F(Loading, BuildListInstallsScenesThatLoadByNameAndIndex) {
  EXPECT_TRUE(db.InstallBuildList());
  SceneList& scenes = rt.Scenes();
  ASSERT_EQ(scenes.BuildListSize(), 2);
  EXPECT_EQ(scenes.BuildIndexOf("Start"), 0);
  EXPECT_EQ(scenes.BuildIndexOf("Level"), 1);
  // Takes effect at once, whereas LoadScene below is followed by a frame before the new scene is
  // checked.
  scenes.LoadSceneNow(0);
  EXPECT_EQ(scenes.ActiveScene().Name(), "Start");
  EXPECT_NE(GameObject::Find("Loader"), nullptr);
  scenes.LoadScene("Level");
  rt.Frame(1.0 / 60);
  EXPECT_EQ(scenes.ActiveScene().Name(), "Level");
  EXPECT_EQ(scenes.ActiveScene().BuildIndex(), 1);
  // Loader belonged to Start, so its absence shows that the previous scene was unloaded.
  EXPECT_EQ(GameObject::Find("Loader"), nullptr);
  // The three are on Player, Enemy and Variant; the Mover on the Spawnee template is not counted.
  EXPECT_EQ(FindObjectsOfType<Mover>().size(), 3u);
  // Reloading reads the scene file again and builds a fresh copy.
  size_t reads = db.FilesRead();
  scenes.LoadScene("Level");
  rt.Frame(1.0 / 60);
  // One more read, for the scene file alone: the assets and templates it uses come from the cache.
  EXPECT_EQ(db.FilesRead(), reads + 1);
  // Still three and not six, so the old copy of the scene is gone.
  EXPECT_EQ(FindObjectsOfType<Mover>().size(), 3u);
  EXPECT_TRUE(log.Lines().empty()) << FirstLine();
}

// Edits the files behind a loaded asset and reloads, checking when the new content appears and how
// long the old asset and the old template last.
TEST(AssetsReload, ReadsEditedFilesAfreshAndDestroysTheOldTemplates) {
  TempContent content;
  auto write = [&](int count, float speed) {
    // std::to_string gives plain digits, such as 2.000000 for the speed, which can be placed in
    // the JSON as a number.
    content.Write("content/A.asset.json", R"({"$type": "KindsAsset", "values": {"count": )" + std::to_string(count) +
                                              R"(}, "spawn": {"template": "T"}})");
    content.Write("content/T.template.json",
                  R"({"$type": "Template", "name": "T", "components": [{"$type": "Mover", "speed": )" +
                      std::to_string(speed) + "}]}");
  };
  write(1, 2);
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(content.Root());
  KindsAsset* before = db.Load<KindsAsset>("A");
  ASSERT_TRUE(before && before->spawn);
  // Kept separately to watch the old template after the reload.
  Handle<GameObject> oldTemplate = before->spawn;
  write(7, 5);
  EXPECT_EQ(db.Load<KindsAsset>("A"), before) << "cached until the folder is read again";
  // The old assets are owned by this vector from here on. The before pointer stays valid just as
  // long as the vector keeps its entry, and it is still read below.
  std::vector<std::unique_ptr<Asset>> old = db.Reload();
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0].get(), before) << "handed back to the caller, who drops it when nothing points at it";
  KindsAsset* after = db.Load<KindsAsset>("A");
  ASSERT_TRUE(after && after != before && after->spawn);
  EXPECT_EQ(after->values.count, 7);
  EXPECT_EQ(after->spawn->GetComponent<Mover>()->speed, 5);
  EXPECT_EQ(before->values.count, 1) << "the old asset lives on as it was";
  // The old template outlives Reload until a frame has run, so the checks on it must come after
  // this.
  rt.RunFrames(1);
  EXPECT_FALSE(oldTemplate.Get()) << "the old template is destroyed at the end of the frame";
  EXPECT_TRUE(after->spawn.Get());
  // One root is left, the new template, so repeated reloads do not pile up old ones.
  EXPECT_EQ(rt.Scenes().TemplateStore().RootCount(), 1);
}

// Changes an environment variable for the whole process, so it notes the earlier state and
// restores it at the end for the tests that follow.
TEST(AssetsRoot, DefaultsToTheSourceContentFolderUnlessTheEnvironmentSaysOtherwise) {
  const char* before = std::getenv("DUVETTA_CONTENT");
  // The text is copied at once because the pointer from getenv may stop being valid when the
  // variable is changed.
  std::string saved = before ? before : "";
  unsetenv("DUVETTA_CONTENT");
  EXPECT_EQ(AssetDatabase::DefaultRoot(), std::filesystem::path(DUVETTA_CONTENT_DIR));
  setenv("DUVETTA_CONTENT", "/elsewhere/content", 1);
  EXPECT_EQ(AssetDatabase::DefaultRoot(), std::filesystem::path("/elsewhere/content"));
  Runtime rt;
  // A new database starts at the default root without any call to SetRoot.
  EXPECT_EQ(rt.Get<AssetDatabase>().Root(), std::filesystem::path("/elsewhere/content"));
  // Tests only whether the pointer was null, which tells an unset variable from an empty one;
  // saved is "" in both cases.
  if (before)
    setenv("DUVETTA_CONTENT", saved.c_str(), 1);
  else
    unsetenv("DUVETTA_CONTENT");
}

}  // namespace
}  // namespace duvetta

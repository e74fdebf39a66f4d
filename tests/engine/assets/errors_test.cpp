/*
 * Feeds broken, oversized and escaping content to the asset database and checks that it reports
 * each problem and carries on. The table test writes one small file per case, loads it in a new
 * run and expects a single error line with a known start. Two further tests build chains, doubling
 * templates and links out of the folder in a temporary directory, to check the limits on nesting
 * and object count and the refusal to open outside files. The last one runs Validate over whole
 * folders and checks that its report is complete while the caller's run stays unchanged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/assets.h"
#include "engine/assets/loader.h"
#include "tests/engine/assets/fixture_types.h"
#include "tests/engine/assets/temp_content.h"

namespace duvetta {
namespace {

using namespace fixtures;

// The macro has to expand to a string literal, since it is joined to "/content" by literal
// concatenation.
const std::string kContent = DUVETTA_TEST_DATA_DIR "/content";

// Selects which AssetDatabase call loads the case's file; only Asset yields an object that a check
// can look at.
enum class Action { Asset, Template, Scene, BuildList };

// One row of the table. The text is borrowed, not owned, so generated strings must outlive the
// table. The check runs after the log has been verified, and leaving it out means the error line
// alone decides the case.
struct BadCase {
  const char* file;  // written under content/ unless text is null
  const char* text;
  Action action;
  const char* line;  // the one error line starts with this
  std::function<void(Asset*)> check = nullptr;
};

// Wraps an empty object in depth parents: Nested(2) gives {"children": [{"children": [{}]}]}. Each
// step adds two JSON levels, an object and an array, which matters for the parser's limit of 256.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"children": [)";
  s += "{}";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

// Every kind of problem: exactly one line naming the file and the JSON path,
// and the load goes on with defaults.
TEST(ContentErrors, EachProblemGivesOneLineWithFileAndJsonPath) {
  // 80 steps make 2 + 160 + 1 = 163 JSON levels, under the parser's 256, so this file parses and
  // the error has to come from the reader's own limit on nested children.
  const std::string nested = R"({"$type": "Scene", "objects": [)" + Nested(80) + "]}";
  // Far past the parser's limit. The outer text takes 31 characters and 2 levels, and 127 steps of
  // 14 characters bring it to level 256 at column 1809, so the next brace, at column 1810, is the
  // one refused.
  const std::string deepScene = R"({"$type": "Scene", "objects": [)" + Nested(100000) + "]}";
  // Here 34 characters and 1 level come before the brackets, so the 256th bracket is level 257, at
  // column 34 + 256 = 290.
  const std::string deepAsset =
      R"({"$type": "KindsAsset", "values": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // Adapts a check on KindsAsset to the Asset pointer stored in the table, and fails if the load
  // gave nothing or another type. Rows that use it therefore also prove that the asset survived
  // its error. The inner function is captured by copy because the wrapper outlives this call.
  auto kinds = [](std::function<void(KindsAsset&)> f) {
    return [f](Asset* a) {
      auto* k = dynamic_cast<KindsAsset*>(a);
      ASSERT_NE(k, nullptr);
      f(*k);
    };
  };
  // Each row must cause exactly one problem, because the loop accepts only one line. Where a row
  // holds good data beside the bad, as "flag" beside "count" in Wrong.asset.json, its check shows
  // that the good part was still read.
  const BadCase cases[] = {
      {"a/Missing.asset.json", nullptr, Action::Asset,
       "a/Missing.asset.json: /: no file 'a/Missing.asset.json' in the content folder (nothing loaded)"},
      {"BadJson.asset.json", R"({"$type": "KindsAsset",)", Action::Asset,
       "BadJson.asset.json: /: not valid JSON: parse error at line 1, column 24"},
      {"NoType.asset.json", R"({"values": {}})", Action::Asset,
       "NoType.asset.json: /$type: an asset file names its type in \"$type\" (nothing loaded)"},
      {"Unknown.asset.json", R"({"$type": "Nope"})", Action::Asset,
       "Unknown.asset.json: /$type: unknown type 'Nope' (nothing loaded)"},
      {"Comp.asset.json", R"({"$type": "Mover"})", Action::Asset,
       "Comp.asset.json: /$type: type 'Mover' is not an asset type (nothing loaded)"},
      {"Wrong.asset.json", R"({"$type": "KindsAsset", "values": {"count": "x", "flag": true}})", Action::Asset,
       "Wrong.asset.json: /values/count: expected a 32-bit integer, got \"x\" (left at its default)",
       kinds([](KindsAsset& k) {
         EXPECT_EQ(k.values.count, 0);
         EXPECT_TRUE(k.values.flag);
       })},
      {"Field.asset.json", R"({"$type": "KindsAsset", "valuez": {}})", Action::Asset,
       "Field.asset.json: /valuez: no field 'valuez' in KindsAsset (ignored)", kinds([](KindsAsset&) {})},
      {"Nowhere.asset.json", R"({"$type": "KindsAsset", "other": {"asset": "config/Missing"}})", Action::Asset,
       "Nowhere.asset.json: /other: no file 'config/Missing.asset.json' in the content folder (left empty)",
       kinds([](KindsAsset& k) { EXPECT_EQ(k.other, nullptr); })},
      {"Leaves.asset.json", R"({"$type": "KindsAsset", "others": [null, {"asset": "../x"}]})", Action::Asset,
       "Leaves.asset.json: /others/1: '../x.asset.json' leaves the content folder (not opened; left empty)",
       kinds([](KindsAsset& k) {
         EXPECT_EQ(k.others, (std::vector<KindsAsset*>{nullptr, nullptr}));
       })},
      {"OtherType.asset.json", R"({"$type": "KindsAsset", "other": {"asset": "sounds/Hit"}})", Action::Asset,
       "OtherType.asset.json: /other: asset 'sounds/Hit.asset.json' is a SoundParams, not a KindsAsset (left empty)",
       kinds([](KindsAsset& k) { EXPECT_EQ(k.other, nullptr); })},
      {"Shape.asset.json", R"({"$type": "KindsAsset", "other": "config/X"})", Action::Asset,
       "Shape.asset.json: /other: expected {\"asset\": \"path\"} or null, got \"config/X\" (left empty)"},
      {"NoTemplate.asset.json", R"({"$type": "KindsAsset", "spawn": {"template": "templates/None"}})", Action::Asset,
       "NoTemplate.asset.json: /spawn: no file 'templates/None.template.json' in the content folder (left empty)",
       kinds([](KindsAsset& k) { EXPECT_FALSE(k.spawn); })},
      {"LocalRef.asset.json", R"({"$type": "KindsAsset", "spawn": {"ref": 1}})", Action::Asset,
       "LocalRef.asset.json: /spawn: an asset file holds no objects to refer to (left empty)"},
      {"NoMover.asset.json", R"({"$type": "KindsAsset", "spawnMover": {"template": "templates/Plain"}})", Action::Asset,
       "NoMover.asset.json: /spawnMover: template 'templates/Plain': object 'Plain' has no Mover component (left "
       "empty)"},
      {"S1.scene.json",
       R"({"$type": "Scene", "objects": [{"components": [{"$type": "Mover", "speed": 4, "target": {"ref": 9}}]}]})",
       Action::Scene,
       "S1.scene.json: /objects/0/components/0/target: no object or component with id 9 in this file (left empty)"},
      {"S2.scene.json",
       R"({"$type": "Scene", "objects": [{"id": 1, "name": "A"}, {"components": [{"$type": "Mover", "partner": {"ref": 1}}]}]})",
       Action::Scene,
       "S2.scene.json: /objects/1/components/0/partner: id 1: object 'A' has no Mover component (left empty)"},
      {"S3.scene.json", R"({"$type": "Scene", "objects": [{"components": [{"$type": "Nope"}, {"$type": "Marker"}]}]})",
       Action::Scene,
       "S3.scene.json: /objects/0/components/0/$type: unknown component type 'Nope' (component left out)"},
      {"S4.scene.json", R"({"$type": "Scene", "objects": [{"components": [{"$type": "AbstractPart"}]}]})", Action::Scene,
       "S4.scene.json: /objects/0/components/0/$type: component type 'AbstractPart' is abstract (component left out)"},
      {"S5.scene.json", R"({"$type": "Scene", "objects": [{"id": 1}, {"id": 1}]})", Action::Scene,
       "S5.scene.json: /objects/1/id: id 1 is used twice in this file (the later one ignored)"},
      {"S6.scene.json", R"({"$type": "Scene", "objects": [{"nmae": "x"}]})", Action::Scene,
       "S6.scene.json: /objects/0/nmae: no key 'nmae' in an object entry (ignored)"},
      {"S7.scene.json", R"({"$type": "Scene", "objects": [{"layer": 40}]})", Action::Scene,
       "S7.scene.json: /objects/0/layer: layer 40 is outside 0..31 (left at 0)"},
      {"S8.scene.json", R"({"$type": "Scene", "objects": [{"template": "templates/None", "children": [{}]}]})",
       Action::Scene,
       "S8.scene.json: /objects/0/template: no file 'templates/None.template.json' in the content folder (an empty "
       "object stands in)"},
      {"S9.scene.json", R"({"$type": "Scene", "objects": {}})", Action::Scene,
       "S9.scene.json: /objects: expected an array of objects, got an object (scene left empty)"},
      {"S10.scene.json", R"({"$type": "Scene", "objects": [{"components": [{"$type": "Mover", "speed": "fast"}]}]})",
       Action::Scene,
       "S10.scene.json: /objects/0/components/0/speed: expected a float, got \"fast\" (left at its default)"},
      {"S11.scene.json", nested.c_str(), Action::Scene,
       "S11.scene.json: /objects/0/children/0/children/0/children/0/children/0/children/0/children/0/children/0/"},
      {"S13.scene.json", deepScene.c_str(), Action::Scene,
       "S13.scene.json: /: not valid JSON: nested deeper than 256 levels at line 1, column 1810 (nothing loaded)"},
      {"Deep.asset.json", deepAsset.c_str(), Action::Asset,
       "Deep.asset.json: /: not valid JSON: nested deeper than 256 levels at line 1, column 290 (nothing loaded)"},
      {"S12.scene.json", R"({"$type": "Template"})", Action::Scene,
       "S12.scene.json: /: a scene file is an object with \"$type\": \"Scene\" (scene left empty)"},
      {"templates/Loop.template.json", R"({"$type": "Template", "children": [{"template": "templates/Loop"}]})",
       Action::Template,
       "templates/Loop.template.json: /children/0/template: template 'templates/Loop' contains a copy of itself (an "
       "empty object stands in)"},
      {"templates/NotOne.template.json", R"({"$type": "Scene"})", Action::Template,
       "templates/NotOne.template.json: /: a template file is an object entry with \"$type\": \"Template\" (nothing "
       "loaded)"},
      {"build.json", R"({"$type": "BuildList", "scenes": ["scenes/Gone"]})", Action::BuildList,
       "build.json: /scenes/0: no scene file 'scenes/Gone.scene.json' (listed; its scene will be empty)"},
      {"build.json", R"({"$type": "BuildList", "scenes": ["../up"]})", Action::BuildList,
       "build.json: /scenes/0: '../up.scene.json' leaves the content folder (not opened; skipped)"},
      {"build.json", R"({"$type": "BuildList", "scenes": [3]})", Action::BuildList,
       "build.json: /scenes/0: expected a scene path, got 3 (skipped)"},
      {"build.json", R"({"$type": "BuildList", "scenes": []})", Action::BuildList,
       "build.json: /scenes: no scenes listed (the first one is the start scene) (build list left as it was)"},
      {"build.json", R"({"$type": "BuildList"})", Action::BuildList,
       "build.json: /scenes: no scenes listed (the first one is the start scene) (build list left as it was)"},
  };
  TempContent tmp;
  // Valid files that the OtherType and NoMover rows refer to; without them those rows would report
  // a missing file instead of a wrong type or a missing component.
  tmp.Write("content/sounds/Hit.asset.json", R"({"$type": "SoundParams"})");
  tmp.Write("content/templates/Plain.template.json", R"({"$type": "Template", "name": "Plain"})");
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string rel = c.file;
    if (c.text) tmp.Write("content/" + rel, c.text);
    // A new run for each case keeps the error count at one and stops earlier loads from being
    // reused, which the build.json rows need as they rewrite the same file.
    Runtime rt;
    AssetDatabase& db = rt.Get<AssetDatabase>();
    db.SetRoot(tmp.Root());
    CaptureLog log;
    Asset* asset = nullptr;
    // The results of the last three actions are dropped: whether they should succeed differs by
    // row, and the log line is what counts.
    switch (c.action) {
      case Action::Asset: asset = db.LoadPath(rel); break;
      case Action::Template: db.LoadTemplate(rel); break;
      case Action::Scene: db.BuildScene(rel, rt.Scenes().TemplateStore()); break;
      case Action::BuildList: db.InstallBuildList(rel); break;
    }
    std::string all;
    for (const LogLine& l : log.Lines()) all += l.text + "\n";
    // Fatal, as the lines below index the first entry. It ends the whole test, so the rows after a
    // failing one are not run.
    ASSERT_EQ(log.Lines().size(), 1u) << all;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // A prefix test, so a row may give only the start of a long line, as S11 does with its path.
    EXPECT_EQ(log.Lines()[0].text.rfind(c.line, 0), 0u) << log.Lines()[0].text;
    EXPECT_EQ(db.ErrorCount(), 1);
    if (c.check) c.check(asset);
  }
}

// Counts the given object as well as everything below it, so a lone object gives 1.
size_t CountObjects(const Transform& t) {
  size_t n = 1;
  for (const Transform* child : t.Children()) n += CountObjects(*child);
  return n;
}

// Chains of files naming the next, and templates that multiply, stop at a bound with one
// line per file that hit it, naming the template or asset; the load goes on.
TEST(ContentErrors, NestedAndMultiplyingReferencesAreBounded) {
  TempContent tmp;
  auto name = [](const char* stem, int i) { return std::string(stem) + std::to_string(i); };
  // Two chains, T of templates and A of assets, where each file names the next. The last ones name
  // number 10000, which is never written; the depth limit has to stop the load long before that.
  for (int i = 0; i < 10000; ++i) {
    tmp.Write("content/chain/" + name("T", i) + ".template.json",
              R"({"$type": "Template", "children": [{"template": "chain/)" + name("T", i + 1) + R"("}]})");
    tmp.Write("content/chain/" + name("A", i) + ".asset.json",
              R"({"$type": "KindsAsset", "other": {"asset": "chain/)" + name("A", i + 1) + R"("}})");
  }
  // Each template holds two copies of the next and D23 is a single object, so an unbounded Di
  // would make 2^(24 - i) - 1 objects: 8191 for D11 and over 16 million for D0. With 24 files the
  // chain stays below the 32 nested references, so only the object limit can act.
  for (int i = 0; i < 24; ++i) {
    const std::string next = R"({"template": "twice/)" + name("D", i + 1) + R"("})";
    tmp.Write("content/twice/" + name("D", i) + ".template.json",
              i == 23 ? R"({"$type": "Template"})"
                      : R"({"$type": "Template", "children": [)" + next + ", " + next + "]}");
  }
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(tmp.Root());
  CaptureLog log;
  ASSERT_NE(db.LoadTemplate("chain/T0"), nullptr);
  // T0 to T31 are the 32 files allowed; T31 is the one that reports, since its reference leads to
  // T32.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text,
            "chain/T31.template.json: /children/0/template: 'chain/T32.template.json' is reached through more than 32 "
            "nested references to templates and assets (an empty object stands in)");
  log.Clear();
  ASSERT_NE(db.LoadPath("chain/A0"), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text.rfind("chain/A31.asset.json: /other: 'chain/A32.asset.json' is reached through", 0), 0u)
      << log.Lines()[0].text;
  // A shallower load still reads what was too deep before.
  EXPECT_NE(db.LoadPath("chain/A32"), nullptr);

  // Loading A32 runs into the same depth limit further along the chain and logs it, which would
  // upset the count below.
  log.Clear();
  GameObject* root = db.LoadTemplate("twice/D0");
  ASSERT_NE(root, nullptr);
  EXPECT_LE(CountObjects(root->GetTransform()), ObjectFileReader::kMaxObjects);
  // D10 has its root and one D11, 1 + 8191 = 8192 objects, which leaves 1808 of the 10000 allowed,
  // too few for a second D11. Each template above is about as large and has to refuse its second
  // copy too, giving 11 lines, with the innermost first.
  ASSERT_EQ(log.Lines().size(), 11u);  // D10 down to D0 each refuse their second copy
  EXPECT_EQ(log.Lines()[0].text,
            "twice/D10.template.json: /children/1/template: a copy of template 'twice/D11' makes 8191 objects, more "
            "than the 1808 this file may still make (an empty object stands in)");
  for (const LogLine& line : log.Lines())
    EXPECT_NE(line.text.find("/children/1/template: a copy of template"), std::string::npos);
  // A copy of the bounded template stays within the bound too.
  GameObject* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(CountObjects(copy->GetTransform()), CountObjects(root->GetTransform()));
}

// Names that leave the content folder are refused before any file is opened.
TEST(ContentErrors, NamesLeavingTheFolderAreRefusedUnopened) {
  // The outside files are real and well formed, so a load that got through would succeed or count
  // as a file read instead of failing for some other reason.
  TempContent tmp;
  const std::string secret = R"({"$type": "KindsAsset", "values": {"count": 7}})";
  tmp.Write("outside/secret.asset.json", secret);
  tmp.Write("outside/t.template.json", R"({"$type": "Template"})");
  tmp.Write("outside/s.scene.json", R"({"$type": "Scene", "objects": []})");
  tmp.Write("outside/build.json", R"({"$type": "BuildList", "scenes": []})");
  tmp.Write("content/real.asset.json", secret);
  tmp.Link("content/alias.asset.json", "real.asset.json");              // inside: fine
  // Link targets are relative to the folder of the link, so "../outside" leads from content to its
  // sibling.
  tmp.Link("content/link.asset.json", "../outside/secret.asset.json");  // points out
  tmp.Link("content/linkdir", "../outside");                            // a folder pointing out
  const std::string absolute = (tmp.Base() / "outside/secret.asset.json").string();

  // One database serves all the cases, so its count of files read adds up over them and must still
  // be zero after the last.
  Runtime rt;
  AssetDatabase& db = rt.Get<AssetDatabase>();
  db.SetRoot(tmp.Root());
  struct Case {
    const char* what;
    std::function<bool()> load;  // true when something was loaded
    const char* fragment;
  };
  const Case cases[] = {
      {"dot-dot", [&] { return db.LoadPath("../outside/secret") != nullptr; }, "leaves the content folder"},
      {"dot-dot inside a path", [&] { return db.LoadPath("sub/../../outside/secret") != nullptr; },
       "leaves the content folder"},
      {"absolute", [&] { return db.LoadPath(absolute) != nullptr; }, "is an absolute path"},
      {"file link", [&] { return db.LoadPath("link") != nullptr; }, "leaves the content folder"},
      {"folder link", [&] { return db.LoadPath("linkdir/secret") != nullptr; }, "leaves the content folder"},
      {"short name of a link", [&] { return db.Load<KindsAsset>("link") != nullptr; }, "leaves the content folder"},
      {"template", [&] { return db.LoadTemplate("../outside/t") != nullptr; }, "leaves the content folder"},
      {"scene", [&] { return db.BuildScene("linkdir/s", rt.Scenes().TemplateStore()); }, "leaves the content folder"},
      {"build list", [&] { return db.InstallBuildList("../outside/build.json"); }, "leaves the content folder"},
      {"sub-folder", [&] { return !db.LoadAll<KindsAsset>("../outside").empty(); }, "leaves the content folder"},
      {"linked sub-folder", [&] { return !db.LoadAll<KindsAsset>("linkdir").empty(); }, "leaves the content folder"},
  };
  // The cases cover every way a name can enter: paths, short names, templates, scenes, build lists
  // and whole sub-folders.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaptureLog log;
    EXPECT_FALSE(c.load());
    // The failed load alone would not show that the file stayed closed; the read count does.
    EXPECT_EQ(db.FilesRead(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(c.fragment), std::string::npos) << log.Lines()[0].text;
  }
  // Must come after the loop, as it is the first load to read a file. It shows that links as such
  // are accepted when their target lies inside the folder.
  auto* alias = db.Load<KindsAsset>("alias");
  ASSERT_NE(alias, nullptr);
  // The 7 comes from real.asset.json, so the link was followed.
  EXPECT_EQ(alias->values.count, 7);
  EXPECT_EQ(db.FilesRead(), 1u);
}

TEST(ContentValidate, ReportsEveryProblemOfAFolderWithoutTouchingTheRun) {
  // Made before validating, so that the end of the test can show that Validate left this run's
  // build list and template store empty.
  Runtime rt;
  ValidationReport good = Validate(kContent);
  // The streamed operand is evaluated only on failure, so errors[0] is not touched when the list
  // is empty.
  EXPECT_TRUE(good.errors.empty()) << good.errors[0];
  // Tied to the test data folder: adding or removing a checked file there changes this number.
  EXPECT_EQ(good.filesChecked, 12);

  TempContent tmp;
  tmp.Write("content/build.json", R"({"$type": "BuildList", "scenes": ["Level"]})");
  tmp.Write("content/Level.scene.json",
            R"({"$type": "Scene", "objects": [{"components": [{"$type": "Mover", "target": {"ref": 2}}]}]})");
  // There is no a.wav, yet none of the five errors below mentions it, so a SoundParams clip is not
  // checked against the folder.
  tmp.Write("content/Good.asset.json", R"({"$type": "SoundParams", "clip": "a.wav"})");
  // Shares its short name with the file above; the error goes to this one and names the other.
  tmp.Write("content/sub/Good.asset.json", R"({"$type": "SoundParams"})");
  tmp.Write("content/Broken.asset.json", "{");
  tmp.Write("content/notes.json", "{}");
  tmp.Write("content/README.md", "not checked");
  tmp.Write("outside/x.wav", "RIFF");
  tmp.Link("content/x.wav", "../outside/x.wav");
  ValidationReport bad = Validate(tmp.Root());
  // The build list, the scene, the two Good files, Broken and notes. The README is skipped, and
  // the link x.wav is reported without being counted.
  EXPECT_EQ(bad.filesChecked, 6);
  ASSERT_EQ(bad.errors.size(), 5u);
  // Counts the errors with a given start, so their order does not matter. Five different starts
  // found once each, in a list of five, leave no room for an unexpected error.
  auto has = [&](const std::string& start) {
    return std::count_if(bad.errors.begin(), bad.errors.end(),
                         [&](const std::string& e) { return e.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(has("sub/Good.asset.json: /: another asset has the short name 'Good' (Good.asset.json)"), 1);
  EXPECT_EQ(has("Broken.asset.json: /: not valid JSON"), 1);
  EXPECT_EQ(has("Level.scene.json: /objects/0/components/0/target: no object or component with id 2"), 1);
  EXPECT_EQ(has("notes.json: /: not a kind of content file"), 1);
  EXPECT_EQ(has("x.wav: /: 'x.wav' leaves the content folder (not opened)"), 1);
  // The caller's run is as it was.
  EXPECT_EQ(rt.Scenes().BuildListSize(), 0);
  EXPECT_EQ(rt.Scenes().TemplateStore().RootCount(), 0);

  // A missing folder is an error in the report, not an empty and therefore faultless result.
  ValidationReport none = Validate(tmp.Base() / "missing");
  ASSERT_EQ(none.errors.size(), 1u);
  EXPECT_NE(none.errors[0].find("the content folder does not exist"), std::string::npos);
}

}  // namespace
}  // namespace duvetta

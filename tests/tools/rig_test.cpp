// The content tool's rig commands on the shipped character templates: the
// committed recording, a stripped rig set up again from a recording, the
// components added again where present, and the refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json/convert.h"
#include "tests/unexpected_errors.h"
#include "tools/content/rig.h"

namespace duvetta::content {
namespace {

namespace fs = std::filesystem;

// Opened as binary, so that comparing two results compares the files byte for byte. A file that
// cannot be opened gives an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts plain text, not JSON values. Callers put the quotes into the search text so that a type
// name matches as a complete string and not as part of a longer one.
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The fight set-up taken out of a template file: no lose colliders, dust spawners or body
// parts, every object on layer 0.
void Strip(Json& object) {
  // Erasing a key that is absent does nothing, so objects without a layer pass through unchanged.
  object.erase("layer");
  if (auto components = object.find("components"); components != object.end()) {
    // The components to keep are collected in a new array, in their old order, because erasing
    // from the array during the loop would invalidate its iterators.
    Json kept = Json::array();
    for (Json& c : *components) {
      // An entry without a "$type" reads as an empty string and is therefore kept.
      const std::string type = c.value("$type", "");
      if (type != "LoseCollider" && type != "FloorDustSpawner" && type != "CharacterBodyPart") kept.push_back(c);
    }
    *components = kept;
  }
  if (auto children = object.find("children"); children != object.end())
    for (Json& child : *children) Strip(child);
}

// Gives each test its own copy of the shipped content, because the rig commands write into the
// folder they are given. The process id in the name keeps test processes that run side by side
// apart.
struct RigFixture : testing::Test {
  RigFixture() {
    root = fs::path(testing::TempDir()) / ("duvetta_rig_" + std::to_string(getpid()));
    // A run that was cut short can leave its folder behind, and the copy below, which has no
    // overwrite option, would throw on the files in it.
    fs::remove_all(root);
    fs::copy(DUVETTA_CONTENT_DIR, root, fs::copy_options::recursive);
  }
  ~RigFixture() override { fs::remove_all(root); }
  fs::path root;
  // Filled by the rig calls and shared by all steps of a test, so it has to be checked before the
  // next call.
  RigResult result;
  std::string error;
};

TEST_F(RigFixture, TheCommittedRecordingIsBoyLeosRigToday) {
  ASSERT_TRUE(RigRecord(root, "characters/Boy_Leo", "characters/Fresh", result, error)) << error;
  EXPECT_EQ(result.written, "characters/Fresh.asset.json");
  EXPECT_GT(result.records, 20);
  // The new recording goes to the copy under another name and is compared with the committed file
  // in the content folder itself, so any difference in the bytes fails.
  EXPECT_EQ(Read(root / result.written),
            Read(fs::path(DUVETTA_CONTENT_DIR) / "characters/CharacterSetuperData.asset.json"))
      << "run duvetta-content rig-record characters/Boy_Leo";
}

TEST_F(RigFixture, AStrippedRigIsSetUpAgainFromAnotherRigsRecording) {
  for (const char* rig : {"Girl_Mia", "Boy_Max", "Girl_Zoe"}) {
    SCOPED_TRACE(rig);
    const std::string name = std::string("characters/") + rig;
    ASSERT_TRUE(RigRecord(root, name, "characters/Original", result, error)) << error;
    const fs::path file = root / (name + ".template.json");
    const std::string shipped = Read(file);
    // Counted before the stripping, since these are the three types that Strip removes; applying
    // the recording has to add exactly as many again.
    const int fightComponents = Occurrences(shipped, "\"LoseCollider\"") + Occurrences(shipped, "\"FloorDustSpawner\"") +
                                Occurrences(shipped, "\"CharacterBodyPart\"");
    Json doc = Json::parse(shipped);
    Strip(doc);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before RigRecord reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << DumpJson(doc, 2);
    // The character's bone references point at objects whose body parts were stripped.
    test::ExpectedErrors stripped{"/hipsBone: id 2: object 'Hips' has no CharacterBodyPart component (left empty)"};
    ASSERT_TRUE(RigRecord(root, name, "characters/Stripped", result, error)) << error;
    // Shows that the stripping changed what a recording sees. If both were equal, the comparison
    // at the end would hold even if applying did nothing.
    ASSERT_NE(Read(root / "characters/Stripped.asset.json"), Read(root / "characters/Original.asset.json"));

    ASSERT_TRUE(RigApply(root, "characters/CharacterSetuperData", name, result, error)) << error;
    EXPECT_EQ(result.written, name + ".template.json");
    EXPECT_EQ(result.componentsAdded, fightComponents);
    ASSERT_TRUE(RigRecord(root, name, "characters/Applied", result, error)) << error;
    EXPECT_EQ(Read(root / "characters/Applied.asset.json"), Read(root / "characters/Original.asset.json"))
        << "the same fight set-up as the shipped rig";
  }
}

// Applying adds and does not replace, so a rig that is already set up ends with twice its fight
// components.
TEST_F(RigFixture, ApplyingToASetUpRigAddsItsComponentsAgain) {
  const fs::path file = root / "characters/Boy_Max.template.json";
  const std::string before = Read(file);
  ASSERT_TRUE(RigApply(root, "characters/CharacterSetuperData", "characters/Boy_Max", result, error)) << error;
  const std::string after = Read(file);
  EXPECT_EQ(Occurrences(after, "\"LoseCollider\""), 2 * Occurrences(before, "\"LoseCollider\""));
  EXPECT_EQ(Occurrences(after, "\"FloorDustSpawner\""), 2 * Occurrences(before, "\"FloorDustSpawner\""));
  EXPECT_EQ(Occurrences(after, "\"CharacterBodyPart\""), 2 * Occurrences(before, "\"CharacterBodyPart\""));
  // Counts all typed entries, not just the three kinds above, so a component of another type that
  // was added but not reported would show here.
  EXPECT_EQ(result.componentsAdded, Occurrences(after, "$type") - Occurrences(before, "$type"));
}

TEST_F(RigFixture, BadNamesAndTemplateCopiesAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* data;
    const char* rig;
    const char* why;
  };
  std::ofstream(root / "characters/Copy.template.json")
      << R"({"$type": "Template", "name": "Copy", "children": [{"template": "characters/Boy_Leo"}]})";
  const std::string copyBefore = Read(root / "characters/Copy.template.json");
  // Lives to the end of the test, so it also spans the RigRecord call on the missing "Nobody" rig
  // below.
  test::ExpectedErrors refused{"no file 'characters/Nothing.asset.json'", "no file 'characters/Nobody.template.json'"};
  for (const Case& c : {Case{"characters/Nothing", "characters/Boy_Leo", "no CharacterSetuperData asset"},
                        Case{"config/LevelOrder", "characters/Boy_Leo", "no CharacterSetuperData asset"},
                        Case{"characters/CharacterSetuperData", "characters/Nobody", "no such template"},
                        Case{"characters/CharacterSetuperData", "characters/Copy", "a copy of another template"}}) {
    SCOPED_TRACE(std::string(c.data) + " on " + c.rig);
    // Cleared so that the message of the case before cannot satisfy the search; the first two
    // cases expect the same reason.
    error.clear();
    EXPECT_FALSE(RigApply(root, c.data, c.rig, result, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  // A successful apply writes into the rig's own template, so unchanged bytes show that the
  // refusal came before any writing.
  EXPECT_EQ(Read(root / "characters/Copy.template.json"), copyBefore);
  EXPECT_FALSE(RigRecord(root, "characters/Nobody", "characters/Out", result, error));
  EXPECT_FALSE(fs::exists(root / "characters/Out.asset.json"));
}

}  // namespace
}  // namespace duvetta::content

// The publisher hooks and the SDK stand-in: first launch, the banner switches,
// progression events under the played level, the banner background, the
// progression log and its report, and a played level that opens no socket.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.h"
#include "engine/prefs/run_prefs.h"
#include "engine/ui/ui.h"
#include "game/control/player_movement.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/framework/singleton.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/publisher/publisher_hooks.h"
#include "game/sdk/brightmoor_sdk.h"

namespace duvetta {
namespace {

namespace fs = std::filesystem;

// Builds an expected list for comparison with Sent(). Each entry gets the same time text, the one
// the fixed clock value 1798108800 stands for, so an expectation only has to name level and event.
std::vector<ProgressionEvent> Events(std::initializer_list<std::pair<int, const char*>> list) {
  std::vector<ProgressionEvent> out;
  for (auto [level, event] : list) out.push_back({"2026-12-24T10:40:00Z", level, event});
  return out;
}

// rt is a member, so the Runtime exists before the constructor body reaches the SDK and pins its
// clock.
struct PublisherFixture : testing::Test {
  PublisherFixture() {
    BrightmoorSDK::Analytics().clock = [] { return int64_t(1798108800); };
  }  // 2026-12-24T10:40:00Z
  // The folder name carries the process id, so test processes running side by side do not share
  // files. A leftover of the same name is removed first, and the returned path names nothing until
  // the test creates it.
  fs::path TempFile(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / ("duvetta_publisher_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
  }
  Runtime rt;
};

TEST_F(PublisherFixture, FirstLaunchIsTheLaunchWithoutAStoredZero) {
  struct Case {
    std::optional<int> stored;
    bool firstLaunch;
  };
  // Any stored value other than 0 that is tried here, or no value, counts as a first launch:
  // absent and 1 give true, 0 gives false.
  for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    if (c.stored)
      Prefs::SetInt("firstLaunch", *c.stored);
    else
      Prefs::DeleteKey("firstLaunch");
    SorrelAds* ads = GameObject::Create("Ads")->AddComponent<SorrelAds>();
    rt.Frame(1.0 / 60);
    EXPECT_EQ(ads->firstLaunch, c.firstLaunch);
    // The launch itself must store the 0 that makes the next one an ordinary launch. The default
    // of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(Prefs::GetInt("firstLaunch", -1), 0);
    EXPECT_EQ(&ads->GetGameObject().GetScene(), &rt.Scenes().DontDestroyScene());
    Destroy(&ads->GetGameObject());
    rt.Frame(1.0 / 60);
  }
}

TEST_F(PublisherFixture, TheBannerShowsOnlyWhenAskedForAndAdsAreOn) {
  struct Case {
    bool hideAds, showBanner, shown;
  };
  for (const Case& c :
       {Case{false, false, false}, Case{false, true, true}, Case{true, true, false}, Case{true, false, false}}) {
    SCOPED_TRACE(testing::Message() << "hideAds " << c.hideAds << ", showBanner " << c.showBanner);
    BrightmoorSDK::Advertisement().ShowBanner(Color::White(), nullptr);  // what an earlier screen left
    GameObject* go = GameObject::Create("Ads");
    // The object is inactive while the component is added, so hideAds and showBanner can be set
    // before activation makes the component act on them.
    go->SetActive(false);
    SorrelAds* ads = go->AddComponent<SorrelAds>();
    ads->hideAds = c.hideAds;
    ads->showBanner = c.showBanner;
    // Sets the starting state per case. Without hideAds the banner starts hidden, so a shown one
    // must come from the component. With hideAds it starts shown, so a hidden one must be the
    // component's doing.
    BrightmoorSDK::Advertisement().HideBanner();
    if (c.hideAds) BrightmoorSDK::Advertisement().ShowBanner(Color::White(), nullptr);
    go->SetActive(true);  // created: hideAds hides the banner at once
    EXPECT_FALSE(c.hideAds && BrightmoorSDK::Advertisement().BannerShown()) << "hidden when created";
    rt.Frame(1.0 / 60);
    // After the frame showBanner has had its say. With both switches on, the banner was hidden at
    // activation and must still be hidden here, so hideAds wins.
    EXPECT_EQ(BrightmoorSDK::Advertisement().BannerShown(), c.shown);
    Destroy(go);
    rt.Frame(1.0 / 60);
  }
  // The banner strip: its background and the placeholder survive scene loads.
  BrightmoorSDK::Advertisement().ShowBanner(Color{0, 0, 0, 0}, nullptr);
  // The roots of the persistent scene are listed by name, because objects there are the ones a
  // scene load leaves in place.
  std::vector<GameObject*> roots;
  rt.Scenes().DontDestroyScene().GetRootGameObjects(roots);
  std::vector<std::string> names;
  for (GameObject* root : roots) names.push_back(root->Name());
  EXPECT_NE(std::find(names.begin(), names.end(), "BannerBackground"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Banner"), names.end());
}

TEST_F(PublisherFixture, ProgressionIsReportedUnderThePlayedLevel) {
  struct Case {
    const char* name;
    std::vector<const char*> raised;  // "start", "fail", "done" (done advances the level first)
    std::vector<ProgressionEvent> sent;
  };
  const std::vector<Case> cases = {
      {"win level 4", {"start", "done"}, Events({{4, "start"}, {4, "complete"}})},
      {"lose level 4", {"start", "fail"}, Events({{4, "start"}, {4, "fail"}})},
      {"play button and first move", {"start", "start", "done"}, Events({{4, "start"}, {4, "start"}, {4, "complete"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own Runtime inside the fixture's one. The expected lists hold only that
    // case's events, so nothing sent by an earlier case may carry over.
    Runtime run;
    BrightmoorSDK::Analytics().clock = [] { return int64_t(1798108800); };
    SaveManager::savedData().LevelForPlayer = 4;
    SorrelAnalytics* analytics = GameObject::Create("Analytics")->AddComponent<SorrelAnalytics>();
    for (const char* event : c.raised) {
      if (std::string(event) == "start") EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
      if (std::string(event) == "fail") EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_FAIL);
      if (std::string(event) == "done") {
        // Moves the player's level from 4 to 5 before the event goes out. The expected entry is
        // still {4, "complete"}, so the component has to report under the level it took at the
        // start, not look it up again now.
        SaveManager::AddLevelToProgress();  // as the level manager does before LEVEL_DONE
        EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_DONE);
      }
    }
    EXPECT_EQ(BrightmoorSDK::Analytics().Sent(), c.sent);
    // Still level 4's object, even in the cases where the saved progress has already reached 5.
    EXPECT_EQ(analytics->level, BrightmoorSDK::Analytics().GetLevel(4));
    // Gone with its object, it reports nothing more.
    Destroy(&analytics->GetGameObject());
    run.Frame(1.0 / 60);
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
    // Compares sizes because one more LEVEL_START was just raised: a handler left behind by the
    // destroyed component would add an entry.
    EXPECT_EQ(BrightmoorSDK::Analytics().Sent().size(), c.sent.size());
  }
}

TEST_F(PublisherFixture, BannerDisablerSwitchesOffTheBannerBackgroundOnly) {
  struct Case {
    const char* name;
    bool accessor, background;
  };
  // Each of the two parts is missing once. Without the accessor the background must stay on, and
  // without a background the disabler must get by with nothing to switch off.
  for (const Case& c : {Case{"no accessor", false, true}, Case{"no background", true, false}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    Runtime run;
    if (c.background) BrightmoorSDK::Advertisement().ShowBanner(Color{0, 0, 0, 0}, nullptr);
    if (c.accessor) GameObject::Create("Accessor")->AddComponent<DontdestroyOnLoadAccessor>();
    GameObject* other = GameObject::Create("Other Root");  // images elsewhere stay as they are
    other->AddComponent<RectTransform>();
    Image* otherImage = other->AddComponent<Image>();
    // Puts the unrelated image in the same persistent scene as the banner background, where a
    // disabler that switched off every image it found would hit it too.
    DontDestroyOnLoad(*other);
    GameObject::Create("Disabler")->AddComponent<BannerDisabler>();
    run.Frame(1.0 / 60);
    std::vector<GameObject*> roots;
    run.Scenes().DontDestroyScene().GetRootGameObjects(roots);
    for (GameObject* root : roots) {
      std::vector<Image*> images;
      root->GetComponentsInChildren(images, true);
      for (Image* image : images) {
        const bool behindBanner = root->Name() == "BannerBackground";
        // An image is expected off only under the BannerBackground root and only when an accessor
        // exists. In the "no accessor" case the right side is true for each image.
        EXPECT_EQ(image->Enabled(), !(behindBanner && c.accessor))
            << root->Name() << "/" << image->GetGameObject().Name();
      }
    }
    EXPECT_TRUE(otherImage->Enabled());
  }
}

TEST_F(PublisherFixture, TheLogKeepsOneLinePerEventAndDropsTheOldestWhenFull) {
  const fs::path log = TempFile("progression.jsonl");
  BrightmoorAnalytics& analytics = BrightmoorSDK::Analytics();
  analytics.OpenLog(log);
  analytics.maxLogLines = 8;
  // Twenty events against a cap of 8 force several rotations, not just one.
  for (int level = 1; level <= 20; ++level) analytics.GetLevel(level)->ProgressionStart();
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A range, not an exact count, since the number of lines depends on how long ago the last
  // rotation was. A rotation keeps three quarters of the cap, here 6, and adds the new event.
  ASSERT_LE(lines.size(), 8u);
  ASSERT_GE(lines.size(), 6u);
  // Pins the exact text on disk: key order, no spaces, one object per line.
  EXPECT_EQ(lines.back(), R"({"time":"2026-12-24T10:40:00Z","level":20,"event":"start"})");
  const std::vector<ProgressionEvent> read = ReadProgressionLog(log);
  ASSERT_EQ(read.size(), lines.size());
  // Levels must run without a gap up to 20. With 8 lines read, for example, the first is 20 - 8 +
  // 1 = 13 and the last 13 + 7 = 20.
  for (size_t i = 0; i < read.size(); ++i)
    EXPECT_EQ(read[i].level, int(20 - read.size() + 1 + i)) << "newest kept, in order";
  // The cap applies to the file only; the list in memory still holds all 20.
  EXPECT_EQ(analytics.Sent().size(), 20u);
}

TEST_F(PublisherFixture, DamagedLinesAreSkippedWithOneWarning) {
  const fs::path log = TempFile("damaged.jsonl");
  {
    std::ofstream out(log);
    out << R"({"time":"t","level":3,"event":"start"})"
           "\n"
        << "not json at all\n"
        << R"({"time":"t","level":3,"event":"explode"})"
           "\n"
        << R"({"time":"t","level":0,"event":"start"})"
           "\n"
        << R"({"time":"t","event":"start"})"
           "\n"
        << "\n"
        << R"({"time":"t","level":3,"event":"fail"})"
           "\n"
        << R"({"time":"t","level":3,"ev)";  // cut short by a crash
  }
  CaptureLog captured;
  std::vector<ProgressionEvent> read = ReadProgressionLog(log);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].event, "start");
  EXPECT_EQ(read[1].event, "fail");
  EXPECT_EQ(captured.Count(LogLevel::Warning), 1);
  EXPECT_EQ(captured.Count(LogLevel::Warning, "5 damaged lines skipped (the first at line 2)"), 1);

  // The next event starts a line of its own after the cut one.
  BrightmoorSDK::Analytics().OpenLog(log);
  // The file ends without a newline, so appending directly would glue this event to the cut line
  // and lose both. Reading three events back shows that they were kept apart.
  BrightmoorSDK::Analytics().GetLevel(3)->ProgressionComplete();
  captured.Clear();
  read = ReadProgressionLog(log);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[2].event, "complete");
  // The damaged lines are still in the file after the append, so the second read warns again,
  // once.
  EXPECT_EQ(captured.Count(LogLevel::Warning), 1);

  // A missing log reads as empty, without a warning.
  captured.Clear();
  EXPECT_TRUE(ReadProgressionLog(TempFile("missing.jsonl")).empty());
  EXPECT_EQ(captured.Count(LogLevel::Warning), 0);
}

TEST(ProgressionReportTable, CountsEachLevelsFunnel) {
  // Level 2 comes first in the input, yet the table is ordered by level. The last column is
  // completions over starts: level 1 has 1 of 2, so 50%, and level 2 has 0 of 2, so 0%.
  const std::string report =
      ProgressionReport(Events({{2, "start"}, {1, "start"}, {1, "fail"}, {1, "start"}, {1, "complete"}, {2, "start"}}));
  EXPECT_EQ(report,
            " level   starts  failures  completions  completed\n"
            "     1        2         1            1        50%\n"
            "     2        2         0            0         0%\n");
  EXPECT_NE(ProgressionReport({}).find("no progression events"), std::string::npos);
}

// Sockets among this process's open files (the SDK stand-in must never make one).
int OpenSockets() {
  int sockets = 0;
  // Linux lists a process's open descriptors here as links, and a socket's link target starts with
  // "socket:".
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // The error code overload keeps a descriptor that can't be read from throwing; such an entry
    // is just not counted.
    const fs::path target = fs::read_symlink(fd.path(), ec);
    if (!ec && target.string().rfind("socket:", 0) == 0) ++sockets;
  }
  return sockets;
}

TEST_F(PublisherFixture, APlayedLevelReportsItsProgressAndOpensNoSocket) {
  ASSERT_TRUE(InstallGame(rt, DUVETTA_CONTENT_DIR));
  const fs::path log = TempFile("played.jsonl");
  BrightmoorSDK::Analytics().OpenLog(log);
  // Taken before the first scene loads, so a socket opened by the loader or the hooks would show
  // up in the later count.
  const int before = OpenSockets();
  rt.Scenes().LoadSceneNow(0);  // the start scene: loader, hooks, then the first level
  // The first level arrives some frames after the start scene, so this steps until its manager
  // exists and gives up after 10 frames. The assertion after it keeps a failed load from becoming
  // a null access.
  for (int i = 0; i < 10 && !LevelManager::Instance(); ++i) rt.Frame(1.0 / 60);
  ASSERT_NE(LevelManager::Instance(), nullptr);
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);  // the play button,
  PlayerMovementBase::SendStartMovesEvent();                       // then the first drag
  for (int i = 0; i < 30; ++i) rt.Frame(1.0 / 60);
  LevelManager::Instance()->SetLevelEnd(true);
  for (int i = 0; i < 30; ++i) rt.Frame(1.0 / 60);
  // One start is expected although both the play button and the first drag were played. The
  // completion is filed under level 1 even though the saved level has moved on to 2 by now.
  EXPECT_EQ(BrightmoorSDK::Analytics().Sent(), Events({{1, "start"}, {1, "complete"}}));
  EXPECT_EQ(ReadProgressionLog(log).size(), 2u);
  EXPECT_NE(ProgressionReport(ReadProgressionLog(log)).find("100%"), std::string::npos);
  EXPECT_EQ(SaveManager::LevelForPlayer(), 2);
  EXPECT_EQ(OpenSockets(), before);
  EXPECT_EQ(OpenSockets(), 0);
}

// Writes log text in the same form the game does, for levels first to first + count - 1. The
// rising level numbers let a test tell which lines survived a rotation.
std::string Lines(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i)
    text += R"({"time":"2026-12-24T10:40:00Z","level":)" + std::to_string(i) +
            R"(,"event":"start"})"
            "\n";
  return text;
}

// A last line without a newline counts as well, and a file that can't be opened gives 0.
int LineCount(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Odd things at the log's name: the game neither writes through a link (to a file outside
// the data folder) nor waits on a FIFO; one warning, and the events stay in memory.
TEST_F(PublisherFixture, TheLogIsNeverWrittenThroughALinkOrOpenedWhenNotAFile) {
  alarm(30);  // a FIFO that blocks ends the test
  const fs::path log = TempFile("progression.jsonl");
  const fs::path outside = TempFile("outside.txt");
  struct Case {
    const char* name;
    // Returns void because one of the steps uses an ASSERT macro, which can only leave a void
    // function.
    std::function<void()> make;
    const char* reason;
  };
  // The two sizes lead to different work. 25000 lines exceed the cap of 15000 set below, so a
  // rotation would be due, while 80 bytes call for a plain append. Neither may reach the linked
  // file.
  const std::string longFile = Lines(1, 25000), shortFile(80, 'x');
  const Case cases[] = {
      {"a link to a long file",
       [&] {
         std::ofstream(outside) << longFile;
         fs::create_symlink(outside, log);
       },
       "a link"},
      {"a link to an 80-byte file",
       [&] {
         std::ofstream(outside) << shortFile;
         fs::create_symlink(outside, log);
       },
       "a link"},
      {"a dangling link", [&] { fs::create_symlink(outside, log); }, "a link"},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }, "a FIFO"},
      {"a folder", [&] { fs::create_directory(log); }, "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the link itself, not what it points to, so the outside file needs its own removal.
    // With both gone, the dangling link really has no target.
    fs::remove_all(log);
    fs::remove(outside);
    c.make();
    // An empty string stands for a file that does not exist. For the dangling link this means that
    // any bytes written through it show up as a difference.
    const std::string before = fs::exists(outside) ? Bytes(outside) : "";
    Runtime run;
    BrightmoorAnalytics& analytics = BrightmoorSDK::Analytics();
    analytics.clock = [] { return int64_t(1798108800); };
    analytics.maxLogLines = 15000;
    analytics.OpenLog(log);
    CaptureLog captured;
    for (int level = 1; level <= 3; ++level) analytics.GetLevel(level)->ProgressionStart();
    EXPECT_EQ(analytics.Sent().size(), 3u);
    // Three events, but a single log line in total: the refusal is reported once, not per event.
    // The next checks want both the reason and the "kept in memory" note in it.
    EXPECT_EQ(captured.Lines().size(), 1u);
    EXPECT_EQ(captured.Count(LogLevel::Warning, c.reason), 1)
        << (captured.Lines().empty() ? "" : captured.Lines()[0].text);
    EXPECT_EQ(captured.Count(LogLevel::Warning, "kept in memory"), 1);
    // Compared inside EXPECT_TRUE so that a failure does not print a file of 25000 lines.
    EXPECT_TRUE((fs::exists(outside) ? Bytes(outside) : "") == before) << "the file outside is untouched";
    if (std::string(c.reason) == "a link") {
      EXPECT_TRUE(fs::is_symlink(log)) << "the link is still a link";
    }
    // Reading it back (the funnel report) is refused the same way, at once.
    captured.Clear();
    EXPECT_TRUE(ReadProgressionLog(log).empty());
    EXPECT_EQ(captured.Count(LogLevel::Warning, c.reason), 1);
  }
  fs::remove_all(log);
  // Cancels the pending alarm; otherwise it would go off during a later test and end the whole
  // process.
  alarm(0);
}

// A log far beyond its cap (a 1 GB file, sparse here) is read from its newest lines only,
// in small pieces: the report and the next event never hold the file in memory.
TEST_F(PublisherFixture, AHugeLogIsReadOnlyAsFarAsItsCap) {
  const fs::path log = TempFile("progression.jsonl");
  {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Extends the empty file to 2^30 bytes without writing data. The hole reads as zero bytes with
    // no newline, so it runs into the first line appended after it.
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);
    // Append mode is needed here: a plain output stream would truncate the file and throw the hole
    // away.
    std::ofstream(log, std::ios::app | std::ios::binary) << Lines(1, 40);
  }
  CaptureLog captured;
  const std::vector<ProgressionEvent> read = ReadProgressionLog(log, 30);
  ASSERT_EQ(read.size(), 30u) << "the newest 30 of the cap";
  EXPECT_EQ(read.front().level, 11);
  EXPECT_EQ(read.back().level, 40);
  EXPECT_EQ(captured.Count(LogLevel::Warning, "30-line cap"), 1);

  // The next event rotates it down to the newest three quarters of the cap, plus itself.
  BrightmoorAnalytics& analytics = BrightmoorSDK::Analytics();
  analytics.maxLogLines = 40;
  analytics.OpenLog(log);
  analytics.GetLevel(41)->ProgressionStart();
  // The size shows that the hole is gone, as 31 short lines are far below 10000 bytes.
  EXPECT_LT(fs::file_size(log), 10000u);
  const std::vector<ProgressionEvent> after = ReadProgressionLog(log, 40);
  // Three quarters of 40 is 30, so levels 11 to 40 stay and the new 41 makes 31.
  ASSERT_EQ(after.size(), 31u);
  EXPECT_EQ(after.front().level, 11);
  EXPECT_EQ(after.back().level, 41);
}

// Rotation writes a new file and renames it over the old one: a kill at any moment leaves
// the full old log or the rotated one, never fewer lines than the rotation keeps.
TEST_F(PublisherFixture, AKillDuringRotationLeavesTheOldLogOrTheNewOne) {
  const fs::path log = TempFile("progression.jsonl");
  const std::string full = Lines(1, 20000);
  BrightmoorAnalytics& analytics = BrightmoorSDK::Analytics();
  // The cap equals the number of lines in the full log, so the very next event triggers a
  // rotation. It keeps 15000 lines and adds one.
  analytics.maxLogLines = 20000;
  // How long one rotation takes here, to spread the kills over it.
  std::ofstream(log, std::ios::binary) << full;
  const auto start = std::chrono::steady_clock::now();
  analytics.OpenLog(log);
  analytics.GetLevel(1)->ProgressionStart();
  const auto took =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(LineCount(log), 15001);
  std::mt19937 random(6);
  // Delays run from zero to twice the measured time, and to at least 200 microseconds, so that
  // kills can land before, during and after the rotation. The seed is fixed, but the range still
  // depends on the machine.
  std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(took * 2, 200));
  int untouched = 0, rotated = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::ofstream(log, std::ios::binary | std::ios::trunc) << full;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child works on an analytics object of its own, not the one inherited from the parent,
      // which has already opened and rotated this log.
      BrightmoorAnalytics fresh;
      fresh.clock = [] { return int64_t(1798108800); };
      fresh.maxLogLines = 20000;
      fresh.OpenLog(log);
      fresh.GetLevel(2)->ProgressionStart();
      // Leaves at once, without running destructors, exit handlers or the rest of the test run in
      // the forked copy.
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    // Harmless if the child has already finished: its process id stays reserved until waitpid
    // collects it.
    kill(child, SIGKILL);
    int status = 0;
    // Has to come before the count, since only then is it certain that the child no longer touches
    // the log.
    waitpid(child, &status, 0);
    const int lines = LineCount(log);
    // 20000 means the rename had not happened, 15000 that it had but the new event was not yet
    // written, and 15001 that both were done. Any other count would mean a half-written log was
    // visible under the real name.
    EXPECT_TRUE(lines == 20000 || lines == 15000 || lines == 15001) << lines << " lines";
    (lines == 20000 ? untouched : rotated)++;
  }
  EXPECT_GT(untouched + rotated, 0);
}

}  // namespace
}  // namespace duvetta

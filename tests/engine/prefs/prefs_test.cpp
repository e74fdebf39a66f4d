/*
 * Drives the preference store against real SQLite files and checks what survives reopening,
 * crashes, damage, a second opener, unwritable folders and failed saves, and then how the data
 * folder is chosen. The fixture gives each test its own temporary folder. A test typically changes
 * one PrefsStore, ends it by scope, Close or a dying child process, and opens another on the same
 * path to see what reached the disk. Children are forked because only a process that really ends
 * leaves the files as a crash would. Captured log lines are counted, since a failed open must
 * report itself exactly once.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>

#include "engine/core/log.h"

namespace duvetta {
namespace {
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing -wal file compares equal to
// another missing one.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the next
// reader sees all the bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a database file directly, as another program would.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT leaves only this helper, so a failed open skips the SQL while the calling test goes on
  // with its failure recorded.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // On success error is still null, which sqlite3_free accepts as a no-op.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Files in folder whose names start with prefix, without the -wal and -shm files.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start of the name. Leaving out the side files
    // makes a store that was moved together with its WAL count as one. The order of the result is
    // that of the directory, which is unspecified.
    if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm")) found.push_back(entry.path());
  }
  return found;
}

// Opens the store at file in a forked child, runs body, then ends the child
// with _exit as a crash would: nothing is closed or saved on the way out.
// True when the store opened persistent and body returned true.
bool CrashAfter(const fs::path& file, const std::function<bool(PrefsStore&)>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    auto* store = new PrefsStore;  // never destroyed: the child dies holding it
    // A gtest failure recorded in the child would not reach the parent's results, so body reports
    // through its return value, which becomes the exit code.
    _exit(store->Open(file) && body(*store) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that died from a signal has no exit code; WIFEXITED is then false, and so is the
  // result.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives each test an empty folder of its own, removed afterwards with whatever the store left in
// it, side files included.
class PrefsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs this writable string, which then
    // holds the real folder name.
    std::string pattern = (fs::path(testing::TempDir()) / "duvetta-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / kPrefsFileName;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  // Only a path after SetUp: the file does not exist until a test writes it or opens a store
  // there.
  fs::path file_;
};

// The same checks run twice, first on values just set and then on values read from the file by a
// new store, so both sources must agree on types and defaults.
TEST_F(PrefsStoreTest, ValuesKeepTheirTypeAcrossReopening) {
  // The length 3 is needed because a plain C string would end at the NUL and give just "a".
  // HasKey("a") being false below shows that the store does not cut the key there either.
  const std::string nulKey("a\0b", 3);
  const std::string nulValue("v\0w", 3);
  // 100000 bytes is more than SQLite's largest page of 65536, so this value has to spread over
  // several pages.
  const std::string bigText(100000, 'x');
  // Used as both key and value. Pasted into a statement instead of bound to it, the text would
  // close the literal and drop the table.
  const std::string injection = "'); DROP TABLE prefs; --";
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float infinity = -std::numeric_limits<float>::infinity();

  auto check = [&](const PrefsStore& store) {
    EXPECT_EQ(store.GetInt("LEVEL"), 7);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetFloat("tenth"), 0.1f);
    EXPECT_EQ(store.GetFloat("tiny"), tiny);
    EXPECT_EQ(store.GetFloat("infinity"), infinity);
    // NaN is unequal to itself, so EXPECT_EQ would fail even for a correct result.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString(""), "under the empty key");
    EXPECT_EQ(store.GetString("MAIN_DATA"), R"({"LevelForPlayer":2,"PlayerMoney":0})");
    EXPECT_EQ(store.GetString(injection), injection);
    EXPECT_EQ(store.GetString(nulKey), nulValue);
    EXPECT_EQ(store.GetString("big"), bigText);
    EXPECT_TRUE(store.HasKey("empty"));
    // The default differs from the stored value, so a store that treated an empty string as
    // missing would return "default" here.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("retyped"), "now text");
    // Another type, or no value at all, gives the default.
    EXPECT_EQ(store.GetInt("retyped", -5), -5);
    // Numbers are not converted between types: LEVEL holds the int 7, yet GetFloat gives the
    // default 2.5 and not 7.0.
    EXPECT_EQ(store.GetFloat("LEVEL", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("LEVEL", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("tenth", 3), 3);
    EXPECT_EQ(store.GetFloat("MAIN_DATA", 1.5f), 1.5f);
    EXPECT_TRUE(store.HasKey("LEVEL"));
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("absent", 42), 42);
  };

  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("LEVEL", 7);
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    store.SetFloat("tenth", 0.1f);
    store.SetFloat("tiny", tiny);
    store.SetFloat("infinity", infinity);
    // SQLite turns a NaN bound as a REAL into NULL, so this value needs care in the store to come
    // back as a float at all.
    store.SetFloat("nan", std::nanf(""));
    store.SetString("", "under the empty key");
    store.SetString("MAIN_DATA", R"({"LevelForPlayer":2,"PlayerMoney":0})");
    store.SetString(injection, injection);
    store.SetString(nulKey, nulValue);
    store.SetString("big", bigText);
    store.SetString("empty", "");
    // Setting the key twice with different types leaves one entry with the last type; afterwards
    // GetInt gives its default -5 and not the old 1.
    store.SetInt("retyped", 1);
    store.SetString("retyped", "now text");
    SCOPED_TRACE("before saving");
    check(store);
  }  // closing saves
  CaptureLog log;
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  SCOPED_TRACE("after reopening");
  check(store);
  // A normal reopening must be silent, so any line logged by Open or by the reads fails the test.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsStoreTest, SaveMakesChangesAndDeletesDurableAndACrashLosesOnlyTheRest) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("keep", 1);
    store.SetInt("gone", 2);
    store.SetString("untouched", "x");
  }
  // The child saves halfway through its changes. "keep" goes from 1 to 10, is saved, then goes to
  // 11 in memory only, so the parent must find 10; likewise the later deletes of "new" and
  // "untouched" must leave no trace in the file.
  ASSERT_TRUE(CrashAfter(file_, [](PrefsStore& store) {
    store.DeleteKey("gone");
    store.SetInt("keep", 10);
    store.SetString("new", "n");
    bool saved = store.Save();
    store.SetInt("keep", 11);
    store.SetInt("unsaved", 1);
    store.DeleteKey("new");
    store.DeleteKey("untouched");
    // Before dying, the child checks that its own reads show the unsaved state, 11 and no "new",
    // although the file still says otherwise.
    return saved && store.GetInt("keep") == 11 && !store.HasKey("new");
  }));
  {
    PrefsStore store;
    // Opening persistent here also shows that the dead child's hold on the file ended with its
    // process.
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("keep"), 10);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("new"), "n");
    EXPECT_EQ(store.GetString("untouched"), "x");
    EXPECT_FALSE(store.HasKey("unsaved"));
  }

  // DeleteAll and the writes after it land in the same transaction.
  ASSERT_TRUE(CrashAfter(file_, [](PrefsStore& store) {
    // Order matters inside the save: if the clearing were applied after the writes, "keep" and
    // "after" would vanish. The second DeleteAll is never saved, so the parent still finds 3 and
    // 5, and "late" does not exist.
    store.DeleteAll();
    store.SetInt("keep", 3);
    store.SetInt("after", 5);
    bool saved = store.Save();
    store.DeleteAll();
    store.SetInt("late", 1);
    return saved && !store.HasKey("keep") && store.HasKey("late");
  }));
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  EXPECT_EQ(store.GetInt("keep"), 3);
  EXPECT_EQ(store.GetInt("after"), 5);
  for (const char* key : {"new", "untouched", "late"}) EXPECT_FALSE(store.HasKey(key)) << key;
}

// Each round a child counts upward and saves after every step, reporting each saved number through
// a pipe, until the parent kills it. The file must then hold the last reported number or the one
// after it, with all keys from the same save. Rounds share one file, so each starts from what the
// last kill left.
TEST_F(PrefsStoreTest, KeepsEverySavedValueWhenKilledAtRandomMoments) {
  // The fixed seed repeats the same delays on each run; where in the child's work the kill lands
  // still depends on scheduling.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
  int known = 0;  // the counter as read back after the last kill
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(reports[0]);
      auto* store = new PrefsStore;
      if (!store->Open(file_)) _exit(1);
      const int start = store->GetInt("counter");  // already saved: the first report
      // Writes this small to a pipe are atomic, so a killed child leaves either a whole number or
      // nothing for the parent to read.
      if (write(reports[1], &start, sizeof start) != sizeof start) _exit(3);
      for (int n = start + 1;; ++n) {
        store->SetInt("counter", n);
        store->SetString("counter text", std::to_string(n));
        store->SetFloat("half", float(n) * 0.5f);
        // Mixes deletes into the saves: 14 removes "odd" and 15 writes it back, so its presence
        // tells whether the delete belongs to the same save as the counter.
        if (n % 7 == 0)
          store->DeleteKey("odd");
        else
          store->SetInt("odd", n);
        if (!store->Save()) _exit(2);
        if (write(reports[1], &n, sizeof n) != sizeof n) _exit(3);
      }
    }
    // The parent must drop its copy of the write end. Otherwise the draining loop after the kill
    // would never reach end of file and would block for good.
    close(reports[1]);
    // Even rounds kill at any moment from the start (opening included), odd
    // ones once the child has saved at least once in its loop, so the counter
    // grows however slow the machine is.
    int n = 0;
    // The first read takes the child's starting number, the second its first saved step. Even
    // rounds skip both reads, which leaves n at 0.
    const bool opened =
        round % 2 == 0 || (read(reports[0], &n, sizeof n) == sizeof n && read(reports[0], &n, sizeof n) == sizeof n);
    usleep(useconds_t(delayMicroseconds(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by SIGKILL is the only accepted end. A child that left through _exit had a failed
    // open, save or report, and its exit code is in the printed status.
    ASSERT_TRUE(opened && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself: " << status;
    // An even round may kill the child before it reports anything, so the lower bound is then the
    // counter from the previous round. The loop below replaces it with the last number left in the
    // pipe.
    int reported = round % 2 == 0 ? known : n;
    while (read(reports[0], &n, sizeof n) == sizeof n) reported = n;
    close(reports[0]);

    CaptureLog log;
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    // For example, a child killed after saving 41 but before reporting it leaves 40 as the last
    // report and 41 in the file.
    int counter = store.GetInt("counter");
    // The child may have been killed between a save and its report.
    ASSERT_TRUE(counter == reported || counter == reported + 1) << counter << " after report " << reported;
    // Zero means that no child has saved yet, so the other keys do not exist and there is nothing
    // to compare.
    if (counter > 0) {
      // Every key of one save is there together.
      ASSERT_EQ(store.GetString("counter text"), std::to_string(counter));
      ASSERT_EQ(store.GetFloat("half"), float(counter) * 0.5f);
      ASSERT_EQ(store.HasKey("odd"), counter % 7 != 0);
    }
    known = counter;
  }
  // Each of the 100 odd rounds waits for at least one new save, so the counter reaches 100 even if
  // the even rounds add nothing.
  EXPECT_GE(known, 100) << "the children saved too little to test anything";
}

// Each case leaves something at the store's path that cannot be used as a store. Open must move it
// aside byte for byte, log one error, and still return true with an empty, persistent store in its
// place.
TEST_F(PrefsStoreTest, InvalidFilesAreMovedAsideAndTheStoreStartsFresh) {
  // A store with enough values to span several pages.
  auto writeStore = [](const fs::path& file) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file));
    // 300 values of 200 bytes make about 60000 bytes, roughly 15 pages of 4096, so the cases below
    // can damage one page and leave others whole. The store saves as the lambda returns.
    for (int i = 0; i < 300; ++i) store.SetString("key " + std::to_string(i), std::string(200, char('a' + i % 26)));
  };
  auto writeGarbage = [](const fs::path& file) {
    std::string bytes;
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) bytes += char(random());
    WriteBytes(file, bytes);
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"garbage bytes", writeGarbage},
      {"garbage beside the WAL of a store",
       [&](const fs::path& file) {
         writeStore(file);
         // A clean close would fold the WAL into the database and remove it. Ending the child
         // right after Save leaves it on disk, beside the garbage that then replaces the database.
         ASSERT_TRUE(CrashAfter(file, [](PrefsStore& store) {
           store.SetInt("in the WAL", 1);
           return store.Save();
         }));
         ASSERT_TRUE(fs::exists(file.string() + "-wal"));
         writeGarbage(file);
       }},
      {"database of another program",
       [](const fs::path& file) {
         // A valid SQLite file, so opening it and reading its header succeeds; only its tables
         // show that it is not a store.
         RunSql(file, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
       }},
      {"store whose table has another layout",
       [&](const fs::path& file) {
         writeStore(file);
         RunSql(file, "DROP TABLE prefs; CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);");
       }},
      {"truncated store",
       [&](const fs::path& file) {
         writeStore(file);
         // With a WAL present, SQLite could restore the pages cut off below from it, and the file
         // would not really be truncated.
         ASSERT_FALSE(fs::exists(file.string() + "-wal"));
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
      {"store with a damaged page",
       [&](const fs::path& file) {
         writeStore(file);
         std::string bytes = ReadBytes(file);
         ASSERT_GT(bytes.size(), 4u * 4096);
         // Overwrites bytes 8192 to 12287, the third page, and leaves the header and the first
         // page intact. The size check above keeps the range inside the file.
         for (size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = char(i * 37);
         WriteBytes(file, bytes);
       }},
      {"store with a damaged list of free pages",
       [&](const fs::path& file) {
         writeStore(file);
         {
           PrefsStore store;
           ASSERT_TRUE(store.Open(file));
           // Deleting 250 of the 300 values empties whole pages, which SQLite puts on its free
           // list instead of shrinking the file.
           for (int i = 0; i < 250; ++i) store.DeleteKey("key " + std::to_string(i));
         }
         std::string bytes = ReadBytes(file);
         // The header names the first trunk page of the free list (big-endian, at 32).
         auto byte = [&](size_t i) { return size_t(static_cast<unsigned char>(bytes[i])); };
         // Bytes 0, 0, 0, 9 would give page 9. Pages count from 1, so that page starts at 8 * 4096
         // = 32768. The cast in byte keeps values above 127 from turning negative before the
         // shifts.
         const size_t trunk = byte(32) << 24 | byte(33) << 16 | byte(34) << 8 | byte(35);
         // Zero would mean an empty free list, with nothing to damage, and page 1 holds the header
         // itself.
         ASSERT_GT(trunk, 1u);
         for (size_t i = (trunk - 1) * 4096; i < trunk * 4096; ++i) bytes[i] = char(0x7f);
         WriteBytes(file, bytes);
       }},
  };
  int caseIndex = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps files moved aside by earlier cases out of the count below.
    const fs::path folder = folder_ / std::to_string(caseIndex++);
    const fs::path file = folder / kPrefsFileName;
    fs::create_directory(folder);
    c.make(file);
    // Both files are read before Open moves them; the WAL string stays empty in the cases that
    // have none.
    const std::string original = ReadBytes(file);
    const std::string originalWal = ReadBytes(file.string() + "-wal");
    ASSERT_FALSE(original.empty());

    CaptureLog log;
    PrefsStore store;
    EXPECT_TRUE(store.Open(file));
    // Nothing is salvaged: the damaged stores did contain "key 0", and the fresh one must not.
    EXPECT_FALSE(store.HasKey("key 0"));
    const std::vector<fs::path> aside = FilesStartingWith(folder, std::string(kPrefsFileName) + ".corrupt-");
    // Must be fatal, because the lines below index aside[0].
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE prints only the message on a mismatch, where EXPECT_EQ would
    // print both binary strings.
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the bad file must be kept as it was";
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalWal) << "its WAL must go with it";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 1);
    EXPECT_TRUE(log.Contains(aside[0].string())) << log.Lines()[0].text;

    // The fresh store in its place works and keeps what is saved.
    store.SetInt("fresh", 1);
    // The same object is closed and opened again; this second Open must find a valid file and log
    // nothing.
    store.Close();
    log.Clear();
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("fresh"), 1);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(PrefsStoreTest, EachBadFileIsKeptUnderItsOwnName) {
  CaptureLog log;
  for (const char* bytes : {"first bad file", "second bad file", "third bad file"}) {
    // Replaces the fresh store that the previous round left at this path, so Open meets a new bad
    // file each time.
    WriteBytes(file_, std::string(bytes) + std::string(2000, '!'));
    PrefsStore store;
    EXPECT_TRUE(store.Open(file_));
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "not a valid store"), 3);
  std::set<std::string> kept;
  for (const fs::path& file : FilesStartingWith(folder_, std::string(kPrefsFileName) + ".corrupt-"))
    kept.insert(ReadBytes(file).substr(0, 15));
  // The first 15 characters tell the files apart: "first bad file" has 14, so one '!' of the
  // padding follows it, while "second bad file" fills all 15. A name used twice would have
  // overwritten a file and left fewer than three entries.
  EXPECT_EQ(kept, (std::set<std::string>{"first bad file!", "second bad file", "third bad file!"}));
}

// Both copies live in this one process, so the lock must also hold between two opens of the same
// process, which POSIX record locks would not provide.
TEST_F(PrefsStoreTest, ASecondCopyWorksInMemoryAndLeavesTheFileAlone) {
  PrefsStore first;
  ASSERT_TRUE(first.Open(file_));
  first.SetInt("level", 3);
  first.SetString("name", "cat");
  ASSERT_TRUE(first.Save());
  // Left pending while the second copy runs, so that copy must not see it; the first copy's Close
  // writes it later.
  first.SetInt("unsaved", 1);
  {
    CaptureLog log;
    PrefsStore second;
    // False means not persistent, not unusable: the second copy still loads the saved values and
    // accepts changes.
    EXPECT_FALSE(second.Open(file_));
    EXPECT_FALSE(second.IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is in use by another running copy"), 1);
    EXPECT_TRUE(log.Contains(file_.string()));
    // It starts from what the first copy saved.
    EXPECT_EQ(second.GetInt("level"), 3);
    EXPECT_FALSE(second.HasKey("unsaved"));

    second.SetInt("level", 99);
    second.SetString("second", "x");
    second.DeleteKey("name");
    EXPECT_EQ(second.GetInt("level"), 99);
    EXPECT_FALSE(second.HasKey("name"));
    // In memory Save reports success although nothing reaches the file, so callers need no special
    // case for a second copy.
    EXPECT_TRUE(second.Save());
    second.DeleteAll();
    EXPECT_TRUE(second.Save());

    // The first copy goes on saving meanwhile.
    first.SetInt("saved meanwhile", 1);
    EXPECT_TRUE(first.Save());
    second.Close();
    // Still only the warning from Open: changing, saving and closing in memory add no lines.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(first.GetInt("level"), 3);
  first.Close();

  PrefsStore third;
  ASSERT_TRUE(third.Open(file_));  // the lock went with the first copy
  // Neither the 99 nor the DeleteAll of the second copy reached the file.
  EXPECT_EQ(third.GetInt("level"), 3);
  EXPECT_EQ(third.GetString("name"), "cat");
  EXPECT_EQ(third.GetInt("saved meanwhile"), 1);
  EXPECT_EQ(third.GetInt("unsaved"), 1);
  EXPECT_FALSE(third.HasKey("second"));
}

TEST_F(PrefsStoreTest, AFileThatCannotBeOpenedLeavesTheStoreInMemory) {
  fs::create_directory(folder_ / "a folder");
  // The first path lacks its parent folder and the second is itself a folder, so neither can be
  // opened as a database.
  for (const fs::path& file : {folder_ / "missing folder" / kPrefsFileName, folder_ / "a folder"}) {
    SCOPED_TRACE(file.string());
    CaptureLog log;
    PrefsStore store;
    EXPECT_FALSE(store.Open(file));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "changes will be kept in memory only"), 1);
    store.SetInt("level", 4);
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // Open must not create the missing parent, nor leave a lock or other side file inside the folder
  // it was given.
  EXPECT_FALSE(fs::exists(folder_ / "missing folder"));
  EXPECT_TRUE(fs::is_directory(folder_ / "a folder"));
  EXPECT_TRUE(fs::is_empty(folder_ / "a folder"));
}

// Runs body in a forked child as an unprivileged user, so that permissions hold even when
// the tests run as root; true when body returned true.
bool AsUnprivilegedUser(const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group has to change first: once the user has been dropped, the process no longer has the
    // right to call setgid.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Odd things where the store's files should be: one line, memory only, and nothing that
// blocks (the alarm ends a test that hangs).
TEST_F(PrefsStoreTest, AnythingButAFileAtTheStoresPathsIsLeftUnopened) {
  // Opening a FIFO normally blocks until another process opens its other end. SIGALRM ends the
  // whole test process if the store waits like that.
  alarm(30);
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    // Text the log line must contain. For two of the cases it also selects the special path built
    // in the loop.
    const char* reason;
  };
  const Case cases[] = {
      {"FIFO as the store", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }, "is a FIFO"},
      {"FIFO as the lock", [](const fs::path& f) { mkfifo((f.string() + ".lock").c_str(), 0644); }, "is a FIFO"},
      {"FIFO as the WAL", [](const fs::path& f) { mkfifo((f.string() + "-wal").c_str(), 0644); }, "is a FIFO"},
      {"folder as the shared memory", [](const fs::path& f) { fs::create_directory(f.string() + "-shm"); },
       "is a folder"},
      {"a file in the way of the folder", [](const fs::path& f) { WriteBytes(f.parent_path(), "x"); },
       "Not a directory"},
      {"a name too long", [](const fs::path&) {}, "File name too long"},
      // A link would have the game write wherever it points (outside the data folder).
      {"a link as the store", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "elsewhere", f); },
       "is a link"},
      {"a link as the lock",
       [](const fs::path& f) { fs::create_symlink(f.parent_path() / "elsewhere", f.string() + ".lock"); }, "is a link"},
      {"a link as the WAL",
       [](const fs::path& f) { fs::create_symlink(f.parent_path() / "elsewhere", f.string() + "-wal"); }, "is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = folder_ / c.name;
    fs::create_directory(dir);
    fs::path file = dir / kPrefsFileName;
    // make writes a plain file at the parent path "data", so the store's path then leads through
    // something that is not a folder.
    if (std::string(c.reason) == "Not a directory") file = dir / "data" / kPrefsFileName;
    // 300 characters exceed the usual limit of 255 for one file name.
    if (std::string(c.reason) == "File name too long") file = dir / std::string(300, 'n');
    // The target of the three link cases. It must read the same after Open, which shows that no
    // link was followed for writing.
    WriteBytes(dir / "elsewhere", "80 bytes of someone else's file");
    c.make(file);
    CaptureLog log;
    PrefsStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_EQ(ReadBytes(dir / "elsewhere"), "80 bytes of someone else's file");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1) << log.Lines()[0].text;
    EXPECT_EQ(log.Count(LogLevel::Error, "changes will be kept in memory only"), 1);
    store.SetInt("level", 2);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("level"), 2);
  }
  // The alarm belongs to the process, so left pending it would end whichever test runs next.
  alarm(0);
}

// A store that cannot be written still gives the saved values to the copy that cannot
// write it, although SQLite cannot make its shared-memory file beside the database.
TEST_F(PrefsStoreTest, AStoreThatCannotBeWrittenStillReadsTheSavedValues) {
  {
    PrefsStore writer;
    ASSERT_TRUE(writer.Open(file_));
    writer.SetInt("LevelForPlayer", 7);
    writer.SetString("MAIN_DATA", "{\"PlayerMoney\":120}");
  }
  ASSERT_FALSE(fs::exists(file_.string() + "-wal"));  // a clean close leaves the database alone
  // mkdtemp makes the folder accessible to its owner only, so group and others gain read and enter
  // here for the unprivileged child. With no write bit left, SQLite cannot create side files in
  // it.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  for (const fs::path& f : {file_, fs::path(file_.string() + ".lock")})
    fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const bool ok = AsUnprivilegedUser([&] {
    CaptureLog log;
    PrefsStore store;
    // Open must return false, since changes cannot be kept, and yet load the saved values checked
    // below.
    if (store.Open(file_)) return false;
    if (log.Count(LogLevel::Error, "changes will be kept in memory only") != 1 || log.Lines().size() != 1) return false;
    if (store.GetInt("LevelForPlayer") != 7 || store.GetString("MAIN_DATA") != "{\"PlayerMoney\":120}") return false;
    store.SetInt("LevelForPlayer", 8);
    return store.Save() && store.GetInt("LevelForPlayer") == 8 && !fs::exists(file_.string() + "-shm");
  });
  // Restored before the result is checked, because TearDown needs write permission on the folder
  // to delete its contents.
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_TRUE(ok);
}

// A final save that fails leaves its changes pending, so the caller can tell.
// The after-write hook (the browser's storage sync) runs for Saves that wrote, and only those.
TEST_F(PrefsStoreTest, ASaveThatFailsLeavesUnsavedChangesAndRunsNoAfterWriteHook) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  int writes = 0;
  store.SetAfterWrite([&] { ++writes; });
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(writes, 0);  // nothing pending
  EXPECT_FALSE(store.HasUnsavedChanges());
  store.SetInt("level", 3);
  EXPECT_TRUE(store.HasUnsavedChanges());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);  // holds the write lock
  {
    CaptureLog log;
    // The other connection holds its transaction for the whole call, so the save cannot get the
    // write lock; the change must stay pending and the hook must not run.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot save preference store"), 1);
  }
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(writes, 0);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Retries with no new SetInt: the change kept from the failed save is written now and the hook
  // runs for the first time.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(writes, 1);
  // A delete with no value written also counts as a change, so this Save runs the hook again.
  store.DeleteKey("level");
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(writes, 2);
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may not stay
    // valid after the environment changes.
    const char* old = std::getenv(name);
    if (old) old_ = old;
    hadOld_ = old != nullptr;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (hadOld_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  // Tells a variable that was set but empty from one that was not set, so the destructor restores
  // the right state.
  bool hadOld_ = false;
};

TEST_F(PrefsStoreTest, DataFolderFollowsTheChosenFolderThenXdgThenHome) {
  const std::string xdg = (folder_ / "xdg").string();
  const std::string home = (folder_ / "home").string();
  struct Case {
    const char* name;
    // Null unsets the variable for the case, which differs from setting it to an empty string.
    const char* xdgDataHome;
    fs::path chosen;
    fs::path expected;
  };
  const Case cases[] = {
      {"chosen folder wins", xdg.c_str(), folder_ / "chosen" / "deeper", folder_ / "chosen" / "deeper"},
      {"XDG data home", xdg.c_str(), {}, fs::path(xdg) / "duvetta"},
      {"relative XDG data home is ignored", "relative/data", {}, fs::path(home) / ".local/share/duvetta"},
      {"no XDG data home", nullptr, {}, fs::path(home) / ".local/share/duvetta"},
  };
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
    // The folder must be absent first, so that finding it after the call proves that DataFolder
    // created it, parents included.
    EXPECT_FALSE(fs::exists(c.expected));
    EXPECT_EQ(DataFolder(c.chosen), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    // The last two cases expect the same path, so the folder left by one would fail the absence
    // check of the other.
    fs::remove_all(c.expected);
  }

  CaptureLog log;
  WriteBytes(folder_ / "a file", "x");
  // An empty path is the failure result: a plain file stands where the folder should be.
  EXPECT_EQ(DataFolder(folder_ / "a file"), fs::path());
  EXPECT_EQ(log.Count(LogLevel::Error, "a file"), 1);

  // Places that cannot be made or entered: one line each, never an exception.
  const std::string tooLong = (folder_ / std::string(300, 'x')).string();
  log.Clear();
  EXPECT_EQ(DataFolder(tooLong), fs::path());
  EXPECT_EQ(DataFolder(folder_ / "a file" / "data"), fs::path());
  {
    ScopedEnv xdgEnv("XDG_DATA_HOME", tooLong.c_str());
    EXPECT_EQ(DataFolder(), fs::path());
  }
  // One line for the overlong chosen folder and one for the overlong XDG data home; the path below
  // "a file" gives the single line counted next.
  EXPECT_EQ(log.Count(LogLevel::Error, "File name too long; changes will be kept in memory only"), 2);
  EXPECT_EQ(log.Count(LogLevel::Error, "Not a directory; changes will be kept in memory only"), 1);
  fs::create_directory(folder_ / "locked");
  fs::permissions(folder_ / "locked", fs::perms::none);
  // Lets the unprivileged child pass through the test folder, so that it gets as far as "locked",
  // which allows nobody in.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::others_exec);
  const fs::path inside = folder_ / "locked" / "data";
  EXPECT_TRUE(AsUnprivilegedUser([&] {
    // The child needs its own capture, since lines logged in its process do not reach the parent's
    // log.
    CaptureLog childLog;
    return DataFolder(inside).empty() && childLog.Count(LogLevel::Error, "Permission denied") == 1;
  }));
  // Without this, TearDown could not look inside "locked" to delete it when the tests run as an
  // ordinary user.
  fs::permissions(folder_ / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace duvetta

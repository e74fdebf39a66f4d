/*
 * The preference store: int, float and string values under string keys, kept
 * in memory and written to an SQLite database when saved.
 *
 * Ownership and lifetime. A PrefsStore owns its in-memory table of values, its
 * SQLite connection and an exclusive lock on the database: an flock on
 * "<file>.lock" beside it (the lock file is left in place). The in-memory table
 * is the source of truth: a Set or Delete is seen by every Get at once and
 * becomes durable at the next Save. Open loads the file and holds the lock
 * until Close (or destruction), which saves first. The runtime owns one store;
 * nothing here is global. Main thread only. No store may be open across
 * fork(): the child would share its lock.
 *
 * Durability. The database runs in WAL mode with synchronous=FULL: Save writes
 * every pending change (sets, deletes, DeleteAll) in one transaction and syncs
 * the WAL before it returns, so a saved change survives a crash of the game
 * and a loss of power. FULL rather than NORMAL because NORMAL lets a power loss
 * roll back the last saves, and the settings window promises that a switch is
 * on disk once it is flipped; saves come a few times per session, so one fsync
 * each costs nothing that matters. A crash at any moment loses only what was
 * not saved; the file is never left half-written.
 *
 * Failures, each announced by one log line, after which the game goes on:
 * - a file that is not a valid store (not SQLite, another program's database,
 *   another layout, damaged or truncated) is renamed to
 *   "<file>.corrupt-<date>-<time>[-n]" (its -wal and -shm files go with it, so
 *   nothing is deleted) and a fresh store starts from defaults;
 * - a store locked by another running copy of the game: this copy starts from
 *   a read-only snapshot of the saved values and keeps its changes in memory
 *   only (Save writes nothing and reports success);
 * - a file that cannot be opened or locked at all: memory only, as above;
 * - anything but a regular file at the store's paths (a FIFO, a folder, a
 *   device): memory only, without opening it (it could block forever);
 * - a store that cannot be written (a read-only file system or file, a full
 *   disk): memory only, starting from the saved values, read without
 *   SQLite's shared-memory file when none can be made.
 * Why a separate lock file: the kernel drops an flock when its holder dies (no
 * stale lock after a crash), it conflicts even between two stores in one
 * process, and it stays clear of SQLite's own fcntl locks on the database
 * (which leaves readers such as the snapshot above working).
 */
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace duvetta {

struct PrefsDatabase;  // the SQLite connection and its statements (prefs.cpp)

// The store's file name inside the data folder.
inline constexpr const char* kPrefsFileName = "prefs.sqlite";

// The data folder: chosenFolder when not empty, else $XDG_DATA_HOME/duvetta
// (when XDG_DATA_HOME is absolute), else ~/.local/share/duvetta. Created if
// missing. Returns an empty path (and logs an error) when it cannot be made.
std::filesystem::path DataFolder(const std::filesystem::path& chosenFolder = {});

// Opens a file of the data folder with open(2) flags (O_CREAT makes it with mode 0644),
// never through a link at its name (O_NOFOLLOW) and only when it is a regular file: a FIFO
// or a device is refused at once (opened O_NONBLOCK, checked with fstat). Returns the
// descriptor (close it), or -1 with errno set (ENOENT: no such file; ELOOP: a link; EINVAL:
// not a regular file) and why saying so in words.
int OpenDataFile(const std::filesystem::path& file, int flags, std::string& why);

class PrefsStore {
 public:
  // A new store is empty and works in memory only until Open.
  PrefsStore();
  ~PrefsStore();  // Close()
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Closes any open file, then loads the store at `file` (created if missing).
  // Returns true when later Saves will write to the file, false when this
  // store runs in memory only (the reason is logged).
  bool Open(const std::filesystem::path& file);
  // Closes any open file, then loads the values saved at `file` into memory and works in
  // memory only from there: what this store changes never reaches the file (a tour that
  // shows a save without leaving its own changes in it). False when nothing could be read.
  bool OpenCopy(const std::filesystem::path& file);
  // Saves, releases the file and its lock, and empties the store.
  void Close();

  // True while Saves write to a file.
  bool IsPersistent() const { return db_ != nullptr; }
  // True when a persistent store holds changes that the last Save could not write.
  bool HasUnsavedChanges() const { return db_ && (!changed_.empty() || clearAll_); }

  // True when the key holds a value of any type. Empty keys are valid keys.
  bool HasKey(std::string_view key) const;
  // The value under key, or defaultValue when it is absent or of another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  // Stores the value under key, replacing a value of any type; durable at Save.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // Removes one key / every key; durable at Save.
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every pending change in one transaction and syncs it to storage.
  // Returns false only when that write failed (logged; the changes stay pending
  // and the next Save tries again). In memory-only mode writes nothing, true.
  bool Save();
  // Runs after each Save that wrote changes to the file (the browser copies the
  // folder into its own storage then); empty to stop.
  void SetAfterWrite(std::function<void()> callback) { afterWrite_ = std::move(callback); }

  // Every key with its value as text ("int 3", "float 0.5", "string ..."), in key order.
  std::vector<std::pair<std::string, std::string>> Dump() const;

 private:
  using Value = std::variant<int, float, std::string>;
  void Set(std::string_view key, Value value);
  void MarkChanged(std::string_view key);
  void ReleaseLock();

  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> changed_;  // keys to write or delete at the next Save
  bool clearAll_ = false;                       // DeleteAll since the last Save
  std::filesystem::path file_;
  std::unique_ptr<PrefsDatabase> db_;  // the open database while persistent
  int lockFd_ = -1;
  std::function<void()> afterWrite_;
};

}  // namespace duvetta

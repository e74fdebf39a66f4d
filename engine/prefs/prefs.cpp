/*
 * Keeps typed values in an in-memory map and carries changes to an SQLite database, with helpers
 * that locate the data folder and open regular files in it. PrefsStore::Open checks the kinds of
 * the files, takes the lock, then verifies and loads the database; an invalid file is renamed and
 * a new one made, while a file that is locked or cannot be opened is read as a snapshot. Setters
 * and deletes change the map first and note the key, and Save later compares the noted keys with
 * the map to decide between writing and deleting rows. A null db_ means memory only: nothing is
 * noted and Save has nothing to do.
 */
#include "engine/prefs/prefs.h"
#include <cstdio>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"

namespace duvetta {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours ("DVTP"), so a database made by anything else is
// recognised as not being a store.
constexpr int kApplicationId = 0x44565450;
// Raising this number alone makes CheckLayout reject existing stores, and Open then moves them
// aside and starts empty. A new layout therefore needs a conversion step before that check.
constexpr int kLayoutVersion = 1;
// Compared verbatim with the stored schema: SQLite keeps the text as written.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// The kind column holds the index of the value's type in PrefsStore's variant.
enum Kind { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

// Owns one prepared statement, so every early return finalizes it. Copying is deleted because two
// owners would finalize the same pointer twice.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Steps a statement to its end and resets it; SQLITE_OK when it completed.
int Run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  // Resetting lets the statement be bound and run again. It does not clear the bindings, which is
  // why Save clears them itself.
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// Runs a constant query and reads the first column of its first row as text
// (empty when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s.stmt);
  out.clear();
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s.stmt, 0);
    // The length comes from SQLite rather than from a terminator, so text with an embedded zero
    // byte is kept whole. A NULL column leaves out empty.
    if (text) out.assign(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s.stmt, 0)));
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int& out) {
  std::string text;
  int rc = QueryText(db, sql, text);
  // Empty or non-numeric text becomes 0, and so does a failed query. Callers must look at the
  // returned code to tell a real 0 from an error.
  out = rc == SQLITE_OK ? std::atoi(text.c_str()) : 0;
  return rc;
}

bool IsDamage(int rc) {
  // The low byte is the primary code. OpenDatabase asks for extended codes, so
  // SQLITE_CORRUPT_INDEX arrives as 779 (11 + 3 * 256), and the mask brings it back to 11,
  // SQLITE_CORRUPT.
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

// The difference between the last two decides what happens to the file: Open renames an Invalid
// one and starts a new store, but leaves a Failed one where it is and runs from memory. A passing
// problem such as a busy database must therefore never be reported as Invalid.
enum class Check { Valid, Invalid, Failed };

// Sorts an SQLite error into damage of the file (Invalid) and everything else.
Check Classify(sqlite3* db, int rc, std::string& reason) {
  // The connection's message describes its latest call, so this has to run before anything else
  // uses db. The code alone gives the text when SQLite could not even allocate a connection.
  reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return IsDamage(rc) ? Check::Invalid : Check::Failed;
}

// Checks that db holds a store of ours, or nothing at all yet (fresh).
Check CheckLayout(sqlite3* db, bool& fresh, std::string& reason) {
  int applicationId = 0, version = 0, objects = 0;
  int rc = QueryInt(db, "PRAGMA application_id", applicationId);
  if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
  if (rc == SQLITE_OK) rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
  if (rc != SQLITE_OK) return Classify(db, rc, reason);
  // A new or zero-length file reads as 0, 0 and no objects. A database that has tables but no
  // application id is not fresh, and the next test rejects it as foreign.
  fresh = applicationId == 0 && version == 0 && objects == 0;
  if (fresh) return Check::Valid;
  if (applicationId != kApplicationId) {
    reason = "it is a database of another program";
    return Check::Invalid;
  }
  if (version != kLayoutVersion) {
    reason = "unknown layout version " + std::to_string(version);
    return Check::Invalid;
  }
  std::string schema;
  rc = QueryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", schema);
  if (rc != SQLITE_OK) return Classify(db, rc, reason);
  if (schema != kCreateTable) {
    reason = "its table of values has another layout";
    return Check::Invalid;
  }
  std::string verdict;
  // This reads through the whole database, so it comes after the cheap identity tests. It answers
  // with the single row "ok" when it finds no problem; otherwise the first row describes one.
  rc = QueryText(db, "PRAGMA quick_check", verdict);
  if (rc != SQLITE_OK) return Classify(db, rc, reason);
  if (verdict != "ok") {
    reason = "damaged: " + verdict;
    return Check::Invalid;
  }
  return Check::Valid;
}

using ValueMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;
// Save writes the variant's index as the kind, and LoadRows picks the type by these constants.
// Reordering the variant would otherwise still compile and give stored rows the wrong type.
static_assert(std::is_same_v<std::variant_alternative_t<kKindInt, ValueMap::mapped_type>, int> &&
              std::is_same_v<std::variant_alternative_t<kKindFloat, ValueMap::mapped_type>, float> &&
              std::is_same_v<std::variant_alternative_t<kKindString, ValueMap::mapped_type>, std::string>);

// Reads every row. Rows whose value does not fit their kind are skipped and
// counted in `skipped` (the first one's key in `firstSkipped`).
int LoadRows(sqlite3* db, ValueMap& out, int& skipped, std::string& firstSkipped) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  skipped = 0;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    std::string key(keyText ? keyText : "", size_t(sqlite3_column_bytes(s.stmt, 0)));
    // The type is read before any text or number is fetched from the column, since fetching may
    // convert the value and make a later type query meaningless.
    int type = sqlite3_column_type(s.stmt, 2);
    bool fits = false;
    switch (sqlite3_column_int(s.stmt, 1)) {
      case kKindInt: {
        sqlite3_int64 v = sqlite3_column_int64(s.stmt, 2);
        // SQLite integers have 64 bits. A stored 3000000000 is above INT_MAX, so the row is
        // skipped instead of being cut down to some other int.
        fits = type == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX;
        if (fits) out.insert_or_assign(std::move(key), int(v));
        break;
      }
      case kKindFloat:
        // SQLite stores NaN as NULL.
        fits = type == SQLITE_FLOAT || type == SQLITE_NULL;
        if (fits)
          out.insert_or_assign(std::move(key),
                               type == SQLITE_NULL ? std::nanf("") : float(sqlite3_column_double(s.stmt, 2)));
        break;
      case kKindString: {
        fits = type == SQLITE_TEXT;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 2));
        if (fits)
          out.insert_or_assign(std::move(key), std::string(text ? text : "", size_t(sqlite3_column_bytes(s.stmt, 2))));
        break;
      }
      default: break;
    }
    // The key is moved from only when the row fits, so it is still intact here. An unknown kind
    // leaves fits false and is counted too.
    if (!fits && skipped++ == 0) firstSkipped = std::move(key);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must stay alive and
// unchanged until the statement has run and its binding is replaced or cleared. The explicit
// length means the view needs no terminator.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// A rename is durable only once the folder holding the name is synced. A bare file name has an
// empty parent path, which stands for the current folder. Failures are ignored, as the rename
// itself has already happened.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

int OpenDataFile(const fs::path& file, int flags, std::string& why) {
  const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    // Building the message may change errno, so it is saved first and put back for the caller.
    const int error = errno;
    why = error == ELOOP ? "it is a link, which is not followed" : std::strerror(error);
    errno = error;
    return -1;
  }
  struct stat st {};
  // The check is made on the open descriptor, not on the path, so the file examined is the very
  // one returned even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder" : S_ISFIFO(st.st_mode) ? "it is a FIFO" : "it is not a regular file";
    ::close(fd);
    // Set after close, which may itself change errno.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

fs::path DataFolder(const fs::path& chosenFolder) {
  fs::path folder = chosenFolder;
  if (folder.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative XDG_DATA_HOME is passed over in favour of HOME, and an unset or
    // empty HOME in favour of the user's entry in the password database.
    if (xdg && fs::path(xdg).is_absolute()) {
      folder = fs::path(xdg) / "duvetta";
    } else {
      const char* home = std::getenv("HOME");
      if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
      }
      if (!home || !*home) {
        Log::Error("cannot find the data folder: neither XDG_DATA_HOME nor HOME is set");
        return {};
      }
      folder = fs::path(home) / ".local" / "share" / "duvetta";
    }
  }
  // Error codes, never exceptions: a name too long or a folder that cannot be entered is
  // one line, not an abort.
  std::error_code error, statError;
  fs::create_directories(folder, error);
  // Whether the folder exists now decides, not the result of creating it. The creation error is
  // kept apart from this check's own so that the log can name the first cause.
  if (!fs::is_directory(folder, statError)) {
    const std::string why = error       ? error.message()
                            : statError ? statError.message()
                                        : std::string("a file of that name is in the way");
    Log::Error("cannot create the data folder " + Quoted(folder) + ": " + why + "; changes will be kept in memory only");
    return {};
  }
  return folder;
}

// The open database of a persistent store, with the statements Save runs.
struct PrefsDatabase {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* deleteOne = nullptr;
  sqlite3_stmt* deleteAll = nullptr;

  PrefsDatabase() = default;
  PrefsDatabase(const PrefsDatabase&) = delete;
  PrefsDatabase& operator=(const PrefsDatabase&) = delete;
  ~PrefsDatabase() {
    // Statements go before the connection, because sqlite3_close refuses to close while any are
    // left. Finalizing a null pointer does nothing, so a partly built object can be destroyed as
    // well.
    for (sqlite3_stmt* stmt : {begin, commit, rollback, upsert, deleteOne, deleteAll}) sqlite3_finalize(stmt);
    sqlite3_close(db);  // the last connection checkpoints the WAL into the database
  }
};

namespace {

// Opens (or creates) the store at file for reading and writing and loads its
// values. Sets database only when the result is Valid.
Check OpenDatabase(const fs::path& file, std::unique_ptr<PrefsDatabase>& database, ValueMap& values, std::string& reason) {
  // Until the last lines everything lives in locals, so each early return closes the connection
  // and leaves database and values untouched. Open relies on this: the file is closed again before
  // it is renamed.
  auto d = std::make_unique<PrefsDatabase>();
  int rc = sqlite3_open_v2(file.c_str(), &d->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE |
                               SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  // SQLite usually hands back a connection even when opening fails. It supplies the message here,
  // and the destructor closes it.
  if (rc != SQLITE_OK) return Classify(d->db, rc, reason);
  if (sqlite3_db_readonly(d->db, "main") == 1) {  // SQLite falls back to reading a write-protected file
    reason = "the file is write-protected";
    return Check::Failed;
  }
  // A lock held by another connection is waited for up to 2 seconds before a call gives
  // SQLITE_BUSY. This also bounds how long Save waits for such a lock.
  sqlite3_busy_timeout(d->db, 2000);
  bool fresh = false;
  // Checked before the journal mode is switched, since that switch writes to the file and would
  // alter another program's database.
  Check check = CheckLayout(d->db, fresh, reason);
  if (check != Check::Valid) return check;

  std::string mode;
  rc = QueryText(d->db, "PRAGMA journal_mode = WAL", mode);
  if (rc == SQLITE_OK) rc = Exec(d->db, "PRAGMA synchronous = FULL");
  // The table and both marks are committed together. A crash leaves either an empty database,
  // which is fresh again next time, or a complete store, never a table without its application id
  // that CheckLayout would take for a foreign file.
  if (rc == SQLITE_OK && fresh)
    rc = Exec(d->db, std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                         "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                         "; PRAGMA user_version = " + std::to_string(kLayoutVersion) + "; COMMIT");
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&d->begin, "BEGIN IMMEDIATE"},
      {&d->commit, "COMMIT"},
      {&d->rollback, "ROLLBACK"},
      {&d->upsert, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
      {&d->deleteOne, "DELETE FROM prefs WHERE key = ?1"},
      {&d->deleteAll, "DELETE FROM prefs"},
  };
  // Preparing has to follow the creation of the table, because SQLite resolves table names at this
  // point. After the first failure the remaining statements stay null.
  for (const auto& [stmt, sql] : statements)
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(d->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  int skipped = 0;
  std::string firstSkipped;
  ValueMap loaded;
  if (rc == SQLITE_OK) rc = LoadRows(d->db, loaded, skipped, firstSkipped);
  if (rc != SQLITE_OK) return Classify(d->db, rc, reason);

  if (mode != "wal")
    Log::Warning("preference store " + Quoted(file) + " cannot use WAL mode (journal mode is " + mode +
                 "); saves still wait until they are on disk");
  if (skipped > 0)
    Log::Warning("preference store " + Quoted(file) + ": skipped " + std::to_string(skipped) +
                 " stored values that do not fit their type (the first under key \"" + firstSkipped + "\")");
  values = std::move(loaded);
  database = std::move(d);
  return Check::Valid;
}

// A file: URI naming path, for sqlite3_open_v2 with SQLITE_OPEN_URI.
std::string FileUri(const fs::path& path, const char* query) {
  std::string uri = "file:";
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // Bytes with a meaning in a URI are escaped, or a "?" in a folder name would end the path and
  // begin the query. For example "/a b?" becomes "/a%20b%3F".
  for (unsigned char c : (error ? path : absolute).string()) {
    if (std::isalnum(c) || std::strchr("/-_.~", c)) {
      uri += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + query;
}

// The values saved in file, read without writing anything and without a lock;
// false when they cannot be read (a fresh or foreign file reads as nothing).
bool ReadValues(const std::string& uri, ValueMap& loaded) {
  sqlite3* db = nullptr;
  bool read = false;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr) ==
      SQLITE_OK) {
    sqlite3_busy_timeout(db, 500);
    bool fresh = false;
    std::string reason, firstSkipped;
    int skipped = 0;
    const Check check = CheckLayout(db, fresh, reason);
    // An Invalid file counts as read, with no values, so ReadSnapshot does not try it a second
    // time. Only Failed or an error while loading rows leads to the second attempt.
    read = check == Check::Invalid ||
           (check == Check::Valid && (fresh || LoadRows(db, loaded, skipped, firstSkipped) == SQLITE_OK));
    // LoadRows may have stored some rows before it failed; a partial set is dropped rather than
    // passed on.
    if (check != Check::Valid || fresh || !read) loaded.clear();
  }
  sqlite3_close(db);
  return read;
}

// The saved values of a store this copy cannot write. A WAL database is read through its
// shared-memory file, which cannot be made where nothing may be written (a read-only file
// system or folder, a full disk); the file is then read as it stands on disk, which holds
// every value once the last run closed it.
ValueMap ReadSnapshot(const fs::path& file) {
  ValueMap loaded;
  // With immutable=1 SQLite takes the file as unchanging: it uses no locks and does not look at
  // the -wal file. It comes second because values still held only in the WAL are not seen this
  // way.
  if (!ReadValues(FileUri(file, ""), loaded)) ReadValues(FileUri(file, "?immutable=1"), loaded);
  return loaded;
}

// Refuses anything but a regular file (or nothing yet) at the store's paths before any of
// them is opened: opening a FIFO or a device could block the game forever, and a link
// would have the game write wherever it points.
bool CheckFileKinds(const fs::path& file, std::string& reason) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
    const std::string path = file.string() + suffix;
    struct stat st {};
    // lstat looks at the link itself, so even a link whose target is missing is refused rather
    // than taken as a free name.
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      reason = "\"" + path + "\": " + std::strerror(errno);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      reason = "\"" + path + "\" is " +
               (S_ISLNK(st.st_mode)    ? "a link, which is not followed"
                : S_ISDIR(st.st_mode)  ? "a folder"
                : S_ISFIFO(st.st_mode) ? "a FIFO"
                                       : "not a regular file");
      return false;
    }
  }
  return true;
}

// Renames file (with its -wal and -shm files) to a free "<file>.corrupt-..."
// name; the -wal must go with it or SQLite would replay its pages onto the
// new store.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& reason) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".corrupt-" + stamp;
  std::error_code error;
  // Two moves within the same second would share a stamp, so the second gets "-2", the next "-3".
  // A leftover -wal also makes a name taken, or the moved database would be paired with the wrong
  // log.
  for (int n = 1;; ++n) {
    aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (!fs::exists(aside, error) && !fs::exists(aside.string() + "-wal", error)) break;
  }
  // The database itself goes last. If the moves stop halfway, it still holds its old name, and no
  // new store is created beside a -wal that belongs to the old one.
  for (const char* suffix : {"-wal", "-shm", ""}) {
    const fs::path from = file.string() + suffix;
    if (!fs::exists(from, error)) continue;
    fs::rename(from, aside.string() + suffix, error);
    if (error) {
      reason = "renaming " + Quoted(from) + ": " + error.message();
      return false;
    }
  }
  SyncFolder(file.parent_path());
  return true;
}

}  // namespace

PrefsStore::PrefsStore() = default;
PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const fs::path& file) {
  // Saves and releases whatever was open, so this store's own lock cannot block opening the same
  // file again, and values_ starts empty.
  Close();
  const std::string memoryOnly = "; changes will be kept in memory only";
  if (file.empty()) {
    Log::Error("no file given for the preference store" + memoryOnly);
    return false;
  }
  file_ = file;

  std::string reason;
  if (!CheckFileKinds(file, reason)) {
    Log::Error("cannot open preference store " + Quoted(file) + " (" + reason + ")" + memoryOnly);
    return false;
  }
  const std::string lockFile = file.string() + ".lock";
  // The lock comes before the database is touched, so two running copies cannot both create the
  // store or move it aside.
  lockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0644);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    // Kept before ReleaseLock, whose close may change errno. A lock file that could not be opened
    // also arrives here, with an error other than EWOULDBLOCK.
    int error = errno;
    ReleaseLock();
    if (error == EWOULDBLOCK)
      Log::Warning("preference store " + Quoted(file) + " is in use by another running copy of the game" + memoryOnly);
    else
      Log::Error("cannot open preference store " + Quoted(file) + " (lock file " + Quoted(lockFile) + ": " +
                 std::strerror(error) + ")" + memoryOnly);
    values_ = ReadSnapshot(file);
    return false;
  }

  Check check = OpenDatabase(file, db_, values_, reason);
  if (check == Check::Failed) {
    Log::Error("cannot open preference store " + Quoted(file) + " (" + reason + ")" + memoryOnly);
    // Giving the lock back lets another copy open the store for writing while this one works from
    // memory.
    ReleaseLock();
    values_ = ReadSnapshot(file);
    return false;
  }
  if (check == Check::Valid) return true;

  const std::string invalid = "preference store " + Quoted(file) + " is not a valid store (" + reason + ")";
  fs::path aside;
  std::string moveError;
  if (!MoveAside(file, aside, moveError)) {
    Log::Error(invalid + " and cannot be moved aside (" + moveError + "); it is left as it is" + memoryOnly);
    ReleaseLock();
    return false;
  }
  // The old name is free now, so this normally finds a fresh database and creates the table. The
  // lock has been held throughout, as it sits on a separate file that is not renamed.
  if (OpenDatabase(file, db_, values_, reason) != Check::Valid) {
    Log::Error(invalid + "; moved it to " + Quoted(aside) + ", but cannot make a new store (" + reason + ")" + memoryOnly);
    ReleaseLock();
    return false;
  }
  Log::Error(invalid + "; moved it to " + Quoted(aside) + " and started from defaults");
  return true;
}

// Takes no lock and leaves db_ null, so it can read a store that another copy has open, and later
// changes are neither noted nor written.
bool PrefsStore::OpenCopy(const fs::path& file) {
  Close();
  std::string reason;
  if (!CheckFileKinds(file, reason)) {
    Log::Error("cannot read preference store " + Quoted(file) + " (" + reason + "); starting from defaults");
    return false;
  }
  std::error_code error;
  if (!fs::exists(file, error)) return false;
  values_ = ReadSnapshot(file);
  return true;
}

// The order matters: Save needs the open database, and the connection must close, with its
// checkpoint, while the lock is still held. Changes that this Save cannot write are lost when the
// map is cleared. The afterWrite_ callback stays set for the next file.
void PrefsStore::Close() {
  Save();
  db_.reset();
  ReleaseLock();
  values_.clear();
  changed_.clear();
  clearAll_ = false;
  file_.clear();
}

void PrefsStore::ReleaseLock() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing the only descriptor drops the flock
  lockFd_ = -1;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

namespace {
// No conversion takes place between types. With int 3 stored under a key, GetFloat with a default
// of 0.5 returns 0.5, and the stored 3 stays as it is.
template <typename T, typename D>
T Read(const ValueMap& values, std::string_view key, D&& defaultValue) {
  auto it = values.find(key);
  if (it != values.end())
    if (const T* value = std::get_if<T>(&it->second)) return *value;
  return T(std::forward<D>(defaultValue));
}
}  // namespace

int PrefsStore::GetInt(std::string_view key, int defaultValue) const { return Read<int>(values_, key, defaultValue); }
float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  return Read<float>(values_, key, defaultValue);
}
std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return Read<std::string>(values_, key, defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// Setting a key repeatedly before a save leaves one mark, and Save reads the value from the map at
// that time: setting 1 and then 2 writes one row holding 2. An equal value is marked and written
// again as well.
void PrefsStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  MarkChanged(key);
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  // A marked key that is missing from values_ is how Save recognises a deletion. If the key was
  // never written, the DELETE matches no row, which is not an error.
  MarkChanged(key);
}

void PrefsStore::DeleteAll() {
  values_.clear();
  if (!db_) return;
  // Earlier marks are pointless once the whole table is to be emptied. Keys set afterwards are
  // marked anew, so DeleteAll followed by SetInt("a", 1) saves as an emptied table plus one row.
  changed_.clear();
  clearAll_ = true;
}

void PrefsStore::MarkChanged(std::string_view key) {
  if (db_ && changed_.find(key) == changed_.end()) changed_.emplace(key);
}

bool PrefsStore::Save() {
  if (!db_ || (changed_.empty() && !clearAll_)) return true;
  PrefsDatabase& d = *db_;
  // BEGIN IMMEDIATE asks for the write lock at once, so a conflict with another connection shows
  // up before any row is changed.
  int rc = Run(d.begin);
  // Must run before the loop, or it would remove the rows just written.
  if (rc == SQLITE_OK && clearAll_) rc = Run(d.deleteAll);
  for (auto key = changed_.begin(); rc == SQLITE_OK && key != changed_.end(); ++key) {
    auto it = values_.find(*key);
    if (it == values_.end()) {
      rc = BindText(d.deleteOne, 1, *key);
      if (rc == SQLITE_OK) rc = Run(d.deleteOne);
      continue;
    }
    rc = BindText(d.upsert, 1, *key);
    if (rc != SQLITE_OK) break;
    sqlite3_bind_int(d.upsert, 2, int(it->second.index()));
    if (const int* i = std::get_if<int>(&it->second))
      rc = sqlite3_bind_int(d.upsert, 3, *i);
    else if (const float* f = std::get_if<float>(&it->second))
      rc = sqlite3_bind_double(d.upsert, 3, double(*f));
    else
      rc = BindText(d.upsert, 3, std::get<std::string>(it->second));
    if (rc == SQLITE_OK) rc = Run(d.upsert);
  }
  if (rc == SQLITE_OK) rc = Run(d.commit);
  // The bindings still point into changed_ and values_, whose strings may be changed or freed
  // after this call, so they are cleared on success and failure alike.
  sqlite3_clear_bindings(d.upsert);
  sqlite3_clear_bindings(d.deleteOne);
  if (rc != SQLITE_OK) {
    // Copied before the rollback, which would replace the connection's message with its own.
    const std::string message = sqlite3_errmsg(d.db);
    // Some errors, such as a full disk, can make SQLite roll back by itself. Autocommit is then on
    // again, and another ROLLBACK would fail for lack of a transaction.
    if (!sqlite3_get_autocommit(d.db)) Run(d.rollback);
    Log::Error("cannot save preference store " + Quoted(file_) + " (" + message +
               "); the changes stay in memory and the next save tries again");
    return false;
  }
  // The marks are dropped only after the commit succeeded, so a failed save is repeated in full.
  // The callback runs last and finds nothing pending.
  changed_.clear();
  clearAll_ = false;
  if (afterWrite_) afterWrite_();
  return true;
}

std::vector<std::pair<std::string, std::string>> PrefsStore::Dump() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, value] : values_) {
    std::string text;
    if (const int* i = std::get_if<int>(&value))
      text = "int " + std::to_string(*i);
    else if (const float* f = std::get_if<float>(&value)) {
      char buf[32];
      // Nine significant digits are enough to tell any two floats apart, so 0.1f shows as "float
      // 0.100000001".
      std::snprintf(buf, sizeof buf, "float %.9g", double(*f));
      text = buf;
    } else
      text = "string " + std::get<std::string>(value);
    out.emplace_back(key, std::move(text));
  }
  return out;
}

}  // namespace duvetta

#include "engine/store/sqlite_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/app/log.h"
#include "engine/platform/persistent_storage.h"

namespace engine {
namespace {

// How a value's type is kept in the `type` column. The numbers are on players' disks: never reuse.
enum class StoredType : int { Int = 0, Float = 1, String = 2 };

// The open may wait for a second copy of the game at start-up; a write during play may not hold a
// frame up, and a retry from the frame loop does not wait at all. Closing waits again, as the last
// chance for what is still pending.
constexpr int kOpenLockWaitMs = 2000;
constexpr int kWriteLockWaitMs = 5;
constexpr int kRetryLockWaitMs = 0;
constexpr int kCloseLockWaitMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";

std::string Message(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
  const char* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  return bytes ? std::string(bytes, sqlite3_column_bytes(statement, column)) : std::string();
}

// An empty view may have no data pointer, and SQLite binds a null pointer as NULL, not as "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// One database connection that closes itself unless handed on.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  sqlite3* Release() { return std::exchange(db, nullptr); }
};

// Whether SQLite refuses the file at `path` as no database at all. Asked on a read-only, immutable
// connection, which touches nothing: a normal open would delete a -wal it finds next to such a
// file, and that may be the player's last progress.
bool IsNotADatabase(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (char c : path.string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  Connection probe;
  if (sqlite3_open_v2(uri.c_str(), &probe.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    return false;  // missing or unreadable: the real open says what is wrong
  }
  sqlite3_extended_result_codes(probe.db, 1);
  int rc = sqlite3_exec(probe.db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  return (rc & 0xff) == SQLITE_NOTADB;
}

// Reads the whole file before anything writes to it, so a damaged database is found while it is
// still untouched. quick_check reads every page; the store is at most a few megabytes.
bool IsHealthy(sqlite3* db, std::string& error) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
  std::string firstProblem;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && firstProblem.empty()) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      std::string line = text ? reinterpret_cast<const char*>(text) : "";
      if (line != "ok") firstProblem = line;
    }
  }
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db);
  } else if (!firstProblem.empty()) {
    error = "damaged database: " + firstProblem;
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE && firstProblem.empty();
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Renames `path` and its WAL companions aside. The -wal must go too: left in place it would be
// replayed into the fresh database.
bool MoveAside(const std::filesystem::path& path, std::filesystem::path& aside, std::string& error) {
  std::string base = path.string() + ".corrupt-" + UtcStamp();
  aside = base;
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = base + "-" + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  for (const char* companion : {"-wal", "-shm"}) {
    std::filesystem::path from = path.string() + companion;
    if (!ec && std::filesystem::exists(from)) std::filesystem::rename(from, aside.string() + companion, ec);
  }
  if (ec) error = "cannot move the unreadable file aside: " + ec.message();
  return !ec;
}

bool OpenConnection(const std::filesystem::path& path, Connection& connection, std::string& error) {
  int rc = sqlite3_open_v2(path.c_str(), &connection.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = Message(connection.db, rc);
    return false;
  }
  sqlite3_extended_result_codes(connection.db, 1);
  // A second copy of the game writing at the same moment waits for its turn instead of failing.
  sqlite3_busy_timeout(connection.db, kOpenLockWaitMs);

  if (!IsHealthy(connection.db, error)) return false;
  if (sqlite3_db_readonly(connection.db, "main") == 1) {
    error = "the file is read-only";
    return false;
  }

  sqlite3_stmt* journal = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(connection.db, "PRAGMA journal_mode=WAL", -1, &journal, nullptr) == SQLITE_OK &&
      sqlite3_step(journal) == SQLITE_ROW) {
    mode = reinterpret_cast<const char*>(sqlite3_column_text(journal, 0));
  }
  sqlite3_finalize(journal);
  if (mode != "wal") {
    // Still durable with a rollback journal, only slower per write.
    Log::Warning("Player data at {} runs without WAL (journal mode '{}'): {}", path.string(), mode,
                 sqlite3_errmsg(connection.db));
  }
  return Exec(connection.db, "PRAGMA synchronous=NORMAL", error) && Exec(connection.db, kSchema, error);
}

// The value of a row as its type column says, or nothing with the reason it cannot be read.
std::optional<PrefValue> DecodeRow(sqlite3_stmt* row, std::string& problem) {
  const sqlite3_int64 type = sqlite3_column_int64(row, 1);
  const int kind = sqlite3_column_type(row, 2);
  if (type == static_cast<int>(StoredType::Int) && kind == SQLITE_INTEGER) {
    const sqlite3_int64 value = sqlite3_column_int64(row, 2);
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      return static_cast<int>(value);
    problem = fmt::format("the whole number {} does not fit 32 bits", value);
    return std::nullopt;
  }
  if (type == static_cast<int>(StoredType::Float) && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER))
    return static_cast<float>(sqlite3_column_double(row, 2));
  if (type == static_cast<int>(StoredType::String) && (kind == SQLITE_TEXT || kind == SQLITE_BLOB))
    return ColumnBytes(row, 2);
  static constexpr const char* kKinds[] = {"", "a whole number", "a real number", "a text", "bytes", "null"};
  problem = type < 0 || type > 2 ? fmt::format("unknown type {}", type)
                                 : fmt::format("type {} holding {}", type, kKinds[kind]);
  return std::nullopt;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& path, std::string& error) {
  if (IsNotADatabase(path)) {
    std::filesystem::path aside;
    if (!MoveAside(path, aside, error)) return nullptr;
    Log::Warning("Player data at {} was not a database; kept it as {} and started afresh", path.string(),
                 aside.string());
  }
  Connection connection;
  if (!OpenConnection(path, connection, error)) return nullptr;
  std::unique_ptr<SqliteStore> store(new SqliteStore(connection.Release(), path));
  if (!store->Load(error) || !store->Prepare(error)) return nullptr;
  return store;
}

SqliteStore::~SqliteStore() {
  if (!Flush(kCloseLockWaitMs))
    Log::Error("Player data: {} change(s) could not be saved to {} before closing", PendingCount(), path_.string());
  sqlite3_finalize(rename_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(deleteAll_);
  sqlite3_close_v2(db_);
}

bool SqliteStore::Prepare(std::string& error) {
  auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_);
    return false;
  };
  return prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                 " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                 &upsert_) &&
         prepare("DELETE FROM prefs WHERE key = ?1", &delete_) && prepare("DELETE FROM prefs", &deleteAll_) &&
         prepare("UPDATE prefs SET key = ?2 WHERE key = ?1", &rename_);
}

bool SqliteStore::Load(std::string& error) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(select);
    if (rc != SQLITE_ROW) break;
    std::string key = ColumnBytes(select, 0);
    std::string problem;
    if (std::optional<PrefValue> value = DecodeRow(select, problem)) {
      cache_.Set(key, std::move(*value));
    } else {
      // Written by a newer version of the game, or by hand: not ours to change.
      Log::Warning("Player data: '{}' cannot be read ({}); left as it is and kept aside before the key is written",
                   key, problem);
      unreadable_.insert(std::move(key));
    }
  }
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_finalize(select);
  return rc == SQLITE_DONE;
}

std::optional<PrefValue> SqliteStore::Get(std::string_view key) const { return cache_.Get(key); }

bool SqliteStore::Has(std::string_view key) const { return cache_.Has(key) || unreadable_.contains(key); }

bool SqliteStore::Set(std::string_view key, PrefValue value) {
  cache_.Set(key, value);
  pending_.insert_or_assign(std::string(key), std::move(value));
  return Flush(kWriteLockWaitMs);
}

bool SqliteStore::Delete(std::string_view key) {
  cache_.Delete(key);
  pending_.insert_or_assign(std::string(key), std::nullopt);
  return Flush(kWriteLockWaitMs);
}

bool SqliteStore::DeleteAll() {
  cache_.DeleteAll();
  unreadable_.clear();
  pending_.clear();
  pendingDeleteAll_ = true;
  return Flush(kWriteLockWaitMs);
}

bool SqliteStore::Flush() { return Flush(kRetryLockWaitMs); }

bool SqliteStore::Flush(int lockWaitMs) {
  if (pending_.empty() && !pendingDeleteAll_) return true;
  sqlite3_busy_timeout(db_, lockWaitMs);
  std::string error;
  std::vector<std::pair<std::string, std::string>> renamed;
  bool began = Exec(db_, "BEGIN IMMEDIATE", error);
  if (!began || !WritePending(renamed, error) || !Exec(db_, "COMMIT", error)) {
    std::string ignored;
    if (began) Exec(db_, "ROLLBACK", ignored);
    if (!writeFailing_)
      Log::Error("Player data: {} change(s) wait to be saved to {} ({}); trying again", PendingCount(), path_.string(),
                 error);
    writeFailing_ = true;
    return false;
  }
  for (auto& [from, to] : renamed) {
    Log::Warning("Player data: the unreadable '{}' is kept as '{}'", from, to);
    unreadable_.erase(from);
    unreadable_.insert(std::move(to));
  }
  PlayerDataChanged();
  if (writeFailing_) Log::Info("Player data: the changes that waited are saved to {}", path_.string());
  writeFailing_ = false;
  pending_.clear();
  pendingDeleteAll_ = false;
  return true;
}

bool SqliteStore::WritePending(std::vector<std::pair<std::string, std::string>>& renamed, std::string& error) {
  if (pendingDeleteAll_ && !Run(deleteAll_, error)) return false;
  for (const auto& [key, value] : pending_) {
    if (unreadable_.contains(key)) {
      std::string aside = FreeCorruptKey(key);
      BindText(rename_, 1, key);
      BindText(rename_, 2, aside);
      if (!Run(rename_, error)) return false;
      renamed.emplace_back(key, std::move(aside));
    }
    if (!value) {
      BindText(delete_, 1, key);
      if (!Run(delete_, error)) return false;
      continue;
    }
    BindText(upsert_, 1, key);
    if (const int* i = std::get_if<int>(&*value)) {
      sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Int));
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&*value)) {
      sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Float));
      sqlite3_bind_double(upsert_, 3, *f);
    } else {
      sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::String));
      BindText(upsert_, 3, std::get<std::string>(*value));
    }
    if (!Run(upsert_, error)) return false;
  }
  return true;
}

std::string SqliteStore::FreeCorruptKey(std::string_view key) const {
  for (int n = 1;; ++n) {
    std::string aside = CorruptKey(key, n);
    if (!Has(aside) && !pending_.contains(aside)) return aside;
  }
}

bool SqliteStore::Run(sqlite3_stmt* statement, std::string& error) {
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
  sqlite3_reset(statement);
  // Bound texts point into the caller's strings; do not keep them past this call.
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

}  // namespace engine

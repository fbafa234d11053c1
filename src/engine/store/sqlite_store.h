#pragma once
// The player's store: one SQLite file in WAL mode with synchronous=NORMAL, so every committed
// write survives a killed process (a phone kills apps without warning; so does a desktop's
// session end). Each Set is one committed statement; reads come from a copy in memory, loaded
// when the file is opened, so the game may read prefs every frame.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/memory_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public KeyValueStore {
 public:
  // Opens the store at `path`, creating the file if it is missing. On failure returns nullptr
  // and says why in `error`.
  //
  // Player data is never thrown away: a file that SQLite does not recognise as a database is
  // renamed aside to `<name>.corrupt-<UTC time>` (its -wal and -shm with it) and a fresh store
  // starts in its place; a database that is damaged inside, or cannot be written, is left exactly
  // as it is and the open fails.
  static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& path, std::string& error);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<PrefValue> Get(std::string_view key) const override;
  bool Has(std::string_view key) const override;
  bool Set(std::string_view key, PrefValue value) override;
  bool Delete(std::string_view key) override;
  bool DeleteAll() override;

  const std::filesystem::path& Path() const { return path_; }

 private:
  SqliteStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
  bool Prepare(std::string& error);
  bool Load(std::string& error);
  // Steps a bound statement once and makes it ready for the next use.
  bool Run(sqlite3_stmt* statement, std::string& error);

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  MemoryStore cache_;
};

}  // namespace engine

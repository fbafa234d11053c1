#pragma once
// The player's store: one SQLite file in WAL mode with synchronous=NORMAL, so every committed
// write survives a killed process (a phone kills apps without warning; so does a desktop's
// session end). Each Set is one committed transaction; reads come from a copy in memory, loaded
// when the file is opened, so the game may read prefs every frame.
//
// Another program holding the file's write lock (a second copy of the game, a backup tool) must
// neither freeze a frame nor cost a change: a write waits only a few milliseconds for the lock,
// and what could not be written stays pending, newest value per key, and goes out with the next
// write or the next Flush (the frame loop calls it every frame).
//
// A row this version cannot read (an unknown type, a whole number beyond 32 bits, a value of
// another kind than its type says) reads as absent but is never overwritten: the first write to
// its key renames it to CorruptKey first, in the same transaction.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
  bool Flush() override;

  const std::filesystem::path& Path() const { return path_; }
  // Changes made but not yet on disk.
  size_t PendingCount() const { return pending_.size() + (pendingDeleteAll_ ? 1 : 0); }

 private:
  SqliteStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
  bool Prepare(std::string& error);
  bool Load(std::string& error);
  // Writes every pending change in one transaction, waiting at most `lockWaitMs` for the lock.
  bool Flush(int lockWaitMs);
  bool WritePending(std::vector<std::pair<std::string, std::string>>& renamed, std::string& error);
  // The first kept-aside name of `key` that no row has.
  std::string FreeCorruptKey(std::string_view key) const;
  // Steps a bound statement once and makes it ready for the next use.
  bool Run(sqlite3_stmt* statement, std::string& error);

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* rename_ = nullptr;
  MemoryStore cache_;
  // Keys whose rows could not be read; they are in the file but not in the cache.
  std::set<std::string, std::less<>> unreadable_;
  // Changes not yet written, by key: the value, or nothing for a deletion.
  std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
  bool pendingDeleteAll_ = false;
  // Set from the first failed write until a write succeeds again, so a locked file is logged once.
  bool writeFailing_ = false;
};

}  // namespace engine

// The SQLite store on real files: what survives a restart, what a second program holding the file
// costs, and what happens to a file that cannot be used.
#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/app/log.h"
#include "engine/store/player_prefs.h"
#include "sqlite_store_fixture.h"

namespace engine {
namespace {

// Reads in binary mode so the bytes can be compared exactly, zero bytes included.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are written before the next step opens the file.
void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Sorted because directory iteration has no fixed order. A name sorts before the same name with a
// suffix, so a database file comes before its "-wal".
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}


TEST_F(SqliteStoreTest, ValuesAndDeletionsSurviveReopening) {
  {
    // The inner scope closes the store, so the values below are read back from the file by a new
    // one.
    auto store = Open();
    store->Set("int", 42);
    // A third has no exact binary form, so the equality check after reopening shows that the float
    // comes back bit for bit.
    store->Set("float", 1.0f / 3.0f);
    store->Set("text", std::string("商店"));
    store->Set("gone", 1);
    store->Delete("gone");
  }
  auto store = Open();
  EXPECT_EQ(store->Get("int"), PrefValue(42));
  EXPECT_EQ(store->Get("float"), PrefValue(1.0f / 3.0f));
  EXPECT_EQ(store->Get("text"), PrefValue(std::string("商店")));
  EXPECT_FALSE(store->Has("gone"));

  store->DeleteAll();
  // Closing first makes the last check read the emptied file through a new store.
  store.reset();
  EXPECT_FALSE(Open()->Has("int"));
}

TEST_F(SqliteStoreTest, UnopenablePathFallsBackToMemoryWithOneError) {
  // A regular file in the place of a folder means no database can be opened or created beneath it.
  WriteAll(dir_.path / "file", "a file where a folder should be");
  LogCapture log;
  EXPECT_FALSE(PlayerPrefs::OpenFile(dir_.path / "file" / "prefs.db"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "prefs.db"));

  // The game plays on, in memory.
  EXPECT_TRUE(PlayerPrefs::SetInt("level", 3));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
  EXPECT_EQ(ReadAll(dir_.path / "file"), "a file where a folder should be");
}

TEST_F(SqliteStoreTest, FileThatIsNoDatabaseIsKeptAsideAndAFreshStoreStarts) {
  WriteAll(file_, "these are not the bytes of a database, but they are the player's");
  // SQLite names a write-ahead log after its database plus "-wal". Left in place, this one would
  // lie beside the fresh database under the name that belongs to it.
  WriteAll(file_.string() + "-wal", "stale journal");
  LogCapture log;

  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->Has("anything"));
  EXPECT_TRUE(store->Set("level", 1));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a database"));

  std::vector<fs::path> aside = FilesStartingWith(dir_.path, "prefs.db.corrupt-");
  // ASSERT, because the lines below index both entries.
  ASSERT_EQ(aside.size(), 2u);  // the file and its journal, paired by name
  EXPECT_EQ(ReadAll(aside[0]), "these are not the bytes of a database, but they are the player's");
  EXPECT_EQ(aside[1], aside[0].string() + "-wal");
  EXPECT_EQ(ReadAll(aside[1]), "stale journal");
}

// Changes the file behind the store's back through plain SQLite. The open flags do not include
// create, so the file and its prefs table must already exist.
void RawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close_v2(db);
}

TEST_F(SqliteStoreTest, RowsThatCannotBeReadAreNeitherTruncatedNorOverwritten) {
  // `row` is what gets inserted; `type`, `value` and `kind` are what the copy set aside must still
  // hold. 4294967297 is 2^32 + 1, so cutting it to 32 bits would give a plausible score of 1.
  const struct {
    const char* key;
    const char* row;  // type, value as SQL
    sqlite3_int64 type;
    const char* value;
    int kind;
    const char* problem;
  } cases[] = {
      {"HighestScore", "0, 4294967297", 0, "4294967297", SQLITE_INTEGER, "4294967297 does not fit 32 bits"},
      {"lastScore", "0, -2147483649", 0, "-2147483649", SQLITE_INTEGER, "does not fit 32 bits"},
      // A type beyond 32 bits is no type of ours, not type 0.
      {"PassCP", "4294967296, 5", 4294967296, "5", SQLITE_INTEGER, "unknown type 4294967296"},
      {"playerSave_LevelData", R"(0, '{"lastScore":5}')", 0, R"({"lastScore":5})", SQLITE_TEXT, "type 0 holding a text"},
      {"volume", "1, 'loud'", 1, "loud", SQLITE_TEXT, "type 1 holding a text"},
      {"UserName", "2, 7", 2, "7", SQLITE_INTEGER, "type 2 holding a whole number"},
      {"future", "7, 'x'", 7, "x", SQLITE_TEXT, "unknown type 7"},
  };
  // Opening and closing a store once creates the file and the prefs table that the raw inserts
  // need.
  Open().reset();
  for (const auto& c : cases)
    RawExec(file_, fmt::format("INSERT INTO prefs (key, type, value) VALUES ('{}', {})", c.key, c.row));
  // Takes the name the copy of "future" would get, so that copy must go to "future.corrupt.2" and
  // leave this row alone.
  RawExec(file_, "INSERT INTO prefs (key, type, value) VALUES ('future.corrupt', 2, 'an older copy')");

  LogCapture log;
  {
    auto store = Open();
    // The order matters: the failed read must leave the key present, and only then does Set put a
    // new value in its place.
    for (const auto& c : cases) {
      EXPECT_FALSE(store->Get(c.key)) << c.key;
      EXPECT_TRUE(store->Has(c.key)) << c.key;
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.problem)) << c.key;
      EXPECT_TRUE(store->Set(c.key, std::string("new"))) << c.key;
    }
  }
  for (const auto& c : cases) {
    const std::string aside = std::string(c.key) == "future" ? "future.corrupt.2" : std::string(c.key) + ".corrupt";
    // Read through raw SQLite, since the store would refuse these values. The type column and the
    // storage class must match the inserted row, not just the text.
    std::optional<Row> kept = RawRow(file_, aside);
    ASSERT_TRUE(kept) << c.key;
    EXPECT_EQ(kept->type, c.type) << c.key;
    EXPECT_EQ(kept->value, c.value) << c.key;
    EXPECT_EQ(kept->kind, c.kind) << c.key;
    EXPECT_EQ(RawRow(file_, c.key)->value, "new") << c.key;
  }
  EXPECT_EQ(RawRow(file_, "future.corrupt")->value, "an older copy");

  // Kept aside once: the copies are not moved again at the next start.
  auto store = Open();
  // The copy still holds 4294967297, as unreadable as before, so a second round of setting aside
  // would create this key.
  EXPECT_FALSE(store->Has("HighestScore.corrupt.corrupt"));
  EXPECT_TRUE(store->Has("HighestScore.corrupt"));
}

TEST_F(SqliteStoreTest, ALockedFileHoldsNoWriteUpAndLosesNone) {
  auto store = Open();
  // Stored before the lock is taken, so deleting it later is a real change that has to wait.
  ASSERT_TRUE(store->Set("gone", 1));
  LogCapture log;
  {
    // Holds the write lock to the end of this scope, where its destructor commits and lets go.
    WriteLock lock(file_);
    // Part of the lock holder's transaction, so 99 reaches the file on release. The game's waiting
    // 2 must then replace it.
    lock.Exec("INSERT INTO prefs (key, type, value) VALUES ('score', 0, 99)");  // older than the game's
    const auto start = std::chrono::steady_clock::now();
    // False means the change has not reached the file yet, not that it is lost: Get below already
    // answers with the newest value.
    EXPECT_FALSE(store->Set("score", 1));
    EXPECT_FALSE(store->Set("score", 2));
    EXPECT_FALSE(store->Set("name", std::string("Ann")));
    EXPECT_FALSE(store->Delete("gone"));
    EXPECT_FALSE(store->Flush());
    // Each of these used to wait two seconds for the lock and then drop the change.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{1});
    EXPECT_EQ(store->Get("score"), PrefValue(2));
    // Four changes but three keys: the second "score" replaces the first, beside "name" and the
    // deletion of "gone".
    EXPECT_EQ(store->PendingCount(), 3u);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a locked file is reported once, not at every try";
  // With the lock gone, one Flush writes out everything that waited.
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->PendingCount(), 0u);
  store.reset();
  EXPECT_EQ(RawRow(file_, "score")->value, "2");
  EXPECT_EQ(RawRow(file_, "name")->value, "Ann");
  EXPECT_FALSE(RawRow(file_, "gone"));
}

TEST_F(SqliteStoreTest, DamagedDatabaseIsLeftUntouched) {
  {
    auto store = Open();
    // About 200,000 bytes of text, enough to pass the 81,920-byte check below and put the
    // overwritten range, bytes 40,960 to 45,055, well inside the file.
    for (int i = 0; i < 200; ++i) store->Set("row" + std::to_string(i), std::string(1000, 'x'));
  }
  // Scribble over a page in the middle of the table; the header stays valid.
  std::string bytes = ReadAll(file_);
  ASSERT_GT(bytes.size(), 20u * 4096);
  std::fill(bytes.begin() + 10 * 4096, bytes.begin() + 11 * 4096, '\xA5');
  WriteAll(file_, bytes);

  LogCapture log;
  // False here means the game runs on the memory store, as with a path that cannot be opened.
  EXPECT_FALSE(PlayerPrefs::OpenFile(file_));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // Unlike a file that is no database at all, this one is neither moved aside nor changed, so
  // whatever is still readable in it stays where it was.
  EXPECT_EQ(ReadAll(file_), bytes);
  EXPECT_TRUE(FilesStartingWith(dir_.path, "prefs.db.corrupt-").empty());
  EXPECT_TRUE(PlayerPrefs::SetInt("level", 2));  // in memory
}

}  // namespace
}  // namespace engine

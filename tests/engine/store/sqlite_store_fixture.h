// The store's test fixture (a fresh file in a temporary folder) and what a second program sees of
// that file through SQLite itself: a raw row, and the file's write lock held.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/player_prefs.h"
#include "engine/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace engine {

namespace fs = std::filesystem;

class SqliteStoreTest : public testing::Test {
 protected:
  std::unique_ptr<SqliteStore> Open() {
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(file_, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  void TearDown() override { PlayerPrefs::Install(nullptr); }

  plumora::testing::TempDir dir_;
  fs::path file_ = dir_.path / "prefs.db";
};

// A row as a raw SQL connection sees it: type column, value, and the value's storage class.
struct Row {
  sqlite3_int64 type;
  std::string value;
  int kind;
};

inline std::optional<Row> RawRow(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, CAST(value AS TEXT), typeof(value) FROM prefs WHERE key = ?1", -1, &select,
                     nullptr);
  sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<Row> row;
  if (sqlite3_step(select) == SQLITE_ROW) {
    const char* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    row = Row{sqlite3_column_int64(select, 0), value ? value : "",
              kind == "integer" ? SQLITE_INTEGER : kind == "real" ? SQLITE_FLOAT : kind == "text" ? SQLITE_TEXT : 0};
  }
  sqlite3_finalize(select);
  sqlite3_close_v2(db);
  return row;
}

// A second program holding the file's write lock, as a backup tool or a second copy of the game does.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  ~WriteLock() {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace engine

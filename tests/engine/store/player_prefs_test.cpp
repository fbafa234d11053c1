// The same behaviour is asked of every backend, so each case runs over the memory store and the
// SQLite store on a temp file.
#include "engine/store/player_prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using plumora::testing::TempDir;

struct MemoryBackend {
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path&) { return std::make_unique<MemoryStore>(); }
};

struct SqliteBackend {
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& dir) {
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dir / PlayerPrefs::kFileName, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
};

struct BackendNames {
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
  }
};

template <typename Backend>
class PlayerPrefsTest : public testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Install(Backend::Open(dir_.path)); }
  void TearDown() override { PlayerPrefs::Install(nullptr); }

  TempDir dir_;
};

using Backends = testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PlayerPrefsTest, Backends, BackendNames);

TYPED_TEST(PlayerPrefsTest, EachTypeReadsBackWhatWasSet) {
  EXPECT_TRUE(PlayerPrefs::SetInt("gold", -2147483647 - 1));
  EXPECT_TRUE(PlayerPrefs::SetFloat("volume", 0.1f));
  EXPECT_TRUE(PlayerPrefs::SetString("name", "Plumora ✓"));

  EXPECT_EQ(PlayerPrefs::GetInt("gold", 5), -2147483647 - 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", 5), 0.1f);  // exactly the float, not a double's rounding
  EXPECT_EQ(PlayerPrefs::GetString("name", "x"), "Plumora ✓");

  // Setting again replaces the value, even with another type.
  PlayerPrefs::SetInt("gold", 7);
  PlayerPrefs::SetString("volume", "loud");
  EXPECT_EQ(PlayerPrefs::GetInt("gold"), 7);
  EXPECT_EQ(PlayerPrefs::GetString("volume"), "loud");
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", -1), -1);
}

TYPED_TEST(PlayerPrefsTest, MissingKeyOrOtherTypeGivesTheDefault) {
  PlayerPrefs::SetInt("int", 3);
  PlayerPrefs::SetFloat("float", 2.5f);
  PlayerPrefs::SetString("text", "4");  // a number in a text is still a text

  EXPECT_EQ(PlayerPrefs::GetFloat("int", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("int", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("float", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("text", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
  EXPECT_TRUE(PlayerPrefs::HasKey("text"));

  // What could not be read is kept aside with its own type, once however often it is read, and
  // the original stays until the key is set again.
  EXPECT_EQ(PlayerPrefs::GetInt("int.corrupt", -1), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("float.corrupt", -1), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("text.corrupt"), "4");
  EXPECT_FALSE(PlayerPrefs::HasKey("int.corrupt.2"));
  EXPECT_EQ(PlayerPrefs::GetInt("int"), 3);
  // Another unreadable value of the same key does not replace the first copy.
  PlayerPrefs::SetString("int", "three");
  EXPECT_EQ(PlayerPrefs::GetInt("int", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("int.corrupt", -1), 3);
  EXPECT_EQ(PlayerPrefs::GetString("int.corrupt.2"), "three");
}

TYPED_TEST(PlayerPrefsTest, ChineseKeyAndMegabyteTextRoundTrip) {
  std::string board;
  while (board.size() < (1 << 20)) board += R"({"level":3,"posx":-1.25,"名字":"金砖2"},)";
  board += std::string("\0tail", 5);  // a zero byte does not end the text

  PlayerPrefs::SetString("无尽模式_棋盘", board);
  PlayerPrefs::SetInt("最高分", 12345);

  EXPECT_EQ(PlayerPrefs::GetString("无尽模式_棋盘"), board);
  EXPECT_EQ(PlayerPrefs::GetInt("最高分"), 12345);
}

TYPED_TEST(PlayerPrefsTest, QuotesAndSqlInKeysAndTextsStayData) {
  const std::string keys[] = {"'); DROP TABLE prefs; --", "a'b\"c", "%", "_", "", "key WHERE 1=1"};
  for (const std::string& key : keys) PlayerPrefs::SetString(key, key + "' OR '1'='1");
  PlayerPrefs::SetInt("other", 1);

  for (const std::string& key : keys) EXPECT_EQ(PlayerPrefs::GetString(key), key + "' OR '1'='1") << key;

  // Deleting a key that looks like a pattern deletes that key only.
  PlayerPrefs::DeleteKey("%");
  EXPECT_FALSE(PlayerPrefs::HasKey("%"));
  EXPECT_TRUE(PlayerPrefs::HasKey("_"));
  EXPECT_EQ(PlayerPrefs::GetInt("other"), 1);
}

TYPED_TEST(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::SetInt("c", 3);  // the store is still usable afterwards
  EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
}

}  // namespace
}  // namespace engine

/*
 * Runs DataDirectory against a temporary folder to check which folder it picks, that the folder
 * exists afterwards, and what it reports when none can be had. The fixture saves and clears both
 * environment variables before each case and restores them afterwards, so a case sees just the
 * values it sets itself. Nothing is created outside the temporary folder as long as relative paths
 * are passed over.
 */
#include "engine/platform/data_directory.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace engine {
namespace {

namespace fs = std::filesystem;

using plumora::testing::TempDir;

class DataDirectoryTest : public testing::Test {
 protected:
  static constexpr const char* kNames[] = {"XDG_DATA_HOME", "HOME"};
  void SetUp() override {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
  }
  void TearDown() override {
    // saved_ holds just the variables that existed before, so both are unset first; otherwise one
    // that a test added would stay.
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

  TempDir temp_;
  std::map<std::string, std::string> saved_;
};

TEST_F(DataDirectoryTest, FolderComesFromOverrideThenXdgThenHomeAndIsCreated) {
  setenv("HOME", (temp_.path / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (temp_.path / "xdg").c_str(), 1);
  std::string error;

  auto chosen = DataDirectory(temp_.path / "given" / "deep", error);
  EXPECT_EQ(chosen, temp_.path / "given" / "deep") << error;
  EXPECT_TRUE(fs::is_directory(temp_.path / "given" / "deep"));

  EXPECT_EQ(DataDirectory(std::nullopt, error), temp_.path / "xdg" / "plumora") << error;
  EXPECT_TRUE(fs::is_directory(temp_.path / "xdg" / "plumora"));

  // A relative value is skipped in favour of HOME plus .local/share, so no folder may appear under
  // the working directory.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(DataDirectory(std::nullopt, error), temp_.path / "home" / ".local" / "share" / "plumora") << error;
  EXPECT_TRUE(fs::is_directory(temp_.path / "home" / ".local" / "share" / "plumora"));
  EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(DataDirectoryTest, NoFolderToBeHadIsAnError) {
  std::string error;
  EXPECT_FALSE(DataDirectory(std::nullopt, error));
  EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;

  // A regular file can neither serve as the folder nor have one below it.
  std::ofstream(temp_.path / "file") << "in the way";
  error.clear();
  EXPECT_FALSE(DataDirectory(temp_.path / "file", error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(DataDirectory(temp_.path / "file" / "below", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine

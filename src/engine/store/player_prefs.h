#pragma once
// The game's persistent settings and progress: ints, floats and texts by key, as the game's code
// has always called them. Until a store is installed a fresh MemoryStore serves, so tests and tools
// run without a file. Use from the main thread.
//
// Values are typed: a key read with another type than it was stored with answers the default
// (GetFloat of a key set with SetInt gives the default, not the number), as it always has. Such a
// value cannot be read, so it is first kept aside under CorruptKey (with its own type): the next
// Set of the key would otherwise overwrite it silently.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/key_value_store.h"

namespace engine {

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "prefs.db";

  // Set* write through at once; false when the write did not reach the disk yet (logged, and the
  // value still reads back for the rest of the session). A change the disk did not take because
  // another program held the file is kept and written by a later Set or Save.
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});

  static bool HasKey(std::string_view key);

  // Keeps `value`, which could not be read as `key`'s value, under the first free CorruptKey of
  // `key`; a copy equal to it that is kept already is enough. Says where it is.
  struct KeptAside {
    std::string key;
    bool isNew = false;
  };
  static KeptAside KeepAside(std::string_view key, const PrefValue& value);

  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes what an earlier Set could not; true when nothing is left pending. The frame loop calls
  // it every frame, so a change waits only as long as another program holds the file.
  static bool Save();

  // Replaces the store (nullptr installs an empty MemoryStore).
  static void Install(std::unique_ptr<KeyValueStore> store);
  // Installs the SQLite store at `path`. When it cannot be opened (damaged, a folder, in a folder
  // that cannot be written, held by another program, no room to create it) the error is logged, the
  // file is left as it is and an empty MemoryStore takes its place, so the game still runs but its
  // progress is not kept; returns whether the file is in use.
  static bool OpenFile(const std::filesystem::path& path);
  // Why the player's progress is not being kept: what the last OpenFile could not do, naming the
  // file. Empty while the file is in use, and once Install puts a store in on purpose.
  static const std::string& NotSavingReason();
};

}  // namespace engine

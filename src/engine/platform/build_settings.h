#pragma once
// Values a build needs but the game's rules leave to us: service endpoints, the shared key of the
// leaderboard, ad keys, store and mail addresses. None of them is compiled in. The asset
// Config/BuildSettings.json names every setting with a harmless default; a PLUMORA_<NAME>
// environment variable (rankUrl -> PLUMORA_RANK_URL) overrides it, and settings.json in the data
// folder overrides both. Values of settings whose name holds "key" or "secret" are never logged.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class BuildSettings {
 public:
  // Fails only when the shipped defaults are missing or malformed. A broken settings.json is
  // logged and skipped, so a typo in it never stops the game.
  static std::optional<BuildSettings> Load(const std::filesystem::path& assetDir,
                                           const std::filesystem::path& dataDir, std::string& error);

  // The value of `name`; empty when the defaults do not name it.
  const std::string& Get(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace engine

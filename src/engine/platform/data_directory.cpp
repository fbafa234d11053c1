/*
 * Settles on one folder, the caller's choice before the environment's, and creates it with its
 * parents before handing it back, so a caller that receives a path receives an existing directory.
 */
#include "engine/platform/data_directory.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

std::optional<std::filesystem::path> DefaultDirectory(std::string& error) {
  // The base directory rules ignore a relative XDG_DATA_HOME as invalid.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "plumora";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; otherwise the result would be a relative path that depends on
  // where the game was started.
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "plumora";
  error = "neither XDG_DATA_HOME nor HOME is set; choose a folder with --data-dir";
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> DataDirectory(const std::optional<std::filesystem::path>& override,
                                                   std::string& error) {
  std::optional<std::filesystem::path> folder = override;
  if (!folder) folder = DefaultDirectory(error);
  if (!folder) return std::nullopt;
  // An override that is present but empty is an error, not a request for the default.
  if (folder->empty()) {
    error = "the data folder name is empty";
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  if (ec || !std::filesystem::is_directory(*folder)) {
    error = "cannot create the data folder " + folder->string() + ": " +
            (ec ? ec.message() : std::string("a file of that name is in the way"));
    return std::nullopt;
  }
  return folder;
}

}  // namespace engine

/*
 * Tries the candidates in order and returns the first that applies; an environment variable that
 * is set but empty falls through to the next.
 */
#include "engine/platform/pictures_directory.h"

#include <cstdlib>

#include "engine/app/application.h"

namespace engine {

std::filesystem::path PicturesDirectory() {
  if (Application::dataFolderGiven()) return Application::persistentDataPath() / "Pictures";
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return pictures;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
  return Application::persistentDataPath();
}

}  // namespace engine

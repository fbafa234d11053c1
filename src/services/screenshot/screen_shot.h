#pragma once
// The screenshot button: put on a button, a press saves the rendered frame as a PNG in the
// player's pictures folder (engine/platform/pictures_directory.h) and says so with a notice. A
// picture that cannot be saved (no folder, no space, read-only) is logged and told in a notice;
// the game goes on.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene/component.h"

namespace plumora {

class ScreenShot : public engine::Component {
 public:
  // The notice of a saved picture, by its key: our fonts draw few of the face's marks, so every
  // language shows its own words.
  static constexpr std::string_view kSavedNotice = "保存成功辣٩(๑>◡<๑)۶";

  // "ARScreenShot", the time as a Windows file time (100 ns steps since 1601-01-01 UTC), ".png".
  static std::string FileName(std::chrono::system_clock::time_point time);

  // Saves the picture into `folder`, made when missing; its path, or nothing with `error` set.
  static std::optional<std::filesystem::path> Save(const std::filesystem::path& folder, std::string& error);

  void OnScreenShotClick();
  static void Register();

 private:
  void Awake() override;
};

}  // namespace plumora

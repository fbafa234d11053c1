/*
 * Saves the running game's frame as a PNG on a button press and tells the player how it went.
 * Awake ties the press to OnScreenShotClick, which calls Save and picks the notice from its
 * result. Save itself neither logs nor notifies; it hands the reason back in the error text.
 */
#include "services/screenshot/screen_shot.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/app/engine.h"
#include "engine/app/log.h"
#include "engine/gui/button.h"
#include "engine/platform/pictures_directory.h"
#include "engine/scene/component_registry.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_notice.h"

namespace plumora {
namespace {

constexpr float kNoticeSeconds = 3;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 11'644'473'600;

}  // namespace

std::string ScreenShot::FileName(std::chrono::system_clock::time_point time) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  // Rounds down to whole 100 ns steps, then moves the start from 1970 to 1601. The first instant
  // of 1970 gives 116444736000000000, and one second later is 10000000 more.
  std::int64_t ticks = std::chrono::floor<Ticks>(time.time_since_epoch()).count() + kFileTimeEpochOffset * 10'000'000;
  return fmt::format("ARScreenShot{}.png", ticks);
}

std::optional<std::filesystem::path> ScreenShot::Save(const std::filesystem::path& folder, std::string& error) {
  engine::Engine* running = engine::Engine::Current();
  // Tested before the folder is made, so a call without a game leaves no empty folder behind.
  if (!running) {
    error = "no game is running";
    return std::nullopt;
  }
  std::error_code ec;
  // An existing folder is no error here, and a failure comes back in ec and is not thrown.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  std::filesystem::path path = folder / FileName(std::chrono::system_clock::now());
  if (!running->Screenshot(path.string(), error)) return std::nullopt;
  return path;
}

void ScreenShot::OnScreenShotClick() {
  std::string error;
  if (std::optional<std::filesystem::path> saved = Save(engine::PicturesDirectory(), error)) {
    engine::Log::Info("screenshot saved to {}", saved->string());
    NoticeHelper::ShowNotcie(LocalizedOrKey(kSavedNotice), IsStartCoroutine::Yes, kNoticeSeconds);
  } else {
    engine::Log::Error("screenshot not saved: {}", error);
    NoticeHelper::ShowNotcie(LocalizedOrKey("Could not save the screenshot"), IsStartCoroutine::Yes, kNoticeSeconds);
  }
}

void ScreenShot::Awake() {
  // On a node without a button no listener is added, and the component does nothing.
  if (auto* button = Node().GetComponent<engine::Button>())
    button->onClick.AddListener(this, [this] { OnScreenShotClick(); });
}

void ScreenShot::Register() {
  engine::ComponentRegistry::Global().Register<ScreenShot>("ScreenShot", [](auto&) {});
}

}  // namespace plumora

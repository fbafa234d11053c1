#pragma once
// The windows a tester can open by their class name, each opened as the game opens it from the
// main menu, with the data it needs: `plumora --open Panel_Setting` shows one over the menu once
// start-up is done, so any window can be looked at, or photographed, with one command.
//
//   if (const OpenableWindow* window = FindOpenableWindow("Panel_Setting")) OpenWindowAfterStartUp(*window);
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plumora {

struct OpenableWindow {
  std::string_view name;  // the window class
  void (*open)();
};

// In the order of the window table.
std::span<const OpenableWindow> OpenableWindows();
// Null for a name that is no openable window.
const OpenableWindow* FindOpenableWindow(std::string_view name);
// The names, comma-separated, for the message about an unknown one.
std::string OpenableWindowNames();

// Opens the window once start-up has shown the main menu. With `endRunAfter`, the run ends that
// many game seconds after the window opened, when its opening animation has settled.
void OpenWindowAfterStartUp(const OpenableWindow& window, std::optional<float> endRunAfter = std::nullopt);

}  // namespace plumora

#pragma once
// The documented command line of `plumora`. Parsing never exits or prints: the caller shows the
// error and UsageText() and leaves with a non-zero status, or the usage alone for --help.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/system_language.h"

namespace engine {

struct LaunchOptions {
  bool headless = false;
  std::optional<int> frames;              // stop after this many frames
  std::optional<std::string> screenshot;  // PNG of the last rendered frame
  std::optional<std::string> dataDir;     // instead of the XDG data folder
  int windowWidth = 540, windowHeight = 960;
  std::optional<int> autoplay;            // endless games the built-in player plays
  // The first and last of the levels the built-in player plays, both counted from 1.
  std::optional<std::pair<int, int>> autoplayLevels;
  std::optional<uint64_t> seed;
  std::optional<std::string> openWindow;  // a window class to open over the main menu
  std::optional<Language> language;       // instead of the desktop's language
  std::optional<std::string> rankUrl;     // the rank service of this run, instead of the settings'
  std::optional<std::string> verifyReplay;  // a recording to replay and check
  std::optional<std::string> replay;        // a recording to watch
  bool help = false;
};

struct ParsedCommandLine {
  std::optional<LaunchOptions> options;  // empty when the command line is wrong
  std::string error;                     // names the flag or value at fault
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

std::string UsageText();

}  // namespace engine
